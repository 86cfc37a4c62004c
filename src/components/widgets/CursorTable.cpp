/*
 * Draws the tool cursors at run time and keeps them in a table keyed by slot number.
 * RegisterCustomCursors paints each slot's 32 x 32 pixmap with draw, which places the drawing
 * around the tip given by tipOf, and stores it with the hot spot at (0, 0). Cursor reads the table
 * back. TipOffset hands out the same tip table, so callers can shift the pointer position by it to
 * find where the tool acts. Until registration runs, Cursor gives the arrow for every slot.
 */
#include "components/widgets/CursorTable.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace CursorTable {
namespace {

// A function-local static, created on first use and shared by registration and lookup.
QHash<int, QCursor>& cursorSlots() {
    static QHash<int, QCursor> table;
    return table;
}

// The tool acts at these points below the pointer; the drawings put their tips there.
QPoint tipOf(int slot) {
    // These are offsets inside the 32 x 32 pixmap. Because the hot spot is (0, 0), they are also
    // the tip's position relative to the pointer. Unknown slots give (0, 0).
    switch (slot) {
    case Pen:
    case Flood:
        return {0, 15};
    case Smooth:
        return {0, 0};
    case Clone:
        return {0, 10};
    case North:
        return {8, 0};
    case South:
        return {11, 25};
    case West:
        return {0, 12};
    case East:
        return {25, 8};
    case Drop:
        return {0, 17};
    case Spray:
        return {0, 4};
    default:
        return {0, 0};
    }
}

void outlined(QPainter& p, const QPainterPath& path, const QColor& fill) {
    // A 3-pixel white stroke goes down first; the black 1-pixel stroke and the fill drawn over it
    // leave a white rim around the shape.
    p.setPen(QPen(Qt::white, 3));
    p.drawPath(path);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawPath(path);
}

// A tool body drawn diagonally up and to the right from its tip.
QPainterPath diagonalTool(QPoint tip, int length, int width) {
    QPainterPath path;
    const QPointF t(tip);
    path.moveTo(t);
    path.lineTo(t + QPointF(width, -width * 0.5));
    path.lineTo(t + QPointF(length, -length + width * 0.5));
    path.lineTo(t + QPointF(length - width * 0.5, -length - width * 0.5 + width * 0.5));
    path.lineTo(t + QPointF(width * 0.5, -width));
    path.closeSubpath();
    return path;
}

// direction is a unit axis vector and n is that vector turned a quarter. The head is 8 long and 12
// wide; the shaft is 4 wide and runs from 8 to 16 behind the tip. For North, tip (8, 0) with
// direction (0, -1) puts the head's base at y 8, spanning x 2 to 14.
QPainterPath arrow(QPoint tip, QPoint direction) {
    QPainterPath path;
    const QPointF t(tip);
    const QPointF d(direction);
    const QPointF n(-d.y(), d.x());
    path.moveTo(t);
    path.lineTo(t - d * 8 + n * 6);
    path.lineTo(t - d * 8 + n * 2);
    path.lineTo(t - d * 16 + n * 2);
    path.lineTo(t - d * 16 - n * 2);
    path.lineTo(t - d * 8 - n * 2);
    path.lineTo(t - d * 8 - n * 6);
    path.closeSubpath();
    return path;
}

QPixmap draw(int slot) {
    // The transparent background lets only the drawing show around the pointer.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPoint tip = tipOf(slot);
    switch (slot) {
    case Pen:
        outlined(p, diagonalTool(tip, 15, 5), QColor(240, 200, 60));
        break;
    case Drop: {
        outlined(p, diagonalTool(tip, 17, 4), QColor(200, 220, 255));
        p.setBrush(Qt::black);
        // A dot 15 pixels right of and 15 above the tip, near the far end of the tool body.
        p.drawEllipse(QPointF(tip) + QPointF(15, -15), 3, 3);
        break;
    }
    case Flood: {
        QPainterPath bucket;
        // The bucket sits at a fixed place. The blue curve runs from the tip at (0, 15) up to (4,
        // 8) on the bucket's left side.
        bucket.addRect(QRectF(4, 2, 12, 10));
        outlined(p, bucket, QColor(180, 180, 200));
        QPainterPath paint;
        paint.moveTo(tip);
        paint.cubicTo(QPointF(0, 12), QPointF(2, 8), QPointF(4, 8));
        p.setPen(QPen(QColor(30, 90, 200), 2));
        p.drawPath(paint);
        break;
    }
    case Smooth: {
        QPainterPath drop;
        drop.moveTo(tip);
        drop.lineTo(10, 4);
        // arcTo first draws a line from the current point to the arc's start at 150 degrees, then
        // sweeps 300 degrees clockwise around the 14 x 14 circle. closeSubpath runs back to the
        // tip, giving the shape its point there.
        drop.arcTo(QRectF(6, 4, 14, 14), 150, -300);
        drop.closeSubpath();
        outlined(p, drop, QColor(170, 200, 230));
        break;
    }
    case Clone: {
        QPainterPath stamp;
        // The parts are placed relative to the tip: a 14 x 4 plate just above it, a 4 x 6 stem
        // above the plate and an 8 x 6 knob on top.
        stamp.addRect(QRectF(tip.x(), tip.y() - 4, 14, 4));
        stamp.addRect(QRectF(tip.x() + 5, tip.y() - 10, 4, 6));
        stamp.addEllipse(QRectF(tip.x() + 3, tip.y() - 16, 8, 6));
        outlined(p, stamp, QColor(160, 110, 70));
        break;
    }
    case North:
        outlined(p, arrow(tip, {0, -1}), QColor(250, 250, 250));
        break;
    case South:
        outlined(p, arrow(tip, {0, 1}), QColor(250, 250, 250));
        break;
    case West:
        outlined(p, arrow(tip, {-1, 0}), QColor(250, 250, 250));
        break;
    case East:
        outlined(p, arrow(tip, {1, 0}), QColor(250, 250, 250));
        break;
    case Spray: {
        QPainterPath brush;
        brush.addEllipse(QRectF(tip.x(), tip.y() - 2, 6, 6));
        outlined(p, brush, QColor(230, 120, 150));
        // The body starts 4 right of and 1 above the tip, so it begins inside the ellipse rather
        // than at the tip.
        outlined(p, diagonalTool(tip + QPoint(4, -1), 14, 4), QColor(60, 40, 30));
        break;
    }
    default:
        break;
    }
    return pixmap;
}

} // namespace

void RegisterCustomCursors() {
    // Every cursor gets hot spot (0, 0). insert replaces any cursor already in a slot.
    for (int slot : {Drop, Pen, Flood, Smooth, Clone, Spray, North, South, West, East})
        cursorSlots().insert(slot, QCursor(draw(slot), 0, 0));
}

QCursor Cursor(int slot) {
    // A slot never registered gives the standard arrow; before RegisterCustomCursors runs, that
    // holds for every slot.
    return cursorSlots().value(slot, QCursor(Qt::ArrowCursor));
}

QPoint TipOffset(int slot) {
    // Answers from the fixed tip table, whether or not the cursors have been registered.
    return tipOf(slot);
}

} // namespace CursorTable
