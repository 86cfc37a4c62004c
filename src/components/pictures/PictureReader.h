#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// Reading pictures from outside: only regular files, only the formats the
// program offers, content that matches the extension, within a memory limit,
// upright (EXIF orientation; for HEIF the rotation and mirroring of the file)
// and in sRGB. Every failure is a sentence that names
// the file, for an error box.
namespace Pictures {

enum class Format { Jpeg, Png, Gif, Tiff, Bmp, Ico, Cur, Heif };

// Largest picture the program takes in, in pixels (a 200-megapixel phone photo fits).
inline constexpr qint64 MaxPixels = 250'000'000;

std::optional<Format> FormatForExtension(const QString& path);
std::optional<Format> SniffFormat(const QByteArray& head);
// Empty for HEIF, which libheif reads rather than Qt.
QByteArray QtFormatName(Format format);
QString FormatDisplayName(Format format);

// True when the JPEG data reaches its end-of-image marker after its first scan.
bool JpegDataIsComplete(const QByteArray& data);

// What the blocks of GIF data say about its first picture before any decoding:
// whole (its data blocks reach their terminator), cut off, or a frame that
// does not lie within the logical screen (which a decoder would grow the
// picture for: a few bytes could ask for gigapixels).
enum class GifCheck { Whole, EndsEarly, FrameOffScreen };
GifCheck CheckGifData(const QByteArray& data);

// What the headers of BMP data say about it before any decoding: whole, shorter
// than its headers say, or with colour bit-field masks that are all zero (which
// would decode as black).
enum class BmpCheck { Whole, EndsEarly, ZeroMasks };
BmpCheck CheckBmpData(const QByteArray& data);

// The thumbnail a camera or phone stores in a JPEG's EXIF data (a JPEG itself)
// with the orientation the EXIF data gives the photo (1 to 8; 1 when none is
// given); empty data when there is none.
struct ExifThumbnail {
    QByteArray jpeg;
    int orientation = 1;
};
ExifThumbnail FindExifThumbnail(const QByteArray& jpeg);

struct LoadResult {
    QImage image;  // 24-bit (QImage::Format_BGR888) on success
    QString error; // set on failure: names the file and the reason
    bool ok() const { return error.isEmpty(); }
};

// Picture data in the given format, whole and upright, as a 24-bit picture: the
// content must be that format, within maxPixels, and not cut off. name is the
// file named in a failure. With a valid box, decodes at a size that fits in it.
LoadResult DecodePicture(const QByteArray& bytes, Format format, const QString& name, QSize box = QSize(),
                         qint64 maxPixels = MaxPixels);

// A photo, whole and upright, as a 24-bit picture. With a valid box, a larger
// photo comes fitted into it, decoded scaled where the format allows (JPEG), so
// that a phone photo of tens of megapixels never lives in memory at full size.
LoadResult LoadPhoto(const QString& path, QSize box = QSize());
// A hairstyle GIF as a 24-bit picture (its lower-left pixel is the transparent colour).
LoadResult LoadHairstyle(const QString& path);
// A thumbnail decoded directly at a size that fits within box (JPEG decodes scaled,
// or takes the EXIF thumbnail when that is large enough and of the photo's shape).
LoadResult LoadThumbnail(const QString& path, QSize box);

// The file-type filters of the open dialog, "All graphics" first. The
// list names some formats this program cannot read or write (PCX, WMF, EMF, AVI);
// choosing one gives a plain message, not a silent failure.
QStringList DialogFilters();

// A regular file whose extension names a format we read and whose content is that format.
bool IsListablePicture(const QString& path);

} // namespace Pictures
