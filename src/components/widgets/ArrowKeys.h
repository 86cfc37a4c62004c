#pragma once

#include <QPoint>

// The one-step move an arrow key stands for, on screen axes; none for any other key.
inline QPoint ArrowKeyStep(int key) {
    switch (key) {
    case Qt::Key_Left:
        return {-1, 0};
    case Qt::Key_Right:
        return {1, 0};
    case Qt::Key_Up:
        return {0, -1};
    case Qt::Key_Down:
        return {0, 1};
    default:
        return {};
    }
}
