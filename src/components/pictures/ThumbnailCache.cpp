#include "components/pictures/ThumbnailCache.h"

#include <QColorSpace>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>
#include <QUrl>
#include <cstdio>

namespace ThumbnailCache {
namespace {

QString cacheHome() {
    const QByteArray xdg = qgetenv("XDG_CACHE_HOME");
    // Only an absolute XDG_CACHE_HOME counts; a relative one is to be ignored.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(xdg)))
        return QString::fromLocal8Bit(xdg);
    return QDir::homePath() + QStringLiteral("/.cache");
}

QByteArray uriOf(const QString& file) {
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded();
}

QString mtimeOf(const QFileInfo& info) {
    return QString::number(info.lastModified().toSecsSinceEpoch());
}

} // namespace

int FlavourEdge(int cellEdge) {
    if (cellEdge <= 128)
        return 128;
    if (cellEdge <= LargeEdge)
        return LargeEdge;
    return 0;
}

QString FlavourDirectory(int flavourEdge) {
    return cacheHome() +
           (flavourEdge > 128 ? QStringLiteral("/thumbnails/large") : QStringLiteral("/thumbnails/normal"));
}

QString EntryPath(const QString& file, int flavourEdge) {
    const QByteArray md5 = QCryptographicHash::hash(uriOf(file), QCryptographicHash::Md5).toHex();
    return FlavourDirectory(flavourEdge) + QLatin1Char('/') + QString::fromLatin1(md5) +
           QStringLiteral(".png");
}

QImage Read(const QString& file, int flavourEdge) {
    const QFileInfo info(file);
    if (flavourEdge <= 0 || !info.isFile())
        return {};
    QImageReader reader(EntryPath(file, flavourEdge), "png");
    reader.setDecideFormatFromContent(false);
    // An entry is at most a 256-pixel square; anything larger is not one of ours to trust.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > LargeEdge || size.height() > LargeEdge)
        return {};
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return {};
    if (image.text(QStringLiteral("Thumb::URI")) != QString::fromLatin1(uriOf(file)) ||
        image.text(QStringLiteral("Thumb::MTime")) != mtimeOf(info))
        return {}; // another file's, or the file changed since
    return image;
}

bool Write(const QString& file, int flavourEdge, const QImage& thumbnail) {
    const QFileInfo info(file);
    if (flavourEdge <= 0 || thumbnail.isNull() || !info.isFile())
        return false;
    const QString directory = FlavourDirectory(flavourEdge);
    // Never thumbnail the cache's own entries.
    if (info.absolutePath().startsWith(cacheHome() + QStringLiteral("/thumbnails")))
        return false;
    if (!QDir().mkpath(directory))
        return false;
    QFile::setPermissions(cacheHome() + QStringLiteral("/thumbnails"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QImage image = thumbnail;
    if (image.width() > flavourEdge || image.height() > flavourEdge)
        image = image.scaled(flavourEdge, flavourEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image.setColorSpace(QColorSpace()); // entries are sRGB by definition; no profile to carry
    image.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(uriOf(file)));
    image.setText(QStringLiteral("Thumb::MTime"), mtimeOf(info));
    image.setText(QStringLiteral("Thumb::Size"), QString::number(info.size()));
    image.setText(QStringLiteral("Software"), QStringLiteral("Velmora"));
    const QString entry = EntryPath(file, flavourEdge);
    // Written under a temporary name of the owner's alone and renamed over the
    // entry. Not forced to disk: a cache entry lost in a crash is only made again,
    // and a flush per thumbnail would cost more than its decoding.
    QTemporaryFile out(directory + QStringLiteral("/.velmora-XXXXXX.png"));
    if (!out.open())
        return false;
    QImageWriter writer(&out, "png");
    // For PNG the quality is the inverse of the deflate effort: 80 is zlib's
    // fastest level. A thumbnail of a photo barely compresses anyway, and the
    // default effort cost more than decoding from an EXIF thumbnail.
    writer.setQuality(80);
    if (!writer.write(image) || !out.flush())
        return false;
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(entry).constData()) != 0)
        return false;
    out.setAutoRemove(false); // it has become the entry
    // Thumbnails show private pictures: for the owner only, as the desktop's own are.
    QFile::setPermissions(entry, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

} // namespace ThumbnailCache
