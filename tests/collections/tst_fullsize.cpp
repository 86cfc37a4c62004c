// File > Export Full Size: the document made again at its photo file's
// resolution, the hairstyle scaled and placed by the same factor, the crops and
// turns carried over, and every refusal reported without a file left behind.
#include "collections/FullSizeComposition.h"
#include "components/widgets/BackgroundWork.h"
#include "components/widgets/DesignerPanel.h"
#include "core/Document.h"
#include "core/HairstyleOverlay.h"
#include "core/PhotoView.h"
#include "imaging/HairstyleLayer.h"
#include "imaging/ImageOps.h"
#include "imaging/PhotoEdits.h"
#include "imaging/PhotoRotation.h"
#include "sheets/SheetCommands.h"
#include "sheets/SheetWindow.h"
#include "support/ProgramFixture.h"
#include "support/WorkHold.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>

namespace {

// Fill colours the probes tell apart: the hairstyle added in init is coloured kHair, and every
// test photo that is not striped or quartered is filled with kPhoto.
const QColor kPhoto(30, 90, 160);
const QColor kHair(120, 70, 30);

// Quarters of four colours, so a crop or a turn shows where it came from.
QImage quarters(QSize size) {
    // The index is row half times two plus column half, so red is upper left, green upper right,
    // blue lower left and yellow lower right. For 800x1040, pixel (500,100) gives 0*2+1, which is
    // green.
    QImage picture(size, QImage::Format_BGR888);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixelColor(x, y, colours[(y * 2 / size.height()) * 2 + x * 2 / size.width()]);
    return picture;
}

// Compares red, green and blue each within the tolerance and ignores alpha, so resampling or JPEG
// loss passes while a wrong colour fails.
bool near(QColor a, QColor b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Clicks Cancel on the progress dialog of the running work once it shows.
void cancelWhenProgressShows(QWidget* window) {
    // The timer has no parent and deletes itself only after it clicks. It fires only while an
    // event loop runs, so it can reach Cancel only if the command processes events during its
    // work.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [window, poll] {
        auto* dialog = window->findChild<QProgressDialog*>(QStringLiteral("BackgroundProgress"));
        // Polls every 10 ms and does nothing until the progress dialog exists and is visible, so a
        // click never lands before the dialog is shown.
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BackgroundProgressCancel")),
                          Qt::LeftButton);
    });
    poll->start(10);
}

// Hidden files named like ".name.part" in the folder. The save and cancel tests require this list
// to be empty after the work ends.
QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
}

// Failure text for QVERIFY2, giving the probe point and both colours by name.
QString describe(QPointF at, QColor got, QColor expected) {
    return QStringLiteral("at %1,%2: %3 instead of %4")
        .arg(at.x())
        .arg(at.y())
        .arg(got.name(), expected.name());
}

} // namespace

// ProgramFixture supplies setUp, tearDown, startWindow and the ws, dialogs and window members used
// below. Each test function runs between init and cleanup.
class FullSize : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Each _data slot fills the rows that QTest runs the matching slot with, one run per row.
    void hairstyleAtScaledPlace_data();
    void hairstyleAtScaledPlace();
    void geometryCarriesOver_data();
    void geometryCarriesOver();
    void refusalsLeaveNoFile_data();
    void refusalsLeaveNoFile();
    void pastedPhotoAtItsOwnSize();
    void pixelChanges_data();
    void pixelChanges();
    void unturnedHairstyleDrawsAsBefore_data();
    void unturnedHairstyleDrawsAsBefore();
    void turnedHairstyleEverywhere_data();
    void turnedHairstyleEverywhere();
    void workOutlivesItsDocument_data();
    void workOutlivesItsDocument();
    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void largePhotoOpensOnAWorker_data();
    void largePhotoOpensOnAWorker();

