/*
 * Encodes a picture in the format its file name's extension names and writes it so that the target
 * name only ever shows a complete file that has been read back and checked. Encode picks the
 * format from kSaveFormats, refuses a picture too large for it, and hands GIF to EncodeGif and the
 * others to QImageWriter. WriteReplacing and WriteNew both write into a hidden, locked temporary
 * file in the target's folder, verify it, and then rename it over the target or hard-link it under
 * a new name. RemoveStalePartials deletes temporary files left by interrupted saves, telling them
 * apart from live ones by their lock. SavePicture is Encode followed by WriteReplacing.
 */
#include "components/pictures/PictureSaving.h"

#include "components/pictures/GifWriter.h"
#include "components/platform/Wording.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace PictureSaving {
namespace {

// The formats Save As writes, with the largest side each holds as it is.
struct SaveFormat {
    Pictures::Format format;
    const char* kind; // as the save dialog names it
    const char* patterns;
    int maxSide;
};
// No int side can exceed this, so holds() always passes for formats that carry it.
constexpr int kNoLimit = std::numeric_limits<int>::max();
// The order here is the order of the save dialog's filters and of the "All graphics" patterns.
constexpr SaveFormat kSaveFormats[] = {
    {Pictures::Format::Jpeg, "JPEG", "*.jpg *.jpeg", 65500},
    {Pictures::Format::Gif, "GIF", "*.gif", 65535},
    {Pictures::Format::Tiff, "TIFF", "*.tif *.tiff", kNoLimit},
    {Pictures::Format::Png, "PNG", "*.png", kNoLimit},
    {Pictures::Format::Bmp, "BMP", "*.bmp", kNoLimit},
    {Pictures::Format::Ico, "ICO", "*.ico", 256},
    {Pictures::Format::Cur, "CUR", "*.cur", 256},
};

// Null when the extension names no format, or a format missing from kSaveFormats, such as Heif.
const SaveFormat* saveFormatOf(const QString& path) {
    const auto format = Pictures::FormatForExtension(path);
    for (const SaveFormat& f : kSaveFormats)
        if (format && f.format == *format)
            return &f;
    return nullptr;
}

// Both sides are checked: a 256 x 300 picture fails for ICO and CUR.
bool holds(const SaveFormat& format, QSize size) {
    return size.width() <= format.maxSide && size.height() <= format.maxSide;
}

QString noWriter(const QString& path) {
    const QString ext = QFileInfo(path).suffix();
    return ext.isEmpty() ? Wording::Text("the name has no extension, so the picture format is unknown.")
                         : Wording::Text("this program cannot write .%1 pictures.").arg(ext);
}

// Qt writes a cursor file as an icon; the header's type and the hot spot in
// each directory entry (where an icon keeps planes and bit count) make it one.
void makeCursor(QByteArray& ico) {
    // Shorter than the six-byte header: the data is left as it is.
    if (ico.size() < 6)
        return;
    // In the ICO header, byte 2 is the low byte of the type word: 1 for an icon, 2 for a cursor.
    ico[2] = 2;
    // Little-endian image count from bytes 4 and 5.
    const int count = uchar(ico[4]) | uchar(ico[5]) << 8;
    // Each 16-byte directory entry follows the header; the bound stops at the data's end when the
    // count claims more entries than there are.
    for (int i = 0; i < count && 6 + 16 * i + 16 <= ico.size(); ++i)
        for (int at = 4; at < 8; ++at)
            ico[6 + 16 * i + at] = 0; // hot spot (0, 0)
}

QString errnoText(int code) {
    return QString::fromStdString(std::generic_category().message(code));
}

// A single write() may take only part of the bytes without raising an error;
// a short count with no error is a full disk or a file size limit.
bool writeAllFd(int fd, const QByteArray& bytes, QString* reason) {
    // done counts the bytes already taken, so each write() resumes where the last one stopped.
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // A signal interrupted the call before anything was written: try again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *reason = n < 0 ? errnoText(errno)
                            : Wording::Text("only %1 of %2 bytes could be written (the disk may be full).")
                                  .arg(done)
                                  .arg(bytes.size());
            return false;
        }
        done += n;
    }
    // The bytes must be on the disk before the file is read back and renamed; a failure here fails
    // the whole write.
    if (::fsync(fd) != 0) {
        *reason = errnoText(errno);
        return false;
    }
    return true;
}

