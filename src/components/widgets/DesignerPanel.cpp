/*
 * Implements the run-time designer. While active, the panel filters the mouse events of itself and
 * of the two controls from setControls, turning a press into a selection and drag, and it turns
 * arrow keys into moves or resizes. A press records the edges, pointer and start bounds. Each move
 * recomputes the bounds with the pure DraggedBounds and keeps only an outline, which the release
 * writes back as the control's geometry. DesignerHandles is a mouse-transparent overlay that reads
 * the panel's private state to paint the frame, handles, outline and angle tag.
 */
#include "components/widgets/DesignerPanel.h"

#include "components/widgets/ArrowKeys.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// Draws the selection frame, the grab handles and the drag outline above the
// controls; it never takes the mouse.
class DesignerHandles : public QWidget {
public:
    // Because the overlay is transparent for mouse events, presses fall through to the controls
    // beneath, where the panel's event filter sees them. The overlay also paints no background of
    // its own.
    explicit DesignerHandles(DesignerPanel* panel) : QWidget(panel), m_panel(panel) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Nothing is drawn while the panel is off. The angle tag is drawn before the selection
        // check, so it shows even with nothing selected.
        if (!m_panel->m_active)
            return;
        QPainter p(this);
        drawAngle(p);
        if (!m_panel->m_selected)
            return;
        const QRect bounds = m_panel->boundsInPanel(m_panel->m_selected);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(bounds.adjusted(0, 0, -1, -1));
        for (const QRect& handle : m_panel->handleRects(bounds))
            p.fillRect(handle, Qt::red);
        // The dotted outline is kept in panel coordinates like the overlay, so it draws without
        // mapping.
        if (m_panel->isDragging()) {
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(m_panel->m_outline.adjusted(0, 0, -1, -1));
        }
    }

private:
    // The turn of a turned hairstyle, on a white tag at its top left corner.
    void drawAngle(QPainter& p) {
        QWidget* hairstyle = m_panel->m_hairstyle;
        const QString text = DesignerPanel::AngleText(m_panel->m_angle);
        // An angle of zero gives empty text and therefore no tag.
        if (text.isEmpty() || !hairstyle || !hairstyle->isVisible())
            return;
        const QRect bounds = m_panel->boundsInPanel(hairstyle);
        const QFontMetrics metrics(font());
        // The tag is the text's size plus 6 by 2 pixels of padding, placed 2 pixels in from the
        // hairstyle's corner.
        QRect tag(bounds.topLeft() + QPoint(2, 2), metrics.size(Qt::TextSingleLine, text) + QSize(6, 2));
        // A hairstyle dragged partly out of sight keeps its tag in sight.
        tag.moveLeft(qBound(0, tag.left(), qMax(0, width() - tag.width())));
        // qMax(0, ...) keeps the upper bound valid when the tag is larger than the overlay,
        // pinning the tag at 0.
        tag.moveTop(qBound(0, tag.top(), qMax(0, height() - tag.height())));
        p.fillRect(tag, QColor(255, 255, 255, 220));
        p.setPen(Qt::black);
        p.drawText(tag, Qt::AlignCenter, text);
    }

    DesignerPanel* m_panel;
};

