#pragma once

#include <QPixmap>
#include <QSize>

// The about box's pictures, drawn by the program so that they scale with the
// screen and need no files: the product logo and the decorative picture of
// flowing hair along the bottom of the box.
namespace AboutPictures {

inline constexpr QSize LogoSize{187, 76};
inline constexpr QSize DecorationSize{215, 139};

// Transparent around the emblem and the word mark.
QPixmap Logo(const QString& productName, qreal devicePixelRatio = 1.0);
QPixmap Decoration(qreal devicePixelRatio = 1.0);
// The place button's small map pin.
QPixmap PlaceGlyph(qreal devicePixelRatio = 1.0);

} // namespace AboutPictures
