#pragma once

#include <QString>

// Writing the sample hairstyle library into a program folder, and checking it.
namespace StyleGen {

// Writes 1.GIF .. K.GIF of every type of one folder (index into kFolders)
// below programDir, removing numbers beyond K that an earlier run left in the
// sample folders, and checks each file as written (as CheckFolder does, and
// that it holds the drawn pixels). On failure returns false and sets *error to
// a text naming the file.
bool WriteFolder(const QString& programDir, int folder, QString* error);

// Checks one folder as WriteFolder leaves it: every file reads back with Qt
// and with giflib, both give the same pixels, the lower-left pixel is white,
// the size is 90 .. 260, and the numbering has no gaps.
bool CheckFolder(const QString& programDir, int folder, QString* error);

// All folders, two or more at a time on Qt's global thread pool (so not to be
// called from one of its threads). Reports the failure of the first folder
// that failed.
bool WriteLibrary(const QString& programDir, QString* error);

} // namespace StyleGen
