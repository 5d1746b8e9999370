// Painting the installer's background.
#include "background_window.h"

#include <QFontMetrics>
#include <QPainter>

namespace installer {
namespace {

constexpr int kShadowOffset = 2;  // in pixels
constexpr int kMaximumBlue = 255;

void drawShadowedText(QPainter& painter, const QPoint& baseline, const QString& text) {
    painter.setPen(Qt::black);
    // The black copy is drawn first, 2 pixels down and right, so the white text lies over its
    // shadow.
    painter.drawText(baseline + QPoint(kShadowOffset, kShadowOffset), text);
    painter.setPen(Qt::white);
    painter.drawText(baseline, text);
}

}  // namespace

BackgroundWindow::BackgroundWindow(const QString& text1, const QString& version,
                                   const QString& text2, const QString& fontFamily, int fontHeight,
                                   QWidget* parent)
    : QWidget(parent),
      text1_(text1),
      version_(version),
      text2_(text2),
      fontFamily_(fontFamily),
      fontHeight_(fontHeight) {
    // paintEvent fills every pixel with the bands, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor BackgroundWindow::bandColour(int band) {
    // Band 0 is full blue (255), and the last band reaches 0, which is black; integer division
    // steps the shades.
    return QColor(0, 0, kMaximumBlue - band * kMaximumBlue / (kBands - 1));
}

void BackgroundWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int band = 0; band < kBands; ++band) {
        // Computing both edges from height * band / kBands makes the bands tile the height without
        // gaps, even when the height does not divide evenly.
        const int top = height() * band / kBands;
        const int bottom = height() * (band + 1) / kBands;
        painter.fillRect(0, top, width(), bottom - top, bandColour(band));
    }
    QFont large(fontFamily_);
    large.setPixelSize(fontHeight_);
    large.setBold(true);
    QFont small(fontFamily_);
    // std::max keeps the pixel size at 1 or more when fontHeight_ is 1.
    small.setPixelSize(std::max(1, fontHeight_ / 2));
    small.setBold(true);

    // With the default height of 60, the text starts 30 pixels from the left and top.
    const int margin = fontHeight_ / 2;
    painter.setFont(large);
    const QFontMetrics largeMetrics(large);
    int baseline = margin + largeMetrics.ascent();
    drawShadowedText(painter, QPoint(margin, baseline), text1_);
    if (!version_.isEmpty()) {
        baseline += largeMetrics.lineSpacing();
        drawShadowedText(painter, QPoint(margin, baseline), tr("Version %1").arg(version_));
    }
    painter.setFont(small);
    // Adding the large font's descent before the small line spacing keeps the second text clear of
    // the descenders above it.
    baseline += QFontMetrics(small).lineSpacing() + largeMetrics.descent();
    drawShadowedText(painter, QPoint(margin, baseline), text2_);
}

}  // namespace installer
