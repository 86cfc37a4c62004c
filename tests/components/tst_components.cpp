// The platform stand-ins: settings store, colour notation, stored texts.
#include "components/pictures/GifWriter.h"
#include "components/pictures/PictureReader.h"
#include "components/pictures/ThumbnailCache.h"
#include "components/platform/ColorText.h"
#include "components/platform/RegistryStore.h"
#include "components/platform/StoredText.h"
#include "components/widgets/BackgroundWork.h"
#include "components/widgets/CursorTable.h"
#include "components/widgets/ThumbnailList.h"
#include "support/TestWorkspace.h"

#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <gif_lib.h>
#include <libheif/heif.h>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
// Set under the address sanitizer, whether the compiler announces it by macro or by feature test;
// AddressSpaceLimit then lowers nothing.
#define VELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ASAN 1
#endif
#endif

namespace {

// The path is built from the data folder the build passes in; the result is empty when the file
// cannot be opened, which each caller checks with isEmpty so that a missing file fails the test
// instead of passing as a refused picture.
QByteArray fault(const char* name) {
    QFile file(QStringLiteral(VELMORA_TEST_DATA_DIR "/faults/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A picture of many colours, so that encodings are mostly picture data.
QImage noisyPicture(int width, int height) {
    // RGB32 holds one 32-bit word per pixel, so setPixel below takes the raw value.
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A linear congruential step from a fixed seed, so every run draws the same picture;
            // seed >> 8 keeps the upper 24 bits as red, green and blue, and RGB32 ignores the zero
            // top byte. Neighbouring pixels are unrelated, so compression gains little and a cut
            // at two thirds of a file lands inside picture data.
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, seed >> 8);
        }
    return image;
}

// A picture as libheif takes it for encoding.
heif_image* heifImageOf(const QImage& picture) {
    // The interleaved RGB plane below takes three bytes a pixel in red, green, blue order, which
    // is how Format_RGB888 stores a line.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_image* image = nullptr;
    // An image of the picture's size with one interleaved plane of 8 bits a channel.
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    // stride is the plane's own line length in bytes, which may be larger than width * 3.
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Copied row by row because the plane's stride and the QImage's line length may each exceed
    // width * 3; only the width * 3 bytes of pixels are copied per row.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    return image;
}

// The picture as a HEIC file, written by libheif with the given orientation
// (its rotation and mirroring boxes); empty when no HEVC encoder is present.
// With a thumbnail picture, the file also stores a thumbnail of it, at most
// thumbnailEdge on its longer side, as phones store one of the photo.
QByteArray encodedHeic(const QImage& picture, heif_orientation orientation,
                       const QImage& thumbnail = QImage(), int thumbnailEdge = 0) {
    // The context is freed at the end whichever path is taken, including when no encoder is found.
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    QByteArray bytes;
    // Without an HEVC encoder nothing is encoded and bytes stays empty, which the HEIC tests take
    // as their cue to skip.
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok) {
        heif_encoder_set_lossy_quality(encoder, 90);
        heif_image* image = heifImageOf(picture);
        heif_encoding_options* options = heif_encoding_options_alloc();
        // The orientation is stored as transform properties of the primary image while the pixels
        // are encoded as given, so a reader must apply the turn itself.
        options->image_orientation = orientation;
        heif_image_handle* primary = nullptr;
        bool encoded =
            heif_context_encode_image(context, image, encoder, options, &primary).code == heif_error_Ok;
        // The thumbnail is encoded only after the primary image succeeded, since it is attached to
        // the primary's handle.
        if (encoded && !thumbnail.isNull()) {
            heif_image* small = heifImageOf(thumbnail);
            heif_image_handle* stored = nullptr;
            // thumbnailEdge bounds the thumbnail's longer side; a failure sets encoded to false,
            // so no file is written and the function returns an empty array.
            encoded = heif_context_encode_thumbnail(context, small, primary, encoder, options, thumbnailEdge,
                                                    &stored)
                          .code == heif_error_Ok;
            heif_image_handle_release(stored);
            heif_image_release(small);
        }
        if (encoded) {
            // Value-initialised so every field not set below is zero.
            heif_writer writer{};
            writer.writer_api_version = 1;
            // A captureless lambda converts to the plain function pointer libheif takes; its last
            // argument is the userdata given to heif_context_write, here the output array, and
            // each call appends one chunk and reports success.
            writer.write = [](heif_context*, const void* data, size_t size, void* out) {
                static_cast<QByteArray*>(out)->append(static_cast<const char*>(data), qsizetype(size));
                return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
            };
            // Writes the whole file through the writer into bytes.
            heif_context_write(context, &writer, &bytes);
        }
        heif_image_handle_release(primary);
        heif_encoding_options_free(options);
        heif_image_release(image);
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    return bytes;
}

// How far apart two pictures of one size look: the largest difference of a
// colour channel between their 8 x 8 reductions (lossy coding stays well below 40).
int lookApart(const QImage& a, const QImage& b) {
    // Both pictures are reduced to 8 x 8 by smooth scaling, which averages blocks of pixels:
    // coding noise and small shifts mostly cancel, while a wrong turn, mirror or inversion moves
    // whole regions and still shows. Converting to RGB32 lets pixel() read any source format the
    // same way.
    const QImage sa =
        a.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage sb =
        b.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const QRgb p = sa.pixel(x, y), q = sb.pixel(x, y);
            // The largest of the running worst and the three channel differences at this cell.
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// Writes the picture into memory through a QBuffer in the named Qt image format; the array stays
// empty if saving fails.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A JPEG of the picture carrying an EXIF block with the given orientation and
// the thumbnail data, as cameras write them.
QByteArray jpegWithExifThumbnail(const QImage& picture, int orientation, const QByteArray& thumbnail) {
    // A TIFF header in little-endian order whose first directory starts at offset 8; every offset
    // written below counts from the start of this header, as EXIF offsets do.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    // Writes the low byte first, matching the header's byte order; u32 builds on it, low half
    // first.
    auto u16 = [&tiff](quint32 v) {
        tiff.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
    };
    auto u32 = [&](quint32 v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // A directory entry of 12 bytes: tag, type, a count of 1 and a 4-byte value field; a type 3
    // (16-bit) value fills the first two bytes of the field and is padded with zero.
    auto entry = [&](quint32 tag, quint32 type, quint32 value) {
        u16(tag);
        u16(type);
        u32(1);
        if (type == 3) {
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    };
    u16(1); // IFD0 at 8: the orientation, then the next IFD at 26
    entry(0x0112, 3, quint32(orientation));
    // The next directory's offset: 8 for the header, 2 for the entry count, 12 for the one entry
    // and these 4 bytes make 26.
    u32(26);
    // This directory is 2 + 3 * 12 + 4 = 42 bytes long, so it ends at 26 + 42 = 68, where the
    // thumbnail's bytes are appended.
    u16(3); // IFD1: a JPEG thumbnail at 68
    // Compression 6, the value EXIF uses for a JPEG thumbnail; the next two entries give where the
    // thumbnail starts and how many bytes it has.
    entry(0x0103, 3, 6);
    entry(0x0201, 4, 68);
    entry(0x0202, 4, quint32(thumbnail.size()));
    // A zero next-directory offset ends the chain after this second directory.
    u32(0);
    tiff.append(thumbnail);
    // An EXIF APP1 segment opens with "Exif" and two zero bytes before the TIFF data.
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    // The segment length is written big-endian and counts its own two bytes but not the marker,
    // hence size + 2.
    app1.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xFF)).append(body);
    QByteArray jpeg = encoded(picture, "jpeg");
    // Qt's JPEG starts with the two-byte start-of-image marker, so inserting at 2 puts the EXIF
    // segment right after it.
    return jpeg.insert(2, app1);
}

// A GIF of a screen with one frame of the given place, written by giflib; pixel
// (x, y) of the frame has colour index (x + y) % 4, the rest is background 5.
QByteArray gifWithFrame(QSize screen, QRect frame, bool interlaced) {
    QByteArray bytes;
    int code = 0;
    // EGifOpen keeps its first argument as the file's UserData; the output function appends each
    // block to that array and returns the whole length to report it written, and code receives
    // giflib's error code.
    GifFileType* gif = EGifOpen(
        &bytes,
        [](GifFileType* g, const GifByteType* data, int length) {
            static_cast<QByteArray*>(g->UserData)->append(reinterpret_cast<const char*>(data), length);
            return length;
        },
        &code);
    GifColorType colours[8];
    for (int i = 0; i < 8; ++i)
        colours[i] = GifColorType{GifByteType(i * 30), GifByteType(200 - i * 20), GifByteType(i * 10)};
    ColorMapObject* map = GifMakeMapObject(8, colours);
    // Colour resolution 3 and background index 5; screen pixels outside the frame are expected to
    // read as index 5.
    EGifPutScreenDesc(gif, screen.width(), screen.height(), 3, 5, map);
    // No local colour map: the frame uses the global one.
    EGifPutImageDesc(gif, frame.x(), frame.y(), frame.width(), frame.height(), interlaced, nullptr);
    std::vector<int> order;
    // An interlaced GIF stores rows in four passes: every 8th row from 0, every 8th from 4, every
    // 4th from 2, then every 2nd from 1; EGifPutLine takes rows in stored order, so order lists
    // them that way. For 19 rows: 0, 8, 16; 4, 12; 2, 6, 10, 14, 18; then the nine odd rows.
    if (interlaced) {
        for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
            for (int y = start; y < frame.height(); y += step)
                order.push_back(y);
    } else {
        for (int y = 0; y < frame.height(); ++y)
            order.push_back(y);
    }
    // y is the frame row each line belongs to, so the pattern (x + y) % 4 is tied to the row's
    // place and a row decoded into the wrong place shows a shifted pattern.
    for (int y : order) {
        std::vector<GifPixelType> line(size_t(frame.width()));
        for (int x = 0; x < frame.width(); ++x)
            line[size_t(x)] = GifPixelType((x + y) % 4);
        EGifPutLine(gif, line.data(), frame.width());
    }
    EGifCloseFile(gif, &code);
    GifFreeMapObject(map);
    return bytes;
}

// A run-length BMP (8 or 4 bits a pixel) with the given codes and a colour
// table of black, magenta and green (and more, grey, when asked).
QByteArray runLengthBmp(int width, int height, int bits, const QByteArray& codes, int colours = 3) {
    QByteArray b;
    auto u16 = [&b](quint32 v) {
        b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
    };
    auto u32 = [&](quint32 v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const QRgb table[] = {qRgb(0, 0, 0), qRgb(255, 0, 255), qRgb(0, 255, 0)};
    // Pixel data follows the 14-byte file header, the 40-byte info header and 4 bytes per colour
    // table entry; with 3 colours that is offset 66.
    const quint32 pixelsAt = 14 + 40 + 4 * quint32(colours);
    b.append("BM");
    u32(pixelsAt + quint32(codes.size()));
    u32(0);
    u32(pixelsAt);
    u32(40);
    u32(quint32(width));
    // A negative height is written as its two's complement, which marks rows stored top first.
    u32(quint32(height));
    u16(1);
    u16(quint32(bits));
    // Compression 1 is run-length for 8 bits a pixel and 2 for 4 bits; any other bit count, such
    // as 24, also gets 2, a kind that does not match it.
    u32(bits == 8 ? 1 : 2);
    // The size of the pixel data is the code stream's length.
    u32(quint32(codes.size()));
    // 2835 pixels a metre, horizontally and vertically.
    u32(2835);
    u32(2835);
    // Number of table entries, then 0 important colours, meaning all of them.
    u32(quint32(colours));
    u32(0);
    for (int i = 0; i < colours; ++i) {
        // Entries past the three named are grey, so a 16-entry table for 4 bits a pixel keeps
        // black, magenta and green at 0, 1 and 2.
        const QRgb c = i < 3 ? table[i] : qRgb(128, 128, 128);
        // Table entries are stored blue, green, red and a zero byte.
        b.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    }
    // The codes follow the table directly, at pixelsAt.
    return b + codes;
}

// A picture as rows of letters, top row first: W white, K black, M magenta,
// G green, B blue, ? any other colour.
QStringList lettersOf(const QImage& picture) {
    QStringList rows;
    for (int y = 0; y < picture.height(); ++y) {
        QString row;
        for (int x = 0; x < picture.width(); ++x) {
            // The alpha byte is masked off so pictures with and without alpha compare on colour
            // alone.
            const QRgb c = picture.pixel(x, y) & 0xFFFFFF;
            row += c == 0xFFFFFF   ? QLatin1Char('W')
                   : c == 0        ? QLatin1Char('K')
                   : c == 0xFF00FF ? QLatin1Char('M')
                   : c == 0x00FF00 ? QLatin1Char('G')
                   : c == 0x0000FF ? QLatin1Char('B')
                                   : QLatin1Char('?');
        }
        rows.append(row);
    }
    return rows;
}

// The same HEIC with every image size box ('ispe') saying `size`.
QByteArray withHeaderSize(QByteArray heic, QSize size) {
    // Each 'ispe' box holds, after its 4-byte type, 4 bytes of version and flags and then width
    // and height as big-endian 32-bit values at at + 8 and at + 12; searching again from at + 4
    // moves past this match, so every such box is rewritten.
    for (qsizetype at = heic.indexOf("ispe"); at >= 0; at = heic.indexOf("ispe", at + 4)) {
        // Stops when the two values would run past the end of the array.
        if (at + 16 > heic.size())
            break;
        const quint32 sides[] = {quint32(size.width()), quint32(size.height())};
        // The most significant byte goes first: i = 0 shifts by 24.
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 4; ++i)
                heic[at + 8 + 4 * k + i] = char(sides[k] >> (24 - 8 * i) & 0xFF);
    }
    return heic;
}

// A 32-bit BMP with the given colour bit-field masks.
QByteArray bmpWithMasks(quint32 red, quint32 green, quint32 blue) {
    const int w = 2, h = 2;
    QByteArray b;
    auto u16 = [&b](quint32 v) {
        b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
    };
    auto u32 = [&](quint32 v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // The 14-byte file header, the 40-byte info header and three 4-byte masks put pixels at 66;
    // the 2 x 2 picture at 4 bytes a pixel adds 16.
    const quint32 pixelsAt = 14 + 40 + 12;
    b.append("BM");
    u32(pixelsAt + w * h * 4);
    u32(0);
    u32(pixelsAt);
    u32(40);
    u32(w);
    u32(h);
    u16(1);
    u16(32);
    u32(3); // bit fields
    u32(w * h * 4);
    u32(2835);
    u32(2835);
    // No colour table and no important colours, as a 32-bit picture has none.
    u32(0);
    u32(0);
    // The three masks follow the 40-byte header directly, where compression 3 reads them.
    u32(red);
    u32(green);
    u32(blue);
    // Every pixel is the same word, so the decoded colour depends only on the masks the header
    // gives.
    for (int i = 0; i < w * h; ++i)
        u32(0x00FF8040);
    return b;
}

// Keeps the address space of the process below its present size plus some, so
// that one huge allocation fails instead of going through unnoticed.
class AddressSpaceLimit {
public:
    // headroom is the number of bytes allowed above the process's present size.
    explicit AddressSpaceLimit(qint64 headroom) {
#ifndef VELMORA_ASAN // the sanitizer's shadow memory needs the whole address space
        // Where statm cannot be opened, no limit is set and m_set stays false.
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return;
        // The first field of statm is the process's whole size in pages; the next lines take a
        // page as 4096 bytes.
        const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
        // The old limits are kept for the destructor.
        getrlimit(RLIMIT_AS, &m_old);
        rlimit lower = m_old;
        // Only the soft limit is lowered and the hard one stays, so the destructor may raise it
        // back; for example 200 MiB in use with 768 MiB headroom allows about 968 MiB.
        lower.rlim_cur = rlim_t(pages * 4096 + headroom);
        // m_set is true only if the lower limit took effect, so the destructor restores only what
        // was changed.
        m_set = setrlimit(RLIMIT_AS, &lower) == 0;
#else
        Q_UNUSED(headroom);
#endif
    }
    ~AddressSpaceLimit() {
        if (m_set)
            setrlimit(RLIMIT_AS, &m_old);
    }
    // Not copyable, so the old limit is restored exactly once.
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit m_old{};
    bool m_set = false;
};

} // namespace

class Components : public QObject {
    Q_OBJECT
private slots:
    void parseColorText_data();
    void parseColorText();
    void formatColorText_data();
    void formatColorText();
    void gifFramesAreCheckedBeforeMemoryIsTaken_data();
    void gifFramesAreCheckedBeforeMemoryIsTaken();
    void gifFrameOnTheScreen_data();
    void gifFrameOnTheScreen();
    void gifCutShortIsRefused();
    void damagedPicturesAreReported_data();
    void damagedPicturesAreReported();
    void pixelLimitHoldsWhateverTheDecoderAnnounces();
    void heifPhotosOpenUpright_data();
    void heifPhotosOpenUpright();
    void heifLimitAndContentAreChecked();
    void heifTooLargeWhateverItsHeaderSays_data();
    void heifTooLargeWhateverItsHeaderSays();
    void runLengthBmpLeavesNoPixelUndrawn_data();
    void runLengthBmpLeavesNoPixelUndrawn();
    void heifStoredThumbnailStandsIn_data();
    void heifStoredThumbnailStandsIn();
    void thumbnailCacheEntriesAreTrustedOnlyWhenCurrent_data();
    void exifThumbnailsServeCellsTheyCover_data();
    void exifThumbnailsServeCellsTheyCover();
    void thumbnailCacheEntriesAreTrustedOnlyWhenCurrent();
    void registryReadWriteDelete();
    void registryRejectsForeignKeys();
    void registryFailedWriteIsNotReadBack_data();
    void registryFailedWriteIsNotReadBack();
    void captionTextsDecipher();
    void cursorsHaveTheirTips_data();
    void cursorsHaveTheirTips();
    void backgroundWorkResultLands();
    void backgroundWorkCancel_data();
    void backgroundWorkCancel();
    void backgroundWorkOutlivesItsWindow();
};

void Components::parseColorText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("value");
    // Values hold red in the low byte: clRed and 255 both give 0x000000FF.
    QTest::newRow("name") << "clMaroon" << true << 0x00000080u;
    QTest::newRow("name, other case") << "CLSKYBLUE" << true << 0x00F0CAA6u;
    QTest::newRow("dollar form") << "$00609FBF" << true << 0x00609FBFu;
    QTest::newRow("dollar, lower case") << "$00609fbf" << true << 0x00609FBFu;
    QTest::newRow("decimal") << "255" << true << 0x000000FFu;
    QTest::newRow("system colour") << "clBtnFace" << true << 0x00F0F0F0u;
    QTest::newRow("empty") << "" << false << 0u;
    QTest::newRow("unknown name") << "clPink" << false << 0u;
    QTest::newRow("dollar alone") << "$" << false << 0u;
    QTest::newRow("dollar, not hex") << "$00GG0000" << false << 0u;
    QTest::newRow("dollar, too long") << "$1000000000" << false << 0u;
    // 2 to the 32nd, one more than the largest 32-bit value.
    QTest::newRow("decimal beyond 32 bits") << "4294967296" << false << 0u;
    QTest::newRow("negative") << "-5" << false << 0u;
    QTest::newRow("words") << "red" << false << 0u;
    // Blanks and tabs around the text are skipped.
    QTest::newRow("blanks around") << " \tclRed " << true << 0x000000FFu;
    QTest::newRow("decimal, leading zeros") << "000255" << true << 0x000000FFu;
    QTest::newRow("largest decimal") << "4294967295" << true << 0xFFFFFFFFu;
    QTest::newRow("one hex digit") << "$5" << true << 0x00000005u;
    // Faults: each of these was taken as a colour.
    QTest::newRow("plus sign") << "+5" << false << 0u;
    QTest::newRow("dollar, 0x") << "$0x5" << false << 0u;
    QTest::newRow("dollar, blank") << "$ 5" << false << 0u;
    QTest::newRow("dollar, plus sign") << "$+5" << false << 0u;
    // A NUL after valid text: the whole text must be rejected, not read up to the NUL.
    QTest::newRow("text after NUL") << QStringLiteral("$5").append(QChar(0)) << false << 0u;
    QTest::newRow("NUL inside a number") << QStringLiteral("12").append(QChar(0)).append(u'3') << false << 0u;
    QTest::newRow("blank inside a number") << "1 2" << false << 0u;
    QTest::newRow("0x without dollar") << "0x5" << false << 0u;
    // U+0663 is a digit of another script; only ASCII digits count.
    QTest::newRow("digit of another script") << QString(QChar(0x0663)) << false << 0u;
    // U+212A, the Kelvin sign, folds to ASCII K under Unicode case folding, so a case-insensitive
    // match by folding would read this as clBlack.
    QTest::newRow("name with a letter that only folds to ASCII")
        << QStringLiteral("clBlac").append(QChar(0x212A)) << false << 0u;
    // $FF0000nn is the system colour with index nn.
    QTest::newRow("system colour by index") << "$FF00000F" << true << 0x00F0F0F0u;
    // 4278190095 is 0xFF00000F in decimal, the same value as the row above.
    QTest::newRow("system colour by index, decimal") << "4278190095" << true << 0x00F0F0F0u;
    // Index 0x63 has no system colour.
    QTest::newRow("unknown system colour index") << "$FF000063" << false << 0u;
    // Only the high byte 0xFF selects a system colour; any other high byte keeps the number as it
    // is.
    QTest::newRow("other high byte is a plain value") << "$12345678" << true << 0x12345678u;
}

void Components::parseColorText() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint32, value);
    const auto parsed = ParseColorText(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

void Components::formatColorText_data() {
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("named") << 0x00000080u << "clMaroon";
    QTest::newRow("black") << 0x00000000u << "clBlack";
    QTest::newRow("unnamed") << 0x00609FBFu << "$00609FBF";
    QTest::newRow("hex digits upper case") << 0x00ABCDEFu << "$00ABCDEF";
}

void Components::formatColorText() {
    QFETCH(quint32, value);
    QFETCH(QString, text);
    QCOMPARE(FormatColorText(value), text);
    // value_or(0xFFFFFFFF) gives a value no row formats, so a failed parse cannot pass the round
    // trip by chance.
    QCOMPARE(ParseColorText(text).value_or(0xFFFFFFFFu), value); // and back
}

void Components::gifFramesAreCheckedBeforeMemoryIsTaken_data() {
    QTest::addColumn<QByteArray>("gif");
    QTest::addColumn<qint64>("maxPixels");
    QTest::addColumn<QString>("reason");
    QTest::newRow("35 bytes, a 40000 x 40000 frame on a 1 x 1 screen")
        << fault("gif_read-oom-frame-larger-than-screen.gif") << MaxGifReadPixels << "screen";
    QTest::newRow("frame of a gigapixel beside a small screen")
        << fault("gif_read-oom-fuzzer-found.gif") << MaxGifReadPixels << "screen";
    // 13 + 8 = 21 columns, one past the 20-column screen.
    QTest::newRow("frame one pixel past the right edge")
        << gifWithFrame(QSize(20, 10), QRect(13, 0, 8, 10), false) << MaxGifReadPixels << "screen";
    // 3 + 8 = 11 rows, one past the 10-row screen.
    QTest::newRow("frame one pixel below the bottom")
        << gifWithFrame(QSize(20, 10), QRect(0, 3, 20, 8), false) << MaxGifReadPixels << "screen";
    // The screen is 200 x 100 = 20000 pixels and the limit one less, so the screen's size alone is
    // refused, though its frame is 1 x 1.
    QTest::newRow("screen beyond the pixel limit")
        << gifWithFrame(QSize(200, 100), QRect(0, 0, 1, 1), false) << qint64(200 * 100 - 1) << "size";
}

void Components::gifFramesAreCheckedBeforeMemoryIsTaken() {
    QFETCH(QByteArray, gif);
    QFETCH(qint64, maxPixels);
    QFETCH(QString, reason);
    // An empty array would be refused for the wrong reason.
    QVERIFY(!gif.isEmpty());
    QString error;
    QImage image;
    {
        // The lower address space holds only inside this block; its destructor restores the old
        // limit before the checks below allocate anything.
        AddressSpaceLimit limit(qint64(768) << 20);
        image = DecodeGif(gif, &error, maxPixels);
    }
    // A refused GIF gives a null picture and an error naming the reason.
    QVERIFY(image.isNull());
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void Components::gifFrameOnTheScreen_data() {
    QTest::addColumn<bool>("interlaced");
    QTest::newRow("in rows") << false;
    QTest::newRow("interlaced") << true;
}

void Components::gifFrameOnTheScreen() {
    QFETCH(bool, interlaced);
    const QSize screen(24, 30);
    // The frame at (5, 3) ends at column 15 and row 21, inside the 24 x 30 screen.
    const QRect frame(5, 3, 11, 19); // 19 rows: every interlace pass has a remainder
    QString error;
    const QImage image = DecodeGif(gifWithFrame(screen, frame, interlaced), &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    // The picture has the screen's size, not the frame's.
    QCOMPARE(image.size(), screen);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            // Inside the frame the index follows gifWithFrame's pattern in frame coordinates, so
            // (7, 4) is frame pixel (2, 1) with index 3; elsewhere it is the background 5.
            const int want = frame.contains(x, y) ? (x - frame.x() + y - frame.y()) % 4 : 5;
            // pixelIndex works only on an indexed picture, so this also requires the decoded
            // picture to keep its palette.
            QCOMPARE(image.pixelIndex(x, y), want);
        }
}

void Components::gifCutShortIsRefused() {
    const QByteArray gif = EncodeGif(noisyPicture(60, 40));
    QString error;
    QVERIFY(!DecodeGif(gif, &error).isNull());
    // Two thirds of the noisy picture's file ends inside its picture data; the decode must fail
    // and set an error.
    QVERIFY(DecodeGif(gif.left(gif.size() * 2 / 3), &error).isNull());
    QVERIFY(!error.isEmpty());
}

void Components::damagedPicturesAreReported_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason"); // empty: opens
    // Both files come from a 60 x 40 noise picture, so cuts at two thirds land inside pixel data.
    const QByteArray gif = EncodeGif(noisyPicture(60, 40));
    const QByteArray bmp = encoded(noisyPicture(60, 40), "bmp");
    QTest::newRow("GIF whole") << "a.gif" << gif << "";
    QTest::newRow("GIF cut inside its picture data")
        << "a.gif" << gif.left(gif.size() * 2 / 3) << "ends early";
    // Cutting 3 bytes removes the trailer, the zero block ending the picture data and its last
    // data byte.
    QTest::newRow("GIF cut before its last data block ends") << "a.gif" << gif.chopped(3) << "ends early";
    // Only the trailer is missing: every pixel is there, and the picture opens.
    QTest::newRow("GIF without its trailer, picture whole") << "a.gif" << gif.chopped(1) << "";
    QTest::newRow("GIF frame past the right edge of its screen")
        << "a.gif" << gifWithFrame(QSize(20, 10), QRect(13, 0, 8, 10), false) << "within the GIF screen";
    QTest::newRow("GIF frame inside its screen")
        << "a.gif" << gifWithFrame(QSize(20, 10), QRect(3, 2, 8, 5), true) << "";
    QTest::newRow("BMP whole") << "a.bmp" << bmp << "";
    QTest::newRow("BMP cut inside its pixels") << "a.bmp" << bmp.left(bmp.size() * 2 / 3) << "ends early";
    // One missing byte of pixel data is enough to be reported.
    QTest::newRow("BMP one byte short") << "a.bmp" << bmp.chopped(1) << "ends early";
    // 30 bytes end inside the 40-byte info header, which starts at byte 14.
    QTest::newRow("BMP cut inside its header") << "a.bmp" << bmp.left(30) << "ends early";
    QTest::newRow("BMP with colour masks") << "a.bmp" << bmpWithMasks(0xFF0000, 0xFF00, 0xFF) << "";
    // All-zero masks leave no bit for any colour.
    QTest::newRow("BMP with all-zero colour masks") << "a.bmp" << bmpWithMasks(0, 0, 0) << "masks";
    // The same codes serve both rows below, so their refusal comes from the header.
    const QByteArray runs("\x02\x01\x00\x01", 4);
    // Height -2 marks rows stored top first.
    QTest::newRow("BMP run-length, stored top-down")
        << "a.bmp" << runLengthBmp(2, -2, 8, runs) << "run-length";
    // 24 bits a pixel with compression 2, which is run-length only for 4 bits.
    QTest::newRow("BMP run-length, bits a pixel not its kind")
        << "a.bmp" << runLengthBmp(2, 2, 24, runs) << "run-length";
}

void Components::damagedPicturesAreReported() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    // Each row's content is written to a file of the row's name in a fresh temporary folder, so
    // the name is what LoadPhoto sees.
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // LoadPhoto works from the path, so its error must carry the file name besides "damaged" and
    // the row's reason.
    const Pictures::LoadResult result = Pictures::LoadPhoto(path);
    if (reason.isEmpty()) {
        QVERIFY2(result.ok(), qPrintable(result.error));
        return;
    }
    QVERIFY(!result.ok());
    QVERIFY(result.image.isNull());
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    QVERIFY2(result.error.contains(QStringLiteral("damaged")), qPrintable(result.error));
    QVERIFY2(result.error.contains(name), qPrintable(result.error));
}

void Components::pixelLimitHoldsWhateverTheDecoderAnnounces() {
    // A screen of 524 x 12554 whose decoder announced 524 x 557, the first frame's extent.
    const QByteArray gif = fault("picture_read-gif-size-under-announced.gif");
    QVERIFY(!gif.isEmpty());
    // The limit 1,000,000 lies above the announced 524 x 557 = 291,868 pixels and below the
    // screen's 524 x 12554 = 6,578,296, so only a check on the screen refuses the picture, and the
    // message must give the screen's size.
    const Pictures::LoadResult result =
        Pictures::DecodePicture(gif, Pictures::Format::Gif, QStringLiteral("a.gif"), QSize(), 1'000'000);
    QVERIFY(!result.ok());
    QVERIFY2(result.error.contains(QStringLiteral("too large (524 x 12554 pixels")),
             qPrintable(result.error));
    // 7,000,000 is above the screen's pixel count, so the same file opens.
    QVERIFY(Pictures::DecodePicture(gif, Pictures::Format::Gif, QStringLiteral("a.gif"), QSize(), 7'000'000)
                .ok());
}

void Components::heifPhotosOpenUpright_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("orientation");    // of the file, as its rotation and mirroring boxes
    QTest::addColumn<QTransform>("upright"); // what turns the sample into the picture expected
    QTest::addColumn<int>("cut");            // bytes cut off the end
    QTest::addColumn<QSize>("box");          // a thumbnail's box, or none
    QTest::addColumn<QString>("reason");     // empty: opens
    const QTransform none;
    // Each row gives the orientation the file stores and the transform that turns the sample into
    // the picture that should open.
    QTest::newRow("HEIC as it is") << "a.heic" << int(heif_orientation_normal) << none << 0 << QSize() << "";
    QTest::newRow("HEIF name") << "a.HEIF" << int(heif_orientation_normal) << none << 0 << QSize() << "";
    QTest::newRow("turned a quarter clockwise")
        << "a.heic" << int(heif_orientation_rotate_90_cw) << QTransform().rotate(90) << 0 << QSize() << "";
    QTest::newRow("turned a quarter anticlockwise")
        << "a.heic" << int(heif_orientation_rotate_270_cw) << QTransform().rotate(270) << 0 << QSize() << "";
    QTest::newRow("mirrored") << "a.heic" << int(heif_orientation_flip_horizontally)
                              << QTransform().scale(-1, 1) << 0 << QSize() << "";
    QTest::newRow("thumbnail, turned") << "a.heic" << int(heif_orientation_rotate_90_cw)
                                       << QTransform().rotate(90) << 0 << QSize(49, 49) << "";
    QTest::newRow("cut inside its picture data")
        << "a.heic" << int(heif_orientation_normal) << none << 2000 << QSize() << "damaged";
    // A negative cut keeps only the first 40 bytes: the header without picture data.
    QTest::newRow("only its header") << "a.heic" << int(heif_orientation_normal) << none << -40 << QSize()
                                     << "damaged";
}

