#pragma once

#include <QIcon>
#include <QString>

// The pictures of the tool buttons and the hairstyle type buttons, drawn by the
// program itself at 24 x 24.
namespace Glyphs {

// The glyph of a tool button by its object name; an empty icon for unknown names.
QIcon ToolGlyph(const QString& objectName);

// A small head with the hair of hairstyle type 0..6.
QIcon TypeGlyph(int typeIndex);

} // namespace Glyphs
