/*
 * Scans one folder, without entering subfolders, and makes a thumbnail entry of path and caption
 * for each file that Pictures::IsListablePicture accepts.
 */
#include "collections/PictureFolder.h"

#include "components/pictures/PictureReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

QList<ThumbnailModel::Entry> ListPictureFolder(const QString& folder) {
    QList<ThumbnailModel::Entry> entries;
    QDirIterator it(folder, QDir::Files); // hidden files are not listed
    while (it.hasNext()) {
        it.next();
        if (Pictures::IsListablePicture(it.filePath()))
            entries.append({it.filePath(), it.fileInfo().completeBaseName()});
    }
    return entries;
}