private:
    // Saves the image as a file under Photos and queues that path as the open dialog's answer,
    // then runs the command. Returns nullptr if the file could not be written.
    Document* open(const QImage& photo, const QString& name);
    // What a document that keeps only the fitted picture holds: the photo
    // resampled to the view, noted as a resize.
    void holdFittedPicture(Document* doc);
    QImage exportTo(const QString& name);
    // Finds the command by name, fetches its action in the window and triggers it synchronously.
    void trigger(const char* command) { window->command(*CommandByName(QLatin1String(command)))->trigger(); }
};

void FullSize::init() {
    // The hairstyle is registered before the window starts, so the insert command used by the
    // tests has a 60x60 kHair picture to place.
    setUp();
    ws->addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Short and Light"), QStringLiteral("1.GIF"),
                     QSize(60, 60), kHair);
    QVERIFY(startWindow(QSize(1200, 900)));
}

void FullSize::cleanup() {
    // Clears the clipboard so an image pasted in one test cannot reach the next one.
    QGuiApplication::clipboard()->clear();
    tearDown();
}

Document* FullSize::open(const QImage& photo, const QString& name) {
    const QString path = ws->path(QStringLiteral("Photos/") + name);
    if (!photo.save(path))
        return nullptr;
    dialogs->nextOpenFile = path;
    trigger("AbrirFoto1");
    return window->activeDocument();
}

void FullSize::holdFittedPicture(Document* doc) {
    // The whole image is taken before setPhoto replaces it. NotePhotoEdit then records the
    // original together with a Resize to the new, smaller size that photo() now returns.
    const QImage whole = doc->photoView->photo();
    const QRectF shown = doc->photoView->displayRect();
    doc->photoView->setPhoto(ImageOps::Lanczos3Resample(whole, shown.size().toSize()));
    doc->NotePhotoEdit(whole, PhotoEdits::Resize(doc->photoView->photo().size()));
    doc->SavePhotoUndo();
}

QImage FullSize::exportTo(const QString& name) {
    // The save dialog's queued answer is a file under Gallery. Any error leaves a null image, and
    // otherwise the written file is read back.
    dialogs->nextSaveFile = ws->path(QStringLiteral("Gallery/") + name);
    trigger("ExportarTamanhoTotal1");
    if (!dialogs->errors.isEmpty())
        return {};
    return QImage(ws->path(QStringLiteral("Gallery/") + name));
}

void FullSize::hairstyleAtScaledPlace_data() {
    QTest::addColumn<bool>("fitted");
    QTest::addColumn<QString>("file");
    QTest::newRow("photo held at the file's size, PNG") << false << "out.png";
    QTest::newRow("photo held at the view's size, PNG") << true << "out.png";
    QTest::newRow("photo held at the view's size, JPEG") << true << "out.jpg";
}

