// Our own GIF reader on any bytes: a picture it takes has the logical screen's
// size within the limit and only indices of its colour table.
#include "FuzzSupport.h"

#include "components/pictures/GifWriter.h"

namespace {
constexpr qint64 kMaxPixels = 4'000'000;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString error;
    const QImage image = DecodeGif(Fuzz::Bytes(data, size), &error, kMaxPixels);
    if (image.isNull()) {
        Fuzz::Check(!error.isEmpty(), "a refused GIF says why");
        return 0;
    }
    Fuzz::Check(image.format() == QImage::Format_Indexed8, "8-bit indexed");
    Fuzz::Check(qint64(image.width()) * image.height() <= kMaxPixels, "within the pixel limit");
    const int colours = image.colorCount();
    Fuzz::Check(colours >= 1 && colours <= 256, "a colour table of 1 .. 256 entries");
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            Fuzz::Check(row[x] < colours, "every index within the colour table");
    }
    return 0;
}
