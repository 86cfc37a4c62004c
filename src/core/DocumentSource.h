#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

// Where a new document's photo comes from, with what each source needs.
struct DocumentSource {
    enum class Kind { File, Clipboard, Scan, NextHairstyle };
    Kind kind = Kind::File;

    // File and NextHairstyle: the photo file.
    QString photoPath;

    // NextHairstyle: the document it follows: the folder, type and number of
    // its hairstyle, the hairstyle's position, turn and mirroring and the
    // photo view's size. The new document shows the next hairstyle of that
    // folder and type, whatever the catalogue shows meanwhile.
    QString styleFolder;
    int typeIndex = 0;
    qint32 styleNumber = 0;
    QPoint stylePosition;
    QSize photoViewSize;
    double styleAngle = 0.0;
    bool styleMirrored = false;

    // Clipboard: the picture already taken from it, or null to take it now.
    // Scan: the scanned picture.
    QImage picture;

    // File, Clipboard and Scan: the room the window may take when photos open
    // fitted to the work area; empty: the standard size.
    QSize workArea;

    // How the window's caption and its questions name the photo ("Pasted photo 2",
    // "Scan 1"); empty: the photo file's name.
    QString photoName;

    static DocumentSource FromFile(const QString& path) {
        DocumentSource source;
        source.photoPath = path;
        return source;
    }
    static DocumentSource FromClipboard(QImage picture = {}, QString name = {}) {
        DocumentSource source;
        source.kind = Kind::Clipboard;
        source.picture = std::move(picture);
        source.photoName = std::move(name);
        return source;
    }
    static DocumentSource FromScan(QImage picture, QString name = {}) {
        DocumentSource source;
        source.kind = Kind::Scan;
        source.picture = std::move(picture);
        source.photoName = std::move(name);
        return source;
    }
    static DocumentSource NextHairstyle(const QString& path, const QString& folder, int type, qint32 number,
                                        QPoint position, QSize viewSize, double angle = 0.0,
                                        bool mirrored = false, QString name = {}) {
        DocumentSource source;
        source.kind = Kind::NextHairstyle;
        source.photoPath = path;
        source.styleFolder = folder;
        source.typeIndex = type;
        source.styleNumber = number;
        source.stylePosition = position;
        source.photoViewSize = viewSize;
        source.styleAngle = angle;
        source.styleMirrored = mirrored;
        source.photoName = std::move(name);
        return source;
    }
};