void FullSize::hairstyleAtScaledPlace() {
    QFETCH(bool, fitted);
    QFETCH(QString, file);
    // The photo file is 1000x1300, so the export must come out at exactly that size, whether the
    // document holds it at that size or fitted to the view.
    QImage photo(1000, 1300, QImage::Format_BGR888);
    photo.fill(kPhoto);
    Document* doc = open(photo, QStringLiteral("plain.png"));
    QVERIFY(doc);
    if (fitted)
        holdFittedPicture(doc);
    trigger("Inserir1");
    // The hairstyle rectangle is set in view coordinates, relative to displayRect. The expected
    // place below is derived from it.
    doc->hairstyleOverlay->setGeometry(40, 50, 120, 90); // stretched unevenly
    const QRectF shown = doc->photoView->displayRect();

    const QImage out = exportTo(file);
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
    QCOMPARE(out.size(), QSize(1000, 1300));
    // Scale factors from view pixels to file pixels. If the photo were shown at 500x650, sx and sy
    // would both be 2, and the hairstyle would land at ((40-x)*2, (50-y)*2) with size 240x180.
    const double sx = 1000.0 / shown.width(), sy = 1300.0 / shown.height();
    const QRectF hair((40 - shown.x()) * sx, (50 - shown.y()) * sy, 120 * sx, 90 * sy);
    // JPEG compression shifts colours, so the JPEG row allows a wider tolerance than the lossless
    // PNG rows.
    const int tolerance = file.endsWith(QLatin1String(".jpg")) ? 12 : 2;
    // The hairstyle is an ellipse over the upper three quarters of its picture,
    // an eighth in from either side: inside it the hairstyle, around it the photo.
    const struct {
        // fx and fy are fractions of the scaled hairstyle rectangle. At fy 0.375 the ellipse spans
        // 0.125 to 0.875 across, so 0.18 and 0.82 fall inside it and 0.06 and 0.94 fall outside.
        // The negative fractions lie just beyond the rectangle's edges.
        double fx, fy;
        QColor expected;
    } probes[] = {
        {0.5, 0.375, kHair},  {0.18, 0.375, kHair},  {0.82, 0.375, kHair},   {0.5, 0.05, kHair},
        {0.5, 0.70, kHair},   {0.06, 0.375, kPhoto}, {0.94, 0.375, kPhoto},  {0.16, 0.05, kPhoto},
        {0.84, 0.72, kPhoto}, {0.5, 0.9, kPhoto},    {-0.04, 0.375, kPhoto}, {0.5, -0.04, kPhoto},
    };
    for (const auto& p : probes) {
        const QPointF at(hair.x() + p.fx * hair.width(), hair.y() + p.fy * hair.height());
        const QColor got = out.pixelColor(at.toPoint());
        QVERIFY2(near(got, p.expected, tolerance), qPrintable(describe(at, got, p.expected)));
    }
}

void FullSize::geometryCarriesOver_data() {
    QTest::addColumn<bool>("fitted");
    QTest::addColumn<QString>("edit");
    // Three edits for each way of holding the photo, which gives six rows named by addRow's
    // format.
    for (const bool fitted : {false, true}) {
        const char* held = fitted ? "view size" : "file size";
        QTest::addRow("crop, %s", held) << fitted << "crop";
        QTest::addRow("turn, %s", held) << fitted << "turn";
        QTest::addRow("crop then Undo, %s", held) << fitted << "crop undone";
    }
}

void FullSize::geometryCarriesOver() {
    QFETCH(bool, fitted);
    QFETCH(QString, edit);
    const QImage file = quarters(QSize(800, 1040));
    Document* doc = open(file, QStringLiteral("quarters.png"));
    QVERIFY(doc);
    if (fitted)
        holdFittedPicture(doc);
    // The held size equals the file size, or the view size after holdFittedPicture. sx and sy
    // carry crop edges back to file pixels.
    const QSize held = doc->photoView->photo().size();
    const double sx = 800.0 / held.width(), sy = 1040.0 / held.height();
    QImage expected = file;
    if (edit.startsWith(QLatin1String("crop"))) {
        // The upper right quarter's middle, chosen on the photo as held.
        const QRect kept(held.width() * 5 / 8, held.height() / 8, held.width() / 4, held.height() / 4);
        trigger("BT_SQUARE");
        doc->photoView->setSelection(PhotoSelection::Rectangle(kept, held));
        trigger("BT_CROP");
        // The crop is made on the photo as held, so the held picture takes the rectangle's size.
        QCOMPARE(doc->photoView->photo().size(), kept.size());
        // Its edges scaled to the file's pixels.
        const QPoint from(qRound(kept.x() * sx), qRound(kept.y() * sy));
        const QPoint to(qRound((kept.x() + kept.width()) * sx), qRound((kept.y() + kept.height()) * sy));
        // QRect(from, to) would include the far edge pixel, so to minus (1,1) makes the width to.x
        // minus from.x. At file size that is 500..699 by 130..389, which is 200x260.
        expected = file.copy(QRect(from, to - QPoint(1, 1)));
        if (edit.endsWith(QLatin1String("undone"))) {
            // Undo must restore the held size, and the export must then be the whole uncropped
            // file.
            trigger("Desfazer1");
            QCOMPARE(doc->photoView->photo().size(), held);
            expected = file;
        }
    } else {
        // The rotation slider, moved with the keyboard as a user does.
        auto* slider = window->findChild<QSlider*>(QStringLiteral("sRotate"));
        QVERIFY(slider);
        slider->setFocus(Qt::TabFocusReason);
        // Seven Right presses move the slider seven steps. The QCOMPARE confirms it ends at 7, and
        // the expected export is the full file turned by that value.
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(slider->value(), 7);
        expected = RotateAntialiased(file, 7);
    }
    const QImage out = exportTo(QStringLiteral("out.png"));
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
    QCOMPARE(out.size(), expected.size());
    // Crops and turns are made at the file's resolution: the very pixels.
    QCOMPARE(out.convertToFormat(QImage::Format_BGR888), expected.convertToFormat(QImage::Format_BGR888));
}

