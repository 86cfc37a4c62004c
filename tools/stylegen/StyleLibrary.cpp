#include "StyleLibrary.h"

#include "Hairstyle.h"
#include "components/pictures/GifWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>

#include <array>
#include <vector>

namespace StyleGen {

namespace {

QString TypeDir(const QString& programDir, int folder, int type) {
    return QDir(programDir)
        .filePath(QStringLiteral("%1/%2").arg(QLatin1String(kFolders[size_t(folder)]),
                                              QLatin1String(kTypes[size_t(type)])));
}

QString StyleFile(const QString& dir, int number) {
    return QDir(dir).filePath(QStringLiteral("%1.GIF").arg(number));
}

bool Fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

bool SameBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    return f.size() == bytes.size() && f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
}

// The User folder also holds what the user saves, so only the sample folders
// are cleaned of numbers beyond the run.
bool IsSampleFolder(int folder) {
    return QLatin1String(kFolders[size_t(folder)]).startsWith(QLatin1String("Styles"));
}

} // namespace

namespace {

// Reads one written file back both ways and compares it with what was drawn
// (when given): same size, same pixels, lower-left pixel white.
bool CheckFile(const QString& file, const QImage& expected, QString* error) {
    const QString name = QDir::toNativeSeparators(file);
    if (!QFileInfo::exists(file))
        return Fail(error, QStringLiteral("%1 is missing: the numbering has a gap").arg(name));
    if (QImageReader::imageFormat(file) != "gif")
        return Fail(error, QStringLiteral("%1 is not a GIF file").arg(name));
    QImageReader reader(file);
    const QImage byQt = reader.read();
    if (byQt.isNull())
        return Fail(error, QStringLiteral("Qt cannot read %1: %2").arg(name, reader.errorString()));
    QString gifError;
    const QImage byGiflib = ReadGifFile(file, &gifError);
    if (byGiflib.isNull())
        return Fail(error, gifError);
    const QImage a = byQt.convertToFormat(QImage::Format_RGB32);
    const QImage b = byGiflib.convertToFormat(QImage::Format_RGB32);
    if (a != b)
        return Fail(error, QStringLiteral("Qt and giflib read %1 differently").arg(name));
    if (!expected.isNull() && a != expected.convertToFormat(QImage::Format_RGB32))
        return Fail(error, QStringLiteral("%1 does not read back as drawn").arg(name));
    const int w = a.width();
    const int h = a.height();
    if (w < 90 || w > 260 || h < 90 || h > 260)
        return Fail(error, QStringLiteral("%1 is %2 x %3, outside 90 .. 260").arg(name).arg(w).arg(h));
    if (a.pixel(0, h - 1) != qRgb(255, 255, 255))
        return Fail(error, QStringLiteral("The lower-left pixel of %1 is not white").arg(name));
    return true;
}

// The numbering as the file system lists it: 1 .. count without gaps, and in
// a sample folder nothing else.
bool CheckRun(const QString& dir, int folder, int count, QString* error) {
    std::vector<bool> seen(size_t(count) + 1, false);
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.GIF")}, QDir::Files);
    for (const QString& name : names) {
        bool isNumber = false;
        const int n = name.chopped(4).toInt(&isNumber);
        if (isNumber && n >= 1 && n <= count)
            seen[size_t(n)] = true;
        else if (IsSampleFolder(folder))
            return Fail(error, QStringLiteral("%1 does not belong to the run 1 .. %2")
                                   .arg(QDir::toNativeSeparators(QDir(dir).filePath(name)))
                                   .arg(count));
    }
    for (int n = 1; n <= count; ++n)
        if (!seen[size_t(n)])
            return Fail(error, QStringLiteral("%1 is missing: the numbering has a gap")
                                   .arg(QDir::toNativeSeparators(StyleFile(dir, n))));
    return true;
}

} // namespace

bool WriteFolder(const QString& programDir, int folder, QString* error) {
    for (int type = 0; type < int(kTypes.size()); ++type) {
        const QString dir = TypeDir(programDir, folder, type);
        if (!QDir().mkpath(dir))
            return Fail(error,
                        QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(dir)));
        const int count = StyleCount(folder, type);
        for (int n = 1; n <= count; ++n) {
            const QImage picture = ReduceTo256Colours(DrawHairstyle(folder, type, n));
            const QString file = StyleFile(dir, n);
            // A file that already holds these bytes is left alone, so a rebuild
            // does not rewrite the library.
            QString why;
            const QByteArray bytes = EncodeGif(picture, &why);
            if (bytes.isEmpty())
                return Fail(error,
                            QStringLiteral("Cannot encode %1: %2").arg(QDir::toNativeSeparators(file), why));
            if (!SameBytes(file, bytes) && !WriteGifFile(picture, file, error))
                return false;
            if (!CheckFile(file, picture, error))
                return false;
        }
        if (IsSampleFolder(folder)) {
            // Numbers beyond the run are left over from an earlier library.
            const QStringList names = QDir(dir).entryList({QStringLiteral("*.GIF")}, QDir::Files);
            for (const QString& name : names) {
                bool isNumber = false;
                const int n = name.chopped(4).toInt(&isNumber);
                if (isNumber && n > count && !QFile::remove(QDir(dir).filePath(name)))
                    return Fail(error, QStringLiteral("Cannot remove the old hairstyle %1")
                                           .arg(QDir::toNativeSeparators(QDir(dir).filePath(name))));
            }
        }
        if (!CheckRun(dir, folder, count, error))
            return false;
    }
    return true;
}

bool CheckFolder(const QString& programDir, int folder, QString* error) {
    for (int type = 0; type < int(kTypes.size()); ++type) {
        const QString dir = TypeDir(programDir, folder, type);
        const int count = StyleCount(folder, type);
        for (int n = 1; n <= count; ++n)
            if (!CheckFile(StyleFile(dir, n), QImage(), error))
                return false;
        if (!CheckRun(dir, folder, count, error))
            return false;
    }
    return true;
}

bool WriteLibrary(const QString& programDir, QString* error) {
    // The folders are independent, so they are drawn side by side on Qt's
    // pool. Inside a pool thread Qt also converts images without handing the
    // work to other threads, which for small pictures costs more than it saves.
    std::array<QString, kFolders.size()> errors;
    std::array<bool, kFolders.size()> ok{};
    QThreadPool* pool = QThreadPool::globalInstance();
    for (size_t folder = 0; folder < kFolders.size(); ++folder)
        pool->start([&, folder] { ok[folder] = WriteFolder(programDir, int(folder), &errors[folder]); });
    pool->waitForDone();
    for (size_t folder = 0; folder < kFolders.size(); ++folder)
        if (!ok[folder])
            return Fail(error, errors[folder]);
    return true;
}

} // namespace StyleGen
