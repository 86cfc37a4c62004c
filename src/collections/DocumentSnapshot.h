#pragma once

#include <functional>

class MainContext;

#include <QImage>

// Save As, Add to Gallery and Print store the active document as the user sees
// it: the mode reset first (enterMoveResizeMode: it records the hairstyle's
// place and drops the grab handles), then the client area as painted, 24-bit.
// Null when no document is open.
QImage SnapshotActiveDocument(MainContext& main, const std::function<void()>& enterMoveResizeMode);
