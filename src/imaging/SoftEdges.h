#pragma once

#include <QImage>
#include <QRect>

// A hairstyle picture drawn on a plain background colour (the key, white in the
// library) turned into a picture with transparency. The key colour becomes fully
// transparent; along the background, within SoftEdgeBand pixels of it, each pixel
// gets an alpha from how far its colour is from the key compared with the hair
// around it, its colour is freed from the key that was mixed into it (no light
// fringe on dark hair), and the outline is feathered. Pixels further inside are
// kept exactly.
namespace SoftEdges {

inline constexpr int SoftEdgeBand = 2;

// The whole picture, as premultiplied ARGB of the same size.
QImage SoftenKeyedPicture(const QImage& picture, QRgb key);

// Recomputes in soft (premultiplied ARGB, the picture's size) every pixel that a
// change of the picture within changed can affect.
void SoftenKeyedPart(const QImage& picture, QRgb key, QImage& soft, const QRect& changed);

} // namespace SoftEdges
