// The picture buffer and the tone, colour and sharpening routines on it.
#include "imaging/FastDib.h"
#include "imaging/PixelKernels.h"
#include "imaging/PixelRoutines.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <vector>

using PixelKernels::Isa;

// Registers TChannelMasks with Qt's meta-type system, so sixteenBit_data can add it as a QTest
// data column and sixteenBit can QFETCH it.
Q_DECLARE_METATYPE(TChannelMasks)

namespace {

// Marker byte that RandomDib writes into every row's padding; PaddingIntact later checks that no
// routine wrote past the used part of a row.
constexpr std::uint8_t kPad = 0xA5;

// A picture with random pixels and padding bytes set to kPad.
TFastDIB RandomDib(int width, int height, int bpp, quint32 seed, TChannelMasks masks = {}) {
    TFastDIB dib;
    // An all-zero masks argument selects the Allocate overload without masks, so callers that pass
    // none get the plain layout for the depth; any other value goes through unchanged.
    const bool ok =
        masks == TChannelMasks{} ? dib.Allocate(width, height, bpp) : dib.Allocate(width, height, bpp, masks);
    // Q_ASSERT is compiled out in release builds, so there the result of Allocate is not checked.
    Q_ASSERT(ok);
    QRandomGenerator rng(seed);
    // The used bytes are the ones that hold pixel bits. For example, 5 pixels at 24 bits give a
    // stride of 16 and padding of 1, so bytes 0..14 get random values and byte 15 gets kPad.
    const int used = dib.RowStride() - dib.RowPadding();
    for (int y = 0; y < dib.Rows(); ++y) {
        std::uint8_t* row = dib.RowStarts()[y];
        for (int i = 0; i < dib.RowStride(); ++i)
            row[i] = i < used ? std::uint8_t(rng.bounded(256)) : kPad;
    }
    // All four fields of every colour-table entry are randomised too, so applyLutsColourTable and
    // membersIgnoreOtherDepths can see exactly which entries and fields a routine changed.
    for (auto& q : dib.ColorTable())
        q = TRgbQuad{std::uint8_t(rng.bounded(256)), std::uint8_t(rng.bounded(256)),
                     std::uint8_t(rng.bounded(256)), std::uint8_t(rng.bounded(256))};
    return dib;
}

// A 24-bit picture whose memory rows hold the given grey values, one per pixel.
TFastDIB GreyDib24(int width, int height, const std::vector<int>& values) {
    TFastDIB dib;
    dib.Allocate(width, height, 24);
    // Rows are filled in memory order. For a bottom-up picture (positive height),
    // values[0..width-1] therefore go into the bottom image row, and the expected lists in
    // sharpenInPlaceOrder_data are written in that same memory order.
    for (int y = 0; y < dib.Rows(); ++y)
        for (int x = 0; x < width; ++x)
            std::memset(dib.RowStarts()[y] + 3 * x, values[std::size_t(y * width + x)], 3);
    return dib;
}

// Reads back one grey per pixel, in memory order, from the first byte. When the three bytes of a
// pixel differ, it appends -1 after the value, so the list can no longer equal a list of plain
// greys.
std::vector<int> Greys24(const TFastDIB& dib) {
    std::vector<int> out;
    for (int y = 0; y < dib.Rows(); ++y)
        for (int x = 0; x < dib.Width(); ++x) {
            const std::uint8_t* p = dib.RowStarts()[y] + 3 * x;
            out.push_back(p[0]);
            if (p[1] != p[0] || p[2] != p[0])
                out.push_back(-1); // channels drifted apart
        }
    return out;
}

// QRandomGenerator with a fixed seed is deterministic, so the same seed always gives the same
// 256-entry table across runs.
TLut RandomLut(quint32 seed) {
    TLut lut;
    QRandomGenerator rng(seed);
    for (auto& v : lut)
        v = std::uint8_t(rng.bounded(256));
    return lut;
}

// True when every padding byte still holds kPad. This is only meaningful on pictures whose padding
// was set to kPad, either by RandomDib or by hand as in sixteenBit.
bool PaddingIntact(const TFastDIB& dib) {
    const int used = dib.RowStride() - dib.RowPadding();
    for (int y = 0; y < dib.Rows(); ++y)
        for (int i = used; i < dib.RowStride(); ++i)
            if (dib.RowStarts()[y][i] != kPad)
                return false;
    return true;
}

// Keeps only those of the two candidate instruction sets that PixelKernels reports as usable on
// this processor. The list may be empty; then the *_data functions below skip, and sharpenFormula
// runs only Isa::Plain.
QList<Isa> VectorIsas() {
    QList<Isa> isas;
    for (Isa isa : {Isa::Avx2, Isa::Avx512Vbmi})
        if (PixelKernels::IsaAvailable(isa))
            isas << isa;
    return isas;
}

// The five-point filter exactly as described, one read at a time, for 1-, 3-
// and 4-byte pixels: the independent yardstick for the fast paths.
void LiteralFilter(TFastDIB& dib, int pixelBytes, int d, long long wpl, long long wpr, long long wnl,
                   long long wnr, long long wc) {
    // The divisor is the sum of the five weights. For the sharpen weights 1, 1, 1, 1, -10 it is
    // -6, so a centre of 100 among neighbours of 50 gives (200 - 1000) / -6 = 133. A zero sum
    // would divide by zero, so it is replaced by 1 and the weighted sum is only clamped.
    long long div = wpl + wpr + wnl + wnr + wc;
    if (div == 0)
        div = 1;
    const long long rows = dib.Rows(), width = dib.Width();
    // Only the first three bytes of a 4-byte pixel are filtered; the fourth keeps its value.
    // 1-byte pixels have one channel.
    const int channels = pixelBytes == 1 ? 1 : 3;
    for (long long y = 0; y < rows; ++y) {
        // Rows above and below are clamped to the picture, so the first and last rows serve as
        // their own Prev or Next. Because the filter works in place, row y - d has already been
        // rewritten when y >= d, while row y + d still holds old values. The fast paths are
        // expected to read in that same order.
        std::uint8_t* prev = dib.RowStarts()[std::clamp(y - d, 0LL, rows - 1)];
        std::uint8_t* next = dib.RowStarts()[std::clamp(y + d, 0LL, rows - 1)];
        std::uint8_t* cur = dib.RowStarts()[y];
        for (long long x = 0; x < width; ++x) {
            // Columns clamp the same way. Everything is long long, so a distance of INT_MAX cannot
            // overflow x + d; with that distance every pixel reads the first and last columns.
            const long long l = std::clamp(x - d, 0LL, width - 1) * pixelBytes;
            const long long r = std::clamp(x + d, 0LL, width - 1) * pixelBytes;
            for (int c = 0; c < channels; ++c) {
                const long long v = (wpl * prev[l + c] + wc * cur[x * pixelBytes + c] + wpr * prev[r + c] +
                                     wnl * next[l + c] + wnr * next[r + c]) /
                                    div;
                // The result is clamped before it is stored. For example, neighbours of 0 around a
                // centre of 200 give -2000 / -6 = 333, which is stored as 255.
                cur[x * pixelBytes + c] = std::uint8_t(std::clamp(v, 0LL, 255LL));
            }
        }
    }
}

// Compares every byte of pixel memory, padding included, but not the colour table.
bool SameBytes(const TFastDIB& a, const TFastDIB& b) {
    return a.DataSize() == b.DataSize() &&
           std::memcmp(a.Pixels(), b.Pixels(), std::size_t(a.DataSize())) == 0;
}

} // namespace

