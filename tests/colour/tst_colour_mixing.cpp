// The colour panel's render, the colour mix, the tint and the turn of the photo.
#include "imaging/ColourMixing.h"
#include "imaging/ColourRender.h"
#include "imaging/PhotoRotation.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTest>
#include <cstring>

// Checks the imaging functions behind the colour panel directly on buffers: the fused colour
// render against the step-by-step reference, the capture of any image format into 24-bit buffers,
// the per-channel blend with a colour picture, the tint and the antialiased rotation. Data-driven
// slots pair a _data table with a test that fetches its rows, and TColourSettings must be declared
// as a metatype here so it can be a QTest column. Each test builds its own pictures from fixed
// seeds or formulas, so results are reproducible and no test depends on another's state.
Q_DECLARE_METATYPE(TColourSettings)

namespace {

// Fills every byte of the buffer, padding included, from a seeded generator, so the same seed
// always gives the same picture and row padding carries data that a render must preserve.
TFastDIB RandomDib(int width, int height, int bpp, quint32 seed) {
    TFastDIB dib;
    dib.Allocate(width, -height, bpp);
    QRandomGenerator rng(seed);
    for (int i = 0; i < dib.DataSize(); ++i)
        dib.Pixels()[i] = std::uint8_t(rng.bounded(256));
    return dib;
}

// A one-colour 24-bit picture, used both as a target and as a one-pixel colour source.
QImage Solid(QSize size, QColor colour) {
    QImage image(size, QImage::Format_BGR888);
    image.fill(colour);
    return image;
}

} // namespace

class ColourMixing : public QObject {
    Q_OBJECT
private slots:
    void fusedRenderMatchesSeparateSteps_data();
    void fusedRenderMatchesSeparateSteps();
    void renderNeedsMatchingBuffers();
    void captureMakesOtherDepths24Bit_data();
    void captureMakesOtherDepths24Bit();
    void blend_data();
    void blend();
    void blendStretchesColourPicture();
    void tint_data();
    void tint();
    void rotationTurnsCounterClockwise();
    void rotationQuarterTurnIsExact();
    void rotationGrowsWithWhiteCorners();
};

// Each row sets a bit depth and seven settings values; the rows push values past neutral, to
// opposite extremes and into 32-bit pixels, so each step of the render is exercised.
void ColourMixing::fusedRenderMatchesSeparateSteps_data() {
    QTest::addColumn<int>("bpp");
    QTest::addColumn<TColourSettings>("settings");
    auto row = [](const char* name, int bpp, TColourSettings s) {
        QTest::newRow(name) << bpp << s;
    };
    row("red only", 24, {100, 0, 0, 0, 0, 255, 0});
    row("shift, lightness, contrast", 24, {-40, 25, 200, 70, -60, 255, 0});
    row("lightness then contrast crossing", 24, {0, 0, 0, -150, 150, 255, 0});
    row("all seven off neutral", 24, {-255, 255, 13, 150, -150, 0, 4});
    row("contrast threshold with saturation", 24, {5, -5, 0, 140, 3, 510, 1});
    row("32-bit pixels", 32, {30, -20, 10, -30, 40, 300, 2});
}

void ColourMixing::fusedRenderMatchesSeparateSteps() {
    QFETCH(int, bpp);
    QFETCH(TColourSettings, settings);
    // An odd width gives rows with padding bytes, which must come through too.
    const TFastDIB base = RandomDib(37, 23, bpp, 7);
    TFastDIB fused = base;
    QVERIFY(RenderColourAdjustments(base, fused, settings));
    // The reference result: the same settings applied as separate steps on a copy of the same
    // base.
    TFastDIB separate = base;
    ApplyColourStepsSeparately(separate, settings);
    // Compares the whole buffer byte for byte, so padding bytes must match too.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(fused.Pixels()), fused.DataSize()),
             QByteArray(reinterpret_cast<const char*>(separate.Pixels()), separate.DataSize()));
    // Guards against a vacuous match: the settings must actually have changed the picture.
    QVERIFY(std::memcmp(fused.Pixels(), base.Pixels(), std::size_t(base.DataSize())) != 0);
}

// An empty target and a target one pixel wider must both be refused, and neither may be written
// to.
void ColourMixing::renderNeedsMatchingBuffers() {
    const TFastDIB base = RandomDib(8, 8, 24, 1);
    TFastDIB empty;
    QVERIFY(!RenderColourAdjustments(base, empty, {100, 0, 0, 0, 0, 255, 0}));
    QVERIFY(empty.IsEmpty());
    TFastDIB other = RandomDib(9, 8, 24, 2);
    const TFastDIB before = other;
    QVERIFY(!RenderColourAdjustments(base, other, {100, 0, 0, 0, 0, 255, 0}));
    // The refused render left the wrong-sized buffer exactly as it was.
    QVERIFY(std::memcmp(other.Pixels(), before.Pixels(), std::size_t(other.DataSize())) == 0);
}

