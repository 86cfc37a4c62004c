#pragma once

#include <QString>

// The desktop's trash (QFile::moveToTrash). On a freedesktop system the trash
// for a file on the home file system is $XDG_DATA_HOME/Trash, made when first
// needed if $XDG_DATA_HOME exists; on another file system it is .Trash/<uid> or
// .Trash-<uid> at that file system's top. A file that has none of these cannot
// be moved to a trash at all.
namespace Trash {

// Whether the trash takes files from folder (exists, or can be made there).
bool ExistsFor(const QString& folder);

} // namespace Trash