// Each private slot is one QTest case. A slot with a matching _data slot runs once per row added
// there, and QFETCH reads that row's columns by name and type.
class ColourPixels : public QObject {
    Q_OBJECT
private slots:
    // TFastDIB
    void allocateLayout_data();
    void allocateLayout();
    void allocateKeepsMemoryWhenNothingChanges();
    void allocateRefusesImpossiblePictures_data();
    void allocateRefusesImpossiblePictures();
    void loadKeepsDepth_data();
    void loadKeepsDepth();
    void drawToCopiesUnscaledInPictureOrientation_data();
    void drawToCopiesUnscaledInPictureOrientation();
    void memoryDcPaintsIntoThePixels();

    // tables
    void rampLut_data();
    void rampLut();
    void toneTables_data();
    void toneTables();
    void outOfRangeAmountsCountAsTheLimit();

    // tables onto pictures
    void applyLutsBytes_data();
    void applyLutsBytes();
    void applyLutsColourTable_data();
    void applyLutsColourTable();
    void sixteenBit_data();
    void sixteenBit();
    void unusableMasksLeaveSixteenBitAlone();
    void membersIgnoreOtherDepths();

    // saturation
    void saturation_data();
    void saturation();
    void saturationWithOtherTables();

    // filter
    void sharpenFormula_data();
    void sharpenFormula();
    void sharpenInPlaceOrder_data();
    void sharpenInPlaceOrder();
    void sharpenLeavesUniformAndDistanceZero_data();
    void sharpenLeavesUniformAndDistanceZero();
    void filterMatchesLiteralReading_data();
    void filterMatchesLiteralReading();
    void filterSixteenBitFields();

    // vector and threaded forms
    void lutKernelsAgree_data();
    void lutKernelsAgree();
    void saturationKernelsAgree_data();
    void saturationKernelsAgree();
    void sharpenKernelsAgree_data();
    void sharpenKernelsAgree();
    void largePicturesMatchPlainLoop();
};

// ---------------------------------------------------------------- TFastDIB

void ColourPixels::allocateLayout_data() {
    // In the rows below, the stride is the row length rounded up to a multiple of 4 bytes, and the
    // padding is what follows the last byte holding pixel bits. For example, 9 pixels at 4 bits
    // need 36 bits, so 5 bytes are used, the stride is 8 and the padding is 3; 33 pixels at 1 bit
    // also use 5 bytes.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("stride");
    QTest::addColumn<int>("padding");
    QTest::newRow("24, width 5, bottom-up") << 5 << 3 << 24 << 16 << 1;
    QTest::newRow("24, width 4, top-down") << 4 << -2 << 24 << 12 << 0;
    QTest::newRow("24, width 1") << 1 << 1 << 24 << 4 << 1;
    QTest::newRow("32") << 3 << 2 << 32 << 12 << 0;
    QTest::newRow("16, width 3") << 3 << 2 << 16 << 8 << 2;
    QTest::newRow("8, width 2") << 2 << 2 << 8 << 4 << 2;
    QTest::newRow("4, width 9") << 9 << 1 << 4 << 8 << 3;
    QTest::newRow("1, width 3") << 3 << 1 << 1 << 4 << 3;
    QTest::newRow("1, width 33") << 33 << 1 << 1 << 8 << 3;
}

void ColourPixels::allocateLayout() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bpp);
    QFETCH(int, stride);
    QFETCH(int, padding);
    TFastDIB dib;
    QVERIFY(dib.Allocate(width, height, bpp));
    QCOMPARE(dib.Width(), width);
    QCOMPARE(dib.Height(), height);
    // The row count is the absolute height whichever way the picture is stored.
    QCOMPARE(dib.Rows(), std::abs(height));
    QCOMPARE(int(dib.BitsPerPixel()), bpp);
    QCOMPARE(dib.RowStride(), stride);
    QCOMPARE(dib.RowPadding(), padding);
    QCOMPARE(dib.DataSize(), stride * std::abs(height));
    // A negative height means a top-down picture; a positive one means bottom-up.
    QCOMPARE(dib.IsTopDown(), height < 0);
    // RowStarts indexes memory rows: entry i is i strides past Pixels in both orientations, so
    // bottom-up pictures are not reversed here.
    for (int i = 0; i < dib.Rows(); ++i)
        QCOMPARE(dib.RowStarts()[i], dib.Pixels() + i * stride);
    // Freshly allocated memory is zero-filled, padding included.
    QVERIFY(std::all_of(dib.Pixels(), dib.Pixels() + dib.DataSize(), [](std::uint8_t b) { return b == 0; }));
}

void ColourPixels::allocateKeepsMemoryWhenNothingChanges() {
    TFastDIB dib;
    QVERIFY(dib.Allocate(7, 5, 24));
    dib.Pixels()[4] = 99;
    std::uint8_t* const memory = dib.Pixels();
    // Repeating Allocate with the same width, height and depth keeps the buffer: both the pointer
    // and the byte written at offset 4 survive.
    QVERIFY(dib.Allocate(7, 5, 24));
    QCOMPARE(dib.Pixels(), memory);
    QCOMPARE(dib.Pixels()[4], std::uint8_t(99));

    // Turning the picture over is a new header: fresh, zeroed memory.
    QVERIFY(dib.Allocate(7, -5, 24));
    QCOMPARE(dib.Pixels()[4], std::uint8_t(0));
    // Explicit 5-6-5 masks; the following call without masks counts as a different layout and gets
    // zeroed memory.
    QVERIFY(dib.Allocate(7, -5, 16, {0xF800, 0x07E0, 0x001F}));
    dib.Pixels()[0] = 1;
    QVERIFY(dib.Allocate(7, -5, 16)); // other masks
    QCOMPARE(dib.Pixels()[0], std::uint8_t(0));

    // A depth of 0 takes whatever ScreenBitsPerPixel reports on the machine running the test.
    QVERIFY(dib.Allocate(2, 2, 0));
    QCOMPARE(int(dib.BitsPerPixel()), TFastDIB::ScreenBitsPerPixel());
}

void ColourPixels::allocateRefusesImpossiblePictures_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bpp");
    QTest::newRow("negative width") << -1 << 4 << 24;
    QTest::newRow("depth 7") << 4 << 4 << 7;
    // 50000 × 50000 pixels at 3 bytes is 7.5 billion bytes, more than a 32-bit size can hold.
    QTest::newRow("beyond 32-bit size") << 50000 << 50000 << 24;
    // The row count would be the absolute value of INT_MIN, which an int cannot represent.
    QTest::newRow("most negative height") << 1 << std::numeric_limits<int>::min() << 8;
}

void ColourPixels::allocateRefusesImpossiblePictures() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bpp);
    TFastDIB dib;
    // The picture starts out valid, so the check below shows that a refused Allocate empties it
    // rather than keeping the old 3 × 3 buffer.
    QVERIFY(dib.Allocate(3, 3, 24));
    QVERIFY(!dib.Allocate(width, height, bpp));
    QVERIFY(dib.IsEmpty());
    QCOMPARE(dib.DataSize(), 0);
    AdjustSaturation(dib, 0); // an empty picture is simply left alone
    // DiagonalSharpen must likewise return on the empty picture without touching memory.
    DiagonalSharpen(dib, 1);
}

