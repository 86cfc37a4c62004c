// Fit to Face and fitting every new hairstyle: the hairstyle lands on the head
// of the sample portrait through the same record as a drag, a photo without a
// face moves nothing and says so once, and the sheets fit each cell.
#include "StyleLibrary.h"
#include "catalogue/HairstylePlacement.h"
#include "components/pictures/PictureReader.h"
#include "core/Document.h"
#include "core/DocumentSource.h"
#include "core/FaceFit.h"
#include "core/HairstyleLibrary.h"
#include "core/HairstyleOverlay.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"
#include "document/PhotoDocument.h"
#include "sheets/SheetCommands.h"
#include "sheets/SheetWindow.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineF>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kFolder = QStringLiteral("Styles4");
constexpr int kType = 0; // Short and Light

} // namespace

class FitToFace : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fitsTheHairstyleAndRecordsIt_data();
    void fitsTheHairstyleAndRecordsIt();
    void withoutAFaceNothingMoves_data();
    void withoutAFaceNothingMoves();
    void fitEachNewHairstyle();
    void sheetFitsEveryCell();
    void faceIsSearchedAheadOffTheWindowsThread();

    void fittedWindowKeepsThePlaceOnThePhoto_data();
    void fittedWindowKeepsThePlaceOnThePhoto();

private:
    QTemporaryDir m_library; // the sample library, drawn once
    Document* openPortrait();
    QString stylePath(int number) const;
    // Where the face is in the photo view, from the detector.
    static QRectF faceInView(Document& doc);
};

void FitToFace::initTestCase() {
    QString error;
    QVERIFY2(StyleGen::WriteFolder(m_library.path() + QLatin1Char('/'), 3, &error), qPrintable(error));
}

void FitToFace::init() {
    setUp();
    // The type the program starts with, from the sample library.
    const QString type = kFolder + QLatin1Char('/') + HairstyleLibrary::TypeCaption(kType);
    const QDir drawn(m_library.filePath(type));
    for (const QString& name : drawn.entryList(QDir::Files))
        QVERIFY(QFile::copy(drawn.filePath(name), ws->path(type + QLatin1Char('/') + name)));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_SAMPLE_PORTRAIT),
                        ws->path(QStringLiteral("Photos/portrait.jpg"))));
    QVERIFY(startWindow(QSize(1000, 760)));
    QTRY_VERIFY(!window->state().FirstActivation);
    if (FaceDetection::Detector::Shared().find(QImage(QStringLiteral(VELMORA_SAMPLE_PORTRAIT))).outcome ==
        FaceDetection::Outcome::CascadeMissing)
        QSKIP("the face detection files are not installed");
}

void FitToFace::cleanup() {
    tearDown();
}

Document* FitToFace::openPortrait() {
    return window->CreateDocument(DocumentSource::FromFile(ws->path(QStringLiteral("Photos/portrait.jpg"))));
}

QString FitToFace::stylePath(int number) const {
    return HairstyleLibrary::HairstylePath(ws->programDir(), kFolder, kType, number);
}

QRectF FitToFace::faceInView(Document& doc) {
    const FaceDetection::Result& face = FaceFit::FaceOf(doc);
    const QRectF shown = doc.photoView->displayRect();
    const double s = shown.width() / doc.photoView->photo().width();
    const QRectF box = face.face.box;
    return {shown.left() + box.left() * s, shown.top() + box.top() * s, box.width() * s, box.height() * s};
}

void FitToFace::fitsTheHairstyleAndRecordsIt_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("hairstyle 1, menu") << 1 << false;
    QTest::newRow("hairstyle 7, Ctrl+Shift+F") << 7 << true;
    QTest::newRow("hairstyle 19, menu") << 19 << false;
}

