/*
 * Shows and edits one HairWork through six modes: the raw photo, fitting the photo under the head
 * mould, brushing parts away, selecting the hair, placing the cut hair, and the finished result.
 * Mouse and key handlers change the work's fit, strokes, selection or placed rectangle, then
 * repaint and emit edited. Pictures derived from the work (the painted copy, the selection
 * overlay, the cut hair) are cached and only rebuilt in refresh or rebuildOverlay, so a caller who
 * changes the work directly must call refresh. Three coordinate spaces are used: view pixels,
 * mould area units, and work pixels (area units times HairWork::kWorkScale).
 */
#include "wizard/WizardCanvas.h"

#include "components/widgets/ArrowKeys.h"
#include "imaging/PhotoSelection.h"
#include "wizard/AssistedSelection.h"
#include "wizard/HairWork.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Side of the square stretch handle; the hit test grows it by 3 pixels on each side, so a 9 pixel
// handle accepts clicks over 15 pixels.
constexpr double kHandle = 9; // view pixels
// Smallest width and height, in area units, that stretching or Shift+arrows can give the placed
// rectangle.
constexpr double kMinPlaced = 6;
// Centre for turning and for keyboard scaling: the mould origin shifted down to the face centre,
// in area units.
QPointF areaPivot() {
    return HeadMould::kOrigin + QPointF(0, HeadMould::kFaceCentreY);
}
} // namespace

