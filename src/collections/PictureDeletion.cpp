#include "collections/PictureDeletion.h"

#include "components/platform/Dialogs.h"
#include "components/platform/FileChecks.h"
#include "components/platform/Trash.h"
#include "components/widgets/ThumbnailList.h"
#include "core/MainContext.h"

#include <QFile>

void DeleteSelectedPictures(MainContext& main, const ThumbnailList& list, const QString& folder,
                            const QString& questionLabel) {
    const bool trash = Trash::ExistsFor(folder);
    QString question = main.MessageText(questionLabel);
    if (!trash)
        question += QStringLiteral("\n\n") + main.MessageText(QStringLiteral("Label36"));
    if (!Dialogs::AskYesNo(main.mainWidget(), question))
        return;
    WaitCursor wait;
    for (int row : list.selectedRows()) {
        const QString path = list.entry(row).path;
        if (trash)
            QFile::moveToTrash(path);
        else
            QFile::remove(path);
    }
}
