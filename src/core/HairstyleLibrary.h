#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The hairstyle library beside the program: six folders, seven type folders in
// each, and in those the pictures 1.GIF, 2.GIF, ... Libraries copied from other
// machines may spell extensions and type folders in other letter cases; every
// path built here finds the file whatever the case.
namespace HairstyleLibrary {

// "Styles1".."Styles5", "User"
const QStringList& FolderNames();
// "Short and Light", ..., "For Men", in type-list order
const QStringList& TypeCaptions();

bool IsFolderName(const QString& name);
// -1 when text is not one of the seven type captions
int TypeIndexOf(const QString& caption);
QString TypeCaption(int typeIndex);

// The design-time choice, used when the stored one names nothing known.
inline constexpr const char* DefaultFolder = "Styles4";
inline constexpr int DefaultTypeIndex = 0; // "Short and Light"

// Folder of a folder and type, as it exists on disk (case-insensitive match), or
// the canonical path when none exists.
QString TypeFolderPath(const QString& programDir, const QString& folder, int typeIndex);
// Path of hairstyle N, found whatever the case of its extension; the canonical
// "N.GIF" path when no such file exists.
QString HairstylePath(const QString& programDir, const QString& folder, int typeIndex, qint64 number);
bool HairstyleExists(const QString& programDir, const QString& folder, int typeIndex, qint64 number);

// The number of a hairstyle file name ("12.GIF" gives 12): a plain decimal of
// 1..2^31-1 without sign or leading zeros, and a ".gif" extension in any case;
// 0 for any other name.
qint32 NumberOfFileName(const QString& fileName);

struct Entry {
    qint32 number = 0;
    QString path;
};

// Puts entries found in file-system order into list order: by number, whatever
// order the file system returns them in, with or without gaps.
QList<Entry> ArrangeInListOrder(const QList<Entry>& inFoundOrder);

// The hairstyles of a folder and type: ordinary files only, names that are not
// plain numbers skipped, one entry per number; in list order.
QList<Entry> ListHairstyles(const QString& programDir, const QString& folder, int typeIndex);

// "12 - S3: Long and Light", or "3 - U: For Men" for the user's folder.
QString DocumentCaption(const QString& folder, int typeIndex, qint32 number);

} // namespace HairstyleLibrary
