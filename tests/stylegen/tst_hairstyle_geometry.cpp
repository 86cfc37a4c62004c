// The opening and hairline read from hairstyle pictures: exact on drawn
// shapes, and found in every hairstyle of the sample library, whose styles of
// one type differ in outline once fitted to the same head and keep white for
// the background alone.
#include "Hairstyle.h"
#include "imaging/HairstyleFit.h"
#include "imaging/HairstyleGeometry.h"
#include "imaging/HeadProportions.h"

#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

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

// White pixels that no white path joins to the picture's border: holes in the
// hair, through which the photo would show.
int EnclosedWhite(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    auto white = [&](int x, int y) {
        return (rgb.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu;
    };
    std::vector<char> reached(size_t(w) * size_t(h), 0);
    std::vector<QPoint> todo;
    for (int x = 0; x < w; ++x)
        todo.insert(todo.end(), {QPoint(x, 0), QPoint(x, h - 1)});
    for (int y = 0; y < h; ++y)
        todo.insert(todo.end(), {QPoint(0, y), QPoint(w - 1, y)});
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h)
            continue;
        char& r = reached[size_t(p.y()) * size_t(w) + size_t(p.x())];
        if (r || !white(p.x(), p.y()))
            continue;
        r = 1;
        todo.insert(todo.end(), {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }
    int enclosed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            enclosed += white(x, y) && !reached[size_t(y) * size_t(w) + size_t(x)];
    return enclosed;
}

// The hair of a picture placed over one fixed face as Fit to Face places it.
QImage FittedMask(const QImage& picture, const HairstyleGeometry& g) {
    HairstyleFit::FaceTarget face;
    face.centreX = 200;
    face.hairlineY = 160;
    face.width = 100;
    const QRect bounds = HairstyleFit::Place(g, picture.size(), face);
    QImage hair = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < hair.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(hair.scanLine(y));
        for (int x = 0; x < hair.width(); ++x)
            row[x] = (row[x] & 0xFFFFFFu) == 0xFFFFFFu ? 0u : 0xFF000000u;
    }
    QImage mask(400, 560, QImage::Format_Alpha8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.drawImage(bounds, hair);
    return mask;
}

double IntersectionOverUnion(const QImage& a, const QImage& b) {
    qint64 both = 0;
    qint64 either = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* ra = a.constScanLine(y);
        const uchar* rb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            const bool ha = ra[x] > 127;
            const bool hb = rb[x] > 127;
            both += ha && hb;
            either += ha || hb;
        }
    }
    return either > 0 ? double(both) / double(either) : 0.0;
}

// How far a cut's opening may read from the head's width. A tenth, except
// where the picture itself leaves a different opening: curls hanging over the
// cheeks, curtain bangs over the temples, the loose ends of twists and
// shags standing out beside the face, and cropped curls, which end above the
// cheekbones: their opening is the head's width at the temples.
double WidthTolerance(const char* cut) {
    static const char* const looser[] = {"long curls",
                                         "shoulder curls",
                                         "curly bob",
                                         "layers with curtain bangs",
                                         "long waves with curtain bangs",
                                         "twists",
                                         "short shag",
                                         "medium locs",
                                         "cropped curls"};
    for (const char* name : looser)
        if (qstrcmp(name, cut) == 0)
            return 0.2;
    return 0.1;
}

} // namespace

class HairstyleGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void shapes_data();
    void shapes();
    void sampleLibrary();
    void fringeKeepsTheHeadsHairline_data();
    void fringeKeepsTheHeadsHairline();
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
    // A fringe over the middle only: the forehead shows beside it, up to the
    // temples, and the hairline goes a ninth of the opening's width above them.
    QTest::newRow("fringe over the middle, hairline from the temples")
        << Shape(white, QRect(35, 30, 30, 70), QRect(42, 30, 16, 16)) << white << true << 27 << 35 << 30;
    // A parting cut through the hair to the picture's edge beside the middle is no temple.
    QImage parted = Shape(white, QRect(35, 30, 30, 70));
    QPainter(&parted).fillRect(QRect(60, 0, 5, 31), white);
    QTest::newRow("parting to the edge, no temple") << parted << white << true << 30 << 35 << 30;
    // Ends flaring out from half way down the face: the face's width is
    // read above them.
    QImage flared = Shape(white, QRect(35, 30, 30, 70));
    QPainter(&flared).fillRect(QRect(28, 50, 44, 50), white);
    QTest::newRow("flared ends below the temples") << flared << white << true << 30 << 35 << 30;
    // A fringe parted in a V from the hairline, opening over most of the
    // band to the face's sides: the width is the face's, not the V's.
    QImage curtains = Shape(white, QRect(35, 30, 30, 70));
    QPainter curtainPainter(&curtains);
    for (int y = 30; y < 42; ++y) {
        const int halfOpen = 2 + 13 * (y - 30) / 12;
        curtainPainter.fillRect(QRect(35, y, 15 - halfOpen, 1), QColor(60, 40, 30));
        curtainPainter.fillRect(QRect(50 + halfOpen, y, 15 - halfOpen, 1), QColor(60, 40, 30));
    }
    curtainPainter.end();
    QTest::newRow("curtain fringe parted in a V") << curtains << white << true << 30 << 35 << 30;
    // Sides ending beside the face, their tips parting from it on the last
    // rows: the width is read above the tips.
    QImage tipped = Shape(white, QRect(35, 30, 30, 70));
    QPainter tips(&tipped);
    tips.fillRect(QRect(20, 52, 60, 48), white);
    tips.fillRect(QRect(65, 50, 1, 2), white);
    tips.end();
    QTest::newRow("tips parting where the sides end") << tipped << white << true << 30 << 35 << 30;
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
// bottom fifth (a full fringe comes down to about two thirds). White is the
// background only: no hole in the hair, the lower-left pixel white. Within a
// folder's type no two hairstyles share an outline once fitted to one head.
// Every opening reads the width of the head the library is drawn on (within
// the cut's tolerance), not the neck's or the shoulders' below it.
void HairstyleGeometryTest::sampleLibrary() {
    // The library's head: its face is widest at the cheekbones.
    double headWidth = 0;
    for (double y = 20; y <= 128; y += 1)
        headWidth = std::max(headWidth, 2 * HeadProportions::FaceHalfWidth(y));
    // Every fault of the library is listed, then the test fails once, so a
    // change to the library shows all it breaks rather than the first.
    QStringList faults;
    const auto check = [&faults](bool ok, const QString& fault) {
        if (!ok)
            faults << fault;
        return ok;
    };
    std::vector<double> widthErrors;
    double closest = 0;
    for (int folder = 0; folder < int(StyleGen::kFolders.size()); ++folder)
        for (int type = 0; type < int(StyleGen::kTypes.size()); ++type) {
            std::vector<QImage> masks;
            for (int n = 1; n <= StyleGen::StyleCount(folder, type); ++n) {
                const QImage picture = StyleGen::DrawHairstyle(folder, type, n);
                const HairstyleGeometry g = AnalyseHairstyle(picture, qRgb(255, 255, 255));
                const QString name = QStringLiteral("%1/%2/%3 (%4)")
                                         .arg(QLatin1String(StyleGen::kFolders[std::size_t(folder)]),
                                              QLatin1String(StyleGen::kTypes[std::size_t(type)]))
                                         .arg(n)
                                         .arg(QLatin1String(StyleGen::CutName(folder, type, n)));
                if (!check(g.found, name + QStringLiteral(": no opening"))) {
                    masks.emplace_back(); // nothing to compare with the others
                    continue;
                }
                check(g.hairlineY > g.crownY, name + QStringLiteral(": hairline %1 not under the crown %2")
                                                         .arg(g.hairlineY)
                                                         .arg(g.crownY));
                check(g.openingWidth() > picture.width() / 5 && g.openingWidth() < picture.width(),
                      name + QStringLiteral(": width %1 of %2").arg(g.openingWidth()).arg(picture.width()));
                check(g.hairlineY < picture.height() * 4 / 5 && g.openingY >= g.hairlineY,
                      name + QStringLiteral(": hairline %1, width read on row %2, picture %3 high")
                                 .arg(g.hairlineY)
                                 .arg(g.openingY)
                                 .arg(picture.height()));
                check((picture.pixel(0, picture.height() - 1) | 0xFF000000u) == qRgb(255, 255, 255),
                      name + QStringLiteral(": lower-left pixel not white"));
                // Drawn at one head unit per pixel unless the hair reaches past
                // the frame's bounds (92 .. 258 pixels): a picture touching one
                // is drawn smaller, by a scale the picture does not tell.
                if (std::min(picture.width(), picture.height()) > 92 &&
                    std::max(picture.width(), picture.height()) < 258) {
                    const double widthError = g.openingWidth() / headWidth - 1;
                    widthErrors.push_back(std::abs(widthError));
                    check(std::abs(widthError) <= WidthTolerance(StyleGen::CutName(folder, type, n)),
                          name + QStringLiteral(": opening %1 for a head %2 wide (%3 %)")
                                     .arg(g.openingWidth())
                                     .arg(headWidth)
                                     .arg(100 * widthError, 0, 'f', 1));
                }
                const int holes = EnclosedWhite(picture);
                check(holes == 0, name + QStringLiteral(": %1 white pixels inside the hair").arg(holes));
                masks.push_back(FittedMask(picture, g));
                for (int other = 1; other < n; ++other) {
                    if (masks[size_t(other - 1)].isNull())
                        continue;
                    const double iou = IntersectionOverUnion(masks[size_t(other - 1)], masks.back());
                    closest = std::max(closest, iou);
                    check(iou < 0.85, name + QStringLiteral(" and %1 (%2) overlap %3")
                                                 .arg(other)
                                                 .arg(QLatin1String(StyleGen::CutName(folder, type, other)))
                                                 .arg(iou, 0, 'f', 3));
                }
            }
        }
    qInfo("closest outlines within a type: intersection over union %.3f", closest);
    std::sort(widthErrors.begin(), widthErrors.end());
    if (!widthErrors.empty())
        qInfo("opening against the head's width: median %.3f, 95 %% %.3f, worst %.3f, %d of %d over a tenth",
              widthErrors[widthErrors.size() / 2], widthErrors[widthErrors.size() * 95 / 100],
              widthErrors.back(),
              int(widthErrors.end() - std::upper_bound(widthErrors.begin(), widthErrors.end(), 0.1)),
              int(widthErrors.size()));
    QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
}

