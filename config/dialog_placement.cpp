// Placing a dialog on the screen's work area.
#include "dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace config {

void placeDialog(QWidget& dialog, DialogPlacement placement) {
    if (!dialog.testAttribute(Qt::WA_Resized)) {
        dialog.adjustSize();
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame(QPoint(0, 0), dialog.size());
    frame.moveCenter(screen->availableGeometry().center());
    if (placement == DialogPlacement::BelowCentre) {
        frame.translate(0, kBelowCentreOffset);
    }
    dialog.move(frame.topLeft());
}

}  // namespace config
