/*
 * Moves a selected area of the photo out into a BGR888 picture and back in. IsUsable gates both
 * directions. TakeOut copies the selection's bounding box, clipped to the photo. PutBack writes a
 * worked picture to that same clipped box through the selection's mask: full weight copies the
 * pixel, partial weight mixes it with a base or with the photo's current pixel, and zero leaves
 * the photo as it is. PutBack converts the photo itself to BGR888 when needed.
 */
#include "imaging/SelectionRegion.h"

#include <algorithm>
#include <cstring>

namespace SelectionRegion {

bool IsUsable(const PhotoSelection& selection) {
    if (selection.isEmpty())
        return false;
    return selection.kind() != PhotoSelection::Kind::Lasso || selection.polygon().size() >= 3;
}

QImage TakeOut(const QImage& photo, const PhotoSelection& selection) {
    if (!IsUsable(selection) || photo.isNull())
        return QImage();
    const QRect box = selection.bounds().intersected(photo.rect());
    if (box.isEmpty())
        return QImage();
    return photo.copy(box).convertToFormat(QImage::Format_BGR888);
}

void PutBack(QImage& photo, const QImage& regionIn, const PhotoSelection& selection, const QImage& baseIn) {
    if (!IsUsable(selection) || photo.isNull() || regionIn.isNull())
        return;
    const QRect box = selection.bounds().intersected(photo.rect());
    if (box.isEmpty())
        return;
    if (photo.format() != QImage::Format_BGR888)
        photo = photo.convertToFormat(QImage::Format_BGR888);
    const QImage region = regionIn.format() == QImage::Format_BGR888
                              ? regionIn
                              : regionIn.convertToFormat(QImage::Format_BGR888);
    // The mask is indexed in photo coordinates; without a stored mask, the selection's full mask
    // at the photo's size is used.
    const QImage mask = selection.mask().isNull() ? selection.fullMask(photo.size()) : selection.mask();
    // A base of a different size from the region is ignored, and the photo's own pixels are mixed
    // instead.
    const QImage base = baseIn.isNull() || baseIn.size() != region.size() ? QImage()
                        : baseIn.format() == QImage::Format_BGR888
                            ? baseIn
                            : baseIn.convertToFormat(QImage::Format_BGR888);
    // Limits the copy to what both the clipped box and the region cover.
    const int width = std::min(box.width(), region.width());
    const int height = std::min(box.height(), region.height());
    for (int y = 0; y < height; ++y) {
        const int py = box.top() + y;
        if (py >= mask.height())
            break;
        const uchar* inside = mask.constScanLine(py) + box.left();
        const uchar* from = region.constScanLine(y);
        uchar* to = photo.scanLine(py) + 3 * box.left();
        // With no base, under points at the photo's own row, so the mix uses the pixel already
        // there.
        const uchar* under = base.isNull() ? to : base.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (inside[x] == 255) {
                std::memcpy(to + 3 * x, from + 3 * x, 3);
            } else if (inside[x]) {
                // A soft edge mixes the worked pixel into the photo's by its weight.
                const int w = inside[x];
                for (int k = 0; k < 3; ++k)
                    to[3 * x + k] = uchar((under[3 * x + k] * (255 - w) + from[3 * x + k] * w + 127) / 255);
            }
        }
    }
}

} // namespace SelectionRegion
