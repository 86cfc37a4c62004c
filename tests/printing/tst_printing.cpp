// Printing a picture: where it lands on the page, what the dialog's controls
// change, what reaches the PDF file, and how the main window's Print and Print
// Setup use them. Pages are printed to PDF and read back with poppler.
#include "components/printing/PicturePrintDialog.h"
#include "components/printing/PicturePrinting.h"
#include "components/printing/SheetPage.h"
#include "core/Document.h"
#include "support/ProgramFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace PicturePrinting;

// Lets Settings be a column type for QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(PicturePrinting::Settings)

namespace {

// At 40 dpi Letter paper renders as 340 x 440 pixels and one inch is 40 pixels.
constexpr int kRenderDpi = 40;           // pages are read back at this resolution
// 1.6 pixels at 40 dpi is 0.04 inch.
constexpr double kTolerancePixels = 1.6; // edges may fall between two pixels of the rendering

// A 24-bit picture of one colour whose resolution is stored as dots per metre: 100 dpi becomes
// round(100 / 0.0254) = 3937.
QImage solidPicture(QSize size, QColor colour, double dpi = 100.0) {
    QImage picture(size, QImage::Format_BGR888);
    picture.fill(colour);
    picture.setDotsPerMeterX(qRound(dpi / 0.0254));
    picture.setDotsPerMeterY(qRound(dpi / 0.0254));
    return picture;
}

// True only if the program ends within 60 seconds, normally, with exit code 0; callers return an
// empty result otherwise.
bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The first page of the PDF as pixels.
QImage renderPage(const QString& pdf) {
    // -singlefile writes the first page to base + ".png" with no page number, which is the name
    // read back below.
    const QString base = pdf + QStringLiteral(".page");
    if (!run(QStringLiteral(VELMORA_PDFTOPPM),
             {QStringLiteral("-r"), QString::number(kRenderDpi), QStringLiteral("-png"),
              QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"), pdf, base}))
        return {};
    QImage page(base + QStringLiteral(".png"));
    // The loaded image keeps its own pixels, so the file can go at once.
    QFile::remove(base + QStringLiteral(".png"));
    return page;
}

// The pictures embedded in the PDF, as stored (not as scaled on the page).
QList<QImage> embeddedPictures(const QString& pdf) {
    // The folder and the files written into it are removed when it goes out of scope.
    QTemporaryDir dir;
    // pdfimages names its files from the "img" root with a number suffix; sorting by name keeps
    // them in the order it wrote them.
    if (!run(QStringLiteral(VELMORA_PDFIMAGES),
             {QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("img"))}))
        return {};
    QList<QImage> pictures;
    for (const QString& name :
         QDir(dir.path()).entryList({QStringLiteral("img-*.png")}, QDir::Files, QDir::Name))
        pictures.append(QImage(dir.filePath(name)));
    return pictures;
}

// The text of the PDF in the order it was written, lines joined by blanks.
QString pdfText(const QString& pdf) {
    // -raw keeps the order the text was written in, and "-" sends it to standard output;
    // simplified() then turns line breaks and runs of spaces into single blanks.
    QProcess process;
    process.start(QStringLiteral(VELMORA_PDFTOTEXT), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// A sheet whose filled cells each hold a picture of its own size and colour
// and the caption "Cell k"; the others are blank (their caption "Blank k" must
// never be printed).
SheetPrint numberedSheet(int columns, int rows, const QList<int>& filled) {
    // Cells are appended for k = 1 to columns × rows, so cell k sits at index k - 1; a filled cell
    // k gets a (90 + k) x (120 + k) picture with hue k × 15 mod 360, e.g. k = 3 gives 93 x 123 at
    // hue 45, so every filled cell has a size of its own.
    SheetPrint sheet{columns, rows, {}};
    for (int k = 1; k <= columns * rows; ++k) {
        if (filled.contains(k))
            sheet.cells.append({solidPicture(QSize(90 + k, 120 + k), QColor::fromHsv(k * 15 % 360, 200, 160)),
                                QStringLiteral("Cell %1").arg(k),
                                {},
                                {}});
        else
            sheet.cells.append({QImage(), QStringLiteral("Blank %1").arg(k), {}, {}});
    }
    return sheet;
}

// The smallest rectangle holding every pixel that matches.
QRect inkBox(const QImage& page, const std::function<bool(QRgb)>& ink) {
    // A null QRect united with a rectangle gives that rectangle, so the first match starts the
    // box; with no match the box stays null.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (ink(page.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Pure red passes, but an edge pixel half mixed with white, about (255, 128, 128), fails on green
// and blue, so partly covered edge pixels mostly drop out.
bool isRed(QRgb c) {
    return qRed(c) > 160 && qGreen(c) < 110 && qBlue(c) < 110;
}
// Any channel below 245 counts as ink, so paper only slightly off white still reads as blank.
bool isNotWhite(QRgb c) {
    return qRed(c) < 245 || qGreen(c) < 245 || qBlue(c) < 245;
}

// Compares a box found on a rendered page with a rectangle in inches.
bool sameRect(const QRect& found, const QRectF& inches, QString* why) {
    // Inches times 40, e.g. a 1-inch left margin is expected at x = 40.
    const QRectF expected(inches.x() * kRenderDpi, inches.y() * kRenderDpi, inches.width() * kRenderDpi,
                          inches.height() * kRenderDpi);
    // Built from x, y, width and height so that right() and bottom() are the far edges, as in
    // expected; QRect's own right() would be one pixel less.
    const QRectF got(found.x(), found.y(), found.width(), found.height());
    const bool same = std::abs(got.left() - expected.left()) <= kTolerancePixels &&
                      std::abs(got.top() - expected.top()) <= kTolerancePixels &&
                      std::abs(got.right() - expected.right()) <= kTolerancePixels &&
                      std::abs(got.bottom() - expected.bottom()) <= kTolerancePixels;
    // The reason is written only on a mismatch, in pixels on both sides.
    if (!same)
        *why = QStringLiteral("found %1,%2 %3x%4 px, expected %5,%6 %7x%8 px")
                   .arg(got.x())
                   .arg(got.y())
                   .arg(got.width())
                   .arg(got.height())
                   .arg(expected.x())
                   .arg(expected.y())
                   .arg(expected.width())
                   .arg(expected.height());
    return same;
}

// The shared printer, writing PDF to the file, on portrait Letter paper.
void printToPdf(const QString& file) {
    // Every later print through SharedPrinter() goes to this file until something sets another
    // name.
    QPrinter& printer = SharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
}

// Runs the action once the modal print dialog is open (the action must close it).
void whenDialogOpens(const std::function<void(PicturePrintDialog*)>& action) {
    // A zero-delay timer runs once the modal dialog's own event loop turns; if the active modal
    // widget is not yet a PicturePrintDialog, the check is queued again.
    QTimer::singleShot(0, qApp, [action] {
        auto* dialog = qobject_cast<PicturePrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            whenDialogOpens(action); // not shown yet
            return;
        }
        action(dialog);
    });
}

// The button is found by object name and clicked 8 pixels in, or halfway for one narrower than 16
// (5 for a 10-pixel button); a failed QVERIFY2 here returns from this helper only, which is why
// dialogControls checks QTest::currentTestFailed() after each step.
void click(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(name));
    QVERIFY2(button, name);
    // Near the left edge: a radio button takes clicks on its circle and text only.
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(std::min(8, button->width() / 2), button->height() / 2));
}

// One step a user takes in the dialog: "Name" clicks the control, "Name=text"
// types text into the field, "Name:Down" presses Down on it.
void userStep(QWidget* dialog, const QString& step) {
    // '=' is looked for first, so "EditLeft=5.08" types "5.08" into EditLeft; a step with neither
    // sign, or with it in front, is a click.
    const qsizetype typed = step.indexOf(QLatin1Char('='));
    const qsizetype pressed = step.indexOf(QLatin1Char(':'));
    if (typed > 0) {
        auto* box = dialog->findChild<QDoubleSpinBox*>(step.left(typed));
        QVERIFY2(box, qPrintable(step));
        // The click gives the field focus; Ctrl+A then selects the old value so the typed text
        // replaces it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QVERIFY2(box->hasFocus(), qPrintable(step));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, step.mid(typed + 1));
        QTest::keyClick(box, Qt::Key_Tab); // leaving the field commits the number
    } else if (pressed > 0) {
        auto* widget = dialog->findChild<QWidget*>(step.left(pressed));
        QVERIFY2(widget, qPrintable(step));
        // Any key name other than "Down" presses Up.
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widget, step.mid(pressed + 1) == QLatin1String("Down") ? Qt::Key_Down : Qt::Key_Up);
    } else {
        click(dialog, qPrintable(step));
    }
}

// The nine positions of a 2 x 1 inch picture in the 6.5 x 9 inch space that
// 1-inch margins leave on Letter paper, with the top-left corner expected.
struct PlacedAt {
    const char* name;
    Position position;
    double x, y;
};
// The x values are 1 + (6.5 - 2) times 0, ½ and 1, giving 1, 3.25 and 5.5; the y values are 1 + (9
// - 1) times the same, giving 1, 5 and 9.
const PlacedAt kNinePositions[] = {
    {"top left", Position::TopLeft, 1, 1},           {"top centre", Position::TopCenter, 3.25, 1},
    {"top right", Position::TopRight, 5.5, 1},       {"middle left", Position::CenterLeft, 1, 5},
    {"centre", Position::Center, 3.25, 5},           {"middle right", Position::CenterRight, 5.5, 5},
    {"bottom left", Position::BottomLeft, 1, 9},     {"bottom centre", Position::BottomCenter, 3.25, 9},
    {"bottom right", Position::BottomRight, 5.5, 9},
};

} // namespace

// Each test gets a fresh temporary folder and fixture from init(), with the shared printer writing
// PDF to printed.pdf in that folder.
class Printing : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // the page arithmetic
    void placement_data();
    void placement();
    void unitsChangeNumbersNotThePage();
    void gamma_data();
    void gamma();

