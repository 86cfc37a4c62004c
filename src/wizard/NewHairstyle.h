#pragma once

#include <QImage>
#include <QString>
#include <functional>

// The last step of the styles creator: a hair picture made into a hairstyle
// file of the user's folder of the library, sized and coloured like the
// generated ones, and stored under the lowest free number of its type.
namespace NewHairstyle {

// Natural size the library's hairstyles keep to, in screen pixels, and the
// white margin around the hair (which keeps the lower-left pixel white).
inline constexpr int kMinSide = 90;
inline constexpr int kMaxSide = 260;
inline constexpr int kMargin = 4;
// Hair colours stop here, so no hair pixel turns into the transparent white.
inline constexpr int kBrightestHair = 250;

// The lowest number N >= 1 with no N.GIF (any case of the extension) in the
// folder: a run 1, 2, 4 gives 3, so stepping through the type reaches it.
qint32 LowestFreeNumber(const QString& typeFolder);

// The hairstyle picture of a hair layer at its final size (alpha = how much of
// each pixel is hair): cut to the hair plus the margin, shrunk when a side is
// over kMaxSide, padded with white to kMinSide, on white with pixels less than
// about half hair made white, reduced to 256 colours with white exact
// (Format_Indexed8). Null when the layer holds no hair.
QImage FinishPicture(const QImage& hairLayer);

struct SaveResult {
    QString path;   // the new file, on success
    QString folder; // the type folder written to (for a message when it failed)
    QString why;    // empty on success
    bool ok() const { return why.isEmpty(); }
};

// Writes the picture as the next hairstyle of User/<type>: the folder is made
// when missing; the file is written whole under a temporary name and then given
// its number without ever replacing a file (a number taken meanwhile moves on
// to the next free one). beforeNaming, when set, runs just before each attempt
// with the chosen path (tests make a file appear there).
SaveResult Save(const QString& programDir, int typeIndex, const QImage& picture,
                const std::function<void(const QString& path)>& beforeNaming = {});

} // namespace NewHairstyle