void FitToFace::fitsTheHairstyleAndRecordsIt() {
    QFETCH(int, number);
    QFETCH(bool, byKey);
    Document* doc = openPortrait();
    QVERIFY(doc);
    window->placement()->PlaceHairstyle(stylePath(number));
    QCOMPARE(doc->hairstyleOverlay->geometry(), QRect(QPoint(0, 0), doc->hairstyleOverlay->naturalSize()));

    if (byKey) {
        window->activateWindow();
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        window->command(CommandId::FitToFace)->trigger();
    }
    QVERIFY2(dialogs->informations.isEmpty(), qPrintable(dialogs->informations.join(QLatin1Char('\n'))));
    // Turned with her head when it leans: the opening is measured on the unturned bounds.
    const QRect fitted = doc->unturnedViewBounds();
    QVERIFY(fitted != QRect(QPoint(0, 0), doc->hairstyleOverlay->naturalSize()));
    const double angle = doc->model().placement().angle;
    QCOMPARE(angle,
             -StylePlacement::NormalAngle(FaceFit::FaceOf(*doc).face.tiltDegrees) *
                 (std::abs(FaceFit::FaceOf(*doc).face.tiltDegrees) >= HairstyleFit::kLeastRollDegrees));

    // The opening lies over the face: its middle on the face's middle, and
    // it is as wide as the face to within a tenth.
    const HairstyleGeometry g = AnalyseHairstyle(doc->ImageAux2, qRgb(255, 255, 255));
    QVERIFY(g.found);
    const double s = double(fitted.width()) / doc->lbW;
    const QRectF face = faceInView(*doc);
    const double openingMiddle = fitted.x() + (g.openingLeft + g.openingRight + 1) / 2.0 * s;
    QVERIFY2(
        std::abs(openingMiddle - face.center().x()) < face.width() / 10,
        qPrintable(
            QStringLiteral("opening middle %1, face middle %2").arg(openingMiddle).arg(face.center().x())));
    QVERIFY(std::abs(g.openingWidth() * s - face.width() * HairstyleFit::kWidthOfBox) < face.width() / 10);
    const double hairline = fitted.y() + g.hairlineY * s;
    // The hairline under her fringe lies a little above the cascade's box.
    QVERIFY2(hairline > face.top() - face.height() / 3 && hairline < face.top() + face.height() / 6,
             qPrintable(QStringLiteral("hairline %1, face top %2").arg(hairline).arg(face.top())));

    // Recorded as a drag is: Next Hairstyle carries place and scale on.
    QCOMPARE(doc->lbLeft, fitted.x());
    QCOMPARE(doc->lbTop, fitted.y());
    QCOMPARE(window->state().StyleScaleX, double(fitted.width() * 100) / doc->lbW / 100.0);
    window->command(CommandId::NextHairstyle)->trigger();
    Document* next = window->activeDocument();
    QVERIFY(next && next != doc);
    QCOMPARE(next->unturnedViewBounds().topLeft(), fitted.topLeft());
    QCOMPARE(next->unturnedViewBounds().width(),
             qMax(1, int(std::nearbyint(next->lbW * window->state().StyleScaleX))));
    QCOMPARE(next->model().placement().angle, angle);
}

void FitToFace::withoutAFaceNothingMoves_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("label");
    QTest::newRow("plain photo") << QSize(300, 400) << QStringLiteral("Label68");
    QTest::newRow("too small") << QSize(40, 50) << QStringLiteral("Label69");
}

void FitToFace::withoutAFaceNothingMoves() {
    QFETCH(QSize, size);
    QFETCH(QString, label);
    Document* doc = window->CreateDocument(DocumentSource::FromFile(
        ws->addPhoto(QStringLiteral("plain.png"), size.width(), size.height(), QColor(200, 190, 180))));
    QVERIFY(doc);
    window->placement()->PlaceHairstyle(stylePath(2));
    doc->hairstyleOverlay->setGeometry(16, 24, 90, 80);
    window->command(CommandId::MoveResizeButton)->trigger();
    window->command(CommandId::FitToFaceButton)->trigger();
    QCOMPARE(dialogs->informations.size(), 1);
    const QString text = window->MessageText(label);
    QCOMPARE(dialogs->informations.constFirst(),
             label == QLatin1String("Label69") ? text.arg(FaceDetection::kMinimumShortSide) : text);
    QCOMPARE(doc->hairstyleOverlay->geometry(), QRect(16, 24, 90, 80));
    QCOMPARE(doc->lbLeft, 16);
    QCOMPARE(doc->lbTop, 24);
}