    // pages printed to PDF
    void printedPage_data();
    void printedPage();
    void gammaReachesThePage();
    void sheetPage_data();
    void sheetPage();
    void sheetCaptionsStayUnderTheirCells();
    void sheetCellsComposedAtTheDeviceResolution_data();
    void sheetCellsComposedAtTheDeviceResolution();

    // the dialog
    void dialogStartsFromDefaultsEachTime();
    void dialogControls_data();
    void dialogControls();
    void setupButtonChangesThePage();
    void okWithoutPrinter_data();
    void okWithoutPrinter();
    void printFailureIsReported();
    void saveAsPdf_data();
    void saveAsPdf();
    void cancelPrintsNothing();

    // the main window
    void mainWindowPrint_data();
    void mainWindowPrint();
    void landscapeChosenStaysForLaterPrints();
    void printNeedsADocumentSetupDoesNot();
    void fullResolutionChoice_data();
    void fullResolutionChoice();

private:
    // Paths inside this test's temporary folder, which cleanup() removes.
    QString pdfPath(const QString& name) const { return m_dir->filePath(name); }
    // The default photo, 243 x 315, has fewer pixels than a 400 x 300 client area.
    Document* openDocument(QSize client, QSize photo = QSize(243, 315));

    std::unique_ptr<QTemporaryDir> m_dir;
    // How many times the printer setup runner set in init() has been called.
    int m_setupRuns = 0;
};

void Printing::initTestCase() {
    // The C locale makes the spin boxes read "2.5" and "5.08" with a decimal point whatever the
    // machine's locale.
    QLocale::setDefault(QLocale::c()); // numbers are typed with a decimal point
}

