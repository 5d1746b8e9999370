#pragma once

class QDialog;
class QDialogButtonBox;

namespace desktop {

// The button row under a dialog: "OK" (the default button, object name "ok") and "Abbruch"
// ("cancel"), wired to the dialog's accept() and reject(). A dialog adds its further buttons
// ("Hilfe") to the returned box.
QDialogButtonBox* createOkCancelButtons(QDialog& dialog);

}  // namespace desktop
