// The sizing frame of windows without a caption.
#include "common/desktop/sizing_frame.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace desktop {

SizingFrame::SizingFrame(QWidget* window) : QObject(window), window_(window) {
    // The cursor changes over the band without a button held.
    window_->setMouseTracking(true);
    window_->installEventFilter(this);
}

Qt::Edges SizingFrame::edgesAt(QPoint point) const {
    Qt::Edges edges;
    if (point.x() < kWidth) {
        edges |= Qt::LeftEdge;
    } else if (point.x() >= window_->width() - kWidth) {
        edges |= Qt::RightEdge;
    }
    if (point.y() < kWidth) {
        edges |= Qt::TopEdge;
    } else if (point.y() >= window_->height() - kWidth) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

void SizingFrame::showCursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling =
            edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        window_->setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (horizontal) {
        window_->setCursor(Qt::SizeHorCursor);
    } else if (vertical) {
        window_->setCursor(Qt::SizeVerCursor);
    } else {
        window_->unsetCursor();
    }
}

bool SizingFrame::press(const QMouseEvent& event) {
    const Qt::Edges edges = edgesAt(event.position().toPoint());
    if (event.button() != Qt::LeftButton || !edges) {
        return false;
    }
    QWindow* handle = window_->windowHandle();
    if (handle != nullptr && handle->startSystemResize(edges)) {
        return true;  // the window manager resizes from here on
    }
    draggedEdges_ = edges;
    pressPosition_ = event.globalPosition().toPoint();
    startGeometry_ = window_->geometry();
    return true;
}

void SizingFrame::drag(QPoint globalPosition) {
    const QPoint delta = globalPosition - pressPosition_;
    const QSize least = window_->minimumSize().expandedTo(window_->minimumSizeHint());
    QRect geometry = startGeometry_;
    if (draggedEdges_ & Qt::LeftEdge) {
        geometry.setLeft(
            std::min(geometry.left() + delta.x(), geometry.right() + 1 - least.width()));
    }
    if (draggedEdges_ & Qt::RightEdge) {
        geometry.setWidth(std::max(geometry.width() + delta.x(), least.width()));
    }
    if (draggedEdges_ & Qt::TopEdge) {
        geometry.setTop(
            std::min(geometry.top() + delta.y(), geometry.bottom() + 1 - least.height()));
    }
    if (draggedEdges_ & Qt::BottomEdge) {
        geometry.setHeight(std::max(geometry.height() + delta.y(), least.height()));
    }
    window_->setGeometry(geometry);
}

bool SizingFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            return press(*static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove: {
            const auto& move = *static_cast<QMouseEvent*>(event);
            if (draggedEdges_) {
                drag(move.globalPosition().toPoint());
                return true;
            }
            showCursorFor(edgesAt(move.position().toPoint()));
            return false;
        }
        case QEvent::MouseButtonRelease:
            if (draggedEdges_) {
                draggedEdges_ = {};
                return true;
            }
            return false;
        case QEvent::Leave:
            if (!draggedEdges_) {
                window_->unsetCursor();
            }
            return false;
        default:
            return false;
    }
}

}  // namespace desktop
