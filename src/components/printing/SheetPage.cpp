/*
 * Lays out and paints a grid of captioned cell pictures so that a sheet can be printed as one
 * page. SheetCellPlaceIn splits an area into equal columns and rows and gives each cell a picture
 * box above a caption box. SheetAspect derives the sheet's width over height from the same
 * proportions, so the page can be placed before anything is painted. PaintSheet walks the cells
 * row by row, composes each picture at the device's resolution when it can, fits it into its box
 * and writes its caption under it. SheetPicture paints the whole sheet onto a white image of a
 * chosen width for the dialog to show and place.
 */
#include "components/printing/SheetPage.h"

#include "components/printing/PicturePrinting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace PicturePrinting {
namespace {
// Proportions of a column's width: the space between cells, the caption's
// letters and its two lines.
constexpr double kGap = 0.05;
// kLetter is the letter size as a share of a column's width less its gap; kCaptionLines is how
// many letter sizes tall the caption box is.
constexpr double kLetter = 0.07;
constexpr double kCaptionLines = 2.6;
constexpr double kDefaultPictureAspect = 4.0 / 3.0; // height over width, a portrait

// The tallest height-over-width ratio among cells with a non-empty shape, so that every row has
// room for its tallest picture. Example: cells of 400x300 (0.75) and 300x400 (1.333) give 1.333;
// with no shaped cell at all, 4/3 is used.
double pictureAspect(const SheetPrint& sheet) {
    double aspect = 0.0;
    for (const SheetCellPrint& cell : sheet.cells) {
        const QSize shape = cell.shape();
        if (!shape.isEmpty())
            aspect = std::max(aspect, double(shape.height()) / shape.width());
    }
    return aspect > 0.0 ? aspect : kDefaultPictureAspect;
}

// Example: a column 100 units wide gives 100 * 0.95 * 0.07 = 6.65 units per letter.
double letterSize(double columnWidth) {
    return columnWidth * (1.0 - kGap) * kLetter;
}

// The caption in box: two lines at most, the letters made smaller until it
// fits, cut short with an ellipsis when it still does not.
void drawCaption(QPainter& painter, const QRectF& box, const QString& caption, double letters) {
    if (caption.isEmpty() || box.isEmpty())
        return;
    QFont font = painter.font();
    QString text = caption;
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // Up to six tries. Each failed try shrinks the letters by 0.88, so the sixth try is at about
    // 0.53 of the starting size (0.88^5). If that is still too tall, the text is cut to one elided
    // line at that size. The 0.5 slack absorbs rounding in the measured height.
    for (int step = 0; step < 6; ++step) {
        font.setPixelSize(std::max(1, int(std::lround(letters))));
        const QFontMetricsF metrics(font, painter.device());
        if (metrics.boundingRect(box, flags, text).height() <= box.height() + 0.5)
            break;
        if (step == 5)
            text = metrics.elidedText(caption, Qt::ElideRight, box.width());
        else
            letters *= 0.88;
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The clip keeps oversized text out of the neighbouring cells. save/restore hands the caller
    // back its own font, pen and clip.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.drawText(box, flags, text);
    painter.restore();
}

// Where a picture of this shape lies in its box: fitted, centred, standing on its caption.
QRectF fittedInto(const QRectF& box, QSize shape) {
    // The picture is scaled to fit and centred across the box, with its bottom on the box's
    // bottom, which is the caption box's top. Example: a 100x100 box and a 200x100 shape give
    // 100x50, placed at x offset 0 and 50 below the box's top.
    const QSizeF fitted = QSizeF(shape).scaled(box.size(), Qt::KeepAspectRatio);
    return {box.left() + (box.width() - fitted.width()) / 2, box.bottom() - fitted.height(), fitted.width(),
            fitted.height()};
}

// The cell's picture for target: composed at target's size in the device's pixels, or its own.
QImage cellPicture(const QPainter& painter, const SheetCellPrint& cell, const QRectF& target) {
    // The target's size is mapped to device pixels. Above 600 logical dpi it is scaled down to 600
    // pixels per inch: a 2-inch target on a 1200 dpi printer is 2400 pixels and becomes 1200. The
    // longer side is then capped at kLargestComposedSide, and the size is kept at least 1x1.
    if (cell.compose) {
        QSizeF onDevice = painter.deviceTransform().mapRect(target).size();
        const QPaintDevice* device = painter.device();
        if (device && device->logicalDpiX() > kMostComposedPixelsPerInch)
            onDevice *= kMostComposedPixelsPerInch / device->logicalDpiX();
        QSize largest(int(std::ceil(onDevice.width())), int(std::ceil(onDevice.height())));
        if (std::max(largest.width(), largest.height()) > kLargestComposedSide)
            largest.scale(kLargestComposedSide, kLargestComposedSide, Qt::KeepAspectRatio);
        QImage composed = cell.compose(largest.expandedTo(QSize(1, 1)));
        if (!composed.isNull())
            return composed;
    }
    return cell.picture;
}
} // namespace

// Each column and row takes an equal share of the area. The horizontal gap is 5% of the column.
// The vertical gap is the smaller of that and 10% of the row, and the caption is at most 30% of
// the row. Example: an area of 300x200 with 3 columns and 2 rows has 100x100 cells, gaps of 5 and
// a caption of min(6.65 * 2.6, 30) = 17.29. Cell 4 (column 1, row 1) then gets the picture box
// (102.5, 102.5, 95, 77.71).
SheetCellPlace SheetCellPlaceIn(const QRectF& area, const SheetPrint& sheet, int index) {
    if (sheet.columns <= 0 || sheet.rows <= 0 || area.isEmpty())
        return {};
    const double column = area.width() / sheet.columns;
    const double row = area.height() / sheet.rows;
    const double gapX = column * kGap;
    const double gapY = std::min(column * kGap, row * 0.1);
    const double caption = std::min(letterSize(column) * kCaptionLines, row * 0.3);
    const int columnIndex = index % sheet.columns;
    const int rowIndex = index / sheet.columns;
    const double left = area.left() + columnIndex * column;
    const double top = area.top() + rowIndex * row;
    const QRectF picture(left + gapX / 2, top + gapY / 2, column - gapX, std::max(0.0, row - gapY - caption));
    return {picture, QRectF(picture.left(), picture.bottom(), picture.width(), caption)};
}

double SheetAspect(const SheetPrint& sheet) {
    if (sheet.columns <= 0 || sheet.rows <= 0)
        return 1.0;
    const double column = 1.0;
    const double box = column * (1.0 - kGap);
    const double row = box * pictureAspect(sheet) + letterSize(column) * kCaptionLines + column * kGap;
    return sheet.columns * column / (sheet.rows * row);
}

void PaintSheet(QPainter& painter, const QRectF& area, const SheetPrint& sheet, double gamma) {
    if (sheet.columns <= 0 || sheet.rows <= 0 || area.isEmpty())
        return;
    // Cells beyond columns * rows are not drawn, and grid places with no cell stay white.
    const int count = std::min(int(sheet.cells.size()), sheet.columns * sheet.rows);
    // The letter size comes from the same column width that SheetCellPlaceIn divides, so every
    // caption of the sheet starts at one size.
    const double letters = letterSize(area.width() / sheet.columns);
    for (int i = 0; i < count; ++i) {
        const SheetCellPrint& cell = sheet.cells.at(i);
        if (cell.blank())
            continue;
        const SheetCellPlace place = SheetCellPlaceIn(area, sheet, i);
        // The cell's declared shape decides how large the picture is composed. The picture
        // actually drawn is fitted again by its own size below.
        const QRectF target = fittedInto(place.pictureBox, cell.shape());
        if (!target.isEmpty()) {
            const QImage picture = cellPicture(painter, cell, target);
            // Fitted by its own proportions: the snapshot a failed composition falls back to has others.
            const QRectF drawn = fittedInto(place.pictureBox, picture.size());
            if (!picture.isNull() && !drawn.isEmpty())
                painter.drawImage(drawn, ApplyGamma(picture, gamma));
        }
        drawCaption(painter, place.captionBox, cell.caption, letters);
    }
}

// The height follows SheetAspect. Example: a width of 1000 at aspect 1.007 gives 993 rows.
QImage SheetPicture(const SheetPrint& sheet, int width, double printWidthInches) {
    width = std::max(1, width);
    const int height = std::max(1, int(std::lround(width / SheetAspect(sheet))));
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    if (printWidthInches > 0) {
        // The resolution makes the picture's normal printed width printWidthInches. Example: 1000
        // pixels over 8 inches is 125 dpi, which is 125 / 0.0254 = 4921 dots per metre.
        const int dotsPerMeter = int(std::lround(width / printWidthInches / 0.0254));
        picture.setDotsPerMeterX(dotsPerMeter);
        picture.setDotsPerMeterY(dotsPerMeter);
    }
    {
        // The painter lives in its own block, so painting has ended before the image is converted
        // below.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintSheet(painter, QRectF(0, 0, width, height), sheet);
    }
    // The result is 24-bit, the same format that ApplyGamma produces.
    return picture.convertToFormat(QImage::Format_BGR888);
}

} // namespace PicturePrinting