// The folder exists before setUp and the printer is pointed into it; the setup runner is replaced:
// it counts its calls, switches the printer to landscape and returns true.
void Printing::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    setUp();
    printToPdf(pdfPath(QStringLiteral("printed.pdf")));
    m_setupRuns = 0;
    SetPrinterSetupRunner([this](QWidget*, QPrinter& printer) {
        ++m_setupRuns;
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
}

// The runner is reset first; once fixture and folder are gone, no override cursor may remain from
// any print.
void Printing::cleanup() {
    SetPrinterSetupRunner({});
    tearDown();
    m_dir.reset();
    QCOMPARE(QApplication::overrideCursor(), nullptr); // the wait cursor never stays
}

// Worked for the first row: 400 x 300 fitted to the 6.5 x 9 inch space is limited by the width,
// giving 6.5 x 4.875, centred at y = 1 + (9 - 4.875) / 2 = 3.0625.
void Printing::placement_data() {
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QRectF>("expected");
    const QSizeF letter(8.5, 11.0);
    const Settings defaults;

    QTest::newRow("defaults: fitted, centred, inside 1-inch margins")
        << defaults << letter << QSize(400, 300) << 96.0 << QRectF(1, 3.0625, 6.5, 4.875);
    // 300 x 600 is limited by the height: 4.5 x 9 at x = 1 + (6.5 - 4.5) / 2 = 2.
    QTest::newRow("tall picture fitted by its height")
        << defaults << letter << QSize(300, 600) << 96.0 << QRectF(2, 1, 4.5, 9);
    // Landscape leaves 9 x 6.5 inches; limited by the height, 400 x 300 becomes 26/3, about 8.667,
    // by 6.5, centred across the 9.
    QTest::newRow("fitted on landscape paper") << defaults << QSizeF(11, 8.5) << QSize(400, 300) << 96.0
                                               << QRectF(1 + (9 - 26.0 / 3) / 2, 1, 26.0 / 3, 6.5);

    Settings s = defaults;
    s.sizeMode = SizeMode::Normal;
    // 192 x 96 at 96 dpi is 2 x 1 inches, centred at x = 1 + (6.5 - 2) / 2 = 3.25 and y = 1 + (9 -
    // 1) / 2 = 5; 600 x 300 at 300 dpi is the same size.
    QTest::newRow("normal at 96 dpi") << s << letter << QSize(192, 96) << 96.0 << QRectF(3.25, 5, 2, 1);
    QTest::newRow("normal at 300 dpi") << s << letter << QSize(600, 300) << 300.0 << QRectF(3.25, 5, 2, 1);
    // With dpi 0 the same 192 x 96 is still expected at 2 x 1 inches, that is, as if at 96 dpi.
    QTest::newRow("normal without a resolution")
        << s << letter << QSize(192, 96) << 0.0 << QRectF(3.25, 5, 2, 1);
    s.sizeMode = SizeMode::Stretch;
    QTest::newRow("stretched") << s << letter << QSize(400, 300) << 96.0 << QRectF(1, 1, 6.5, 9);
    s.sizeMode = SizeMode::Specified;
    // The specified size starts at 6 x 4 inches: x = 1 + (6.5 - 6) / 2 = 1.25, y = 1 + (9 - 4) / 2
    // = 3.5.
    QTest::newRow("specified 6 x 4 inches at first")
        << s << letter << QSize(400, 300) << 96.0 << QRectF(1.25, 3.5, 6, 4);

    // The nine positions, with a 2 x 1 inch picture in a 6.5 x 9 inch space.
    s.width = 2;
    s.height = 1;
    // s stays Specified at 2 x 1 inches for all nine positions.
    for (const auto& p : kNinePositions) {
        s.position = p.position;
        QTest::newRow(p.name) << s << letter << QSize(400, 300) << 96.0 << QRectF(p.x, p.y, 2, 1);
    }

    // 2.54 cm margins are 1 inch and 5.08 x 2.54 cm is 2 x 1 inches, so the rectangle matches the
    // centred inch rows.
    Settings cm = defaults;
    cm.unit = Unit::Centimetres;
    cm.leftMargin = cm.topMargin = cm.rightMargin = cm.bottomMargin = 2.54;
    cm.sizeMode = SizeMode::Specified;
    cm.width = 5.08;
    cm.height = 2.54;
    QTest::newRow("centimetres") << cm << letter << QSize(400, 300) << 96.0 << QRectF(3.25, 5, 2, 1);

    // The space is 8.5 - 0.5 - 1.5 = 6.5 by 11 - 2 - 0 = 9; the fitted 6.5 x 4.875 sits at y = 2 +
    // (9 - 4.875) / 2 = 4.0625.
    Settings uneven = defaults;
    uneven.leftMargin = 0.5;
    uneven.topMargin = 2;
    uneven.rightMargin = 1.5;
    uneven.bottomMargin = 0;
    QTest::newRow("uneven margins") << uneven << letter << QSize(400, 300) << 96.0
                                    << QRectF(0.5, 4.0625, 6.5, 4.875);

    // 5 + 5 inches of margin on 8.5-inch paper leaves no width: an empty rectangle at the left
    // margin, x = 5, halfway down the height, y = 1 + 9 / 2 = 5.5.
    Settings wide = defaults;
    wide.leftMargin = wide.rightMargin = 5;
    QTest::newRow("margins wider than the paper: nothing")
        << wide << letter << QSize(400, 300) << 96.0 << QRectF(5, 5.5, 0, 0);
    // With the left margin taken as 0, the stretched width is 8.5 - 0 - 1 = 7.5.
    Settings negative = defaults;
    negative.leftMargin = -1;
    negative.sizeMode = SizeMode::Stretch;
    QTest::newRow("negative margin counts as none")
        << negative << letter << QSize(400, 300) << 96.0 << QRectF(0, 1, 7.5, 9);
    // A picture with no pixels gives an empty rectangle at the centre of the space, (4.25, 5.5).
    QTest::newRow("empty picture: nothing")
        << defaults << letter << QSize(0, 0) << 96.0 << QRectF(4.25, 5.5, 0, 0);
}

void Printing::placement() {
    QFETCH(Settings, settings);
    QFETCH(QSizeF, paper);
    QFETCH(QSize, pixels);
    QFETCH(double, dpi);
    QFETCH(QRectF, expected);
    const QRectF got = PictureRectInches(settings, paper, pixels, dpi);
    // Exact to 1e-9 inch, so only rounding differences in the arithmetic pass.
    const auto near = [](double a, double b) {
        return std::abs(a - b) < 1e-9;
    };
    QVERIFY2(near(got.x(), expected.x()) && near(got.y(), expected.y()) &&
                 near(got.width(), expected.width()) && near(got.height(), expected.height()),
             qPrintable(
                 QStringLiteral("%1,%2 %3x%4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
}

// Converting scales each length by 2.54 and changes the unit but leaves gamma as it was, and the
// picture lands on the same rectangle either way.
void Printing::unitsChangeNumbersNotThePage() {
    Settings inches;
    inches.leftMargin = 0.75;
    inches.sizeMode = SizeMode::Specified;
    inches.position = Position::BottomRight;
    const Settings cm = ConvertedTo(inches, Unit::Centimetres);
    QCOMPARE(cm.unit, Unit::Centimetres);
    QCOMPARE(cm.leftMargin, 0.75 * 2.54);
    // The default specified width, 6 inches, becomes 15.24 cm.
    QCOMPARE(cm.width, 6 * 2.54);
    QCOMPARE(cm.gamma, inches.gamma);
    const QSizeF letter(8.5, 11);
    QCOMPARE(PictureRectInches(cm, letter, QSize(40, 30), 96),
             PictureRectInches(inches, letter, QSize(40, 30), 96));
    const Settings back = ConvertedTo(cm, Unit::Inches);
    // Multiplying and then dividing by 2.54 need not give back the exact double, hence the 1e-12
    // allowance.
    QVERIFY(std::abs(back.leftMargin - 0.75) < 1e-12 && std::abs(back.height - 4) < 1e-12);
}

// The expected values fit 255 × (v / 255)^(1 / gamma), rounded: 64 at gamma 2 gives 127.7, so 128;
// 128 at 0.5 gives 64.3, so 64.
void Printing::gamma_data() {
    QTest::addColumn<double>("gamma");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("1 leaves the picture") << 1.0 << 64 << 64;
    QTest::newRow("2 lightens") << 2.0 << 64 << 128;
    QTest::newRow("0.5 darkens") << 0.5 << 128 << 64;
    QTest::newRow("black stays black") << 2.0 << 0 << 0;
    QTest::newRow("white stays white") << 0.5 << 255 << 255;
    // At the clamped gammas 64 becomes 255 × 0.251^10, which rounds to 0, and 255 × 0.251^0.1 ≈
    // 222.1, so 222.
    QTest::newRow("0 is taken as the lowest, 0.1") << 0.0 << 64 << 0;
    QTest::newRow("100 is taken as the highest, 10") << 100.0 << 64 << 222;
}

void Printing::gamma() {
    QFETCH(double, gamma);
    QFETCH(int, value);
    QFETCH(int, expected);
    // Green is 255 - value so the channels differ; only red and blue are checked.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(value, 255 - value, value));
    const QImage result = ApplyGamma(picture, gamma);
    QCOMPARE(result.size(), picture.size());
    // The result is 24-bit though the source is 32-bit RGB.
    QCOMPARE(result.depth(), 24);
    // The 1 x 1 image is left uninitialised; only its size is checked.
    const QImage inverse = ApplyGamma(QImage(1, 1, QImage::Format_RGB32), gamma); // no crash on odd sizes
    QCOMPARE(inverse.size(), QSize(1, 1));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            QCOMPARE(qRed(result.pixel(x, y)), expected);
            QCOMPARE(qBlue(result.pixel(x, y)), expected);
        }
}

// Each row prints the red 400 x 300 picture at 100 dpi and gives the rectangle it must cover on
// Letter paper, in inches.
void Printing::printedPage_data() {
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QRectF>("expected");
    const Settings defaults;
    QTest::newRow("fitted, centred") << defaults << QRectF(1, 3.0625, 6.5, 4.875);
    Settings s = defaults;
    s.sizeMode = SizeMode::Normal; // the picture is 400 x 300 at 100 dpi
    // 400 x 300 at 100 dpi is 4 x 3 inches: x = 1 + (6.5 - 4) / 2 = 2.25, y = 1 + (9 - 3) / 2 = 4.
    QTest::newRow("normal") << s << QRectF(2.25, 4, 4, 3);
    s.sizeMode = SizeMode::Stretch;
    QTest::newRow("stretched") << s << QRectF(1, 1, 6.5, 9);
    s.sizeMode = SizeMode::Specified;
    QTest::newRow("specified") << s << QRectF(1.25, 3.5, 6, 4);
    s.width = 2;
    s.height = 1;
    for (const auto& p : kNinePositions) {
        s.position = p.position;
        QTest::newRow(p.name) << s << QRectF(p.x, p.y, 2, 1);
    }
    // A 5.08 cm left margin is 2 inches, leaving 5.5: fitted 5.5 x 4.125 at y = 1 + (9 - 4.125) /
    // 2 = 3.4375.
    Settings cm = ConvertedTo(defaults, Unit::Centimetres);
    cm.leftMargin = 5.08;
    QTest::newRow("centimetres") << cm << QRectF(2, 3.4375, 5.5, 4.125);
}

void Printing::printedPage() {
    QFETCH(Settings, settings);
    QFETCH(QRectF, expected);
    QCOMPARE(PrintPicture(SharedPrinter(), solidPicture(QSize(400, 300), Qt::red), settings), Outcome::Done);
    const QImage page = renderPage(pdfPath(QStringLiteral("printed.pdf")));
    // 340 x 440 pixels: Letter portrait at 40 dpi.
    QCOMPARE(page.size(), QSize(qRound(8.5 * kRenderDpi), 11 * kRenderDpi));
    QString why;
    QVERIFY2(sameRect(inkBox(page, isRed), expected, &why), qPrintable(why));
}

// 64 grey at gamma 2 should print near 128, as in gamma_data; the page's centre, (4.25, 5.5)
// inches, lies inside the fitted picture.
void Printing::gammaReachesThePage() {
    Settings settings;
    settings.gamma = 2.0;
    QCOMPARE(PrintPicture(SharedPrinter(), solidPicture(QSize(40, 30), QColor(64, 64, 64)), settings),
             Outcome::Done);
    const QImage page = renderPage(pdfPath(QStringLiteral("printed.pdf")));
    const QRgb middle = page.pixel(page.width() / 2, page.height() / 2);
    QVERIFY2(std::abs(qGray(middle) - 128) <= 3, qPrintable(QString::number(qGray(middle))));
}

// Each new dialog starts from Settings{} and shows it: 1-inch margins, a 6 x 4 size kept disabled
// while Fit is chosen, gamma 1, centred, the first unit.
void Printing::dialogStartsFromDefaultsEachTime() {
    const QImage picture = solidPicture(QSize(40, 30), Qt::red);
    for (int round = 0; round < 2; ++round) {
        PicturePrintDialog dialog(picture, SharedPrinter());
        QCOMPARE(dialog.settings(), Settings{});
        QCOMPARE(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("EditLeft"))->value(), 1.0);
        QCOMPARE(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("EditBottom"))->value(), 1.0);
        QCOMPARE(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("EditWidth"))->value(), 6.0);
        QCOMPARE(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("EditHeight"))->value(), 4.0);
        QCOMPARE(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("EditGamma"))->value(), 1.0);
        QVERIFY(dialog.findChild<QAbstractButton*>(QStringLiteral("RadioFit"))->isChecked());
        QVERIFY(dialog.findChild<QAbstractButton*>(QStringLiteral("BtnCenter"))->isChecked());
        QVERIFY(!dialog.findChild<QDoubleSpinBox*>(QStringLiteral("EditWidth"))->isEnabled());
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("ComboUnits"))->currentIndex(), 0);
        Settings changed;
        changed.sizeMode = SizeMode::Stretch;
        changed.leftMargin = 3;
        dialog.setSettings(changed); // not kept for the next dialog
    }
}

