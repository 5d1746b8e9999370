// The WAV import dialog.
#include "convert_wav_dialog.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "common/desktop/message_box.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"

namespace pcmconv {

// The labels are children of the dialog and are filled in by start and runStage1.
ConvertWavDialog::ConvertWavDialog(std::string pcmPath, std::string wavPath,
                                   std::string intermediatePath, QWidget* parent)
    : QDialog(parent),
      pcmPath_(std::move(pcmPath)),
      wavPath_(std::move(wavPath)),
      intermediatePath_(std::move(intermediatePath)),
      name_(new QLabel(this)),
      size_(new QLabel(this)),
      channels_(new QLabel(this)),
      depth_(new QLabel(this)),
      rate_(new QLabel(this)),
      status_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("WAV-Datei importieren"));
    setModal(true);
    auto* format = new QHBoxLayout;
    format->addWidget(channels_);
    format->addWidget(depth_);
    format->addWidget(rate_);
    format->addStretch();
    // Passing `this` makes the form the dialog's layout; the format row puts channels, depth and
    // rate side by side.
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Name:"), name_);
    layout->addRow(QStringLiteral("Größe:"), size_);
    layout->addRow(QStringLiteral("Format:"), format);
    layout->addRow(QStringLiteral("Status:"), status_);
    // The path can be selected with the mouse, for copying.
    name_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setMinimumWidth(360);
}

ConvertWavDialog::~ConvertWavDialog() {
    // This runs however the dialog ends, so the intermediate file written by runStage1 does not
    // outlive the dialog.
    import_.removeIntermediate();
}

QString ConvertWavDialog::nameText() const {
    return name_->text();
}
QString ConvertWavDialog::sizeText() const {
    return size_->text();
}
QString ConvertWavDialog::channelText() const {
    return channels_->text();
}
QString ConvertWavDialog::depthText() const {
    return depth_->text();
}
QString ConvertWavDialog::rateText() const {
    return rate_->text();
}
QString ConvertWavDialog::statusText() const {
    return status_->text();
}

void ConvertWavDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent comes on every show; started_ limits the import to the first one.
    if (!started_) {
        started_ = true;
        start();
    }
}

void ConvertWavDialog::start() {
    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // adjustSize gives the dialog its final size first, so that rect().center() centres the
        // real window.
        adjustSize();
        const QRect available = screen->availableGeometry();
        move(available.center() - rect().center());
    }
    name_->setText(QString::fromStdString(wavPath_));
    const std::optional<platform::FileStatus> status =
        platform::fileStatus(wavPath_, platform::PathLookup::IgnoringCase);
    // A missing path or a directory closes the dialog. The rejection is posted rather than called
    // inside showEvent, so it happens from the event loop after the show.
    if (!status || status->kind == platform::FileKind::Directory) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Whole kBytes by integer division: a file of 1500 bytes shows as 1 kBytes.
    size_->setText(QStringLiteral("%1 kBytes").arg(static_cast<qint64>(status->size / 1024)));
    // Posted, so that the dialog is drawn before the stage runs.
    QTimer::singleShot(0, this, &ConvertWavDialog::runStage1);
}

void ConvertWavDialog::runStage1() {
    status_->setText(QStringLiteral("Frequenz- und Auflösungs-Anpassung"));
    // The stage blocks the event loop, so the status label is repainted at once instead of waiting
    // for it.
    status_->repaint();
    ImportError error = import_.open(wavPath_);
    if (error != ImportError::None) {
        // On every error the message box is shown and the dialog stays open; nothing here closes
        // it.
        refuse(error, import_.failedPath());
        return;
    }
    channels_->setText(QString::fromStdString(import_.channelText()));
    depth_->setText(QString::fromStdString(import_.depthText()));
    rate_->setText(QString::fromStdString(import_.rateText()));
    repaint();
    // resample runs only after check has passed.
    error = import_.check();
    if (error == ImportError::None) {
        error = import_.resample(intermediatePath_);
    }
    if (error != ImportError::None) {
        // Errors while creating or writing the intermediate file name that file; every other error
        // names the WAV file.
        refuse(error,
               error == ImportError::CannotCreateIntermediate || error == ImportError::WriteFailed
                   ? intermediatePath_
                   : wavPath_);
        return;
    }
    // Posted so that the event loop runs between the two long stages.
    QTimer::singleShot(0, this, &ConvertWavDialog::runStage2);
}

void ConvertWavDialog::runStage2() {
    status_->setText(QStringLiteral("Umcodierung ins PCM-Format"));
    status_->repaint();
    const ImportError error = import_.encode(pcmPath_);
    if (error != ImportError::None) {
        refuse(error, import_.failedPath());
        return;
    }
    // converted_ is set before accept, so a caller reading converted() after exec sees the result.
    converted_ = true;
    accept();
}

void ConvertWavDialog::refuse(ImportError error, const std::string& path) {
    // This only shows the message; the dialog is neither accepted nor rejected.
    desktop::showMessageBox(this, importErrorText(error, path), "Fehler",
                            desktop::MessageIcon::Error);
}

}  // namespace pcmconv
