/*
 * Implements a colour picker that keeps hue 0..359 and saturation and value 0..99 beside an RGB
 * colour, and draws them as a cached saturation/value field with a hue bar beside it. setColor and
 * setHsv change the state quietly. pickHsv, reached from mouse drags and keys, goes through
 * setHsv's clamping and emits colorChanged only when the resulting RGB colour differs. A press
 * chooses a drag target by where it lands, moves keep picking on that target, and the release
 * picks once more, ends the drag and may emit clicked. Both images are rebuilt lazily in
 * paintEvent after a setter or resize invalidates them.
 */
#include "components/widgets/HsvBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// Maps the widget's 0..99 scales onto 0..1, so 99 is full; e.g. (120, 99, 49) gives hue 1/3,
// saturation 1 and value about 0.49.
QColor FromHsv(int hue, int saturation, int value) {
    return QColor::fromHsvF(float(hue) / 360.0f, float(saturation) / 99.0f, float(value) / 99.0f).toRgb();
}
} // namespace

HsvBox::HsvBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setMinimumSize(60, 40);
}

void HsvBox::setHueBarWidth(int width) {
    // Kept at 4 pixels or more; dropping the hue bar image and setting m_fieldHue to -1 makes
    // paintEvent rebuild both at the new geometry.
    m_hueBarWidth = std::max(4, width);
    m_hueBar = QImage();
    m_fieldHue = -1;
    update();
}

void HsvBox::setHueBarSpacing(int spacing) {
    m_spacing = std::max(0, spacing);
    m_fieldHue = -1;
    update();
}

void HsvBox::setColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    // Rebuilt from the RGB channels alone, so the stored colour is always fully opaque.
    m_color = QColor(rgb.red(), rgb.green(), rgb.blue());
    const QColor hsv = m_color.toHsv();
    if (hsv.hsvHue() >= 0)
        m_hue = hsv.hsvHue(); // a grey keeps the hue shown
    // Rounded onto the 0..99 scale; e.g. saturation 0.5 gives lround(49.5) = 50.
    m_saturation = int(std::lround(hsv.hsvSaturationF() * 99.0));
    m_value = int(std::lround(hsv.valueF() * 99.0));
    update();
}

void HsvBox::setHsv(int hue, int saturation, int value) {
    m_hue = std::clamp(hue, 0, 359);
    m_saturation = std::clamp(saturation, 0, 99);
    m_value = std::clamp(value, 0, 99);
    // The colour comes from the clamped values, so out-of-range input such as hue 365 from Page
    // Down stops at 359 rather than wrapping.
    m_color = FromHsv(m_hue, m_saturation, m_value);
    update();
}

void HsvBox::pickHsv(int hue, int saturation, int value) {
    // Compares the RGB colour, not the HSV triple: a hue change while value is 0 still gives
    // black, so nothing is emitted.
    const QColor before = m_color;
    setHsv(hue, saturation, value);
    if (m_color != before)
        emit colorChanged(m_color);
}

QRect HsvBox::hueRect() const {
    return QRect(width() - m_hueBarWidth, 0, m_hueBarWidth, height());
}

QRect HsvBox::fieldRect() const {
    // At least 1 wide, so the field image and the marker arithmetic never get a zero or negative
    // width when the widget is narrower than the hue bar plus spacing.
    return QRect(0, 0, std::max(1, width() - m_hueBarWidth - m_spacing), height());
}

void HsvBox::resizeEvent(QResizeEvent*) {
    // Only invalidates the cached images; the next paintEvent regenerates them.
    m_fieldHue = -1;
    m_hueBar = QImage();
}

void HsvBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect field = fieldRect();
    const QRect hue = hueRect();
    if (m_fieldHue != m_hue || m_field.size() != field.size()) {
        m_field = QImage(field.size(), QImage::Format_RGB32);
        for (int y = 0; y < field.height(); ++y) {
            // The top row is value 99 and the bottom row 0; e.g. in a field 41 high, row 20 gets
            // 99 - 20*99/40 = 99 - 49 = 50.
            const int v = field.height() > 1 ? 99 - y * 99 / (field.height() - 1) : 99;
            auto* row = reinterpret_cast<QRgb*>(m_field.scanLine(y));
            for (int x = 0; x < field.width(); ++x) {
                const int s = field.width() > 1 ? x * 99 / (field.width() - 1) : 0;
                row[x] = FromHsv(m_hue, s, v).rgb();
            }
        }
        m_fieldHue = m_hue;
    }
    // The hue bar does not depend on the current hue, so it is rebuilt only when its size changes
    // or a setter has cleared it.
    if (m_hueBar.size() != hue.size()) {
        m_hueBar = QImage(hue.size(), QImage::Format_RGB32);
        for (int y = 0; y < hue.height(); ++y) {
            const int h = hue.height() > 1 ? y * 359 / (hue.height() - 1) : 0;
            auto* row = reinterpret_cast<QRgb*>(m_hueBar.scanLine(y));
            std::fill(row, row + hue.width(), FromHsv(h, 99, 99).rgb());
        }
    }
    painter.drawImage(field.topLeft(), m_field);
    painter.drawImage(hue.topLeft(), m_hueBar);

    // The markers: a ring at the saturation and value, a bar at the hue.
    const int mx = field.left() + (field.width() - 1) * m_saturation / 99;
    // Uses the same 0..99 scale as the field, with value inverted so 99 sits on the top row.
    const int my = field.top() + (field.height() - 1) * (99 - m_value) / 99;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A black ring on bright colours and a white one on dark colours keeps the marker visible.
    painter.setPen(QPen(m_value > 60 ? Qt::black : Qt::white, 1.5));
    painter.drawEllipse(QPointF(mx + 0.5, my + 0.5), 4, 4);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int hy = hue.top() + (hue.height() - 1) * m_hue / 359;
    painter.setPen(Qt::black);
    painter.drawRect(hue.left(), hy - 2, hue.width() - 1, 4);
    painter.setPen(Qt::white);
    painter.drawLine(hue.left() + 1, hy, hue.right() - 1, hy);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void HsvBox::pickAt(QPoint p) {
    const QRect field = fieldRect();
    if (m_drag == Drag::Hue) {
        // Hue comes from y across the whole widget height, which is also the hue bar's height;
        // clamping lets a drag go on above or below the box.
        const int y = std::clamp(p.y(), 0, std::max(0, height() - 1));
        pickHsv(height() > 1 ? y * 359 / (height() - 1) : 0, m_saturation, m_value);
    } else if (m_drag == Drag::Field) {
        const int x = std::clamp(p.x() - field.left(), 0, field.width() - 1);
        const int y = std::clamp(p.y() - field.top(), 0, field.height() - 1);
        // Adding half the divisor before dividing rounds to nearest; e.g. in a field 101 wide, x =
        // 51 gives (5049 + 50) / 100 = 50.
        const int s = field.width() > 1 ? (x * 99 + (field.width() - 1) / 2) / (field.width() - 1) : 0;
        const int v =
            field.height() > 1 ? 99 - (y * 99 + (field.height() - 1) / 2) / (field.height() - 1) : 99;
        pickHsv(m_hue, s, v);
    }
}

void HsvBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    // A press in the gap between field and hue bar sets Drag::None, so the moves and the release
    // that follow do nothing.
    m_drag = p.x() >= hueRect().left()         ? Drag::Hue
             : p.x() < fieldRect().right() + 1 ? Drag::Field
                                               : Drag::None;
    pickAt(p);
}

void HsvBox::mouseMoveEvent(QMouseEvent* event) {
    // pickAt ignores the move when no drag is active.
    pickAt(event->position().toPoint());
}

void HsvBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return;
    pickAt(event->position().toPoint());
    m_drag = Drag::None;
    // clicked fires only when the release lands inside the widget; a drag that ends outside still
    // keeps the colour it picked.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void HsvBox::keyPressEvent(QKeyEvent* event) {
    // Shift makes each step ten; pickHsv clamps, so repeated presses stop at 0 and 99, or at 0 and
    // 359 for hue.
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        pickHsv(m_hue, m_saturation - step, m_value);
        break;
    case Qt::Key_Right:
        pickHsv(m_hue, m_saturation + step, m_value);
        break;
    case Qt::Key_Up:
        pickHsv(m_hue, m_saturation, m_value + step);
        break;
    case Qt::Key_Down:
        pickHsv(m_hue, m_saturation, m_value - step);
        break;
    case Qt::Key_PageUp:
        pickHsv(m_hue - 10, m_saturation, m_value);
        break;
    case Qt::Key_PageDown:
        pickHsv(m_hue + 10, m_saturation, m_value);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit clicked();
        break;
    default:
        // Keys not handled here go on to QWidget's handling.
        QWidget::keyPressEvent(event);
    }
}
