/*
 * Computes where a picture lands on a page and paints it to a printer or a PDF file. Lengths in
 * Settings are in the settings' unit and become inches through perInch. PictureRectInches places
 * the picture in inches from the paper's corner, and PaintPage converts that to device pixels,
 * applies gamma and draws. One process-wide printer is shared by the print dialog and Print Setup.
 * The message texts and the setup dialog can be replaced through hooks held in function-local
 * statics.
 */
#include "components/printing/PicturePrinting.h"

#include "components/printing/PicturePrintDialog.h"

#include <QApplication>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>

namespace PicturePrinting {
namespace {
constexpr double kCentimetresPerInch = 2.54;
constexpr double kScreenDpi = 96.0;

// Both hooks stay empty until SetMessageSource or SetPrinterSetupRunner fills them; an empty hook
// selects the built-in texts or dialog.
MessageSource& messageSource() {
    static MessageSource source;
    return source;
}
SetupRunner& setupRunner() {
    static SetupRunner runner;
    return runner;
}
} // namespace

// Created on first use and kept for the life of the process, so choices made in Print Setup carry
// over to later print dialogs.
QPrinter& SharedPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

// Sets every pixel of row 0 and column 0 to white; a null image is left as it is.
void WhitenTopRowAndLeftColumn(QImage& picture) {
    if (picture.isNull())
        return;
    const QRgb white = qRgb(255, 255, 255);
    for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, 0, white);
    for (int y = 0; y < picture.height(); ++y)
        picture.setPixel(0, y, white);
}

bool PrintWithDialog(QWidget* parent, const QImage& picture, const FullResolutionOffer& offer,
                     const PageDrawing& drawing) {
    PicturePrintDialog dialog(picture, SharedPrinter(), parent);
    dialog.drawPageWith(drawing);
    if (offer.make)
        dialog.offerFullResolution(offer);
    // True only when the dialog was accepted, that is, after a print or a saved PDF.
    return dialog.exec() == QDialog::Accepted;
}

namespace {
// Units per inch: 2.54 for centimetres, 25.4 for millimetres, 1 for inches.
double perInch(Unit unit) {
    switch (unit) {
    case Unit::Centimetres:
        return kCentimetresPerInch;
    case Unit::Millimetres:
        return kCentimetresPerInch * 10.0;
    case Unit::Inches:
        break;
    }
    return 1.0;
}
} // namespace

Unit UnitForLocale(const QLocale& locale) {
    // The C locale and any non-metric measurement system get inches; metric locales get
    // millimetres.
    if (locale.language() == QLocale::C || locale.measurementSystem() != QLocale::MetricSystem)
        return Unit::Inches;
    return Unit::Millimetres;
}

double ToInches(double length, Unit unit) {
    return length / perInch(unit);
}

Settings ConvertedTo(const Settings& settings, Unit unit) {
    if (settings.unit == unit)
        return settings;
    // Scales by the ratio of units per inch. Inches to millimetres multiplies by 25.4; millimetres
    // to centimetres by 2.54 / 25.4 = 0.1. Gamma, position and size mode are kept.
    const double factor = perInch(unit) / perInch(settings.unit);
    Settings converted = settings;
    for (double* length : {&converted.leftMargin, &converted.topMargin, &converted.rightMargin,
                           &converted.bottomMargin, &converted.width, &converted.height})
        *length *= factor;
    converted.unit = unit;
    return converted;
}

