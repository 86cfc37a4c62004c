#include "collections/DocumentSnapshot.h"

#include "core/Document.h"
#include "core/MainContext.h"
#include "core/WorkingState.h"

bool SnapshotActiveDocument(MainContext& main, const std::function<void()>& enterMoveResizeMode) {
    if (!main.activeDocument())
        return false;
    enterMoveResizeMode();
    // The mode reset may have made another window active; the snapshot is of the one now active.
    Document* document = main.activeDocument();
    if (!document)
        return false;
    main.state().ImageEnView1 = document->WindowSnapshot();
    return true;
}
