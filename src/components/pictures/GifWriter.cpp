/*
 * Converts pictures to and from single-frame GIF through giflib. Writing flattens alpha onto white
 * and counts the distinct colours in a hash table. It then reduces them to at most 255 by a
 * weighted median cut, with white held as palette entry 0, and streams the indexed rows into a
 * QByteArray; WriteGifFile stores those bytes through QSaveFile. Reading feeds giflib from a
 * QBuffer and skips extensions up to the first image. It checks every size before memory is taken
 * and places the possibly interlaced frame on a canvas filled with the background colour.
 */
#include "components/pictures/GifWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

// White is fixed as palette entry 0; pixels of exactly this value skip counting and map straight
// to index 0.
constexpr QRgb kWhite = 0xFFFFFFFFu;
// This is the largest screen side, in pixels, that DecodeGif accepts.
constexpr int kMaxReadSide = 16384;

struct ColourCount {
    QRgb rgb;
    quint32 count;
};

// Axis 0, 1 and 2 select red, green and blue.
int Channel(QRgb c, int axis) {
    return axis == 0 ? qRed(c) : axis == 1 ? qGreen(c) : qBlue(c);
}

// A box of the median cut: a range of the colour list with its extent.
struct Box {
    // begin..end is a half-open range of the colour list; the median cut sorts only within that
    // range.
    int begin = 0;
    int end = 0;
    // The sum of the range's counts; it weights the choice of which box to split and is the
    // divisor in BoxMean.
    quint64 pixels = 0;
    // The channel with the widest spread; range is that spread, 0 for a box of one colour.
    int axis = 0;
    int range = 0;
};

// One pass collects each channel's minimum and maximum; only a strictly larger spread replaces the
// axis, so ties go to the lower axis. Example: (10,200,30) and (90,180,30) give spreads 80, 20 and
// 0, so axis 0 and range 80.
Box MakeBox(const std::vector<ColourCount>& colours, int begin, int end) {
    Box box{begin, end, 0, 0, 0};
    std::array<int, 3> lo{255, 255, 255};
    std::array<int, 3> hi{0, 0, 0};
    for (int i = begin; i < end; ++i) {
        box.pixels += colours[size_t(i)].count;
        for (int a = 0; a < 3; ++a) {
            const int v = Channel(colours[size_t(i)].rgb, a);
            lo[size_t(a)] = std::min(lo[size_t(a)], v);
            hi[size_t(a)] = std::max(hi[size_t(a)], v);
        }
    }
    for (int a = 0; a < 3; ++a) {
        if (hi[size_t(a)] - lo[size_t(a)] > box.range) {
            box.range = hi[size_t(a)] - lo[size_t(a)];
            box.axis = a;
        }
    }
    return box;
}

// Splits boxes until there are `wanted` of them. The box chosen is the one with
// the largest extent weighted by its pixel count, so large smooth areas get
// more entries than rare outliers. Sorting uses a total order so the result
// never depends on the sort algorithm's handling of ties.
std::vector<Box> MedianCut(std::vector<ColourCount>& colours, int wanted) {
    std::vector<Box> boxes{MakeBox(colours, 0, int(colours.size()))};
    while (int(boxes.size()) < wanted) {
        int pick = -1;
        quint64 best = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            const Box& b = boxes[size_t(i)];
            // A one-colour box cannot be split; when no box can, the loop ends early, so a picture
            // of 40 colours yields 40 boxes.
            if (b.end - b.begin < 2)
                continue;
            // Example: a box of range 100 holding 1000 pixels scores 100000 and is split before
            // one of range 200 holding 300 pixels (60000).
            const quint64 score = quint64(b.range) * b.pixels;
            // Only a strictly higher score displaces the pick, so the earliest of equally scored
            // boxes is split.
            if (pick < 0 || score > best) {
                pick = i;
                best = score;
            }
        }
        if (pick < 0)
            break;
        const Box box = boxes[size_t(pick)];
        const int axis = box.axis;
        std::sort(colours.begin() + box.begin, colours.begin() + box.end,
                  [axis](const ColourCount& x, const ColourCount& y) {
                      const int cx = Channel(x.rgb, axis);
                      const int cy = Channel(y.rgb, axis);
                      return cx != cy ? cx < cy : x.rgb < y.rgb;
                  });
        // The split falls after the colour at which the running count first reaches half the box's
        // pixels, but never at the end, so both halves keep a colour. Example: counts 5, 1, 1, 1
        // (8 pixels) split after the first colour, 5 against 3.
        quint64 seen = 0;
        int split = box.begin + 1;
        for (int i = box.begin; i < box.end - 1; ++i) {
            seen += colours[size_t(i)].count;
            split = i + 1;
            if (seen * 2 >= box.pixels)
                break;
        }
        // The left half replaces the old box and the right half is appended, so the boxes stay
        // disjoint and together cover the whole list.
        boxes[size_t(pick)] = MakeBox(colours, box.begin, split);
        boxes.push_back(MakeBox(colours, split, box.end));
    }
    return boxes;
}

