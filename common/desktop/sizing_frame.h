// SizingFrame: lets a window without a caption be resized by dragging its edges.
//
// Windows that draw no caption get no border from the window manager either, so the frame
// is the window's own: a band of kWidth pixels along its edges that the window keeps free of
// children (its layout's margins). Over the band the cursor shows the resize direction; a
// drag hands the resize to the window manager, or, where the platform cannot do that, moves
// the edges itself, never below the window's minimum size.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QMouseEvent;
class QWidget;

namespace desktop {

class SizingFrame : public QObject {
    Q_OBJECT
public:
    // The band's width, in pixels.
    static constexpr int kWidth = 4;

    // Watches the mouse over `window`, which owns the frame.
    explicit SizingFrame(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window edges under a point of the window; none away from the band.
    Qt::Edges edgesAt(QPoint point) const;
    void showCursorFor(Qt::Edges edges);
    bool press(const QMouseEvent& event);
    void drag(QPoint globalPosition);

    QWidget* window_;
    Qt::Edges draggedEdges_;
    QPoint pressPosition_;  // global
    QRect startGeometry_;
};

}  // namespace desktop