// Covers each depth that must be converted (32-bit, alpha, palette, grey, 16-bit) plus 24-bit,
// which needs no conversion.
void ColourMixing::captureMakesOtherDepths24Bit_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("32-bit") << int(QImage::Format_RGB32);
    QTest::newRow("with alpha") << int(QImage::Format_ARGB32);
    QTest::newRow("palette") << int(QImage::Format_Indexed8);
    QTest::newRow("grey") << int(QImage::Format_Grayscale8);
    QTest::newRow("16-bit") << int(QImage::Format_RGB16);
    QTest::newRow("24-bit") << int(QImage::Format_BGR888);
}

void ColourMixing::captureMakesOtherDepths24Bit() {
    QFETCH(int, format);
    // The gradient is built in RGB32 and only then converted, so each row starts from the same
    // colours and any loss comes from the target format itself.
    QImage source(13, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x)
            source.setPixel(x, y, qRgb(x * 19, y * 50, 255 - x * 10));
    source = source.convertToFormat(QImage::Format(format));
    TFastDIB work, base;
    CaptureColourBuffers(source, work, base);
    // Whatever the source depth, the working buffer is 24-bit and shares its layout with the base.
    QCOMPARE(work.BitsPerPixel(), std::uint16_t(24));
    QVERIFY(SameLayout(work, base));
    // Neutral positions write the capture back unchanged.
    QVERIFY(RenderColourAdjustments(base, work, TColourSettings{}));
    QImage back(source.size(), QImage::Format_BGR888);
    // Filled black first, so any pixel that WriteDibTo fails to write stands out in the
    // comparison.
    back.fill(Qt::black);
    WriteDibTo(work, back);
    // The expected image goes through the same conversion to BGR888, so palette, grey or 16-bit
    // loss is not counted against the capture.
    QCOMPARE(back, source.convertToFormat(QImage::Format_BGR888));
}

void ColourMixing::blend_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("expected");
    // Expected values are round-half-to-even of percent·colour + (100 − percent)·picture over 100:
    // at 50 %, 255 and 0 give 127.5 → 128, 255 and 2 give 128.5 → 128, 255 and 4 give 129.5 → 130.
    QTest::newRow("50 %, 127.5 to even") << 50 << 255 << 0 << 128;
    QTest::newRow("50 %, 128.5 to even") << 50 << 255 << 2 << 128;
    QTest::newRow("50 %, 129.5 up") << 50 << 255 << 4 << 130;
    // 0.25·255 + 0.75·1 = 63.75 + 0.75 = 64.5, which rounds to the even 64.
    QTest::newRow("25 %, 64.5 to even") << 25 << 255 << 1 << 64;
    QTest::newRow("0 % keeps the picture") << 0 << 255 << 77 << 77;
    QTest::newRow("100 % is the colour") << 100 << 255 << 77 << 255;
    QTest::newRow("100 % of black") << 100 << 0 << 200 << 0;
    // 0.3·200 + 0.7·100 = 60 + 70 = 130.
    QTest::newRow("30 %, single-precision weights") << 30 << 200 << 100 << 130;
}

void ColourMixing::blend() {
    QFETCH(int, percent);
    QFETCH(int, colour);
    QFETCH(int, picture);
    QFETCH(int, expected);
    QCOMPARE(BlendChannel(percent, colour, picture), expected);
    // The same through a whole picture, in each channel.
    QImage image = Solid(QSize(3, 2), QColor(picture, picture, picture));
    // A one-pixel colour picture covers the whole 3×2 target, so every pixel gets the same blend.
    BlendColor(percent, image, Solid(QSize(1, 1), QColor(colour, colour, colour)));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            QCOMPARE(image.pixelColor(x, y), QColor(expected, expected, expected));
}

void ColourMixing::blendStretchesColourPicture() {
    // A two-colour picture stretched over a wider one: left half red, right half blue.
    QImage colours(2, 1, QImage::Format_BGR888);
    colours.setPixelColor(0, 0, QColor(255, 0, 0));
    colours.setPixelColor(1, 0, QColor(0, 0, 255));
    // With 8 columns over a 2-pixel colour picture, columns 0–3 take the first colour and 4–7 the
    // second, whatever the row; 100 % replaces the black entirely.
    QImage image = Solid(QSize(8, 3), QColor(0, 0, 0));
    BlendColor(100, image, colours);
    QCOMPARE(image.pixelColor(0, 2), QColor(255, 0, 0));
    // Columns 3 and 4 sit either side of the boundary between the two halves.
    QCOMPARE(image.pixelColor(3, 1), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(4, 1), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(7, 0), QColor(0, 0, 255));
}

