// The sheets of 8 and 21 cells: hairstyle pages and their paging, the gallery
// sheet, Print Preview of the open documents, storing a cell into the gallery,
// printing a sheet, and the sheet window itself, through the main window's
// own commands.
#include "app/MainWindow.h"
#include "catalogue/HairstylePlacement.h"
#include "collections/GalleryPanel.h"
#include "components/pictures/GifWriter.h"
#include "components/printing/PicturePrintDialog.h"
#include "components/printing/PicturePrinting.h"
#include "components/widgets/ThumbnailList.h"
#include "core/Document.h"
#include "core/DocumentSource.h"
#include "core/HairstyleOverlay.h"
#include "core/PhotoView.h"
#include "imaging/Rounding.h"
#include "sheets/SheetCommands.h"
#include "sheets/SheetWindow.h"
#include "support/PdfTools.h"
#include "support/ProgramFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <functional>

namespace {

// The photo fill and the hair colour differ by 120, 69 and 109 on red, green and blue, so near()
// never confuses them even at the widest tolerance used here (60).
const QColor kPhoto(0, 139, 139);
const QColor kHair(120, 70, 30);
// Every hairstyle is added under this folder and type, and openPhotoWithHairstyle builds its paths
// the same way. The same two names come back in the sheet's title and in the printed captions.
const QString kFolder = QStringLiteral("Styles4");
const QString kType = QStringLiteral("Short and Light");

using Numbers = QList<int>;
using Pages = QList<Numbers>;

// Counts from `from` to `to` inclusive. When `to` is less than `from` the list is empty, so
// range(1, 0) adds no hairstyles, as in the gallery print row.
Numbers range(int from, int to) {
    Numbers numbers;
    for (int n = from; n <= to; ++n)
        numbers.append(n);
    return numbers;
}

// Tests each channel on its own, so the accepted region is a box around the colour rather than a
// distance. For example, (130, 80, 40) is near kHair at tolerance 24 because every channel is off
// by 10.
bool near(QRgb pixel, const QColor& colour, int tolerance = 24) {
    return qAbs(qRed(pixel) - colour.red()) <= tolerance &&
           qAbs(qGreen(pixel) - colour.green()) <= tolerance &&
           qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Plain file names sorted by name. This is enough for the gallery checks here, which never get
// past 2.jpg.
QStringList fileNames(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Passes the program and its arguments to PdfTools::Run and hands back what it returns. The text
// check reads that result as the program's output.
QString run(const char* program, const QStringList& arguments) {
    return PdfTools::Run(program, arguments);
}

// The sizes of the pictures a PDF holds, "width x height", sorted.
QStringList pdfPictureSizes(const QString& pdf) {
    // Sorted so the check does not depend on the order in which the pictures were drawn. cellSizes
    // is sorted the same way before the two lists are compared.
    QStringList sizes = PdfTools::PictureSizes(VELMORA_PDFIMAGES, pdf);
    sizes.sort();
    return sizes;
}

// The pictures a PDF holds, in the order they are drawn.
QList<QImage> pdfPictures(const QString& pdf) {
    // The extracted pictures are written beside the PDF under this base name. The pattern below
    // picks up every file the extraction made from it.
    const QString base = pdf + QStringLiteral(".img");
    run(VELMORA_PDFIMAGES, {QStringLiteral("-png"), pdf, base});
    QList<QImage> pictures;
    const QFileInfo info(base);
    // Name order follows the numbers the extraction gives each picture, which is the order they
    // are drawn in. Each picture is converted to RGB32 so compare() reads its pixels in the same
    // format as the snapshot's.
    for (const QString& name :
         QDir(info.path()).entryList({info.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
        pictures.append(QImage(info.path() + QLatin1Char('/') + name).convertToFormat(QImage::Format_RGB32));
    return pictures;
}

// A photo whose every part has a colour of its own, none near the hairstyle's.
QString addGradientPhoto(const QString& path, QSize size) {
    // Red rises across the picture and green rises down it, each from 20 to just under 220, while
    // blue stays at 210. For example, at x = 600 in a 1200-wide photo the red is 20 + 200 * 600 /
    // 1200 = 120. Blue is 180 away from the hair's 30, so no pixel comes within any tolerance used
    // here.
    QImage photo(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            photo.setPixel(x, y, qRgb(20 + 200 * x / size.width(), 20 + 200 * y / size.height(), 210));
    // An empty path means the save failed; the caller checks for that with isEmpty.
    return photo.save(path) ? path : QString();
}

// A hairstyle whose hair lies in its upper left corner, so a turn about its
// middle moves it away from where it lay.
bool addCornerHairstyle(const QString& path, QSize size) {
    // The background is white and the upper left quarter is hair. For example, at 70 x 56 the hair
    // covers 35 x 28 pixels.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), kHair);
    painter.end();
    // The folder is created first because the hairstyle folder need not exist yet. False means
    // either the folder or the GIF could not be written.
    return QDir().mkpath(QFileInfo(path).path()) && WriteGifFile(image, path);
}

// How a printed composition matches the cell's window snapshot where the
// snapshot shows the photo: the mean difference of the colours, and how much
// of the hairstyle the snapshot shows is hairstyle in the composition too.
struct Likeness {
    // The defaults are the worst results possible. An empty or failed comparison therefore fails
    // the test's limits of a mean below 0.4 and more than 0.9 of the hair kept.
    double meanDifference = 255.0;
    double hairKept = 0.0;
};
// Crops the snapshot to the photo area, clipped to the snapshot, and stretches the composition to
// exactly that size whatever its proportions. It then compares the two pixel by pixel. The mean
// difference is the average over all pixels; the hair share counts only pixels that are hair in
// the snapshot.
Likeness compare(const QImage& composition, const QImage& snapshot, const QRect& photoArea) {
    const QRect area = photoArea.intersected(snapshot.rect());
    // With no composition, or no overlap between the photo area and the snapshot, the default
    // worst result is returned.
    if (composition.isNull() || area.isEmpty())
        return {};
    const QImage shown = snapshot.copy(area).convertToFormat(QImage::Format_RGB32);
    // The large composition is reduced smoothly, so each compared pixel is an average of many
    // printed pixels and small edge offsets blur out.
    const QImage reduced = composition.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_RGB32);
    double difference = 0.0;
    int hair = 0, kept = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = reduced.pixel(x, y);
            // The per-pixel difference is the mean of the three channel differences, from 0 to
            // 255. For example, (10, 20, 30) against (13, 20, 24) gives (3 + 0 + 6) / 3 = 3.
            difference += (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                           std::abs(qBlue(a) - qBlue(b))) /
                          3.0;
            // The composition gets the looser tolerance (60 against 40) because reducing it blends
            // the hair's edges with the photo around them.
            if (near(a, kHair, 40)) {
                ++hair;
                kept += near(b, kHair, 60) ? 1 : 0;
            }
        }
    // A snapshot with no hair pixels gives a hair share of 0, which fails the check. For example,
    // 190 kept out of 200 hair pixels gives 0.95.
    return {difference / (double(shown.width()) * shown.height()), hair > 0 ? double(kept) / hair : 0.0};
}

// The first page as pixels, at a low resolution.
QImage pdfPage(const QString& pdf) {
    // Renders only the first page to base.png. At 20 pixels per inch an A4 page comes out at about
    // 165 by 234 pixels, enough to tell landscape from portrait.
    const QString base = pdf + QStringLiteral(".page");
    run(VELMORA_PDFTOPPM, {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

// Answers the print dialog, once it is up, with a click on the button.
void answerPrintDialog(const char* button) {
    // A zero-delay timer fires once the event loop runs again, which includes the modal loop the
    // print command enters. Until a PicturePrintDialog is the active modal widget, the answer is
    // rescheduled. The button is found by its object name.
    QTimer::singleShot(0, qApp, [button] {
        auto* dialog = qobject_cast<PicturePrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            answerPrintDialog(button); // not shown yet
            return;
        }
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QLatin1String(button)), Qt::LeftButton);
    });
}

} // namespace

// Each private slot is a Qt Test function; its _data twin supplies the rows. The fixture provides
// setUp and tearDown and the window, ws and dialogs members used throughout.
class Sheets : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void hairstylePaging_data();
    void hairstylePaging();
    void ratiosCarriedToEveryCell();
    void documentPreparedAndLeftAsItWas();
    void sheetsKeepTheirOwnPaging();
    void missingOrDamagedHairstyle_data();
    void missingOrDamagedHairstyle();
    void nextScreenAfterDocumentClosed();
    void escapeClosesAndNewSheetStartsAtFirst_data();
    void escapeClosesAndNewSheetStartsAtFirst();
    void closingLeavesTheDocumentAsItWas_data();
    void closingLeavesTheDocumentAsItWas();

    void gallerySheet_data();
    void gallerySheet();
    void printPreview_data();
    void printPreview();

    void cellButtonStoresFullSnapshot_data();
    void cellButtonStoresFullSnapshot();
    void storingWithoutGalleryFolderKeepsSheet();
    void printSheetOnLandscapeOnly_data();
    void printSheetOnLandscapeOnly();
    void printedCellsComposedFromTheDocument_data();
    void printedCellsComposedFromTheDocument();

    void windowTextsAndGrid_data();
    void windowTextsAndGrid();
    void programEndClosesSheets();

private:
    void start();
    void addHairstyles(const Numbers& numbers);
    Document* openPhoto();
    Document* openPhotoWithHairstyle(int number = 1);
    SheetWindow* openSheet(CommandId command);
    SheetWindow* newestSheet() const;
    static Numbers shownNumbers(const SheetWindow* sheet);
    static QString describe(const SheetWindow* sheet);
};

// Runs before every test function and every data row, so each row starts from a fresh fixture.
void Sheets::init() {
    setUp();
}

void Sheets::cleanup() {
    tearDown();
}

void Sheets::start() {
    // Commands are only triggered after the first activation has finished, which this waits for.
    QVERIFY(startWindow(QSize(1000, 760)));
    QTRY_VERIFY(!window->state().FirstActivation);
}

// Hairstyles of sizes that differ from number to number.
void Sheets::addHairstyles(const Numbers& numbers) {
    // Widths run 40 + 7 * (n % 9) and heights 30 + 5 * (n % 7). For example, number 12 is 61 x 55
    // and number 9 is 40 x 30, so a cell that ignores the size shows up wrong.
    for (int n : numbers)
        ws->addHairstyle(kFolder, kType, QStringLiteral("%1.GIF").arg(n),
                         QSize(40 + 7 * (n % 9), 30 + 5 * (n % 7)), kHair);
}

Document* Sheets::openPhoto() {
    // The photo is 243 x 315 and filled entirely with kPhoto, so any other colour in a cell comes
    // from the hairstyle. The result is null if the document could not be made.
    return window->CreateDocument(
        DocumentSource::FromFile(ws->addPhoto(QStringLiteral("portrait.png"), 243, 315, kPhoto)));
}

// The hairstyle path uses the same folder, type and numbering as addHairstyles. The document is
// returned even if placing the hairstyle did nothing; null only if the photo did not open.
Document* Sheets::openPhotoWithHairstyle(int number) {
    Document* doc = openPhoto();
    if (doc)
        window->placement()->PlaceHairstyle(
            ws->path(QStringLiteral("%1/%2/%3.GIF").arg(kFolder, kType).arg(number)));
    return doc;
}

// The last entry of the open sheets list is taken as the newest sheet. Null when no sheet is open.
SheetWindow* Sheets::newestSheet() const {
    const QList<SheetWindow*> open = window->sheets()->openSheets();
    return open.isEmpty() ? nullptr : open.constLast();
}

SheetWindow* Sheets::openSheet(CommandId command) {
    // Returns a sheet only when the command added exactly one sheet. A command that opens nothing,
    // or more than one sheet, gives null and fails the caller's QVERIFY.
    const qsizetype before = window->sheets()->openSheets().size();
    window->command(command)->trigger();
    if (window->sheets()->openSheets().size() != before + 1)
        return nullptr;
    return newestSheet();
}

// The numbers on the buttons of the visible cells, cell by cell; a visible
// cell after a hidden one, or a button shown apart from its cell, fails.
Numbers Sheets::shownNumbers(const SheetWindow* sheet) {
    // A failure is returned as a single negative number that no expected list contains: -k when
    // cell k is shown after a hidden cell, -100 - k when cell k and its button disagree. For
    // example, cells 1 to 3 shown, 4 hidden and 5 shown gives {-5}.
    Numbers numbers;
    bool ended = false;
    for (int k = 1; k <= sheet->cellCount(); ++k) {
        const bool shown = !sheet->cell(k)->isHidden();
        if (shown && ended)
            return {-k};
        // Once a hidden cell has been seen, every later cell must be hidden too.
        ended = ended || !shown;
        if (shown != !sheet->button(k)->isHidden())
            return {-100 - k};
        // The number is read from the button's caption; a caption that is not a number reads as 0.
        if (shown)
            numbers.append(sheet->button(k)->text().toInt());
    }
    return numbers;
}

// Builds the failure message: the shown numbers separated by spaces, or the negative failure code.
QString Sheets::describe(const SheetWindow* sheet) {
    QStringList parts;
    for (int n : shownNumbers(sheet))
        parts.append(QString::number(n));
    return parts.join(QLatin1Char(' '));
}

// Each row gives the hairstyles added, the command as an int, and the expected pages. The first
// page is what opening shows; each later page follows one more Next Screen.
void Sheets::hairstylePaging_data() {
    QTest::addColumn<Numbers>("files");
    QTest::addColumn<int>("command");
    QTest::addColumn<Pages>("pages");

    const auto sheet21 = int(CommandId::See21Hairstyles);
    const auto sheet8 = int(CommandId::See8Hairstyles);
    // A full first page is followed by the 9 left over, and the page after that starts again from
    // 1.
    QTest::newRow("30 hairstyles, 21 cells: 1-21, 22-30, 1-21 again")
        << range(1, 30) << sheet21 << Pages{range(1, 21), range(22, 30), range(1, 21)};
    // After a full page the next page shows what is left even when that is nothing. Only the page
    // after that wraps back to the start.
    QTest::newRow("exactly 21: an empty page, then 1-21")
        << range(1, 21) << sheet21 << Pages{range(1, 21), {}, range(1, 21)};
    // The buttons carry the numbers from the file names, not cell positions. A page that is not
    // full is followed straight away by the first page again.
    QTest::newRow("gaps 1, 2, 5") << Numbers{1, 2, 5} << sheet21 << Pages{{1, 2, 5}, {1, 2, 5}};
    QTest::newRow("10 hairstyles, 8 cells: 1-8, 9-10, 1-8")
        << range(1, 10) << sheet8 << Pages{range(1, 8), {9, 10}, range(1, 8)};
    QTest::newRow("exactly 8, 8 cells") << range(1, 8) << sheet8 << Pages{range(1, 8), {}, range(1, 8)};
    QTest::newRow("one hairstyle numbered 12") << Numbers{12} << sheet21 << Pages{{12}, {12}};
    // With no hairstyles every cell stays hidden on every page, and no error is reported.
    QTest::newRow("empty Styles list hides every cell") << Numbers{} << sheet21 << Pages{{}, {}};
}

void Sheets::hairstylePaging() {
    QFETCH(Numbers, files);
    QFETCH(int, command);
    QFETCH(Pages, pages);
    addHairstyles(files);
    start();
    // With no hairstyles there is nothing to place, so a plain photo is opened. Otherwise the
    // first listed hairstyle is placed.
    QVERIFY(files.isEmpty() ? openPhoto() : openPhotoWithHairstyle(files.constFirst()));
    SheetWindow* sheet = openSheet(CommandId(command));
    QVERIFY(sheet);
    // The command alone decides the grid: 21 cells for the 21-hairstyle sheet, 8 for the other.
    QCOMPARE(sheet->cellCount(), command == int(CommandId::See21Hairstyles) ? 21 : 8);
    QCOMPARE(shownNumbers(sheet), pages.constFirst());
    for (qsizetype page = 1; page < pages.size(); ++page) {
        sheet->ProximaTela1->trigger();
        // On failure the message lists the numbers actually shown.
        QVERIFY2(shownNumbers(sheet) == pages.at(page), qPrintable(describe(sheet)));
    }
    // Paging must report no errors and must leave no busy cursor set.
    QVERIFY(dialogs->errors.isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

// Hairstyle 1's stretch in the document is carried into every cell and applied to that cell's own
// hairstyle. The document itself stays as the user left it.
void Sheets::ratiosCarriedToEveryCell() {
    // At 100 x 80, a stretch of 3/2 and 6/5 lands on whole pixels (150 x 96). That makes the
    // ratios exactly 1.5 and 1.2.
    ws->addHairstyle(kFolder, kType, QStringLiteral("1.GIF"), QSize(100, 80), kHair);
    addHairstyles(range(2, 4));
    start();
    Document* doc = openPhotoWithHairstyle();
    QVERIFY(doc);
    // Hairstyle 1 made 150 % as wide and 120 % as high, at 30, 40.
    const QSize natural = doc->hairstyleOverlay->naturalSize();
    doc->hairstyleOverlay->setGeometry(30, 40, natural.width() * 3 / 2, natural.height() * 6 / 5);
    SheetWindow* sheet = openSheet(CommandId::See21Hairstyles);
    QVERIFY(sheet);
    QCOMPARE(shownNumbers(sheet), range(1, 4));
    QCOMPARE(window->state().StyleScaleX, 1.5);
    QCOMPARE(window->state().StyleScaleY, 1.2);
    // Where the photo view's corner lies in the document. Each cell picture is document-sized, so
    // hairstyle positions are measured from this offset.
    const QPoint origin = doc->photoView->mapTo(doc, QPoint(0, 0));
    for (int k = 1; k <= 4; ++k) {
        const QImage hair = QImage(ws->path(QStringLiteral("%1/%2/%3.GIF").arg(kFolder, kType).arg(k)));
        const QImage shot = sheet->cell(k)->picture();
        QCOMPARE(shot.size(), doc->size());
        // The test hairstyle is an ellipse over the upper three quarters, an
        // eighth of the width in from each side: its edges show the stretch.
        // (The drawing insets are whole pixels.)
        const int insetX = hair.width() / 8;
        const int insetY = hair.height() / 4;
        // For hairstyle 1 (100 x 80): insetX = 12 and insetY = 20, so x0 = origin + 48, x1 =
        // origin + 30 + 88 * 1.5 = origin + 162, and y1 = origin + 40 + 60 * 1.2 = origin + 112.
        // Cells 2 to 4 scale their own sizes the same way.
        const double x0 = origin.x() + 30 + insetX * 1.5;
        const double x1 = origin.x() + 30 + (hair.width() - insetX) * 1.5;
        const double y1 = origin.y() + 40 + (hair.height() - insetY) * 1.2;
        // The probe centre is midway between the left and right edges, and midway between the
        // hairstyle's top (y = 40) and its lower edge.
        const int cx = int((x0 + x1) / 2);
        const int cy = int((origin.y() + 40 + y1) / 2);
        const auto at = [&shot](double x, double y) {
            return shot.pixel(int(x), int(y));
        };
        const QByteArray where = "cell " + QByteArray::number(k);
        // Each edge is probed 3 pixels inside and 3 outside. For hairstyle 1 unstretched, the
        // right edge would lie at origin + 118, far left of the inside probe at origin + 159.
        QVERIFY2(near(at(cx, cy), kHair), where + " centre");
        QVERIFY2(near(at(x1 - 3, cy), kHair), where + " right edge inside");
        QVERIFY2(near(at(x1 + 3, cy), kPhoto), where + " right edge outside");
        QVERIFY2(near(at(x0 + 3, cy), kHair), where + " left edge inside");
        QVERIFY2(near(at(x0 - 3, cy), kPhoto), where + " left edge outside");
        QVERIFY2(near(at(cx, y1 - 3), kHair), where + " bottom inside");
        QVERIFY2(near(at(cx, y1 + 3), kPhoto), where + " bottom outside");
    }
    // The cells were drawn from copies: the document still shows hairstyle 1 where the user put it.
    QCOMPARE(doc->hairstyleOverlay->geometry(),
             QRect(30, 40, natural.width() * 3 / 2, natural.height() * 6 / 5));
    // The natural size and the style number show that the document still holds hairstyle 1 at its
    // own size.
    QCOMPARE(doc->hairstyleOverlay->naturalSize(), natural);
    QCOMPARE(doc->model().styleNumber(), 1);
}

// Opening a sheet restores a maximized document and sizes it to its photo view plus a frame, yet
// leaves its hairstyle, title and saved state alone.
void Sheets::documentPreparedAndLeftAsItWas() {
    addHairstyles(range(1, 3));
    start();
    Document* doc = openPhotoWithHairstyle();
    QVERIFY(doc);
    auto* frame = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
    QVERIFY(frame);
    // Maximized first, so the sheet is seen to take the frame out of that state.
    frame->showMaximized();
    const QString caption = doc->windowTitle();
    const qint32 styleNumber = doc->model().styleNumber();
    const QSize view = doc->photoView->size();
    const QImage shown = doc->ImageAux2;
    const QSize natural(doc->lbW, doc->lbH);
    // Marked saved so that any change the sheet made to the document would show as unsaved
    // changes.
    doc->MarkSaved();
    SheetWindow* sheet = openSheet(CommandId::See8Hairstyles);
    QVERIFY(sheet);
    QVERIFY(!frame->isMaximized());
    // Together with the view at (1, 1), this means a one-pixel frame on every side. For example, a
    // 243 x 315 view gives a 245 x 317 document.
    QCOMPARE(doc->size(), view + QSize(2, 2));
    QCOMPARE(doc->photoView->size(), view);
    QCOMPARE(doc->photoView->pos(), QPoint(1, 1));
    QCOMPARE(shownNumbers(sheet), range(1, 3));
    // The document keeps the hairstyle it showed: the cells were drawn from copies.
    QCOMPARE(QSize(doc->lbW, doc->lbH), natural);
    QCOMPARE(doc->ImageAux2, shown);
    QVERIFY(doc->hairstyleOverlay->isVisible());
    QCOMPARE(doc->windowTitle(), caption);
    QCOMPARE(doc->model().styleNumber(), styleNumber);
    QVERIFY(!doc->HasUnsavedChanges());
}

// Each sheet keeps its own page. Paging one leaves the other where it was, and each wraps
// independently.
void Sheets::sheetsKeepTheirOwnPaging() {
    addHairstyles(range(1, 30));
    start();
    QVERIFY(openPhotoWithHairstyle());
    SheetWindow* first = openSheet(CommandId::See21Hairstyles);
    QVERIFY(first);
    first->ProximaTela1->trigger();
    SheetWindow* second = openSheet(CommandId::See21Hairstyles);
    QVERIFY(second);
    QVERIFY(first != second);
    QCOMPARE(shownNumbers(second), range(1, 21));
    QCOMPARE(shownNumbers(first), range(22, 30));
    second->ProximaTela1->trigger();
    first->ProximaTela1->trigger();
    QCOMPARE(shownNumbers(second), range(22, 30));
    QCOMPARE(shownNumbers(first), range(1, 21));
    QCOMPARE(window->sheets()->openSheets().size(), 2);
}

// Both rows remove the use of hairstyle 3 after the Styles list was read: one deletes the file,
// the other spoils it.
void Sheets::missingOrDamagedHairstyle_data() {
    QTest::addColumn<bool>("damaged");
    QTest::newRow("deleted after listing: skipped") << false;
    QTest::newRow("damaged: a message naming it, the page goes on") << true;
}

void Sheets::missingOrDamagedHairstyle() {
    QFETCH(bool, damaged);
    addHairstyles(range(1, 5));
    start();
    QVERIFY(openPhotoWithHairstyle());
    const QString third = ws->path(QStringLiteral("%1/%2/3.GIF").arg(kFolder, kType));
    // The list still names five hairstyles, so the sheet meets the change only when it loads the
    // files.
    QCOMPARE(window->listedFiles(SidePage::Styles).size(), 5);
    if (damaged) {
        QFile file(third);
        // The file is truncated and rewritten with a few bytes that do not form a picture.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("GIF89a\x10\x00\x10\x00 not a picture");
    } else {
        QVERIFY(QFile::remove(third));
    }
    SheetWindow* sheet = openSheet(CommandId::See21Hairstyles);
    QVERIFY(sheet);
    // The bad file is skipped and the rest close up, so hairstyle 4 takes cell 3.
    QCOMPARE(shownNumbers(sheet), (Numbers{1, 2, 4, 5}));
    if (damaged) {
        // Exactly one message, naming the spoiled file by its native path.
        QCOMPARE(dialogs->errors.size(), 1);
        QVERIFY2(dialogs->errors.constFirst().contains(QDir::toNativeSeparators(third)),
                 qPrintable(dialogs->errors.constFirst()));
    } else {
        QVERIFY(dialogs->errors.isEmpty());
    }
    // The next page starts again from the first.
    sheet->ProximaTela1->trigger();
    // The page held four, so it was not full and the next page starts again from 1.
    QCOMPARE(shownNumbers(sheet), (Numbers{1, 2, 4, 5}));
    QVERIFY(!QApplication::overrideCursor());
}

// The sheet belongs to the document it was opened from. Once that document is closed, Next Screen
// shows empty pages and the sheet itself stays open.
void Sheets::nextScreenAfterDocumentClosed() {
    addHairstyles(range(1, 30));
    start();
    Document* doc = openPhotoWithHairstyle();
    QVERIFY(doc);
    SheetWindow* sheet = openSheet(CommandId::See21Hairstyles);
    QVERIFY(sheet);
    QCOMPARE(shownNumbers(sheet), range(1, 21));
    // Discard answers any save question so the close goes through without waiting on a dialog.
    dialogs->saveChoice = Dialogs::SaveChoice::Discard;
    QPointer<Document> watched = doc;
    // The document's frame is made active so that Close acts on this document.
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->parentWidget()));
    window->command(CommandId::Close)->trigger();
    // Waits until the document object is actually deleted, which may happen later in the event
    // loop.
    QTRY_VERIFY(watched.isNull());
    // A second document does not take the closed one's place.
    QVERIFY(openPhoto());
    // Paging twice in a row shows no wrap brings back cells from the new document.
    sheet->ProximaTela1->trigger();
    QCOMPARE(shownNumbers(sheet), Numbers{});
    QVERIFY(sheet->isVisible());
    sheet->ProximaTela1->trigger();
    QCOMPARE(shownNumbers(sheet), Numbers{});
}

void Sheets::escapeClosesAndNewSheetStartsAtFirst_data() {
    QTest::addColumn<bool>("focusOnButton");
    QTest::newRow("sheet has the focus") << false;
    QTest::newRow("a cell button has the focus") << true;
}

// Escape closes the sheet whether the sheet or one of its buttons has focus. A sheet opened
// afterwards starts from the first page.
void Sheets::escapeClosesAndNewSheetStartsAtFirst() {
    QFETCH(bool, focusOnButton);
    addHairstyles(range(1, 30));
    start();
    QVERIFY(openPhotoWithHairstyle());
    QPointer<SheetWindow> sheet = openSheet(CommandId::See21Hairstyles);
    QVERIFY(sheet);
    // Moved to the second page first, so a later start at 1 shows the new sheet did not inherit
    // the old one's place.
    sheet->ProximaTela1->trigger();
    QCOMPARE(shownNumbers(sheet), range(22, 30));
    QWidget* target = sheet;
    if (focusOnButton) {
        target = sheet->button(2);
        target->setFocus();
    }
    // The key goes to the focused target, so the button row tests that the key reaches the sheet
    // through a child.
    QTest::keyClick(target, Qt::Key_Escape);
    // Waits until the closed sheet is deleted; the QPointer turns null when that happens.
    QTRY_VERIFY(sheet.isNull());
    QVERIFY(window->sheets()->openSheets().isEmpty());
    SheetWindow* again = openSheet(CommandId::See21Hairstyles);
    QVERIFY(again);
    QCOMPARE(shownNumbers(again), range(1, 21));
}

// Rows cross the fit setting with the way of closing. One row also turns the hairstyle, so its
// angle must survive.
void Sheets::closingLeavesTheDocumentAsItWas_data() {
    QTest::addColumn<bool>("fit");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<double>("angle");
    QTest::newRow("Escape, fitting each hairstyle") << true << true << 0.0;
    QTest::newRow("Return, fitting each hairstyle") << true << false << 0.0;
    QTest::newRow("Escape, at the recorded place, turned") << false << true << -7.0;
    QTest::newRow("Return, at the recorded place") << false << false << 0.0;
}

// The client's choice survives a look at the other hairstyles: the document
// shows the same hairstyle at the same place, and Close asks nothing.
void Sheets::closingLeavesTheDocumentAsItWas() {
    // The client's placement is recorded below: caption, overlay picture, reference image, bounds,
    // placement, and a snapshot of the whole window. After the sheet closes, each must come back
    // unchanged.
    QFETCH(bool, fit);
    QFETCH(bool, byEscape);
    QFETCH(double, angle);
    addHairstyles(range(1, 9));
    start();
    // The fit setting is set before the hairstyle is placed, so it applies to the document's own
    // hairstyle too.
    window->state().FitEachHairstyle = fit;
    Document* doc = openPhotoWithHairstyle(5);
    QVERIFY(doc);
    // An explicit box of 60 x 50 at (24, 32) differs from any fitted size, so a refit after the
    // sheet would be caught.
    doc->hairstyleOverlay->setGeometry(24, 32, 60, 50);
    doc->model().turnBy(angle);
    doc->MarkSaved();
    const QString caption = doc->windowTitle();
    const QImage picture = doc->hairstyleOverlay->picture();
    const QImage reference = doc->ImageAux2;
    const QRect bounds = doc->hairstyleOverlay->geometry();
    const StylePlacement placement = doc->model().placement();
    const QImage shown = doc->WindowSnapshot();

    QPointer<SheetWindow> sheet = openSheet(CommandId::See8Hairstyles);
    QVERIFY(sheet);
    QCOMPARE(shownNumbers(sheet), range(1, 8));
    // Sair1 is the Return command, the other way out besides Escape.
    if (byEscape)
        QTest::keyClick(sheet, Qt::Key_Escape);
    else
        sheet->Sair1->trigger();
    QTRY_VERIFY(sheet.isNull());

    QCOMPARE(doc->windowTitle(), caption);
    QCOMPARE(doc->model().styleNumber(), 5);
    QCOMPARE(doc->hairstyleOverlay->picture(), picture);
    QCOMPARE(doc->ImageAux2, reference);
    QCOMPARE(doc->hairstyleOverlay->geometry(), bounds);
    QVERIFY(doc->model().placement() == placement);
    QVERIFY(!doc->hairstyleOverlay->isHidden());
    QCOMPARE(doc->WindowSnapshot(), shown);
    QVERIFY(!doc->HasUnsavedChanges());
    // The frame is closed directly. No save question may follow, which is the sign the document
    // was left unchanged.
    qobject_cast<QWidget*>(doc->parentWidget())->close();
    QVERIFY(dialogs->saveQuestions.isEmpty());
    QTRY_VERIFY(window->documents().isEmpty());
}

// Rows give the pictures stored and the cells shown on the first and second pages. 23 pictures
// fill 21 cells, then 2.
void Sheets::gallerySheet_data() {
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<int>("secondPage");
    QTest::newRow("5 pictures") << 5 << 5 << 5;
    QTest::newRow("empty gallery") << 0 << 0 << 0;
    QTest::newRow("23 pictures") << 23 << 21 << 2;
}

void Sheets::gallerySheet() {
    QFETCH(int, pictures);
    QFETCH(int, firstPage);
    QFETCH(int, secondPage);
    // Each picture has its own width (61, 62, and so on) and its own red, so pictures can be told
    // apart.
    for (int n = 1; n <= pictures; ++n) {
        QImage picture(60 + n, 40, QImage::Format_RGB32);
        picture.fill(QColor(10 * n, 200, 30));
        QVERIFY(picture.save(ws->path(QStringLiteral("Gallery/%1.jpg").arg(n))));
    }
    start();
    // The gallery sheet is opened from the panel's button rather than a command, so newestSheet is
    // used instead of openSheet.
    auto* verGallery = window->gallery()->BT_VERGALLERY;
    QTest::mouseClick(verGallery, Qt::LeftButton);
    SheetWindow* sheet = newestSheet();
    QVERIFY(sheet);
    QCOMPARE(sheet->kind(), SheetWindow::Kind::Gallery);
    QCOMPARE(sheet->cellCount(), 21);
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Print Preview Gallery"));
    // Gives -1 if any button is shown and -2 if a shown cell follows a hidden one. Otherwise it
    // counts the shown cells.
    const auto visibleCells = [sheet] {
        int shown = 0;
        for (int k = 1; k <= sheet->cellCount(); ++k) {
            if (!sheet->button(k)->isHidden())
                return -1; // a gallery sheet has no buttons
            if (!sheet->cell(k)->isHidden()) {
                if (shown != k - 1)
                    return -2;
                ++shown;
            }
        }
        return shown;
    };
    QCOMPARE(visibleCells(), firstPage);
    // The first picture is expected in BGR888 format, as the cell holds it.
    if (firstPage > 0)
        QCOMPARE(sheet->cell(1)->picture().format(), QImage::Format_BGR888);
    // A page that is not full wraps straight back to the start, so 5 pictures show 5 again. 23
    // pictures show the remaining 2.
    sheet->ProximaTela1->trigger();
    QCOMPARE(visibleCells(), secondPage);
}

// Rows set the first document's title and the caption its button must show: the title's first
// word. The ampersand row shows the character kept literally.
void Sheets::printPreview_data() {
    QTest::addColumn<int>("documents");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("buttonCaption");
    QTest::newRow("ten documents: eight cells") << 10 << QStringLiteral("12 x") << QStringLiteral("12");
    QTest::newRow("three documents: cells 4 to 8 hidden") << 3 << QStringLiteral("7") << QStringLiteral("7");
    QTest::newRow("an ampersand stays a character") << 1 << QStringLiteral("&b c") << QStringLiteral("&b");
}

void Sheets::printPreview() {
    QFETCH(int, documents);
    QFETCH(QString, caption);
    QFETCH(QString, buttonCaption);
    addHairstyles({1});
    start();
    // Opens the same photo again for each document; Print Preview shows at most 8 of them.
    for (int i = 0; i < documents; ++i)
        QVERIFY(openPhoto());
    Document* first = window->documents().constFirst();
    first->setWindowTitle(caption);
    SheetWindow* sheet = openSheet(CommandId::PrintPreview);
    QVERIFY(sheet);
    QCOMPARE(sheet->kind(), SheetWindow::Kind::Documents);
    QCOMPARE(sheet->cellCount(), 8);
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Print Preview"));
    // Print Preview has a single page, so Next Screen is hidden.
    QVERIFY(!sheet->ProximaTela1->isVisible());
    // The first min(documents, 8) cells and their buttons are shown and the rest hidden. For
    // example, 3 documents show cells 1 to 3.
    const int shown = qMin(documents, 8);
    for (int k = 1; k <= 8; ++k) {
        QCOMPARE(!sheet->cell(k)->isHidden(), k <= shown);
        QCOMPARE(!sheet->button(k)->isHidden(), k <= shown);
    }
    // An ampersand in the button text is doubled so it shows as a character rather than a shortcut
    // mark. The comparison undoes the doubling first.
    QCOMPARE(sheet->button(1)->text().replace(QStringLiteral("&&"), QStringLiteral("&")), buttonCaption);
    // Each document cell holds a picture the size of its document.
    QCOMPARE(sheet->cell(1)->picture().size(), first->size());
    QVERIFY(!QApplication::overrideCursor());
}

void Sheets::cellButtonStoresFullSnapshot_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("hairstyle sheet, cell 3") << int(CommandId::See21Hairstyles);
    QTest::newRow("Print Preview, cell 3") << int(CommandId::PrintPreview);
}

// Pressing a cell's button stores that cell's full snapshot in the Gallery folder under the next
// free number. It also adds the picture to the gallery list and leaves the sheet open.
void Sheets::cellButtonStoresFullSnapshot() {
    QFETCH(int, command);
    addHairstyles(range(1, 5));
    start();
    QVERIFY(openPhotoWithHairstyle());
    // Three documents give Print Preview a cell 3, and the hairstyle sheet has hairstyles 1 to 5
    // for it.
    QVERIFY(openPhotoWithHairstyle());
    QVERIFY(openPhotoWithHairstyle());
    SheetWindow* sheet = openSheet(CommandId(command));
    QVERIFY(sheet);
    // Waits for the sheet to be shown before clicking, since a click on a hidden button does
    // nothing.
    QTRY_VERIFY(sheet->button(3)->isVisible());
    const QImage expected = sheet->cell(3)->picture();
    QVERIFY(!expected.isNull());
    // The gallery list starts empty, so the count after the press shows exactly one picture added.
    QCOMPARE(window->gallery()->ImageEnMView3->count(), 0);
    QTest::mouseClick(sheet->button(3), Qt::LeftButton);
    QCOMPARE(fileNames(ws->path(QStringLiteral("Gallery"))), QStringList{"1.jpg"});
    QCOMPARE(window->gallery()->ImageEnMView3->count(), 1);
    const QImage stored(ws->path(QStringLiteral("Gallery/1.jpg")));
    // The full-size snapshot, not the reduced picture in the cell.
    QCOMPARE(stored.size(), expected.size());
    QVERIFY(sheet->isVisible());
    QVERIFY(dialogs->errors.isEmpty());
    // Never overwriting: a second press makes 2.jpg.
    QTest::mouseClick(sheet->button(3), Qt::LeftButton);
    QCOMPARE(fileNames(ws->path(QStringLiteral("Gallery"))), (QStringList{"1.jpg", "2.jpg"}));
}

// If the Gallery folder is gone, storing reports one error and does not create the folder. The
// sheet and its busy cursor are left as they were.
void Sheets::storingWithoutGalleryFolderKeepsSheet() {
    addHairstyles(range(1, 3));
    start();
    QVERIFY(openPhotoWithHairstyle());
    SheetWindow* sheet = openSheet(CommandId::See21Hairstyles);
    QVERIFY(sheet);
    QVERIFY(QDir(ws->path(QStringLiteral("Gallery"))).removeRecursively());
    QTest::mouseClick(sheet->button(1), Qt::LeftButton);
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY(!QFileInfo::exists(ws->path(QStringLiteral("Gallery"))));
    QVERIFY(sheet->isVisible());
    QCOMPARE(window->sheets()->openSheets().size(), 1);
    QVERIFY(!QApplication::overrideCursor());
}

// Rows give the sheet (-1 for the gallery), the hairstyles added, the orientation chosen before
// printing, and the captions that must appear.
void Sheets::printSheetOnLandscapeOnly_data() {
    QTest::addColumn<int>("command"); // -1: the gallery sheet
    QTest::addColumn<int>("hairstyles");
    QTest::addColumn<int>("orientation"); // the user's, before the sheet
    QTest::addColumn<QStringList>("captions");
    const auto names = [](const Numbers& numbers) {
        QStringList captions;
        for (int n : numbers)
            captions.append(QStringLiteral("Styles4, Short and Light, number %1").arg(n));
        return captions;
    };
    // Only three hairstyles exist, so only three cells print.
    QTest::newRow("21 cells, 3 shown, portrait chosen")
        << int(CommandId::See21Hairstyles) << 3 << int(QPageLayout::Portrait) << names(range(1, 3));
    // 25 hairstyles on 21 cells print only the first page's 21; the check after printing rules out
    // number 22.
    QTest::newRow("21 cells, all shown, portrait chosen")
        << int(CommandId::See21Hairstyles) << 25 << int(QPageLayout::Portrait) << names(range(1, 21));
    // Even when the user had already chosen landscape, the sheet prints in landscape and landscape
    // stays the choice afterwards.
    QTest::newRow("8 cells, landscape chosen")
        << int(CommandId::See8Hairstyles) << 10 << int(QPageLayout::Landscape) << names(range(1, 8));
    // Gallery cells are captioned with their file names; no hairstyles are added.
    QTest::newRow("gallery, 4 pictures")
        << -1 << 0 << int(QPageLayout::Portrait) << QStringList{"1.jpg", "2.jpg", "3.jpg", "4.jpg"};
}

// Print on a sheet, to a PDF file through the shared printer: a landscape
// page of the visible cells' own pictures (no picture of the window, so no
// button), each with its caption; the orientation the user had chosen comes
// back, and the document printed next keeps it.
void Sheets::printSheetOnLandscapeOnly() {
    QFETCH(int, command);
    QFETCH(int, hairstyles);
    QFETCH(int, orientation);
    QFETCH(QStringList, captions);
    // Only gallery rows store pictures: four, 71 to 74 pixels wide and 90 high.
    for (int n = 1; n <= 4 && command < 0; ++n) {
        QImage picture(70 + n, 90, QImage::Format_RGB32);
        picture.fill(QColor(10 * n, 200, 30));
        QVERIFY(picture.save(ws->path(QStringLiteral("Gallery/%1.jpg").arg(n))));
    }
    addHairstyles(range(1, hairstyles));
    start();
    Document* doc = command < 0 ? openPhoto() : openPhotoWithHairstyle();
    QVERIFY(doc);
    SheetWindow* sheet = nullptr;
    if (command < 0) {
        QTest::mouseClick(window->gallery()->BT_VERGALLERY, Qt::LeftButton);
        sheet = newestSheet();
    } else {
        sheet = openSheet(CommandId(command));
    }
    QVERIFY(sheet);
    // A gallery cell prints its own picture; a hairstyle cell the document's
    // photo with the hairstyle (the whole photo: the page wants more pixels).
    QStringList cellSizes;
    // Expected picture sizes, one per shown cell. A gallery cell uses its own picture's size; a
    // hairstyle cell uses the document's whole photo, 243 x 315 for every cell.
    for (int k = 1; k <= sheet->cellCount(); ++k) {
        if (sheet->cell(k)->isHidden())
            continue;
        const QSize printed = command < 0 ? sheet->cell(k)->picture().size() : doc->photoView->photo().size();
        cellSizes.append(QStringLiteral("%1 x %2").arg(printed.width()).arg(printed.height()));
    }
    cellSizes.sort();
    QCOMPARE(cellSizes.size(), captions.size());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    // The shared printer is set to write a PDF on A4 in the user's orientation. The print dialog
    // then prints to that file.
    QPrinter& printer = PicturePrinting::SharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Orientation(orientation));
    // The answer is queued before the trigger, because the trigger does not return until the modal
    // dialog closes.
    answerPrintDialog("BtnOK");
    sheet->Imprimir1->trigger();
    // The sheet printed in landscape, yet the printer is back to the orientation chosen before.
    QCOMPARE(int(printer.pageLayout().orientation()), orientation);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(sheet->isVisible());

    const QImage page = pdfPage(pdf);
    // A landscape page is wider than tall whatever orientation the user had chosen.
    QVERIFY(page.width() > page.height());
    // Each visible cell's picture, and nothing else.
    QCOMPARE(pdfPictureSizes(pdf), cellSizes);
    const QString text =
        run(VELMORA_PDFTOTEXT, {QStringLiteral("-raw"), pdf, QStringLiteral("-")}).simplified();
    for (const QString& caption : captions)
        QVERIFY2(text.contains(caption), qPrintable(caption + QStringLiteral(" not in: ") + text));
    // For hairstyle sheets, the number after the last expected caption must not appear, so cells
    // beyond the page are not printed. For example, three shown cells rule out "number 4".
    if (command >= 0)
        QVERIFY2(!text.contains(QStringLiteral("number %1").arg(captions.size() + 1)), qPrintable(text));

    // The document printed next lies as the user chose.
    const QString single = dir.filePath(QStringLiteral("document.pdf"));
    // The ordinary Print command reuses the shared printer, so this page shows the orientation the
    // sheet left behind.
    printer.setOutputFileName(single);
    answerPrintDialog("BtnOK");
    window->command(CommandId::Print)->trigger();
    const QImage documentPage = pdfPage(single);
    QVERIFY(!documentPage.isNull());
    QCOMPARE(documentPage.width() > documentPage.height(), orientation == int(QPageLayout::Landscape));
    // The printer is shared by every test and the temporary folder is removed at the end of the
    // scope. So the file name and orientation are reset here for what runs next.
    printer.setOutputFileName(QString());
    printer.setPageOrientation(QPageLayout::Portrait);
}

void Sheets::printedCellsComposedFromTheDocument_data() {
    QTest::addColumn<int>("command");
    // Each turn is 5 degrees, so 6 turns give 30 and -5 give -25.
    QTest::addColumn<int>("turns"); // Ctrl+Shift+Page Up (5 degrees each) before the sheet; < 0: Page Down
    QTest::addColumn<bool>("closeSecond"); // Print Preview: the second document closed before the print
    const auto sheet21 = int(CommandId::See21Hairstyles);
    QTest::newRow("21 cells, hairstyle as placed") << sheet21 << 0 << false;
    QTest::newRow("21 cells, hairstyle turned 30 degrees") << sheet21 << 6 << false;
    QTest::newRow("8 cells, hairstyle turned -25 degrees") << int(CommandId::See8Hairstyles) << -5 << false;
    QTest::newRow("Print Preview of two documents") << int(CommandId::PrintPreview) << 2 << false;
    QTest::newRow("Print Preview, a document closed since: its snapshot")
        << int(CommandId::PrintPreview) << 0 << true;
}

// A printed sheet makes each hairstyle or document cell from the document's
// photo at the printer's resolution (far more pixels than the window shows),
// the hairstyle where the cell's window snapshot has it, turned as it is; a
// document closed since is printed from its snapshot.
void Sheets::printedCellsComposedFromTheDocument() {
    QFETCH(int, command);
    QFETCH(int, turns);
    QFETCH(bool, closeSecond);
    // The photo is 1200 x 1560 (ratio 1.3), far larger than any window shows. This lets the print
    // be measured against the snapshot at more than twice its width.
    const QSize photoSize(1200, 1560);
    // Four corner hairstyles: 70 x 56, 80 x 62, 90 x 68 and 100 x 74.
    for (int n = 1; n <= 4; ++n)
        QVERIFY(addCornerHairstyle(ws->path(QStringLiteral("%1/%2/%3.GIF").arg(kFolder, kType).arg(n)),
                                   QSize(60 + 10 * n, 50 + 6 * n)));
    start();
    const QString photo = addGradientPhoto(ws->path(QStringLiteral("Photos/gradient.png")), photoSize);
    QVERIFY(!photo.isEmpty());
    const bool documents = command == int(CommandId::PrintPreview);
    QList<QPointer<Document>> opened;
    // Print Preview gets two documents, each with its own hairstyle (1 and 2). The hairstyle
    // sheets need only one.
    for (int i = 0; i < (documents ? 2 : 1); ++i) {
        Document* doc = window->CreateDocument(DocumentSource::FromFile(photo));
        QVERIFY(doc);
        window->placement()->PlaceHairstyle(
            ws->path(QStringLiteral("%1/%2/%3.GIF").arg(kFolder, kType).arg(i + 1)));
        opened.append(doc);
    }
    Document* doc = opened.constFirst();
    // The first document is made active so that the turning and the sheet apply to it.
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->parentWidget()));
    QCOMPARE(doc->photoView->photo().size(), photoSize);
    if (turns != 0) {
        // The user picks the hairstyle up and turns it with the keyboard.
        window->command(CommandId::MoveResizeButton)->trigger();
        QTest::mouseClick(doc->hairstyleOverlay, Qt::LeftButton, {}, doc->hairstyleOverlay->rect().center());
        for (int i = 0; i < std::abs(turns); ++i)
            QTest::keyClick(QApplication::focusWidget(), turns > 0 ? Qt::Key_PageUp : Qt::Key_PageDown,
                            Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(doc->model().placement().angle, 5.0 * turns);
        window->command(CommandId::MoveResizeButton)->trigger();
    }
    SheetWindow* sheet = openSheet(CommandId(command));
    QVERIFY(sheet);
    QList<QImage> snapshots;
    QList<QRect> photoAreas;
    // Cells are collected up to the first hidden one: four hairstyles on a hairstyle sheet, two
    // documents in Print Preview.
    for (int k = 1; k <= sheet->cellCount() && !sheet->cell(k)->isHidden(); ++k) {
        snapshots.append(sheet->cell(k)->picture());
        // All hairstyle cells come from the first document; document cells come from their own
        // document.
        const Document* shown = opened.at(documents ? k - 1 : 0);
        // Where the photo is drawn inside the document, in document coordinates and rounded out to
        // whole pixels. That is where the cell's snapshot shows the photo.
        photoAreas.append(shown->photoView->displayRect()
                              .translated(shown->photoView->mapTo(shown, QPoint(0, 0)))
                              .toAlignedRect());
    }
    QCOMPARE(snapshots.size(), documents ? 2 : 4);
    // The second document is closed after the sheet took its snapshot but before printing, so its
    // cell has no document left to compose from.
    if (closeSecond) {
        dialogs->saveChoice = Dialogs::SaveChoice::Discard;
        window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(opened.at(1)->parentWidget()));
        window->command(CommandId::Close)->trigger();
        QTRY_VERIFY(opened.at(1).isNull());
    }

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    QPrinter& printer = PicturePrinting::SharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    answerPrintDialog("BtnOK");
    sheet->Imprimir1->trigger();
    // The shared printer is reset at once, before any check can fail and end the test early.
    printer.setOutputFileName(QString());
    printer.setPageOrientation(QPageLayout::Portrait);

    const QList<QImage> printed = pdfPictures(pdf);
    // One picture per printed cell, in cell order.
    QCOMPARE(printed.size(), snapshots.size());
    for (qsizetype i = 0; i < printed.size(); ++i) {
        const QString cell = QStringLiteral("cell %1: ").arg(i + 1);
        const QImage& picture = printed.at(i);
        if (closeSecond && i == 1) {
            // Nothing left to compose from: the snapshot, as the window showed it.
            QCOMPARE(picture.size(), snapshots.at(i).size());
            continue;
        }
        // The photo's proportions, no window around it, at far more pixels than the window's.
        QVERIFY2(picture.width() >= 2 * snapshots.at(i).width(),
                 qPrintable(cell + QStringLiteral("%1 wide, the snapshot %2")
                                       .arg(picture.width())
                                       .arg(snapshots.at(i).width())));
        // Its proportions must be within 0.01 of the photo's 1.3.
        QVERIFY2(std::abs(double(picture.height()) / picture.width() -
                          double(photoSize.height()) / photoSize.width()) < 0.01,
                 qPrintable(cell + QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height())));
        // The print is reduced onto the snapshot's photo area. A hairstyle misplaced or turned the
        // wrong way would lose hair pixels and raise the difference.
        const Likeness likeness = compare(picture, snapshots.at(i), photoAreas.at(i));
        QVERIFY2(likeness.meanDifference < 0.4 && likeness.hairKept > 0.9,
                 qPrintable(cell + QStringLiteral("mean difference %1, hairstyle kept %2")
                                       .arg(likeness.meanDifference)
                                       .arg(likeness.hairKept)));
    }
}

