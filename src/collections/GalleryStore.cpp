/*
 * Gives a picture a free numbered JPEG name in a gallery folder and writes it there without
 * replacing any existing file. StorePicture encodes the picture once. It then takes its first
 * number from FirstCandidate, which is one above both the listed count and the highest number that
 * HighestNumber finds in the folder. StoreNumbered tries that number and the ones after it, and
 * PictureSaving::WriteNew reports each name as created, taken or failed. Nothing is kept between
 * calls; each call scans the folder again.
 */
#include "collections/GalleryStore.h"

#include "components/pictures/PictureSaving.h"
#include "components/platform/Wording.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>

namespace GalleryStore {
namespace {
// Numbers beyond this are not ours and would only push the next name out of reach.
constexpr qint64 kLargestNumber = 999'999'999;
// Names passed over because they are taken, before giving up.
constexpr int kAttempts = 1000;
} // namespace

QString PathFor(const QString& folder, qint64 number) {
    return folder + QLatin1Char('/') + QString::number(number) + QStringLiteral(".jpg");
}

qint64 HighestNumber(const QString& folder) {
    qint64 highest = 0;
    // Every kind of entry: a folder or hidden file named 5.jpg takes that name too.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (!name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
            continue;
        // Dropping the four characters of the extension leaves the number, e.g. "12.jpg" gives
        // "12" and "7.JPG" gives "7".
        const QStringView digits = QStringView(name).chopped(4);
        // Only plain ASCII digits count, so names such as "1a.jpg", "-3.jpg" or ".jpg" are
        // skipped.
        if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            }))
            continue;
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        // A run of digits too long for qint64 fails the conversion, and any number above
        // kLargestNumber is ignored, so neither raises the highest number.
        if (ok && n <= kLargestNumber)
            highest = qMax(highest, n);
    }
    return highest;
}

qint64 FirstCandidate(const QString& folder, qsizetype listedCount) {
    // Worked example: 3 pictures listed with 7.jpg present gives 8; 10 listed with 7.jpg present
    // gives 11; an empty folder with nothing listed gives 1.
    return qMax<qint64>(listedCount, HighestNumber(folder)) + 1;
}

QString StoreNumbered(const QByteArray& bytes, const QString& folder, qint64 firstNumber, QString* error,
                      const QImage& picture) {
    // A zero or negative start is raised to 1, so the name "0.jpg" is never tried.
    qint64 n = qMax<qint64>(1, firstNumber);
    for (int attempt = 0; attempt < kAttempts; ++attempt, ++n) {
        QString path = PathFor(folder, n);
        switch (PictureSaving::WriteNew(bytes, path, error, picture)) {
        case PictureSaving::CreateResult::Created:
            return path;
        case PictureSaving::CreateResult::Failed:
            return {};
        // A taken name only leaves the switch, and the loop goes on to the next number; the error
        // is set by the call when it fails.
        case PictureSaving::CreateResult::NameTaken:
            break;
        }
    }
    *error = PictureSaving::SaveFailure(PathFor(folder, n),
                                        Wording::Text("%1 names in a row are taken.").arg(kAttempts));
    // After kAttempts taken names, n is firstNumber + kAttempts, the number after the last one
    // tried, and that path is what the error message names.
    return {};
}

QString StorePicture(const QImage& picture, const QString& folder, qsizetype listedCount, QString* error) {
    const qint64 first = FirstCandidate(folder, listedCount);
    const QByteArray bytes =
        PictureSaving::Encode(picture, PathFor(folder, first), PictureSaving::DefaultJpegQuality, error);
    // The same encoded bytes are used for every name StoreNumbered tries; when they are empty,
    // nothing is written.
    if (bytes.isEmpty())
        return {};
    return StoreNumbered(bytes, folder, first, error, picture);
}

} // namespace GalleryStore
