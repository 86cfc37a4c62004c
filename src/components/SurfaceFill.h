#pragma once

#include <QImage>
#include <QPoint>

// A surface fill: every pixel connected to start (through its four neighbours)
// that has exactly the colour of start takes the fill colour. Works on 24- and
// 32-bit pictures in place; returns the number of pixels changed.
qint64 SurfaceFill(QImage& image, QPoint start, QRgb fill);

// Rounds halves to the even neighbour (1.5 -> 2, 2.5 -> 2, 50.5 -> 50).
