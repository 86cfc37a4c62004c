/*
 * Makes a label act as a link: enter, leave and focus events each recompute the hot look, which
 * shows while the pointer is over the label or it holds focus. A left-button release inside it, or
 * Return, Enter or Space, calls follow, which opens the target only when one is set.
 */
#include "about/HotLink.h"

#include "components/platform/UrlOpening.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

HotLink::HotLink(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    // Called once here so the navy colour is in the palette before the first paint.
    showHot(false);
}

void HotLink::showHot(bool hot) {
    QFont f = font();
    f.setUnderline(hot);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, hot ? QColor(0, 0, 255) : QColor(0, 0, 128));
    setPalette(p);
}

void HotLink::enterEvent(QEnterEvent* event) {
    m_pointerOver = true;
    showHot(true);
    QLabel::enterEvent(event);
}

void HotLink::leaveEvent(QEvent* event) {
    m_pointerOver = false;
    showHot(hasFocus());
    QLabel::leaveEvent(event);
}

void HotLink::focusInEvent(QFocusEvent* event) {
    showHot(true);
    QLabel::focusInEvent(event);
}

void HotLink::focusOutEvent(QFocusEvent* event) {
    showHot(m_pointerOver);
    QLabel::focusOutEvent(event);
}

void HotLink::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the label, after dragging off it, falls through to QLabel and opens
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        follow();
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void HotLink::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        follow();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void HotLink::follow() {
    if (!m_target.isEmpty())
        UrlOpening::Open(QUrl(m_target));
}
