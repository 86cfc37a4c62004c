#pragma once

#include <QString>
#include <QStringList>

class MainContext;
class ThumbnailList;

// How many files the deletion question names one by one; the rest are counted.
inline constexpr qsizetype kNamedDeletions = 5;

// The question of the hidden label questionLabel followed by the names of the
// files: the first kNamedDeletions, then how many more.
QString DeletionQuestion(MainContext& main, const QString& questionLabel, const QStringList& paths);

// Delete Photo(s) and Delete Gallery: after the confirmation of the hidden label
// questionLabel, which names the files and has No as its default, the files of
// the selected entries go to the desktop's trash. Where the folder has no trash
// they are deleted for good, and the confirmation says so first. With nothing
// selected nothing is asked. A file that cannot be moved or deleted is passed
// over; the list reloaded afterwards shows what is left.
void DeleteSelectedPictures(MainContext& main, const ThumbnailList& list, const QString& folder,
                            const QString& questionLabel);