// Worked for the margin rows: a 3-inch top leaves 6.5 x 7, so y = 3 + (7 - 4.875) / 2 = 4.0625; a
// 4-inch bottom leaves 6, so y = 1 + (6 - 4.875) / 2 = 1.5625.
void Printing::dialogControls_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("left margin") << QStringList{"EditLeft=2"} << QRectF(2, 3.4375, 5.5, 4.125);
    QTest::newRow("top margin") << QStringList{"EditTop=3"} << QRectF(1, 4.0625, 6.5, 4.875);
    // A 2.5-inch right margin leaves 5 inches: 5 x 3.75 at y = 1 + (9 - 3.75) / 2 = 3.625.
    QTest::newRow("right margin") << QStringList{"EditRight=2.5"} << QRectF(1, 3.625, 5, 3.75);
    QTest::newRow("bottom margin") << QStringList{"EditBottom=4"} << QRectF(1, 1.5625, 6.5, 4.875);
    QTest::newRow("top left") << QStringList{"BtnTopLeft"} << QRectF(1, 1, 6.5, 4.875);
    // Bottom right puts the fitted picture's bottom at 10 inches: y = 10 - 4.875 = 5.125.
    QTest::newRow("bottom right") << QStringList{"BtnBottomRight"} << QRectF(1, 5.125, 6.5, 4.875);
    QTest::newRow("normal size") << QStringList{"RadioNormal"} << QRectF(2.25, 4, 4, 3);
    QTest::newRow("stretch") << QStringList{"RadioStretch"} << QRectF(1, 1, 6.5, 9);
    QTest::newRow("specified 6 x 4") << QStringList{"RadioSpecified"} << QRectF(1.25, 3.5, 6, 4);
    // Top right with 3 x 2 inches: x = 7.5 - 3 = 4.5.
    QTest::newRow("specified 3 x 2, top right")
        << QStringList{"RadioSpecified", "EditWidth=3", "EditHeight=2", "BtnTopRight"}
        << QRectF(4.5, 1, 3, 2);
    // Down on the unit box moves to the second entry, centimetres; 5.08 cm is then the 2-inch left
    // margin of the first row.
    QTest::newRow("centimetres") << QStringList{"ComboUnits:Down", "EditLeft=5.08"}
                                 << QRectF(2, 3.4375, 5.5, 4.125);
    QTest::newRow("fit again after stretch")
        << QStringList{"RadioStretch", "RadioFit"} << QRectF(1, 3.0625, 6.5, 4.875);
}

