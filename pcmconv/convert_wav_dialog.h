// The modal WAV import dialog: shows the WAV file's name, size and format and the stage
// being worked on, and closes itself when the PCM file is written.
//
// Flow: opening → (file missing: close at once) → size shown, stage 1 posted → drawn →
// stage 1 (resample into the intermediate file) → stage 2 posted → drawn → stage 2 (code
// into the PCM file) → closed. A rejected or unreadable file shows its message box and
// leaves the dialog open, without buttons, until the user closes it. The intermediate
// file is deleted when the dialog is destroyed.
#pragma once

#include <QDialog>
#include <string>

#include "wav_import.h"

class QLabel;

namespace pcmconv {

class ConvertWavDialog : public QDialog {
    Q_OBJECT

public:
    ConvertWavDialog(std::string pcmPath, std::string wavPath, std::string intermediatePath,
                     QWidget* parent = nullptr);
    ~ConvertWavDialog() override;

    // What the fields show, for tests.
    QString nameText() const;
    QString sizeText() const;
    QString channelText() const;
    QString depthText() const;
    QString rateText() const;
    QString statusText() const;
    // True once the PCM file has been written.
    bool converted() const { return converted_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void start();
    void runStage1();
    void runStage2();
    void refuse(ImportError error, const std::string& path);

    std::string pcmPath_;
    std::string wavPath_;
    std::string intermediatePath_;
    WavImport import_;
    bool started_ = false;
    bool converted_ = false;
    QLabel* name_;
    QLabel* size_;
    QLabel* channels_;
    QLabel* depth_;
    QLabel* rate_;
    QLabel* status_;
};

}  // namespace pcmconv
