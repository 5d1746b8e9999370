// The installer's full-screen background: 64 bands from black at the bottom to blue at the
// top, the product's first line and version in the large font, the second line in a font
// half as high, each white over a black shadow 2 pixels right and below.
#pragma once

#include <QString>
#include <QWidget>

namespace installer {

class BackgroundWindow : public QWidget {
    Q_OBJECT
public:
    BackgroundWindow(const QString& text1, const QString& version, const QString& text2,
                     const QString& fontFamily, int fontHeight, QWidget* parent = nullptr);

    // The colour of band `band` (0 at the top, 63 at the bottom).
    static QColor bandColour(int band);

    static constexpr int kBands = 64;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text1_;
    QString version_;
    QString text2_;
    QString fontFamily_;
    int fontHeight_;
};

}  // namespace installer
