#pragma once

#include <QImage>
#include <functional>

// Finds the hair from a few marks: the user brushes over some hair and some
// background; the face found on the picture seeds the rest (hair above and
// around it, its skin, the neck and the clothes below it not), and grabCut
// separates the rest by colour and edges on a reduced copy
// (HairSegmentation). It may run on any thread (it touches nothing but its
// arguments).
namespace AssistedSelection {

inline constexpr int kIterations = 3;

// Marks, of the picture's size (Format_Grayscale8); the values are those of
// HairSegmentation::Mark.
enum Mark : uchar { Unmarked = 0, Hair = 1, Background = 2 };

// The hair mask (Format_Grayscale8, 255 = hair) of the picture's size. Pixels
// marked as hair are always in, background marks always out; pure white (the
// erased parts) counts as background. Null without any hair mark. progress,
// when set, hears (done, total) after each round and may answer false to stop;
// stopping gives a null mask.
QImage FindHair(const QImage& picture, const QImage& marks,
                const std::function<bool(int done, int total)>& progress = {});

} // namespace AssistedSelection