// Compares the device and inode of the open descriptor with what the name points to now. lstat
// means a symlink at the name never counts as the same file, and a removed name gives false.
bool sameFile(int fd, const QByteArray& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The written file, read back from the disk: the same bytes, and the picture.
bool readBack(const QByteArray& nativePath, const QByteArray& bytes, const QImage& picture,
              const QString& path, QString* reason) {
    // With no picture given, the file is neither read nor checked.
    if (picture.isNull())
        return true;
    QFile file(QFile::decodeName(nativePath));
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return false;
    }
    // Read through a new open of the name rather than through the descriptor that wrote it.
    if (file.readAll() != bytes) {
        *reason = Wording::Text("the file read back differs from the bytes written.");
        return false;
    }
    return ReadsBackAs(bytes, picture, path, reason);
}

// A temporary file of ours, open and locked for as long as it is in use.
struct Partial {
    QByteArray path;
    int fd = -1;
    // The name goes before the descriptor closes, so the lock is still held while the name exists.
    void discard() {
        ::unlink(path.constData());
        ::close(fd);
    }
};

bool createPartial(const QString& folder, const QString& targetName, Partial& partial, QString* reason) {
    // Up to 16 random names; for "cat.png" a name looks like ".cat.png.0a1b2c3d.part", eight hex
    // digits padded with zeros, the shape RemoveStalePartials matches.
    for (int attempt = 0; attempt < 16; ++attempt) {
        partial.path = QFile::encodeName(
            folder + QStringLiteral("/.%1.%2.part")
                         .arg(targetName)
                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        // O_EXCL never opens an existing file; EEXIST is only a name clash and leads to another
        // name.
        partial.fd = ::open(partial.path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (partial.fd < 0) {
            if (errno == EEXIST)
                continue;
            *reason = errnoText(errno);
            return false;
        }
        // Another save's clean-up may have taken the file in the moment before the
        // lock; it is then gone from the folder, and another name is tried.
        const bool locked = ::flock(partial.fd, LOCK_EX | LOCK_NB) == 0;
        // EWOULDBLOCK means another process holds the lock. Any other flock failure is accepted.
        // sameFile fails when the name was removed or replaced after the open.
        if ((!locked && errno == EWOULDBLOCK) || !sameFile(partial.fd, partial.path)) {
            ::close(partial.fd);
            continue;
        }
        return true; // also where the file system has no locks
    }
    *reason =
        Wording::Text("no temporary file could be created in %1.").arg(QDir::toNativeSeparators(folder));
    return false;
}

// Writes into a file that this call creates under exactly that name; the
// exclusive create is what keeps an existing file out of reach.
CreateResult writeNewInPlace(const QByteArray& bytes, const QByteArray& target, const QImage& picture,
                             const QString& path, QString* reason) {
    // Exclusive creation makes truncation unnecessary: the file is always new and empty.
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return CreateResult::NameTaken;
        *reason = errnoText(errno);
        return CreateResult::Failed;
    }
    // The descriptor is closed even after a failed write. close's errno is reported only when the
    // write succeeded, so it never hides the write's reason.
    const bool written = writeAllFd(fd, bytes, reason);
    const bool closed = ::close(fd) == 0;
    if (written && !closed)
        *reason = errnoText(errno);
    if (written && closed && readBack(target, bytes, picture, path, reason))
        return CreateResult::Created;
    ::unlink(target.constData()); // ours, and incomplete or wrong
    return CreateResult::Failed;
}

} // namespace

QStringList SaveDialogFilters(QSize pictureSize) {
    QStringList filters;
    QString all;
    for (const SaveFormat& f : kSaveFormats) {
        if (!holds(f, pictureSize))
            continue;
        filters.append(Wording::Text("%1 files").arg(QLatin1String(f.kind)) +
                       QStringLiteral(" (%1)").arg(QLatin1String(f.patterns)));
        all += (all.isEmpty() ? QString() : QStringLiteral(" ")) + QLatin1String(f.patterns);
    }
    filters.prepend(Wording::Text("All graphics") + QStringLiteral(" (%1)").arg(all));
    return filters;
}