void Components::heifPhotosOpenUpright() {
    QFETCH(QString, name);
    QFETCH(int, orientation);
    QFETCH(QTransform, upright);
    QFETCH(int, cut);
    QFETCH(QSize, box);
    QFETCH(QString, reason);
    const QImage sample(QStringLiteral(VELMORA_SAMPLE_PHOTO));
    QVERIFY(!sample.isNull());
    QByteArray heic = encodedHeic(sample, heif_orientation(orientation));
    if (heic.isEmpty())
        QSKIP("libheif has no HEVC encoder here");
    // A positive cut chops bytes off the end; a negative one keeps the first -cut bytes.
    heic = cut >= 0 ? heic.chopped(cut) : heic.left(-cut);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(heic);
    file.close();
    // A whole file must be listable by its name; cut files are not checked here.
    QVERIFY(Pictures::IsListablePicture(path) || cut != 0);
    const Pictures::LoadResult result =
        box.isValid() ? Pictures::LoadThumbnail(path, box) : Pictures::LoadPhoto(path);
    if (!reason.isEmpty()) {
        QVERIFY(!result.ok());
        QVERIFY(result.image.isNull());
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
        QVERIFY2(result.error.contains(name), qPrintable(result.error));
        return;
    }
    QVERIFY2(result.ok(), qPrintable(result.error));
    // Decoded pictures come out as BGR888 whatever orientation was applied.
    QCOMPARE(result.image.format(), QImage::Format_BGR888);
    // The expected picture is the sample turned as the file says, so with a quarter turn a W x H
    // sample opens as H x W.
    const QImage expected = sample.transformed(upright);
    if (box.isValid()) {
        // A thumbnail keeps the upright picture's shape and fits inside the box.
        QCOMPARE(result.image.size(), expected.size().scaled(box, Qt::KeepAspectRatio));
    } else {
        QCOMPARE(result.image.size(), expected.size());
    }
    // Lossy coding stays below the bound, while a wrong turn or mirror does not.
    QCOMPARE_LT(lookApart(result.image, expected), 40);
}

