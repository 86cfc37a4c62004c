// The geometry Fit to Face reads from a hairstyle picture, on any GIF a user
// may drop into a styles folder: whatever it finds lies inside the picture, the
// hairline at or under the crown, the opening under the hairline.
#include "FuzzSupport.h"

#include "components/pictures/GifWriter.h"
#include "imaging/HairstyleGeometry.h"

#include <QImage>

namespace {
constexpr qint64 kMaxPixels = 250'000; // hairstyles are small; larger ones only slow the search
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QString error;
    const QImage decoded = DecodeGif(Fuzz::Bytes(data, size), &error, kMaxPixels);
    if (decoded.isNull())
        return 0;
    const QImage picture = decoded.convertToFormat(QImage::Format_BGR888);
    // The key is the lower-left pixel, as the program takes it.
    const QRgb key = picture.pixel(0, picture.height() - 1);
    const HairstyleGeometry g = AnalyseHairstyle(picture, key);
    if (!g.found) {
        Fuzz::Check(g.openingWidth() == 0, "no opening when nothing is found");
        return 0;
    }
    const int w = picture.width();
    const int h = picture.height();
    Fuzz::Check(g.crownY >= 0 && g.crownY < h, "the crown inside the picture");
    Fuzz::Check(g.centreX >= 0 && g.centreX < w, "the middle column inside the picture");
    Fuzz::Check(g.hairlineY >= g.crownY && g.hairlineY < h, "the hairline at or under the crown");
    Fuzz::Check(g.openingLeft >= 0 && g.openingLeft <= g.openingRight && g.openingRight < w,
                "the opening inside the picture");
    Fuzz::Check(g.openingY >= g.hairlineY && g.openingY < h, "the opening's row under the hairline");
    return 0;
}
