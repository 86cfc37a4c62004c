/*
 * Checks, without moving anything, whether a file in a given folder could go to the trash. On a
 * freedesktop system it looks for a usable trash on the folder's own file system, or in the user's
 * data folder when that folder is on the home file system. On other systems it answers true.
 */
#include "components/platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace Trash {
namespace {

// Follows symbolic links, and is true only for a folder where the real user may create entries
// (write and search permission).
bool isWritableFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(name.constData(), W_OK | X_OK) == 0;
}

} // namespace

bool ExistsFor(const QString& folder) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    const QStorageInfo source(folder);
    const QStorageInfo home(QDir::homePath());
    // An invalid QStorageInfo, as for a folder that does not exist, is treated like the home file
    // system.
    if (source.isValid() && source != home) {
        // Files are moved, never copied: the trash must be on their own file system.
        const QString top = source.rootPath();
        const QString uid = QString::number(::getuid());
        const QString shared = top + QStringLiteral("/.Trash");
        struct stat st {};
        // lstat rather than stat, so a symbolic link named .Trash is not accepted; the shared
        // folder also needs the sticky bit.
        if (::lstat(QFile::encodeName(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
            (st.st_mode & S_ISVTX) &&
            (isWritableFolder(shared + QLatin1Char('/') + uid) || isWritableFolder(shared)))
            return true;
        // A writable top folder counts because .Trash-<uid> could still be made there.
        return isWritableFolder(top + QStringLiteral("/.Trash-") + uid) || isWritableFolder(top);
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return !data.isEmpty() && (isWritableFolder(data + QStringLiteral("/Trash")) || isWritableFolder(data));
#else
    Q_UNUSED(folder);
    return true;
#endif
}

} // namespace Trash
