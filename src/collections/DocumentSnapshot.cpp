#include "collections/DocumentSnapshot.h"

#include "core/Document.h"
#include "core/MainContext.h"
#include "core/WorkingState.h"

QImage SnapshotActiveDocument(MainContext& main) {
    if (!main.activeDocument())
        return {};
    main.click(CommandId::BT_SCROLL);
    // The mode reset may have made another window active; the snapshot is of the one now active.
    Document* document = main.activeDocument();
    if (!document)
        return {};
    return document->WindowSnapshot();
}
