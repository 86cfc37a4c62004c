#include "collections/DocumentSnapshot.h"

#include "core/Document.h"
#include "core/MainContext.h"
#include "core/WorkingState.h"

QImage SnapshotActiveDocument(MainContext& main, const std::function<void()>& enterMoveResizeMode) {
    if (!main.activeDocument())
        return {};
    enterMoveResizeMode();
    // The mode reset may have made another window active; the snapshot is of the one now active.
    Document* document = main.activeDocument();
    if (!document)
        return {};
    return document->WindowSnapshot();
}
