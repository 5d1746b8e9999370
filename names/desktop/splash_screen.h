// SplashScreen: the start screen of tv_conf and tv_log.
//
// A frameless window in the middle of the screen with the product name and the version. It
// does not hold up the program: it closes by itself after a few seconds, or at once when it is
// clicked or a key is pressed on it.
#pragma once

#include <QWidget>

class QTimer;

namespace names_desktop {

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    // How long the screen stays without being clicked, in milliseconds.
    static constexpr int kShowMilliseconds = 3000;

    SplashScreen();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QTimer* closeTimer_;
};

// The splash screen on show, or nullptr.
SplashScreen* currentSplash();

}  // namespace names_desktop