QString SaveFailure(const QString& path, const QString& reason) {
    return Wording::Text("The picture \"%1\" could not be saved: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

// Every failure returns empty bytes with *error set. The checks run in this order: a known format,
// a non-null picture, the size limit, then encoding.
QByteArray Encode(const QImage& image, const QString& path, int jpegQuality, QString* error) {
    const SaveFormat* saveFormat = saveFormatOf(path);
    if (!saveFormat) {
        *error = SaveFailure(path, noWriter(path));
        return {};
    }
    if (image.isNull()) {
        *error = SaveFailure(path, Wording::Text("there is no picture."));
        return {};
    }
    if (!holds(*saveFormat, image.size())) {
        *error = SaveFailure(
            path, Wording::Text("a %1 picture holds at most %2 x %2 pixels, and this one is %3 x %4.")
                      .arg(Pictures::FormatDisplayName(saveFormat->format))
                      .arg(saveFormat->maxSide)
                      .arg(image.width())
                      .arg(image.height()));
        return {};
    }
    if (saveFormat->format == Pictures::Format::Gif) {
        QString reason;
        QByteArray bytes = EncodeGif(image, &reason);
        // For EncodeGif, empty bytes are the sign of failure.
        if (bytes.isEmpty())
            *error = SaveFailure(path, reason);
        return bytes;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Whatever the writer produces lands in bytes.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, Pictures::QtFormatName(saveFormat->format));
    if (!writer.canWrite()) {
        *error = SaveFailure(path, noWriter(path));
        return {};
    }
    // The quality is clamped: 0 becomes 1 and 150 becomes 100. Other formats ignore it.
    if (saveFormat->format == Pictures::Format::Jpeg)
        writer.setQuality(qBound(1, jpegQuality, 100));
    // Empty output also counts as a failure, even when write() reports success.
    if (!writer.write(image) || bytes.isEmpty()) {
        *error = SaveFailure(path, writer.errorString());
        return {};
    }
    if (saveFormat->format == Pictures::Format::Cur)
        makeCursor(bytes);
    return bytes;
}

// Decodes the bytes as the format the extension names and compares sizes. For lossless formats it
// also compares exact pixels, after converting the expected picture to BGR888, the format
// DecodePicture returns. For GIF, the expected picture is first reduced to 256 colours, the most a
// GIF can hold.
bool ReadsBackAs(const QByteArray& bytes, const QImage& picture, const QString& path, QString* reason) {
    const auto format = Pictures::FormatForExtension(path);
    if (!format) {
        *reason = noWriter(path);
        return false;
    }
    // No box and the default pixel limit: the picture is decoded at full size.
    const Pictures::LoadResult back = Pictures::DecodePicture(bytes, *format, path);
    if (!back.ok()) {
        *reason = Wording::Text("reading it back failed (%1)").arg(back.error);
        return false;
    }
    if (back.image.size() != picture.size()) {
        *reason = Wording::Text("it reads back as %1 x %2 pixels instead of %3 x %4.")
                      .arg(back.image.width())
                      .arg(back.image.height())
                      .arg(picture.width())
                      .arg(picture.height());
        return false;
    }
    if (*format == Pictures::Format::Jpeg)
        return true; // lossy: the size is what can be compared
    const QImage expected = (*format == Pictures::Format::Gif ? ReduceTo256Colours(picture) : picture)
                                .convertToFormat(QImage::Format_BGR888);
    if (back.image != expected) {
        *reason = Wording::Text("it reads back with other pixels than the picture has.");
        return false;
    }
    return true;
}

void RemoveStalePartials(const QString& folder) {
    // Matches only names createPartial makes: a dot, the target name, a dot, eight lowercase hex
    // digits and ".part".
    static const QRegularExpression ours(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.part$"));
    // Hidden is needed because these names start with a dot.
    QDirIterator it(folder, {QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (!ours.match(it.fileName()).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(it.filePath());
        // O_NOFOLLOW makes a symlink with such a name fail to open, so it is skipped; O_NONBLOCK
        // keeps the open from waiting on a FIFO.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // A save under way holds its lock; one that was interrupted holds none.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path))
            ::unlink(path.constData());
        ::close(fd);
    }
}

// The target is replaced by a single rename, so its name shows either the old file or the complete
// new one.
bool WriteReplacing(const QByteArray& bytes, const QString& path, QString* error, const QImage& picture) {
    // A link is kept, and the file it names is replaced.
    QString target = path;
    // Through a symlink, the file it points to is written, in that file's own folder, and the link
    // itself stays.
    if (const QFileInfo info(path); info.isSymLink() && !info.symLinkTarget().isEmpty())
        target = info.symLinkTarget();
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    RemoveStalePartials(folder);
    QString reason;
    Partial partial;
    if (!createPartial(folder, targetInfo.fileName(), partial, &reason)) {
        *error = SaveFailure(path, reason);
        return false;
    }
    if (!writeAllFd(partial.fd, bytes, &reason) || !readBack(partial.path, bytes, picture, path, &reason)) {
        partial.discard(); // the target was never touched
        *error = SaveFailure(path, reason);
        return false;
    }
    const QByteArray targetName = QFile::encodeName(target);
    // The new file takes the existing target's permission bits; without a target it keeps 0666
    // less the umask.
    if (struct stat existing{}; ::stat(targetName.constData(), &existing) == 0)
        ::fchmod(partial.fd, existing.st_mode & 07777);
    // The temporary file sits in the target's folder, so the rename stays within one file system.
    if (::rename(partial.path.constData(), targetName.constData()) != 0) {
        reason = errnoText(errno);
        partial.discard();
        *error = SaveFailure(path, reason);
        return false;
    }
    ::close(partial.fd);
    return true;
}

// Returns NameTaken when the name exists or is a dangling link; QFileInfo::exists follows links,
// which is why isSymLink is checked too.
CreateResult WriteNew(const QByteArray& bytes, const QString& path, QString* error, const QImage& picture) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QByteArray target = QFile::encodeName(path);
    if (QFileInfo::exists(path) || info.isSymLink())
        return CreateResult::NameTaken;
    RemoveStalePartials(folder);
    QString reason;
    Partial partial;
    if (!createPartial(folder, info.fileName(), partial, &reason)) {
        *error = SaveFailure(path, reason);
        return CreateResult::Failed;
    }
    if (!writeAllFd(partial.fd, bytes, &reason) || !readBack(partial.path, bytes, picture, path, &reason)) {
        partial.discard();
        *error = SaveFailure(path, reason);
        return CreateResult::Failed;
    }
    // The complete file is linked under the name: link() fails rather than
    // replace anything, and nobody ever sees a half-written picture there.
    const int linked = ::link(partial.path.constData(), target.constData());
    // errno is kept before discard(), whose unlink and close can change it.
    const int linkError = errno;
    // Only the temporary name is removed; after a successful link the data stays under the target
    // name.
    partial.discard();
    if (linked == 0)
        return CreateResult::Created;
    if (linkError == EEXIST)
        return CreateResult::NameTaken;
    if (linkError == EPERM || linkError == EOPNOTSUPP || linkError == ENOSYS) {
        // A file system without hard links (FAT, some network shares).
        const CreateResult result = writeNewInPlace(bytes, target, picture, path, &reason);
        if (result == CreateResult::Failed)
            *error = SaveFailure(path, reason);
        return result;
    }
    *error = SaveFailure(path, errnoText(linkError));
    return CreateResult::Failed;
}

// When Encode fails it has already set error; the && then skips the write.
bool SavePicture(const QImage& image, const QString& path, int jpegQuality, QString* error) {
    const QByteArray bytes = Encode(image, path, jpegQuality, error);
    return !bytes.isEmpty() && WriteReplacing(bytes, path, error, image);
}

} // namespace PictureSaving
