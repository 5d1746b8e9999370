// SplashScreen and showSplash.
#include "names/desktop/splash_screen.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "common/desktop/display_check.h"
#include "names/desktop/names_dialogs.h"
#include "platform/program_information.h"

namespace names_desktop {
namespace {

// One start screen per program: a second call while it shows starts no second one.
QPointer<SplashScreen> openSplash;

QLabel* centredLabel(const QString& text, const QString& name, int pointSizeFactor,
                     QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * pointSizeFactor);
    font.setBold(pointSizeFactor > 1);
    label->setFont(font);
    return label;
}

}  // namespace

SplashScreen::SplashScreen()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      closeTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Telvanta"));

    auto* border = new QFrame(this);
    border->setFrameStyle(QFrame::Box | QFrame::Plain);
    border->setLineWidth(2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(border);

    auto* content = new QVBoxLayout(border);
    content->setContentsMargins(48, 32, 48, 32);
    content->setSpacing(12);
    content->addWidget(
        centredLabel(QStringLiteral("Telvanta"), QStringLiteral("product"), 3, border));
    content->addWidget(centredLabel(QStringLiteral("Sprachspeicher und Anrufbeantworter für ISDN"),
                                    QStringLiteral("purpose"), 1, border));
    content->addWidget(centredLabel(
        QStringLiteral("Version %1").arg(QString::fromUtf8(platform::projectVersion())),
        QStringLiteral("version"), 1, border));
    content->addWidget(centredLabel(QStringLiteral("Das Programm wird gestartet ..."),
                                    QStringLiteral("starting"), 1, border));

    closeTimer_->setSingleShot(true);
    closeTimer_->setInterval(kShowMilliseconds);
    connect(closeTimer_, &QTimer::timeout, this, &QWidget::close);
}

void SplashScreen::mousePressEvent(QMouseEvent* /*event*/) {
    close();
}

void SplashScreen::keyPressEvent(QKeyEvent* /*event*/) {
    close();
}

void SplashScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    closeTimer_->start();
}

SplashScreen* currentSplash() {
    return openSplash.data();
}

void showSplash() {
    if (desktop::isHeadless() || openSplash) {
        return;
    }
    openSplash = new SplashScreen;
    openSplash->show();
}

}  // namespace names_desktop
