// TMain: tv_play's window, which plays one PCM file of the voice server.
//
// Architecture: the PCM file is converted once, when the window is set up, into the next
// temporary WAV file of the conversion library (nextwave, Pcm2Wav); 200 ms later, when
// the window is on the screen, the WAV file (aktwave) is played asynchronously through
// the platform's sound player. "Start" plays it again, "Ende" closes. The sound is
// stopped before the window closes; main() releases the temporary files.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace player {

class TMain : public QWidget {
    Q_OBJECT

public:
    // Sets the window up for the PCM file and converts it.
    explicit TMain(const QString& pcmPath, QWidget* parent = nullptr);

    // The texts of the controls 123 (file name) and 126 (length).
    QString fileNameText() const;
    QString lengthText() const;
    // The temporary WAV file the PCM file was converted into.
    const QString& wavPath() const { return wavPath_; }
    // True when the conversion succeeded.
    bool converted() const { return converted_; }
    // How often playing was started (also when the device refused).
    int playCount() const { return playCount_; }

    // "Start": plays the WAV file again.
    void start();
    // "Ende": closes the window.
    void end();
    // Another player asks this one to close.
    void closeForApplication();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onFirstTimer();
    void play();

    QLabel* fileName_;
    QLabel* length_;
    QPushButton* startButton_;
    QPushButton* endButton_;
    QTimer* firstPlay_;
    QString wavPath_;
    bool converted_ = false;
    int playCount_ = 0;
    bool closingRequested_ = false;  // "Ende" was pressed
    bool applicationClosing_ = false;
};

}  // namespace player
