#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>

class QLocale;
class QPagedPaintDevice;
class QPainter;
class QPageLayout;
class QPrinter;
class QWidget;

// Printing a picture: one picture (a snapshot of a window, or a sheet of
// pictures drawn as one, see SheetPage.h) placed on the page by the print dialog.
namespace PicturePrinting {

// The one printer of the process. Print Setup, the print dialog and every print
// share it, so a choice made once (printer, paper, orientation) holds for every
// later print until the user changes it.
QPrinter& SharedPrinter();

// Paints the top pixel row and the leftmost pixel column white, as every
// picture is before it is printed.
void WhitenTopRowAndLeftColumn(QImage& picture);

// A larger picture of the same composition that the print dialog can print
// instead ("Print at full resolution"), made only when it is chosen. make
// returns a null picture with *error set when it cannot be made, and a null
// picture with no error when the user cancelled its making.
struct FullResolutionOffer {
    std::function<QImage(QString* error)> make; // empty: the dialog offers no such choice
    bool chosen = false;                        // the choice at start
};

// Draws what is printed into target (the painter's coordinates, on the page as
// placed), with the gamma correction applied. Given, it is printed instead of
// the picture, which then only shows the page in the dialog and gives the
// proportions and the normal size: a page of many pictures keeps each at the
// printer's resolution.
using PageDrawing = std::function<void(QPainter& painter, const QRectF& target, double gamma)>;

// Opens the modal print dialog for the picture. Returns true when the picture
// was printed or saved; false when the user cancelled or printing failed (a
// failure has then been reported to the user).
bool PrintWithDialog(QWidget* parent, const QImage& picture, const FullResolutionOffer& offer = {},
                     const PageDrawing& drawing = {});

// --- Placement -------------------------------------------------------------

enum class SizeMode {
    Normal,    // the picture's own size (its resolution, 96 dpi when it has none)
    FitToPage, // as large as fits inside the margins, proportions kept
    Stretch,   // fills the space inside the margins exactly
    Specified, // the given width and height
};

// Where the picture sits inside the margins: rows top, middle, bottom; columns
// left, centre, right; numbered row by row from the top left.
enum class Position {
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Center,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

enum class Unit { Inches, Centimetres, Millimetres };

// The unit a dialog starts in: millimetres where the locale measures in the
// metric system, inches elsewhere and in the C locale, which names no country.
Unit UnitForLocale(const QLocale& locale);

// What the print dialog edits. Every length is in `unit`. Nothing of it is
// stored: each dialog starts from these values.
struct Settings {
    double leftMargin = 1.0;
    double topMargin = 1.0;
    double rightMargin = 1.0;
    double bottomMargin = 1.0;
    Position position = Position::Center;
    SizeMode sizeMode = SizeMode::FitToPage;
    double width = 6.0; // for SizeMode::Specified
    double height = 4.0;
    double gamma = 1.0; // 1 leaves the picture as it is; above 1 lightens the mid-tones
    Unit unit = Unit::Inches;

    bool operator==(const Settings&) const = default;
};

// Gamma is kept inside this range by the dialog and by ApplyGamma.
inline constexpr double kMinGamma = 0.1;
inline constexpr double kMaxGamma = 10.0;

// The same settings with every length expressed in `unit` (the page layout they
// describe does not change).
Settings ConvertedTo(const Settings& settings, Unit unit);

// Inches in a length given in `unit`.
double ToInches(double length, Unit unit);

// The picture's rectangle on the paper, in inches from the paper's top-left
// corner. paperInches is the whole sheet as it lies (orientation applied);
// picturePixels and pictureDpi give the picture's own size for SizeMode::Normal.
// Negative lengths count as 0; margins that leave no room give an empty
// rectangle at the position's anchor.
QRectF PictureRectInches(const Settings& settings, QSizeF paperInches, QSize picturePixels,
                         double pictureDpi);

// The picture's own resolution in dots per inch: its stored resolution, or 96
// (a screen's) when it has none.
double PictureDpi(const QImage& picture);

// The picture with the gamma correction applied to every colour channel:
// value' = 255 * (value / 255) ^ (1 / gamma), rounded. Gamma 1 returns the
// picture unchanged; gamma is clamped to kMinGamma .. kMaxGamma. The result is
// 24-bit.
QImage ApplyGamma(const QImage& picture, double gamma);

// --- Output ----------------------------------------------------------------

// Paints the picture on one page of a device (a printer or a PDF writer), placed
// by the settings on the device's page layout, as one job. False when the
// device could not be painted on.
bool PaintPage(QPagedPaintDevice& device, const QImage& picture, const Settings& settings,
               const PageDrawing& drawing = {});

// Whether the printer can take a job: a PDF printer with a file name, or a real
// installed printer.
bool HasUsablePrinter(const QPrinter& printer);

enum class Outcome { Done, NoPrinter, Failed };

// Prints the picture as one job on the printer. NoPrinter when there is none to
// print on; Failed when the job could not be started or ended in error.
Outcome PrintPicture(QPrinter& printer, const QImage& picture, const Settings& settings,
                     const PageDrawing& drawing = {});

// Writes the picture as a one-page PDF with the page layout (paper,
// orientation). The file appears whole or not at all: written beside the target
// under a temporary name and renamed when complete. False when it could not be
// written.
bool SavePdf(const QString& path, const QImage& picture, const Settings& settings, const QPageLayout& layout,
             const PageDrawing& drawing = {});

// The printer set-up (paper, orientation, printer) on the shared printer. True
// when the user accepted. commandText, the caption of the command that opens
// it ("Pr&int Setup..."), gives the dialog its title, so it bears the
// command's name.
bool RunPrinterSetup(QWidget* parent, const QString& commandText = {});

// A command's caption as a window title: without its accelerator mark and
// its trailing "...".
QString CommandTitle(const QString& commandText);

// --- Hooks -----------------------------------------------------------------

// The texts the printing shows, in the program's language. The program sets a
// source that reads its current texts; without one, English texts are used.
struct Messages {
    QString noPrinter;     // OK without a usable printer
    QString printFailed;   // %1: the printer's name
    QString pdfNotWritten; // %1: the PDF file's path
    QString pdfTitle;      // the save dialog's title
    QString pdfFilter;     // the save dialog's file filter, "PDF files (*.pdf)"
};
using MessageSource = std::function<Messages()>;
void SetMessageSource(MessageSource source);
Messages CurrentMessages();

// Tests answer the printer set-up here instead of the system's dialog; an
// empty runner restores the real dialog.
using SetupRunner = std::function<bool(QWidget* parent, QPrinter& printer)>;
void SetPrinterSetupRunner(SetupRunner runner);

} // namespace PicturePrinting
