// Where the configuration program's dialogs open: centred on the screen, or 30 pixels
// lower for the overviews, the menu and day editors and the notification and SMS dialogs,
// so that they do not cover the dialog they were opened from exactly.
#pragma once

class QWidget;

namespace config {

enum class DialogPlacement { Centred, BelowCentre };

// The offset of DialogPlacement::BelowCentre, in pixels.
inline constexpr int kBelowCentreOffset = 30;

// Moves the dialog (sized to its contents when it has no size yet) to its place on the
// screen's work area.
void placeDialog(QWidget& dialog, DialogPlacement placement);

}  // namespace config