void FullSize::refusalsLeaveNoFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("removePhoto");
    QTest::addColumn<QString>("message");
    // Each message is checked as a substring of the single error shown.
    QTest::newRow("a name that is no JPEG or PNG")
        << "Gallery/out.bmp" << false << "The full-size picture is written as JPEG or PNG only; \"out.bmp\"";
    QTest::newRow("the photo file gone")
        << "Gallery/out.jpg" << true << "The full-size picture cannot be made.";
    QTest::newRow("a folder that does not exist") << "Nowhere/out.jpg" << false << "could not be saved";
}

void FullSize::refusalsLeaveNoFile() {
    QFETCH(QString, target);
    QFETCH(bool, removePhoto);
    QFETCH(QString, message);
    QImage photo(600, 800, QImage::Format_BGR888);
    photo.fill(kPhoto);
    Document* doc = open(photo, QStringLiteral("gone.png"));
    QVERIFY(doc);
    // The photo file is removed after opening, so the export cannot read it again and must refuse.
    if (removePhoto)
        QVERIFY(QFile::remove(doc->model().photoFile()));
    dialogs->nextSaveFile = ws->path(target);
    trigger("ExportarTamanhoTotal1");
    // Exactly one error is expected for each refusal, with no partial target and no file at all,
    // hidden ones included, in Gallery.
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors.constFirst().contains(message), qPrintable(dialogs->errors.constFirst()));
    QVERIFY(!QFile::exists(ws->path(target)));
    const QStringList left = QDir(ws->path(QStringLiteral("Gallery")))
                                 .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

void FullSize::pastedPhotoAtItsOwnSize() {
    QImage pasted(300, 200, QImage::Format_RGB32);
    pasted.fill(Qt::magenta);
    QGuiApplication::clipboard()->setImage(pasted);
    trigger("Colar1");
    Document* doc = window->activeDocument();
    QVERIFY(doc);
    // A pasted picture has no photo file, so the export falls back to the picture's own 300x200
    // size.
    QVERIFY(!doc->model().photoFromFile());
    const QImage out = exportTo(QStringLiteral("pasted.png"));
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
    QCOMPARE(out.size(), QSize(300, 200));
    // PNG is lossless, so the centre pixel must match magenta exactly.
    QCOMPARE(out.pixelColor(150, 100), QColor(Qt::magenta));
}

// A change painted on the shown photo: the same pixels at the file's size, the
// change scaled up onto the file's own pixels when the photo was held smaller.
void FullSize::pixelChanges_data() {
    QTest::addColumn<int>("factor");
    QTest::newRow("held at the file's size: exact") << 1;
    QTest::newRow("held at a quarter: scaled") << 4;
}

