#pragma once

#include <QImage>
#include <QRgb>

// Turns a picture by an angle in degrees, positive counter-clockwise as the
// picture is seen, about its centre: whole quarter turns first, exactly; the
// remaining angle (at most 45 degrees either way) as three shears, each
// blending the two source pixels a shifted pixel falls between. The result
// grows to hold the whole turned picture; the corners it uncovers take
// background. An angle of 0 gives the picture unchanged. The result is 24-bit.
QImage RotateAntialiased(const QImage& picture, double degrees, QRgb background = qRgb(255, 255, 255));

// The size RotateAntialiased gives a picture of the given size.
QSize RotatedSize(QSize size, double degrees);
