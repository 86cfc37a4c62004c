/*
 * Builds the confirmation text for deleting the pictures selected in a thumbnail list, then
 * deletes them. DeleteSelectedPictures collects the paths of the selected rows and asks the
 * question that DeletionQuestion builds. After a Yes, each file goes to the trash when the folder
 * has one, or is removed otherwise.
 */
#include "collections/PictureDeletion.h"

#include "components/platform/Dialogs.h"
#include "components/platform/FileChecks.h"
#include "components/platform/Trash.h"
#include "components/widgets/ThumbnailList.h"
#include "core/MainContext.h"

#include <QFile>
#include <QFileInfo>

QString DeletionQuestion(MainContext& main, const QString& questionLabel, const QStringList& paths) {
    QString question = main.MessageText(questionLabel) + QStringLiteral("\n");
    // At most kNamedDeletions names are listed. For example, 8 paths give five file names and then
    // Label202 with %1 set to 3.
    for (const QString& path : paths.mid(0, kNamedDeletions))
        question += QStringLiteral("\n") + QFileInfo(path).fileName();
    if (paths.size() > kNamedDeletions)
        question += QStringLiteral("\n") +
                    main.MessageText(QStringLiteral("Label202")).arg(paths.size() - kNamedDeletions);
    return question;
}

void DeleteSelectedPictures(MainContext& main, const ThumbnailList& list, const QString& folder,
                            const QString& questionLabel) {
    QStringList paths;
    for (int row : list.selectedRows())
        paths.append(list.entry(row).path);
    // Nothing the user can see is picked: there is nothing to ask about.
    if (paths.isEmpty())
        return;
    // The trash check comes before the question, so the question can add Label36's note when the
    // files will be removed for good.
    const bool trash = Trash::ExistsFor(folder);
    QString question = DeletionQuestion(main, questionLabel, paths);
    if (!trash)
        question += QStringLiteral("\n\n") + main.MessageText(QStringLiteral("Label36"));
    if (!Dialogs::AskYesNo(main.mainWidget(), question, Dialogs::DefaultAnswer::No))
        return;
    // The wait cursor stays up until the loop ends.
    WaitCursor wait;
    for (const QString& path : std::as_const(paths)) {
        if (trash)
            QFile::moveToTrash(path);
        else
            QFile::remove(path);
    }
}