// Returns the count-weighted mean of each channel, rounded to nearest by adding n/2 before
// dividing. Example: values 0 and 255, one pixel each, give (255 + 1) / 2 = 128. n is never 0,
// since every box holds at least one counted colour.
QRgb BoxMean(const std::vector<ColourCount>& colours, const Box& box) {
    quint64 r = 0, g = 0, b = 0;
    for (int i = box.begin; i < box.end; ++i) {
        const ColourCount& c = colours[size_t(i)];
        r += quint64(qRed(c.rgb)) * c.count;
        g += quint64(qGreen(c.rgb)) * c.count;
        b += quint64(qBlue(c.rgb)) * c.count;
    }
    const quint64 n = box.pixels;
    QRgb mean = qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n));
    // Near-white colours must not round to the transparent white.
    if (mean == kWhite)
        mean = qRgb(255, 255, 254);
    return mean;
}

// Alpha is flattened onto white because white is the hairstyles' background.
QImage FlattenOntoWhite(const QImage& image) {
    // Without alpha only the format changes, so the code below can read one QRgb per pixel either
    // way.
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size(), QImage::Format_RGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(src[x]);
            auto blend = [a](int c) {
                // Integer form of c·a/255 + 255·(255−a)/255, rounded; alpha 0 gives 255 whatever
                // the colour, and alpha 255 keeps c.
                return (c * a + 255 * (255 - a) + 127) / 255;
            };
            dst[x] = qRgb(blend(qRed(src[x])), blend(qGreen(src[x])), blend(qBlue(src[x])));
        }
    }
    return out;
}

// GifErrorString may return null for codes it does not know; the number is then shown instead.
QString GifErrorText(int code) {
    const char* text = GifErrorString(code);
    return text ? QString::fromLatin1(text) : QStringLiteral("giflib error %1").arg(code);
}

// giflib's write callback: UserData is the QByteArray handed to EGifOpen, and returning the full
// length tells giflib every byte was taken.
int AppendToBytes(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// giflib's read callback over the QBuffer from DecodeGif; it passes on whatever count the device
// delivers, which may be short at the end of the data.
int ReadFromDevice(GifFileType* gif, GifByteType* data, int length) {
    auto* device = static_cast<QIODevice*>(gif->UserData);
    return int(device->read(reinterpret_cast<char*>(data), length));
}

} // namespace

// Returns an Indexed8 image whose entry 0 is white; the other entries, at most 255, come from the
// median cut.
QImage ReduceTo256Colours(const QImage& image) {
    if (image.isNull())
        return {};
    const QImage rgb = FlattenOntoWhite(image);
    const int w = rgb.width();
    const int h = rgb.height();

    // Count the colours in an open-addressing table; keys carry alpha 0xFF,
    // so 0 marks an empty slot.
    size_t tableSize = 1024;
    // The size is a power of two, so masking replaces modulo, and at least twice the pixel count,
    // so probing always meets an empty slot. Example: 100 × 100 = 10000 pixels need 20000 slots,
    // giving 32768.
    while (tableSize < size_t(w) * size_t(h) * 2)
        tableSize *= 2;
    std::vector<QRgb> keys(tableSize, 0);
    std::vector<quint32> values(tableSize, 0);
    auto slotOf = [&](QRgb c) {
        // Multiplicative hash: the product wraps modulo 2^32, its low bits pick the first slot,
        // and linear probing follows.
        size_t i = (c * 2654435761u) & (tableSize - 1);
        while (keys[i] != 0 && keys[i] != c)
            i = (i + 1) & (tableSize - 1);
        return i;
    };
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Alpha is forced to 0xFF so that no key is ever 0, the empty mark.
            const QRgb c = row[x] | 0xFF000000u;
            // White is not counted, since it has its own entry 0.
            if (c == kWhite)
                continue;
            const size_t i = slotOf(c);
            keys[i] = c;
            ++values[i];
        }
    }
    // Sorted, so the result does not depend on the table's layout.
    std::vector<ColourCount> colours;
    for (size_t i = 0; i < tableSize; ++i)
        if (keys[i] != 0)
            colours.push_back({keys[i], values[i]});
    std::sort(colours.begin(), colours.end(),
              [](const ColourCount& x, const ColourCount& y) { return x.rgb < y.rgb; });

    // Entry 0 is white; the others are found by the median cut (or are the
    // picture's own colours when there are few enough). The table's values
    // become the palette index of each colour.
    QList<QRgb> table{kWhite};
    if (!colours.empty()) {
        // 255 boxes at most leaves room for white in a 256-entry table.
        const std::vector<Box> boxes = MedianCut(colours, 255);
        for (const Box& box : boxes) {
            // The index is taken before the append, so the first box becomes entry 1.
            const quint32 index = quint32(table.size());
            table.append(BoxMean(colours, box));
            // values changes meaning here from count to palette index; slotOf still finds each
            // colour because the keys are unchanged.
            for (int i = box.begin; i < box.end; ++i)
                values[slotOf(colours[size_t(i)].rgb)] = index;
        }
    }

    QImage out(w, h, QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const QRgb c = src[x] | 0xFF000000u;
            // Every non-white pixel was counted above, so its slot holds a palette index by now.
            dst[x] = c == kWhite ? uchar(0) : uchar(values[slotOf(c)]);
        }
    }
    return out;
}