void ColourMixing::tint_data() {
    QTest::addColumn<QColor>("pixel");
    QTest::addColumn<QColor>("expected");
    // Expected values equal the tint colour (200, 100, 50) scaled by the pixel's largest channel
    // over 255: 128/255 gives 100.4, 50.2 and 25.1, which round to 100, 50 and 25, whichever
    // channel holds the 128.
    QTest::newRow("largest channel 128") << QColor(128, 60, 0) << QColor(100, 50, 25);
    QTest::newRow("128 in blue") << QColor(10, 20, 128) << QColor(100, 50, 25);
    QTest::newRow("largest channel 255") << QColor(255, 255, 255) << QColor(200, 100, 50);
    QTest::newRow("black stays black") << QColor(0, 0, 0) << QColor(0, 0, 0);
    // 51/255 is exactly 0.2, giving 40, 20 and 10 with nothing to round.
    QTest::newRow("largest 51, 20.0 exactly") << QColor(51, 0, 0) << QColor(40, 20, 10);
}

void ColourMixing::tint() {
    QFETCH(QColor, pixel);
    QFETCH(QColor, expected);
    // Run in both 24-bit and 32-bit formats, so the tint must handle either pixel layout.
    for (auto format : {QImage::Format_BGR888, QImage::Format_RGB32}) {
        QImage image(2, 2, format);
        image.fill(pixel);
        TintPicture(image, 200, 100, 50);
        QCOMPARE(image.pixelColor(1, 1), expected);
    }
}

void ColourMixing::rotationTurnsCounterClockwise() {
    // A dark dot right of the centre rises when turned counter-clockwise.
    QImage picture = Solid(QSize(101, 101), Qt::white);
    // A 5×5 dot over columns 86–90 has its centre at x = 88.5, which is 38 pixels right of the
    // picture's centre at 50.5, and on the centre row.
    for (int y = 48; y <= 52; ++y)
        for (int x = 86; x <= 90; ++x)
            picture.setPixelColor(x, y, Qt::black);
    // Positive degrees turn counter-clockwise, and the result is always 24-bit.
    const QImage turned = RotateAntialiased(picture, 10);
    QCOMPARE(turned.format(), QImage::Format_BGR888);
    // The dot's centre of darkness, relative to the centre of the turned picture.
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x) {
            // Weights each pixel by its darkness, so the antialiased edges of the dot still count
            // towards its centroid.
            const double dark = 255 - qGray(turned.pixel(x, y));
            sum += dark;
            // Pixel centres sit at +0.5, matching the width/2 centre of the picture below.
            sx += dark * (x + 0.5);
            sy += dark * (y + 0.5);
        }
    // Without any dark pixel the centroid would divide by zero.
    QVERIFY(sum > 0);
    const double dx = sx / sum - turned.width() / 2.0, dy = sy / sum - turned.height() / 2.0;
    // 38 pixels from the centre at 10 degrees: about 37.4 right and 6.6 up.
    QVERIFY2(std::abs(dx - 37.4) < 0.5 && std::abs(dy + 6.6) < 0.5,
             qPrintable(QStringLiteral("%1, %2").arg(dx).arg(dy)));
}

void ColourMixing::rotationQuarterTurnIsExact() {
    // Each pixel gets a distinct colour, so a wrong mapping cannot go unseen.
    QImage picture(4, 3, QImage::Format_BGR888);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixelColor(x, y, QColor(x * 60, y * 100, 7));
    const QImage turned = RotateAntialiased(picture, 90);
    // A quarter turn swaps width and height: 4×3 becomes 3×4.
    QCOMPARE(turned.size(), QSize(3, 4));
    // Counter-clockwise: the right column becomes the top row.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            QCOMPARE(turned.pixelColor(y, 3 - x), picture.pixelColor(x, y));
    // Zero degrees returns the picture unchanged.
    QCOMPARE(RotateAntialiased(picture, 0), picture);
}

void ColourMixing::rotationGrowsWithWhiteCorners() {
    const QImage picture = Solid(QSize(200, 100), QColor(40, 80, 120));
    // Negative degrees turn clockwise; the canvas grows to hold the whole turned rectangle.
    const QImage turned = RotateAntialiased(picture, -10);
    // 200 cos 10 + 100 sin 10 by 200 sin 10 + 100 cos 10.
    QCOMPARE(turned.size(), QSize(215, 134));
    // 200·0.985 + 100·0.174 ≈ 214.3 and 200·0.174 + 100·0.985 ≈ 133.2, rounded up to 215 and 134,
    // so the corners lie outside the turned picture and are filled white.
    for (QPoint corner : {QPoint(0, 0), QPoint(214, 0), QPoint(0, 133), QPoint(214, 133)})
        QCOMPARE(turned.pixelColor(corner), QColor(Qt::white));
    // The centre of the grown canvas, still well inside the turned picture, keeps its exact
    // colour.
    QCOMPARE(turned.pixelColor(107, 66), QColor(40, 80, 120));
    // The edges blend: a pixel on the slanted side lies between the two colours.
    bool blended = false;
    // Scans row 10, which crosses the slanted edge, for a pixel that is neither the white fill nor
    // the picture colour.
    for (int x = 0; x < 215 && !blended; ++x) {
        const QColor c = turned.pixelColor(x, 10);
        blended = c != QColor(Qt::white) && c != QColor(40, 80, 120);
    }
    QVERIFY(blended);
}

QTEST_MAIN(ColourMixing)
#include "tst_colour_mixing.moc"
