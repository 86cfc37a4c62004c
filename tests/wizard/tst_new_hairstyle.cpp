// The styles creator's pieces without its window: the saving of a new
// hairstyle, the mould's fit, the brushes' undo and the assisted selection.
#include "components/pictures/GifWriter.h"
#include "components/pictures/PictureReader.h"
#include "core/HairstyleLibrary.h"
#include "imaging/HairstyleFit.h"
#include "imaging/HairstyleGeometry.h"
#include "imaging/HeadProportions.h"
#include "support/TestWorkspace.h"
#include "wizard/AssistedSelection.h"
#include "wizard/HairWork.h"
#include "wizard/HeadMould.h"
#include "wizard/NewHairstyle.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

namespace {

const QString kUser = QStringLiteral("User");
constexpr int kForMen = 6;

QString typeFolder(const TestWorkspace& ws, int type = kForMen) {
    return HairstyleLibrary::TypeFolderPath(ws.programDir(), kUser, type);
}

void touch(const QString& path, const QByteArray& content = "x") {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A hair layer: an opaque brown ellipse with a shaded fill of many colours,
// some of it almost white.
QImage hairLayer(QSize size) {
    QImage layer(size, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    QLinearGradient shade(0, 0, size.width(), size.height());
    shade.setColorAt(0, QColor(254, 254, 254));
    shade.setColorAt(0.3, QColor(200, 150, 90));
    shade.setColorAt(1, QColor(40, 25, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(QRect(QPoint(0, 0), size).adjusted(1, 1, -1, -1));
    return layer;
}

int keptAt(const HairWork& work, QPoint p) {
    return work.kept().constScanLine(p.y())[p.x()];
}

double iou(const QImage& a, const QImage& b) {
    qint64 both = 0, either = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool ia = a.constScanLine(y)[x] != 0, ib = b.constScanLine(y)[x] != 0;
            both += ia && ib;
            either += ia || ib;
        }
    return either ? double(both) / double(either) : 0;
}

} // namespace

class NewHairstyleTest : public QObject {
    Q_OBJECT
private slots:
    void lowestFreeNumber_data();
    void lowestFreeNumber();
    void aNumberTakenMeanwhileIsLeftAlone();
    void missingFolderIsMadeAndBlockedFolderIsNamed();
    void finishedPicture_data();
    void finishedPicture();
    void emptyLayerGivesNothing();
    void mouldFitKeepsItsPivot();
    void faceGuessPutsTheEyesOnTheMould();
    void madeHairstyleFitsLikeTheLibrarys();
    void eraserRestoreAndUndo();
    void assistedSelectionFindsADarkBlob_data();
    void assistedSelectionFindsADarkBlob();
    void assistedSelectionNeedsHairMarks();
};

void NewHairstyleTest::lowestFreeNumber_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << QStringList{} << 1;
    QTest::newRow("run") << QStringList{"1.GIF", "2.GIF", "3.GIF"} << 4;
    QTest::newRow("gap") << QStringList{"1.GIF", "2.GIF", "4.GIF"} << 3;
    QTest::newRow("no first") << QStringList{"2.GIF", "3.GIF"} << 1;
    QTest::newRow("any case") << QStringList{"1.gif", "2.Gif"} << 3;
    QTest::newRow("odd names") << QStringList{"1.GIF", "01.GIF", "two.GIF", "2.png"} << 2;
}

void NewHairstyleTest::lowestFreeNumber() {
    QFETCH(QStringList, files);
    QFETCH(int, expected);
    TestWorkspace ws;
    for (const QString& f : files)
        touch(typeFolder(ws) + QLatin1Char('/') + f);
    QCOMPARE(NewHairstyle::LowestFreeNumber(typeFolder(ws)), expected);
}

void NewHairstyleTest::aNumberTakenMeanwhileIsLeftAlone() {
    TestWorkspace ws;
    touch(typeFolder(ws) + QStringLiteral("/1.GIF"));
    const QImage picture = NewHairstyle::FinishPicture(hairLayer(QSize(120, 100)));
    QStringList tried;
    const NewHairstyle::SaveResult saved =
        NewHairstyle::Save(ws.programDir(), kForMen, picture, [&](const QString& path) {
            tried.append(QFileInfo(path).fileName());
            if (tried.size() == 1)
                touch(path, "someone else's");
        });
    QVERIFY2(saved.ok(), qPrintable(saved.why));
    QCOMPARE(tried, (QStringList{"2.GIF", "3.GIF"}));
    QCOMPARE(QFileInfo(saved.path).fileName(), QStringLiteral("3.GIF"));
    QFile other(typeFolder(ws) + QStringLiteral("/2.GIF"));
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("someone else's"));
    QCOMPARE(ReadGifFile(saved.path).size(), picture.size());
    // No temporary file is left behind.
    QCOMPARE(QDir(typeFolder(ws)).entryList(QDir::Files).size(), 3);
}

void NewHairstyleTest::missingFolderIsMadeAndBlockedFolderIsNamed() {
    TestWorkspace ws;
    const QImage picture = NewHairstyle::FinishPicture(hairLayer(QSize(120, 100)));
    QVERIFY(QDir(typeFolder(ws, 2)).removeRecursively());
    NewHairstyle::SaveResult saved = NewHairstyle::Save(ws.programDir(), 2, picture);
    QVERIFY2(saved.ok(), qPrintable(saved.why));
    QVERIFY(saved.path.endsWith(QStringLiteral("User/Medium and Light/1.GIF")));

    // A file where the type folder should be: nothing can be written there
    // (whoever runs the test, even an administrator).
    QVERIFY(QDir(typeFolder(ws, 3)).removeRecursively());
    touch(typeFolder(ws, 3));
    saved = NewHairstyle::Save(ws.programDir(), 3, picture);
    QVERIFY(!saved.ok());
    QVERIFY(saved.folder.endsWith(QStringLiteral("User/Medium and Dark")));
    QVERIFY(saved.path.isEmpty());
}

void NewHairstyleTest::finishedPicture_data() {
    QTest::addColumn<QSize>("hair");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("as drawn") << QSize(150, 120) << QSize(150 + 8, 120 + 8);
    QTest::newRow("too small: padded") << QSize(30, 20) << QSize(90, 90);
    QTest::newRow("too large: shrunk") << QSize(600, 300) << QSize(260, 134);
}

void NewHairstyleTest::finishedPicture() {
    QFETCH(QSize, hair);
    QFETCH(QSize, expected);
    const QImage layer = hairLayer(hair);
    const QImage picture = NewHairstyle::FinishPicture(layer);
    QCOMPARE(picture.format(), QImage::Format_Indexed8);
    // The hair's soft edge may add a pixel on a side.
    QVERIFY2(qAbs(picture.width() - expected.width()) <= 2 && qAbs(picture.height() - expected.height()) <= 2,
             qPrintable(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height())));
    QVERIFY(picture.width() >= NewHairstyle::kMinSide && picture.height() >= NewHairstyle::kMinSide);
    QVERIFY(picture.width() <= NewHairstyle::kMaxSide && picture.height() <= NewHairstyle::kMaxSide);
    QVERIFY(picture.colorCount() <= 256);

