// Fitting a hairstyle to a face: the placement arithmetic, the per-file
// geometry cache, and how close the fit comes on portraits whose face was
// noted by hand.
#include "imaging/FaceDetection.h"
#include "imaging/HairstyleFit.h"
#include "imaging/HairstyleGeometryCache.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <cmath>

namespace {

// Noted by hand on astronaut.png (512 x 512): the face box (brows to below
// the mouth, cheek to cheek), the hairline and the cheeks at the cheekbones.
// Her fringe hides the hairline (it ends at row 77): it is noted where the
// face's thirds put it, one brow-to-nose length (brow 91, nose 130) above
// the brow.
const QRectF kHandBox(176, 62, 96, 106);
constexpr double kHandHairline = 52;
constexpr double kHandCheekLeft = 180;
constexpr double kHandCheekRight = 272;

QImage Sample(const char* name) {
    return QImage(QStringLiteral(VELMORA_PHOTOS "/") + QLatin1String(name))
        .convertToFormat(QImage::Format_RGB32);
}

// A portrait made from the sample: a part of it, scaled, laid at an offset on
// a grey canvas. The hand-noted values follow the same steps.
struct Portrait {
    QImage picture;
    QRectF box;
    double hairline = 0;
    double cheekLeft = 0;
    double cheekRight = 0;
};

Portrait MakePortrait(const QRect& crop, double scale, QSize canvas, QPoint offset) {
    const QImage whole = Sample("astronaut.png");
    QImage part = whole.copy(crop);
    part =
        part.scaled((QSizeF(part.size()) * scale).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (canvas.isEmpty())
        canvas = part.size();
    Portrait p;
    p.picture = QImage(canvas, QImage::Format_RGB32);
    p.picture.fill(QColor(205, 205, 200));
    QPainter(&p.picture).drawImage(offset, part);
    const auto x = [&](double v) {
        return (v - crop.x()) * scale + offset.x();
    };
    const auto y = [&](double v) {
        return (v - crop.y()) * scale + offset.y();
    };
    p.box = QRectF(x(kHandBox.x()), y(kHandBox.y()), kHandBox.width() * scale, kHandBox.height() * scale);
    p.hairline = y(kHandHairline);
    p.cheekLeft = x(kHandCheekLeft);
    p.cheekRight = x(kHandCheekRight);
    return p;
}

// A 100 x 100 hairstyle: hair from row 10, an opening of columns 30..69
// from row 40 down.
QImage Hairstyle() {
    QImage picture(100, 100, QImage::Format_BGR888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.fillRect(QRect(20, 10, 60, 80), QColor(50, 30, 20));
    painter.fillRect(QRect(30, 40, 40, 50), Qt::white);
    return picture;
}

} // namespace

class FaceFitTest : public QObject {
    Q_OBJECT
private slots:
    void place_data();
    void place();
    void geometryIsReadOncePerFile();
    void portraits_data();
    void portraits();
    void turnsWithTheHead_data();
    void turnsWithTheHead();
    void hiddenHairlineIsSaid();
};

void FaceFitTest::place_data() {
    QTest::addColumn<QRectF>("faceBox");
    QTest::addColumn<QRect>("bounds");
    const double w = 40 / HairstyleFit::kWidthOfBox; // a face whose width is the opening's
    const double h = 100;
    const double below = h * HairstyleFit::kHairlineBelowBoxTop;
    // Opening middle at 50, hairline at row 40 of the picture.
    QTest::newRow("natural size") << QRectF(50 - w / 2, 40 - below, w, h) << QRect(0, 0, 100, 100);
    QTest::newRow("twice as wide, moved")
        << QRectF(300 - w, 200 - below, 2 * w, h) << QRect(200, 120, 200, 200);
    QTest::newRow("half size") << QRectF(100 - w / 4, 100 - below, w / 2, h) << QRect(75, 80, 50, 50);
}

void FaceFitTest::place() {
    QFETCH(QRectF, faceBox);
    QFETCH(QRect, bounds);
    const QImage picture = Hairstyle();
    const HairstyleGeometry geometry = AnalyseHairstyle(picture, qRgb(255, 255, 255));
    QVERIFY(geometry.found);
    FaceDetection::Face face;
    face.box = faceBox;
    QCOMPARE(HairstyleFit::Place(geometry, picture.size(), HairstyleFit::TargetOf(face)), bounds);
    // Without an opening there is nothing to fit.
    QVERIFY(HairstyleFit::Place(HairstyleGeometry(), picture.size(), HairstyleFit::TargetOf(face)).isEmpty());
}

void FaceFitTest::geometryIsReadOncePerFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1.png"));
    QVERIFY(Hairstyle().save(path));
    HairstyleGeometryCache cache;
    const HairstyleGeometry first = cache.geometryOf(path);
    QVERIFY(first.found);
    QCOMPARE(first.openingWidth(), 40);
    QCOMPARE(cache.analyses(), 1);
    // The same file again, given or loaded: taken from the cache.
    QCOMPARE(cache.geometryOf(path, Hairstyle()).openingWidth(), 40);
    QCOMPARE(cache.geometryOf(path).hairlineY, first.hairlineY);
    QCOMPARE(cache.analyses(), 1);

    // The file saved anew with another picture: read again.
    QImage wider = Hairstyle().scaled(200, 200);
    QVERIFY(wider.save(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(cache.geometryOf(path).openingWidth(), 80);
    QCOMPARE(cache.analyses(), 2);
    QCOMPARE(cache.geometryOf(path).openingWidth(), 80);
    QCOMPARE(cache.analyses(), 2);
}

void FaceFitTest::portraits_data() {
    QTest::addColumn<QRect>("crop");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QPoint>("offset");
    const QRect whole(0, 0, 512, 512);
    const QRect sample(96, 0, 258, 344); // the sample portrait
    QTest::newRow("sample portrait") << sample << 1.0 << QSize() << QPoint();
    QTest::newRow("whole picture") << whole << 1.0 << QSize() << QPoint();
    QTest::newRow("enlarged 2x") << sample << 2.0 << QSize() << QPoint();
    QTest::newRow("reduced to 60 %") << whole << 0.6 << QSize() << QPoint();
    QTest::newRow("12 MP, 3000 x 4000") << sample << 11.6 << QSize(3000, 4000) << QPoint(10, 0);
    QTest::newRow("tight crop") << QRect(150, 20, 160, 200) << 1.5 << QSize() << QPoint();
    QTest::newRow("shifted right, wide canvas") << sample << 1.0 << QSize(800, 500) << QPoint(480, 120);
    QTest::newRow("shifted left, top cut")
        << QRect(96, 30, 258, 314) << 1.3 << QSize(600, 500) << QPoint(0, 20);
    QTest::newRow("small face, big canvas") << whole << 0.8 << QSize(1000, 800) << QPoint(300, 300);
}

void FaceFitTest::portraits() {
    QFETCH(QRect, crop);
    QFETCH(double, scale);
    QFETCH(QSize, canvas);
    QFETCH(QPoint, offset);
    const Portrait p = MakePortrait(crop, scale, canvas, offset);
    const FaceDetection::Result result = FaceDetection::Detector::Shared().find(p.picture);
    if (result.outcome == FaceDetection::Outcome::CascadeMissing)
        QSKIP("the face detection files are not installed");
    QCOMPARE(result.outcome, FaceDetection::Outcome::Found);
    const HairstyleFit::FaceTarget target = HairstyleFit::TargetOf(result.face);
    const double faceHeight = p.box.height();
    const double hairlineError = (target.hairlineY - p.hairline) / faceHeight;
    const double widthError = (target.width - (p.cheekRight - p.cheekLeft)) / faceHeight;
    const double centreError = (target.centreX - (p.cheekLeft + p.cheekRight) / 2) / faceHeight;
    const QRectF box = result.face.box;
    // The box alone, as when the eyes are not found: reported, not required.
    FaceDetection::Face boxOnly;
    boxOnly.box = box;
    const HairstyleFit::FaceTarget fromBox = HairstyleFit::TargetOf(boxOnly);
    qInfo(
        "%-28s %5dx%-5d hand box %6.0f,%-5.0f %4.0fx%-4.0f found %6.0f,%-5.0f %4.0fx%-4.0f eyes %s "
        "hairline %+5.1f %% width %+5.1f %% centre %+5.1f %% (box alone: hairline %+5.1f %% width %+5.1f %%)",
        QTest::currentDataTag(), p.picture.width(), p.picture.height(), p.box.x(), p.box.y(), p.box.width(),
        p.box.height(), box.x(), box.y(), box.width(), box.height(), result.face.leftEye ? "yes" : "no",
        hairlineError * 100, widthError * 100, centreError * 100,
        (fromBox.hairlineY - p.hairline) / faceHeight * 100,
        (fromBox.width - (p.cheekRight - p.cheekLeft)) / faceHeight * 100);
    QVERIFY2(std::abs(hairlineError) < 0.10, "hairline off by more than a tenth of the face");
    QVERIFY2(std::abs(widthError) < 0.10, "width off by more than a tenth of the face");
    QVERIFY2(std::abs(centreError) < 0.10, "middle off by more than a tenth of the face");
}

void FaceFitTest::turnsWithTheHead_data() {
    QTest::addColumn<double>("turn");
    QTest::addColumn<bool>("mirrored");
    // QTransform turns clockwise as seen for a positive angle.
    QTest::newRow("upright") << 0.0 << false;
    QTest::newRow("clockwise 12") << 12.0 << false;
    QTest::newRow("anticlockwise 12, mirrored") << -12.0 << true;
    QTest::newRow("clockwise 25") << 25.0 << false;
    QTest::newRow("anticlockwise 25") << -25.0 << false;
}

// The sample portrait turned: the roll, hairline and width follow the head,
// and the fitted hairstyle turns about its hairline, which stays on hers.
void FaceFitTest::turnsWithTheHead() {
    QFETCH(double, turn);
    QFETCH(bool, mirrored);
    QImage whole = Sample("astronaut.png");
    QTransform noted;
    if (mirrored) {
        whole = whole.mirrored(true, false);
        noted = QTransform(-1, 0, 0, 1, whole.width() - 1, 0);
    }
    const QTransform rotation = QTransform().rotate(turn);
    noted *= QImage::trueMatrix(rotation, whole.width(), whole.height());
    QImage turned(whole.transformed(rotation, Qt::SmoothTransformation).size(), QImage::Format_RGB32);
    turned.fill(QColor(128, 128, 128));
    QPainter(&turned).drawImage(0, 0, whole.transformed(rotation, Qt::SmoothTransformation));

    const FaceDetection::Result result = FaceDetection::Detector::Shared().find(turned);
    if (result.outcome == FaceDetection::Outcome::CascadeMissing)
        QSKIP("the face detection files are not installed");
    QCOMPARE(result.outcome, FaceDetection::Outcome::Found);
    QVERIFY(result.face.leftEye && result.face.rightEye);
    const double height = kHandBox.height();
    const double upright = 2.7 * (mirrored ? -1 : 1); // her eye line, noted by hand
    QVERIFY2(std::abs(result.face.tiltDegrees - upright - turn) < 3,
             qPrintable(QString::number(result.face.tiltDegrees)));
    const QPointF hairline = noted.map(QPointF((kHandCheekLeft + kHandCheekRight) / 2, kHandHairline));
    QVERIFY2(QLineF(result.face.hairline, hairline).length() < 0.07 * height,
             qPrintable(QStringLiteral("hairline %1,%2, noted %3,%4")
                            .arg(result.face.hairline.x())
                            .arg(result.face.hairline.y())
                            .arg(hairline.x())
                            .arg(hairline.y())));
    QVERIFY(std::abs(result.face.width - (kHandCheekRight - kHandCheekLeft)) < 0.07 * height);

    // Turned about the hairline: the hairstyle's own hairline lands on the target's.
    const HairstyleFit::FaceTarget target = HairstyleFit::TargetOf(result.face);
    QCOMPARE(target.angle, std::abs(result.face.tiltDegrees) < HairstyleFit::kLeastRollDegrees
                               ? 0.0
                               : -result.face.tiltDegrees);
    const QImage picture = Hairstyle();
    const HairstyleGeometry geometry = AnalyseHairstyle(picture, qRgb(255, 255, 255));
    const QRect placed = HairstyleFit::Place(geometry, picture.size(), target);
    const QPointF centre = HairstyleFit::TurnedCentre(QRectF(placed), target);
    const double scale = placed.width() / 100.0;
    const QPointF own((geometry.openingLeft + geometry.openingRight + 1) / 2.0, geometry.hairlineY);
    // The picture's point as the turned picture shows it: counter-clockwise as seen.
    const QTransform shown = QTransform()
                                 .translate(centre.x(), centre.y())
                                 .rotate(-target.angle)
                                 .translate(-placed.width() / 2.0, -placed.height() / 2.0)
                                 .scale(scale, scale);
    const QPointF lands = shown.map(own);
    QVERIFY2(QLineF(lands, QPointF(target.centreX, target.hairlineY)).length() < 1.5,
             qPrintable(QStringLiteral("%1,%2").arg(lands.x()).arg(lands.y())));
}

// Her fringe hides the hairline: it is placed by the proportions, and said so.
void FaceFitTest::hiddenHairlineIsSaid() {
    const FaceDetection::Result result = FaceDetection::Detector::Shared().find(Sample("astronaut.png"));
    if (result.outcome == FaceDetection::Outcome::CascadeMissing)
        QSKIP("the face detection files are not installed");
    QCOMPARE(result.outcome, FaceDetection::Outcome::Found);
    QVERIFY(!result.face.hairlineFound);
    QVERIFY(result.face.widthFound);
    // The brow line lies between the hairline and the eyes.
    QVERIFY(result.face.brow.y() > result.face.hairline.y());
    QVERIFY(result.face.brow.y() < result.face.leftEye->y());
}

QTEST_GUILESS_MAIN(FaceFitTest)
#include "tst_face_fit.moc"
