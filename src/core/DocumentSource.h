#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

// Where a new document's photo comes from, with what each source needs.
struct DocumentSource {
    enum class Kind { File, Clipboard, NextHairstyle };
    Kind kind = Kind::File;

    // File and NextHairstyle: the photo file.
    QString photoPath;

    // NextHairstyle: the document it follows: its hairstyle number, the
    // hairstyle's position and the photo view's size.
    qint32 styleNumber = 0;
    QPoint stylePosition;
    QSize photoViewSize;

    static DocumentSource FromFile(const QString& path) { return {Kind::File, path, 0, {}, {}}; }
    static DocumentSource FromClipboard() { return {Kind::Clipboard, {}, 0, {}, {}}; }
    static DocumentSource NextHairstyle(const QString& path, qint32 number, QPoint position, QSize viewSize) {
        return {Kind::NextHairstyle, path, number, position, viewSize};
    }
};
