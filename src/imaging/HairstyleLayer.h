#pragma once

#include <QImage>
#include <QRectF>

#include <array>

// Laying a hairstyle picture over a photo at any size, as the screen shows it
// stretched: the colour of its lower-left pixel is transparent.
namespace HairstyleLayer {

// How opaque each level of the resampled coverage (0..255) is drawn, for a
// hairstyle drawn at scale output pixels per hairstyle pixel. This is where
// the edge treatment of the hairstyle belongs: the plain colour key gives a
// firm edge, antialiased over about two output pixels, or a quarter of the
// scale when that is more (so a large enlargement keeps no sharp steps).
std::array<quint8, 256> EdgeCurve(double scale);

// Draws hairstyle (24-bit, natural size) over photo (24-bit) into target, in
// photo pixels; what falls outside the photo is cut off. The colour and the
// coverage are resampled with Lanczos-3 (which widens when shrinking), the
// colour premultiplied, so the transparent colour never bleeds into the edge.
// With smoothEdges the hairstyle is first softened as the screen softens it
// (feathered outline, light fringe taken out) and that alpha is drawn as it
// is resampled; without, the plain key is drawn with the firm EdgeCurve.
void Lay(QImage& photo, const QImage& hairstyle, const QRectF& target, bool smoothEdges = false);

// Lay with the hairstyle mirrored and turned about the centre of placed, the
// rectangle it takes unturned, in photo pixels.
void LayTurned(QImage& photo, const QImage& hairstyle, const QRectF& placed, double degrees, bool mirrored,
               bool smoothEdges = false);

// A hairstyle picture as it lies mirrored and turned: mirrored when asked,
// stretched pixel for pixel (so the transparent colour stays exact) to the
// proportions of the size it is placed at, then turned about its centre by
// RotateAntialiased, the photo's own rotation, over its transparent colour.
// Unturned and unmirrored it is the picture itself.
struct Turned {
    QImage picture; // 24-bit; its lower-left pixel is the transparent colour
    QSizeF covers;  // the size the picture takes where the unturned one takes `placed`
};
Turned Turn(const QImage& hairstyle, QSizeF placed, double degrees, bool mirrored);
// What Turn's picture covers for a picture of the natural size, without turning it.
QSizeF TurnedCover(QSize natural, QSizeF placed, double degrees, bool mirrored);

} // namespace HairstyleLayer
