// A turned hairstyle picture: turned about its centre by the photo's own
// rotation over its transparent colour, mirrored first when asked, in the
// proportions it is placed at, and covering what its bounds are said to cover.
#include "imaging/HairstyleLayer.h"

#include <QTest>
#include <cmath>

namespace {

const QRgb kKey = qRgb(255, 255, 255);
const QRgb kHair = qRgb(120, 70, 30);
const QRgb kMark = qRgb(220, 20, 20);

// Hair over the upper half on the white key, with a red mark in its top left corner.
QImage hairstyle(QSize size) {
    QImage picture(size, QImage::Format_BGR888);
    picture.fill(kKey);
    for (int y = 0; y < size.height() / 2; ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, x < size.width() / 4 && y < size.height() / 4 ? kMark : kHair);
    return picture;
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
           std::abs(qBlue(a) - qBlue(b)) <= 12;
}

} // namespace

class HairstyleTurn : public QObject {
    Q_OBJECT
private slots:
    void turned_data();
    void turned();
    void unturnedIsThePictureItself();
};

void HairstyleTurn::turned_data() {
    QTest::addColumn<QSizeF>("placed");
    QTest::addColumn<double>("degrees");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<QPointF>("mark"); // where the mark's middle lies, as a share of the covered size
    QTest::newRow("a quarter counter-clockwise: the top on the left")
        << QSizeF(80, 60) << 90.0 << false << QPointF(0.125, 0.875);
    QTest::newRow("a quarter clockwise: the top on the right")
        << QSizeF(80, 60) << -90.0 << false << QPointF(0.875, 0.125);
    QTest::newRow("mirrored: the mark on the right")
        << QSizeF(80, 60) << 0.0 << true << QPointF(0.875, 0.125);
    QTest::newRow("a half turn") << QSizeF(160, 120) << 180.0 << false << QPointF(0.875, 0.875);
    QTest::newRow("stretched twice as wide, a quarter turn")
        << QSizeF(160, 60) << 90.0 << false << QPointF(0.125, 0.875);
    QTest::newRow("30 degrees, mirrored") << QSizeF(80, 60) << 30.0 << true << QPointF(-1, -1);
}

void HairstyleTurn::turned() {
    QFETCH(QSizeF, placed);
    QFETCH(double, degrees);
    QFETCH(bool, mirrored);
    QFETCH(QPointF, mark);
    const QImage picture = hairstyle(QSize(80, 60));
    const HairstyleLayer::Turned turned = HairstyleLayer::Turn(picture, placed, degrees, mirrored);
    QVERIFY(!turned.picture.isNull());
    // Its bounds are known without turning it.
    const QSizeF cover = HairstyleLayer::TurnedCover(picture.size(), placed, degrees, mirrored);
    QVERIFY2(std::abs(cover.width() - turned.covers.width()) < 1e-9 &&
                 std::abs(cover.height() - turned.covers.height()) < 1e-9,
             qPrintable(QStringLiteral("%1 x %2 against %3 x %4")
                            .arg(cover.width())
                            .arg(cover.height())
                            .arg(turned.covers.width())
                            .arg(turned.covers.height())));
    // As large as the turned placed rectangle (and its border of the transparent colour).
    const double a = degrees * M_PI / 180.0;
    const double w = placed.width() * std::abs(std::cos(a)) + placed.height() * std::abs(std::sin(a));
    const double h = placed.width() * std::abs(std::sin(a)) + placed.height() * std::abs(std::cos(a));
    QVERIFY2(std::abs(turned.covers.width() - w) <= w * 0.06 &&
                 std::abs(turned.covers.height() - h) <= h * 0.06,
             qPrintable(QStringLiteral("covers %1 x %2, turned %3 x %4")
                            .arg(turned.covers.width())
                            .arg(turned.covers.height())
                            .arg(w)
                            .arg(h)));
    // The lower-left pixel stays the transparent colour, so the turned picture keys as the picture does.
    QCOMPARE(turned.picture.pixel(0, turned.picture.height() - 1), kKey);
    if (mark.x() >= 0) {
        const QPoint at(int(mark.x() * turned.picture.width()), int(mark.y() * turned.picture.height()));
        QVERIFY2(near(turned.picture.pixel(at), kMark),
                 qPrintable(QStringLiteral("%1,%2 is %3")
                                .arg(at.x())
                                .arg(at.y())
                                .arg(QColor(turned.picture.pixel(at)).name())));
    }
}

void HairstyleTurn::unturnedIsThePictureItself() {
    const QImage picture = hairstyle(QSize(80, 60));
    const HairstyleLayer::Turned turned = HairstyleLayer::Turn(picture, QSizeF(133.5, 41.25), 0.0, false);
    QCOMPARE(turned.picture, picture);
    QCOMPARE(turned.covers, QSizeF(133.5, 41.25));
    QCOMPARE(HairstyleLayer::TurnedCover(picture.size(), QSizeF(133.5, 41.25), 0.0, false),
             QSizeF(133.5, 41.25));
}

QTEST_MAIN(HairstyleTurn)
#include "tst_hairstyle_turn.moc"
