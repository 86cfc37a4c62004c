/*
 * Decides which folder the program treats as its workspace base. ResolveProgramDir looks for a
 * marker file beside the program. Without the marker, the program's own folder is used. With it,
 * the marker's first line names the shipped workspace, and LayOut copies that workspace into the
 * user's folder, taken from a registry setting or defaulting to Velmora9 under the home folder.
 * LayOut makes every folder and copies only the files that are absent, except top-level .ini files
 * and Help/ pages, which refresh rewrites whenever their content differs. If the layout fails, the
 * shipped folder is used instead and an error is reported.
 */
#include "app/PackagedWorkspace.h"

#include "components/platform/RegistryStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace PackagedWorkspace {
namespace {
// Appends '/' only when it is missing, e.g. "/home/a/Velmora9" becomes "/home/a/Velmora9/", so
// callers can append file names directly to programDir.
QString withSlash(QString path) {
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Writes the language file anew when it differs; a target that is not a plain file is left alone.
bool refresh(const QString& from, const QString& to, QString* error) {
    const QFileInfo target(to);
    // A symbolic link, or an existing folder in the file's place, counts as success and is never
    // written through or replaced.
    if (target.isSymLink() || (target.exists() && !target.isFile()))
        return true;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(from, source.errorString());
        return false;
    }
    const QByteArray content = source.readAll();
    QFile current(to);
    // Identical content skips the write, so an unchanged file keeps its timestamp; a target that
    // cannot be opened (usually absent) falls through to the write.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return true;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves the old file intact.
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
        *error = QStringLiteral("%1: %2").arg(to, out.errorString());
        return false;
    }
    return true;
}
} // namespace

QString ShippedWorkspace(const QString& programFolder) {
    QFile marker(QDir(programFolder).filePath(QLatin1String(MarkerName)));
    if (!marker.open(QIODevice::ReadOnly))
        return {};
    // Only the first line (at most 4096 bytes) counts; e.g. programFolder "/usr/lib/velmora9" with
    // "../../share/velmora9" cleans to "/usr/share/velmora9", while an absolute line is taken as
    // is.
    const QString relative = QString::fromUtf8(marker.readLine(4096)).trimmed();
    if (relative.isEmpty())
        return {};
    return QDir::cleanPath(QDir(programFolder).absoluteFilePath(relative));
}

QString UserFolder() {
    // E.g. "~/Pics" becomes the home path plus "/Pics", and "Pics" alone is also placed under
    // home.
    const QString chosen = Registry::ReadValue(QLatin1String(FolderSetting)).trimmed();
    if (!chosen.isEmpty()) {
        if (chosen == QLatin1String("~"))
            return QDir::homePath();
        if (chosen.startsWith(QLatin1String("~/")))
            return QDir::cleanPath(QDir::homePath() + chosen.mid(1));
        if (QDir::isAbsolutePath(chosen))
            return QDir::cleanPath(chosen);
        return QDir::cleanPath(QDir::home().absoluteFilePath(chosen)); // relative to the home folder
    }
    return QDir::home().filePath(QStringLiteral("Velmora9"));
}

bool LayOut(const QString& shipped, const QString& target, QString* error) {
    QString ignored;
    // why points at the caller's string, or at a local one when error is null, so every failure
    // path below can assign without a check.
    QString& why = error ? *error : ignored;
    const QDir from(shipped);
    if (!from.exists()) {
        why = QStringLiteral("%1 is missing").arg(shipped);
        return false;
    }
    // mkpath also succeeds when the folder already exists, so later starts lay out into the same
    // folder again.
    if (!QDir().mkpath(target)) {
        why = QStringLiteral("%1 cannot be made").arg(target);
        return false;
    }
    const QDir to(target);
    // Folders first (so that an empty one such as Gallery is made too), then files.
    QDirIterator it(shipped, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        // E.g. "/usr/share/velmora9/Help/a.html" gives relative "Help/a.html" and a destination of
        // the same relative path under target.
        const QString relative = from.relativeFilePath(entry.filePath());
        const QString destination = to.filePath(relative);
        if (entry.isDir()) {
            if (!QDir().mkpath(destination)) {
                why = QStringLiteral("%1 cannot be made").arg(destination);
                return false;
            }
        } else if (entry.isFile()) {
            // Language files and help pages are the program's, not the user's: they
            // follow the installed version.
            const bool languageFile = !relative.contains(QLatin1Char('/')) &&
                                      relative.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive);
            // "English.INI" at the top matches as a language file (the case is ignored);
            // "Styles4/a.ini" does not, so it is copied only when absent.
            const bool helpPage = relative.startsWith(QLatin1String("Help/"));
            if (languageFile || helpPage) {
                if (!refresh(entry.filePath(), destination, &why))
                    return false;
            } else if (!QFileInfo(destination).exists() && !QFileInfo(destination).isSymLink()) {
                // The parent is made here too, so the copy does not depend on the folder's own
                // entry having been visited first; its result is not checked because copy reports
                // the failure.
                QDir().mkpath(QFileInfo(destination).absolutePath());
                QFile source(entry.filePath());
                if (!source.copy(destination)) {
                    why = QStringLiteral("%1: %2").arg(destination, source.errorString());
                    return false;
                }
                // The shipped files are read-only; the user's copies are the user's to change.
                QFile::setPermissions(destination, QFile::permissions(destination) | QFile::WriteOwner);
            }
        }
    }
    return true;
}

Resolution ResolveProgramDir(const QString& programFolder) {
    Resolution result;
    const QString shipped = ShippedWorkspace(programFolder);
    if (shipped.isEmpty()) {
        // A portable copy: packaged stays false and error stays empty, so main skips registration
        // and shows no message.
        result.programDir = withSlash(QDir(programFolder).absolutePath());
        return result;
    }
    result.packaged = true;
    const QString user = UserFolder();
    if (LayOut(shipped, user, &result.error)) {
        result.programDir = withSlash(user);
        // A successful layout reports no error, so main registers the installation for this user.
        result.error.clear();
    } else {
        // The shipped folder is the fallback even though it is read-only; packaged stays true but
        // the non-empty error makes main show Label56 instead of registering.
        result.programDir = withSlash(shipped);
        // E.g. "/home/a/Velmora9 (/home/a/Velmora9 cannot be made)", with the user's path in
        // native separators.
        result.error = QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(user), result.error);
    }
    return result;
}

} // namespace PackagedWorkspace
