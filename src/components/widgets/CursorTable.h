#pragma once

#include <QCursor>

// The ten custom cursors of the retouch tools, in numbered slots 2..11. Each is
// 32 x 32 with its hot spot at the top-left pixel; the drawn tip sits where the
// tool acts, at a fixed offset below the pointer position.
namespace CursorTable {

enum Slot {
    Pen = 2,
    Flood = 3,
    Smooth = 4,
    Clone = 5,
    North = 6,
    South = 7,
    West = 8,
    East = 9,
    Drop = 10,
    Spray = 11,
};

// Draws and registers the ten cursors in the order 10, 2, 3, 4, 5, 11, 6, 7, 8, 9.
// Registering again replaces them with identical ones.
void RegisterCustomCursors();

// The cursor in a slot; the arrow for a slot that holds none.
QCursor Cursor(int slot);

// Where the drawn tip of a slot's cursor lies, relative to its hot spot.
QPoint TipOffset(int slot);

} // namespace CursorTable