    // Through the file and back, as the catalogue reads it.
    TestWorkspace ws;
    const NewHairstyle::SaveResult saved = NewHairstyle::Save(ws.programDir(), kForMen, picture);
    QVERIFY2(saved.ok(), qPrintable(saved.why));
    const Pictures::LoadResult read = Pictures::LoadHairstyle(saved.path);
    QVERIFY2(read.ok(), qPrintable(read.error));
    const QImage back = read.image.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(back.size(), picture.size());
    QCOMPARE(back.pixel(0, back.height() - 1), qRgb(255, 255, 255));
    // White is exact: the background is pure white, no hair pixel is, and the
    // hair's near-white part stays hair.
    int hairPixels = 0, white = 0;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x) {
            const QRgb c = back.pixel(x, y);
            if (c == qRgb(255, 255, 255)) {
                ++white;
                continue;
            }
            ++hairPixels;
            QVERIFY2(qRed(c) <= NewHairstyle::kBrightestHair && qGreen(c) <= NewHairstyle::kBrightestHair &&
                         qBlue(c) <= NewHairstyle::kBrightestHair,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    QVERIFY(white > 0);
    // The ellipse covers about pi/4 of its box.
    const QSize shown = hair.boundedTo(QSize(252, 252 * hair.height() / std::max(1, hair.width())));
    QVERIFY(hairPixels > 0.6 * shown.width() * shown.height());
    // The middle of the hair is hair.
    const int hairHeight = std::min(hair.height(), back.height() - 2 * NewHairstyle::kMargin);
    QVERIFY(back.pixel(back.width() / 2, NewHairstyle::kMargin + hairHeight / 2) != qRgb(255, 255, 255));
}

void NewHairstyleTest::emptyLayerGivesNothing() {
    QImage layer(50, 50, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    QVERIFY(NewHairstyle::FinishPicture(layer).isNull());
    QVERIFY(!NewHairstyle::Save(QDir::tempPath() + QLatin1Char('/'), 0, QImage()).ok());
}

void NewHairstyleTest::mouldFitKeepsItsPivot() {
    MouldFit fit = MouldFit::Whole(QSize(1000, 800));
    const QPointF photoPoint(300, 500);
    const QPointF pivot = fit.photoToArea().map(photoPoint);
    fit.scaleBy(1.7, pivot);
    QVERIFY((fit.photoToArea().map(photoPoint) - pivot).manhattanLength() < 1e-6);
    fit.rotateBy(25, pivot);
    QVERIFY((fit.photoToArea().map(photoPoint) - pivot).manhattanLength() < 1e-6);
    // Another photo point turned by 25 degrees about the pivot.
    const QPointF other = fit.photoToArea().map(photoPoint + QPointF(100, 0)) - pivot;
    QCOMPARE(std::round(std::atan2(other.y(), other.x()) * 180 / 3.14159265358979323846), 25.0);
    QCOMPARE(std::round(std::hypot(other.x(), other.y()) * 1000), std::round(100 * fit.scale * 1000));
    fit.move(QPointF(7, -3));
    QVERIFY((fit.photoToArea().map(photoPoint) - (pivot + QPointF(7, -3))).manhattanLength() < 1e-6);
    // The scale stays within its limits.
    fit.scaleBy(1e9, pivot);
    QCOMPARE(fit.scale, MouldFit::kMaxScale);
}

void NewHairstyleTest::faceGuessPutsTheEyesOnTheMould() {
    // A head leaning: the right eye 20 pixels lower than the left.
    const QPointF left(400, 500), right(600, 520);
    const MouldFit fit = MouldFit::FromFace(QRectF(300, 380, 400, 460), left, right);
    const QTransform t = fit.photoToArea();
    QVERIFY((t.map(left) - HeadMould::LeftEye()).manhattanLength() < 1e-6);
    QVERIFY((t.map(right) - HeadMould::RightEye()).manhattanLength() < 1e-6);

    // Without eyes, the box's middle goes onto the face's middle, its width
    // onto the mould's face width.
    const QRectF box(100, 100, 184, 230);
    const MouldFit byBox = MouldFit::FromFace(box, std::nullopt, std::nullopt);
    const QPointF centre = HeadMould::kOrigin + QPointF(0, HeadMould::kFaceCentreY);
    QVERIFY((byBox.photoToArea().map(box.center()) - centre).manhattanLength() < 1e-6);
    QCOMPARE(byBox.photoToArea().mapRect(box).width(), HeadMould::kFaceBoxWidth);
}

// Hair cut along the mould's face, made into a hairstyle as the creator makes
// one: its opening is the mould's face, its hairline the mould's forehead, so
// fitted to a face it lies over it as a library hairstyle does, not larger or
// off to a side.
void NewHairstyleTest::madeHairstyleFitsLikeTheLibrarys() {
    // A photo already lying on the mould: hair over the skull and down the
    // sides, the face and the neck bare.
    QImage photo(HeadMould::kArea, QImage::Format_RGB32);
    photo.fill(Qt::white);
    {
        QPainter p(&photo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 45, 25));
        const QPointF o = HeadMould::kOrigin;
        p.drawRoundedRect(QRectF(o.x() - 72, o.y() - 12, 144, 220), 60, 60);
        p.setBrush(Qt::white);
        p.drawPath(HeadMould::FaceOutline());
    }
    HairWork work;
    work.setPhoto(photo);
    work.fit.photoPoint = work.fit.areaPoint;
    work.fit.scale = 1;
    work.takeFit();
    QImage selection(HairWork::WorkSize(), QImage::Format_Grayscale8);
    for (int y = 0; y < selection.height(); ++y)
        for (int x = 0; x < selection.width(); ++x)
            selection.scanLine(y)[x] = work.fitted().pixel(x, y) == qRgb(255, 255, 255) ? 0 : 255;
    work.setSelection(selection);
    const QImage picture = NewHairstyle::FinishPicture(work.hairLayer());
    QVERIFY(!picture.isNull());

    const HairstyleGeometry g = AnalyseHairstyle(picture, qRgb(255, 255, 255));
    QVERIFY(g.found);
    // One picture pixel per mould unit: the face is twice its widest half
    // width, and its forehead begins under the hair's 12 units.
    double widest = 0;
    for (double y = 20; y <= 128; y += 1)
        widest = std::max(widest, 2 * HeadProportions::FaceHalfWidth(y));
    QVERIFY2(std::abs(g.openingWidth() - widest) <= 3, qPrintable(QString::number(g.openingWidth())));
    QVERIFY2(std::abs(g.hairlineY - g.crownY - 12 - 16) <= 3,
             qPrintable(QStringLiteral("hairline %1, crown %2").arg(g.hairlineY).arg(g.crownY)));

    // Fitted to a face as a library hairstyle is: the opening spans the face,
    // centred on it, from the hairline.
    HairstyleFit::FaceTarget face;
    face.centreX = 300;
    face.hairlineY = 200;
    face.width = 160;
    const QRect placed = HairstyleFit::Place(g, picture.size(), face);
    const double s = double(placed.width()) / picture.width();
    QVERIFY(std::abs(g.openingWidth() * s - face.width) < face.width / 50);
    QVERIFY(std::abs(placed.x() + (g.openingLeft + g.openingRight + 1) / 2.0 * s - face.centreX) < 2);
    QVERIFY(std::abs(placed.y() + g.hairlineY * s - face.hairlineY) < 2);
    // The hair stands on the head: its crown above the hairline by the
    // forehead's share of the mould, not the whole picture's.
    QVERIFY(std::abs((face.hairlineY - (placed.y() + g.crownY * s)) / s - 28) <= 3);
}

void NewHairstyleTest::eraserRestoreAndUndo() {
    HairWork work;
    QImage photo(400, 400, QImage::Format_RGB32);
    photo.fill(QColor(90, 60, 30));
    work.setPhoto(photo);
    work.takeFit();
    const QPoint a(100, 100), b(300, 300);
    QCOMPARE(keptAt(work, a), 255);

    work.beginStroke();
    work.dab(a, QPointF(a) + QPointF(40, 0), 10, true);
    work.endStroke();
    work.beginStroke();
    work.dab(b, b, 10, true);
    work.endStroke();
    QCOMPARE(keptAt(work, a), 0);
    QCOMPARE(work.painted().pixel(a), qRgb(255, 255, 255));
    QCOMPARE(work.painted().pixel(QPoint(200, 200)), work.fitted().pixel(QPoint(200, 200)));

    // The restore brush paints the photo back over what was erased.
    work.beginStroke();
    work.dab(a, a, 4, false);
    work.endStroke();
    QCOMPARE(keptAt(work, a), 255);
    QCOMPARE(work.painted().pixel(a), work.fitted().pixel(a));

    QVERIFY(work.undo()); // the restore
    QCOMPARE(keptAt(work, a), 0);
    QCOMPARE(keptAt(work, b), 0);
    QVERIFY(work.undo()); // the dab at b
    QCOMPARE(keptAt(work, b), 255);
    QCOMPARE(keptAt(work, a), 0);
    QVERIFY(work.undo());
    QCOMPARE(keptAt(work, a), 255);
    QVERIFY(!work.canUndo());
    QVERIFY(!work.undo());

    // A stroke that changes nothing leaves nothing to undo.
    work.beginStroke();
    work.dab(a, a, 4, false);
    work.endStroke();
    QVERIFY(!work.canUndo());
}

void NewHairstyleTest::assistedSelectionFindsADarkBlob_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("small") << QSize(400, 300);
    QTest::newRow("3 MP, reduced for the work") << QSize(2000, 1500);
}

