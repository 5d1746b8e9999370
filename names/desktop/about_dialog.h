// AboutDialog: the about box the programs open from "Hilfe" – "Info".
//
// It names the product, the program it was opened from (by that program's window title) and
// the version of this build. "OK", Enter and Escape close it.
#pragma once

#include <QDialog>

namespace names_desktop {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(QWidget* parent, const QString& productName, const QString& windowTitle);
};

}  // namespace names_desktop