QRectF PictureRectInches(const Settings& settings, QSizeF paperInches, QSize picturePixels,
                         double pictureDpi) {
    // Negative lengths count as 0, and the area between the margins never drops below zero width
    // or height.
    const auto inches = [&](double length) {
        return std::max(0.0, ToInches(length, settings.unit));
    };
    const double left = inches(settings.leftMargin);
    const double top = inches(settings.topMargin);
    const QRectF area(left, top, std::max(0.0, paperInches.width() - left - inches(settings.rightMargin)),
                      std::max(0.0, paperInches.height() - top - inches(settings.bottomMargin)));

    QSizeF size;
    const bool hasPicture = picturePixels.width() > 0 && picturePixels.height() > 0;
    switch (settings.sizeMode) {
    case SizeMode::Normal: {
        // Normal prints at the picture's own dpi: 480 x 288 pixels at 96 dpi come to 5 x 3 inches.
        const double dpi = pictureDpi > 0 ? pictureDpi : kScreenDpi;
        size = QSizeF(picturePixels.width() / dpi, picturePixels.height() / dpi);
        break;
    }
    case SizeMode::FitToPage:
        if (hasPicture) {
            // FitToPage keeps the proportions: 1000 x 500 pixels in a 6.5 x 9 inch area scale by
            // min(0.0065, 0.018), giving 6.5 x 3.25 inches. Stretch below fills the area whatever
            // the proportions.
            const double scale =
                std::min(area.width() / picturePixels.width(), area.height() / picturePixels.height());
            size = QSizeF(picturePixels.width() * scale, picturePixels.height() * scale);
        }
        break;
    case SizeMode::Stretch:
        size = area.size();
        break;
    case SizeMode::Specified:
        size = QSizeF(inches(settings.width), inches(settings.height));
        break;
    }
    // Without pixels the size is zero whatever the mode, so the target is empty and nothing is
    // drawn.
    if (!hasPicture)
        size = QSizeF(0, 0);

    const int column = int(settings.position) % 3;
    const int row = int(settings.position) / 3;
    // Columns 0, 1 and 2 put the picture at the area's left edge, centre or right edge, and rows
    // do the same top to bottom. Example: letter paper with 1-inch margins gives a 6.5 x 9 area at
    // (1, 1); a 5 x 3 picture at position 8 lands at (1 + 1.5, 1 + 6) = (2.5, 7).
    const double x = area.left() + (area.width() - size.width()) * column / 2.0;
    const double y = area.top() + (area.height() - size.height()) * row / 2.0;
    return {x, y, size.width(), size.height()};
}

double PictureDpi(const QImage& picture) {
    // dotsPerMeterX times 0.0254 metres per inch, so 3780 gives about 96 dpi. Anything not above 1
    // dpi, such as an unset 0, falls back to 96.
    const double dpi = picture.dotsPerMeterX() * 0.0254;
    return dpi > 1.0 ? dpi : kScreenDpi;
}

QImage ApplyGamma(const QImage& picture, double gamma) {
    // BGR888 is kept as it is and every other format becomes RGB888, so each row below can be
    // treated as width × 3 bytes.
    const QImage::Format format =
        picture.format() == QImage::Format_BGR888 ? QImage::Format_BGR888 : QImage::Format_RGB888;
    QImage result = picture.convertToFormat(format);
    gamma = std::clamp(gamma, kMinGamma, kMaxGamma);
    if (result.isNull() || gamma == 1.0)
        return result;
    // Lookup table for 255 × (v / 255)^(1 / gamma); with gamma 2, level 64 becomes 128. Only the
    // width × 3 data bytes of each row are mapped, so any scan-line padding is skipped.
    std::array<uchar, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = uchar(std::lround(255.0 * std::pow(v / 255.0, 1.0 / gamma)));
    const qsizetype rowBytes = qsizetype(result.width()) * 3;
    for (int y = 0; y < result.height(); ++y) {
        uchar* p = result.scanLine(y);
        for (qsizetype i = 0; i < rowBytes; ++i)
            p[i] = table[p[i]];
    }
    return result;
}

