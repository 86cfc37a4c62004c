#pragma once

#include "imaging/FastDib.h"

#include <cstdint>

// Pictures the size of camera photos, 4000 x 3000 (12 MP) and 6000 x 4000 (24 MP),
// for the pixel benchmarks.
namespace BenchPhotos {

inline int WidthFor(int megapixels) {
    return megapixels == 12 ? 4000 : 6000;
}
inline int HeightFor(int megapixels) {
    return megapixels == 12 ? 3000 : 4000;
}

// A smooth picture with some noise, like a photo, built once per size and row
// order (top-down pictures have a negative height).
inline const TFastDIB& Photo(int megapixels, bool topDown) {
    static TFastDIB pictures[2][2];
    TFastDIB& dib = pictures[megapixels == 12 ? 0 : 1][topDown ? 1 : 0];
    if (dib.IsEmpty()) {
        const int w = WidthFor(megapixels), h = HeightFor(megapixels);
        dib.Allocate(w, topDown ? -h : h, 24);
        std::uint32_t noise = 12345;
        for (int y = 0; y < h; ++y) {
            std::uint8_t* p = dib.RowStarts()[y];
            for (int x = 0; x < w; ++x, p += 3) {
                noise = noise * 1664525u + 1013904223u;
                p[0] = std::uint8_t((x * 255 / w + (noise >> 28)) & 0xFF);
                p[1] = std::uint8_t((y * 255 / h + (noise >> 24 & 15)) & 0xFF);
                p[2] = std::uint8_t(((x + y) * 127 / (w + h) + 64 + (noise >> 20 & 15)) & 0xFF);
            }
        }
    }
    return dib;
}

} // namespace BenchPhotos
