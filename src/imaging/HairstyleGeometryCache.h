#pragma once

#include "imaging/HairstyleGeometry.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>

#include <mutex>

// The geometry of hairstyle files, read once per file: a sheet of 21 fits 21
// hairstyles and Next Hairstyle walks the same folder again and again. An entry
// holds while the file keeps its modification time and size; a file saved anew
// (the styles creator writes into User) is read again.
class HairstyleGeometryCache {
public:
    // The geometry of the file at path, whose picture is given as loaded (its
    // lower-left pixel is the background colour, as the overlay keys it).
    HairstyleGeometry geometryOf(const QString& path, const QImage& picture);
    // The same, loading the file only when the cache has no valid entry.
    HairstyleGeometry geometryOf(const QString& path);

    // How many pictures were analysed since the cache was made (reads that found a valid entry do not count).
    int analyses() const;
    void clear();

    static HairstyleGeometryCache& Shared();

private:
    struct Stamp {
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp stamp;
        HairstyleGeometry geometry;
    };
    static Stamp StampOf(const QString& path);
    bool lookUp(const QString& key, const Stamp& stamp, HairstyleGeometry& geometry) const;
    HairstyleGeometry store(const QString& key, const Stamp& stamp, const QImage& picture);

    mutable std::mutex m_lock;
    QHash<QString, Entry> m_entries;
    int m_analyses = 0;
};

// The background colour of a hairstyle picture: its lower-left pixel.
QRgb HairstyleBackground(const QImage& picture);
