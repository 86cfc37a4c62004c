#pragma once

#include <QString>

// The Debian package puts the program in a read-only folder (/usr/lib/velmora9)
// and the workspace it ships in /usr/share/velmora9. Photos, gallery and own
// hairstyles belong to the user, so on start the program lays that workspace out
// in a folder of the user's and works there.
namespace PackagedWorkspace {

// Beside the packaged program: names, relative to the program's folder, the
// folder holding the workspace the package ships.
inline constexpr auto MarkerName = "velmora9-package";
// The setting that names the user's workspace folder; ~/Velmora9 without it.
inline constexpr auto FolderSetting = "WorkspaceFolder";

// The shipped workspace when programFolder holds the package's marker, else empty.
QString ShippedWorkspace(const QString& programFolder);

// The user's workspace folder: the setting's folder, or Velmora9 in the home folder.
QString UserFolder();

// Copies the shipped workspace into target: every folder is made, every file
// that is not there yet is copied, and the language files (*.ini at the top)
// are brought up to date. Nothing else that exists is overwritten. False with
// error set when the target cannot be made or written.
bool LayOut(const QString& shipped, const QString& target, QString* error);

struct Resolution {
    QString programDir; // the base of every workspace path, ending in '/'
    QString error;      // set when the user's folder could not be laid out
    bool packaged = false;
};
// The program folder for the workspace paths: the program's own folder for a
// portable copy; for the packaged program, the user's folder laid out from the
// shipped workspace (or, when that fails, the shipped one, read-only).
Resolution ResolveProgramDir(const QString& programFolder);

} // namespace PackagedWorkspace
