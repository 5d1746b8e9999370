// TPopup: the announcement popup.
#include "common/desktop/popup.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/desktop/sizing_frame.h"
#include "common/settings/program_titles.h"
#include "common/settings/settings_store.h"
#include "names/file_start.h"
#include "platform/profile_file.h"
#include "platform/window_presence.h"

namespace desktop {
namespace {

constexpr int kMinimumWidth = 320;  // about the 200 dialog units of the original layout

// The program's one announcement slot; a QPointer also empties itself when the popup goes.
QPointer<TPopup> openPopup;

QLabel* centredLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

TPopup::TPopup(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    // A frameless window draws its own thin border, inside its own sizing frame.
    new SizingFrame(this);
    auto* border = new QFrame(this);
    border->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(SizingFrame::kWidth, SizingFrame::kWidth, SizingFrame::kWidth,
                              SizingFrame::kWidth);
    outer->addWidget(border);

    firstLine_ = centredLabel(QStringLiteral("MSN"), QStringLiteral("line1"), border);
    secondLine_ = centredLabel(QStringLiteral("Nummer,Name"), QStringLiteral("line2"), border);
    closeButton_ = new QPushButton(QStringLiteral("Schließen"), border);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    closeButton_->setDefault(true);
    startButton_ = new QPushButton(QStringLiteral("Start"), border);
    startButton_->setObjectName(QStringLiteral("startButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton_);
    buttons->addWidget(startButton_);
    buttons->addStretch();
    auto* content = new QVBoxLayout(border);
    content->addWidget(firstLine_);
    content->addWidget(secondLine_);
    content->addLayout(buttons);

    connect(closeButton_, &QPushButton::clicked, this, &TPopup::reject);
    connect(startButton_, &QPushButton::clicked, this, &TPopup::runAction);
    closeTimer_.setSingleShot(true);
    closeTimer_.setTimerType(Qt::PreciseTimer);  // its remaining time is exact
    closeTimer_.setInterval(kOpenTime);
    connect(&closeTimer_, &QTimer::timeout, this, &TPopup::close);

    setMinimumWidth(kMinimumWidth);
    adjustSize();
    placeOnScreen();
    openPopup = this;
    closeTimer_.start();
}

void TPopup::placeOnScreen() {
    const QScreen* screen =
        parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + area.height() / 2);
}

void TPopup::refresh(const QString& firstLine, const QString& secondLine, const QString& action) {
    firstLine_->setText(firstLine);
    secondLine_->setText(secondLine);
    action_ = action;
    startButton_->setEnabled(!action.isEmpty());
    closeTimer_.start();
}

void TPopup::runAction() {
    // A command that cannot be started is not reported; the popup closes all the same.
    names::startFile(action_.toStdString());
    accept();
}

// Every way of closing ends here (buttons, Escape, the timer, the window manager), so the
// next announcement opens a new popup.
void TPopup::done(int result) {
    if (openPopup == this) {
        openPopup.clear();
    }
    closeTimer_.stop();
    QDialog::done(result);
}

void showOrRefreshPopup(QWidget* mainWindow, const QString& firstLine, const QString& secondLine,
                        const QString& action, PopupModality modality) {
    if (openPopup) {
        openPopup->refresh(firstLine, secondLine, action);
        return;
    }
    auto* popup = new TPopup(mainWindow);
    popup->refresh(firstLine, secondLine, action);
    if (modality == PopupModality::Modal) {
        popup->exec();
    } else {
        popup->show();
    }
}

TPopup* currentPopup() {
    return openPopup.data();
}

QString startAutomaticCallAction(const QString& action) {
    if (action.isEmpty() || settings::readSetting(platform::ProfileFile::winIni(),
                                                  settings::winini::kCallActionAutomatic) != "1") {
        return action;
    }
    // A command that cannot be started is not reported, as with "Start".
    names::startFile(action.toStdString());
    return {};
}

bool popupsAllowedHere() {
    return !platform::windowExists(settings::kVoiceServerTitle);
}

}  // namespace desktop
