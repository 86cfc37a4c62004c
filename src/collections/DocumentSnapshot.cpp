#include "collections/DocumentSnapshot.h"

#include "app/MainContext.h"
#include "app/WorkingState.h"
#include "document/PhotoDocument.h"

bool SnapshotActiveDocument(MainContext& main) {
    if (!main.activeDocument())
        return false;
    main.click(QStringLiteral("BT_SCROLL"));
    // The mode reset may have made another window active; the snapshot is of the one now active.
    TF_FILHO* document = main.activeDocument();
    if (!document)
        return false;
    main.state().ImageEnView1 = document->WindowSnapshot();
    return true;
}