QByteArray EncodeGif(const QImage& image, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    if (image.isNull())
        return fail(QStringLiteral("the picture is empty"));
    // GIF stores width and height in 16 bits each.
    if (image.width() > 65535 || image.height() > 65535)
        return fail(QStringLiteral("a GIF picture is at most 65535 pixels wide and high"));

    // An Indexed8 picture keeps its own table; anything else is reduced first.
    const QImage indexed = image.format() == QImage::Format_Indexed8 ? image : ReduceTo256Colours(image);
    const QList<QRgb> table = indexed.colorTable();
    if (table.isEmpty() || table.size() > 256)
        return fail(QStringLiteral("the picture has no usable colour table"));
    // Each index must lie inside the table, since the rows are handed to giflib unchanged.
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* row = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x)
            if (row[x] >= table.size())
                return fail(
                    QStringLiteral("a pixel uses colour %1 of a table of %2").arg(row[x]).arg(table.size()));
    }

    // giflib wants a colour map of a power-of-two size; unused entries are black.
    int bits = 1;
    // Example: 200 entries give bits 8, a map of 256; bits starts at 1, so even a one-colour table
    // gets a map of two.
    while ((1 << bits) < table.size())
        ++bits;
    std::vector<GifColorType> colours(size_t(1) << bits, GifColorType{0, 0, 0});
    for (int i = 0; i < table.size(); ++i)
        colours[size_t(i)] = GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                                          GifByteType(qBlue(table[i]))};
    // unique_ptr frees the map on every return path below.
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(
        GifMakeMapObject(int(colours.size()), colours.data()), GifFreeMapObject);
    if (!map)
        return fail(QStringLiteral("out of memory"));

    QByteArray bytes;
    int code = 0;
    // Output reaches bytes through AppendToBytes; if opening fails, code receives giflib's reason.
    GifFileType* gif = EGifOpen(&bytes, AppendToBytes, &code);
    if (!gif)
        return fail(GifErrorText(code));
    const int w = indexed.width();
    const int h = indexed.height();
    // bits is the colour resolution, 0 the background index and map the global table; the image
    // then covers the whole screen, is not interlaced and has no local map.
    bool ok = EGifPutScreenDesc(gif, w, h, bits, 0, map.get()) != GIF_ERROR &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), w) != GIF_ERROR;
    if (!ok) {
        // The error is read before EGifCloseFile, which frees gif.
        code = gif->Error;
        EGifCloseFile(gif, nullptr);
        return fail(GifErrorText(code));
    }
    // Closing writes the GIF trailer, so a failure here also leaves the bytes incomplete.
    if (EGifCloseFile(gif, &code) == GIF_ERROR)
        return fail(GifErrorText(code));
    return bytes;
}