void NewHairstyleTest::assistedSelectionFindsADarkBlob() {
    QFETCH(QSize, size);
    // A dark "hair" blob with some texture on a light, slightly noisy background.
    QImage picture(size, QImage::Format_RGB32);
    QImage truth(size, QImage::Format_Grayscale8);
    truth.fill(0);
    QRandomGenerator rng(17);
    const QPointF c(size.width() * 0.45, size.height() * 0.5);
    const double rx = size.width() * 0.25, ry = size.height() * 0.3;
    for (int y = 0; y < size.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double dx = (x - c.x()) / rx, dy = (y - c.y()) / ry;
            // A wavy edge, like hair.
            const double r = 1 + 0.08 * std::sin(std::atan2(dy, dx) * 7);
            const int noise = int(rng.bounded(24)) - 12;
            if (dx * dx + dy * dy < r * r) {
                truth.scanLine(y)[x] = 255;
                const int v = 50 + noise + int(12 * std::sin(x * 0.3));
                row[x] = qRgb(v + 20, v + 5, v);
            } else {
                const int v = 215 + noise;
                row[x] = qRgb(v, v - 5, v - 15);
            }
        }
    }
    // A few strokes of each brush.
    QImage marks(size, QImage::Format_Grayscale8);
    marks.fill(AssistedSelection::Unmarked);
    {
        QPainter p(&marks);
        const double w = size.width() / 40.0;
        p.setPen(QPen(QColor(1, 1, 1), w, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c - QPointF(rx * 0.4, 0), c + QPointF(rx * 0.4, ry * 0.2));
        p.setPen(QPen(QColor(2, 2, 2), w, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(size.width() * 0.05, size.height() * 0.1),
                   QPointF(size.width() * 0.05, size.height() * 0.9));
        p.drawLine(QPointF(size.width() * 0.9, size.height() * 0.1),
                   QPointF(size.width() * 0.95, size.height() * 0.8));
    }
    QList<int> rounds;
    const QImage mask = AssistedSelection::FindHair(picture, marks, [&](int done, int total) {
        rounds.append(done);
        return total == AssistedSelection::kIterations;
    });
    QCOMPARE(mask.size(), size);
    QCOMPARE(mask.format(), QImage::Format_Grayscale8);
    const double overlap = iou(mask, truth);
    QVERIFY2(overlap >= 0.9, qPrintable(QString::number(overlap)));
    QCOMPARE(rounds.size(), AssistedSelection::kIterations);
    QCOMPARE(rounds.last(), AssistedSelection::kIterations);
}

void NewHairstyleTest::assistedSelectionNeedsHairMarks() {
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    QImage marks(60, 40, QImage::Format_Grayscale8);
    marks.fill(AssistedSelection::Background);
    QVERIFY(AssistedSelection::FindHair(picture, marks).isNull());
    // Stopping on the way gives nothing.
    marks.scanLine(20)[30] = AssistedSelection::Hair;
    picture.setPixel(30, 20, qRgb(10, 10, 10));
    marks.scanLine(5)[5] = AssistedSelection::Unmarked;
    QVERIFY(AssistedSelection::FindHair(picture, marks, [](int, int) { return false; }).isNull());
}

QTEST_MAIN(NewHairstyleTest)
#include "tst_new_hairstyle.moc"