void ColourPixels::loadKeepsDepth_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("bpp");
    QTest::newRow("Mono") << int(QImage::Format_Mono) << 1;
    QTest::newRow("MonoLSB") << int(QImage::Format_MonoLSB) << 1;
    QTest::newRow("Indexed8") << int(QImage::Format_Indexed8) << 8;
    QTest::newRow("Grayscale8") << int(QImage::Format_Grayscale8) << 8;
    QTest::newRow("RGB16") << int(QImage::Format_RGB16) << 16;
    QTest::newRow("RGB555") << int(QImage::Format_RGB555) << 16;
    QTest::newRow("BGR888") << int(QImage::Format_BGR888) << 24;
    QTest::newRow("RGB888") << int(QImage::Format_RGB888) << 24;
    QTest::newRow("RGB32") << int(QImage::Format_RGB32) << 32;
    QTest::newRow("ARGB32") << int(QImage::Format_ARGB32) << 32;
    QTest::newRow("RGBA8888, other") << int(QImage::Format_RGBA8888) << TFastDIB::ScreenBitsPerPixel();
}

void ColourPixels::loadKeepsDepth() {
    QFETCH(int, format);
    QFETCH(int, bpp);
    // Colours every depth can hold exactly, two per row, on an odd width.
    const QRgb colours[] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255)};
    // 1-bit and 8-bit grey formats cannot hold red and blue exactly, so those rows use only black
    // and white.
    const bool twoColours = bpp == 1 || format == QImage::Format_Grayscale8;
    QImage source(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            source.setPixel(x, y, colours[(x + 2 * y) % (twoColours ? 2 : 4)]);
    // Threshold dithering maps each pixel on its own, without spreading error, so the converted
    // source stays exactly the two or four chosen colours where the format holds them.
    source = source.convertToFormat(QImage::Format(format), Qt::ThresholdDither);

    TFastDIB dib;
    dib.LoadFromBitmapHandle(source);
    QCOMPARE(int(dib.BitsPerPixel()), bpp);
    QCOMPARE(dib.Width(), 5);
    // The loaded picture is top-down (height -3), so memory row 0 is the top image row.
    QCOMPARE(dib.Height(), -3);
    if (bpp == 24) // blue, green, red in memory: the red pixel at (2, 0)
        QCOMPARE(QList<int>({dib.Pixels()[6], dib.Pixels()[7], dib.Pixels()[8]}), QList<int>({0, 0, 255}));
    // The round trip through ToImage must reproduce the converted source pixel for pixel. Both
    // sides go through RGB32, so only colours are compared, not formats.
    const QImage back = dib.ToImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = source.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(back, expected);

    // Loading a null QImage leaves the picture empty.
    dib.LoadFromBitmapHandle(QImage());
    QVERIFY(dib.IsEmpty());
}

void ColourPixels::drawToCopiesUnscaledInPictureOrientation_data() {
    QTest::addColumn<int>("bpp");
    QTest::addColumn<bool>("topDown");
    for (int bpp : {8, 16, 24, 32})
        for (bool topDown : {false, true})
            QTest::addRow("%d bits, %s", bpp, topDown ? "top-down" : "bottom-up") << bpp << topDown;
}

void ColourPixels::drawToCopiesUnscaledInPictureOrientation() {
    QFETCH(int, bpp);
    QFETCH(bool, topDown);
    TFastDIB dib;
    QVERIFY(dib.Allocate(3, topDown ? -2 : 2, bpp));
    // Memory row 0 white, memory row 1 black.
    if (bpp == 8) {
        // Entry 1 is made white and memory row 0 indexes it. Row 1 keeps index 0, which the
        // expected values below require to show black.
        dib.ColorTable()[1] = TRgbQuad{255, 255, 255, 0};
        std::memset(dib.RowStarts()[0], 1, 3);
    } else {
        // For the other depths, every byte of memory row 0, padding included, is set to all ones,
        // which shows as white.
        std::memset(dib.RowStarts()[0], 0xFF, std::size_t(dib.RowStride()));
    }
    QImage target(6, 5, QImage::Format_RGB32);
    target.fill(qRgb(10, 200, 30));
    {
        QPainter painter(&target);
        // Draws unscaled with the picture's top-left corner at (2, 1), covering a 3 × 2 block of
        // the target.
        dib.DrawTo(painter, 2, 1);
    }
    // Memory row 0 is the top row of a top-down picture (target y 1) and the bottom row of a
    // bottom-up one (target y 2).
    const int whiteRow = topDown ? 1 : 2;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            QRgb expected = qRgb(10, 200, 30);
            // Only the 3 × 2 block changes; every other target pixel keeps the fill colour.
            if (x >= 2 && x < 5 && y >= 1 && y < 3)
                expected = y == whiteRow ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            QCOMPARE(target.pixel(x, y), expected);
        }
}

void ColourPixels::memoryDcPaintsIntoThePixels() {
    TFastDIB dib;
    QVERIFY(dib.Allocate(4, -2, 24));
    // The QImage from MemoryDC writes straight into the picture's pixel memory, as the byte check
    // through RowStarts below shows.
    QImage view = dib.MemoryDC();
    QVERIFY(!view.isNull());
    view.setPixel(1, 1, qRgb(10, 20, 30));
    // Pixel (1, 1) of this top-down picture is 3 bytes into memory row 1, stored blue, green, red.
    const std::uint8_t* p = dib.RowStarts()[1] + 3;
    QCOMPARE(QList<int>({p[0], p[1], p[2]}), QList<int>({30, 20, 10}));
}

// ---------------------------------------------------------------- tables

void ColourPixels::rampLut_data() {
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("y1");
    QTest::addColumn<int>("x2");
    QTest::addColumn<int>("y2");
    QTest::addColumn<QList<int>>("expected"); // -1: left as it was
    // Builds an expected table of -1, meaning untouched, except entries from..to, which get
    // value(i).
    auto untouchedExcept = [](int from, int to, auto value) {
        QList<int> e(256, -1);
        for (int i = from; i <= to; ++i)
            e[i] = value(i);
        return e;
    };
    // A degenerate or reversed X range must leave all 256 entries at their previous value.
    QTest::newRow("X1 = X2 writes nothing") << 40 << 10 << 40 << 200 << QList<int>(256, -1);
    QTest::newRow("X2 < X1 writes nothing") << 50 << 0 << 10 << 255 << QList<int>(256, -1);
    // With X from 0 to 255 and Y2 = 254 the expected table is still the identity; with Y1 = 1 and
    // Y2 = 255 every entry is lifted by one and capped.
    QTest::newRow("identity") << 0 << 0 << 255 << 254 << untouchedExcept(0, 255, [](int i) { return i; });
    QTest::newRow("lifted, capped at 255")
        << 0 << 1 << 255 << 255 << untouchedExcept(0, 255, [](int i) { return std::min(i + 1, 255); });
    // The expected step is 163840 / 65536 = 2.5 per index in 16.16 fixed point, so 10 maps to 0,
    // 11 to 2 and 12 to 5. Entries outside 10..12 stay at 77.
    QTest::newRow("only X1..X2") << 10 << 0 << 12 << 4
                                 << untouchedExcept(10, 12, [](int i) { return (i - 10) * 163840 >> 16; });
    // One index step of 256: 127 maps to 0, and 128 would reach 256, so it is capped at 255.
    QTest::newRow("steep: 256 per step")
        << 127 << 0 << 128 << 255 << untouchedExcept(127, 128, [](int i) { return i == 127 ? 0 : 255; });
}

