// The pure picture operations: resampling, equalisation, flip, whitening,
// cut-outs and the selection shapes.
#include "imaging/ImageOps.h"
#include "imaging/PhotoSelection.h"
#include "imaging/RowBands.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {
// Builds a BGR888 picture in which red rises from 0 to 255 across the width, green waves with sin
// and cos, and blue alternates 200 and 40 in 16-pixel checkers. With w = 240, x = 120 gives red
// 30600 / 239 = 128; std::max keeps the divisor at 1 when w is 1.
QImage gradientPicture(int w, int h) {
    QImage image(w, h, QImage::Format_BGR888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Smooth shapes and a few hard edges, as in a portrait.
            const int r = (x * 255) / std::max(1, w - 1);
            // 127.5 plus or minus 127.5 spans 0..255, and the int conversion truncates it.
            const int g = int(127.5 + 127.5 * std::sin(x * 0.09) * std::cos(y * 0.07));
            // Odd checker parity gives 200: x = 16, y = 0 gives 1 + 0 = 1, so blue is 200.
            const int b = ((x / 16 + y / 16) % 2) ? 200 : 40;
            image.setPixelColor(x, y, QColor(r, g, b));
        }
    return image;
}
} // namespace

class ImageOpsTest : public QObject {
    Q_OBJECT
private slots:
    void lanczosMatchesImageMagick_data();
    void lanczosMatchesImageMagick();
    void lanczosKeepsFlatColour();
    void equalizeSpreadsBrightnessInsideMaskOnly();
    void equalizeSharedPictureRegression();
    void flipTwiceIsIdentity();
    void whitenMaskOrAll();
    void cutOutBlackOutsideLasso();
    void polygonMask_data();
    void polygonMask();
    void magicWandStopsAtEdges();
};

// Two shrinking rows and one enlarging row; "shrink unevenly" scales each axis by a different
// factor.
void ImageOpsTest::lanczosMatchesImageMagick_data() {
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::newRow("shrink to half") << QSize(240, 320) << QSize(120, 160);
    QTest::newRow("shrink unevenly") << QSize(300, 200) << QSize(97, 71);
    QTest::newRow("enlarge") << QSize(60, 40) << QSize(150, 100);
}