void Components::heifStoredThumbnailStandsIn_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QTransform>("upright");
    QTest::addColumn<int>("thumbnailEdge"); // of the thumbnail the file stores
    QTest::addColumn<QSize>("box");         // the cell's, or none: the photo opened
    QTest::addColumn<bool>("fromThumbnail");
    const QTransform none;
    QTest::newRow("covers the cell") << int(heif_orientation_normal) << none << 160 << QSize(49, 49) << true;
    QTest::newRow("covers the cell, turned")
        << int(heif_orientation_rotate_90_cw) << QTransform().rotate(90) << 160 << QSize(49, 49) << true;
    // A thumbnail of at most 32 pixels cannot fill a 49 x 49 cell, so the photo is decoded
    // instead.
    QTest::newRow("smaller than the cell")
        << int(heif_orientation_normal) << none << 32 << QSize(49, 49) << false;
    QTest::newRow("photo opened") << int(heif_orientation_normal) << none << 160 << QSize() << false;
}

// A thumbnail stored in a HEIC file stands in for the photo in a list when it
// is large enough; a document always gets the photo itself.
void Components::heifStoredThumbnailStandsIn() {
    QFETCH(int, orientation);
    QFETCH(QTransform, upright);
    QFETCH(int, thumbnailEdge);
    QFETCH(QSize, box);
    QFETCH(bool, fromThumbnail);
    // Cut to 320 x 240, so thumbnail edges of 160 and 32 give 160 x 120 and 32 x 24.
    const QImage sample = QImage(QStringLiteral(VELMORA_SAMPLE_PHOTO)).copy(0, 0, 320, 240);
    QVERIFY(!sample.isNull());
    // Unlike the photo: red on the left, blue on the right, so that the turn shows.
    QImage stand(sample.size(), QImage::Format_RGB32);
    stand.fill(Qt::blue);
    // The temporary QPainter ends at the semicolon, so the painting is finished before stand is
    // encoded.
    QPainter(&stand).fillRect(0, 0, stand.width() / 2, stand.height(), Qt::red);
    // stand is stored as the file's thumbnail, at most thumbnailEdge on its longer side, under the
    // same orientation as the photo.
    const QByteArray heic = encodedHeic(sample, heif_orientation(orientation), stand, thumbnailEdge);
    if (heic.isEmpty())
        QSKIP("libheif has no HEVC encoder here");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("phone.heic"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(heic);
    file.close();
    // A cell box asks for a list thumbnail; without one the photo itself is opened.
    const Pictures::LoadResult result =
        box.isValid() ? Pictures::LoadThumbnail(path, box) : Pictures::LoadPhoto(path);
    QVERIFY2(result.ok(), qPrintable(result.error));
    // The stored thumbnail is expected turned as the file says, like the photo; the full-sized
    // stand gives the shape, and its size does not matter after scaling.
    const QImage expected = (fromThumbnail ? stand : sample).transformed(upright);
    QCOMPARE(result.image.size(),
             box.isValid() ? expected.size().scaled(box, Qt::KeepAspectRatio) : expected.size());
    // expected is scaled to the result's size so that lookApart compares two pictures of one size.
    QCOMPARE_LT(lookApart(result.image, expected.scaled(result.image.size())), 40);
}

void Components::heifLimitAndContentAreChecked() {
    const QImage sample(QStringLiteral(VELMORA_SAMPLE_PHOTO));
    const QByteArray heic = encodedHeic(sample, heif_orientation_rotate_90_cw);
    if (heic.isEmpty())
        QSKIP("libheif has no HEVC encoder here");
    // The file is turned a quarter, so the error must give the upright size: the sample's height
    // by its width.
    const qint64 pixels = qint64(sample.width()) * sample.height();
    const QString name = QStringLiteral("a.heic");
    // One pixel below the picture's count: refused.
    Pictures::LoadResult result =
        Pictures::DecodePicture(heic, Pictures::Format::Heif, name, QSize(), pixels - 1);
    QVERIFY(!result.ok());
    QVERIFY2(result.error.contains(
                 QStringLiteral("too large (%1 x %2 pixels").arg(sample.height()).arg(sample.width())),
             qPrintable(result.error));
    // A limit equal to the pixel count lets the picture open.
    QVERIFY(Pictures::DecodePicture(heic, Pictures::Format::Heif, name, QSize(), pixels).ok());
    // Other content under a HEIF name, and HEIF content under another name.
    result = Pictures::DecodePicture(encoded(sample, "png"), Pictures::Format::Heif, name);
    // PNG bytes under a HEIF name are refused by their content, not accepted by their name.
    QVERIFY2(result.error.contains(QStringLiteral("not a HEIF picture")), qPrintable(result.error));
    result = Pictures::DecodePicture(heic, Pictures::Format::Jpeg, QStringLiteral("a.jpg"));
    QVERIFY2(result.error.contains(QStringLiteral("not a JPEG picture")), qPrintable(result.error));
}

void Components::heifTooLargeWhateverItsHeaderSays_data() {
    QTest::addColumn<QSize>("header"); // what the file's size box says
    QTest::addColumn<qint64>("limit"); // 0: the program's own
    QTest::addColumn<QSize>("reported");
    const QSize sample = QImage(QStringLiteral(VELMORA_SAMPLE_PHOTO)).size();
    const qint64 pixels = qint64(sample.width()) * sample.height();
    // 40000 x 8000 under the program's own limit Pictures::MaxPixels; the size the header gives is
    // what gets reported.
    QTest::newRow("a side beyond libheif's default limit")
        << QSize(40000, 8000) << qint64(0) << QSize(40000, 8000);
    // The header gives each side a quarter of the true one and the limit is one below the true
    // count, so the true size must be found and reported.
    QTest::newRow("a header that understates its picture") << sample / 4 << pixels - 1 << sample;
}

void Components::heifTooLargeWhateverItsHeaderSays() {
    QFETCH(QSize, header);
    QFETCH(qint64, limit);
    QFETCH(QSize, reported);
    const QByteArray heic =
        encodedHeic(QImage(QStringLiteral(VELMORA_SAMPLE_PHOTO)), heif_orientation_normal);
    if (heic.isEmpty())
        QSKIP("libheif has no HEVC encoder here");
    // withHeaderSize returns its input unchanged when it finds no size box, so the inequality
    // shows at least one was rewritten.
    const QByteArray bytes = withHeaderSize(heic, header);
    QVERIFY(bytes != heic);
    const Pictures::LoadResult result =
        Pictures::DecodePicture(bytes, Pictures::Format::Heif, QStringLiteral("a.heic"), QSize(),
                                limit ? limit : Pictures::MaxPixels);
    QVERIFY(!result.ok());
    QVERIFY(result.image.isNull());
    QVERIFY2(result.error.contains(
                 QStringLiteral("too large (%1 x %2 pixels").arg(reported.width()).arg(reported.height())),
             qPrintable(result.error));
}

void Components::runLengthBmpLeavesNoPixelUndrawn_data() {
    QTest::addColumn<QByteArray>("bmp");
    QTest::addColumn<QStringList>("rows"); // top row first
    QTest::newRow("end of line and of picture before the rows are full")
        << fault("picture_read-bmp-rle-pixels-left-out.bmp") << QStringList{"WWWW", "BBWW"};
    // The colour table holds black, magenta and green only, so each W in the expected rows is a
    // pixel the codes never reach, which the decoder must fill; rows are listed top first, while a
    // BMP of positive height stores its bottom row first.
    QTest::newRow("a jump right and up")
        << runLengthBmp(4, 3, 8, QByteArray("\x01\x01\x00\x02\x02\x01\x01\x02\x00\x01", 10))
        << QStringList{"WWWW", "WWWG", "MWWW"};
    QTest::newRow("no end of picture: the codes run out")
        << runLengthBmp(3, 2, 8, QByteArray("\x03\x02", 2)) << QStringList{"WWW", "GGG"};
    QTest::newRow("indexes as written, an odd count padded")
        << runLengthBmp(4, 1, 8, QByteArray("\x00\x03\x01\x02\x01\x00\x01\x00\x00\x01", 10))
        << QStringList{"MGMK"};
    QTest::newRow("a run past the end of its row is cut off")
        << runLengthBmp(2, 2, 8, QByteArray("\x05\x01\x00\x00\x01\x02\x00\x01", 8))
        << QStringList{"GW", "MM"};
    // A 16-entry table for 4 bits a pixel; entries 3 to 15 are grey.
    QTest::newRow("four bits a pixel, two indexes alternating")
        << runLengthBmp(5, 1, 4, QByteArray("\x03\x12\x00\x01", 4), 16) << QStringList{"MGMWW"};
    QTest::newRow("four bits a pixel, indexes as written")
        << runLengthBmp(4, 1, 4, QByteArray("\x00\x03\x21\x20\x00\x01", 6), 16) << QStringList{"GMGW"};
    // Index 9 is past the three-entry table and must read as black.
    QTest::newRow("an index beyond the colour table is black")
        << runLengthBmp(2, 1, 8, QByteArray("\x01\x09\x01\x01\x00\x01", 6)) << QStringList{"KM"};
}

void Components::runLengthBmpLeavesNoPixelUndrawn() {
    QFETCH(QByteArray, bmp);
    QFETCH(QStringList, rows);
    QVERIFY(!bmp.isEmpty());
    const Pictures::LoadResult result =
        Pictures::DecodePicture(bmp, Pictures::Format::Bmp, QStringLiteral("a.bmp"));
    // Every row must open.
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(lettersOf(result.image), rows);
}

void Components::thumbnailCacheEntriesAreTrustedOnlyWhenCurrent_data() {
    QTest::addColumn<QString>("entry"); // what the cache holds for the photo before the list shows it
    QTest::addColumn<bool>("used");     // the list shows that entry rather than decoding the photo
    QTest::newRow("none") << "none" << false;
    QTest::newRow("current") << "current" << true;
    QTest::newRow("older than the photo") << "stale" << false;
    QTest::newRow("of another file") << "other" << false;
    QTest::newRow("damaged") << "damaged" << false;
    QTest::newRow("not a picture") << "garbage" << false;
}

void Components::thumbnailCacheEntriesAreTrustedOnlyWhenCurrent() {
    QFETCH(QString, entry);
    QFETCH(bool, used);
    QTemporaryDir dir;
    // Points XDG_CACHE_HOME into the temporary folder for this test; the scope guard puts the old
    // value back on any exit, including a failed check.
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    const auto restore = qScopeGuard([&] { qputenv("XDG_CACHE_HOME", oldCache); });
    const QString photo = dir.filePath(QStringLiteral("anna.png"));
    QVERIFY(QImage(QStringLiteral(VELMORA_SAMPLE_PHOTO)).save(photo));
    const QString other = dir.filePath(QStringLiteral("bruna.png"));
    // The copy has the same content at another path.
    QVERIFY(QFile::copy(photo, other));

    // A magenta square, so that a thumbnail taken from the cache shows as one.
    QImage marked(100, 100, QImage::Format_RGB32);
    marked.fill(Qt::magenta);
    // Where the cache keeps the photo's entry in the 128 size class.
    const QString entryPath = ThumbnailCache::EntryPath(photo, 128);
    if (entry == QLatin1String("current") || entry == QLatin1String("other") ||
        entry == QLatin1String("stale") || entry == QLatin1String("damaged")) {
        // For "other" the entry is written for the copy and then moved into the photo's place, so
        // it is a well-formed entry recorded for another file.
        QVERIFY(ThumbnailCache::Write(entry == QLatin1String("other") ? other : photo, 128, marked));
        if (entry == QLatin1String("other"))
            QVERIFY(QFile::rename(ThumbnailCache::EntryPath(other, 128), entryPath));
        if (entry == QLatin1String("stale")) { // the photo was changed after its thumbnail was made
            QFile file(photo);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The photo's modification time moves 60 seconds past what it was when the entry was
            // written, so the entry is older than the photo.
            QVERIFY(file.setFileTime(QFileInfo(photo).lastModified().addSecs(60),
                                     QFileDevice::FileModificationTime));
        }
        if (entry == QLatin1String("damaged")) {
            QFile file(entryPath);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Half the entry's bytes are cut off.
            QVERIFY(file.resize(file.size() / 2));
        }
    } else if (entry == QLatin1String("garbage")) {
        // No entry was written, so the cache folder for this size may not exist yet.
        QVERIFY(QDir().mkpath(ThumbnailCache::FlavourDirectory(128)));
        QFile file(entryPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 300 bytes that form no picture.
        file.write(QByteArray(300, 'x'));
    }

    ThumbnailList list;
    // The cache is read and written only with this set.
    list.setUsesThumbnailCache(true);
    list.setEntries({{photo, QStringLiteral("anna")}});
    // Blocks until the list has made its thumbnails.
    list.waitUntilLoaded();
    const QImage shown =
        list.model()->data(list.model()->index(0), ThumbnailModel::ThumbnailRole).value<QImage>();
    QVERIFY(!shown.isNull());
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    // A magenta middle means the cached entry was shown.
    QCOMPARE(middle == QColor(Qt::magenta), used);
    // Whatever its source, the shown thumbnail fits the list's cell.
    QVERIFY(shown.width() <= list.thumbnailSize() && shown.height() <= list.thumbnailSize());

    // Whatever was there, the cache now holds a current entry of the photo itself.
    const QImage stored = ThumbnailCache::Read(photo, 128);
    QVERIFY(!stored.isNull());
    if (!used) {
        // When the entry was not used, the list wrote a fresh one from the photo scaled to fit
        // 128.
        QCOMPARE(stored.size(), QImage(photo).size().scaled(128, 128, Qt::KeepAspectRatio));
        // The fresh entry is not readable by group or others.
        QCOMPARE(QFile::permissions(entryPath) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
}

void Components::exifThumbnailsServeCellsTheyCover_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("thumbnailSize"); // the sample's shape is 120 x 160
    QTest::addColumn<int>("thumbnailCut");    // bytes cut off the thumbnail's data
    QTest::addColumn<bool>("used");
    // All eight EXIF orientations, each with a 49 x 49 cell that the 120 x 160 thumbnail covers.
    for (int orientation = 1; orientation <= 8; ++orientation)
        QTest::addRow("orientation %d", orientation)
            << orientation << QSize(49, 49) << QSize(120, 160) << 0 << true;
    // Orientation 6 with a 128 cell: the thumbnail is still large enough.
    QTest::newRow("large enough for a 128 cell") << 6 << QSize(128, 128) << QSize(120, 160) << 0 << true;
    // A 256 cell is larger than the thumbnail, so the photo is decoded.
    QTest::newRow("too small for the cell") << 1 << QSize(256, 256) << QSize(120, 160) << 0 << false;
    // A square thumbnail does not match the photo's shape, so it is not used.
    QTest::newRow("of another shape") << 1 << QSize(49, 49) << QSize(160, 160) << 0 << false;
    // 400 bytes cut off the thumbnail leave it undecodable, and the photo is decoded instead.
    QTest::newRow("thumbnail damaged") << 6 << QSize(49, 49) << QSize(120, 160) << 400 << false;
}

void Components::exifThumbnailsServeCellsTheyCover() {
    QFETCH(int, orientation);
    QFETCH(QSize, box);
    QFETCH(QSize, thumbnailSize);
    QFETCH(int, thumbnailCut);
    QFETCH(bool, used);
    const QImage sample(QStringLiteral(VELMORA_SAMPLE_PHOTO));
    QVERIFY(!sample.isNull());
    // The thumbnail is the photo in negative, so that the one shown can be told apart.
    QImage negative = sample.convertToFormat(QImage::Format_RGB32);
    // Inverted colours make the thumbnail far from the photo in lookApart, so the test can tell
    // which one was shown.
    negative.invertPixels();
    const QByteArray thumbnail =
        encoded(negative.scaled(thumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), "jpeg");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anna.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The EXIF block goes in front of Qt's own JPEG of the sample, which carries no EXIF.
    file.write(jpegWithExifThumbnail(sample, orientation, thumbnail.chopped(thumbnailCut)));
    file.close();

    // A plain Qt JPEG has no EXIF thumbnail, so none is found.
    const Pictures::ExifThumbnail exif = Pictures::FindExifThumbnail(encoded(sample, "jpeg"));
    QVERIFY(exif.jpeg.isEmpty());
    // Qt's own reading of the orientation is the picture expected.
    const Pictures::LoadResult photo = Pictures::LoadPhoto(path);
    // The photo as opened is the reference for size and orientation.
    QVERIFY2(photo.ok(), qPrintable(photo.error));
    QImage photoNegative = photo.image.convertToFormat(QImage::Format_RGB32);
    photoNegative.invertPixels();

    const Pictures::LoadResult shown = Pictures::LoadThumbnail(path, box);
    QVERIFY2(shown.ok(), qPrintable(shown.error));
    QCOMPARE(shown.image.format(), QImage::Format_BGR888);
    QVERIFY(shown.image.width() <= box.width() && shown.image.height() <= box.height());
    // The expected size fits the box but never exceeds the photo; a difference of one pixel each
    // way is allowed for rounding.
    const QSize expectedSize =
        photo.image.size().scaled(box, Qt::KeepAspectRatio).boundedTo(photo.image.size());
    QVERIFY(qAbs(shown.image.width() - expectedSize.width()) <= 1);
    QVERIFY(qAbs(shown.image.height() - expectedSize.height()) <= 1);
    // With the thumbnail used the result must look like the negative, otherwise like the photo.
    QCOMPARE_LT(lookApart(shown.image, used ? photoNegative : photo.image), 40);

    // A photo cut off is reported as such, thumbnail or not.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The EXIF block sits at the start, so 500 bytes off the end cut the photo's data and leave
    // the thumbnail whole.
    QVERIFY(file.resize(file.size() - 500));
    file.close();
    const Pictures::LoadResult cut = Pictures::LoadThumbnail(path, box);
    QVERIFY2(cut.error.contains(QStringLiteral("ends early")), qPrintable(cut.error));
}

void Components::registryReadWriteDelete() {
    TestWorkspace workspace;
    const QString root = QLatin1String(Registry::CurrentUser);
    QString text = QStringLiteral("left over");
    // Reading a missing value succeeds and empties text.
    QVERIFY(Registry::Access(root, QStringLiteral("Software\\Velmora9"), QStringLiteral("Missing"), text,
                             true, Registry::Read));
    QCOMPARE(text, QString());

    text = QStringLiteral("42");
    QVERIFY(Registry::Access(root, QStringLiteral("Software\\Velmora9"), QStringLiteral("PercColorMix"), text,
                             true, Registry::Write));
    // A value written through Access reads back through ReadValue.
    QCOMPARE(Registry::ReadValue(QStringLiteral("PercColorMix")), QStringLiteral("42"));

    QVERIFY(Registry::Access(root, QStringLiteral("Software\\Velmora9"), QStringLiteral("PercColorMix"), text,
                             true, Registry::Delete));
    // After a delete the value reads back empty.
    QCOMPARE(Registry::ReadValue(QStringLiteral("PercColorMix")), QString());
}

void Components::registryRejectsForeignKeys() {
    TestWorkspace workspace;
    QString text;
    // Only the current user's root is accepted.
    QVERIFY(!Registry::Access(QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("Software\\Velmora9"),
                              QStringLiteral("Version"), text, true, Registry::Read));
    // A key path with ".." in it is refused.
    QVERIFY(!Registry::Access(QLatin1String(Registry::CurrentUser), QStringLiteral("Software\\..\\x"),
                              QStringLiteral("Version"), text, true, Registry::Read));
}

void Components::registryFailedWriteIsNotReadBack_data() {
    QTest::addColumn<QString>("before"); // empty: the value did not exist
    QTest::newRow("value existed") << "42";
    QTest::newRow("new value") << "";
}

// The store's file cannot be replaced: a write fails, and a later read gives
// what the file holds, not the value that never reached it.
void Components::registryFailedWriteIsNotReadBack() {
    QFETCH(QString, before);
    TestWorkspace workspace;
    // For the row with an old value, 42 is stored first so a read after the failed write must
    // still give it.
    if (!before.isEmpty())
        QVERIFY(Registry::WriteValue(QStringLiteral("PercColorMix"), before));
    // A second value, so the store holds more than the one under test.
    QVERIFY(Registry::WriteValue(QStringLiteral("Other"), QStringLiteral("x")));
    // The folder, not the file, is locked, so the store's file cannot be replaced.
    const QString folder = QFileInfo(Registry::StoreFileName()).absolutePath();
    // Made unwritable for the owner, and for an administrator where the file
    // system can mark a folder unchangeable.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // chattr +i needs root; permissions alone do not stop root, so the unchangeable flag is tried
    // only then.
    const bool immutable = geteuid() == 0 && QProcess::execute(QStringLiteral("chattr"), {"+i", folder}) == 0;
    const bool written = Registry::WriteValue(QStringLiteral("PercColorMix"), QStringLiteral("99"));
    const QString readBack = Registry::ReadValue(QStringLiteral("PercColorMix"));
    // Both changes are undone here, before any check can end the test early with the folder still
    // locked.
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {"-i", folder});
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // If the write still went through, the folder could not be locked here.
    if (written)
        QSKIP("The store's folder cannot be made unwritable here");
    // readBack was taken while the folder was locked.
    QCOMPARE(readBack, before);
    // Once writable again, the store holds what it held, and takes new values.
    QCOMPARE(Registry::ReadValue(QStringLiteral("PercColorMix")), before);
    QVERIFY(Registry::WriteValue(QStringLiteral("PercColorMix"), QStringLiteral("7")));
    QCOMPARE(Registry::ReadValue(QStringLiteral("PercColorMix")), QStringLiteral("7"));
}

void Components::captionTextsDecipher() {
    QCOMPARE(StoredText::CaptionPrefix(), QStringLiteral("Velmora"));
    QCOMPARE(StoredText::CaptionSuffix(), QStringLiteral(" - Hairstyle Designer"));
}

void Components::cursorsHaveTheirTips_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QPoint>("tip");
    QTest::newRow("pencil") << int(CursorTable::Pen) << QPoint(0, 15);
    QTest::newRow("eyedropper") << int(CursorTable::Drop) << QPoint(0, 17);
    QTest::newRow("bucket") << int(CursorTable::Flood) << QPoint(0, 15);
    QTest::newRow("blur") << int(CursorTable::Smooth) << QPoint(0, 0);
    QTest::newRow("duplicate") << int(CursorTable::Clone) << QPoint(0, 10);
    QTest::newRow("make-up") << int(CursorTable::Spray) << QPoint(0, 4);
    QTest::newRow("smudge north") << int(CursorTable::North) << QPoint(8, 0);
    QTest::newRow("smudge east") << int(CursorTable::East) << QPoint(25, 8);
    QTest::newRow("smudge south") << int(CursorTable::South) << QPoint(11, 25);
    QTest::newRow("smudge west") << int(CursorTable::West) << QPoint(0, 12);
}

void Components::cursorsHaveTheirTips() {
    QFETCH(int, slot);
    QFETCH(QPoint, tip);
    // Registering comes before the first lookup.
    CursorTable::RegisterCustomCursors();
    const QCursor cursor = CursorTable::Cursor(slot);
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    // Every cursor has its hot spot at 0, 0; the point where the tool acts comes from TipOffset
    // instead.
    QCOMPARE(cursor.hotSpot(), QPoint(0, 0));
    QCOMPARE(cursor.pixmap().size(), QSize(32, 32));
    QCOMPARE(CursorTable::TipOffset(slot), tip);
    // The drawing reaches the point where the tool acts.
    const QImage image = cursor.pixmap().toImage();
    bool drawnNearTip = false;
    // The 3 x 3 pixels around the tip; any with some alpha counts as drawn.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = tip + QPoint(dx, dy);
            if (image.rect().contains(p) && qAlpha(image.pixel(p)) > 0)
                drawnNearTip = true;
        }
    QVERIFY(drawnNearTip);
}