void ColourPixels::rampLut() {
    QFETCH(int, x1);
    QFETCH(int, y1);
    QFETCH(int, x2);
    QFETCH(int, y2);
    QFETCH(QList<int>, expected);
    TLut lut;
    lut.fill(77); // marks what the ramp leaves alone
    // The arguments are narrowed to bytes; every data row keeps them within 0..255.
    MakeRampLut(lut, std::uint8_t(x1), std::uint8_t(y1), std::uint8_t(x2), std::uint8_t(y2));
    for (int i = 0; i < 256; ++i)
        QCOMPARE(int(lut[std::size_t(i)]), expected[i] < 0 ? 77 : expected[i]);
}

void ColourPixels::toneTables_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("amount");
    QTest::addColumn<QList<int>>("expected"); // all 256 entries
    auto table = [](auto f) {
        QList<int> e;
        for (int i = 0; i < 256; ++i)
            e << f(i);
        return e;
    };
    QTest::newRow("lightness +1") << "lightness" << 1 << table([](int i) { return std::min(i + 1, 255); });
    // By the expected table, a lightness of -1 leaves every entry equal to its index.
    QTest::newRow("lightness -1") << "lightness" << -1 << table([](int i) { return i; });
    QTest::newRow("lightness -255") << "lightness" << -255 << table([](int) { return 0; });
    QTest::newRow("lightness +255") << "lightness" << 255 << table([](int) { return 255; });
    // Large contrast amounts turn the table into a threshold: 127 splits between 127 and 128, and
    // 150 between 105 and 106.
    QTest::newRow("contrast +127") << "contrast" << 127 << table([](int i) { return i <= 127 ? 0 : 255; });
    QTest::newRow("contrast +150") << "contrast" << 150 << table([](int i) { return i <= 105 ? 0 : 255; });
    QTest::newRow("contrast 0") << "contrast" << 0 << table([](int i) { return i; });
    // Contrast 10 sends 0..9 to 0 and 246..255 to 255, and stretches the rest by a 16.16 factor of
    // 71392, about 1.089. For example, 128 gives (118 × 71392) >> 16 = 128, and 245 gives 255.
    QTest::newRow("contrast +10") << "contrast" << 10 << table([](int i) {
        return i < 10 ? 0 : i >= 246 ? 255 : ((i - 10) * 71392) >> 16;
    });
    QTest::newRow("shift +255") << "shift" << 255 << table([](int) { return 255; });
    QTest::newRow("shift -255") << "shift" << -255 << table([](int) { return 0; });
    // Shift adds the amount and clamps, so +20 maps 240 to 255 and -20 maps 15 to 0.
    QTest::newRow("shift +20") << "shift" << 20 << table([](int i) { return std::min(i + 20, 255); });
    QTest::newRow("shift -20") << "shift" << -20 << table([](int i) { return std::max(i - 20, 0); });
}

void ColourPixels::toneTables() {
    QFETCH(QString, kind);
    QFETCH(int, amount);
    QFETCH(QList<int>, expected);
    TLut lut;
    lut.fill(77);
    if (kind == "lightness")
        MakeLightnessLut(amount, lut);
    else if (kind == "contrast")
        MakeContrastLut(amount, lut);
    else
        MakeShiftLut(amount, lut);
    // All 256 entries are compared, so each maker must overwrite the whole pre-filled table.
    for (int i = 0; i < 256; ++i)
        QCOMPARE(int(lut[std::size_t(i)]), expected[i]);
}

void ColourPixels::outOfRangeAmountsCountAsTheLimit() {
    // The contrast of -150: 0 gives 150, 128 gives 127, 255 gives 106.
    TLut lut;
    MakeContrastLut(-150, lut);
    QCOMPARE(QList<int>({lut[0], lut[128], lut[255]}), QList<int>({150, 127, 106}));

    // Makes one table with an amount beyond the range and one at the limit. Equality shows that
    // the tone makers treat anything past ±255 as ±255.
    auto same = [](auto make, int beyond, int limit) {
        TLut a, b;
        make(beyond, a);
        make(limit, b);
        return a == b;
    };
    QVERIFY(same(MakeContrastLut, -300, -255));
    QVERIFY(same(MakeContrastLut, 1000, 255));
    QVERIFY(same(MakeLightnessLut, -300, -255));
    QVERIFY(same(MakeLightnessLut, 1000, 255));
    QVERIFY(same(MakeShiftLut, 400, 255));
    QVERIFY(same(MakeShiftLut, -400, -255));
    // For the saturation tables the range is 0..510: -5 behaves as 0 and 600 as 510.
    auto sameSaturation = [](int beyond, int limit) {
        TGrays g1, g2;
        TAlpha a1, a2;
        MakeSaturationTables(beyond, g1, a1);
        MakeSaturationTables(limit, g2, a2);
        return g1 == g2 && a1 == a2;
    };
    QVERIFY(sameSaturation(-5, 0));
    QVERIFY(sameSaturation(600, 510));
}

// ---------------------------------------------------------------- tables onto pictures

void ColourPixels::applyLutsBytes_data() {
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Every width is tried in both orientations and both byte layouts, from single pixels to rows
    // of 129.
    for (int bpp : {24, 32})
        for (int width : {1, 2, 3, 5, 21, 22, 63, 64, 65, 129})
            for (int height : {3, -3})
                QTest::addRow("%d bits, width %d, %s", bpp, width, height > 0 ? "bottom-up" : "top-down")
                    << bpp << width << height;
}

void ColourPixels::applyLutsBytes() {
    QFETCH(int, bpp);
    QFETCH(int, width);
    QFETCH(int, height);
    // The seed depends on width and depth, so cases differ from each other but repeat between
    // runs.
    TFastDIB dib = RandomDib(width, height, bpp, quint32(width * 7 + bpp));
    const TFastDIB before = dib;
    const TLut red = RandomLut(1), green = RandomLut(2), blue = RandomLut(3);
    // ApplyLuts takes the red, green and blue tables in that order. In memory, byte 0 of a pixel
    // is blue, byte 1 green and byte 2 red, so each byte is looked up in its own channel's table.
    ApplyLuts(dib, red, green, blue);
    QVERIFY(PaddingIntact(dib));
    const int pb = bpp / 8;
    for (int y = 0; y < dib.Rows(); ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* o = before.RowStarts()[y] + pb * x;
            const std::uint8_t* n = dib.RowStarts()[y] + pb * x;
            QCOMPARE(n[0], blue[o[0]]);
            QCOMPARE(n[1], green[o[1]]);
            QCOMPARE(n[2], red[o[2]]);
            // The fourth byte of a 32-bit pixel is passed through unchanged.
            if (pb == 4)
                QCOMPARE(n[3], o[3]);
        }
}

void ColourPixels::applyLutsColourTable_data() {
    QTest::addColumn<int>("bpp");
    QTest::newRow("1 bit") << 1;
    QTest::newRow("4 bits") << 4;
    QTest::newRow("8 bits") << 8;
}

