/*
 * Turns a picture into file bytes and puts them on disk without leaving a half-written or
 * overwritten file. Encode picks a writer from the path's extension: GIF goes through EncodeGif,
 * and every other format goes through QImageWriter into a memory buffer. WriteReplacing swaps the
 * target in through QSaveFile. WriteNew claims a name only while it is free, by hard-linking a
 * finished temporary file or, where links are unsupported, by an exclusive create. SavePicture
 * chains Encode and WriteReplacing, and every failure is worded by SaveFailure.
 */
#include "components/PictureSaving.h"

#include "components/GifWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace PictureSaving {
namespace {

// The PictureSaving context keeps these translations apart from those of other components.
QString tr(const char* text) {
    return QCoreApplication::translate("PictureSaving", text);
}

// Qt's writer for the extension; GIF goes through our own encoder.
QByteArray writerFormat(const QString& path) {
    // Only the text after the last dot counts, and case is ignored: "a.tar.PNG" gives "png", and a
    // name without a dot gives an empty suffix and so no format.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return "jpeg";
    if (ext == QLatin1String("tif") || ext == QLatin1String("tiff"))
        return "tiff";
    if (ext == QLatin1String("png") || ext == QLatin1String("bmp") || ext == QLatin1String("ico") ||
        ext == QLatin1String("cur") || ext == QLatin1String("gif"))
        return ext.toLatin1();
    // An empty result means no writer; Encode reports it through noWriter before it looks at the
    // image at all.
    return {};
}

// A name without an extension gets its own sentence, since the other wording would read "cannot
// write . pictures".
QString noWriter(const QString& path) {
    const QString ext = QFileInfo(path).suffix();
    return ext.isEmpty() ? tr("the name has no extension, so the picture format is unknown.")
                         : tr("this program cannot write .%1 pictures.").arg(ext);
}

// A single write() may take only part of the bytes without raising an error;
// a short count with no error is a full disk or a file size limit.
bool writeAll(QFileDevice& file, const QByteArray& bytes, QString* reason) {
    // The offset advances by each accepted count, so every retry sends only the bytes still
    // outstanding.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        // A count of 0 with no error is also a failure; without this test the loop would spin
        // forever on a full disk.
        if (n <= 0) {
            *reason = file.error() != QFileDevice::NoError
                          ? file.errorString()
                          : tr("only %1 of %2 bytes could be written (the disk may be full).")
                                .arg(done)
                                .arg(bytes.size());
            return false;
        }
        done += n;
    }
    // Flushing Qt's own buffer here brings out write errors that buffered data would otherwise
    // hide until commit.
    if (!file.flush()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

QString errnoText(int code) {
    return QString::fromStdString(std::generic_category().message(code));
}

// Same contract as writeAll, but on a raw descriptor for the hand-made files below; an EINTR from
// a signal retries the same chunk instead of failing.
bool writeAllFd(int fd, const QByteArray& bytes, QString* reason) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *reason = n < 0 ? errnoText(errno)
                            : tr("only %1 of %2 bytes could be written (the disk may be full).")
                                  .arg(done)
                                  .arg(bytes.size());
            return false;
        }
        done += n;
    }
    // The data is synced before the caller links or keeps the file, so the name never points at
    // bytes that are still only in the cache.
    if (::fsync(fd) != 0) {
        *reason = errnoText(errno);
        return false;
    }
    return true;
}

// Writes into a file that this call creates under exactly that name; the
// exclusive create is what keeps an existing file out of reach.
CreateResult writeNewInPlace(const QByteArray& bytes, const QByteArray& target, QString* reason) {
    // O_EXCL makes open fail with EEXIST when anything already has the name, even a dangling
    // symbolic link; the 0666 mode is still narrowed by the umask.
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return CreateResult::NameTaken;
        *reason = errnoText(errno);
        return CreateResult::Failed;
    }
    const bool written = writeAllFd(fd, bytes, reason);
    // Close is checked on its own because some file systems report write errors only there; when
    // writing already failed, its reason is kept rather than overwritten with close's errno.
    const bool closed = ::close(fd) == 0;
    if (written && !closed)
        *reason = errnoText(errno);
    if (written && closed)
        return CreateResult::Created;
    ::unlink(target.constData()); // ours, and incomplete
    return CreateResult::Failed;
}

} // namespace

// The path is shown with the platform's separators, for example backslashes on Windows.
QString SaveFailure(const QString& path, const QString& reason) {
    return tr("The picture \"%1\" could not be saved: %2").arg(QDir::toNativeSeparators(path), reason);
}

