/*
 * Paints toolbar icons and hair-type icons at run time. A static table maps tool-button object
 * names to painting functions. ToolGlyph looks a name up and hands its function to make, which
 * prepares a transparent 24 x 24 antialiased pixmap with a default ink pen and returns the result
 * as an icon. TypeGlyph builds its painter on the fly from a type index. head, hairCap and
 * photoFrame are shapes reused by several painters, and the k-prefixed colours form their shared
 * palette. Nothing is cached: every call paints a new pixmap.
 */
#include "components/widgets/Glyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

namespace Glyphs {
namespace {

const QColor kInk(40, 50, 70);
const QColor kBlue(50, 100, 200);
const QColor kRed(200, 40, 40);
const QColor kHair(120, 70, 30);
const QColor kSkin(240, 200, 170);
const QColor kPaper(250, 250, 245);

using Painter = std::function<void(QPainter&)>;

// Each painter starts from a fresh QPainter with a 1.4-wide rounded ink pen and no brush. Painters
// therefore set their own brush, and pen changes in one painter never carry into another.
QIcon make(const Painter& draw) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(p);
    return QIcon(pixmap);
}

// Draws an upright oval filled with skin colour: r is the vertical radius and 0.8 r the
// horizontal. The pen stays as the caller left it.
void head(QPainter& p, QPointF centre, double r) {
    p.setBrush(kSkin);
    p.drawEllipse(centre, r * 0.8, r);
}

// Draws a band. The outer curve runs from left of the head over its top to the right, the inner
// curve comes back lower down, and all four ends sit length below the centre. With centre (12,
// 14), r 6 and length 2, the outer ends are at x 5.7 and 18.3 and the inner ends at 16.2 and 7.8,
// all at y 16.
void hairCap(QPainter& p, QPointF c, double r, double length, const QColor& colour) {
    QPainterPath hair;
    hair.moveTo(c.x() - r * 1.05, c.y() + length);
    hair.cubicTo(c.x() - r * 1.3, c.y() - r * 1.5, c.x() + r * 1.3, c.y() - r * 1.5, c.x() + r * 1.05,
                 c.y() + length);
    hair.lineTo(c.x() + r * 0.7, c.y() + length);
    hair.cubicTo(c.x() + r * 0.8, c.y() - r * 0.3, c.x() - r * 0.8, c.y() - r * 0.3, c.x() - r * 0.7,
                 c.y() + length);
    hair.closeSubpath();
    p.setBrush(colour);
    p.drawPath(hair);
}

// Draws a paper rectangle with a blue polygon along its bottom edge, rising to peaks at (10, 10)
// and (17, 12).
void photoFrame(QPainter& p) {
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 4, 18, 15));
    p.setBrush(QColor(120, 170, 230));
    p.drawPolygon(
        QPolygonF({QPointF(4, 18), QPointF(10, 10), QPointF(14, 15), QPointF(17, 12), QPointF(20, 18)}));
}