void ColourPixels::applyLutsColourTable() {
    QFETCH(int, bpp);
    TFastDIB dib = RandomDib(5, 2, bpp, 11);
    const TFastDIB before = dib;
    const TLut red = RandomLut(4), green = RandomLut(5), blue = RandomLut(6);
    ApplyLuts(dib, red, green, blue);
    // For 1-, 4- and 8-bit pictures the pixel bytes are indices and must not change; only the
    // colour table is remapped.
    QVERIFY(SameBytes(dib, before));
    for (int i = 0; i < 256; ++i) {
        const TRgbQuad o = before.ColorTable()[std::size_t(i)];
        // Only the first 2^bpp entries (2, 16 or 256) are remapped, with their Reserved byte kept.
        // Entries beyond the depth keep the random values RandomDib gave them.
        const TRgbQuad expected =
            i < (1 << bpp) ? TRgbQuad{blue[o.Blue], green[o.Green], red[o.Red], o.Reserved} : o;
        QCOMPARE(dib.ColorTable()[std::size_t(i)], expected);
    }
    // The toolkit view of an 8-bit picture shows the new colours.
    if (bpp == 8) {
        const QImage view = dib.MemoryDC();
        const TRgbQuad q = dib.ColorTable()[dib.Pixels()[0]];
        QCOMPARE(view.pixel(0, 0), qRgb(q.Red, q.Green, q.Blue));
    }
}

void ColourPixels::sixteenBit_data() {
    QTest::addColumn<TChannelMasks>("masks");
    QTest::addColumn<quint32>("pixel");
    QTest::addColumn<QString>("routine");
    QTest::addColumn<quint32>("expected");
    // m565 gives red 5, green 6 and blue 5 bits; m555 gives 5 bits each and leaves bit 15 outside
    // every field.
    const TChannelMasks m565{0xF800, 0x07E0, 0x001F}, m555{0x7C00, 0x03E0, 0x001F};
    // Identity keeps every pixel, the unused top bit of 5-5-5 included.
    QTest::newRow("555 identity keeps the spare bit") << m555 << 0xD6B5u << "identity" << 0xD6B5u;
    QTest::newRow("565 identity") << m565 << 0xA5A5u << "identity" << 0xA5A5u;
    // Red field 10000 widens to 10000100 (132), +20 gives 152 = 10011000, top five 10011.
    QTest::newRow("555 red shift +20") << m555 << (0x10u << 10) << "red+20" << (0x13u << 10);
    // Green 6 bits 000001 widens to 00000100 (4); +20 gives 24 = 000110|00.
    QTest::newRow("565 green shift +20") << m565 << (0x01u << 5) << "green+20" << (0x06u << 5);
    QTest::newRow("565 white stays white, shift +255") << m565 << 0xFFFFu << "all+255" << 0xFFFFu;
    // Every field drops to 0, but bit 15, outside all three masks, stays set: 0xFFFF becomes
    // 0x8000.
    QTest::newRow("555 shift -255 keeps spare bit") << m555 << 0xFFFFu << "all-255" << 0x8000u;
    // Saturation 0: 31, 0, 0 widen to 255, 0, 0; grey (255 div 3) + 1 = 86 = 01010|110.
    QTest::newRow("555 saturation 0") << m555 << (0x1Fu << 10) << "saturation0" << 0x294Au;
}

void ColourPixels::sixteenBit() {
    QFETCH(TChannelMasks, masks);
    QFETCH(quint32, pixel);
    QFETCH(QString, routine);
    QFETCH(quint32, expected);
    TFastDIB dib;
    QVERIFY(dib.Allocate(3, 2, 16, masks));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Pixels are stored low byte first. Three pixels fill 6 bytes of the 8-byte stride,
            // and bytes 6 and 7 are padding set to kPad for PaddingIntact.
            dib.RowStarts()[y][2 * x] = std::uint8_t(pixel);
            dib.RowStarts()[y][2 * x + 1] = std::uint8_t(pixel >> 8);
        }
        dib.RowStarts()[y][6] = dib.RowStarts()[y][7] = kPad;
    }
    // ShiftColors takes red, green and blue amounts in that order, as the red+20 row changing only
    // the red field shows.
    if (routine == "identity")
        ShiftColors(dib, 0, 0, 0);
    else if (routine == "red+20")
        ShiftColors(dib, 20, 0, 0);
    else if (routine == "green+20")
        ShiftColors(dib, 0, 20, 0);
    else if (routine == "all+255")
        ShiftColors(dib, 255, 255, 255);
    else if (routine == "all-255")
        ShiftColors(dib, -255, -255, -255);
    else if (routine == "saturation0")
        AdjustSaturation(dib, 0);
    QVERIFY(PaddingIntact(dib));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            QCOMPARE(quint32(dib.RowStarts()[y][2 * x] | (dib.RowStarts()[y][2 * x + 1] << 8)), expected);
}

void ColourPixels::unusableMasksLeaveSixteenBitAlone() {
    const TChannelMasks bad[] = {
        {0x7C00, 0x03E0, 0x0000}, // a missing field
        {0xF000, 0x0FF0, 0x000F}, // fine ...
        {0xFFC0, 0x0038, 0x0007}, // ... but 10 bits of red
        {0x7C00, 0x03E0, 0x0015}, // blue not one run
        {0x7C00, 0x07E0, 0x001F}, // overlap
    };
    for (const TChannelMasks& masks : bad) {
        // The masks are never all zero, so RandomDib allocates with them.
        TFastDIB dib = RandomDib(4, 3, 16, 5, masks);
        const TFastDIB before = dib;
        ShiftColors(dib, 40, -40, 40);
        AdjustSaturation(dib, 0);
        DiagonalSharpen(dib, 1);
        // Runs of 4, 8 and 4 bits that do not overlap form the only set expected to change. Every
        // other set must come back byte for byte after all three routines.
        if (masks == TChannelMasks{0xF000, 0x0FF0, 0x000F})
            QVERIFY(!SameBytes(dib, before));
        else
            QVERIFY(SameBytes(dib, before));
    }
}

void ColourPixels::membersIgnoreOtherDepths() {
    // A member called on a picture of another depth would walk the wrong
    // number of bytes per row; it must leave the picture alone.
    const TLut lut = RandomLut(8);
    // On each depth, every depth-specific member written for another depth is called with random
    // tables or sharpen weights. Pixel bytes and the whole colour table must come back unchanged.
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        TFastDIB dib = RandomDib(5, 2, bpp, 3);
        const TFastDIB before = dib;
        if (bpp != 24) {
            ApplyLuts24(dib, lut, lut, lut);
            DiagonalFilter24(dib, 1, 1, 1, 1, 1, -10);
        }
        if (bpp != 32) {
            ApplyLuts32(dib, lut, lut, lut);
            DiagonalFilter32(dib, 1, 1, 1, 1, 1, -10);
        }
        if (bpp != 16) {
            ApplyLuts16(dib, lut, lut, lut);
            DiagonalFilter16(dib, 1, 1, 1, 1, 1, -10);
        }
        // ApplyLuts8 is called here only on 16-, 24- and 32-bit pictures.
        if (bpp > 8)
            ApplyLuts8(dib, lut, lut, lut);
        if (bpp != 8)
            DiagonalFilter8(dib, 1, 1, 1, 1, 1, -10);
        QVERIFY(SameBytes(dib, before));
        QVERIFY(dib.ColorTable() == before.ColorTable());
    }
    // 1- and 4-bit pictures are not filtered.
    for (int bpp : {1, 4}) {
        TFastDIB dib = RandomDib(9, 4, bpp, 2);
        const TFastDIB before = dib;
        // DiagonalSharpen must return 1- and 4-bit pixels untouched, whatever their bytes.
        DiagonalSharpen(dib, 1);
        QVERIFY(SameBytes(dib, before));
    }
}

