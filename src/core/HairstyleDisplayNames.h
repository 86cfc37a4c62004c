#pragma once

#include "components/platform/Wording.h"
#include "core/HairstyleLibrary.h"

#include <QString>

// The hairstyle library's folders and types as the user reads them, in the
// current language. On disk, in the settings and in the type list they keep
// their English names.
namespace HairstyleLibrary {

inline QString TypeDisplayName(int typeIndex) {
    const QString caption = TypeCaption(typeIndex);
    return caption.isEmpty() ? caption : Wording::Text(caption.toUtf8().constData());
}

inline QString FolderDisplayName(const QString& folder) {
    return IsFolderName(folder) ? Wording::Text(folder.toUtf8().constData()) : folder;
}

} // namespace HairstyleLibrary