void FullSize::pixelChanges() {
    QFETCH(int, factor);
    // Fine stripes in the file, which a quarter-size picture cannot hold.
    QImage file(400, 400, QImage::Format_BGR888);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            file.setPixelColor(x, y, x % 2 ? QColor(100, 100, 100) : QColor(140, 140, 140));
    const QImage held = factor == 1 ? file : ImageOps::Lanczos3Resample(file, file.size() / factor);
    QImage painted = held.copy();
    // The loops include bottom and right, so they paint the 20x8 pixels that the rectangle covers,
    // in held coordinates.
    const QRect stroke(10, 12, 20, 8);
    for (int y = stroke.top(); y <= stroke.bottom(); ++y)
        for (int x = stroke.left(); x <= stroke.right(); ++x)
            painted.setPixelColor(x, y, QColor(200, 40, 40));
    // The list starts with a Load at the held size, then the change made on the held picture. The
    // edit must record exactly the stroke's rectangle.
    const PhotoEditList edits{PhotoEdits::Load(held.size()), PhotoEdits::PixelsChanged(held, painted)};
    QCOMPARE(edits.back()->rect, stroke);
    // Replay applies the edits to the full-resolution file, which must keep its 400x400 size.
    const QImage out = PhotoEdits::Replay(file, edits);
    QCOMPARE(out.size(), file.size());
    if (factor == 1) {
        QCOMPARE(out, painted);
        return;
    }
    // Inside the stroke its colour, the file's stripes showing through; outside the file untouched.
    const QRect big(stroke.x() * factor, stroke.y() * factor, stroke.width() * factor,
                    stroke.height() * factor);
    for (const QPoint p : {big.center(), big.topLeft() + QPoint(4, 4), big.bottomRight() - QPoint(4, 4)}) {
        const QColor got = out.pixelColor(p);
        // The wide tolerance leaves room for the stripes showing through the stroke's colour.
        QVERIFY2(near(got, QColor(200, 40, 40), 24), qPrintable(describe(p, got, QColor(200, 40, 40))));
    }
    // Neighbouring columns still differ inside the stroke, so the change was blended onto the
    // file's pixels and not copied up from the smaller picture.
    QVERIFY(out.pixelColor(big.center()) != out.pixelColor(big.center() + QPoint(1, 0))); // the stripes stay
    // This sampling grid covers every 7th row and 5th column. Outside the stroke, widened by
    // 2*factor on each side (32,40 with size 96x48 at factor 4), each sampled pixel must equal the
    // file's exactly.
    for (int y = 0; y < 400; y += 7)
        for (int x = 0; x < 400; x += 5)
            if (!big.adjusted(-factor * 2, -factor * 2, factor * 2, factor * 2).contains(x, y))
                QVERIFY2(out.pixel(x, y) == file.pixel(x, y),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
}

void FullSize::unturnedHairstyleDrawsAsBefore_data() {
    QTest::addColumn<bool>("smooth");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("smooth edges, stretched unevenly") << true << QRect(37, 45, 131, 97);
    QTest::newRow("plain key, stretched unevenly") << false << QRect(37, 45, 131, 97);
    // The third row starts at x -20, so part of the hairstyle lies left of the view's edge and
    // must be clipped the same way in both pictures.
    QTest::newRow("smooth edges, natural size, partly outside") << true << QRect(-20, 3, 60, 60);
}

void FullSize::unturnedHairstyleDrawsAsBefore() {
    QFETCH(bool, smooth);
    QFETCH(QRect, bounds);
    Document* doc = open(quarters(QSize(700, 910)), QStringLiteral("quarters.png"));
    QVERIFY(doc);
    doc->hairstyleOverlay->setSmoothEdges(smooth);
    trigger("Inserir1");
    doc->hairstyleOverlay->setGeometry(bounds);
    // Only an unturned placement is covered here. Its snapshot must match the widgets' own
    // rendering pixel for pixel.
    QCOMPARE(doc->model().placement().angle, 0.0);

    // The window as its widgets paint it: the panel, the photo view and the hairstyle control in it.
    QImage painted(doc->size(), QImage::Format_RGB32);
    painted.fill(doc->palette().color(QPalette::Window));
    {
        QPainter painter(&painted);
        doc->RT1->render(&painter, doc->RT1->pos(), QRegion(), QWidget::DrawWindowBackground);
        doc->photoView->render(&painter, doc->RT1->pos() + doc->photoView->pos(), QRegion(),
                               QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    QCOMPARE(doc->WindowSnapshot(), painted.convertToFormat(QImage::Format_BGR888));

    // The composition as the control's place in the view gives it.
    const FullSizeComposition composed = ComposeFullSize(*doc);
    QVERIFY(composed.ok());
    QImage laid = quarters(QSize(700, 910));
    const QRectF shownAt = doc->photoView->displayRect();
    // File pixels per view pixel: the held width over the shown width, times the composition's
    // scale. If the held width were 700, the shown width 350 and scaleX 1, this would be 2.
    const double perViewX = doc->photoView->photo().width() / shownAt.width() * composed.scaleX;
    const double perViewY = doc->photoView->photo().height() / shownAt.height() * composed.scaleY;
    // The control's view rectangle, moved to the displayRect origin and scaled, is where the
    // reference lays the hairstyle. The comparison is exact.
    HairstyleLayer::Lay(laid, doc->hairstyleOverlay->picture(),
                        QRectF((bounds.x() - shownAt.x()) * perViewX, (bounds.y() - shownAt.y()) * perViewY,
                               bounds.width() * perViewX, bounds.height() * perViewY),
                        smooth);
    QCOMPARE(composed.picture, laid);
}

void FullSize::turnedHairstyleEverywhere_data() {
    QTest::addColumn<bool>("smooth");
    QTest::newRow("smooth edges") << true;
    QTest::newRow("plain key") << false;
}

// A hairstyle turned a quarter counter-clockwise has its top on the left: the
// export, the window's snapshot (Save As, Add to Gallery, Print), a sheet's
// cell and Next Hairstyle all show it so.
void FullSize::turnedHairstyleEverywhere() {
    QFETCH(bool, smooth);
    QImage photo(600, 780, QImage::Format_BGR888);
    photo.fill(kPhoto);
    Document* doc = open(photo, QStringLiteral("plain.png"));
    QVERIFY(doc);
    doc->hairstyleOverlay->setSmoothEdges(smooth);
    trigger("Inserir1");
    trigger("BT_SCROLL");
    doc->hairstyleOverlay->setGeometry(60, 70, 90, 90);
    doc->RT1->setFocus();
    // Eighteen presses reach 90 degrees, which is 5 degrees each, as the QCOMPARE below confirms.
    for (int i = 0; i < 18; ++i)
        QTest::keyClick(doc->RT1, Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier);
    const StylePlacement placement = doc->model().placement();
    QCOMPARE(placement.angle, 90.0);
    // The centre and h are in the photo's pixels. These equal the export's pixels here, since the
    // export probes use them unchanged.
    const double h = doc->hairstyleOverlay->naturalSize().height() * placement.scaleY;
    // Turned, the picture's top middle lies left of its centre (unturned, the
    // photo shows there, left of the ellipse), its bottom on the right and its
    // right side above (unturned, the top of the ellipse).
    const QPointF top = placement.centre + QPointF(-0.4 * h, 0);
    const QPointF bottom = placement.centre + QPointF(0.42 * h, 0);
    const QPointF above = placement.centre + QPointF(0, -0.45 * h);
    // Checks the same four points in any picture after mapping them through toPicture. The centre
    // and the turned top must be hairstyle, and the bottom and the point above must be photo.
    const auto expectTurned = [&](const QImage& picture, const std::function<QPointF(QPointF)>& toPicture,
                                  const char* what) {
        const struct {
            QPointF at;
            QColor expected;
        } probes[] = {{placement.centre, kHair}, {top, kHair}, {bottom, kPhoto}, {above, kPhoto}};
        for (const auto& p : probes) {
            const QPointF at = toPicture(p.at);
            const QColor got = picture.pixelColor(at.toPoint());
            QVERIFY2(near(got, p.expected, 8),
                     qPrintable(QLatin1String(what) + u' ' + describe(at, got, p.expected)));
        }
    };

    const QImage out = exportTo(QStringLiteral("turned.png"));
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
    QCOMPARE(out.size(), photo.size());
    expectTurned(
        out, [](QPointF p) { return p; }, "export");

    const QRectF shown = doc->photoView->displayRect();
    // View pixels per photo pixel, taken from the width alone. inWindow adds the view's place in
    // the window and the displayRect origin.
    const double perPixel = shown.width() / doc->photoView->photo().width();
    const QPoint viewAt = doc->RT1->pos() + doc->photoView->pos();
    const auto inWindow = [&](QPointF p) {
        return QPointF(viewAt) + shown.topLeft() + p * perPixel;
    };
    const QImage snapshot = doc->WindowSnapshot();
    expectTurned(snapshot, inWindow, "snapshot");

    // Exactly one sheet must open, and its first cell must hold the same picture as the window
    // snapshot.
    trigger("VerTodos1");
    const QList<SheetWindow*> sheets = window->sheets()->openSheets();
    QCOMPARE(sheets.size(), 1);
    QCOMPARE(sheets.constFirst()->cell(1)->picture(), doc->WindowSnapshot());
    sheets.constFirst()->close();

    // The command must open a different document that keeps the 90 degree turn, and that
    // document's snapshot shows the turn at the same window points.
    trigger("Replay1");
    Document* next = window->activeDocument();
    QVERIFY(next && next != doc);
    QCOMPARE(next->model().placement().angle, 90.0);
    expectTurned(next->WindowSnapshot(), inWindow, "next hairstyle");
}

void FullSize::workOutlivesItsDocument_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target");
    QTest::newRow("Export Full Size") << "ExportarTamanhoTotal1"
                                      << "Gallery/out.jpg";
    QTest::newRow("Save As") << "Salvarcomo1"
                             << "Photos/out.png";
}

// The document is closed while its picture is made and written: no crash, and
// the target is the old file until the new one replaces it whole.
void FullSize::workOutlivesItsDocument() {
    QFETCH(QString, command);
    QFETCH(QString, target);
    const QString path = ws->path(target);
    QImage old(10, 10, QImage::Format_BGR888);
    old.fill(Qt::green);
    QVERIFY(old.save(path));
    QImage photo(600, 800, QImage::Format_BGR888);
    photo.fill(kPhoto);
    QPointer<Document> doc = open(photo, QStringLiteral("closing.png"));
    QVERIFY(doc);
    trigger("Inserir1");
    // Save As writes a picture of the document window's size, while the export writes at the photo
    // file's 600x800.
    const QSize expected = command == QLatin1String("Salvarcomo1") ? doc->size() : QSize(600, 800);

    WorkHold hold;
    bool closed = false;
    // The callback runs while the command's work is held. It closes the document mid-work, then
    // releases the hold so the work can finish.
    hold.whileHeld([&] {
        QCOMPARE(QImage(path).size(), QSize(10, 10)); // the old file, untouched so far
        trigger("Fechar1");                           // unsaved work: the recorder discards it
        closed = window->documents().isEmpty();
        hold.release();
    });
    dialogs->nextSaveFile = path;
    trigger(command.toLatin1().constData());
    // closed is true only if the callback ran and the close emptied the window's documents.
    QVERIFY(closed);
    // The QPointer becomes null once the document object is deleted. QTRY_VERIFY waits for that
    // while spinning the event loop.
    QTRY_VERIFY(!doc);
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
    QCOMPARE(QImage(path).size(), expected); // the new file, whole
    // No hidden .part file may remain beside the target once it has been written.
    QVERIFY2(leftovers(QFileInfo(path).path()).isEmpty(),
             qPrintable(leftovers(QFileInfo(path).path()).join(u' ')));
}

void FullSize::cancelLeavesNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("existing");
    QTest::newRow("Export Full Size, new file") << "ExportarTamanhoTotal1"
                                                << "Gallery/out.jpg" << false;
    QTest::newRow("Export Full Size over a file") << "ExportarTamanhoTotal1"
                                                  << "Gallery/out.png" << true;
    QTest::newRow("Save As, new file") << "Salvarcomo1"
                                       << "Photos/out.jpg" << false;
    QTest::newRow("Save As over a file") << "Salvarcomo1"
                                         << "Photos/out.png" << true;
}

// Cancel on the progress dialog: no file, no temporary file, the old file as it
// was, no message, and the document's work still unsaved.
void FullSize::cancelLeavesNothing() {
    QFETCH(QString, command);
    QFETCH(QString, target);
    QFETCH(bool, existing);
    const QString path = ws->path(target);
    QImage old(10, 10, QImage::Format_BGR888);
    old.fill(Qt::green);
    if (existing)
        QVERIFY(old.save(path));
    QImage photo(600, 800, QImage::Format_BGR888);
    photo.fill(kPhoto);
    Document* doc = open(photo, QStringLiteral("kept.png"));
    QVERIFY(doc);
    trigger("Inserir1");
    // The unsaved state is noted before the command, so Cancel can be shown to leave it as it was.
    const bool unsaved = doc->HasUnsavedChanges();

    WorkHold hold; // released by nothing: only Cancel ends it
    cancelWhenProgressShows(window.get());
    dialogs->nextSaveFile = path;
    trigger(command.toLatin1().constData());
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
    // The target exists afterwards only when it existed before, and then holds the old green 10x10
    // pixels.
    QCOMPARE(QFile::exists(path), existing);
    if (existing)
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_BGR888), old);
    QVERIFY2(leftovers(QFileInfo(path).path()).isEmpty(),
             qPrintable(leftovers(QFileInfo(path).path()).join(u' ')));
    // After Cancel the document stays active, the progress dialog is gone and no busy cursor
    // remains.
    QCOMPARE(window->activeDocument(), doc);
    QCOMPARE(doc->HasUnsavedChanges(), unsaved);
    QVERIFY(!window->findChild<QProgressDialog*>());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void FullSize::largePhotoOpensOnAWorker_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("read whole") << false;
    QTest::newRow("cancelled") << true;
}