// ---------------------------------------------------------------- saturation

void ColourPixels::saturation_data() {
    QTest::addColumn<int>("amount");
    QTest::addColumn<QList<int>>("bgr");
    QTest::addColumn<QList<int>>("expected");
    // At amount 0, every channel becomes the channel sum divided by 3, plus 1, capped. Red 255
    // gives 85 + 1 = 86, white gives 765 / 3 + 1 = 256, capped to 255, and black gives 1.
    QTest::newRow("0 turns red grey") << 0 << QList<int>{0, 0, 255} << QList<int>{86, 86, 86};
    QTest::newRow("0 keeps white") << 0 << QList<int>{255, 255, 255} << QList<int>{255, 255, 255};
    QTest::newRow("0 lifts black by 1") << 0 << QList<int>{0, 0, 0} << QList<int>{1, 1, 1};
    // At 510 pure red is unchanged, while 100, 120, 140 move away from their mean of 120 to 81,
    // 121, 160.
    QTest::newRow("510 keeps red") << 510 << QList<int>{0, 0, 255} << QList<int>{0, 0, 255};
    QTest::newRow("510 stretches") << 510 << QList<int>{100, 120, 140} << QList<int>{81, 121, 160};
    QTest::newRow("128 dulls red") << 128 << QList<int>{0, 0, 255} << QList<int>{43, 43, 171};
    // At 255, and at 256 alike, each channel only gains one, capped: 254 becomes 255 and 255
    // stays.
    QTest::newRow("255 adds one") << 255 << QList<int>{10, 100, 200} << QList<int>{11, 101, 201};
    QTest::newRow("256 adds one too") << 256 << QList<int>{10, 100, 200} << QList<int>{11, 101, 201};
    QTest::newRow("255 caps white") << 255 << QList<int>{255, 254, 0} << QList<int>{255, 255, 1};
}

void ColourPixels::saturation() {
    QFETCH(int, amount);
    QFETCH(QList<int>, bgr);
    QFETCH(QList<int>, expected);
    for (int bpp : {24, 32}) {
        // Wide enough for the vector form, with a tail for the plain one.
        TFastDIB dib = RandomDib(70, 2, bpp, 9);
        const int pb = bpp / 8;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 70; ++x)
                for (int c = 0; c < 3; ++c)
                    dib.RowStarts()[y][pb * x + c] = std::uint8_t(bgr[c]);
        const TFastDIB before = dib;
        AdjustSaturation(dib, amount);
        QVERIFY(PaddingIntact(dib));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 70; ++x) {
                const std::uint8_t* p = dib.RowStarts()[y] + pb * x;
                QCOMPARE(QList<int>({p[0], p[1], p[2]}), expected);
                if (pb == 4)
                    QCOMPARE(p[3], before.RowStarts()[y][pb * x + 3]);
            }
    }
    // Colour tables follow the same rule.
    TFastDIB indexed = RandomDib(2, 2, 8, 1);
    // The colour-table entry carries a Reserved value of 7. After the routine its blue, green and
    // red must match the pixel result, and Reserved must still be 7.
    indexed.ColorTable()[0] = TRgbQuad{std::uint8_t(bgr[0]), std::uint8_t(bgr[1]), std::uint8_t(bgr[2]), 7};
    AdjustSaturation(indexed, amount);
    const TRgbQuad q = indexed.ColorTable()[0];
    QCOMPARE(QList<int>({q.Blue, q.Green, q.Red, q.Reserved}), expected + QList<int>{7});
}

void ColourPixels::saturationWithOtherTables() {
    // Tables that MakeSaturationTables would not make are applied as given.
    TGrays grays;
    TAlpha alpha;
    // Odd channel sums get -100 and even sums get 2000000000; alpha is twice the channel value.
    // For example, bytes 60, 20, 1 have the odd sum 81, so 60 gives -100 + 120 = 20, while 20 and
    // 1 fall below zero and give 0. Any even sum gives 255.
    for (int s = 0; s < 768; ++s)
        grays[std::size_t(s)] = s % 2 ? -100 : 2000000000;
    for (int c = 0; c < 256; ++c)
        alpha[std::size_t(c)] = std::uint16_t(c * 2);
    TFastDIB dib = RandomDib(130, 3, 24, 4);
    const TFastDIB before = dib;
    // ApplySaturation uses the tables exactly as given, adding grays[sum] and alpha[channel] and
    // clamping to 0..255.
    ApplySaturation(dib, grays, alpha);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 130; ++x) {
            const std::uint8_t* o = before.RowStarts()[y] + 3 * x;
            const long long g = grays[std::size_t(o[0] + o[1] + o[2])];
            for (int c = 0; c < 3; ++c)
                QCOMPARE(int(dib.RowStarts()[y][3 * x + c]), int(std::clamp(g + 2 * o[c], 0LL, 255LL)));
        }
}

// ---------------------------------------------------------------- filter

void ColourPixels::sharpenFormula_data() {
    QTest::addColumn<int>("neighbour");
    QTest::addColumn<int>("centre");
    QTest::addColumn<int>("expected");
    // With weights 1, 1, 1, 1, -10 and a divisor of -6: (4 × 50 - 1000) / -6 = 133 and (800 -
    // 1000) / -6 = 33.
    QTest::newRow("centre 100, neighbours 50") << 50 << 100 << 133;
    QTest::newRow("centre 100, neighbours 200") << 200 << 100 << 33;
    // (0 - 2000) / -6 = 333 is capped to 255, and (1020 - 100) / -6 = -153 is raised to 0.
    QTest::newRow("clamped high") << 0 << 200 << 255;
    QTest::newRow("clamped low") << 255 << 10 << 0;
    QTest::newRow("-5 / 6 truncates to 0") << 26 << 10 << 0; // (100 - 104) / 6
}

void ColourPixels::sharpenFormula() {
    QFETCH(int, neighbour);
    QFETCH(int, centre);
    QFETCH(int, expected);
    // Rows given apart from the row being done, as every row but the first and
    // last sees them; every form of the kernel, on widths with and without a vector body.
    for (Isa isa : VectorIsas() + QList<Isa>{Isa::Plain})
        for (int pb : {1, 3, 4})
            for (int width : {1, 3, 40, 101})
                for (int distance : {1, 4}) {
                    // Prev and next hold the neighbour value throughout, so every diagonal read,
                    // clamped at an edge or not, sees the same value; cur holds the centre.
                    std::vector<std::uint8_t> prev(std::size_t(width * pb), std::uint8_t(neighbour)),
                        next = prev, cur(prev.size());
                    for (std::size_t i = 0; i < cur.size(); ++i)
                        cur[i] = pb == 4 && i % 4 == 3 ? 0x5A : std::uint8_t(centre);
                    // The arguments are the instruction set, the row being done, the rows above
                    // and below, the width in pixels, the bytes per pixel and the distance.
                    PixelKernels::SharpenRow(isa, cur.data(), prev.data(), next.data(), width, pb, distance);
                    for (std::size_t i = 0; i < cur.size(); ++i)
                        QCOMPARE(int(cur[i]), pb == 4 && i % 4 == 3 ? 0x5A : expected);
                }
}

