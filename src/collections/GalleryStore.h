#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Numbered gallery pictures: N.jpg, N decimal without leading zeros.
//
// A new picture takes the first free number above both the number of pictures
// listed and every number already used by a file of the form N.jpg. Numbers are
// never reused after a deletion, so an existing picture is never a candidate,
// and a name taken meanwhile by someone else is passed over, not replaced.
namespace GalleryStore {

// folder/N.jpg
QString PathFor(const QString& folder, qint64 number);

// The highest N of the files named N.jpg (any case) in folder; 0 when none.
qint64 HighestNumber(const QString& folder);

// The number the next picture will try first.
qint64 FirstCandidate(const QString& folder, qsizetype listedCount);

// Stores bytes as firstNumber.jpg in folder, or the next free number after it;
// with a picture given, the written file must read back as that picture first.
// Returns the path written, or an empty string with *error set.
QString StoreNumbered(const QByteArray& bytes, const QString& folder, qint64 firstNumber, QString* error,
                      const QImage& picture = QImage());

// Stores a picture as the next numbered JPEG (quality 80) of a gallery folder
// whose list shows listedCount pictures, and reads it back before it counts as
// stored: Add to Gallery and the sheets' cells store through here. Returns the
// path written, or an empty string with *error set and no file left behind.
QString StorePicture(const QImage& picture, const QString& folder, qsizetype listedCount, QString* error);

} // namespace GalleryStore
