#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

// Where a new document's photo comes from, with what each source needs.
struct DocumentSource {
    enum class Kind { File, Clipboard, NextHairstyle };
    Kind kind = Kind::File;

    // File and NextHairstyle: the photo file.
    QString photoPath;

    // NextHairstyle: the document it follows: the folder, type and number of
    // its hairstyle, the hairstyle's position and the photo view's size. The
    // new document shows the next hairstyle of that folder and type, whatever
    // the catalogue shows meanwhile.
    QString styleFolder;
    int typeIndex = 0;
    qint32 styleNumber = 0;
    QPoint stylePosition;
    QSize photoViewSize;

    // Clipboard: the picture already taken from it, or null to take it now.
    QImage picture;

    // How the window's caption and its questions name the photo ("Pasted photo 2",
    // "Scan 1"); empty: the photo file's name.
    QString photoName;

    static DocumentSource FromFile(const QString& path) {
        return {Kind::File, path, {}, 0, 0, {}, {}, {}, {}};
    }
    static DocumentSource FromClipboard(QImage picture = {}, QString name = {}) {
        return {Kind::Clipboard, {}, {}, 0, 0, {}, {}, std::move(picture), std::move(name)};
    }
    static DocumentSource NextHairstyle(const QString& path, const QString& folder, int type, qint32 number,
                                        QPoint position, QSize viewSize, QString name = {}) {
        return {Kind::NextHairstyle, path, folder, type, number, position, viewSize, {}, std::move(name)};
    }
};