bool PaintPage(QPagedPaintDevice& device, const QImage& picture, const Settings& settings,
               const PageDrawing& drawing) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QPageLayout layout = device.pageLayout();
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    const QRectF paper = layout.fullRect(QPageLayout::Inch);
    const QRectF place = PictureRectInches(settings, paper.size(), picture.size(), PictureDpi(picture));
    // The painter's origin is the corner of the printable area, not of the paper.
    const QPoint origin = layout.paintRectPixels(int(dpiX)).topLeft();
    // Inches times the device's logical dpi, shifted by that origin. At 600 dpi, a picture 1 inch
    // from the paper's edge, with a 0.25-inch unprintable border, starts at 600 − 150 = 450
    // pixels.
    const QRectF target(place.x() * dpiX - origin.x(), place.y() * dpiY - origin.y(), place.width() * dpiX,
                        place.height() * dpiY);
    // Screenshots have sharp edges: stored losslessly, not as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // An empty target still ends the painter, so a blank page is produced.
    if (target.isEmpty())
        return painter.end();
    // A page drawing gets the target rectangle and the clamped gamma, and paints instead of the
    // picture.
    if (drawing)
        drawing(painter, target, std::clamp(settings.gamma, kMinGamma, kMaxGamma));
    else
        painter.drawImage(target, ApplyGamma(picture, settings.gamma));
    return painter.end();
}

bool HasUsablePrinter(const QPrinter& printer) {
    // PDF output counts as usable once it has a file name; a real printer must be valid, named and
    // known to QPrinterInfo.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    if (!printer.isValid() || printer.printerName().isEmpty())
        return false;
    return !QPrinterInfo::printerInfo(printer.printerName()).isNull();
}

Outcome PrintPicture(QPrinter& printer, const QImage& picture, const Settings& settings,
                     const PageDrawing& drawing) {
    if (!HasUsablePrinter(printer))
        return Outcome::NoPrinter;
    printer.setDocName(QString()); // the job has no title of its own
    // A failed paint and a printer left in its Error state both report Failed.
    if (!PaintPage(printer, picture, settings, drawing) || printer.printerState() == QPrinter::Error)
        return Outcome::Failed;
    return Outcome::Done;
}

bool SavePdf(const QString& path, const QImage& picture, const Settings& settings, const QPageLayout& layout,
             const PageDrawing& drawing) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool painted = false;
    {
        // The writer lives in its own scope, which ends before the file is cancelled or committed.
        QPdfWriter writer(&file);
        writer.setCreator(QApplication::applicationName());
        writer.setPageLayout(layout);
        painted = PaintPage(writer, picture, settings, drawing);
    }
    if (!painted) {
        file.cancelWriting();
        return false;
    }
    return file.commit(); // renames the whole file into place, or leaves nothing
}

QString CommandTitle(const QString& commandText) {
    QString title = commandText;
    // Turns a menu caption into a title. "&&" is held as \x01 while the single "&" markers are
    // removed, then restored as a literal "&". A trailing "..." is cut, so "Pr&int Setup..."
    // becomes "Print Setup".
    title.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    title.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    if (title.endsWith(QStringLiteral("...")))
        title.chop(3);
    return title.trimmed();
}

bool RunPrinterSetup(QWidget* parent, const QString& commandText) {
    // An installed runner takes the place of the page-setup dialog and gets the shared printer;
    // its result is returned as it is.
    if (setupRunner())
        return setupRunner()(parent, SharedPrinter());
    QPageSetupDialog dialog(&SharedPrinter(), parent);
    if (!commandText.isEmpty())
        dialog.setWindowTitle(CommandTitle(commandText));
    return dialog.exec() == QDialog::Accepted;
}

void SetMessageSource(MessageSource source) {
    messageSource() = std::move(source);
}

Messages CurrentMessages() {
    if (messageSource())
        return messageSource()();
    // Built-in texts, used when no source is set; %1 takes the printer name or the file path.
    return {QStringLiteral("There is no printer to print on. Install a printer, choose one in Print Setup, "
                           "or save the page as a PDF file."),
            QStringLiteral("Printing on %1 failed."),
            QStringLiteral("The PDF file could not be written: %1 cannot be written."),
            QStringLiteral("Save as PDF"), QStringLiteral("PDF files (*.pdf)")};
}

void SetPrinterSetupRunner(SetupRunner runner) {
    setupRunner() = std::move(runner);
}

} // namespace PicturePrinting