// A photo file of some megabytes is read on a worker: it opens as any photo
// does, or, cancelled, opens no document and says nothing.
void FullSize::largePhotoOpensOnAWorker() {
    QFETCH(bool, cancel);
    QImage photo(800, 900, QImage::Format_BGR888);
    // Each byte comes from a running integer sequence, so PNG cannot compress the data. The
    // 800x900x3 = 2,160,000 raw bytes keep the file above the 1,048,576-byte check.
    quint32 seed = 5;
    for (int y = 0; y < photo.height(); ++y) {
        uchar* p = photo.scanLine(y);
        // BGR888 stores three bytes per pixel, so each scan line is filled byte by byte across
        // width*3.
        for (int x = 0; x < photo.width() * 3; ++x) {
            seed = seed * 1664525u + 1013904223u;
            p[x] = uchar(seed >> 24);
        }
    }
    const QString path = ws->path(QStringLiteral("Photos/large.png"));
    QVERIFY(photo.save(path));
    QVERIFY(QFileInfo(path).size() > (1 << 20));

    WorkHold hold;
    // With no cancel, the hold is released as soon as the work is held, so the read completes.
    // Otherwise the poller clicks Cancel.
    if (cancel)
        cancelWhenProgressShows(window.get());
    else
        hold.whileHeld([&] { hold.release(); });
    dialogs->nextOpenFile = path;
    trigger("AbrirFoto1");
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
    // A cancelled read opens no document and reports no error. A whole read opens one document for
    // the large file's path.
    QCOMPARE(window->documents().size(), cancel ? 0 : 1);
    if (!cancel) {
        Document* doc = window->activeDocument();
        QCOMPARE(doc->model().photoFile(), path);
        QVERIFY(!doc->photoView->photo().isNull());
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Builds main with an application object and runs every private slot of FullSize.
QTEST_MAIN(FullSize)
#include "tst_fullsize.moc"