void ColourPixels::sharpenInPlaceOrder_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("memory");
    QTest::addColumn<QList<int>>("expected");
    // Each pixel reads its new left neighbour: (40 + 30 + 40 + 30 - 1200) / -6 = 176,
    // where the old one would give 170.
    QTest::newRow("one row") << 3 << 1 << QList<int>{60, 120, 30} << QList<int>{40, 176, 0};
    // Memory order decides the result, not orientation. With one column, each row's diagonals are
    // the rows above and below in memory, clamped, so both heights trace the same 40, 176, 0.
    QTest::newRow("one column, bottom-up") << 1 << 3 << QList<int>{60, 120, 30} << QList<int>{40, 176, 0};
    QTest::newRow("one column, top-down") << 1 << -3 << QList<int>{60, 120, 30} << QList<int>{40, 176, 0};
    // A lone pixel is its own neighbour in every direction: (4 × 77 - 770) / -6 = 77.
    QTest::newRow("one pixel") << 1 << 1 << QList<int>{77} << QList<int>{77};
    // 2 x 2, memory rows 10 20 / 30 40: row 0 is its own Prev, row 1 its own
    // Next and reads row 0 new.
    //   row 0: (10+20+30+40-100)/-6 = 0,   (0+20+30+40-200)/-6 = 18
    //   row 1: (0+18+30+40-300)/-6 = 35,   (0+18+35+40-400)/-6 = 51
    QTest::newRow("two by two") << 2 << 2 << QList<int>{10, 20, 30, 40} << QList<int>{0, 18, 35, 51};
}

void ColourPixels::sharpenInPlaceOrder() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<int>, memory);
    QFETCH(QList<int>, expected);
    TFastDIB dib = GreyDib24(width, height, std::vector<int>(memory.begin(), memory.end()));
    DiagonalSharpen(dib, 1);
    const std::vector<int> got = Greys24(dib);
    QCOMPARE(QList<int>(got.begin(), got.end()), expected);
}

void ColourPixels::sharpenLeavesUniformAndDistanceZero_data() {
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    for (int bpp : {8, 24, 32})
        for (auto [w, h] :
             {std::pair{1, 1}, std::pair{7, 1}, std::pair{1, 6}, std::pair{45, 9}, std::pair{66, -5}})
            QTest::addRow("%d bits, %d x %d", bpp, w, h) << bpp << w << h;
}

void ColourPixels::sharpenLeavesUniformAndDistanceZero() {
    QFETCH(int, bpp);
    QFETCH(int, width);
    QFETCH(int, height);
    TFastDIB random = RandomDib(width, height, bpp, 21);
    const TFastDIB before = random;
    // At distance 0 all four diagonals are the pixel itself, giving (4v - 10v) / -6 = v, so
    // nothing changes at any depth or shape.
    DiagonalSharpen(random, 0);
    QVERIFY(SameBytes(random, before));

    TFastDIB uniform = RandomDib(width, height, bpp, 22);
    const int pb = bpp / 8;
    // Every pixel gets channel values 40, 90, 140 (only 40 for 8-bit); the fourth byte of 32-bit
    // pixels stays random.
    for (int y = 0; y < uniform.Rows(); ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < std::min(pb, 3); ++c)
                uniform.RowStarts()[y][pb * x + c] = std::uint8_t(40 + 50 * c);
    const TFastDIB flat = uniform;
    // On a flat picture every diagonal equals the centre, so repeated passes at distances 1 to 4
    // must leave memory byte for byte as it was.
    for (int distance = 1; distance <= 4; ++distance) {
        DiagonalSharpen(uniform, distance);
        QVERIFY(SameBytes(uniform, flat));
    }
}

void ColourPixels::filterMatchesLiteralReading_data() {
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("distance");
    QTest::addColumn<QList<int>>("weights"); // prev left, prev right, next left, next right, centre
    const QList<int> sharpen{1, 1, 1, 1, -10};
    for (int bpp : {8, 24, 32}) {
        // Distance 40 exceeds every height tried and the narrow widths, so most reads clamp to an
        // edge row or column.
        for (int d : {1, 2, 3, 4, 40})
            QTest::addRow("%d bits, sharpen %d", bpp, d) << bpp << d << sharpen;
        QTest::addRow("%d bits, blur", bpp) << bpp << 2 << QList<int>{1, 1, 1, 1, 4};
        QTest::addRow("%d bits, lopsided", bpp) << bpp << 1 << QList<int>{3, -1, 0, 2, 1};
        // Weights summing to 0 exercise the divisor of 1 used by LiteralFilter.
        QTest::addRow("%d bits, weights summing to 0", bpp) << bpp << 1 << QList<int>{1, -1, 0, 0, 0};
        QTest::addRow("%d bits, negative distance", bpp) << bpp << -2 << sharpen;
        QTest::addRow("%d bits, distance beyond int range", bpp)
            << bpp << std::numeric_limits<int>::max() << sharpen;
        // INT_MAX weights times byte values exceed the int range; LiteralFilter works in long
        // long, and the routine must give the same bytes.
        QTest::addRow("%d bits, huge weights", bpp)
            << bpp << 1
            << QList<int>{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 1, 1, -7};
    }
}

void ColourPixels::filterMatchesLiteralReading() {
    QFETCH(int, bpp);
    QFETCH(int, distance);
    QFETCH(QList<int>, weights);
    // The shapes are a wide bottom-up picture, a top-down one, a single column and a single row.
    for (auto [w, h] : {std::pair{97, 13}, std::pair{70, -6}, std::pair{1, 5}, std::pair{9, 1}}) {
        TFastDIB dib = RandomDib(w, h, bpp, quint32(w + h + bpp));
        TFastDIB expected = dib;
        LiteralFilter(expected, bpp / 8, distance, weights[0], weights[1], weights[2], weights[3],
                      weights[4]);
        // DiagonalFilter chooses the routine for the picture's depth; the literal reading uses bpp
        // / 8, that is 1, 3 or 4 bytes per pixel.
        DiagonalFilter(dib, distance, weights[0], weights[1], weights[2], weights[3], weights[4]);
        QVERIFY(PaddingIntact(dib));
        QVERIFY2(SameBytes(dib, expected), qPrintable(QStringLiteral("%1 x %2").arg(w).arg(h)));
    }
}

void ColourPixels::filterSixteenBitFields() {
    // Each field is filtered in its own units: one row of 5-bit blue values
    // 10, 20, 5 gives 6, 29, 0 (the in-place order as for 8 bits), and a
    // 6-bit green of 63 among zeros would be 105 but stops at 63. The spare
    // top bit of 5-5-5 is kept.
    TFastDIB dib;
    QVERIFY(dib.Allocate(3, 1, 16));
    // Pixel 0 has bit 15 set and blue 10; pixel 1 has blue 20 and green 31 in bits 5..9; pixel 2
    // has blue 5. Each is written low byte first.
    const std::uint32_t in[3] = {0x8000u | 10u, 20u | (31u << 5), 5u};
    for (int x = 0; x < 3; ++x) {
        dib.Pixels()[2 * x] = std::uint8_t(in[x]);
        dib.Pixels()[2 * x + 1] = std::uint8_t(in[x] >> 8);
    }
    DiagonalSharpen(dib, 1);
    auto at = [&](int x) {
        return std::uint32_t(dib.Pixels()[2 * x] | (dib.Pixels()[2 * x + 1] << 8));
    };
    QCOMPARE(at(0) & 0x1F, 6u);
    QCOMPARE(at(1) & 0x1F, 29u);
    QCOMPARE(at(2) & 0x1F, 0u);
    // Bit 15 of pixel 0, outside the colour fields here, keeps its value through the sharpen.
    QCOMPARE(at(0) & 0x8000, 0x8000u);
    QCOMPARE((at(1) >> 5) & 0x1F, 31u); // (10 x 31 - 0) / 6 = 51, clamped to the field
}

