#pragma once

#include <QImage>
#include <array>

// The sample hairstyle library: which folders and types it has, how many
// hairstyles each holds, and the drawing of one hairstyle.
namespace StyleGen {

inline constexpr std::array<const char*, 6> kFolders{"Styles1", "Styles2", "Styles3",
                                                     "Styles4", "Styles5", "User"};
inline constexpr std::array<const char*, 7> kTypes{"Short and Light", "Short and Dark", "Medium and Light",
                                                   "Medium and Dark", "Long and Light", "Long and Dark",
                                                   "For Men"};

// Number of hairstyles in a folder (index into kFolders) and type (index into
// kTypes): 6 .. 30.
int StyleCount(int folder, int type);

// Draws hairstyle `number` (1 .. StyleCount) of a folder and type: hair on a
// white background, the face area white, every dimension 90 .. 260 pixels, at
// most 256 colours with pure white only in the background. The same arguments
// always give the same pixels.
QImage DrawHairstyle(int folder, int type, int number);

// The name of the cut hairstyle `number` of a folder and type is drawn as.
const char* CutName(int folder, int type, int number);

} // namespace StyleGen
