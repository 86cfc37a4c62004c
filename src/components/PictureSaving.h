#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Writing pictures without ever destroying one: the bytes are encoded in memory
// first, written to a temporary file beside the target with every write checked,
// and only a complete file takes the target's name. A failure leaves the folder
// as it was and returns a sentence that names the file and the reason.
namespace PictureSaving {

inline constexpr int DefaultJpegQuality = 80;

// Encodes the picture in the format its file name's extension names (JPEG at
// jpegQuality). Empty bytes and *error on failure, e.g. an extension no writer knows.
QByteArray Encode(const QImage& image, const QString& path, int jpegQuality, QString* error);

// Replaces (or creates) path with bytes through a temporary file and a rename.
bool WriteReplacing(const QByteArray& bytes, const QString& path, QString* error);

// Creates path with bytes only if nothing has that name, never replacing a file
// that appears meanwhile.
enum class CreateResult { Created, NameTaken, Failed };
CreateResult WriteNew(const QByteArray& bytes, const QString& path, QString* error);

// Encode, then WriteReplacing.
bool SavePicture(const QImage& image, const QString& path, int jpegQuality, QString* error);

// The sentence for a failed save of path.
QString SaveFailure(const QString& path, const QString& reason);

} // namespace PictureSaving
