#pragma once

#include <QString>

// The program's name: the executable's base name ("Velmora9"). The settings key
// and the language files' IdName derive from it, so renaming the program moves both.
QString ProgramName();

// Tests run under another executable name and pose as the program with this.
void SetProgramName(const QString& name);