namespace {

// Calls act with the progress dialog of the running work once it shows.
void whenProgressShows(QWidget* window, std::function<void(QProgressDialog*)> act) {
    // The timer has no parent: it deletes itself once the dialog shows, and stop keeps it from
    // firing again before that deletion.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [window, poll, act = std::move(act)] {
        // The dialog is found among the window's children by object name, so it must be parented
        // to the window.
        auto* dialog = window->findChild<QProgressDialog*>(QStringLiteral("BackgroundProgress"));
        // Until the dialog exists and is visible, the poll waits for its next 10 ms tick.
        if (!dialog || !dialog->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        act(dialog);
    });
    poll->start(10);
}

} // namespace

void Components::backgroundWorkResultLands() {
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Atomic because the worker thread reads it while the window's thread sets it.
    std::atomic<bool> release = false;
    bool dialogShown = false;
    int ticks = 0; // the window's timers go on while the work runs
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    // Runs during Run's waiting, on the window's thread.
    whenProgressShows(&window, [&](QProgressDialog* dialog) {
        dialogShown = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Title"));
        QCOMPARE(dialog->labelText(), QStringLiteral("Working"));
        // QTRY_COMPARE spins the event loop until the bar reaches 40, since setPercent is called
        // from the worker.
        QTRY_COMPARE(dialog->value(), 40); // the bar follows the work
        QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("BackgroundProgressCancel")));
        // Lets the worker finish.
        release = true;
    });
    // Compared inside the work to show on which thread it ran.
    const Qt::HANDLE windowThread = QThread::currentThreadId();
    // Run returns only when the work ends, while the window's events keep flowing, which is what
    // lets the poll and the ticker fire.
    std::optional<QString> result = BackgroundWork::Run(
        &window, {QStringLiteral("Title"), QStringLiteral("Working")},
        [&](BackgroundWork::Progress& progress) {
            progress.setPercent(40);
            while (!release)
                QThread::msleep(5);
            return QStringLiteral("made on %1")
                .arg(QThread::currentThreadId() == windowThread ? "the window's thread" : "a worker");
        });
    // The dialog showed before the work ended.
    QVERIFY(dialogShown);
    QCOMPARE(result, std::optional<QString>(QStringLiteral("made on a worker")));
    // At 5 ms a tick, more than 10 ticks show the event loop ran while Run waited.
    QVERIFY(ticks > 10);
    // Once Run returns, no dialog or override cursor is left.
    QVERIFY(!window.findChild<QProgressDialog*>());
    QVERIFY(!QApplication::overrideCursor());
}

