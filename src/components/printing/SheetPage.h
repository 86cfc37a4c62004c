#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// A sheet of many pictures printed as one page: each cell's picture drawn at
// the device's resolution in a grid, its caption written under it. Nothing of a
// window is printed, so no button or frame reaches the paper.
namespace PicturePrinting {

struct SheetCellPrint {
    QImage picture; // null, without compose: the cell stays blank, without caption
    QString caption;
    // Given, the cell's picture is made when the page is drawn, at the size
    // its place needs on the device (the argument: the largest it is wanted,
    // in device pixels), in the proportions of composedShape. A null result
    // draws `picture` instead.
    std::function<QImage(QSize largest)> compose;
    QSize composedShape;

    bool blank() const { return picture.isNull() && !compose; }
    // The proportions the cell is laid out by.
    QSize shape() const { return compose && !composedShape.isEmpty() ? composedShape : picture.size(); }
};

// The longest side a composed cell picture is made at: a cell of a page is
// never wider than a few inches.
inline constexpr int kLargestComposedSide = 2400;
// The most pixels per inch of paper a composed cell is made at: more shows
// nothing more on paper, and a page of 21 lossless cells at a printer's
// 1200 dpi would take hundreds of megabytes.
inline constexpr double kMostComposedPixelsPerInch = 600.0;

struct SheetPrint {
    int columns = 0;
    int rows = 0;
    QList<SheetCellPrint> cells; // row by row; missing cells stay blank
};

// Where cell `index` (0-based, row by row) draws its picture and its caption
// inside area.
struct SheetCellPlace {
    QRectF pictureBox; // the picture is fitted into it, proportions kept
    QRectF captionBox;
};
SheetCellPlace SheetCellPlaceIn(const QRectF& area, const SheetPrint& sheet, int index);

// Width over height of a sheet laid out so that its cell pictures fill their
// boxes; the page is placed by these proportions.
double SheetAspect(const SheetPrint& sheet);

// Paints the sheet inside area (the painter's coordinates), each picture with
// the gamma correction applied. Blank cells leave the paper white. A composed
// cell is made at its place's size in the device's pixels, at most
// kMostComposedPixelsPerInch and kLargestComposedSide on its long side.
void PaintSheet(QPainter& painter, const QRectF& area, const SheetPrint& sheet, double gamma = 1.0);

// The sheet drawn into a picture `width` pixels wide, at its own proportions,
// on white; its resolution makes it printWidthInches wide at normal size. The
// print dialog shows and places this picture, and prints the sheet itself.
QImage SheetPicture(const SheetPrint& sheet, int width, double printWidthInches);

} // namespace PicturePrinting
