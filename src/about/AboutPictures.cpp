/*
 * Paints the about box's three pictures in code rather than loading them from files. canvas gives
 * each one a pixmap of its logical size times the device pixel ratio, so all drawing uses logical
 * coordinates. The shapes are built from two helpers: lock, a tapering band between two cubic
 * curves, and sparkle, a four-pointed star. They are filled with fixed colours and gradients. Logo
 * squeezes the product name to fit beside its emblem, Decoration lays six shaded locks over a sky
 * gradient, and PlaceGlyph draws a 10 x 12 map pin.
 */
#include "about/AboutPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>

namespace AboutPictures {
namespace {

QPixmap canvas(QSize size, qreal ratio, const QColor& fill) {
    // QSize scales by rounding; for example, 10 x 12 at ratio 1.5 gives 15 x 18 device pixels.
    // Setting the ratio then makes QPainter work in the logical 10 x 12.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new QPixmap's contents are undefined, so each canvas is filled before painting.
    pixmap.fill(fill);
    return pixmap;
}

// A lock of hair: a band between two cubic curves that thins to a point at both ends.
QPainterPath lock(QPointF from, QPointF c1, QPointF c2, QPointF to, qreal width) {
    // The lift points up, since y grows downward. The top edge lifts c1 by the full width and c2
    // by 0.8 of it. The bottom edge runs back lifting c2 by 0.1 and c1 by 0.2. With width 9, the
    // band is about 7.2 thick near c1 and 6.3 near c2, and it closes to a point at from and at to.
    const QPointF lift(0, -width);
    QPainterPath path(from);
    path.cubicTo(c1 + lift, c2 + lift * 0.8, to);
    path.cubicTo(c2 + lift * 0.1, c1 + lift * 0.2, from);
    return path;
}

void sparkle(QPainter& p, QPointF at, qreal size, const QColor& colour) {
    // Each quadratic uses the centre as its control point, so the four edges bow inward between
    // tips that lie size away up, right, down and left.
    QPainterPath star;
    star.moveTo(at + QPointF(0, -size));
    star.quadTo(at, at + QPointF(size, 0));
    star.quadTo(at, at + QPointF(0, size));
    star.quadTo(at, at + QPointF(-size, 0));
    star.quadTo(at, at + QPointF(0, -size));
    p.fillPath(star, colour);
}

} // namespace

QPixmap Logo(const QString& productName, qreal devicePixelRatio) {
    QPixmap pixmap = canvas(LogoSize, devicePixelRatio, Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The emblem: a plum medallion with a gold rim and a sweeping lock of hair.
    const QPointF centre(37, 38);
    const qreal radius = 33;
    // The gradient centre sits up and left of the medallion, and its radius of 1.4 times 33
    // reaches past the rim, so the lower right ends darkest.
    QRadialGradient plum(centre + QPointF(-10, -12), radius * 1.4);
    plum.setColorAt(0, QColor(186, 104, 200));
    plum.setColorAt(0.55, QColor(123, 31, 162));
    plum.setColorAt(1, QColor(74, 20, 140));
    p.setPen(QPen(QColor(212, 175, 55), 2.5));
    p.setBrush(plum);
    p.drawEllipse(centre, radius, radius);

    QLinearGradient gold(QPointF(10, 10), QPointF(64, 66));
    gold.setColorAt(0, QColor(255, 241, 196));
    gold.setColorAt(0.5, QColor(236, 196, 96));
    gold.setColorAt(1, QColor(190, 140, 50));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    // The three locks are drawn from widest to narrowest, each over the one before, with the later
    // two partly transparent.
    p.drawPath(lock({16, 52}, {14, 22}, {48, 8}, {58, 26}, 9));
    p.setBrush(QColor(255, 250, 235, 230));
    p.drawPath(lock({22, 60}, {24, 34}, {50, 26}, {60, 44}, 6));
    p.setBrush(QColor(244, 208, 120, 220));
    p.drawPath(lock({30, 64}, {36, 46}, {54, 42}, {58, 56}, 4));
    sparkle(p, {52, 16}, 5, QColor(255, 255, 255, 235));

    // The word mark with a gold flourish under it.
    QFont serif(QStringLiteral("DejaVu Serif"));
    // If DejaVu Serif is missing, the hint lets font matching pick another serif.
    serif.setStyleHint(QFont::Serif);
    serif.setPixelSize(29);
    serif.setBold(true);
    serif.setItalic(true);
    p.setFont(serif);
    QLinearGradient ink(QPointF(76, 18), QPointF(186, 50));
    ink.setColorAt(0, QColor(106, 27, 154));
    ink.setColorAt(1, QColor(194, 24, 91));
    QPainterPath word;
    // The text becomes a path, so it can be filled with a gradient and squeezed like any shape.
    word.addText(QPointF(76, 45), serif, productName);
    // Narrow the word to the room beside the emblem when a long name is stored.
    const qreal room = LogoSize.width() - 78.0;
    // The squeeze scales only horizontally about x 76, so the word keeps its start point and
    // height. For example, a word 150 wide with 110 of room scales by about 0.73.
    if (word.boundingRect().width() > room) {
        QTransform squeeze;
        squeeze.translate(76, 0);
        squeeze.scale(room / word.boundingRect().width(), 1);
        squeeze.translate(-76, 0);
        word = squeeze.map(word);
    }
    p.fillPath(word, ink);

    QPainterPath flourish(QPointF(80, 55));
    flourish.cubicTo(QPointF(110, 47), QPointF(150, 62), QPointF(184, 50));
    p.setPen(QPen(gold, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(flourish);

    // A small gold diamond closes the flourish, as on the salon's labels.
    QPainterPath diamond;
    diamond.moveTo(132, 60);
    diamond.lineTo(136, 64);
    diamond.lineTo(132, 68);
    diamond.lineTo(128, 64);
    diamond.closeSubpath();
    p.fillPath(diamond, gold);
    return pixmap;
}

// Uses QSizeF so the gradients and fill rectangles take floating-point coordinates.
QPixmap Decoration(qreal devicePixelRatio) {
    const QSizeF size = DecorationSize;
    QPixmap pixmap = canvas(DecorationSize, devicePixelRatio, Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(QPointF(0, 0), QPointF(0, size.height()));
    sky.setColorAt(0, QColor(166, 202, 240));
    sky.setColorAt(0.55, QColor(232, 222, 246));
    sky.setColorAt(1, QColor(252, 238, 232));
    p.fillRect(QRectF(QPointF(0, 0), size), sky);

    // Soft light behind the hair.
    QRadialGradient glow(QPointF(150, 70), 90);
    glow.setColorAt(0, QColor(255, 255, 255, 170));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(QPointF(0, 0), size), glow);

    // Locks of hair in the salon's colours, from dark to light, sweeping from
    // the lower left to the upper right.
    struct Lock {
        QPointF from, c1, c2, to;
        qreal width;
        QColor dark, light;
    };
    // Points such as x -10 or 225 and y -4 lie outside the picture, so the locks run off its edges
    // and the pixmap clips them.
    const std::array<Lock, 6> locks{{
        {{-10, 125}, {40, 60}, {120, 130}, {225, 14}, 36, QColor(59, 34, 22), QColor(120, 72, 40)},
        {{-10, 145}, {60, 85}, {130, 145}, {225, 48}, 30, QColor(110, 44, 20), QColor(196, 98, 45)},
        {{0, 160}, {80, 100}, {150, 155}, {225, 78}, 26, QColor(150, 92, 40), QColor(222, 170, 90)},
        {{30, 165}, {100, 115}, {170, 165}, {225, 104}, 22, QColor(196, 150, 80), QColor(250, 226, 160)},
        {{60, 170}, {120, 130}, {185, 172}, {230, 124}, 16, QColor(120, 40, 90), QColor(190, 90, 150)},
        {{-10, 92}, {50, 52}, {110, 96}, {225, -4}, 8, QColor(170, 110, 60, 160), QColor(240, 200, 140, 160)},
    }};
    // Locks are drawn in array order, each over the ones before, so the thin translucent last one
    // lies on top.
    for (const Lock& l : locks) {
        QLinearGradient shade(l.from, l.to);
        shade.setColorAt(0, l.dark);
        shade.setColorAt(0.6, l.light);
        shade.setColorAt(1, l.dark);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawPath(lock(l.from, l.c1, l.c2, l.to, l.width));
        // Fine strands catch the light.
        p.setBrush(Qt::NoBrush);
        for (int strand = 1; strand <= 3; ++strand) {
            // The lifts are a quarter, a half and three quarters of the width; with width 36 they
            // are 9, 18 and 27. Each strand traces a curve inside the band and ends at the band's
            // two points.
            const QPointF lift(0, -l.width * strand / 4.0);
            QPainterPath hair(l.from);
            hair.cubicTo(l.c1 + lift, l.c2 + lift * 0.8, l.to);
            QColor shine = l.light.lighter(125);
            shine.setAlpha(110);
            p.setPen(QPen(shine, 0.8));
            p.drawPath(hair);
        }
    }

    sparkle(p, {150, 30}, 6, QColor(255, 255, 255, 240));
    sparkle(p, {172, 50}, 3.5, QColor(255, 255, 255, 220));
    sparkle(p, {128, 48}, 2.5, QColor(255, 250, 220, 220));
    return pixmap;
}

// The canvas is 10 x 12, the same as the icon size the about box gives the place line.
QPixmap PlaceGlyph(qreal devicePixelRatio) {
    QPixmap pixmap = canvas(QSize(10, 12), devicePixelRatio, Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pin(QPointF(5, 11.5));
    pin.cubicTo(QPointF(1, 6.5), QPointF(0.5, 5), QPointF(0.5, 4.5));
    // The arc starts at 180 degrees, the left side, and sweeps -180 degrees clockwise over the top
    // to the right side, forming the pin's round head.
    pin.arcTo(QRectF(0.5, 0.5, 9, 8), 180, -180);
    pin.cubicTo(QPointF(9.5, 5), QPointF(9, 6.5), QPointF(5, 11.5));
    p.fillPath(pin, QColor(194, 24, 91));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // A white dot at the centre of the head gives the pin its hole; the pen is turned off so only
    // the fill shows.
    p.drawEllipse(QPointF(5, 4.5), 1.8, 1.8);
    return pixmap;
}

} // namespace AboutPictures