void FitToFace::fitEachNewHairstyle() {
    window->state().FitEachHairstyle = true;
    Document* doc = openPortrait();
    QVERIFY(doc);
    for (int number : {3, 11}) {
        window->placement()->PlaceHairstyle(stylePath(number));
        const FaceFit::Fit fit = FaceFit::FitFor(*doc, stylePath(number), doc->ImageAux2);
        QCOMPARE(fit.outcome, FaceFit::Outcome::Fitted);
        QVERIFY(!fit.faceNew); // found once for the photo
        QCOMPARE(doc->hairstyleOverlay->geometry(), fit.bounds);
    }
    QCOMPARE(doc->FacePhotoKey, doc->photoView->photo().cacheKey());

    // A photo without a face: said once, and each hairstyle placed as before.
    Document* plain = window->CreateDocument(
        DocumentSource::FromFile(ws->addPhoto(QStringLiteral("plain.png"), 300, 400, Qt::lightGray)));
    QVERIFY(plain);
    for (int number : {3, 4, 5})
        window->placement()->PlaceHairstyle(stylePath(number));
    QCOMPARE(dialogs->informations, QStringList{window->MessageText(QStringLiteral("Label68"))});
    QCOMPARE(plain->hairstyleOverlay->geometry(),
             QRect(QPoint(0, 0), plain->hairstyleOverlay->naturalSize()));

    // A retouched photo is searched again.
    window->activateWindow();
    doc->setFocus();
    QTRY_COMPARE(window->activeDocument(), doc);
    doc->photoView->photoForEditing().scanLine(0)[0] ^= 1;
    bool again = false;
    FaceFit::FaceOf(*doc, &again);
    QVERIFY(again);
}

void FitToFace::sheetFitsEveryCell() {
    window->state().FitEachHairstyle = true;
    Document* doc = openPortrait();
    QVERIFY(doc);
    window->placement()->PlaceHairstyle(stylePath(1));
    const QRect chosen = doc->hairstyleOverlay->geometry();
    window->command(CommandId::See21Hairstyles)->trigger();
    const QList<SheetWindow*> sheets = window->sheets()->openSheets();
    QCOMPARE(sheets.size(), 1);
    SheetWindow* sheet = sheets.constFirst();
    QVERIFY(sheet->cell(21)->isVisible());
    QVERIFY(dialogs->informations.isEmpty());
    // The page's last cell shows its hairstyle fitted on its own, not at the recorded place.
    const QString last = stylePath(sheet->button(21)->text().toInt());
    const QImage lastPicture = Pictures::LoadHairstyle(last).image;
    const FaceFit::Fit fit = FaceFit::FitFor(*doc, last, lastPicture);
    QCOMPARE(fit.outcome, FaceFit::Outcome::Fitted);
    StyleLayer fitted = doc->hairstyleLayer();
    fitted.placement = fit.placement;
    StyleLayer recorded = fitted;
    recorded.placement = doc->placementOfView(
        QRect(doc->lbLeft, doc->lbTop, lastPicture.width(), lastPicture.height()), lastPicture.size());
    QCOMPARE(sheet->cell(21)->picture(), doc->SnapshotWith(fitted, lastPicture));
    QVERIFY(sheet->cell(21)->picture() != doc->SnapshotWith(recorded, lastPicture));
    // The document keeps the hairstyle the client chose.
    QCOMPARE(doc->hairstyleOverlay->geometry(), chosen);
    QCOMPARE(doc->model().styleNumber(), 1);
    sheet->close();
}