void Sheets::windowTextsAndGrid_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QSize>("client");
    // Each row gives a client size; cell geometry scales from the 800 x 534 layout by width and
    // height separately.
    QTest::newRow("21 cells, designed size") << int(CommandId::See21Hairstyles) << QSize(800, 534);
    QTest::newRow("21 cells, 1280 x 960") << int(CommandId::See21Hairstyles) << QSize(1280, 960);
    QTest::newRow("8 cells, 1000 x 700") << int(CommandId::See8Hairstyles) << QSize(1000, 700);
}

// The sheet's title, command texts, and standing as a separate window that is not modal and is
// deleted on close, then one cell's place in the scaled grid.
void Sheets::windowTextsAndGrid() {
    QFETCH(int, command);
    QFETCH(QSize, client);
    addHairstyles(range(1, 30));
    start();
    QVERIFY(openPhotoWithHairstyle());
    SheetWindow* sheet = openSheet(CommandId(command));
    QVERIFY(sheet);
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Styles4: Short and Light"));
    QCOMPARE(sheet->Imprimir1->text(), QStringLiteral("&Print"));
    QCOMPARE(sheet->ProximaTela1->text(), QStringLiteral("&Next Screen"));
    QCOMPARE(sheet->Sair1->text(), QStringLiteral("&Return"));
    QVERIFY(sheet->ProximaTela1->isVisible());
    QVERIFY(!sheet->parentWidget());
    QVERIFY(sheet->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!sheet->isModal());

    // Leaving any maximized state before fixing the central widget's size, then waiting for it to
    // take that size.
    sheet->showNormal();
    sheet->centralWidget()->setFixedSize(client);
    QTRY_COMPARE(sheet->centralWidget()->size(), client);
    // For example, at 1280 x 960 fx is 1.6 and fy about 1.7978. Cell 9's designed (114, 176, 113,
    // 161) becomes (182, 316, 181, 289), and its button's (87, 1) becomes (139, 2).
    const double fx = client.width() / 800.0;
    const double fy = client.height() / 534.0;
    const bool wide = sheet->cellCount() == 21;
    // Cell 9 of 21 is column 2 of row 2; cell 6 of 8 is column 2 of row 2.
    const int k = wide ? 9 : 6;
    const QRect designed = wide ? QRect(114, 176, 113, 161) : QRect(200, 258, 185, 257);
    const QPoint buttonAt = wide ? QPoint(87, 1) : QPoint(158, 3);
    // Each designed coordinate and size is scaled by its axis factor and rounded on its own. Width
    // is not derived from rounded edges.
    const auto r = [](double v) {
        return int(RoundHalfEven(v));
    };
    QCOMPARE(sheet->cell(k)->geometry(), QRect(r(designed.x() * fx), r(designed.y() * fy),
                                               r(designed.width() * fx), r(designed.height() * fy)));
    // Buttons move with the grid but keep a fixed 20 x 20 size.
    QCOMPARE(sheet->button(k)->geometry(), QRect(r(buttonAt.x() * fx), r(buttonAt.y() * fy), 20, 20));
    // Screen readers get the same number the button shows.
    QCOMPARE(sheet->button(k)->accessibleName(), sheet->button(k)->text());
}

// A sheet has no parent window, yet closing the main window must close it too. Discard lets the
// main window close without stopping at a save question.
void Sheets::programEndClosesSheets() {
    addHairstyles(range(1, 3));
    start();
    QVERIFY(openPhotoWithHairstyle());
    QPointer<SheetWindow> sheet = openSheet(CommandId::See21Hairstyles);
    QVERIFY(sheet);
    dialogs->saveChoice = Dialogs::SaveChoice::Discard;
    window->close();
    QTRY_VERIFY(sheet.isNull());
}

QTEST_MAIN(Sheets)
#include "tst_sheets.moc"
