// The picture reader on any bytes, under every extension it allows, whole and
// as a thumbnail, and the search for an EXIF thumbnail. Whatever it takes must be a 24-bit picture within the
// limit, the same each time; whatever it refuses must say why.
#include "FuzzSupport.h"

#include "components/pictures/PictureReader.h"

namespace {
// Smaller than the program's limit, so that one input costs little memory.
constexpr qint64 kMaxPixels = 1'000'000;

void decode(const QByteArray& bytes, Pictures::Format format, QSize box) {
    const Pictures::LoadResult result =
        Pictures::DecodePicture(bytes, format, QStringLiteral("fuzz"), box, kMaxPixels);
    if (!result.ok()) {
        Fuzz::Check(result.image.isNull(), "a refused picture comes with no image");
        return;
    }
    // No pixel comes from memory the decoder never wrote.
    Fuzz::Check(Pictures::DecodePicture(bytes, format, QStringLiteral("fuzz"), box, kMaxPixels).image ==
                    result.image,
                "the same bytes give the same picture");
    Fuzz::Check(!result.image.isNull(), "a taken picture has an image");
    Fuzz::Check(result.image.format() == QImage::Format_BGR888, "a taken picture is 24-bit");
    Fuzz::Check(qint64(result.image.width()) * result.image.height() <= kMaxPixels, "within the pixel limit");
    Fuzz::Check(Pictures::SniffFormat(bytes.left(16)) == format, "content and extension agree");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = Fuzz::Bytes(data, size);
    const Pictures::ExifThumbnail exif = Pictures::FindExifThumbnail(bytes);
    Fuzz::Check(exif.jpeg.size() <= bytes.size(), "an EXIF thumbnail lies within its file");
    Fuzz::Check(exif.orientation >= 1 && exif.orientation <= 8, "an EXIF orientation is one of the eight");
    for (Pictures::Format format :
         {Pictures::Format::Jpeg, Pictures::Format::Png, Pictures::Format::Gif, Pictures::Format::Tiff,
          Pictures::Format::Bmp, Pictures::Format::Ico, Pictures::Format::Cur, Pictures::Format::Heif}) {
        decode(bytes, format, QSize());
        decode(bytes, format, QSize(49, 49));
    }
    return 0;
}
