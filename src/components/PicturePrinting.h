#pragma once

#include <QImage>

class QPrinter;
class QWidget;

// Printing a picture: the program never prints a layout of its own, only one
// picture (a snapshot of a window) placed on the page by the print dialog.
namespace PicturePrinting {

// The one printer of the process. Print Setup, the print dialog and every print
// share it, so a choice made once (printer, paper, orientation) holds for every
// later print until the user changes it.
QPrinter& SharedPrinter();

// Paints the top pixel row and the leftmost pixel column white, as every
// picture is before it is printed.
void WhitenTopRowAndLeftColumn(QImage& picture);

// Opens the modal print dialog for the picture. Returns true when the picture
// was printed or saved; false when the user cancelled or printing failed (a
// failure has then been reported to the user).
bool PrintWithDialog(QWidget* parent, const QImage& picture);

} // namespace PicturePrinting
