// tv_play's window.
#include "tmain.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "pcmconv/tvpcm32.h"
#include "platform/file_attributes.h"
#include "platform/sound/sound_player.h"
#include "player_startup.h"

namespace player {
namespace {

constexpr int kWidth = 300;           // in pixels
constexpr int kHeight = 120;          // in pixels
constexpr int kFirstPlayDelay = 200;  // in milliseconds
constexpr long kSamplesPerSecond = 8000;

// The file's size in bytes, or -1 when it does not exist.
long long fileSize(const QString& path) {
    const std::optional<platform::FileStatus> status =
        platform::fileStatus(path.toStdString(), platform::PathLookup::IgnoringCase);
    if (!status || status->kind != platform::FileKind::Regular) {
        return -1;
    }
    return static_cast<long long>(status->size);
}

}  // namespace

TMain::TMain(const QString& pcmPath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      fileName_(new QLabel(QStringLiteral("Dateiname"), this)),
      length_(new QLabel(QStringLiteral("Länge in Sekunden"), this)),
      startButton_(new QPushButton(QStringLiteral("Start"), this)),
      endButton_(new QPushButton(QStringLiteral("Ende"), this)),
      firstPlay_(new QTimer(this)) {
    setWindowTitle(kWindowTitle);
    setWindowIcon(QIcon::fromTheme(QStringLiteral("audio-x-generic")));
    // The controls keep their ids as object names.
    fileName_->setObjectName(QStringLiteral("control123"));
    length_->setObjectName(QStringLiteral("control126"));
    startButton_->setObjectName(QStringLiteral("control120"));
    endButton_->setObjectName(QStringLiteral("control229"));
    fileName_->setAlignment(Qt::AlignCenter);
    length_->setAlignment(Qt::AlignCenter);
    fileName_->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(startButton_);
    buttons->addWidget(endButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileName_);
    layout->addWidget(length_);
    layout->addLayout(buttons);

    connect(startButton_, &QPushButton::clicked, this, &TMain::start);
    connect(endButton_, &QPushButton::clicked, this, &TMain::end);

    // Without maximise box and sizing border, centred on the screen.
    setFixedSize(kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    // The dialog's set-up: length, path, conversion, and the timer for the first play.
    const long long size = fileSize(pcmPath);
    length_->setText(size >= 0 ? QStringLiteral("%1 Sekunden").arg(size / kSamplesPerSecond)
                               : QStringLiteral("Datei nicht gefunden"));
    fileName_->setText(pcmPath);
    wavPath_ = QString::fromUtf8(nextwave());
    converted_ = Pcm2Wav(wavPath_.toUtf8().constData(), pcmPath.toUtf8().constData()) == 1;
    firstPlay_->setSingleShot(true);
    connect(firstPlay_, &QTimer::timeout, this, &TMain::onFirstTimer);
    firstPlay_->start(kFirstPlayDelay);
}

QString TMain::fileNameText() const {
    return fileName_->text();
}

QString TMain::lengthText() const {
    return length_->text();
}

void TMain::onFirstTimer() {
    // The frame fits the dialog: as large as its controls need, at least the first size.
    setFixedSize(sizeHint().expandedTo(QSize(kWidth, kHeight)));
    play();
}

void TMain::play() {
    ++playCount_;
    const platform::PlayResult result = platform::playSoundAsync(
        QString::fromUtf8(aktwave()).toStdString(), platform::MissingSound::Silence);
    if (result == platform::PlayResult::DeviceUnavailable) {
        // Not fatal: the window stays, and "Start" tries again.
        std::fprintf(stderr, "tv_play: %s\n", platform::lastSoundError().c_str());
    }
}

void TMain::start() {
    play();
}

void TMain::end() {
    closingRequested_ = true;
    close();
}

void TMain::closeForApplication() {
    applicationClosing_ = true;
    close();
}

void TMain::closeEvent(QCloseEvent* event) {
    // The window manager's close button closes the application, as the frame's did.
    if (event->spontaneous()) {
        applicationClosing_ = true;
    }
    if (!closingRequested_ && !applicationClosing_) {
        event->ignore();
        return;
    }
    firstPlay_->stop();
    platform::stopSound();
    event->accept();
}

}  // namespace player
