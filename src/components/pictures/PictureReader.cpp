#include "components/pictures/PictureReader.h"
#include "components/platform/FileChecks.h"
#include "components/platform/Wording.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <array>
#include <climits>
#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <vector>

namespace Pictures {

std::optional<Format> FormatForExtension(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return Format::Jpeg;
    if (ext == QLatin1String("png"))
        return Format::Png;
    if (ext == QLatin1String("gif"))
        return Format::Gif;
    if (ext == QLatin1String("tif") || ext == QLatin1String("tiff"))
        return Format::Tiff;
    if (ext == QLatin1String("bmp"))
        return Format::Bmp;
    if (ext == QLatin1String("ico"))
        return Format::Ico;
    if (ext == QLatin1String("cur"))
        return Format::Cur;
    if (ext == QLatin1String("heic") || ext == QLatin1String("heif"))
        return Format::Heif;
    return std::nullopt;
}

std::optional<Format> SniffFormat(const QByteArray& head) {
    auto startsWith = [&head](std::initializer_list<unsigned char> bytes) {
        if (head.size() < qsizetype(bytes.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char b : bytes)
            if (static_cast<unsigned char>(head[i++]) != b)
                return false;
        return true;
    };
    if (startsWith({0xFF, 0xD8, 0xFF}))
        return Format::Jpeg;
    if (startsWith({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        return Format::Png;
    if (startsWith({'G', 'I', 'F', '8', '7', 'a'}) || startsWith({'G', 'I', 'F', '8', '9', 'a'}))
        return Format::Gif;
    if (startsWith({'I', 'I', 0x2A, 0x00}) || startsWith({'M', 'M', 0x00, 0x2A}))
        return Format::Tiff;
    if (startsWith({'B', 'M'}))
        return Format::Bmp;
    if (startsWith({0x00, 0x00, 0x01, 0x00}))
        return Format::Ico;
    if (startsWith({0x00, 0x00, 0x02, 0x00}))
        return Format::Cur;
    // An ISO media file whose major brand is one of the HEIF still-picture brands.
    if (head.size() >= 12 && head.mid(4, 4) == "ftyp") {
        static const char* const brands[] = {"heic", "heix", "heim", "heis", "mif1", "msf1", "heif"};
        const QByteArray brand = head.mid(8, 4);
        for (const char* b : brands)
            if (brand == b)
                return Format::Heif;
    }
    return std::nullopt;
}

QByteArray QtFormatName(Format format) {
    switch (format) {
    case Format::Jpeg:
        return "jpeg";
    case Format::Png:
        return "png";
    case Format::Gif:
        return "gif";
    case Format::Tiff:
        return "tiff";
    case Format::Bmp:
        return "bmp";
    case Format::Ico:
        return "ico";
    case Format::Cur:
        return "cur";
    case Format::Heif:
        return {};
    }
    return {};
}

QString FormatDisplayName(Format format) {
    if (format == Format::Heif)
        return QStringLiteral("HEIF");
    return QString::fromLatin1(QtFormatName(format)).toUpper();
}

bool JpegDataIsComplete(const QByteArray& data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    // Walk the marker segments up to the first scan; embedded thumbnails live in
    // those segments and carry end markers of their own, so they are skipped whole.
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF)
            return false;
        const unsigned char marker = p[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9)
            return false; // end of image before any scan
        const qsizetype length = (qsizetype(p[i + 2]) << 8) | p[i + 3];
        if (length < 2)
            return false;
        i += 2 + length;
        if (marker == 0xDA)
            break; // start of scan: entropy-coded data follows
    }
    // Markers start with 0xFF, which entropy-coded data holds about once in 256
    // bytes: jump from one to the next rather than look at every byte.
    if (n < 2)
        return false;
    const unsigned char* const last = p + n - 1; // a marker's second byte must exist
    for (const unsigned char* q = p + qMin(i, n); q < last; ++q) {
        q = static_cast<const unsigned char*>(std::memchr(q, 0xFF, size_t(last - q)));
        if (!q)
            return false;
        if (q[1] == 0xD9)
            return true;
    }
    return false;
}

GifCheck CheckGifData(const QByteArray& data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    if (n < 13)
        return GifCheck::EndsEarly;
    auto u16 = [p](qsizetype at) {
        return int(p[at]) | int(p[at + 1]) << 8;
    };
    auto colourTableSize = [](unsigned char flags) {
        return (flags & 0x80) ? qsizetype(3) << ((flags & 0x07) + 1) : 0;
    };
    // Data sub-blocks: a length byte and that many bytes, up to a zero length.
    auto skipSubBlocks = [&](qsizetype& i) {
        for (;;) {
            if (i >= n)
                return false;
            const qsizetype length = p[i++];
            if (length == 0)
                return true;
            i += length;
        }
    };
    qsizetype i = 13 + colourTableSize(p[10]);
    while (i < n) {
        if (p[i] == 0x21) { // extension: label, then sub-blocks
            i += 2;
            if (!skipSubBlocks(i))
                return GifCheck::EndsEarly;
        } else if (p[i] == 0x2C) { // image descriptor, local colour table, code size, data
            if (i + 10 > n)
                return GifCheck::EndsEarly;
            // A reader would grow the picture to hold a frame beyond the screen.
            if (u16(i + 1) + u16(i + 5) > u16(6) || u16(i + 3) + u16(i + 7) > u16(8))
                return GifCheck::FrameOffScreen;
            i += 10 + colourTableSize(p[i + 9]) + 1;
            return skipSubBlocks(i) ? GifCheck::Whole : GifCheck::EndsEarly;
        } else {
            return GifCheck::EndsEarly; // the trailer or something else before any picture
        }
    }
    return GifCheck::EndsEarly;
}

BmpCheck CheckBmpData(const QByteArray& data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    auto u16 = [p](qsizetype at) {
        return quint32(p[at]) | quint32(p[at + 1]) << 8;
    };
    auto u32 = [p](qsizetype at) {
        return quint32(p[at]) | quint32(p[at + 1]) << 8 | quint32(p[at + 2]) << 16 | quint32(p[at + 3]) << 24;
    };
    if (n < 18)
        return BmpCheck::EndsEarly;
    const qint64 pixelsAt = u32(10);
    const qint64 headerSize = u32(14);
    if (n < 14 + headerSize)
        return BmpCheck::EndsEarly;
    qint64 width = 0, height = 0, bitsPerPixel = 0, compression = 0, imageSize = 0;
    if (headerSize == 12) { // OS/2 core header
        width = u16(18);
        height = u16(20);
        bitsPerPixel = u16(24);
    } else if (headerSize >= 40) {
        width = qint32(u32(18));
        height = qint32(u32(22));
        bitsPerPixel = u16(28);
        compression = u32(30);
        imageSize = u32(34);
    } else {
        return BmpCheck::Whole; // not a header this check knows; the decoder judges it
    }
    enum { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };
    if (compression == BitFields || compression == AlphaBitFields) {
        // The colour masks follow the 40-byte header, or are its next fields.
        if (n < 14 + 40 + 12)
            return BmpCheck::EndsEarly;
        if (u32(54) == 0 && u32(58) == 0 && u32(62) == 0)
            return BmpCheck::ZeroMasks;
    }
    const qint64 available = n - pixelsAt; // may be negative
    if (compression == Rgb || compression == BitFields || compression == AlphaBitFields) {
        if (width <= 0 || bitsPerPixel <= 0 || height == 0)
            return BmpCheck::Whole; // the decoder refuses these itself
        // rows x row size against what is there, without a product that could overflow
        const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
        return available < 0 || qAbs(height) > available / rowBytes ? BmpCheck::EndsEarly : BmpCheck::Whole;
    }
    return available < imageSize ? BmpCheck::EndsEarly : BmpCheck::Whole;
}

ExifThumbnail FindExifThumbnail(const QByteArray& data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    // The APP1 segment that starts "Exif\0\0", among the segments before the first scan.
    qsizetype tiff = -1, tiffEnd = 0;
    for (qsizetype i = 2; i + 4 <= n;) {
        if (p[i] != 0xFF)
            return {};
        const unsigned char marker = p[i + 1];
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return {};
        const qsizetype length = (qsizetype(p[i + 2]) << 8) | p[i + 3];
        if (length < 2 || i + 2 + length > n)
            return {};
        if (marker == 0xE1 && length >= 16 && std::memcmp(p + i + 4, "Exif\0\0", 6) == 0) {
            tiff = i + 10;
            tiffEnd = i + 2 + length;
            break;
        }
        i += 2 + length;
    }
    if (tiff < 0)
        return {};
    const qsizetype size = tiffEnd - tiff;
    const unsigned char* t = p + tiff;
    const bool little = t[0] == 'I' && t[1] == 'I';
    if (!little && !(t[0] == 'M' && t[1] == 'M'))
        return {};
    auto u16 = [&](qsizetype at) -> quint32 {
        if (at < 0 || at + 2 > size)
            return 0;
        return little ? quint32(t[at]) | quint32(t[at + 1]) << 8 : quint32(t[at]) << 8 | quint32(t[at + 1]);
    };
    auto u32 = [&](qsizetype at) -> quint32 {
        if (at < 0 || at + 4 > size)
            return 0;
        return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    };
    // A tag of an IFD: its value as a number (SHORT or LONG, count 1), or 0.
    auto tagValue = [&](qsizetype ifd, quint32 tag) -> quint32 {
        const quint32 count = u16(ifd);
        for (quint32 k = 0; k < count && k < 1000; ++k) {
            const qsizetype at = ifd + 2 + qsizetype(k) * 12;
            if (at + 12 > size)
                return 0;
            if (u16(at) == tag)
                return u16(at + 2) == 3 ? u16(at + 8) : u32(at + 8);
        }
        return 0;
    };
    ExifThumbnail result;
    const qsizetype ifd0 = u32(4);
    if (ifd0 < 8 || ifd0 + 2 > size)
        return {};
    const quint32 orientation = tagValue(ifd0, 0x0112);
    result.orientation = orientation >= 1 && orientation <= 8 ? int(orientation) : 1;
    const qsizetype entries = qsizetype(u16(ifd0));
    const qsizetype ifd1 = u32(ifd0 + 2 + entries * 12);
    if (ifd1 < 8 || ifd1 + 2 > size || ifd1 == ifd0)
        return result;
    const qsizetype offset = tagValue(ifd1, 0x0201); // JPEGInterchangeFormat
    const qsizetype length = tagValue(ifd1, 0x0202); // ...Length
    if (offset < 8 || length < 4 || offset > size || length > size - offset)
        return result;
    result.jpeg = data.mid(tiff + offset, length);
    return result;
}

namespace {

QString failure(const QString& path, const QString& reason) {
    return Wording::Text("The picture \"%1\" cannot be opened: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

// Reads the whole file after the checks of the name and the kind of file.
bool readChecked(const QString& path, std::optional<Format> only, QByteArray& data, Format& format,
                 QString& error) {
    if (!IsRegularFile(path)) {
        error = failure(path, QFileInfo::exists(path) ? Wording::Text("it is not an ordinary file.")
                                                      : Wording::Text("it does not exist."));
        return false;
    }
    const auto byExtension = FormatForExtension(path);
    if (!byExtension || (only && *byExtension != *only)) {
        error = failure(path, Wording::Text("its extension names no picture format this program reads."));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = failure(path, file.errorString());
        return false;
    }
    data = file.readAll();
    format = *byExtension;
    return true;
}

QImage finish(QImage image) {
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    if (image.hasAlphaChannel()) {
        // Transparent parts show as white, the background of the photo view.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        return flat.convertToFormat(QImage::Format_BGR888);
    }
    return image.convertToFormat(QImage::Format_BGR888);
}

QString endsEarly(const QString& name, Format format) {
    return failure(name, Wording::Text("the %1 data ends early; the file is damaged or incomplete.")
                             .arg(FormatDisplayName(format)));
}

QString tooLarge(const QString& name, QSize size, qint64 maxPixels) {
    return failure(
        name, Wording::Text("it is too large (%1 x %2 pixels; this program takes at most %3 megapixels).")
                  .arg(size.width())
                  .arg(size.height())
                  .arg(double(maxPixels) / 1'000'000));
}

// Run-length BMP data (8 or 4 bits a pixel) drawn by our own code: the codes
// for end of line, end of picture and a jump leave pixels out on purpose, and
// a decoder that does not fill them shows whatever its memory held. Left-out
// pixels are not drawn: they show white, as the transparent parts of every
// picture do. Runs past the end of a row are cut off there.
enum class RunLengthResult { Decoded, NotRunLength, Damaged, TooLarge };
RunLengthResult decodeRunLengthBmp(const QByteArray& data, qint64 maxPixels, QImage& image, QSize& size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype n = data.size();
    auto u16 = [p](qsizetype at) {
        return quint32(p[at]) | quint32(p[at + 1]) << 8;
    };
    auto u32 = [p](qsizetype at) {
        return quint32(p[at]) | quint32(p[at + 1]) << 8 | quint32(p[at + 2]) << 16 | quint32(p[at + 3]) << 24;
    };
    if (n < 14 + 40 || u32(14) < 40)
        return RunLengthResult::NotRunLength;
    enum { Rle8 = 1, Rle4 = 2 };
    const quint32 compression = u32(30);
    if (compression != Rle8 && compression != Rle4)
        return RunLengthResult::NotRunLength;
    const qint64 headerEnd = 14 + qint64(u32(14));
    const qint64 width = qint32(u32(18));
    const qint64 height = qint32(u32(22)); // run-length pictures are stored bottom-up only
    const quint32 bitsPerPixel = u16(28);
    const qint64 pixelsAt = u32(10);
    if ((compression == Rle8) != (bitsPerPixel == 8) || (compression == Rle4) != (bitsPerPixel == 4) ||
        width <= 0 || height <= 0 || pixelsAt > n || headerEnd > pixelsAt)
        return RunLengthResult::Damaged;
    size = QSize(int(qMin<qint64>(width, INT_MAX)), int(qMin<qint64>(height, INT_MAX)));
    if (width > maxPixels / height)
        return RunLengthResult::TooLarge;
    // The colour table (blue, green, red and a spare byte each) lies between the
    // header and the pixels; an index beyond it is black.
    const qint64 declared = u32(46) ? qint64(u32(46)) : qint64(1) << bitsPerPixel;
    const qint64 colours = qMin(qMin<qint64>(declared, 256), (pixelsAt - headerEnd) / 4);
    std::array<std::array<unsigned char, 3>, 256> palette{};
    for (qint64 i = 0; i < colours; ++i)
        std::memcpy(palette[size_t(i)].data(), p + headerEnd + 4 * i, 3);
    image = QImage(size, QImage::Format_BGR888); // the same byte order as the table
    if (image.isNull())
        return RunLengthResult::TooLarge;
    image.fill(Qt::white);
    qint64 x = 0, y = 0; // y counts rows from the bottom
    auto put = [&](unsigned index) {
        if (x < width && y < height)
            std::memcpy(image.scanLine(int(height - 1 - y)) + 3 * x, palette[index].data(), 3);
        ++x;
    };
    const bool four = compression == Rle4;
    qsizetype i = qsizetype(pixelsAt);
    while (i + 2 <= n && y < height) {
        const unsigned count = p[i], value = p[i + 1];
        i += 2;
        if (count > 0) { // a run of one index, or of two alternating ones
            for (unsigned k = 0; k < count && x < width; ++k)
                put(four ? (k % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            break;
        } else if (value == 2) { // a jump right and up
            if (i + 2 > n)
                break;
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else { // `value` indexes as written, padded to a 16-bit boundary
            const qsizetype bytes = four ? (value + 1) / 2 : value;
            if (i + bytes > n)
                break;
            for (unsigned k = 0; k < value; ++k)
                put(four ? (k % 2 ? p[i + k / 2] & 0x0F : p[i + k / 2] >> 4) : p[i + k]);
            i += bytes + (bytes % 2);
        }
    }
    return RunLengthResult::Decoded;
}

// libheif's objects, released with their own functions.
struct HeifDeleter {
    void operator()(heif_context* p) const { heif_context_free(p); }
    void operator()(heif_image_handle* p) const { heif_image_handle_release(p); }
    void operator()(heif_image* p) const { heif_image_release(p); }
};
template <typename T> using HeifPtr = std::unique_ptr<T, HeifDeleter>;

// The colour space the file declares: an ICC profile, or the primaries and
// transfer of an nclx box (phones declare Display P3 that way).
QColorSpace heifColorSpace(const heif_image_handle* handle) {
    switch (heif_image_handle_get_color_profile_type(handle)) {
    case heif_color_profile_type_prof:
    case heif_color_profile_type_rICC: {
        QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(handle)), Qt::Uninitialized);
        if (icc.isEmpty() ||
            heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
            return {};
        return QColorSpace::fromIccProfile(icc);
    }
    case heif_color_profile_type_nclx: {
        heif_color_profile_nclx* nclx = nullptr;
        if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code != heif_error_Ok || !nclx)
            return {};
        const bool p3 = nclx->color_primaries == heif_color_primaries_SMPTE_EG_432_1;
        heif_nclx_color_profile_free(nclx);
        return p3 ? QColorSpace(QColorSpace::DisplayP3) : QColorSpace();
    }
    default:
        return {};
    }
}

// The smallest thumbnail the file stores for its primary picture that covers
// box as the picture would (not enlarged) and has its shape; none when it
// stores none that does. Sizes are after rotation, as libheif gives them.
HeifPtr<heif_image_handle> heifThumbnail(const heif_image_handle* primary, QSize size, QSize box,
                                         qint64 maxPixels) {
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0 || !box.isValid())
        return {};
    const QSize wanted = size.scaled(box, Qt::KeepAspectRatio).boundedTo(size);
    std::vector<heif_item_id> ids(size_t(qMin(count, 64)));
    const int listed = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), int(ids.size()));
    HeifPtr<heif_image_handle> best;
    qint64 bestPixels = 0;
    for (int k = 0; k < listed; ++k) {
        heif_image_handle* raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary, ids[size_t(k)], &raw).code != heif_error_Ok)
            continue;
        HeifPtr<heif_image_handle> thumbnail(raw);
        const QSize thumb(heif_image_handle_get_width(raw), heif_image_handle_get_height(raw));
        const qint64 pixels = qint64(thumb.width()) * thumb.height();
        if (thumb.width() < wanted.width() || thumb.height() < wanted.height() || pixels > maxPixels ||
            qAbs(double(thumb.width()) / thumb.height() - double(size.width()) / size.height()) >
                0.02 * double(size.width()) / size.height())
            continue;
        if (!best || pixels < bestPixels) {
            best = std::move(thumbnail);
            bestPixels = pixels;
        }
    }
    return best;
}

// The pixels of one picture of the file, upright, as libheif decodes them;
// fitted into box when it is valid. Four bytes a pixel, so that Qt scales
// libheif's own pixels: a 48-megapixel photo is never copied at full size.
// A picture larger than maxPixels (more than its header said) is not taken:
// decodedSize then tells its size.
heif_error decodeHeifHandle(const heif_image_handle* handle, qint64 maxPixels, QSize box, QImage& image,
                            QSize& decodedSize) {
    const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
    heif_image* rawImage = nullptr;
    heif_error error =
        heif_decode_image(handle, &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
    HeifPtr<heif_image> decoded(rawImage);
    if (error.code != heif_error_Ok)
        return error;
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    decodedSize = QSize(width, height);
    if (qint64(width) * height > maxPixels)
        return heif_error{heif_error_Memory_allocation_error, heif_suberror_Security_limit_exceeded,
                          "larger than its header says"};
    if (!pixels || width <= 0 || height <= 0)
        return heif_error{heif_error_Invalid_input, heif_suberror_Unspecified, "no picture data"};
    // A view of libheif's pixels, copied or scaled before the image is released.
    const QImage view(pixels, width, height, stride,
                      alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (box.isValid() && (width > box.width() || height > box.height()))
        image = view.scaled(view.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)),
                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else
        image = view.copy();
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

// HEIF through libheif, which applies the file's rotation and mirroring (the
// EXIF orientation of a HEIF file is only a record of them, so it is not
// applied again). The size is checked before any pixel is decoded. With a
// valid box the picture comes fitted into it, and when a thumbnail may stand
// in, a thumbnail the file stores is taken instead if it is large enough.
LoadResult decodeHeif(const QByteArray& bytes, const QString& name, qint64 maxPixels, QSize box,
                      bool thumbnailMayStandIn) {
    LoadResult result;
    QSize size;
    auto damaged = [&](const heif_error& error) {
        // Beyond the limits libheif was given, or a picture larger than its header said.
        if (error.subcode == heif_suberror_Security_limit_exceeded) {
            result.error =
                size.isValid()
                    ? tooLarge(name, size, maxPixels)
                    : failure(name,
                              Wording::Text("it is too large (this program takes at most %1 megapixels).")
                                  .arg(double(maxPixels) / 1'000'000));
            return result;
        }
        result.error = error.subcode == heif_suberror_End_of_data
                           ? endsEarly(name, Format::Heif)
                           : failure(name, Wording::Text("the picture data is damaged (%1).")
                                               .arg(QString::fromUtf8(error.message)));
        return result;
    };
    // Once, before any thread decodes: libheif registers its decoders here.
    static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
    Q_UNUSED(initialised);
    HeifPtr<heif_context> context(heif_context_alloc());
    // libheif's own limits follow ours, before it reads a box: a side alone
    // beyond our pixel limit is refused (its default of 32768 would refuse some
    // pictures we take), and newer versions also bound what decoding may allocate.
#if LIBHEIF_HAVE_VERSION(1, 19, 0)
    heif_security_limits* limits = heif_context_get_security_limits(context.get());
    limits->max_image_size_pixels = quint64(maxPixels);
    limits->max_memory_block_size = quint64(maxPixels) * 4; // the RGBA picture asked for
#if LIBHEIF_HAVE_VERSION(1, 20, 0)
    if (limits->version >= 2)
        limits->max_total_memory = quint64(maxPixels) * 16; // coded planes up to 16 bits, and the RGBA
#endif
#else
    heif_context_set_maximum_image_size_limit(context.get(),
                                              int(qBound(qint64(1), maxPixels, qint64(INT_MAX))));
#endif
    heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                                  size_t(bytes.size()), nullptr);
    if (error.code != heif_error_Ok)
        return damaged(error);
    heif_image_handle* rawHandle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    HeifPtr<heif_image_handle> handle(rawHandle);
    if (error.code != heif_error_Ok)
        return damaged(error);
    size = QSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
    if (size.width() <= 0 || size.height() <= 0)
        return damaged(heif_error{heif_error_Invalid_input, heif_suberror_Unspecified, "no picture size"});
    if (qint64(size.width()) * size.height() > maxPixels) {
        result.error = tooLarge(name, size, maxPixels);
        return result;
    }
    QImage image;
    const HeifPtr<heif_image_handle> thumbnail =
        thumbnailMayStandIn ? heifThumbnail(handle.get(), size, box, maxPixels) : nullptr;
    // A damaged thumbnail: the picture itself decides.
    QSize decodedSize;
    if (!thumbnail ||
        decodeHeifHandle(thumbnail.get(), maxPixels, box, image, decodedSize).code != heif_error_Ok) {
        error = decodeHeifHandle(handle.get(), maxPixels, box, image, decodedSize);
        if (error.code != heif_error_Ok) {
            size = decodedSize; // the header's size was not the picture's
            return damaged(error);
        }
    }
    if (image.isNull()) {
        result.error = tooLarge(name, size, maxPixels);
        return result;
    }
    image.setColorSpace(heifColorSpace(handle.get()));
    result.image = std::move(image);
    return result;
}

// HEIF fitted into box (when valid), from a stored thumbnail when one may stand in.
LoadResult decodeHeifFitted(const QByteArray& bytes, const QString& name, QSize box, qint64 maxPixels,
                            bool thumbnailMayStandIn) {
    LoadResult result = decodeHeif(bytes, name, maxPixels, box, thumbnailMayStandIn);
    if (result.ok())
        result.image = finish(std::move(result.image));
    return result;
}

} // namespace

LoadResult DecodePicture(const QByteArray& bytes, Format format, const QString& name, QSize box,
                         qint64 maxPixels) {
    LoadResult result;
    if (bytes.isEmpty()) {
        result.error = failure(name, Wording::Text("the file is empty."));
        return result;
    }
    if (SniffFormat(bytes.left(16)) != format) {
        result.error =
            failure(name, Wording::Text("its content is not a %1 picture.").arg(FormatDisplayName(format)));
        return result;
    }
    if (format == Format::Heif)
        return decodeHeifFitted(bytes, name, box, maxPixels, false);
    // Cut-off GIF and BMP data would decode without a word, the missing part blank.
    if (format == Format::Gif) {
        switch (CheckGifData(bytes)) {
        case GifCheck::Whole:
            break;
        case GifCheck::EndsEarly:
            result.error = endsEarly(name, format);
            return result;
        case GifCheck::FrameOffScreen:
            result.error = failure(
                name, Wording::Text("its picture does not lie within the GIF screen; the file is damaged."));
            return result;
        }
    }
    if (format == Format::Bmp) {
        switch (CheckBmpData(bytes)) {
        case BmpCheck::Whole:
            break;
        case BmpCheck::EndsEarly:
            result.error = endsEarly(name, format);
            return result;
        case BmpCheck::ZeroMasks:
            result.error =
                failure(name, Wording::Text("its colour masks are all zero; the file is damaged."));
            return result;
        }
    }
    if (format == Format::Bmp) {
        QImage image;
        QSize size;
        switch (decodeRunLengthBmp(bytes, maxPixels, image, size)) {
        case RunLengthResult::NotRunLength:
            break;
        case RunLengthResult::Damaged:
            result.error = failure(
                name,
                Wording::Text("its run-length header does not describe a picture; the file is damaged."));
            return result;
        case RunLengthResult::TooLarge:
            result.error = tooLarge(name, size, maxPixels);
            return result;
        case RunLengthResult::Decoded:
            if (box.isValid() && (image.width() > box.width() || image.height() > box.height()))
                image = image.scaled(image.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            result.image = finish(std::move(image));
            return result;
        }
    }
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QtFormatName(format));
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(int((maxPixels * 4) / (1024 * 1024)) + 64);
    QSize size = reader.size();
    // Qt may announce the first frame's extent, and then decode the whole screen.
    if (format == Format::Gif && bytes.size() >= 10)
        size = size.expandedTo(
            QSize(uchar(bytes[6]) | uchar(bytes[7]) << 8, uchar(bytes[8]) | uchar(bytes[9]) << 8));
    if (size.isValid() && qint64(size.width()) * size.height() > maxPixels) {
        result.error = tooLarge(name, size, maxPixels);
        return result;
    }
    if (box.isValid() && size.isValid()) {
        QSize scaled = size;
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        if (scaled.width() > box.width() || scaled.height() > box.height()) {
            scaled.scale(box, Qt::KeepAspectRatio);
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                scaled.transpose();
            reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
        }
    }
    QImage image;
    const bool read = reader.read(&image);
    if (qint64(image.width()) * image.height() > maxPixels) { // larger than announced
        result.error = tooLarge(name, image.size(), maxPixels);
        return result;
    }
    if (!read || image.isNull()) {
        result.error =
            failure(name, Wording::Text("the picture data is damaged (%1).").arg(reader.errorString()));
        return result;
    }
    if (format == Format::Jpeg && !JpegDataIsComplete(data)) {
        result.error = endsEarly(name, format);
        return result;
    }
    result.image = finish(std::move(image));
    return result;
}

namespace {
LoadResult decode(const QString& path, std::optional<Format> only, QSize box) {
    LoadResult result;
    QByteArray data;
    Format format;
    if (!readChecked(path, only, data, format, result.error))
        return result;
    return DecodePicture(data, format, path, box);
}
} // namespace

LoadResult LoadPhoto(const QString& path, QSize box) {
    return decode(path, std::nullopt, box);
}
LoadResult LoadHairstyle(const QString& path) {
    return decode(path, Format::Gif, QSize());
}
namespace {
// A picture stored as it was taken, turned upright by its EXIF orientation.
QImage upright(const QImage& image, int orientation) {
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.transformed(QTransform().rotate(180));
    case 4:
        return image.mirrored(false, true);
    case 5: // across the main diagonal
        return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7: // across the other diagonal
        return image.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

// The EXIF thumbnail of a whole JPEG when it covers box as the photo would
// (not enlarged) and has the photo's shape (some cameras pad theirs with bars).
std::optional<LoadResult> exifThumbnail(const QByteArray& data, const QString& path, QSize box) {
    const ExifThumbnail exif = FindExifThumbnail(data);
    if (exif.jpeg.isEmpty() || SniffFormat(exif.jpeg.left(16)) != Format::Jpeg)
        return std::nullopt;
    QByteArray copy = data;
    QBuffer mainBuffer(&copy);
    mainBuffer.open(QIODevice::ReadOnly);
    const QSize photo = QImageReader(&mainBuffer, "jpeg").size();
    QByteArray thumbData = exif.jpeg;
    QBuffer thumbBuffer(&thumbData);
    thumbBuffer.open(QIODevice::ReadOnly);
    const QSize thumb = QImageReader(&thumbBuffer, "jpeg").size();
    if (photo.isEmpty() || thumb.isEmpty())
        return std::nullopt;
    if (qAbs(double(thumb.width()) / thumb.height() - double(photo.width()) / photo.height()) >
        0.02 * double(photo.width()) / photo.height())
        return std::nullopt;
    const bool turned = exif.orientation >= 5;
    const QSize cell = turned ? box.transposed() : box;
    const QSize wanted = photo.scaled(cell, Qt::KeepAspectRatio).boundedTo(photo);
    if (thumb.width() < wanted.width() || thumb.height() < wanted.height())
        return std::nullopt;
    LoadResult result = DecodePicture(exif.jpeg, Format::Jpeg, path, cell);
    if (!result.ok())
        return std::nullopt; // a damaged thumbnail: the photo itself decides
    result.image = upright(result.image, exif.orientation).convertToFormat(QImage::Format_BGR888);
    return result;
}
} // namespace

LoadResult LoadThumbnail(const QString& path, QSize box) {
    if (box.isValid()) {
        LoadResult result;
        QByteArray data;
        Format format;
        if (!readChecked(path, std::nullopt, data, format, result.error))
            return result;
        // A photo whose data is cut off shows as damaged, thumbnail or not.
        if (format == Format::Jpeg && SniffFormat(data.left(16)) == Format::Jpeg && JpegDataIsComplete(data))
            if (auto thumbnail = exifThumbnail(data, path, box))
                return *thumbnail;
        // A phone's HEIC usually stores a thumbnail of its own.
        if (format == Format::Heif && SniffFormat(data.left(16)) == Format::Heif)
            return decodeHeifFitted(data, path, box, MaxPixels, true);
        return DecodePicture(data, format, path, box);
    }
    return decode(path, std::nullopt, box);
}

QStringList DialogFilters() {
    // The kind, as the dialog shows it, and its patterns.
    static const char* const kinds[][2] = {
        {"JPEG", "*.jpg *.jpeg"}, {"GIF", "*.gif"}, {"TIFF", "*.tif *.tiff"}, {"PCX", "*.pcx"},
        {"PNG", "*.png"},         {"BMP", "*.bmp"}, {"WMF", "*.wmf"},         {"EMF", "*.emf"},
        {"ICO", "*.ico"},         {"CUR", "*.cur"}, {"AVI", "*.avi"},         {"HEIC", "*.heic *.heif"},
    };
    QStringList filters{Wording::Text("All graphics") +
                        QStringLiteral(" (*.jpg *.jpeg *.gif *.tif *.tiff *.pcx *.png *.bmp "
                                       "*.wmf *.emf *.ico *.cur *.avi *.heic *.heif)")};
    for (const auto& kind : kinds)
        filters.append(Wording::Text("%1 files").arg(QLatin1String(kind[0])) +
                       QStringLiteral(" (%1)").arg(QLatin1String(kind[1])));
    return filters;
}

bool IsListablePicture(const QString& path) {
    if (!IsRegularFile(path))
        return false;
    const auto byExtension = FormatForExtension(path);
    if (!byExtension)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return SniffFormat(file.read(16)) == byExtension;
}

} // namespace Pictures