void Components::backgroundWorkCancel_data() {
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("committed");
    QTest::newRow("Cancel clicked") << false << false;
    QTest::newRow("Escape pressed") << true << false;
    QTest::newRow("Cancel after the work committed") << false << true;
}

void Components::backgroundWorkCancel() {
    QFETCH(bool, byKey);
    QFETCH(bool, committed);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Both are shared between the window's thread and the worker.
    std::atomic<bool> release = false, sawCancel = false;
    whenProgressShows(&window, [&](QProgressDialog* dialog) {
        if (byKey) {
            dialog->activateWindow();
            // Escape goes to the focused widget, so the dialog must be active first.
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BackgroundProgressCancel")),
                              Qt::LeftButton);
        }
        release = true;
    });
    std::optional<int> result =
        BackgroundWork::Run(&window, {QStringLiteral("Title"), QStringLiteral("Working")},
                            [&](BackgroundWork::Progress& progress) {
                                // commit gives false when the cancel came before it; the work then
                                // stops with 0, which Run does not hand back.
                                if (committed && !progress.commit())
                                    return 0;
                                // A committed work is not told to stop: it ends as it would have.
                                while (!release && !progress.cancelled())
                                    QThread::msleep(5);
                                // Records whether the work was told to stop.
                                sawCancel = progress.cancelled();
                                return 7;
                            });
    // A cancelled work sees the cancel; a committed one is never told.
    QCOMPARE(sawCancel.load(), !committed);
    // A cancelled run gives nullopt although the lambda returns 7; a committed run keeps its
    // result.
    QCOMPARE(result, committed ? std::optional<int>(7) : std::nullopt);
    QVERIFY(!window.findChild<QProgressDialog*>());
    QVERIFY(!QApplication::overrideCursor());
}

void Components::backgroundWorkOutlivesItsWindow() {
    // On the heap so the callback can delete the window while Run still waits.
    auto* window = new QWidget;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // guard becomes null once the window is deleted.
    QPointer<QWidget> guard = window;
    std::atomic<bool> release = false;
    whenProgressShows(window, [&](QProgressDialog*) {
        // Deleting the window also deletes the dialog parented to it.
        delete window; // the dialog goes with it
        release = true;
    });
    const std::optional<int> result = BackgroundWork::Run(
        window, {QStringLiteral("Title"), QStringLiteral("Working")}, [&release](BackgroundWork::Progress&) {
            while (!release)
                QThread::msleep(5);
            return 3;
        });
    // The window is gone, yet Run still returns the work's result and clears the cursor.
    QVERIFY(!guard);
    QCOMPARE(result, std::optional<int>(3));
    QVERIFY(!QApplication::overrideCursor());
}

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(Components)
#include "tst_components.moc"
