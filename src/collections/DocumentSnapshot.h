#pragma once

#include <functional>

class MainContext;

// Save As and Add to Gallery store the active document as the user sees it: the
// mode reset first (enterMoveResizeMode: it records the hairstyle's place and
// drops the grab handles), then the client area as painted, 24-bit, into the
// work view ImageEnView1. False when no document is open.
bool SnapshotActiveDocument(MainContext& main, const std::function<void()>& enterMoveResizeMode);
