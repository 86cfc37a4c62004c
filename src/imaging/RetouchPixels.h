#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <optional>

// The pixel work of the retouch tools on 24-bit pictures (QImage::Format_BGR888;
// other formats take a slower per-pixel path). Every routine clips to the
// picture and returns the rectangle of pixels it may have changed (empty when
// it wrote nothing), so the caller repaints only that.
namespace RetouchPixels {

// The colour of the pixel at point, or nothing outside the picture.
std::optional<QRgb> PixelAt(const QImage& picture, QPoint point);

// One channel of a blend: old x (1 - k) + colour x k with k = intensity / 100,
// computed exactly and rounded half to even.
int BlendChannel(int old, int colour, int intensity);

// Whether pixel (i, j) of a size x size brush belongs to the filled circle
// inscribed in it: its centre lies within the circle.
bool InBrushCircle(int i, int j, int size);

// A line in a solid colour from `from` to `to`, the pen of the given width.
// Width 1 is a one-pixel line without its last point (the next segment starts
// there); a wider pen is round at both ends.
QRect DrawLine(QImage& picture, QPoint from, QPoint to, int width, QRgb colour);

// Copies the size x size square at sourceTopLeft onto the square at
// targetTopLeft, as if through a copy (overlapping squares are fine); only
// pixels whose source and target both lie in the picture are copied.
QRect CopySquare(QImage& picture, QPoint sourceTopLeft, QPoint targetTopLeft, int size);

// A surface fill: the area around start (four neighbours) whose pixels have
// exactly the colour of start takes the fill colour. Scan lines with an explicit
// stack, so an area of any size fills without deep recursion.
QRect FloodFill(QImage& picture, QPoint start, QRgb fill);

// Copies source into target, reusing target's memory when it has the same size
// and format and is not shared: the undo store's copy at every press.
void CopyPicture(const QImage& source, QImage& target);

// Takes back what a stroke changed in rect outside a soft selection: a pixel
// of weight w (weights: Format_Grayscale8 of the picture's size) keeps w/255 of
// the change from before (the picture as the stroke found it). written holds
// what was last written here (a copy of before at the stroke's start): a pixel
// the tool has not drawn again since is left alone, so the edge neither piles
// up nor fades when rect is handed in again. All three the picture's size and format.
void KeepToWeights(QImage& picture, const QImage& before, QImage& written, const QImage& weights,
                   const QRect& rect);

} // namespace RetouchPixels
