#pragma once

#include "imaging/PhotoSelection.h"

#include <QImage>

// The colour tools' way into a selected part of the photo: the selection's
// bounding box is taken out as a picture of its own, worked on, and put back
// through the selection's shape.
namespace SelectionRegion {

// A selection the colour tools can work through: not empty, and a lasso of at
// least three points.
bool IsUsable(const PhotoSelection& selection);

// The selection's bounding box of the photo, 24-bit, with the photo's own
// pixels outside the shape too, so a filter near the edge of the shape sees
// the true neighbours. Null for an unusable selection.
QImage TakeOut(const QImage& photo, const PhotoSelection& selection);

// Copies region (its top-left corner at the bounding box's) into the photo,
// only where the selection covers a pixel; on a soft edge region is mixed by
// the mask's weight with base (what TakeOut gave before any work: repeated
// work then does not pile up on the edge), or with the photo's pixel when
// base is null. Nothing for an unusable selection.
void PutBack(QImage& photo, const QImage& region, const PhotoSelection& selection, const QImage& base = {});

} // namespace SelectionRegion
