/*
 * Keeps the analysed geometry of hairstyle files in memory, keyed by absolute path and checked
 * against the file's modification time and size. Both geometryOf overloads stamp the file, try
 * lookUp, and on a miss or a changed stamp call store, which analyses the picture against its
 * lower-left colour and records it. The mutex guards the entries and the count of analyses, while
 * the analysis itself runs outside it.
 */
#include "imaging/HairstyleGeometryCache.h"

#include <QFileInfo>
#include <QImageReader>

QRgb HairstyleBackground(const QImage& picture) {
    if (picture.isNull())
        return qRgb(255, 255, 255);
    // The lower-left pixel is taken as the key colour; a null picture falls back to white.
    return picture.pixel(0, picture.height() - 1);
}

HairstyleGeometryCache::Stamp HairstyleGeometryCache::StampOf(const QString& path) {
    const QFileInfo info(path);
    // Anything that is not a regular file gets the default stamp, whose size of -1 the callers
    // read as not cacheable.
    if (!info.isFile())
        return {};
    return {info.lastModified(), info.size()};
}

bool HairstyleGeometryCache::lookUp(const QString& key, const Stamp& stamp,
                                    HairstyleGeometry& geometry) const {
    const std::lock_guard guard(m_lock);
    const auto it = m_entries.constFind(key);
    if (it == m_entries.cend() || !(it->stamp == stamp))
        return false;
    geometry = it->geometry;
    return true;
}

HairstyleGeometry HairstyleGeometryCache::store(const QString& key, const Stamp& stamp,
                                                const QImage& picture) {
    // Analysed before the lock is taken, so two callers that miss together may both analyse one
    // file; the later insert replaces the earlier entry.
    const HairstyleGeometry geometry = AnalyseHairstyle(picture, HairstyleBackground(picture));
    const std::lock_guard guard(m_lock);
    ++m_analyses;
    // A file that cannot be stamped (gone, unreadable) is analysed but not kept.
    if (stamp.size >= 0)
        m_entries.insert(key, Entry{stamp, geometry});
    return geometry;
}

HairstyleGeometry HairstyleGeometryCache::geometryOf(const QString& path, const QImage& picture) {
    const QString key = QFileInfo(path).absoluteFilePath();
    const Stamp stamp = StampOf(path);
    HairstyleGeometry geometry;
    if (stamp.size >= 0 && lookUp(key, stamp, geometry))
        return geometry;
    return store(key, stamp, picture);
}

HairstyleGeometry HairstyleGeometryCache::geometryOf(const QString& path) {
    const QString key = QFileInfo(path).absoluteFilePath();
    const Stamp stamp = StampOf(path);
    HairstyleGeometry geometry;
    if (stamp.size >= 0 && lookUp(key, stamp, geometry))
        return geometry;
    QImageReader reader(path);
    return store(key, stamp, reader.read());
}

int HairstyleGeometryCache::analyses() const {
    const std::lock_guard guard(m_lock);
    return m_analyses;
}

void HairstyleGeometryCache::clear() {
    const std::lock_guard guard(m_lock);
    m_entries.clear();
}

HairstyleGeometryCache& HairstyleGeometryCache::Shared() {
    static HairstyleGeometryCache shared;
    return shared;
}
