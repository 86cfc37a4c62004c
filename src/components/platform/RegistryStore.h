#pragma once

#include <QString>

// Stand-in for the per-user registry: string values under a key such as
// "Software\Velmora9" of HKEY_CURRENT_USER. The key maps to a QSettings store
// whose organisation and application are the key's first component after
// "Software"; deeper components become groups. Nothing is cached: every call
// opens the store, does its one operation and closes it again.
namespace Registry {

inline constexpr auto CurrentUser = "HKEY_CURRENT_USER";

enum Mode { Write = 0, Read = 1, Delete = 2 };

// Read: text := the value, empty when absent. Write: stores text. Delete: removes
// the value and then a subkey of that name. With create, a read also creates the
// (empty) key, as the registry would. Returns false for a root other than the
// current user's or an unusable key path.
bool Access(const QString& root, const QString& keyPath, const QString& valueName, QString& text, bool create,
            int mode);

// The program's own key, "Software\" + the executable's base name.
QString ProgramKey();

// Convenience wrappers over Access for the program's own key. WriteValue
// returns false when the value did not reach the store's file.
QString ReadValue(const QString& valueName);
bool WriteValue(const QString& valueName, const QString& text);

// The file that holds the program's own key, for telling the user where a
// write failed.
QString StoreFileName();

} // namespace Registry
