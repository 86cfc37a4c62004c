#include "components/widgets/Tracker.h"

#include <QPainter>
#include <QStyleOptionSlider>

Tracker::Tracker(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void Tracker::setTrackColor(const QColor& color) {
    if (color == m_trackColor)
        return;
    m_trackColor = color;
    update();
}

QSize Tracker::sizeHint() const {
    return QSize(80, 18);
}

void Tracker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The track sits where the style puts the groove, so the handle and the
    // mouse hit-testing of the slider stay where the style expects them.
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    QRect track(groove.left(), groove.center().y() - 3, groove.width(), 7);
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(m_trackColor);
    painter.drawRect(track.adjusted(0, 0, -1, -1));
    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(0, 0, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
