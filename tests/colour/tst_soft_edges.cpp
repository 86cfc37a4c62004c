// The hairstyle picture with soft edges: what stays, what goes transparent, and
// that the light fringe of the background leaves dark hair.
#include "imaging/HairstyleLayer.h"
#include "imaging/SoftEdges.h"

#include <QTest>

namespace {

// A 24 x 24 picture of the key colour with a 12 x 12 block of hair at 6..17,
// ringed by one pixel of fringe when a fringe colour is given.
QImage HairBlock(const QColor& key, const QColor& hair, const QColor& fringe) {
    // Format_BGR888 has no alpha channel, so the picture starts fully opaque and any transparency
    // in the result comes from how SoftenKeyedPicture treats the key colour.
    QImage picture(24, 24, QImage::Format_BGR888);
    picture.fill(key);
    // The square 5..18 is the hair block 6..17 plus its one-pixel ring; ring pixels keep the key
    // colour when fringe is an invalid QColor, so those rows test a hard edge.
    for (int y = 5; y <= 18; ++y)
        for (int x = 5; x <= 18; ++x) {
            const bool ring = x == 5 || x == 18 || y == 5 || y == 18;
            if (!ring)
                picture.setPixelColor(x, y, hair);
            else if (fringe.isValid())
                picture.setPixelColor(x, y, fringe);
        }
    return picture;
}

// Averages each channel with integer division: Mix(white, black) is grey 127, Mix(dark, white)
// with dark (40, 30, 20) is (147, 142, 137), and Mix(blonde, white) is (242, 227, 202).
QColor Mix(const QColor& a, const QColor& b) {
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

} // namespace

class SoftEdgesTest : public QObject {
    Q_OBJECT
private slots:
    void pixels_data();
    void pixels();
    void partMatchesWhole();
    void fullSizeLayerFollowsTheOption_data();
    void fullSizeLayerFollowsTheOption();
};

// The full-size composition lays the hairstyle enlarged: with smooth edges the
// light fringe of dark hair is gone there too; the plain key keeps it, as the
// screen does with the option off.
void SoftEdgesTest::fullSizeLayerFollowsTheOption_data() {
    QTest::addColumn<bool>("smooth");
    QTest::addColumn<bool>("fringeShows");
    QTest::newRow("smooth edges") << true << false;
    QTest::newRow("plain key") << false << true;
}

void SoftEdgesTest::fullSizeLayerFollowsTheOption() {
    QFETCH(bool, smooth);
    QFETCH(bool, fringeShows);
    // White key, black hair and a ring of grey 127 around the hair.
    const QImage hairstyle = HairBlock(Qt::white, Qt::black, Mix(Qt::white, Qt::black));
    QImage photo(96, 96, QImage::Format_BGR888);
    // Under a black photo nothing light can come from the photo itself, so the lightest pixel
    // tells whether the grey fringe was laid.
    photo.fill(Qt::black);
    // The 24 x 24 hairstyle covers the whole 96 x 96 photo, four times larger each way, so the
    // one-pixel fringe becomes several pixels wide.
    HairstyleLayer::Lay(photo, hairstyle, QRectF(0, 0, 96, 96), smooth);
    int lightest = 0;
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            lightest = std::max(lightest, qGray(photo.pixel(x, y)));
    // The threshold 100 lies between black hair (grey 0) and the ring's grey 127; the failure
    // message gives the lightest grey found.
    QVERIFY2((lightest > 100) == fringeShows, qPrintable(QString::number(lightest)));
}

void SoftEdgesTest::pixels_data() {
    QTest::addColumn<QColor>("key");
    QTest::addColumn<QColor>("hair");
    QTest::addColumn<QColor>("fringe");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("minAlpha");
    QTest::addColumn<int>("maxAlpha");
    QTest::addColumn<QColor>("colour"); // unpremultiplied; invalid: not checked
    QTest::addColumn<int>("tolerance");

    const QColor white(255, 255, 255);
    const QColor dark(40, 30, 20);
    const QColor blonde(230, 200, 150);
    // An invalid QColor: as fringe it leaves the ring in the key colour, as colour it skips the
    // colour check, which rows expecting alpha 0 need since a transparent pixel has no colour to
    // unpremultiply.
    const QColor none;
    QTest::newRow("pure white is transparent")
        << white << dark << none << QPoint(0, 0) << 0 << 0 << none << 0;
    // (5, 11) lies on the ring, here key colour, right beside the hair; it must still be fully
    // transparent.
    QTest::newRow("white touching the hair") << white << dark << none << QPoint(5, 11) << 0 << 0 << none << 0;
    QTest::newRow("interior is unchanged")
        << white << dark << none << QPoint(11, 11) << 255 << 255 << dark << 0;
    // (9, 9) is three pixels in from both edges at 6, beyond the reach of the feathering.
    QTest::newRow("three pixels in is unchanged")
        << white << dark << none << QPoint(9, 9) << 255 << 255 << dark << 0;
    // (6, 11) is the outermost hair column: partly transparent, alpha between 1 and 254, while its
    // unpremultiplied colour stays exactly the hair's.
    QTest::newRow("outline is feathered") << white << dark << none << QPoint(6, 11) << 1 << 254 << dark << 0;
    QTest::newRow("one pixel in is kept")
        << white << dark << none << QPoint(7, 11) << 255 << 255 << dark << 0;
    // The ring holds the half-white (147, 142, 137); partly transparent with its colour within 3
    // of dark means the white mixed into it was taken out, not merely faded.
    QTest::newRow("fringe on dark hair loses its white")
        << white << dark << Mix(dark, white) << QPoint(5, 11) << 1 << 200 << dark << 3;
    QTest::newRow("fringe corner on dark hair")
        << white << dark << Mix(dark, white) << QPoint(5, 5) << 1 << 200 << dark << 3;
    // (18, 11) is the right-hand ring; with light hair its unpremultiplied colour must come out as
    // blonde within 3.
    QTest::newRow("fringe on light hair keeps its colour")
        << white << blonde << Mix(blonde, white) << QPoint(18, 11) << 1 << 200 << blonde << 3;
    // A green key: the corner (23, 23) must go transparent although it is not white.
    QTest::newRow("another key colour is transparent")
        << QColor(0, 255, 0) << dark << none << QPoint(23, 23) << 0 << 0 << none << 0;
    QTest::newRow("another key colour keeps the interior")
        << QColor(0, 255, 0) << dark << none << QPoint(12, 12) << 255 << 255 << dark << 0;
    // Near-white but not the key: the interior stays opaque and keeps its exact colour.
    QTest::newRow("near-white inside the hair stays")
        << white << QColor(250, 250, 250) << none << QPoint(11, 11) << 255 << 255 << QColor(250, 250, 250)
        << 0;
}

void SoftEdgesTest::pixels() {
    QFETCH(QColor, key);
    QFETCH(QColor, hair);
    QFETCH(QColor, fringe);
    QFETCH(QPoint, at);
    QFETCH(int, minAlpha);
    QFETCH(int, maxAlpha);
    QFETCH(QColor, colour);
    QFETCH(int, tolerance);

    // key.rgb() gives the key as an opaque QRgb, the form SoftenKeyedPicture compares against.
    const QImage soft = SoftEdges::SoftenKeyedPicture(HairBlock(key, hair, fringe), key.rgb());
    QCOMPARE(soft.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(soft.size(), QSize(24, 24));
    // With the format checked above, each scanline is an array of QRgb words, so this reads the
    // stored premultiplied value as it is.
    const QRgb pixel = reinterpret_cast<const QRgb*>(soft.constScanLine(at.y()))[at.x()];
    const int alpha = qAlpha(pixel);
    QVERIFY2(alpha >= minAlpha && alpha <= maxAlpha, qPrintable(QString::number(alpha)));
    // In premultiplied storage no channel may exceed alpha, so a pixel with alpha 0 must be all
    // zero.
    QVERIFY(qRed(pixel) <= alpha && qGreen(pixel) <= alpha && qBlue(pixel) <= alpha);
    if (colour.isValid()) {
        // qUnpremultiply divides each channel by alpha, so the check is on the colour as drawn
        // before blending.
        const QRgb plain = qUnpremultiply(pixel);
        const QString shown = QColor(plain).name();
        QVERIFY2(std::abs(qRed(plain) - colour.red()) <= tolerance, qPrintable(shown));
        QVERIFY2(std::abs(qGreen(plain) - colour.green()) <= tolerance, qPrintable(shown));
        QVERIFY2(std::abs(qBlue(plain) - colour.blue()) <= tolerance, qPrintable(shown));
    }
}

// A stroke on the picture recomputes only its neighbourhood, with the same
// result as softening the whole picture anew.
void SoftEdgesTest::partMatchesWhole() {
    // An invalid fringe colour: the block meets the white with a hard edge.
    QImage picture = HairBlock(Qt::white, QColor(40, 30, 20), QColor());
    QImage soft = SoftEdges::SoftenKeyedPicture(picture, qRgb(255, 255, 255));
    // Rows 8..10, columns 15..17 of hair plus columns 18 and 19 already white, so the stroke moves
    // part of the right edge inward by three pixels.
    const QRect stroke(15, 8, 5, 3); // white paint across the block's right edge
    for (int y = stroke.top(); y <= stroke.bottom(); ++y)
        for (int x = stroke.left(); x <= stroke.right(); ++x)
            picture.setPixelColor(x, y, Qt::white);
    // picture already holds the stroke; soft, made from the old picture, is updated in place over
    // the stroke and whatever around it the softening reaches.
    SoftEdges::SoftenKeyedPart(picture, qRgb(255, 255, 255), soft, stroke);
    // QCOMPARE on QImage checks format, size and every pixel, so a pixel near the stroke left out
    // of the recomputation fails it.
    QCOMPARE(soft, SoftEdges::SoftenKeyedPicture(picture, qRgb(255, 255, 255)));
}

// A QCoreApplication main: the test uses only QImage, which needs no display.
QTEST_GUILESS_MAIN(SoftEdgesTest)
#include "tst_soft_edges.moc"
