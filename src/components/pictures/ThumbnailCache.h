#pragma once

#include <QImage>
#include <QString>

// The desktop's shared thumbnail cache ($XDG_CACHE_HOME/thumbnails): PNG files
// named by the MD5 of the file's URI, in "normal" (128 pixels) and "large"
// (256 pixels), each saying which file and which modification time it shows.
// Any file manager or photo viewer reads the same entries.
namespace ThumbnailCache {

// The largest edge the cache holds: thumbnails for bigger cells are not cached.
inline constexpr int LargeEdge = 256;

// The edge of the cache flavour that serves a cell of the given edge (128 or
// 256), or 0 when the cell is larger than any flavour.
int FlavourEdge(int cellEdge);
// The cache folder of a flavour edge: <cache home>/thumbnails/normal or large.
QString FlavourDirectory(int flavourEdge);
// The entry's file for a picture file, in the flavour of the given edge.
QString EntryPath(const QString& file, int flavourEdge);

// The cached thumbnail of the file in that flavour, or a null picture when there
// is none, it shows another file or an older version of it, or it is damaged.
QImage Read(const QString& file, int flavourEdge);
// Stores a thumbnail of the file (scaled down to the flavour when larger),
// replacing any entry; written whole under a temporary name and renamed, so a
// reader never sees half an entry. False when it could not be written.
bool Write(const QString& file, int flavourEdge, const QImage& thumbnail);

} // namespace ThumbnailCache
