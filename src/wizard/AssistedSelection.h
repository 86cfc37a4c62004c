#pragma once

#include <QImage>
#include <functional>

// Finds the hair from a few marks: the user brushes over some hair and some
// background, and OpenCV's grabCut separates the rest by colour and edges. It
// works on a copy of at most kMaxPixels, so it stays well under a second, and
// may run on any thread (it touches nothing but its arguments).
namespace AssistedSelection {

inline constexpr qint64 kMaxPixels = 1'000'000;
inline constexpr int kIterations = 3;
// Unmarked pixels farther than this share of the picture's long side from
// every hair mark start out as background.
inline constexpr double kReach = 0.35;

// Marks, of the picture's size (Format_Grayscale8).
enum Mark : uchar { Unmarked = 0, Hair = 1, Background = 2 };

// The hair mask (Format_Grayscale8, 255 = hair) of the picture's size. Pixels
// marked as hair are always in, background marks always out; pure white (the
// erased parts) counts as background. Null without any hair mark. progress,
// when set, hears (done, total) after each round and may answer false to stop;
// stopping gives a null mask.
QImage FindHair(const QImage& picture, const QImage& marks,
                const std::function<bool(int done, int total)>& progress = {});

} // namespace AssistedSelection
