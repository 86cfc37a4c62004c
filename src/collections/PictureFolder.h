#pragma once

#include "components/widgets/ThumbnailList.h"

#include <QList>
#include <QString>

// The pictures of a folder in the order the file system gives them: ordinary,
// not hidden, files whose extension names a format we read and whose content is
// that format.
// Each caption is the file name without its extension.
QList<ThumbnailModel::Entry> ListPictureFolder(const QString& folder);