WizardCanvas::WizardCanvas(HairWork& work, QWidget* parent) : QWidget(parent), m_work(work) {
    // Strong focus lets the arrow, Page and +/- keys reach keyPressEvent after a click or Tab.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(HeadMould::kArea * 1.2);
    // Safe because paintEvent fills the whole widget before drawing anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Any drag or lasso in progress is dropped, so a gesture begun in one mode is never finished in
// another.
void WizardCanvas::setMode(Mode mode) {
    m_mode = mode;
    m_drag = Drag::None;
    m_lasso.clear();
    switch (mode) {
    case Mode::Fit:
        setCursor(Qt::OpenHandCursor);
        break;
    case Mode::Paint:
    case Mode::Select:
        setCursor(Qt::CrossCursor);
        break;
    case Mode::Place:
        setCursor(Qt::SizeAllCursor);
        break;
    default:
        unsetCursor();
    }
    refresh();
}

void WizardCanvas::clearMarks() {
    // Marks are kept at work size, one byte per pixel, each holding an AssistedSelection mark
    // value.
    m_marks = QImage(HairWork::WorkSize(), QImage::Format_Grayscale8);
    m_marks.fill(AssistedSelection::Unmarked);
    rebuildOverlay();
    update();
}

void WizardCanvas::refresh() {
    // The painted copy is cached here and read by paintEvent for the Paint and Select modes.
    m_painted = m_work.painted();
    // Creates the marks on the first refresh and again whenever the work size differs from theirs.
    if (m_marks.size() != HairWork::WorkSize())
        clearMarks();
    rebuildOverlay();
    if (m_mode == Mode::Place || m_mode == Mode::Result) {
        const QImage onWhite = m_work.hairOnWhite();
        const QRectF b = m_work.hairBounds();
        if (!onWhite.isNull() && !b.isEmpty()) {
            // The hair bounds are in area units and are scaled to work pixels with truncation;
            // with a scale of 2, bounds (10.5, 20, 50, 40) give the cut (21, 40, 100, 80).
            const QRect cut(
                QPoint(int(b.left() * HairWork::kWorkScale), int(b.top() * HairWork::kWorkScale)),
                QSize(int(b.width() * HairWork::kWorkScale), int(b.height() * HairWork::kWorkScale)));
            const QImage mask = m_work.hairMask().copy(cut);
            m_hair = onWhite.copy(cut).convertToFormat(QImage::Format_ARGB32);
            // Pixels outside the hair mask become fully transparent, so only the hair is drawn
            // over the mould when placing.
            for (int y = 0; y < m_hair.height(); ++y) {
                QRgb* row = reinterpret_cast<QRgb*>(m_hair.scanLine(y));
                const uchar* m = mask.constScanLine(y);
                for (int x = 0; x < m_hair.width(); ++x)
                    if (!m[x])
                        row[x] = 0;
            }
        } else {
            m_hair = QImage();
        }
    }
    update();
}

void WizardCanvas::rebuildOverlay() {
    // The overlay is only drawn in Select mode; elsewhere it is emptied.
    if (m_mode != Mode::Select) {
        m_overlay = QImage();
        return;
    }
    const QSize size = HairWork::WorkSize();
    m_overlay = QImage(size, QImage::Format_ARGB32_Premultiplied);
    const QImage& sel = m_work.selection();
    const bool hasSel = sel.size() == size;
    for (int y = 0; y < size.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(m_overlay.scanLine(y));
        const uchar* s = hasSel ? sel.constScanLine(y) : nullptr;
        const uchar* m = m_marks.size() == size ? m_marks.constScanLine(y) : nullptr;
        for (int x = 0; x < size.width(); ++x) {
            QRgb c = 0;
            // Unselected pixels are dimmed only when a selection of work size exists; marks are
            // tested after this, so a red hair mark or blue background mark always shows over the
            // dimming.
            if (hasSel && !s[x])
                c = qPremultiply(qRgba(30, 30, 60, 130));
            if (m && m[x] == AssistedSelection::Hair)
                c = qPremultiply(qRgba(230, 40, 40, 170));
            else if (m && m[x] == AssistedSelection::Background)
                c = qPremultiply(qRgba(40, 110, 240, 170));
            row[x] = c;
        }
    }
}

QTransform WizardCanvas::areaToView() const {
    const QSizeF area = HeadMould::kArea;
    // One uniform scale fits the whole area and centres it; for an area of 200 by 250 in a 400 by
    // 400 widget, s is min(2, 1.6) = 1.6 and the area sits 40 pixels from the left and top 0.
    const double s = std::min(width() / area.width(), height() / area.height());
    QTransform t;
    t.translate((width() - area.width() * s) / 2, (height() - area.height() * s) / 2);
    t.scale(s, s);
    return t;
}

QPointF WizardCanvas::toArea(QPointF view) const {
    return areaToView().inverted().map(view);
}

QPointF WizardCanvas::toWork(QPointF view) const {
    return toArea(view) * HairWork::kWorkScale;
}

QRectF WizardCanvas::handleRect() const {
    // The handle is centred on the bottom-right corner of the placed rectangle, in view pixels.
    const QPointF corner = areaToView().map(m_work.placed.bottomRight());
    return QRectF(corner - QPointF(kHandle, kHandle) / 2, QSizeF(kHandle, kHandle));
}

// Each outline is drawn twice, a wide white line under a dashed magenta one, so it stays visible
// on dark and light photos; dividing the pen widths by the horizontal scale keeps them the same on
// screen at any zoom. strength sets the opacity: 1 for fitting and placing, 0.45 over the
// painting.
void WizardCanvas::drawMould(QPainter& p, double strength) const {
    const int alpha = int(255 * strength);
    for (const QPainterPath& path :
         {HeadMould::SkullOutline(), HeadMould::FaceOutline(), HeadMould::NeckOutline()}) {
        p.setPen(QPen(QColor(255, 255, 255, alpha), 3.5 / p.transform().m11()));
        p.drawPath(path);
        p.setPen(QPen(QColor(200, 0, 140, alpha), 1.6 / p.transform().m11(), Qt::DashLine));
        p.drawPath(path);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 0, 140, alpha), 1.6 / p.transform().m11()));
    for (const QPointF& eye : {HeadMould::LeftEye(), HeadMould::RightEye()})
        p.drawEllipse(eye, 5, 3);
}

void WizardCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    const QTransform view = areaToView();
    const QRectF area(QPointF(0, 0), QSizeF(HeadMould::kArea));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);

    // The Photo mode draws the photo fitted to the whole widget in view pixels, without the area
    // transform, and ends the paint there.
    if (m_mode == Mode::Photo) {
        const QImage& photo = m_work.photo();
        if (!photo.isNull()) {
            const QSizeF fitted = QSizeF(photo.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
            p.drawImage(
                QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                photo);
        }
        return;
    }
    p.setTransform(view);
    p.fillRect(area, Qt::white);
    switch (m_mode) {
    case Mode::Fit:
        p.save();
        p.setClipRect(area);
        // The photo passes through the fit into area units and then into the view, clipped to the
        // area so nothing spills past the white square.
        p.setTransform(m_work.fit.photoToArea() * view);
        p.drawImage(QPointF(0, 0), m_work.photo());
        p.restore();
        drawMould(p, 1.0);
        break;
    case Mode::Paint:
    case Mode::Select:
        // Both pictures are at work size and are stretched onto the area.
        p.drawImage(area, m_painted);
        if (!m_overlay.isNull())
            p.drawImage(area, m_overlay);
        drawMould(p, 0.45);
        if (m_lasso.size() > 1) {
            p.save();
            // The lasso is stored in work pixels, so it is scaled back to area units; pen width 0
            // gives a one-pixel line at any zoom.
            p.scale(1.0 / HairWork::kWorkScale, 1.0 / HairWork::kWorkScale);
            p.setPen(QPen(Qt::yellow, 0));
            p.drawPolyline(m_lasso);
            p.restore();
        }
        break;
    case Mode::Place:
        drawMould(p, 1.0);
        if (!m_hair.isNull())
            p.drawImage(m_work.placed, m_hair);
        // The frame and handle are drawn in view pixels so their thickness does not follow the
        // zoom.
        p.setTransform(QTransform());
        p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(view.mapRect(m_work.placed));
        p.fillRect(handleRect(), Qt::black);
        break;
    case Mode::Result:
        drawMould(p, 1.0);
        if (!m_result.isNull()) {
            QImage shown = m_result.convertToFormat(QImage::Format_ARGB32);
            const QRgb white = qRgb(255, 255, 255);
            for (int y = 0; y < shown.height(); ++y) {
                QRgb* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
                for (int x = 0; x < shown.width(); ++x)
                    if (row[x] == (white | 0xFF000000u))
                        row[x] = 0;
            }
            // The result is drawn at its own size in area units, centred on the centre of the
            // placed rectangle.
            const QPointF at = m_work.placed.center() - QPointF(shown.width(), shown.height()) / 2;
            p.drawImage(at, shown);
        }
        break;
    case Mode::Photo:
        break;
    }
    if (hasFocus()) {
        p.setTransform(QTransform());
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void WizardCanvas::applySelection(const QImage& mask, bool add) {
    QImage combined = mask.convertToFormat(QImage::Format_Grayscale8);
    const QImage& old = m_work.selection();
    // With add, each pixel keeps the larger of the new and old values, a union of the two masks; a
    // selection of another size is replaced rather than merged.
    if (add && old.size() == combined.size())
        for (int y = 0; y < combined.height(); ++y) {
            uchar* c = combined.scanLine(y);
            const uchar* o = old.constScanLine(y);
            for (int x = 0; x < combined.width(); ++x)
                c[x] = std::max(c[x], o[x]);
        }
    m_work.setSelection(combined);
    refresh();
    emit edited();
}

void WizardCanvas::markDab(QPointF from, QPointF to) {
    QPainter p(&m_marks);
    // Only HairMarks draws hair; any other tool draws background, so this is called only from the
    // two mark tools.
    const uchar value =
        m_selectTool == SelectTool::HairMarks ? AssistedSelection::Hair : AssistedSelection::Background;
    // No antialiasing hint is set, so the drawn pixels keep the exact mark value; the width is
    // lineWidth converted to work pixels.
    p.setPen(QPen(QColor(value, value, value), lineWidth * HairWork::kWorkScale, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    if (from == to)
        p.drawPoint(from);
    else
        p.drawLine(from, to);
}

void WizardCanvas::mousePressEvent(QMouseEvent* event) {
    // Taking focus on a click lets the keys work without tabbing to the canvas.
    setFocus(Qt::MouseFocusReason);
    const QPointF pos = event->position();
    m_last = pos;
    switch (m_mode) {
    case Mode::Fit:
        // The right button turns the photo; any other button moves it.
        m_drag = event->button() == Qt::RightButton ? Drag::Rotate : Drag::Move;
        if (m_drag == Drag::Move)
            setCursor(Qt::ClosedHandCursor);
        break;
    case Mode::Paint:
        if (event->button() != Qt::LeftButton)
            break;
        m_drag = Drag::Brush;
        // Each press opens one stroke, closed by endStroke on release.
        m_work.beginStroke();
        m_work.dab(toWork(pos), toWork(pos), lineWidth * HairWork::kWorkScale, erasing);
        m_painted = m_work.painted();
        update();
        break;
    case Mode::Select:
        if (event->button() != Qt::LeftButton)
            break;
        switch (m_selectTool) {
        case SelectTool::Lasso:
            m_drag = Drag::Lasso;
            // Shift is read at the press, not the release, to decide whether the lasso adds to the
            // selection.
            m_lassoAdds = event->modifiers() & Qt::ShiftModifier;
            m_lasso = QPolygonF{toWork(pos)};
            break;
        case SelectTool::Wand: {
            const QPoint seed = toWork(pos).toPoint();
            // Clicks outside the work or before any painting exist are ignored.
            if (QRect(QPoint(0, 0), HairWork::WorkSize()).contains(seed) && !m_painted.isNull())
                applySelection(PhotoSelection::MagicWand(m_painted, seed).mask(),
                               event->modifiers() & Qt::ShiftModifier);
            break;
        }
        case SelectTool::HairMarks:
        case SelectTool::BackgroundMarks:
            m_drag = Drag::Marks;
            markDab(toWork(pos), toWork(pos));
            rebuildOverlay();
            update();
            emit edited();
            break;
        }
        break;
    case Mode::Place:
        if (event->button() != Qt::LeftButton)
            break;
        m_placedAtPress = m_work.placed;
        m_pressArea = toArea(pos);
        // The handle is tested before the rectangle, so a click on the corner stretches instead of
        // moving.
        if (handleRect().adjusted(-3, -3, 3, 3).contains(pos))
            m_drag = Drag::PlaceStretch;
        else if (areaToView().mapRect(m_work.placed).contains(pos))
            m_drag = Drag::PlaceMove;
        break;
    default:
        break;
    }
}

void WizardCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    const QPointF last = m_last;
    // m_last is updated on every move, so each drag step uses only the change since the previous
    // event.
    m_last = pos;
    switch (m_drag) {
    case Drag::Move:
        m_work.fit.move(toArea(pos) - toArea(last));
        update();
        emit edited();
        break;
    case Drag::Rotate: {
        const QPointF c = areaToView().map(areaPivot());
        // The turn is the change in angle of the pointer around the pivot in view pixels,
        // converted to degrees; moving from straight right of the pivot to straight below it gives
        // 90 degrees.
        const double a0 = std::atan2(last.y() - c.y(), last.x() - c.x());
        const double a1 = std::atan2(pos.y() - c.y(), pos.x() - c.x());
        m_work.fit.rotateBy((a1 - a0) * 180.0 / 3.14159265358979323846, areaPivot());
        update();
        emit edited();
        break;
    }
    case Drag::Brush:
        // Dabbing from the last point to this one joins fast moves into a line without gaps.
        m_work.dab(toWork(last), toWork(pos), lineWidth * HairWork::kWorkScale, erasing);
        m_painted = m_work.painted();
        update();
        break;
    case Drag::Lasso:
        m_lasso.append(toWork(pos));
        update();
        break;
    case Drag::Marks:
        markDab(toWork(last), toWork(pos));
        rebuildOverlay();
        update();
        break;
    case Drag::PlaceMove: {
        QRectF r = m_placedAtPress;
        // The offset is measured from the rectangle and point at the press, not summed step by
        // step, so rounding never accumulates.
        r.moveTopLeft(r.topLeft() + toArea(pos) - m_pressArea);
        m_work.placed = r;
        update();
        emit edited();
        break;
    }
    case Drag::PlaceStretch: {
        QRectF r = m_placedAtPress;
        const QPointF d = toArea(pos) - m_pressArea;
        // The top-left corner stays fixed; a width of 40 dragged 50 units left becomes 6, not
        // negative.
        r.setWidth(std::max(kMinPlaced, r.width() + d.x()));
        r.setHeight(std::max(kMinPlaced, r.height() + d.y()));
        m_work.placed = r;
        update();
        emit edited();
        break;
    }
    case Drag::None:
        break;
    }
}

void WizardCanvas::mouseReleaseEvent(QMouseEvent*) {
    const Drag drag = m_drag;
    m_drag = Drag::None;
    switch (drag) {
    case Drag::Move:
        setCursor(Qt::OpenHandCursor);
        break;
    case Drag::Brush:
        // edited is emitted once per stroke, on release, rather than for every dab.
        m_work.endStroke();
        emit edited();
        break;
    case Drag::Lasso: {
        QPolygon polygon;
        for (const QPointF& q : std::as_const(m_lasso))
            polygon.append(q.toPoint());
        m_lasso.clear();
        // Lassos of fewer than three points after rounding select nothing and leave the selection
        // as it was.
        if (polygon.size() >= 3)
            applySelection(
                PhotoSelection::Lasso(polygon, HairWork::WorkSize()).fullMask(HairWork::WorkSize()),
                m_lassoAdds);
        update();
        break;
    }
    case Drag::Marks:
        emit edited();
        break;
    default:
        break;
    }
}

void WizardCanvas::wheelEvent(QWheelEvent* event) {
    if (m_mode != Mode::Fit)
        return;
    // One notch of a standard wheel is 120, so two notches scale by 1.1 squared, 1.21, and one
    // notch back by about 0.909, around the point under the pointer.
    const double steps = event->angleDelta().y() / 120.0;
    m_work.fit.scaleBy(std::pow(1.1, steps), toArea(event->position()));
    update();
    emit edited();
}

void WizardCanvas::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const QPointF d = ArrowKeyStep(event->key());
    if (m_mode == Mode::Fit) {
        // Arrows move (Shift: 8 units); + and - scale; Page Up and Page Down turn.
        if (!d.isNull()) {
            m_work.fit.move(d * (shift ? 8 : 1));
        } else if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) {
            m_work.fit.scaleBy(1.02, areaPivot());
        } else if (event->key() == Qt::Key_Minus) {
            m_work.fit.scaleBy(1 / 1.02, areaPivot());
        } else if (event->key() == Qt::Key_PageUp) {
            m_work.fit.rotateBy(-1, areaPivot());
        } else if (event->key() == Qt::Key_PageDown) {
            m_work.fit.rotateBy(1, areaPivot());
        } else {
            QWidget::keyPressEvent(event);
            return;
        }
        update();
        emit edited();
        return;
    }
    // When both Ctrl and Shift are held, Ctrl wins and the rectangle moves by 8.
    if (m_mode == Mode::Place && !d.isNull() && (ctrl || shift)) {
        // As on the designer panel: Ctrl+arrows move 1 (with Shift 8); Shift+arrows
        // change the width or height by 1, the right or bottom edge moving.
        QRectF r = m_work.placed;
        if (ctrl) {
            r.translate(d * (shift ? 8 : 1));
        } else {
            r.setWidth(std::max(kMinPlaced, r.width() + d.x()));
            r.setHeight(std::max(kMinPlaced, r.height() + d.y()));
        }
        m_work.placed = r;
        update();
        emit edited();
        return;
    }
    // Escape drops a lasso in progress; the later release then finds no drag and changes nothing.
    if (m_mode == Mode::Select && event->key() == Qt::Key_Escape && m_drag == Drag::Lasso) {
        m_drag = Drag::None;
        m_lasso.clear();
        update();
        return;
    }
    // Keys not used above go to QWidget, so the dialog still gets Escape and other shortcuts.
    QWidget::keyPressEvent(event);
}