// The user's clicks and typing reach the printed page.
void Printing::dialogControls() {
    QFETCH(QStringList, steps);
    QFETCH(QRectF, expected);
    PicturePrintDialog dialog(solidPicture(QSize(400, 300), Qt::red), SharedPrinter());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Stops at the first failed step, since the helpers' checks return only from themselves.
    for (const QString& step : steps) {
        userStep(&dialog, step);
        if (QTest::currentTestFailed())
            return;
    }
    click(&dialog, "BtnOK");
    // OK prints through SharedPrinter() to printed.pdf and accepts the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialogs->errors.isEmpty());
    QString why;
    QVERIFY2(sameRect(inkBox(renderPage(pdfPath(QStringLiteral("printed.pdf"))), isRed), expected, &why),
             qPrintable(why));
}

// The setup button runs the runner from init(), which turns the shared printer to landscape.
void Printing::setupButtonChangesThePage() {
    PicturePrintDialog dialog(solidPicture(QSize(40, 30), Qt::red), SharedPrinter());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRectF before = dialog.preview()->paperRect();
    QVERIFY(before.height() > before.width());
    click(&dialog, "BtnSetup");
    QCOMPARE(m_setupRuns, 1);
    const QRectF after = dialog.preview()->paperRect();
    QVERIFY(after.width() > after.height()); // the preview shows the landscape page at once
    click(&dialog, "BtnOK");
    const QImage page = renderPage(pdfPath(QStringLiteral("printed.pdf")));
    // Wider than tall: the landscape page is what was printed.
    QVERIFY(page.width() > page.height());
}

void Printing::okWithoutPrinter_data() {
    QTest::addColumn<bool>("installed"); // false: a PDF printer without a file name
    QTest::newRow("no printer installed") << true;
    QTest::newRow("PDF printer without a file") << false;
}

// With no usable printer, OK shows the no-printer message once and keeps the dialog open; the PDF
// button still saves.
void Printing::okWithoutPrinter() {
    QFETCH(bool, installed);
    QPrinter printer(QPrinter::HighResolution);
    if (installed) {
        // The first row needs a machine with no printer installed; anywhere else it is skipped.
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("this machine has a printer");
        printer.setOutputFormat(QPrinter::NativeFormat);
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // A PDF printer with an empty file name has nowhere to write, so it counts as unusable.
        printer.setOutputFileName(QString());
    }
    QVERIFY(!HasUsablePrinter(printer));
    PicturePrintDialog dialog(solidPicture(QSize(40, 30), Qt::red), printer);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    click(&dialog, "BtnOK");
    QCOMPARE(dialogs->errors, QStringList{CurrentMessages().noPrinter});
    QVERIFY(dialog.isVisible()); // still open: the page can be saved as PDF instead
    // The file name the next save dialog returns.
    dialogs->nextSaveFile = pdfPath(QStringLiteral("instead.pdf"));
    click(&dialog, "BtnPdf");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!renderPage(pdfPath(QStringLiteral("instead.pdf"))).isNull());
}

// The folder "missing" does not exist, so the PDF cannot be written; the message carries the path
// in native separators and the dialog stays open.
void Printing::printFailureIsReported() {
    const QString target = pdfPath(QStringLiteral("missing/printed.pdf"));
    SharedPrinter().setOutputFileName(target);
    PicturePrintDialog dialog(solidPicture(QSize(40, 30), Qt::red), SharedPrinter());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    click(&dialog, "BtnOK");
    QCOMPARE(dialogs->errors,
             QStringList{CurrentMessages().printFailed.arg(QDir::toNativeSeparators(target))});
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // No file is left behind.
    QVERIFY(!QFile::exists(target));
}

// An empty "written" means saving must fail with one error naming the path.
void Printing::saveAsPdf_data() {
    QTest::addColumn<QString>("typed"); // relative to the test's folder
    QTest::addColumn<QString>("written");
    QTest::newRow("a new file") << "sheet.pdf"
                                << "sheet.pdf";
    QTest::newRow("name without extension") << "sheet"
                                            << "sheet.pdf";
    QTest::newRow("folder that does not exist") << "missing/sheet.pdf" << QString();
    QTest::newRow("folder that is a file") << "plain.txt/sheet.pdf" << QString();
}

