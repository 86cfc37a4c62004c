#pragma once

#include <QColor>
#include <QImage>

// Floating-point colour operations of the colour mix and the tint. Results are
// rounded half to even. Both take 24- and 32-bit pictures and change them in
// place (other depths are made 24-bit first).

// Blends ColourPicture, stretched over all of Picture, into Picture: per pixel
// and channel Round(colour x W + picture x U), where W is Percent / 100 and U
// is 1 - W, both in single precision, and the products and their sum are
// taken in extended precision. Percent 0 leaves Picture unchanged, 100 makes
// it ColourPicture. Percent is clamped to 0..100.
void BlendColor(int Percent, QImage& Picture, const QImage& ColourPicture);

// The value BlendColor gives one channel: colour over picture at Percent.
int BlendChannel(int Percent, int colour, int picture);

// Recolours every pixel in the tint colour at the pixel's brightness: with M
// the largest of its channels, each channel c of the tint becomes
// Round(c x M / 255). Black stays black; a pixel with a channel of 255 takes
// the tint colour itself.
void TintPicture(QImage& Picture, int Red, int Green, int Blue);