// ---------------------------------------------------------------- vector and threaded forms

void ColourPixels::lutKernelsAgree_data() {
    QTest::addColumn<int>("isa");
    QTest::addColumn<int>("pixelBytes");
    const QList<Isa> isas = VectorIsas();
    // QSKIP in a _data function skips the whole test when no vector instruction set is available.
    if (isas.isEmpty())
        QSKIP("no vector unit on this processor");
    for (Isa isa : isas)
        for (int pb : {3, 4})
            QTest::addRow("%s, %d bytes", PixelKernels::IsaName(isa), pb) << int(isa) << pb;
}

void ColourPixels::lutKernelsAgree() {
    QFETCH(int, isa);
    QFETCH(int, pixelBytes);
    // The vector kernel is compared with the plain one over short rows, rows just either side of
    // 21/22, 42/43 and 63..65 pixels, and long rows.
    for (int width : {1, 2, 21, 22, 42, 43, 63, 64, 65, 128, 200, 1001}) {
        TFastDIB a = RandomDib(width, 4, pixelBytes * 8, quint32(width));
        TFastDIB b = a;
        const TLut red = RandomLut(7), green = RandomLut(8), blue = RandomLut(9);
        // LutRows takes the row pointers, the first row and row count, the width, the bytes per
        // pixel and the tables in memory order: blue, green, red.
        PixelKernels::LutRows(Isa(isa), a.RowStarts(), 0, 4, width, pixelBytes, blue, green, red);
        PixelKernels::LutRows(Isa::Plain, b.RowStarts(), 0, 4, width, pixelBytes, blue, green, red);
        QVERIFY2(SameBytes(a, b), qPrintable(QString::number(width)));
        // The vector kernel must not write into the padding either.
        QVERIFY(PaddingIntact(a));
    }
}

void ColourPixels::saturationKernelsAgree_data() {
    QTest::addColumn<int>("isa");
    QTest::addColumn<int>("amount");
    const QList<Isa> isas = VectorIsas();
    if (isas.isEmpty())
        QSKIP("no vector unit on this processor");
    for (Isa isa : isas)
        for (int amount : {0, 1, 77, 128, 254, 255, 256, 300, 509, 510})
            QTest::addRow("%s, %d", PixelKernels::IsaName(isa), amount) << int(isa) << amount;
}

void ColourPixels::saturationKernelsAgree() {
    QFETCH(int, isa);
    QFETCH(int, amount);
    TGrays grays;
    TAlpha alpha;
    MakeSaturationTables(amount, grays, alpha);
    // CanonicalSaturationAmount must recover the amount from tables made by MakeSaturationTables.
    // The vector call is given that amount, the plain call -1 in its place, and both must produce
    // the same bytes.
    QCOMPARE(PixelKernels::CanonicalSaturationAmount(grays, alpha), amount);
    // Every channel value and every sum 0..765 occurs in 64 K random pixels.
    for (int width : {1, 63, 64, 65, 129, 1024}) {
        TFastDIB a = RandomDib(width, 64, 24, quint32(amount + width));
        TFastDIB b = a;
        PixelKernels::SaturationRows(Isa(isa), a.RowStarts(), 0, 64, width, 3, grays, alpha, amount);
        PixelKernels::SaturationRows(Isa::Plain, b.RowStarts(), 0, 64, width, 3, grays, alpha, -1);
        QVERIFY2(SameBytes(a, b), qPrintable(QString::number(width)));
        QVERIFY(PaddingIntact(a));
    }
}

void ColourPixels::sharpenKernelsAgree_data() {
    QTest::addColumn<int>("isa");
    QTest::addColumn<int>("pixelBytes");
    const QList<Isa> isas = VectorIsas();
    if (isas.isEmpty())
        QSKIP("no vector unit on this processor");
    for (Isa isa : isas)
        for (int pb : {1, 3, 4})
            QTest::addRow("%s, %d bytes", PixelKernels::IsaName(isa), pb) << int(isa) << pb;
}

void ColourPixels::sharpenKernelsAgree() {
    QFETCH(int, isa);
    QFETCH(int, pixelBytes);
    QRandomGenerator rng(3);
    for (int width : {1, 2, 3, 8, 9, 12, 31, 32, 33, 64, 100, 333})
        for (int distance : {1, 2, 3, 4, -3}) {
            std::vector<std::uint8_t> prev(std::size_t(width * pixelBytes)), next(prev.size()),
                cur(prev.size());
            for (auto* v : {&prev, &next, &cur})
                for (auto& b : *v)
                    b = std::uint8_t(rng.bounded(256));
            // The copy is taken before either call, since SharpenRow rewrites cur in place.
            std::vector<std::uint8_t> plain = cur;
            PixelKernels::SharpenRow(Isa(isa), cur.data(), prev.data(), next.data(), width, pixelBytes,
                                     distance);
            PixelKernels::SharpenRow(Isa::Plain, plain.data(), prev.data(), next.data(), width, pixelBytes,
                                     distance);
            QVERIFY2(cur == plain,
                     qPrintable(QStringLiteral("width %1, distance %2").arg(width).arg(distance)));
        }
}

void ColourPixels::largePicturesMatchPlainLoop() {
    // Big enough to be split over the cores: each routine as a whole against
    // its plain single-threaded kernel.
    for (int height : {701, -700}) {
        TFastDIB dib = RandomDib(1001, height, 24, 17);
        TFastDIB plain = dib;
        const int rows = dib.Rows();
        // AdjustContrast takes red, green and blue amounts. The plain path builds the three
        // contrast tables and hands them to LutRows in memory order: blue, green, red.
        AdjustContrast(dib, 30, -40, 90);
        TLut r, g, b;
        MakeContrastLut(30, r);
        MakeContrastLut(-40, g);
        MakeContrastLut(90, b);
        PixelKernels::LutRows(Isa::Plain, plain.RowStarts(), 0, rows, 1001, 3, b, g, r);
        QVERIFY(SameBytes(dib, plain));

        // Each stage works on the result of the previous one, so the plain copy must already match
        // before the next routine runs.
        AdjustSaturation(dib, 400);
        TGrays grays;
        TAlpha alpha;
        MakeSaturationTables(400, grays, alpha);
        PixelKernels::SaturationRows(Isa::Plain, plain.RowStarts(), 0, rows, 1001, 3, grays, alpha, -1);
        QVERIFY(SameBytes(dib, plain));

        // DiagonalSharpen at distance 2 is checked against LiteralFilter with weights 1, 1, 1, 1,
        // -10, the weights the sharpen cases above also assume.
        DiagonalSharpen(dib, 2);
        LiteralFilter(plain, 3, 2, 1, 1, 1, 1, -10);
        QVERIFY(SameBytes(dib, plain));
        QVERIFY(PaddingIntact(dib));
    }
}

// QTEST_MAIN supplies main(): it creates the application object that QPainter and QImage need and
// runs every private slot in declaration order.
QTEST_MAIN(ColourPixels)
#include "tst_colour_pixels.moc"