void Printing::saveAsPdf() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // An empty file named plain.txt, so "plain.txt/sheet.pdf" asks for a folder where a file is.
    QFile plain(pdfPath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // printed.pdf is removed so the last check shows saving did not print as well.
    QFile::remove(pdfPath(QStringLiteral("printed.pdf")));
    // The folder before saving, hidden entries included, to find any file the save leaves.
    const QStringList before =
        QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    PicturePrintDialog dialog(solidPicture(QSize(400, 300), Qt::red), SharedPrinter());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialogs->nextSaveFile = pdfPath(typed);
    click(&dialog, "BtnPdf");
    QCOMPARE(dialogs->saveDialogs, 1);
    // The save dialog asks for a PDF file, without the picture options.
    QVERIFY(!dialogs->lastSaveRequest.pictureOptions);
    QVERIFY(dialogs->lastSaveRequest.file.filters.constFirst().contains(QLatin1String("*.pdf")));
    QStringList after = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (written.isEmpty()) {
        QCOMPARE(dialogs->errors.size(), 1);
        QVERIFY2(dialogs->errors.constFirst().contains(QDir::toNativeSeparators(pdfPath(typed))),
                 qPrintable(dialogs->errors.constFirst()));
        QVERIFY(dialog.isVisible());
        QCOMPARE(after, before); // no stray file
        return;
    }
    QVERIFY(dialogs->errors.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Removing the one new name must leave the listing as it was.
    after.removeOne(written);
    QCOMPARE(after, before); // the file and nothing else
    QString why;
    QVERIFY2(sameRect(inkBox(renderPage(pdfPath(written)), isRed), QRectF(1, 3.0625, 6.5, 4.875), &why),
             qPrintable(why));
    QVERIFY(!QFile::exists(pdfPath(QStringLiteral("printed.pdf")))); // saved, not printed
}

void Printing::cancelPrintsNothing() {
    // Starts true so the check below shows PrintWithDialog returned false.
    bool printed = true;
    whenDialogOpens([](PicturePrintDialog* dialog) { click(dialog, "BtnCancel"); });
    // whenDialogOpens clicks Cancel once the dialog is open; PrintWithDialog returns after that.
    printed = PrintWithDialog(nullptr, solidPicture(QSize(40, 30), Qt::red));
    QVERIFY(!printed);
    QVERIFY(!QFile::exists(pdfPath(QStringLiteral("printed.pdf"))));
    QVERIFY(dialogs->errors.isEmpty());
    QVERIFY(dialogs->informations.isEmpty());
}

// Returns the document only when its client area ends up exactly the size asked; otherwise null,
// which callers check.
Document* Printing::openDocument(QSize client, QSize photo) {
    if (!startWindow())
        return nullptr;
    // The photo file is queued as the next file the open dialog returns, so OpenPhoto opens it.
    dialogs->nextOpenFile =
        ws->addPhoto(QStringLiteral("portrait.png"), photo.width(), photo.height(), QColor(30, 90, 160));
    window->command(CommandId::OpenPhoto)->trigger();
    Document* doc = window->activeDocument();
    if (!doc)
        return nullptr;
    auto* frame = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
    // Out of any maximised state first, so the resize takes effect.
    frame->showNormal();
    // The frame is the client size plus its contents margins, so the document inside gets exactly
    // client.
    frame->resize(client.grownBy(frame->contentsMargins()));
    // Lets queued resize and layout events run before the size is compared.
    QTest::qWait(0);
    return doc->size() == client ? doc : nullptr;
}

void Printing::mainWindowPrint_data() {
    QTest::addColumn<QString>("answer"); // the button the user presses in the print dialog
    QTest::addColumn<bool>("printer");   // whether there is a printer to print on
    QTest::newRow("OK") << "BtnOK" << true;
    QTest::newRow("Cancel") << "BtnCancel" << true;
    // Without a printer OK fails and the dialog stays, so the callback then clicks Cancel.
    QTest::newRow("OK without a printer, then Cancel") << "BtnOK" << false;
}

// Print takes the active window as shown, 24-bit, whitens its top row and
// left column, and hands it to the dialog under the normal cursor.
void Printing::mainWindowPrint() {
    QFETCH(QString, answer);
    QFETCH(bool, printer);
    Document* doc = openDocument(QSize(400, 300));
    QVERIFY(doc);
    // An empty output file name leaves the shared PDF printer with nowhere to write.
    if (!printer)
        SharedPrinter().setOutputFileName(QString());
    // The window as shown before printing, compared pixel by pixel below.
    QImage shown = doc->WindowSnapshot();
    bool opened = false;
    bool waitCursorOverDialog = false;
    QImage offered;
    whenDialogOpens([&](PicturePrintDialog* dialog) {
        opened = true;
        // A wait cursor still set while the dialog is open fails the check after the print.
        waitCursorOverDialog = QApplication::overrideCursor() != nullptr;
        offered = dialog->picture();
        click(dialog, qPrintable(answer));
        if (dialog->isVisible())
            click(dialog, "BtnCancel");
    });
    window->command(CommandId::Print)->trigger();
    QVERIFY(opened);
    QVERIFY(!waitCursorOverDialog);
    QCOMPARE(offered.size(), QSize(400, 300));
    QCOMPARE(offered.depth(), 24);

    const QString pdf = pdfPath(QStringLiteral("printed.pdf"));
    if (!printer) {
        // The one message is the window's Label42 text, and nothing is written.
        QCOMPARE(dialogs->errors, QStringList{window->MessageText(QStringLiteral("Label42"))});
        QVERIFY(!QFile::exists(pdf));
        return;
    }
    QVERIFY(dialogs->errors.isEmpty());
    if (answer == QLatin1String("BtnCancel")) {
        QVERIFY(!QFile::exists(pdf));
        return;
    }
    // Exactly one picture is embedded: the window at its own 400 x 300 pixels, not scaled to the
    // page.
    const QList<QImage> pictures = embeddedPictures(pdf);
    QCOMPARE(pictures.size(), 1);
    const QImage printed = pictures.constFirst().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(printed.size(), QSize(400, 300));
    // Stored without loss: the first row and column exactly white.
    for (int x = 0; x < 400; ++x)
        QVERIFY2(printed.pixel(x, 0) == qRgb(255, 255, 255), qPrintable(QString::number(x)));
    for (int y = 0; y < 300; ++y)
        QVERIFY2(printed.pixel(0, y) == qRgb(255, 255, 255), qPrintable(QString::number(y)));
    // Elsewhere the window as shown.
    shown = shown.convertToFormat(QImage::Format_RGB32);
    // Points off the whitened row and column, the last being the bottom-right pixel.
    for (const QPoint p : {QPoint(1, 1), QPoint(60, 80), QPoint(200, 150), QPoint(399, 299)})
        QCOMPARE(printed.pixel(p), shown.pixel(p));
    QString why;
    // The window picture is not red, so any non-white pixel counts; 400 x 300 is fitted as in the
    // first placement row.
    QVERIFY2(sameRect(inkBox(renderPage(pdf), isNotWhite), QRectF(1, 3.0625, 6.5, 4.875), &why),
             qPrintable(why));
}

// Landscape chosen on the shared printer holds for every later print, of a
// document too.
void Printing::landscapeChosenStaysForLaterPrints() {
    Document* doc = openDocument(QSize(400, 300));
    QVERIFY(doc);
    // Set once on the shared printer; neither print below sets it again.
    SharedPrinter().setPageOrientation(QPageLayout::Landscape);
    whenDialogOpens([](PicturePrintDialog* dialog) { click(dialog, "BtnOK"); });
    // An 800 x 580 red picture printed with the window as parent.
    QVERIFY(PrintWithDialog(window.get(), solidPicture(QSize(800, 580), Qt::red)));
    QImage page = renderPage(pdfPath(QStringLiteral("printed.pdf")));
    // 440 x 340 pixels: Letter turned landscape at 40 dpi.
    QCOMPARE(page.size(), QSize(11 * kRenderDpi, qRound(8.5 * kRenderDpi)));

    // The document print writes to a second file so the two pages are checked apart.
    SharedPrinter().setOutputFileName(pdfPath(QStringLiteral("document.pdf")));
    whenDialogOpens([](PicturePrintDialog* dialog) { click(dialog, "BtnOK"); });
    window->command(CommandId::Print)->trigger();
    page = renderPage(pdfPath(QStringLiteral("document.pdf")));
    QCOMPARE(page.size(), QSize(11 * kRenderDpi, qRound(8.5 * kRenderDpi)));
    QString why;
    // 400 x 300 fitted into 9 x 6.5 inches: 8.667 x 6.5, centred.
    QVERIFY2(sameRect(inkBox(page, isNotWhite), QRectF(1 + (9 - 26.0 / 3) / 2, 1, 26.0 / 3, 6.5), &why),
             qPrintable(why));
}

// filled lists the cells, numbered from 1, that hold a picture.
void Printing::sheetPage_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("filled");
    QTest::newRow("8 cells, all filled") << 4 << 2 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    // All 21 cells, built by a lambda called in place.
    QTest::newRow("21 cells, all filled") << 7 << 3 << [] {
        QList<int> all;
        for (int k = 1; k <= 21; ++k)
            all.append(k);
        return all;
    }();
    QTest::newRow("21 cells, the first 9 filled") << 7 << 3 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("8 cells, 3 and 6 blank") << 4 << 2 << QList<int>{1, 2, 4, 5, 7, 8};
}

