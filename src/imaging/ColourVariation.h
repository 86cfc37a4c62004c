#pragma once

#include <QImage>
#include <QRgb>

// Adds Red, Green and Blue to the three channels of every pixel, each result
// clamped to 0..255. 24- and 32-bit pictures change in place; others are made
// 24-bit first.
void ShiftIntensity(QImage& picture, int Red, int Green, int Blue);

// The coarse HSV variation: each channel is scaled to 0..99, turned into hue
// 0..359 and saturation and value 0..99 with integer arithmetic, the offsets
// are added and clamped (never wrapped), and the result is turned back and
// scaled to 0..255. Rounding is half to even. Even with zero offsets a pixel
// comes back as it passes through the coarse scale.
void VaryHsv(QImage& picture, int Hue, int Saturation, int Value);
QRgb VaryHsvPixel(QRgb pixel, int Hue, int Saturation, int Value);