// Encodes the picture and writes the bytes through QSaveFile; every message names the file.
bool WriteGifFile(const QImage& image, const QString& path, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    QString why;
    const QByteArray bytes = EncodeGif(image, &why);
    if (bytes.isEmpty())
        return fail(why);
    // QSaveFile writes beside the target and renames only on commit; without a
    // commit (or when it fails) the temporary file is removed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // A short write counts as failure; the reason is read before cancelWriting, which drops the
    // temporary file.
    if (file.write(bytes) != bytes.size()) {
        why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

// Decodes only the first image of the data; maxPixels bounds the area of the logical screen.
QImage DecodeGif(const QByteArray& bytes, QString* error, qint64 maxPixels) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QImage();
    };
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    int code = 0;
    GifFileType* opened = DGifOpen(&device, ReadFromDevice, &code);
    if (!opened)
        return fail(GifErrorText(code));
    std::unique_ptr<GifFileType, void (*)(GifFileType*)> gif(
        opened, [](GifFileType* g) { DGifCloseFile(g, nullptr); });
    const int w = gif->SWidth;
    const int h = gif->SHeight;
    // These limits are checked before anything sized by them is allocated; for example, 20000 × 10
    // fails on the side limit although its area is small.
    if (w <= 0 || h <= 0 || w > kMaxReadSide || h > kMaxReadSide || qint64(w) * h > maxPixels)
        return fail(QStringLiteral("unsupported picture size %1 x %2").arg(w).arg(h));

    // Records up to the first picture; extensions are skipped.
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return fail(GifErrorText(gif->Error));
        if (record == IMAGE_DESC_RECORD_TYPE)
            break;
        if (record == TERMINATE_RECORD_TYPE)
            return fail(QStringLiteral("the file holds no picture"));
        if (record != EXTENSION_RECORD_TYPE)
            return fail(GifErrorText(D_GIF_ERR_WRONG_RECORD));
        int extensionCode = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &extensionCode, &block) == GIF_ERROR)
            return fail(GifErrorText(gif->Error));
        // Sub-blocks are read until giflib returns a null block, which ends the extension.
        while (block) {
            if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                return fail(GifErrorText(gif->Error));
        }
    }
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return fail(GifErrorText(gif->Error));
    // The frame must lie on the logical screen, checked before any memory is
    // taken for it: a few bytes can claim a frame of gigapixels.
    const GifImageDesc d = gif->Image;
    // Written as Left > w − Width rather than Left + Width > w, so no sum can overflow. Example: a
    // 100 × 50 frame at (10, 0) on a screen 100 wide fails, because 10 > 0.
    if (d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0 || d.Left > w - d.Width ||
        d.Top > h - d.Height)
        return fail(
            QStringLiteral("the picture (%1 x %2 at %3, %4) does not lie within the screen of %5 x %6")
                .arg(d.Width)
                .arg(d.Height)
                .arg(d.Left)
                .arg(d.Top)
                .arg(w)
                .arg(h));
    // A local colour map takes precedence over the global one.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount < 1)
        return fail(QStringLiteral("the file has no colour map"));
    // Longer maps are cut to the 256 entries that Indexed8 can hold.
    const int count = std::min(map->ColorCount, 256);
    QList<QRgb> table;
    for (int i = 0; i < count; ++i)
        table.append(qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    // A background index outside the map falls back to entry 0.
    const int background = gif->SBackGroundColor < count ? gif->SBackGroundColor : 0;

    // Rows arrive in file order (interlaced pictures in four passes); memory
    // grows with the rows that really are in the file.
    std::vector<GifByteType> rows;
    for (int y = 0; y < d.Height; ++y) {
        // The buffer grows one row at a time, so a file that ends early fails after taking memory
        // only for the rows it holds.
        rows.resize(size_t(y + 1) * size_t(d.Width));
        if (DGifGetLine(gif.get(), rows.data() + size_t(y) * size_t(d.Width), d.Width) == GIF_ERROR)
            return fail(GifErrorText(gif->Error));
    }
    std::vector<int> target(size_t(d.Height));
    // target maps arrival order to picture row. Interlaced rows come as every 8th from 0, every
    // 8th from 4, every 4th from 2, then every 2nd from 1; for 10 rows that is 0, 8, 4, 2, 6, 1,
    // 3, 5, 7, 9.
    if (d.Interlace) {
        int next = 0;
        for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
            for (int y = start; y < d.Height; y += step)
                target[size_t(next++)] = y;
    } else {
        for (int y = 0; y < d.Height; ++y)
            target[size_t(y)] = y;
    }

    QImage out(w, h, QImage::Format_Indexed8);
    if (out.isNull())
        return fail(QStringLiteral("out of memory"));
    out.setColorTable(table);
    // Pixels outside the frame show the background colour.
    out.fill(uint(background));
    for (int row = 0; row < d.Height; ++row) {
        // The frame is offset by its place on the screen; the bounds check above keeps every row
        // and column inside the image.
        uchar* dst = out.scanLine(d.Top + target[size_t(row)]) + d.Left;
        const GifByteType* src = rows.data() + size_t(row) * size_t(d.Width);
        // A damaged file may use indices beyond its map; they read as entry 0.
        for (int x = 0; x < d.Width; ++x)
            dst[x] = src[x] < count ? src[x] : uchar(0);
    }
    return out;
}

QImage ReadGifFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return {};
    }
    QString why;
    // The whole file is read into memory and decoded with DecodeGif's default pixel limit.
    QImage image = DecodeGif(file.readAll(), &why);
    if (image.isNull() && error)
        *error = QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), why);
    return image;
}
