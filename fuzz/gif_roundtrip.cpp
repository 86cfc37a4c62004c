// The GIF writer and the readers together: any picture of up to 64 x 64 pixels,
// written as GIF, reads back as its 256-colour reduction through our own GIF
// reader, through Qt's and through the picture reader. The reduction keeps
// white exact, never makes another colour white, and keeps every colour of a
// picture of at most 255 other colours.
//
// Input: width, height (1 + byte % 64 each), then the pixels' red, green, blue
// bytes, repeated as needed.
#include "FuzzSupport.h"

#include "components/pictures/GifWriter.h"
#include "components/pictures/PictureReader.h"

#include <QSet>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5)
        return 0;
    const int w = 1 + data[0] % 64;
    const int h = 1 + data[1] % 64;
    const uint8_t* pixels = data + 2;
    const size_t count = size - 2;
    QImage picture(w, h, QImage::Format_RGB32);
    QSet<QRgb> colours;
    size_t at = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = qRgb(pixels[at % count], pixels[(at + 1) % count], pixels[(at + 2) % count]);
            at += 3;
            picture.setPixel(x, y, c);
            colours.insert(c);
        }

    const QImage reduced = ReduceTo256Colours(picture);
    Fuzz::Check(reduced.format() == QImage::Format_Indexed8 && reduced.size() == picture.size(), "reduced");
    const bool exact = colours.size() - (colours.contains(qRgb(255, 255, 255)) ? 1 : 0) <= 255;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb in = picture.pixel(x, y) | 0xFF000000u;
            const QRgb out = reduced.pixel(x, y) | 0xFF000000u;
            Fuzz::Check((in == 0xFFFFFFFFu) == (out == 0xFFFFFFFFu), "only white is white");
            if (exact)
                Fuzz::Check(in == out, "few colours stay exact");
        }

    QString error;
    const QByteArray gif = EncodeGif(picture, &error);
    Fuzz::Check(!gif.isEmpty(), "any picture of this size can be written");
    const QImage expected = reduced.convertToFormat(QImage::Format_RGB32);

    const QImage ours = DecodeGif(gif, &error);
    Fuzz::Check(!ours.isNull(), "our reader reads what we write");
    Fuzz::Check(ours.convertToFormat(QImage::Format_RGB32) == expected, "our reader: the same pixels");

    const QImage qt = QImage::fromData(gif, "gif");
    Fuzz::Check(!qt.isNull(), "Qt reads what we write");
    Fuzz::Check(qt.convertToFormat(QImage::Format_RGB32) == expected, "Qt: the same pixels");

    const Pictures::LoadResult loaded =
        Pictures::DecodePicture(gif, Pictures::Format::Gif, QStringLiteral("fuzz"));
    Fuzz::Check(loaded.ok(), "the picture reader takes what we write");
    Fuzz::Check(loaded.image.convertToFormat(QImage::Format_RGB32) == expected,
                "picture reader: the same pixels");
    return 0;
}
