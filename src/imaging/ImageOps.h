#pragma once

#include <QImage>
#include <QRect>

// Pure picture operations of the editing tools. They take 24-bit pictures
// (QImage::Format_BGR888) and walk rows through the stride.
namespace ImageOps {

// Resamples with the Lanczos-3 filter (windowed sinc, three lobes), separably;
// when shrinking, the filter widens with the scale so every source pixel counts.
QImage Lanczos3Resample(const QImage& source, QSize size);

// Histogram equalisation of brightness: the luma of the pixels where mask is
// non-zero (all pixels for a null mask) is spread over 0..255 and the colour is
// kept (YCbCr, BT.601 full range). Only those pixels change. The mask, when
// given, has the picture's size (Format_Grayscale8).
void EqualizeBrightness(QImage& picture, const QImage& mask = QImage());

// Mirrors left to right: the pixel at (x, y) goes to (width - 1 - x, y).
QImage FlipHorizontal(const QImage& picture);

// Adds 255 to red, green and blue of every masked pixel (all for a null mask),
// clamped: the area turns white.
void Whiten(QImage& picture, const QImage& mask = QImage());

// The rectangle cut from the picture, with every pixel outside the mask (given
// for the whole picture) set to outside.
QImage CutOut(const QImage& picture, const QRect& rect, const QImage& mask, QRgb outside);

} // namespace ImageOps