void HairstyleGeometryTest::fringeKeepsTheHeadsHairline_data() {
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("fringe");
    QTest::newRow("long with full fringe") << 3 << 4 << 8 << true;
    QTest::newRow("long, centre part") << 3 << 4 << 10 << false;
    QTest::newRow("bob with fringe") << 0 << 3 << 10 << true;
    QTest::newRow("lob") << 0 << 3 << 1 << false;
}

// A fringe's lower edge is not the hairline: the hairline stays where the
// head's is, and the fringe falls over the forehead below it, about a fifth
// of the face's width. Without a fringe the face begins at the hairline.
void HairstyleGeometryTest::fringeKeepsTheHeadsHairline() {
    QFETCH(int, folder);
    QFETCH(int, type);
    QFETCH(int, number);
    QFETCH(bool, fringe);
    const QImage picture = StyleGen::DrawHairstyle(folder, type, number);
    const HairstyleGeometry g = AnalyseHairstyle(picture, qRgb(255, 255, 255));
    QVERIFY(g.found);
    // Where the face shows in the middle column: under the lowest hair, the
    // fringe's loose ends included (a gap between them is not the face yet).
    int y = picture.height();
    while (y > 0 && (picture.pixel(g.centreX, y - 1) | 0xFF000000u) == 0xFFFFFFFFu)
        --y;
    const double below = double(y - g.hairlineY) / g.openingWidth();
    if (fringe)
        QVERIFY2(below > 0.12 && below < 0.3, qPrintable(QStringLiteral("fringe %1 below").arg(below)));
    else
        QVERIFY2(std::abs(below) < 0.03, qPrintable(QStringLiteral("face %1 below").arg(below)));
}

QTEST_GUILESS_MAIN(HairstyleGeometryTest)
#include "tst_hairstyle_geometry.moc"
