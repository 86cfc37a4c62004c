/*
 * Checks the inputs and the marks, then hands the picture, any head found on it and the marks to
 * HairSegmentation::FindHairWithMarks.
 */
#include "wizard/AssistedSelection.h"

#include "imaging/HairSegmentation.h"

#include <algorithm>

namespace AssistedSelection {

QImage FindHair(const QImage& picture, const QImage& marksIn, const std::function<bool(int, int)>& progress) {
    // A null picture, or marks of another size, give a null mask.
    if (picture.isNull() || marksIn.size() != picture.size())
        return {};
    const QImage marks = marksIn.convertToFormat(QImage::Format_Grayscale8);
    bool anyHair = false;
    // Rows are scanned as bytes; the search stops at the first Hair value, and without one no
    // segmentation runs.
    for (int y = 0; y < marks.height() && !anyHair; ++y) {
        const uchar* row = marks.constScanLine(y);
        anyHair = std::find(row, row + marks.width(), uchar(Hair)) != row + marks.width();
    }
    if (!anyHair)
        return {};
    // The face keeps itself, the neck and the clothes out where nothing is marked.
    const HairSegmentation::HeadResult head = HairSegmentation::MeasureHead(picture);
    std::optional<HairSegmentation::Head> seeds;
    if (head.outcome == HairSegmentation::Outcome::Found)
        seeds = head.head;
    return HairSegmentation::FindHairWithMarks(picture, seeds, marks, progress);
}

} // namespace AssistedSelection