namespace {
int floorDiv(int a, int b) {
    // Rounds toward minus infinity for positive b: floorDiv(-3, 8) is -1, where -3 / 8 is 0. Snap
    // relies on this for coordinates left of or above the parent's origin.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

DesignerPanel::DesignerPanel(QWidget* parent) : QWidget(parent), m_handles(new DesignerHandles(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Photo and hairstyle"));
    // Raised so the overlay paints above the panel's other children.
    m_handles->raise();
}

void DesignerPanel::setControls(QWidget* photoView, QWidget* hairstyle) {
    m_photoView = photoView;
    m_hairstyle = hairstyle;
    // The filter also goes on the panel itself, so presses on its empty area reach mousePress.
    // Both controls must be non-null here.
    for (QWidget* w : {static_cast<QWidget*>(this), photoView, hairstyle})
        w->installEventFilter(this);
    // Raised again in case children were added since the constructor ran.
    m_handles->raise();
}

void DesignerPanel::setHairstyleAngle(double degrees) {
    if (degrees == m_angle)
        return;
    m_angle = degrees;
    m_handles->update();
}

QString DesignerPanel::AngleText(double degrees) {
    if (degrees == 0.0)
        return {};
    // Formats with 4 significant digits and adds a degree sign: -5 gives "-5°" and 22.5 gives
    // "22.5°".
    return QString::number(degrees, 'g', 4) + QChar(0x00B0);
}

void DesignerPanel::setActive(bool active) {
    m_active = active;
    // Switching off drops the selection and any drag in progress.
    if (!active)
        clearSelection();
    repaintHandles();
}

void DesignerPanel::selectControl(QWidget* control) {
    m_selected = control;
    repaintHandles();
    // controlSelected is emitted only for a non-null control, even when that control is already
    // selected.
    if (control)
        emit controlSelected(control);
}

void DesignerPanel::clearSelection() {
    m_selected = nullptr;
    // Clearing the edges ends any drag, so isDragging becomes false.
    m_dragEdges = {};
    repaintHandles();
}

void DesignerPanel::repaintHandles() {
    // The geometry is reset each time so the overlay matches the panel's size before it repaints.
    m_handles->setGeometry(rect());
    m_handles->raise();
    m_handles->update();
}

void DesignerPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_handles->setGeometry(rect());
}

QRect DesignerPanel::boundsInPanel(QWidget* control) const {
    // Maps the control's position from its parent into the panel; the control must have a parent.
    return QRect(control->parentWidget()->mapTo(this, control->pos()), control->size());
}

QRect DesignerPanel::parentRectInPanel(QWidget* control) const {
    QWidget* parent = control->parentWidget();
    // Gives the parent's client area in panel coordinates; a control placed directly on the panel
    // gets the panel's own rect.
    return parent == this ? rect() : QRect(parent->mapTo(this, QPoint(0, 0)), parent->size());
}

QList<QRect> DesignerPanel::handleRects(const QRect& b) const {
    const int h = HandleSize;
    // Each handle is centred on a corner or an edge midpoint. For bounds (10, 10, 40, 20): left 6,
    // right 46, top 6, bottom 26, centre column 26, centre row 16.
    const int l = b.left() - h / 2, r = b.left() + b.width() - h / 2;
    const int t = b.top() - h / 2, bo = b.top() + b.height() - h / 2;
    const int cx = b.left() + b.width() / 2 - h / 2, cy = b.top() + b.height() / 2 - h / 2;
    // Order: top-left, top, top-right, left, right, bottom-left, bottom, bottom-right.
    return {QRect(l, t, h, h),  QRect(cx, t, h, h), QRect(r, t, h, h),   QRect(l, cy, h, h),
            QRect(r, cy, h, h), QRect(l, bo, h, h), QRect(cx, bo, h, h), QRect(r, bo, h, h)};
}

DesignerPanel::Edges DesignerPanel::handleAt(QPoint panelPos) const {
    if (!m_selected)
        return {};
    // Same order as handleRects. On small controls whose handles overlap, the first match in this
    // order wins.
    static const Edges edges[] = {Left | Top, Top,           Right | Top, Left,
                                  Right,      Left | Bottom, Bottom,      Right | Bottom};
    const QList<QRect> handles = handleRects(boundsInPanel(m_selected));
    for (int i = 0; i < handles.size(); ++i)
        if (handles.at(i).contains(panelPos))
            return edges[i];
    return {};
}

int DesignerPanel::Snap(int start, int raw) {
    if (raw == start || raw % Grid == 0)
        return raw;
    // With start 3 and raw 13, (13 + 4) rounds down to 16, which is ahead of the start, so 16 is
    // returned.
    const int nearest = floorDiv(raw + Grid / 2, Grid) * Grid; // halves go up
    // Rounding can land behind the start, against the drag's direction: start 10 with raw 11 gives
    // nearest 8.
    const bool behind = raw > start ? nearest < start : nearest > start;
    if (!behind)
        return nearest;
    // Keep the starting offset from the grid instead.
    const int offset = start - floorDiv(start, Grid) * Grid;
    // In that case the start's offset from the grid is kept in raw's cell: offset 2, then
    // floorDiv(11, 8) * 8 + 2 = 10, so the control stays put instead of jumping back.
    return floorDiv(raw, Grid) * Grid + offset;
}

QRect DesignerPanel::DraggedBounds(const QRect& start, Edges edges, QPoint delta, QSize parent) {
    int left = start.left(), top = start.top();
    int right = start.left() + start.width(), bottom = start.top() + start.height();
    if (edges & Move) {
        // A move snaps left and top and keeps the size. With parent width 100 and control width
        // 40, left is then held between -32 and 92.
        left = Snap(start.left(), start.left() + delta.x());
        top = Snap(start.top(), start.top() + delta.y());
        // At least KeptInside pixels stay inside the parent.
        left = qBound(KeptInside - start.width(), left, parent.width() - KeptInside);
        top = qBound(KeptInside - start.height(), top, parent.height() - KeptInside);
        return QRect(left, top, start.width(), start.height());
    }
    if (edges & Left)
        left = qMin(Snap(start.left(), start.left() + delta.x()), right - MinimumSize);
    if (edges & Right)
        right = qMax(Snap(right, right + delta.x()), left + MinimumSize);
    if (edges & Top)
        top = qMin(Snap(start.top(), start.top() + delta.y()), bottom - MinimumSize);
    if (edges & Bottom)
        bottom = qMax(Snap(bottom, bottom + delta.y()), top + MinimumSize);
    return QRect(left, top, right - left, bottom - top);
}

QRect DesignerPanel::KeyedBounds(const QRect& start, int key, Qt::KeyboardModifiers modifiers, QSize parent) {
    const QPoint step = ArrowKeyStep(key);
    if (step.isNull())
        return start;
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    QRect r = start;
    if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // Ctrl moves 1 pixel per step and Ctrl+Shift moves one grid cell; both keep KeptInside
        // pixels inside the parent.
        const int distance = mods & Qt::ShiftModifier ? Grid : 1;
        r.translate(step * distance);
        r.moveLeft(qBound(KeptInside - r.width(), r.left(), parent.width() - KeptInside));
        r.moveTop(qBound(KeptInside - r.height(), r.top(), parent.height() - KeptInside));
    } else if (mods == Qt::ShiftModifier) {
        // Shift alone resizes by the step, never below MinimumSize. Any other combination, such as
        // Alt or no modifier, returns the start bounds unchanged.
        r.setWidth(qMax(MinimumSize, r.width() + step.x()));
        r.setHeight(qMax(MinimumSize, r.height() + step.y()));
    }
    return r;
}

bool DesignerPanel::mousePress(QPoint panelPos, Qt::MouseButton button) {
    // Other buttons are swallowed without effect while the panel is on.
    if (button != Qt::LeftButton)
        return true;
    Edges edges = handleAt(panelPos);
    if (!edges) {
        // The innermost visible control under the pointer.
        QWidget* hit = nullptr;
        // The hairstyle wins when it is visible and under the pointer. Otherwise a visible photo
        // view is chosen wherever the press falls.
        if (m_hairstyle && m_hairstyle->isVisible() && boundsInPanel(m_hairstyle).contains(panelPos))
            hit = m_hairstyle;
        else if (m_photoView && m_photoView->isVisible())
            hit = m_photoView;
        if (!hit)
            return true;
        if (hit != m_selected)
            selectControl(hit);
        // A press off the handles always starts a move of the control it selected.
        edges = Move;
    }
    m_dragEdges = edges;
    m_dragStart = panelPos;
    // Start bounds are in the parent's coordinates; the pointer and the outline are in the
    // panel's.
    m_startBounds = m_selected->geometry();
    m_outline = boundsInPanel(m_selected);
    repaintHandles();
    return true;
}

void DesignerPanel::mouseMove(QPoint panelPos) {
    if (!isDragging() || !m_selected)
        return;
    // The pointer is confined to the parent's client area.
    const QRect area = parentRectInPanel(m_selected);
    // Confining the pointer limits the drag's delta to the parent's area.
    const QPoint confined(qBound(area.left(), panelPos.x(), area.right()),
                          qBound(area.top(), panelPos.y(), area.bottom()));
    const QRect bounds =
        DraggedBounds(m_startBounds, m_dragEdges, confined - m_dragStart, m_selected->parentWidget()->size());
    // DraggedBounds answers in parent coordinates, and adding the parent's top-left maps the
    // outline into the panel. The control itself stays put until the release.
    m_outline = QRect(area.topLeft() + bounds.topLeft(), bounds.size());
    m_handles->update();
}

void DesignerPanel::mouseRelease() {
    if (!isDragging())
        return;
    // Drag state is cleared before repainting, so the dotted outline disappears.
    m_dragEdges = {};
    if (m_selected) {
        const QRect area = parentRectInPanel(m_selected);
        // The outline is mapped back into the parent's coordinates and becomes the new geometry.
        m_selected->setGeometry(m_outline.translated(-area.topLeft()));
        m_selected->update();
    }
    repaintHandles();
}

bool DesignerPanel::eventFilter(QObject* watched, QEvent* event) {
    // While the panel is inactive, every event passes through untouched.
    if (!m_active)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Double-clicks are handled as presses. Positions are mapped into panel coordinates from
        // whichever watched widget received the event.
        return mousePress(widget->mapTo(this, e->position().toPoint()), e->button());
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        mouseMove(widget->mapTo(this, e->position().toPoint()));
        // Moves and releases are consumed even with no drag, so the controls get no mouse input
        // while the panel is on.
        return true;
    }
    case QEvent::MouseButtonRelease:
        mouseRelease();
        return true;
    default:
        return false;
    }
}

void DesignerPanel::keyPressEvent(QKeyEvent* event) {
    if (!m_active || !m_selected) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The geometry is in the parent's coordinates, which is what KeyedBounds expects together with
    // the parent's size.
    const QRect before = m_selected->geometry();
    const QRect after =
        KeyedBounds(before, event->key(), event->modifiers(), m_selected->parentWidget()->size());
    if (after != before) {
        m_selected->setGeometry(after);
        repaintHandles();
    }
    // Every key is accepted while a control is selected, including keys KeyedBounds ignores, so
    // none reach the parent widget.
    event->accept();
}
