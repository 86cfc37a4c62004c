#pragma once

#include <QImage>

class MainContext;

// The picture in the clipboard as a photo for a new document: null, after
// telling the user why, when the clipboard holds no readable picture (text,
// nothing, or bytes that only claim to be a picture) or one too large to take.
// Paste and the document both check with it, so a paste that cannot succeed
// changes nothing.
QImage TakeClipboardPhoto(MainContext& main);