QByteArray Encode(const QImage& image, const QString& path, int jpegQuality, QString* error) {
    // The format is checked before the image, so an unknown extension is reported even when there
    // is no picture.
    const QByteArray format = writerFormat(path);
    if (format.isEmpty()) {
        *error = SaveFailure(path, noWriter(path));
        return {};
    }
    if (image.isNull()) {
        *error = SaveFailure(path, tr("there is no picture."));
        return {};
    }
    // GIF skips QImageWriter; an empty result from EncodeGif is its only failure signal, and
    // reason then holds the cause.
    if (format == "gif") {
        QString reason;
        QByteArray bytes = EncodeGif(image, &reason);
        if (bytes.isEmpty())
            *error = SaveFailure(path, reason);
        return bytes;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Opening a QBuffer on memory is not checked; the bytes.isEmpty() test after writing catches a
    // writer that produced nothing.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // canWrite is false when no image plugin for the format is present, so the message matches
    // that of an unknown extension.
    if (!writer.canWrite()) {
        *error = SaveFailure(path, noWriter(path));
        return {};
    }
    if (format == "jpeg")
        writer.setQuality(qBound(1, jpegQuality, 100));
    if (!writer.write(image) || bytes.isEmpty()) {
        *error = SaveFailure(path, writer.errorString());
        return {};
    }
    return bytes;
}

bool WriteReplacing(const QByteArray& bytes, const QString& path, QString* error) {
    // QSaveFile writes to a temporary file beside path and renames it only in commit, so a failure
    // at any earlier step leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = SaveFailure(path, file.errorString());
        return false;
    }
    QString reason;
    if (!writeAll(file, bytes, &reason)) {
        file.cancelWriting(); // the temporary file goes; the target was never touched
        *error = SaveFailure(path, reason);
        return false;
    }
    if (!file.commit()) {
        *error = SaveFailure(path, file.errorString());
        return false;
    }
    return true;
}

CreateResult WriteNew(const QByteArray& bytes, const QString& path, QString* error) {
    const QString folder = QFileInfo(path).absolutePath();
    QString reason;
    const QByteArray target = QFile::encodeName(path);
    // This is only a quick answer for the common case; the real guard against a file that appears
    // afterwards is link() and O_EXCL below.
    if (QFileInfo::exists(path))
        return CreateResult::NameTaken;
    // A complete temporary file is linked under the name: link() fails rather than
    // replace anything, and nobody ever sees a half-written picture there.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // For photo.png the temporary name is .photo.png.<8 hex digits>.part in the same folder;
        // staying in that folder keeps link() on one file system, and the leading dot hides the
        // file on Unix.
        const QByteArray temp = QFile::encodeName(
            folder + QStringLiteral("/.%1.%2.part")
                         .arg(QFileInfo(path).fileName())
                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // Another file already has this random name, so a new one is drawn; after 16 such
            // clashes the loop gives up.
            if (errno == EEXIST)
                continue;
            *error = SaveFailure(path, errnoText(errno));
            return CreateResult::Failed;
        }
        const bool written = writeAllFd(fd, bytes, &reason);
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            // If only close failed, errno still holds close's error; a failed write has already
            // filled reason.
            if (written)
                reason = errnoText(errno);
            ::unlink(temp.constData());
            *error = SaveFailure(path, reason);
            return CreateResult::Failed;
        }
        const int linked = ::link(temp.constData(), target.constData());
        // errno is saved at once because the unlink on the next line may change it.
        const int linkError = errno;
        ::unlink(temp.constData());
        // On success the target keeps its own link to the data, so removing the temporary name
        // above loses nothing.
        if (linked == 0)
            return CreateResult::Created;
        // EEXIST here means the name was taken after the exists check; link() refuses to replace
        // it, so nothing was lost.
        if (linkError == EEXIST)
            return CreateResult::NameTaken;
        if (linkError == EPERM || linkError == EOPNOTSUPP || linkError == ENOSYS) {
            // A file system without hard links (FAT, some network shares).
            const CreateResult result = writeNewInPlace(bytes, target, &reason);
            if (result == CreateResult::Failed)
                *error = SaveFailure(path, reason);
            return result;
        }
        *error = SaveFailure(path, errnoText(linkError));
        return CreateResult::Failed;
    }
    *error = SaveFailure(path, tr("no temporary file could be created in %1.").arg(folder));
    return CreateResult::Failed;
}

bool SavePicture(const QImage& image, const QString& path, int jpegQuality, QString* error) {
    // An empty Encode result has already set *error, so WriteReplacing runs only when there are
    // bytes to write.
    const QByteArray bytes = Encode(image, path, jpegQuality, error);
    return !bytes.isEmpty() && WriteReplacing(bytes, path, error);
}

} // namespace PictureSaving
