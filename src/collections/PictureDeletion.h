#pragma once

#include <QString>

class MainContext;
class ThumbnailList;

// Delete Photo(s) and Delete Gallery: after the confirmation of the hidden label
// questionLabel, the files of the selected entries go to the desktop's trash.
// Where the folder has no trash they are deleted for good, and the confirmation
// says so first. A file that cannot be moved or deleted is passed over; the
// list reloaded afterwards shows what is left.
void DeleteSelectedPictures(MainContext& main, const ThumbnailList& list, const QString& folder,
                            const QString& questionLabel);
