#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

// What was done to the photo a document shows, in the order it was done, so
// that the same edits can be made again on the photo's file at its own
// resolution. Coordinates are those of the shown photo at the time of the
// edit; each edit remembers the size of the shown photo after it, from which
// the scale to the file's picture follows.
struct PhotoEdit {
    enum class Kind {
        Load,   // the shown photo was (re)loaded from the file: the edits before it no longer count
        Crop,   // rect of the shown photo kept
        Rotate, // turned by degrees (RotateAntialiased)
        Resize, // resampled to another size: the file's picture keeps its own
        Pixels, // pixels of rect changed from before to after
        Fill,   // the part mask weighs rebuilt from its surroundings (the client's hair hidden)
    };
    Kind kind = Kind::Load;
    QSize shownSize; // the shown photo's size after the edit
    QRect rect;
    double degrees = 0.0;
    QImage before, after; // Pixels: the changed part of the shown photo, 24-bit
    QImage mask;          // Fill: Format_Grayscale8 of shownSize, 255 rebuilt, a soft edge between
    QImage avoid;         // Fill: where no colour was taken from (Format_Grayscale8), or null
    QImage skin;          // Fill: the head, where the face's skin continues (Format_Grayscale8), or null
};

using PhotoEditList = std::vector<std::shared_ptr<const PhotoEdit>>;

namespace PhotoEdits {

std::shared_ptr<const PhotoEdit> Load(QSize shownSize);
std::shared_ptr<const PhotoEdit> Crop(const QRect& kept, QSize shownSize);
std::shared_ptr<const PhotoEdit> Rotate(double degrees, QSize shownSize);
std::shared_ptr<const PhotoEdit> Resize(QSize shownSize);
// The area mask weighs filled from its surroundings; made again at the file's
// resolution from the file's own pixels around it (see
// HairSegmentation::FillFromSurroundings for avoid and skin).
std::shared_ptr<const PhotoEdit> Fill(const QImage& mask, const QImage& avoid = {}, const QImage& skin = {});

// The pixels that differ between two shown photos of the same size, as one
// edit of their bounding rectangle; null when nothing differs or the sizes do
// not agree.
std::shared_ptr<const PhotoEdit> PixelsChanged(const QImage& before, const QImage& after);

// The size of the shown photo after the edits; fallback when there are none.
QSize ShownSize(const PhotoEditList& edits, QSize fallback);

// Makes the edits again on the file's picture (24-bit, upright), from the last
// Load on. Crops and turns are made at the file's resolution; resizes leave it
// as it is; a pixel edit adds the change it made on the shown photo, scaled
// up smoothly, to the file's pixels, so their detail stays under a change of
// colour. With the shown photo at the file's size every edit is exact.
QImage Replay(QImage picture, const PhotoEditList& edits);

// The change one pixel edit made, added to the part of picture that rect
// covers at the given scale (picture pixels per shown pixel).
void AddPixelChange(QImage& picture, const PhotoEdit& edit, double scaleX, double scaleY);

} // namespace PhotoEdits
