#pragma once

#include "components/pictures/PictureReader.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Writing pictures without ever destroying one: the bytes are encoded in memory
// first and written to a temporary file beside the target with every write
// checked; the file is read back with our own reader and compared with the
// picture, and only a file that passes takes the target's name. A failure
// leaves the folder as it was and returns a sentence that names the file and
// the reason. Temporary files are hidden, ".<name>.<8 hex digits>.part", and
// locked while in use; those that an interrupted save left behind are removed
// the next time a picture is written into their folder.
namespace PictureSaving {

inline constexpr int DefaultJpegQuality = 80;

// The save dialog's filters for a picture of the given size: only formats that
// hold it as it is (ICO and CUR hold at most 256 x 256 pixels), "All graphics"
// of those first, then JPEG, GIF, TIFF, PNG, BMP, ICO, CUR.
QStringList SaveDialogFilters(QSize pictureSize);
// The filter of SaveDialogFilters that the save dialog shows at start.
inline constexpr int InitialSaveFilter = 1; // JPEG

// Encodes the picture in the format its file name's extension names (JPEG at
// jpegQuality; CUR as a cursor with its hot spot at the top-left corner). Empty
// bytes and *error on failure, e.g. an extension no writer knows, or a picture
// larger than the format holds.
QByteArray Encode(const QImage& image, const QString& path, int jpegQuality, QString* error);

// Whether bytes written for path read back with our own reader as picture: the
// same size, and for the lossless formats the same pixels (for GIF those of its
// 256-colour reduction). Otherwise false and *reason says what differs.
bool ReadsBackAs(const QByteArray& bytes, const QImage& picture, const QString& path, QString* reason);

// Replaces (or creates) path with bytes through a temporary file and a rename.
// With a picture given, the written file must read back as it (ReadsBackAs).
bool WriteReplacing(const QByteArray& bytes, const QString& path, QString* error,
                    const QImage& picture = QImage());

// Creates path with bytes only if nothing has that name, never replacing a file
// that appears meanwhile. With a picture given, the written file must read back
// as it before it takes the name.
enum class CreateResult { Created, NameTaken, Failed };
CreateResult WriteNew(const QByteArray& bytes, const QString& path, QString* error,
                      const QImage& picture = QImage());

// Encode, then WriteReplacing with the picture to compare.
bool SavePicture(const QImage& image, const QString& path, int jpegQuality, QString* error);

// Removes the temporary files of ours in folder that no save holds any more.
void RemoveStalePartials(const QString& folder);

// The sentence for a failed save of path.
QString SaveFailure(const QString& path, const QString& reason);

} // namespace PictureSaving