// A sheet saved as PDF through the print's own path, on a landscape page: each
// filled cell's picture is stored whole (the printer's resolution, not a
// screen's), its caption is text on the page, and blank cells stay white.
void Printing::sheetPage() {
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QList<int>, filled);
    const SheetPrint sheet = numberedSheet(columns, rows, filled);
    // The sheet's picture, whose size and resolution decide where the sheet lands on the page; the
    // cells themselves are drawn by the callback through PaintSheet.
    const QImage shown = SheetPicture(sheet, 800, 9.0);
    // A4 landscape with no margins; the 1-inch margins come from Settings.
    const QPageLayout landscape(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    const QString pdf = pdfPath(QStringLiteral("sheet.pdf"));
    const Settings settings; // 1-inch margins, fitted, centred
    // SavePdf hands the painter, the target rectangle and the gamma to the callback, which draws
    // the sheet into that rectangle.
    QVERIFY(SavePdf(pdf, shown, settings, landscape,
                    [&sheet](QPainter& painter, const QRectF& target, double gamma) {
                        PaintSheet(painter, target, sheet, gamma);
                    }));

    // One "w x h" per filled cell; both lists are sorted, so the order pdfimages writes them in
    // does not matter, and blank cells add nothing.
    QStringList expected;
    for (int k : filled)
        expected.append(QStringLiteral("%1 x %2").arg(90 + k).arg(120 + k));
    QStringList stored;
    const QList<QImage> pictures = embeddedPictures(pdf);
    for (const QImage& picture : pictures)
        stored.append(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height()));
    expected.sort();
    stored.sort();
    QCOMPARE(stored, expected);

    // Every filled cell's caption, once, and no blank cell's.
    const QString text = pdfText(pdf);
    // Each "Cell N" found adds N; sorted, the list must equal filled, so each filled caption
    // appears once and no other.
    QList<int> captioned;
    // "Cell 12" yields 12, not 1, because \d+ takes every digit.
    for (const QRegularExpressionMatch& match :
         QRegularExpression(QStringLiteral("Cell (\\d+)")).globalMatch(text))
        captioned.append(match.captured(1).toInt());
    std::sort(captioned.begin(), captioned.end());
    QCOMPARE(captioned, filled);
    QVERIFY2(!text.contains(QStringLiteral("Blank")), qPrintable(text));

    // On the page: each filled cell's colour in the middle of its place, white where a cell is blank.
    const QImage page = renderPage(pdf);
    QVERIFY(page.width() > page.height());
    // The sheet's rectangle on the page in inches, computed from the landscape page size and the
    // sheet picture's own size and resolution.
    const QRectF placed = PictureRectInches(settings, landscape.fullRect(QPageLayout::Inch).size(),
                                            shown.size(), PictureDpi(shown));
    for (int k = 1; k <= columns * rows; ++k) {
        const QRectF box = SheetCellPlaceIn(placed, sheet, k - 1).pictureBox;
        // From inches to rendered pixels: the box centre times 40.
        const QPoint middle((box.center() * kRenderDpi).toPoint());
        const QColor seen = page.pixelColor(middle);
        // A filled cell's picture is one colour, so its first pixel gives it; each channel may
        // differ by up to 11.
        const QColor wanted = filled.contains(k) ? sheet.cells.at(k - 1).picture.pixelColor(0, 0) : Qt::white;
        QVERIFY2(
            std::abs(seen.red() - wanted.red()) < 12 && std::abs(seen.green() - wanted.green()) < 12 &&
                std::abs(seen.blue() - wanted.blue()) < 12,
            qPrintable(QStringLiteral("cell %1: %2, expected %3").arg(k).arg(seen.name(), wanted.name())));
    }
}

// Long captions shrink or are cut short: nothing is drawn outside the cells'
// pictures and captions, and every caption is written.
void Printing::sheetCaptionsStayUnderTheirCells() {
    // All 21 cells filled, each given the same caption, far too long for its cell.
    SheetPrint sheet =
        numberedSheet(7, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21});
    for (SheetCellPrint& cell : sheet.cells)
        cell.caption =
            QStringLiteral("Styles4, Short and Light, number 21, and a very long name after it that "
                           "no cell of this width could hold on two lines");
    QImage page(1400, 900, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The sheet is drawn inside a 20-pixel white border on a 1400 x 900 image.
    const QRectF area(20, 20, 1360, 860);
    {
        QPainter painter(&page);
        PaintSheet(painter, area, sheet);
    }
    QList<QRectF> captions;
    QList<QRectF> allowed;
    for (int i = 0; i < 21; ++i) {
        const SheetCellPlace place = SheetCellPlaceIn(area, sheet, i);
        captions.append(place.captionBox);
        // Each picture and caption box is grown by one pixel on every side as slack at its edges.
        allowed.append(place.pictureBox.adjusted(-1, -1, 1, 1));
        allowed.append(place.captionBox.adjusted(-1, -1, 1, 1));
    }
    QList<int> inked(21, 0);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (!isNotWhite(page.pixel(x, y)))
                continue;
            // Pixel centres are tested, so a pixel on a box's edge counts by its middle.
            const QPointF at(x + 0.5, y + 0.5);
            // Every ink pixel has to lie in some allowed box.
            QVERIFY2(std::any_of(allowed.cbegin(), allowed.cend(),
                                 [&](const QRectF& r) { return r.contains(at); }),
                     qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
            for (int i = 0; i < 21; ++i)
                if (captions.at(i).contains(at))
                    ++inked[i];
        }
    // More than 20 ink pixels in its caption box shows a caption was written for each cell.
    for (int i = 0; i < 21; ++i)
        QVERIFY2(inked.at(i) > 20, qPrintable(QStringLiteral("caption %1 not written").arg(i + 1)));
}

// Rows give the painter's scale, whether the compose function returns a picture, the cap expected
// on the longest side (0 for none) and the device's resolution.
void Printing::sheetCellsComposedAtTheDeviceResolution_data() {
    QTest::addColumn<double>("scale"); // device pixels per unit of the painter
    QTest::addColumn<bool>("composes");
    QTest::addColumn<int>("longestAsked"); // 0: the picture box's own size in device pixels
    QTest::addColumn<double>("dpi");       // the device's
    QTest::newRow("one device pixel per unit") << 1.0 << true << 0 << 96.0;
    QTest::newRow("three device pixels per unit: three times the pixels") << 3.0 << true << 0 << 96.0;
    // At scale 12 the place is large enough that the cap kLargestComposedSide is what decides the
    // request.
    QTest::newRow("a page far larger than any cell needs: at most the longest side")
        << 12.0 << true << kLargestComposedSide << 96.0;
    QTest::newRow("a 1200 dpi device: at most 600 pixels per inch") << 3.0 << true << 0 << 1200.0;
    QTest::newRow("nothing composed: the cell's own picture") << 1.0 << false << 0 << 96.0;
}

