// The opening and hairline read from hairstyle pictures: exact on drawn
// shapes, and found in every hairstyle of the sample library.
#include "Hairstyle.h"
#include "imaging/HairstyleGeometry.h"

#include <QPainter>
#include <QTest>

namespace {

// A block of hair from the crown at row 10 down to row 89 of a 100 x 100
// picture, columns 20..79, with a background opening cut into it.
QImage Shape(const QColor& key, const QRect& opening, const QRect& fringe = QRect()) {
    QImage picture(100, 100, QImage::Format_BGR888);
    picture.fill(key);
    QPainter painter(&picture);
    painter.fillRect(QRect(20, 10, 60, 80), QColor(60, 40, 30));
    painter.fillRect(opening, key);
    if (!fringe.isNull())
        painter.fillRect(fringe, QColor(60, 40, 30));
    return picture;
}

} // namespace

class HairstyleGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void shapes_data();
    void shapes();
    void sampleLibrary();
};

void HairstyleGeometryTest::shapes_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QColor>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("hairline");
    QTest::addColumn<int>("openingLeft");
    QTest::addColumn<int>("openingWidth");

    const QColor white(255, 255, 255);
    const QColor green(0, 255, 0);
    QTest::newRow("opening closed below")
        << Shape(white, QRect(35, 30, 30, 40)) << white << true << 30 << 35 << 30;
    QTest::newRow("opening open below")
        << Shape(white, QRect(35, 30, 30, 70)) << white << true << 30 << 35 << 30;
    QTest::newRow("fringe lowers the hairline")
        << Shape(white, QRect(35, 30, 30, 70), QRect(35, 30, 30, 8)) << white << true << 38 << 35 << 30;
    QTest::newRow("widest row counts")
        << Shape(white, QRect(40, 30, 20, 70), QRect()) << white << true << 30 << 40 << 20;
    QTest::newRow("another key colour")
        << Shape(green, QRect(35, 30, 30, 70)) << green << true << 30 << 35 << 30;
    QTest::newRow("no opening") << Shape(white, QRect()) << white << false << 0 << 0 << 0;
    QTest::newRow("opening not closed at the side")
        << Shape(white, QRect(35, 30, 60, 70)) << white << false << 0 << 0 << 0;
    QImage blank(50, 50, QImage::Format_BGR888);
    blank.fill(Qt::white);
    QTest::newRow("no hair") << blank << white << false << 0 << 0 << 0;
}

void HairstyleGeometryTest::shapes() {
    QFETCH(QImage, picture);
    QFETCH(QColor, key);
    QFETCH(bool, found);
    QFETCH(int, hairline);
    QFETCH(int, openingLeft);
    QFETCH(int, openingWidth);
    const HairstyleGeometry g = AnalyseHairstyle(picture, key.rgb());
    QCOMPARE(g.found, found);
    QCOMPARE(g.hairlineY, hairline);
    QCOMPARE(g.openingWidth(), openingWidth);
    if (found) {
        QCOMPARE(g.crownY, 10);
        QCOMPARE(g.openingLeft, openingLeft);
    }
}

// Every hairstyle the library ships has a face opening under its crown,
// narrower than the hair, with the hairline below the crown and above the
// bottom fifth (a full fringe comes down to about two thirds).
void HairstyleGeometryTest::sampleLibrary() {
    for (int folder = 0; folder < int(StyleGen::kFolders.size()); ++folder)
        for (int type = 0; type < int(StyleGen::kTypes.size()); ++type)
            for (int n = 1; n <= StyleGen::StyleCount(folder, type); ++n) {
                const QImage picture = StyleGen::DrawHairstyle(folder, type, n);
                const HairstyleGeometry g = AnalyseHairstyle(picture, qRgb(255, 255, 255));
                const QString name = QStringLiteral("%1/%2/%3")
                                         .arg(QLatin1String(StyleGen::kFolders[std::size_t(folder)]),
                                              QLatin1String(StyleGen::kTypes[std::size_t(type)]))
                                         .arg(n);
                QVERIFY2(g.found, qPrintable(name));
                QVERIFY2(g.hairlineY > g.crownY, qPrintable(name));
                QVERIFY2(
                    g.openingWidth() > picture.width() / 5 && g.openingWidth() < picture.width(),
                    qPrintable(name +
                               QStringLiteral(" width %1 of %2").arg(g.openingWidth()).arg(picture.width())));
                QVERIFY2(g.hairlineY < picture.height() * 4 / 5 && g.openingY >= g.hairlineY,
                         qPrintable(name));
            }
}

QTEST_GUILESS_MAIN(HairstyleGeometryTest)
#include "tst_hairstyle_geometry.moc"