// Saves the gradient picture, has ImageMagick's convert resize it with its Lanczos filter, and
// compares each channel byte with ImageOps::Lanczos3Resample. The test passes when the mean
// difference stays under 1.0 and no byte differs by more than 12, and it is skipped when convert
// is not found.
void ImageOpsTest::lanczosMatchesImageMagick() {
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        QSKIP("ImageMagick's convert is not installed");
    QTemporaryDir dir;
    const QImage source = gradientPicture(from.width(), from.height());
    QVERIFY(source.save(dir.filePath(QStringLiteral("in.png"))));
    // The "!" makes convert use exactly this width and height instead of keeping the aspect ratio,
    // so "97x71!" really yields 97 by 71 from 300 by 200.
    const QString geometry = QStringLiteral("%1x%2!").arg(to.width()).arg(to.height());
    QProcess magick;
    magick.start(convert, {dir.filePath(QStringLiteral("in.png")), QStringLiteral("-filter"),
                           QStringLiteral("Lanczos"), QStringLiteral("-resize"), geometry,
                           dir.filePath(QStringLiteral("out.png"))});
    // Allows convert up to 30000 ms before the test fails.
    QVERIFY(magick.waitForFinished(30000));
    QCOMPARE(magick.exitCode(), 0);
    const QImage expected =
        QImage(dir.filePath(QStringLiteral("out.png"))).convertToFormat(QImage::Format_BGR888);
    const QImage ours = ImageOps::Lanczos3Resample(source, to);
    QCOMPARE(ours.size(), to);
    QCOMPARE(expected.size(), to);
    double sum = 0;
    int worst = 0;
    for (int y = 0; y < to.height(); ++y) {
        const uchar* a = ours.constScanLine(y);
        const uchar* b = expected.constScanLine(y);
        // Only width * 3 bytes of each row are read, so padding at the end of a scanline is never
        // compared; a width of 97 gives 291 bytes.
        for (int i = 0; i < to.width() * 3; ++i) {
            const int d = std::abs(a[i] - b[i]);
            sum += d;
            worst = std::max(worst, d);
        }
    }
    // Averages over every channel byte: 120 by 160 gives 57600 bytes.
    const double mean = sum / (to.width() * to.height() * 3);
    QVERIFY2(mean < 1.0, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
    QVERIFY2(worst <= 12, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
}

// A flat colour must come out unchanged at every pixel, with no ringing, after shrinking 123 by 77
// to 40 by 31.
void ImageOpsTest::lanczosKeepsFlatColour() {
    QImage flat(123, 77, QImage::Format_BGR888);
    flat.fill(QColor(10, 200, 90));
    const QImage out = ImageOps::Lanczos3Resample(flat, QSize(40, 31));
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            QCOMPARE(out.pixelColor(x, y), QColor(10, 200, 90));
}

// Column x has grey 100 + x / 2, so the columns span 100..131. The mask covers only the top 16
// rows, so inside the mask the darkest grey must become 0 and the brightest 255, and the lower
// rows stay as they were.
void ImageOpsTest::equalizeSpreadsBrightnessInsideMaskOnly() {
    // A dull picture: grey levels 100..131 only.
    QImage picture(64, 32, QImage::Format_BGR888);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixelColor(x, y, QColor(100 + x / 2, 100 + x / 2, 100 + x / 2));
    QImage mask(picture.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    for (int y = 0; y < 16; ++y)
        std::fill_n(mask.scanLine(y), 64, uchar(255));
    const QImage before = picture.copy();
    ImageOps::EqualizeBrightness(picture, mask);
    QCOMPARE(picture.pixelColor(0, 0), QColor(0, 0, 0));
    QCOMPARE(picture.pixelColor(63, 0), QColor(255, 255, 255));
    QCOMPARE(picture.pixelColor(0, 20), before.pixelColor(0, 20)); // outside the mask
    // Grey stays grey: the colour is kept.
    const QColor mid = picture.pixelColor(32, 5);
    QCOMPARE(mid.red(), mid.green());
    QCOMPARE(mid.green(), mid.blue());
}

// Equalises pictures that share their pixels with another QImage and compares them with a picture
// equalised alone. The undo copy must keep the source pixels.
void ImageOpsTest::equalizeSharedPictureRegression() {
    // A picture shared with the undo copy used to be detached by each worker
    // thread on its own, so some bands were equalised into copies thrown away.
    const QImage source = gradientPicture(1600, 1200); // copying it takes long enough to meet the race
    QImage alone = source.copy();
    ImageOps::EqualizeBrightness(alone);
    // Eight bands released at the same instant all reach the shared picture at
    // once: a detach on the workers loses bands every time, not now and then.
    ForceRowBandsForTesting(8);
    // QCOMPARE returns early on failure, and the guard still restores the normal band count.
    const auto normalBands = qScopeGuard([] { ForceRowBandsForTesting(0); });
    // Eight attempts, because a race between bands need not show on the first run.
    for (int attempt = 0; attempt < 8; ++attempt) {
        QImage shared = source; // shares its pixels, as the photo does with its undo state
        const QImage undoCopy = shared;
        ImageOps::EqualizeBrightness(shared);
        QCOMPARE(shared, alone);
        QCOMPARE(undoCopy, source);
    }
}

// Column x moves to 36 - x in a picture 37 wide, and a second flip must restore every pixel.
void ImageOpsTest::flipTwiceIsIdentity() {
    const QImage picture = gradientPicture(37, 11);
    const QImage once = ImageOps::FlipHorizontal(picture);
    QCOMPARE(once.pixelColor(0, 3), picture.pixelColor(36, 3));
    QCOMPARE(ImageOps::FlipHorizontal(once), picture);
}

void ImageOpsTest::whitenMaskOrAll() {
    QImage picture = gradientPicture(8, 8);
    QImage mask(8, 8, QImage::Format_Grayscale8);
    mask.fill(0);
    // Grayscale8 has one byte per pixel, so this marks only column 3 of row 2.
    mask.scanLine(2)[3] = 255;
    const QColor untouched = picture.pixelColor(4, 2);
    ImageOps::Whiten(picture, mask);
    QCOMPARE(picture.pixelColor(3, 2), QColor(Qt::white));
    QCOMPARE(picture.pixelColor(4, 2), untouched);
    ImageOps::Whiten(picture);
    QCOMPARE(picture.pixelColor(7, 7), QColor(Qt::white));
}

// The triangle's bounds are 15 by 15 from (2, 2), and cut coordinates are relative to them. Cut
// (1, 1) is picture (3, 3), inside the triangle; cut (14, 14) is picture (16, 16), past the edge
// where x + y = 19, so it must be black.
void ImageOpsTest::cutOutBlackOutsideLasso() {
    QImage picture(20, 20, QImage::Format_BGR888);
    picture.fill(QColor(200, 100, 50));
    const PhotoSelection lasso =
        PhotoSelection::Lasso(QPolygon({QPoint(2, 2), QPoint(17, 2), QPoint(2, 17)}), picture.size());
    QCOMPARE(lasso.bounds(), QRect(2, 2, 15, 15));
    const QImage cut = ImageOps::CutOut(picture, lasso.bounds(), lasso.mask(), qRgb(0, 0, 0));
    QCOMPARE(cut.size(), QSize(15, 15));
    QCOMPARE(cut.pixelColor(1, 1), QColor(200, 100, 50)); // inside the triangle
    QCOMPARE(cut.pixelColor(14, 14), QColor(0, 0, 0));    // outside it
}

// The expected counts are 16 for the 4 by 4 square, 0 for a line with no area, 0 for a shape
// wholly outside, and 100 for a shape clipped to the whole 10 by 10 picture.
void ImageOpsTest::polygonMask_data() {
    QTest::addColumn<QPolygon>("polygon");
    QTest::addColumn<int>("inside");
    QTest::newRow("square 4 x 4") << QPolygon({QPoint(0, 0), QPoint(4, 0), QPoint(4, 4), QPoint(0, 4)}) << 16;
    QTest::newRow("two points") << QPolygon({QPoint(0, 0), QPoint(4, 4)}) << 0;
    QTest::newRow("off the picture") << QPolygon({QPoint(-10, -10), QPoint(-5, -10), QPoint(-5, -5)}) << 0;
    QTest::newRow("covering everything")
        << QPolygon({QPoint(-5, -5), QPoint(50, -5), QPoint(50, 50), QPoint(-5, 50)}) << 100;
}

// Counts every nonzero mask byte in the 10 by 10 mask.
void ImageOpsTest::polygonMask() {
    QFETCH(QPolygon, polygon);
    QFETCH(int, inside);
    const QImage mask = PhotoSelection::PolygonMask(polygon, QSize(10, 10));
    int count = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            count += mask.constScanLine(y)[x] ? 1 : 0;
    QCOMPARE(count, inside);
}

// Columns 0..14 are dark and columns 15..29 are light. The wand started at (1, 1) must stop at
// column 15, giving bounds 15 by 10. It must still take (3, 3), which is 20 brighter in each
// channel.
void ImageOpsTest::magicWandStopsAtEdges() {
    QImage picture(30, 10, QImage::Format_BGR888);
    picture.fill(QColor(90, 60, 30));
    for (int y = 0; y < 10; ++y)
        for (int x = 15; x < 30; ++x)
            picture.setPixelColor(x, y, QColor(240, 220, 200));
    picture.setPixelColor(3, 3, QColor(110, 80, 50)); // within the tolerance
    const PhotoSelection wand = PhotoSelection::MagicWand(picture, QPoint(1, 1));
    QCOMPARE(wand.kind(), PhotoSelection::Kind::MagicWand);
    QCOMPARE(wand.bounds(), QRect(0, 0, 15, 10));
    QVERIFY(wand.contains(QPoint(3, 3)));
    QVERIFY(!wand.contains(QPoint(20, 5)));
}

// QTEST_MAIN supplies main, which creates the application object and runs every private slot, once
// per data row where a _data slot exists.
QTEST_MAIN(ImageOpsTest)
#include "tst_image_ops.moc"
