/*
 * Turns a cut-out hair layer into a hairstyle picture like the library's and stores it as the next
 * free numbered GIF in the user's type folder. FinishPicture crops to the pixels that are hair
 * enough, limits and pads the size, flattens the hair onto white with a softened edge and reduces
 * the colours. Save encodes first and writes the bytes to a temporary file in the target folder.
 * It then repeatedly picks LowestFreeNumber and names the file through nameWithoutReplacing until
 * a number is won, so a file that appears meanwhile is never overwritten.
 */
#include "wizard/NewHairstyle.h"

#include "components/pictures/GifWriter.h"
#include "components/platform/Wording.h"
#include "core/HairstyleLibrary.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace NewHairstyle {

qint32 LowestFreeNumber(const QString& typeFolder) {
    QSet<qint32> taken;
    QDirIterator it(typeFolder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        // Names for which NumberOfFileName gives 0 are not numbered and are skipped.
        if (const qint32 n = HairstyleLibrary::NumberOfFileName(it.fileName()))
            taken.insert(n);
    }
    // Returns the smallest positive number not taken: with 1, 2 and 4 present the loop stops at 3,
    // and with no numbered file it gives 1.
    qint32 n = 1;
    while (taken.contains(n))
        ++n;
    return n;
}

namespace {

// Returns the smallest rectangle holding every pixel whose alpha is at least minAlpha. It expects
// a 32-bit layer, so each scan line reads as QRgb. If no pixel qualifies, right stays at -1 and
// the result is a null rect.
QRect hairBounds(const QImage& layer, int minAlpha) {
    int left = layer.width(), top = layer.height(), right = -1, bottom = -1;
    for (int y = 0; y < layer.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x)
            if (qAlpha(row[x]) >= minAlpha) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The same rule as the generated library: a pixel less than 110/255 hair is
// background; an edge pixel keeps most of the hair's colour, so no pale fringe.
constexpr int kHairAlpha = 110;

} // namespace

QImage FinishPicture(const QImage& hairLayer) {
    if (hairLayer.isNull())
        return {};
    // Premultiplied 32-bit pixels let both loops read rows as QRgb; the colour is divided by alpha
    // again below.
    QImage layer = hairLayer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QRect bounds = hairBounds(layer, kHairAlpha);
    if (bounds.isEmpty())
        return {};
    layer = layer.copy(bounds.adjusted(-1, -1, 1, 1)); // keeps the soft edge
    // kMaxSide minus both margins leaves 252 pixels for the hair itself.
    const int room = kMaxSide - 2 * kMargin;
    if (std::max(layer.width(), layer.height()) > room) {
        layer = layer.scaled(QSize(room, room), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // A 100 x 40 cut gives w = 108 and h = max(90, 48) = 90, with the hair at x0 = 4, y0 = 4 and
    // white beneath it.
    const int w = std::max(kMinSide, layer.width() + 2 * kMargin);
    const int h = std::max(kMinSide, layer.height() + 2 * kMargin);
    // Centred across; a short picture keeps its hair at the top, like a head's.
    const int x0 = (w - layer.width()) / 2;
    const int y0 = kMargin;
    QImage out(w, h, QImage::Format_RGB32);
    out.fill(Qt::white);
    for (int y = 0; y < layer.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y + y0)) + x0;
        for (int x = 0; x < layer.width(); ++x) {
            const int a = qAlpha(src[x]);
            if (a < kHairAlpha)
                continue;
            // The share of the hair's colour against white: 1 at full alpha, falling linearly to
            // 0.75 at alpha 110.
            const double keep = 1.0 - 0.25 * (255 - a) / double(255 - kHairAlpha);
            auto ch = [&](int c) {
                // Undoes the premultiplication, blends with white and caps the result at
                // kBrightestHair. For alpha 183 and premultiplied red 91: keep is about 0.876 and
                // v about 126.8, giving 143.
                const double v = double(c) * 255.0 / a;
                return std::min(kBrightestHair, int(std::lround(v * keep + 255 * (1 - keep))));
            };
            dst[x] = qRgb(ch(qRed(src[x])), ch(qGreen(src[x])), ch(qBlue(src[x])));
        }
    }
    return ReduceTo256Colours(out);
}

namespace {

enum class Naming { Done, Taken, Failed };

// Gives the finished temporary file its name, never over an existing file.
Naming nameWithoutReplacing(const QString& temporary, const QString& target, QString* why) {
#ifdef Q_OS_UNIX
    // A hard link fails with EEXIST when the target exists, so the check and the naming happen as
    // one step; the temporary name is then dropped.
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(target);
    if (::link(from.constData(), to.constData()) == 0) {
        QFile::remove(temporary);
        return Naming::Done;
    }
    if (errno == EEXIST)
        return Naming::Taken;
    *why = QString::fromStdString(std::generic_category().message(errno));
    return Naming::Failed;
#else
    // QFile::rename refuses an existing target.
    if (QFile::exists(target))
        return Naming::Taken;
    QFile file(temporary);
    if (file.rename(target))
        return Naming::Done;
    // The target may have appeared between the check and the rename; that case is reported as
    // Taken rather than Failed.
    if (QFile::exists(target))
        return Naming::Taken;
    *why = file.errorString();
    return Naming::Failed;
#endif
}

} // namespace

SaveResult Save(const QString& programDir, int typeIndex, const QImage& picture,
                const std::function<void(const QString&)>& beforeNaming) {
    SaveResult result;
    result.folder = HairstyleLibrary::TypeFolderPath(programDir, QStringLiteral("User"), typeIndex);
    auto fail = [&](const QString& why) {
        result.path.clear();
        result.why = why;
        return result;
    };
    QString why;
    // Encoding comes first, so a picture that cannot be encoded leaves nothing on disk.
    const QByteArray bytes = EncodeGif(picture, &why);
    if (bytes.isEmpty())
        return fail(why);
    if (!QDir().mkpath(result.folder))
        return fail(Wording::Text("the folder cannot be created."));

    // The temporary file lives in the target folder, so linking or renaming it never crosses file
    // systems.
    QTemporaryFile temporary(result.folder + QStringLiteral("/new-hairstyle-XXXXXX.tmp"));
    if (!temporary.open())
        return fail(temporary.errorString());
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        return fail(temporary.errorString());
    // The file is closed before it is linked or renamed. Its auto-remove still deletes it when any
    // failure below returns.
    temporary.close();

    // Someone else may number a file meanwhile: each attempt takes the lowest
    // free number again; a bounded number of tries keeps a bad folder from
    // holding us forever.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Recomputed on every attempt, so a number taken by another writer since the last pass is
        // skipped.
        const qint32 number = LowestFreeNumber(result.folder);
        const QString target =
            result.folder + QLatin1Char('/') + QString::number(number) + QStringLiteral(".GIF");
        if (beforeNaming)
            beforeNaming(target);
        switch (nameWithoutReplacing(temporary.fileName(), target, &why)) {
        case Naming::Done:
            temporary.setAutoRemove(false); // its name is gone already
            result.path = target;
            return result;
        case Naming::Taken:
            continue;
        case Naming::Failed:
            return fail(why);
        }
    }
    return fail(Wording::Text("no free number was found."));
}

} // namespace NewHairstyle