// A composed cell is asked for a picture the size its place takes on the
// device (not in the painter's units), capped on its long side, and is laid
// out in the composition's proportions; when nothing can be composed the
// cell's own picture is printed in its place.
void Printing::sheetCellsComposedAtTheDeviceResolution() {
    QFETCH(double, scale);
    QFETCH(bool, composes);
    QFETCH(int, longestAsked);
    QFETCH(double, dpi);
    // The composition's shape, 1200 x 1600, differs in proportion from the cell's own 100 x 90
    // picture.
    const QSize shape(1200, 1600);
    const QColor composedColour(200, 30, 40);
    const QColor ownColour(30, 160, 60);
    QList<QSize> asked;
    SheetPrint sheet{2, 1, {}};
    // The compose function records each size asked and returns a picture of the shape fitted into
    // it, or a null image when composes is false.
    sheet.cells.append({solidPicture(QSize(100, 90), ownColour), QStringLiteral("Composed"),
                        [&](QSize largest) {
                            asked.append(largest);
                            // e.g. asked 300 x 300, the 1200 x 1600 shape keeps 3:4 and gives 225
                            // x 300.
                            return composes ? solidPicture(shape.scaled(largest, Qt::KeepAspectRatio),
                                                           composedColour)
                                            : QImage();
                        },
                        shape});
    // The second cell is blank, so the sheet is two cells wide and one high and only the first
    // cell can compose.
    sheet.cells.append({QImage(), QStringLiteral("Blank"), {}, {}});
    // The proportions of the composition, not of the window's picture.
    QCOMPARE(SheetAspect(sheet), SheetAspect({1, 1, {{solidPicture(shape, ownColour), {}, {}, {}}}}) * 2);

    // The area's height follows the sheet's aspect, so the cells fill it; the page image adds a
    // white border around.
    const QRectF area(10, 10, 400, 400 / SheetAspect(sheet));
    QImage page(QSize(420, int(area.bottom()) + 10), QImage::Format_RGB32);
    page.fill(Qt::white);
    // The page reports this resolution, which sets the pixels-per-inch limit below.
    page.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.setDotsPerMeterY(qRound(dpi / 0.0254));
    {
        QPainter painter(&page);
        painter.scale(scale, scale);
        PaintSheet(painter, area, sheet); // only the first unit's worth of it lands on this page
    }
    // Asked once: the blank cell has no compose function.
    QCOMPARE(asked.size(), 1);
    const QRectF box = SheetCellPlaceIn(area, sheet, 0).pictureBox;
    // The share of device pixels per inch kept: for the 1200 dpi row, whose name gives 600 pixels
    // per inch, it is 0.5, and at 96 dpi it is 1.
    const double perInch = std::min(1.0, kMostComposedPixelsPerInch / dpi);
    // The size expected in the request: the shape fitted into the picture box in device pixels,
    // e.g. three times the box at scale 3, reduced by perInch.
    const QSizeF fitted = QSizeF(shape).scaled(box.size() * scale * perInch, Qt::KeepAspectRatio);
    if (longestAsked > 0) {
        QCOMPARE(std::max(asked.constFirst().width(), asked.constFirst().height()), longestAsked);
    } else {
        // Rounding may move either side by a pixel.
        QVERIFY2(std::abs(asked.constFirst().width() - fitted.width()) <= 1 &&
                     std::abs(asked.constFirst().height() - fitted.height()) <= 1,
                 qPrintable(QStringLiteral("asked %1 x %2 for a place of %3 x %4")
                                .arg(asked.constFirst().width())
                                .arg(asked.constFirst().height())
                                .arg(fitted.width())
                                .arg(fitted.height())));
    }
    // At scale 1 the painter's units are the page's pixels, so the box centre can be looked up on
    // the page directly.
    if (scale == 1.0) {
        const QColor seen = page.pixelColor(box.center().toPoint());
        const QColor wanted = composes ? composedColour : ownColour;
        // Red and green are enough to tell the two colours apart.
        QVERIFY2(std::abs(seen.red() - wanted.red()) < 8 && std::abs(seen.green() - wanted.green()) < 8,
                 qPrintable(seen.name()));
    }
}

// Print and its tool button need a document; Print Setup works without one and runs the runner,
// leaving the shared printer landscape.
void Printing::printNeedsADocumentSetupDoesNot() {
    QVERIFY(startWindow());
    QVERIFY(!window->command(CommandId::Print)->isEnabled());
    QVERIFY(!window->command(CommandId::PrintButton)->isEnabled());
    QVERIFY(window->command(CommandId::PrintSetup)->isEnabled());
    QCOMPARE(window->command(CommandId::PrintSetup)->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    QCOMPARE(window->command(CommandId::Print)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    window->command(CommandId::PrintSetup)->trigger();
    QCOMPARE(m_setupRuns, 1);
    QCOMPARE(SharedPrinter().pageLayout().orientation(), QPageLayout::Landscape);

    dialogs->nextOpenFile = ws->addPhoto(QStringLiteral("p.png"), 40, 50, Qt::blue);
    window->command(CommandId::OpenPhoto)->trigger();
    // Once a photo is open, Print and its button are enabled.
    QVERIFY(window->command(CommandId::Print)->isEnabled());
    QVERIFY(window->command(CommandId::PrintButton)->isEnabled());
}

// 243 x 315 is 76 545 pixels, below the window's 120 000; 1200 x 1600 is 1 920 000, above it; a
// user toggle flips the starting choice.
void Printing::fullResolutionChoice_data() {
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<bool>("onAtStart");
    QTest::addColumn<bool>("userToggles");
    QTest::addColumn<QSize>("printed");
    // The window's client area is 400 x 300 (120 000 pixels).
    QTest::newRow("photo smaller than the window: the window")
        << QSize(243, 315) << false << false << QSize(400, 300);
    QTest::newRow("photo smaller, chosen by the user: the photo at its size")
        << QSize(243, 315) << false << true << QSize(243, 315);
    QTest::newRow("photo larger than the window: the photo at its size")
        << QSize(1200, 1600) << true << false << QSize(1200, 1600);
    QTest::newRow("photo larger, turned off by the user: the window")
        << QSize(1200, 1600) << true << true << QSize(400, 300);
}

// "Print at full resolution" is on at start when the photo's file is larger
// than the window, and decides which picture reaches the page.
void Printing::fullResolutionChoice() {
    QFETCH(QSize, photo);
    QFETCH(bool, onAtStart);
    QFETCH(bool, userToggles);
    QFETCH(QSize, printed);
    Document* doc = openDocument(QSize(400, 300), photo);
    QVERIFY(doc);
    // Start opposite to what is expected and not shown, so a missing checkbox fails the checks
    // below.
    bool wasOn = !onAtStart;
    bool shown = false;
    whenDialogOpens([&](PicturePrintDialog* dialog) {
        auto* box = dialog->findChild<QAbstractButton*>(QStringLiteral("CheckFullResolution"));
        // Without the box nothing is read or toggled, and the checks after the print fail.
        if (box) {
            shown = box->isVisible();
            wasOn = box->isChecked();
            if (userToggles)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        }
        // If OK left the dialog open, Cancel closes it so the trigger returns.
        click(dialog, "BtnOK");
        if (dialog->isVisible())
            click(dialog, "BtnCancel");
    });
    window->command(CommandId::Print)->trigger();
    QVERIFY(shown);
    QCOMPARE(wasOn, onAtStart);
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(u'\n')));
    const QList<QImage> pictures = embeddedPictures(pdfPath(QStringLiteral("printed.pdf")));
    QCOMPARE(pictures.size(), 1);
    // The size of the one embedded picture shows which was printed: the photo at its own size or
    // the window.
    QCOMPARE(pictures.constFirst().size(), printed);
    // The photo's own pixels, not a window with its white border.
    if (printed == photo)
        QCOMPARE(pictures.constFirst().pixelColor(0, 0), QColor(30, 90, 160));
}

QTEST_MAIN(Printing)
#include "tst_printing.moc"
