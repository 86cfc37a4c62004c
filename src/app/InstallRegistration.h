#pragma once

// What an installation stores for the program: the installed version, and the
// hairstyle folder and type to start with. Values already there are kept.
void RegisterInstallation();
