#pragma once

#include <QImage>
#include <QPolygon>
#include <QRect>

// The smallest rectangle holding every non-zero pixel of a Format_Grayscale8
// mask; empty when there is none.
QRect MaskBounds(const QImage& mask);

// A selection on a photo, in the photo's own pixel coordinates: a rectangle, a
// lasso polygon, a magic-wand region, or a mask found for it (the client's own
// hair) whose edge may be soft: a pixel of weight w (1..254) takes w/255 of a change.
class PhotoSelection {
public:
    enum class Kind { None, Rectangle, Lasso, MagicWand, Mask };

    // Colour distance a magic-wand region grows over: the largest of the red,
    // green and blue differences from the pressed pixel. 32 keeps to one hair or
    // skin tone with its shading and stops at clear edges.
    static constexpr int MagicWandTolerance = 32;

    static PhotoSelection Rectangle(const QRect& rect, QSize pictureSize);
    static PhotoSelection Lasso(const QPolygon& polygon, QSize pictureSize);
    static PhotoSelection MagicWand(const QImage& picture, QPoint seed, int tolerance = MagicWandTolerance);
    // mask: Format_Grayscale8 of the picture's size, 255 selected, 0 not, between on a soft edge.
    static PhotoSelection FromMask(const QImage& mask);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::None || m_bounds.isEmpty(); }
    bool isRectangle() const { return m_kind == Kind::Rectangle; }
    // The bounding rectangle, inside the picture.
    QRect bounds() const { return m_bounds; }
    const QPolygon& polygon() const { return m_polygon; }
    // A mask of the picture's size (Format_Grayscale8, 255 inside, a soft edge
    // between), or null for a rectangle.
    const QImage& mask() const { return m_mask; }
    // A mask of the picture's size for every kind.
    QImage fullMask(QSize pictureSize) const;
    bool contains(QPoint p) const;

    // Pixels whose centres lie inside the polygon (even-odd rule).
    static QImage PolygonMask(const QPolygon& polygon, QSize size);

private:
    Kind m_kind = Kind::None;
    QRect m_bounds;
    QPolygon m_polygon;
    QImage m_mask;
};
