/*
 * Holds the process's one printer and whitens a picture's edge row and column before printing.
 */
#include "components/PicturePrinting.h"

#include <QPrinter>

namespace PicturePrinting {

QPrinter& SharedPrinter() {
    // Made on the first call, at high resolution, and kept for the life of the process.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

void WhitenTopRowAndLeftColumn(QImage& picture) {
    // A null picture is left as it is.
    if (picture.isNull())
        return;
    const QRgb white = qRgb(255, 255, 255);
    for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, 0, white);
    for (int y = 0; y < picture.height(); ++y)
        picture.setPixel(0, y, white);
}

bool PrintWithDialog(QWidget* /*parent*/, const QImage& /*picture*/) {
    // The print dialog is not built yet.
    return false;
}

} // namespace PicturePrinting