// Loading a photo starts its face search on a worker thread; the first fit
// takes its result, and a document closed while it runs closes cleanly.
void FitToFace::faceIsSearchedAheadOffTheWindowsThread() {
    Document* doc = openPortrait();
    QVERIFY(doc);
    QVERIFY(doc->FaceSearch.isValid());
    QCOMPARE(doc->FaceSearchKey, doc->photoView->photo().cacheKey());
    bool lookedForNow = false;
    QCOMPARE(FaceFit::FaceOf(*doc, &lookedForNow).outcome, FaceDetection::Outcome::Found);
    QVERIFY(lookedForNow); // new to the document, so a photo without a face would be said once
    QVERIFY(!doc->FaceSearch.isValid());
    QCOMPARE(doc->FacePhotoKey, doc->photoView->photo().cacheKey());

    for (int i = 0; i < 3; ++i) {
        Document* closing = openPortrait();
        QVERIFY(closing);
        window->command(CommandId::Close)->trigger();
    }
    QTRY_COMPARE(window->documents().size(), 1);
}

void FitToFace::fittedWindowKeepsThePlaceOnThePhoto_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1280 x 1024") << QSize(1280, 1024);
    QTest::newRow("1366 x 768") << QSize(1366, 768);
}

void FitToFace::fittedWindowKeepsThePlaceOnThePhoto() {
    QFETCH(QSize, screen);
    window->resize(screen);
    QTRY_COMPARE(window->size(), screen);
    window->state().FitEachHairstyle = true;

    // The standard window first.
    Document* standard = openPortrait();
    QVERIFY(standard);
    QCOMPARE(standard->size(), PhotoDocument::StandardClientSize);
    window->placement()->PlaceHairstyle(stylePath(3));
    const StylePlacement onStandard = standard->model().placement();

    // Then the one fitted to the work area: larger, whole in the area, at the photo's shape.
    window->state().OpenPhotosFitted = true;
    Document* fitted = openPortrait();
    QVERIFY(fitted);
    const QSize room = window->MdiArea()->viewport()->size();
    QVERIFY2(fitted->width() > 243 && fitted->height() > 315,
             qPrintable(QStringLiteral("%1 x %2").arg(fitted->width()).arg(fitted->height())));
    QVERIFY(fitted->window() == window.get());
    QVERIFY(fitted->parentWidget()->width() <= room.width() &&
            fitted->parentWidget()->height() <= room.height());
    const QSize photo = fitted->photoView->photo().size();
    const QSize view = fitted->photoView->size();
    QVERIFY(qAbs(view.width() * photo.height() - view.height() * photo.width()) <=
            qMax(photo.width(), photo.height()));

    // The same hairstyle lands on the same place of the photo, at the same size.
    window->placement()->PlaceHairstyle(stylePath(3));
    const StylePlacement onFitted = fitted->model().placement();
    const double tolerance = 0.02 * photo.width();
    QVERIFY2(QLineF(onFitted.centre, onStandard.centre).length() <= tolerance,
             qPrintable(QStringLiteral("centre %1,%2 against %3,%4")
                            .arg(onFitted.centre.x())
                            .arg(onFitted.centre.y())
                            .arg(onStandard.centre.x())
                            .arg(onStandard.centre.y())));
    QVERIFY(qAbs(onFitted.scaleX * fitted->hairstyleOverlay->naturalSize().width() -
                 onStandard.scaleX * standard->hairstyleOverlay->naturalSize().width()) <= tolerance);

    // Normal Size brings back the standard window.
    window->command(CommandId::NormalSize)->trigger();
    QCOMPARE(fitted->size(), PhotoDocument::StandardClientSize);
}

QTEST_MAIN(FitToFace)
#include "tst_fit_to_face.moc"