const QHash<QString, Painter>& painters() {
    // The table is built once, on first use. Keys match exactly, case included, so a button's name
    // must be spelled as here, mixed-case BT_Captura and all.
    static const QHash<QString, Painter> table{
        {QStringLiteral("BT_ABRIR"),
         [](QPainter& p) {
             p.setBrush(QColor(240, 200, 90));
             // Two overlapping polygons: the back shape, with its raised step between x 9 and 11,
             // then a lighter front shape slanted to the right over it.
             p.drawPolygon(QPolygonF({QPointF(2, 7), QPointF(9, 7), QPointF(11, 9), QPointF(20, 9),
                                      QPointF(20, 19), QPointF(2, 19)}));
             p.setBrush(QColor(250, 220, 120));
             p.drawPolygon(QPolygonF({QPointF(5, 12), QPointF(23, 12), QPointF(20, 19), QPointF(2, 19)}));
         }},
        {QStringLiteral("BT_SALVAR"),
         [](QPainter& p) {
             p.setBrush(kBlue);
             // A rounded blue square carrying two paper rectangles, one at the top edge and one at
             // the bottom.
             p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
             p.setBrush(kPaper);
             p.drawRect(QRectF(7, 3, 10, 7));
             p.drawRect(QRectF(6, 14, 12, 7));
         }},
        {QStringLiteral("BT_IMPRIMIR"),
         [](QPainter& p) {
             p.setBrush(kPaper);
             p.drawRect(QRectF(7, 3, 10, 7));
             p.setBrush(QColor(150, 150, 160));
             p.drawRoundedRect(QRectF(3, 9, 18, 9), 2, 2);
             p.setBrush(kPaper);
             p.drawRect(QRectF(7, 15, 10, 6));
         }},
        {QStringLiteral("BT_PREVIEW"),
         [](QPainter& p) {
             p.setBrush(kPaper);
             p.drawRect(QRectF(3, 2, 13, 17));
             p.setBrush(QColor(200, 230, 255));
             p.drawEllipse(QPointF(14, 13), 5, 5);
             // A thicker 2.5 pen for the handle, drawn outward from the circle's lower right.
             p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(17.5, 16.5), QPointF(22, 21));
         }},
        {QStringLiteral("BT_REPLAY"),
         [](QPainter& p) {
             head(p, QPointF(10, 13), 6);
             hairCap(p, QPointF(10, 13), 6, 2, kHair);
             p.setBrush(kBlue);
             // A blue triangle to the right of the head, pointing right.
             p.drawPolygon(QPolygonF({QPointF(17, 6), QPointF(23, 11), QPointF(17, 16)}));
         }},
        {QStringLiteral("BT_ROSTO"),
         [](QPainter& p) {
             head(p, QPointF(12, 14), 6);
             hairCap(p, QPointF(12, 14), 6, 2, kHair);
             // Corner marks: the hairstyle framed to the head.
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kBlue, 1.5));
             p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(3, 3), QPointF(8, 3)}));
             p.drawPolyline(QPolygonF({QPointF(16, 3), QPointF(21, 3), QPointF(21, 8)}));
             p.drawPolyline(QPolygonF({QPointF(3, 18), QPointF(3, 23), QPointF(8, 23)}));
             p.drawPolyline(QPolygonF({QPointF(16, 23), QPointF(21, 23), QPointF(21, 18)}));
         }},
        {QStringLiteral("BT_DIMINUI"),
         [](QPainter& p) {
             photoFrame(p);
             p.setPen(QPen(kRed, 2));
             // A 2-pixel red line just above the frame's top right.
             p.drawLine(QPointF(14, 2), QPointF(22, 2));
         }},
        {QStringLiteral("BT_ORIG"),
         [](QPainter& p) {
             photoFrame(p);
             p.setPen(QPen(kRed, 1.5));
             p.setBrush(Qt::NoBrush);
             // An unfilled red rectangle drawn 1 to 2 pixels outside the frame on every side.
             p.drawRect(QRectF(1, 2, 22, 19));
         }},
        {QStringLiteral("BT_Captura"),
         [](QPainter& p) {
             p.setBrush(QColor(170, 170, 180));
             p.drawRoundedRect(QRectF(2, 12, 20, 8), 2, 2);
             p.setBrush(QColor(120, 200, 240));
             p.drawRect(QRectF(4, 9, 16, 3));
             p.setBrush(kPaper);
             p.drawRect(QRectF(6, 2, 12, 7));
         }},
        {QStringLiteral("BT_SCROLL"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(12, 3), QPointF(12, 21));
             p.drawLine(QPointF(3, 12), QPointF(21, 12));
             p.setBrush(kInk);
             // Four filled arrowheads, one at each end of the cross, with tips 1 pixel from the
             // pixmap's edges.
             for (const auto& tri : {QPolygonF({QPointF(12, 1), QPointF(9, 5), QPointF(15, 5)}),
                                     QPolygonF({QPointF(12, 23), QPointF(9, 19), QPointF(15, 19)}),
                                     QPolygonF({QPointF(1, 12), QPointF(5, 9), QPointF(5, 15)}),
                                     QPolygonF({QPointF(23, 12), QPointF(19, 9), QPointF(19, 15)})})
                 p.drawPolygon(tri);
         }},
        {QStringLiteral("BT_DRAW"),
         [](QPainter& p) {
             p.setBrush(QColor(240, 200, 60));
             p.drawPolygon(
                 QPolygonF({QPointF(3, 21), QPointF(5, 15), QPointF(17, 3), QPointF(21, 7), QPointF(9, 19)}));
             p.setBrush(kInk);
             p.drawPolygon(QPolygonF({QPointF(3, 21), QPointF(4, 18), QPointF(6, 20)}));
         }},
        {QStringLiteral("BT_SPRAY"),
         [](QPainter& p) {
             p.setBrush(QColor(60, 40, 30));
             p.drawPolygon(QPolygonF({QPointF(12, 12), QPointF(20, 3), QPointF(22, 5), QPointF(14, 14)}));
             p.setBrush(QColor(230, 120, 150));
             p.drawEllipse(QPointF(9, 16), 6, 6);
         }},
        {QStringLiteral("BT_LACO"),
         [](QPainter& p) {
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kInk, 1.5, Qt::DashLine));
             QPainterPath lasso;
             // Two cubic segments make a dashed loop from (6, 16) round to (10, 16); a solid tail
             // then runs from (6, 16) down to (4, 22).
             lasso.moveTo(6, 16);
             lasso.cubicTo(0, 8, 12, 1, 19, 5);
             lasso.cubicTo(25, 9, 18, 17, 10, 16);
             p.drawPath(lasso);
             p.setPen(QPen(kInk, 1.5));
             p.drawLine(QPointF(6, 16), QPointF(4, 22));
         }},
        {QStringLiteral("BT_SQUARE"),
         [](QPainter& p) {
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kInk, 1.5, Qt::DashLine));
             p.drawRect(QRectF(3, 5, 18, 14));
         }},
        {QStringLiteral("BT_CROP"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 2.2));
             // Two 2.2-wide L-shaped strokes whose corners face opposite ways and cross each
             // other.
             p.drawPolyline(QPolygonF({QPointF(6, 1), QPointF(6, 18), QPointF(23, 18)}));
             p.drawPolyline(QPolygonF({QPointF(1, 6), QPointF(18, 6), QPointF(18, 23)}));
         }},
        {QStringLiteral("BT_CABELOPROPRIO"),
         [](QPainter& p) {
             head(p, QPointF(12, 14), 6);
             hairCap(p, QPointF(12, 14), 6, 3, kHair);
             // The marching outline around the client's own hair.
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kBlue, 1.3, Qt::DashLine));
             // Angles are in sixteenths of a degree, so 0 to 180 * 16 draws the upper half of the
             // circle.
             p.drawArc(QRectF(3, 3, 18, 18), 0, 180 * 16);
         }},
        {QStringLiteral("BT_FOTOS"),
         [](QPainter& p) {
             photoFrame(p);
         }},
        {QStringLiteral("BT_CABELOS"),
         [](QPainter& p) {
             head(p, QPointF(12, 13), 7);
             hairCap(p, QPointF(12, 13), 7, 6, kHair);
         }},
        {QStringLiteral("BT_SLIDERS"),
         [](QPainter& p) {
             const QColor colours[] = {QColor(220, 60, 60), QColor(60, 170, 70), QColor(60, 90, 220)};
             // Three tracks at x 4, 12 and 20. Each knob is 6 x 4, centred on its track and 5
             // pixels lower than the one before (y 6, 11, 16).
             for (int i = 0; i < 3; ++i) {
                 p.setPen(QPen(kInk, 1.2));
                 p.drawLine(QPointF(4 + i * 8, 3), QPointF(4 + i * 8, 21));
                 p.setBrush(colours[i]);
                 p.drawRect(QRectF(1 + i * 8, 6 + i * 5, 6, 4));
             }
         }},
        {QStringLiteral("BT_GALLERY"),
         [](QPainter& p) {
             p.setBrush(QColor(200, 170, 110));
             p.drawRect(QRectF(2, 3, 20, 18));
             p.setBrush(kPaper);
             p.drawRect(QRectF(5, 6, 14, 12));
             // A small head inside the frame, with a green plus at the lower right made of two
             // 2.2-wide lines crossing at (20, 17).
             head(p, QPointF(12, 13), 4);
             p.setPen(QPen(QColor(20, 140, 40), 2.2));
             p.drawLine(QPointF(17, 17), QPointF(23, 17));
             p.drawLine(QPointF(20, 14), QPointF(20, 20));
         }},
        {QStringLiteral("BT_TABS"),
         [](QPainter& p) {
             p.setBrush(kPaper);
             p.drawRect(QRectF(2, 4, 20, 16));
             p.setBrush(kBlue);
             // A blue strip over the right 7 pixels of the paper rectangle.
             p.drawRect(QRectF(15, 4, 7, 16));
         }},
        {QStringLiteral("BT_VERTODOS"),
         [](QPainter& p) {
             p.setBrush(kPaper);
             // A 3 x 3 grid of 6-pixel squares at a 7-pixel pitch, spanning (2, 2) to (22, 22).
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 3; ++c)
                     p.drawRect(QRectF(2 + c * 7, 2 + r * 7, 6, 6));
         }},
        {QStringLiteral("BT_WIZARD"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(4, 20), QPointF(15, 9));
             p.setPen(QPen(QColor(230, 180, 20), 1.5));
             p.setBrush(QColor(250, 220, 60));
             QPolygonF star;
             // Ten points 36 degrees apart alternate between radius 6 and radius 2.5 around (17,
             // 7). Point 0 lies straight up at (17, 1), since sin 0 is 0 and cos 0 is 1.
             for (int i = 0; i < 10; ++i) {
                 const double a = i * 3.14159265 / 5.0;
                 const double r = i % 2 ? 2.5 : 6.0;
                 star << QPointF(17 + r * std::sin(a), 7 - r * std::cos(a));
             }
             p.drawPolygon(star);
         }},
        {QStringLiteral("BT_UPDATE"),
         [](QPainter& p) {
             p.setBrush(QColor(120, 190, 240));
             p.drawEllipse(QPointF(12, 12), 9, 9);
             p.setPen(QPen(kInk, 1));
             p.drawLine(QPointF(3, 12), QPointF(21, 12));
             // A horizontal line and a narrower 4 x 9 ellipse inside the circle of radius 9.
             p.drawEllipse(QPointF(12, 12), 4, 9);
         }},
        {QStringLiteral("BT_SAIR"),
         [](QPainter& p) {
             p.setBrush(QColor(170, 120, 70));
             p.drawRect(QRectF(4, 2, 11, 20));
             p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
             // Three red strokes meet at (22, 12), forming an arrow that points right, away from
             // the brown rectangle.
             p.drawLine(QPointF(12, 12), QPointF(22, 12));
             p.drawLine(QPointF(19, 9), QPointF(22, 12));
             p.drawLine(QPointF(19, 15), QPointF(22, 12));
         }},
        {QStringLiteral("BTMAX"),
         [](QPainter& p) {
             p.setBrush(kPaper);
             p.drawRect(QRectF(3, 4, 18, 16));
             p.setBrush(kBlue);
             // A blue bar over the top 4 pixels of the paper rectangle.
             p.drawRect(QRectF(3, 4, 18, 4));
         }},
    };
    return table;
}

} // namespace

QIcon ToolGlyph(const QString& objectName) {
    // A name with no entry gives a null QIcon; the table is searched once and the result compared
    // with its end.
    const auto found = painters().constFind(objectName);
    return found == painters().constEnd() ? QIcon() : make(*found);
}

QIcon TypeGlyph(int typeIndex) {
    // Indexes 0 to 6 map to pairs of equal lengths, 2, 7 and 12, then 0 for index 6.
    static const double lengths[] = {2, 2, 7, 7, 12, 12, 0};
    // Indexes 0, 2 and 4 are light and 1, 3 and 5 dark. Index 6 has its own colour, and any index
    // outside 0..6 is dark with length 2. Index 3, for example, gives length 7 in the dark colour.
    const bool light = typeIndex == 0 || typeIndex == 2 || typeIndex == 4;
    const QColor colour = typeIndex == 6 ? QColor(70, 45, 25)
                          : light        ? QColor(215, 170, 90)
                                         : QColor(50, 30, 20);
    const double length = typeIndex >= 0 && typeIndex < 7 ? lengths[typeIndex] : 2;
    // Colour and length are captured by value and drawn around a head centred at (12, 11) with
    // radius 6.
    return make([=](QPainter& p) {
        head(p, QPointF(12, 11), 6);
        hairCap(p, QPointF(12, 11), 6, length, colour);
    });
}

} // namespace Glyphs
