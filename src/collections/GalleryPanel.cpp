/*
 * Side panel that lists the pictures in the gallery folder and adds the active document to it. The
 * constructor places a row of buttons above the thumbnail list, connects Delete and Maximize, and
 * binds the Gallery page command to showGalleryPage. showGalleryPage makes the panel visible,
 * takes a snapshot of the document after the mode reset, and may swap it for the full-size
 * composition. It then stores the picture, marks the document saved and reports the new file.
 * Every store or delete reloads the list.
 */
#include "collections/GalleryPanel.h"

#include "collections/DocumentSnapshot.h"
#include "collections/FullSizeComposition.h"
#include "collections/GalleryStore.h"
#include "collections/PictureDeletion.h"
#include "collections/PictureFolder.h"
#include "components/pictures/PictureSaving.h"
#include "components/platform/Dialogs.h"
#include "components/platform/FileChecks.h"
#include "components/widgets/Glyphs.h"
#include "components/widgets/ThumbnailList.h"
#include "core/Document.h"
#include "core/MainContext.h"
#include "core/WorkingState.h"

#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

GalleryPanel::GalleryPanel(MainContext& main, QWidget* parent)
    : QWidget(parent), ImageEnMView3(new ThumbnailList(this)),
      BT_DELGALLERY(new QPushButton(tr("Delete Gallery"), this)), BT_VERGALLERY(new QToolButton(this)),
      BTMAX3(new QToolButton(this)), m_main(main) {
    ImageEnMView3->setObjectName(QStringLiteral("ImageEnMView3"));
    ImageEnMView3->view()->setAccessibleName(tr("Gallery"));
    ImageEnMView3->setMultiSelection(true);
    BT_DELGALLERY->setObjectName(QStringLiteral("BT_DELGALLERY"));
    BT_DELGALLERY->setToolTip(tr("Delete gallery photos"));
    BT_DELGALLERY->setAccessibleName(tr("Delete Gallery"));
    BT_VERGALLERY->setObjectName(QStringLiteral("BT_VERGALLERY"));
    BT_VERGALLERY->setToolTip(tr("See 21 Gallery Photos"));
    BT_VERGALLERY->setAccessibleName(tr("See 21 Gallery Photos"));
    BT_VERGALLERY->setIcon(Glyphs::ToolGlyph(QStringLiteral("BT_VERTODOS")));
    BT_VERGALLERY->setAutoRaise(true);
    BTMAX3->setObjectName(QStringLiteral("BTMAX3"));
    BTMAX3->setToolTip(tr("Maximize"));
    BTMAX3->setAccessibleName(tr("Maximize"));
    BTMAX3->setIcon(Glyphs::ToolGlyph(QStringLiteral("BTMAX")));
    BTMAX3->setAutoRaise(true);
    BTMAX3->setProperty("Tag", 0);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->addWidget(BT_DELGALLERY, 1);
    buttons->addWidget(BT_VERGALLERY);
    buttons->addWidget(BTMAX3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(ImageEnMView3, 1);

    connect(BT_DELGALLERY, &QPushButton::clicked, this, &GalleryPanel::deleteGallery);
    connect(BTMAX3, &QToolButton::clicked, this, &GalleryPanel::toggleGalleryListSize);
    m_main.bindHandler(CommandId::GalleryPageButton, [this] { showGalleryPage(); });
}

QString GalleryPanel::folder() const {
    // An empty m_folder falls back to the program's Gallery folder.
    return m_folder.isEmpty() ? m_main.ProgramDir() + QStringLiteral("Gallery") : m_folder;
}

void GalleryPanel::setFolder(const QString& folder, bool fullSizeLooks) {
    m_folder = folder;
    m_fullSizeLooks = fullSizeLooks;
    // Changing the folder reloads the list at once.
    RefreshGallery();
}

void GalleryPanel::RefreshGallery() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImageEnMView3->setEntries(ListPictureFolder(folder()));
    QApplication::restoreOverrideCursor();
}

QString GalleryPanel::StorePicture(const QImage& picture, QWidget* errorParent) {
    const QString target = folder();
    QString error;
    QString stored;
    {
        const WaitCursor wait;
        // The list's current entry count goes to GalleryStore along with the target folder.
        stored = GalleryStore::StorePicture(picture, target, ImageEnMView3->count(), &error);
    }
    if (stored.isEmpty())
        Dialogs::ShowError(errorParent ? errorParent : m_main.mainWidget(), error);
    // The list is reloaded even when storing failed.
    RefreshGallery();
    return stored;
}

void GalleryPanel::deleteGallery() {
    // The selection is deleted from the folder the list shows, then the list is reloaded to match.
    DeleteSelectedPictures(m_main, *ImageEnMView3, folder(), QStringLiteral("Label10"));
    RefreshGallery();
}

void GalleryPanel::toggleGalleryListSize() {
    emit maximizeToggled();
}

void GalleryPanel::showGalleryPage() {
    emit sidePanelNeeded();
    // The lambda emits the mode request before the snapshot is taken, so the snapshot has no grab
    // handles; it is null when no document is open.
    QImage snapshot = SnapshotActiveDocument(m_main, [this] { emit moveResizeModeRequested(); });
    // The document is read after the snapshot because the mode reset may have made another window
    // active.
    Document* doc = m_main.activeDocument();
    if (m_fullSizeLooks && doc && !snapshot.isNull()) {
        // A client's look goes on the handout: it is kept at the photo's own resolution.
        FullSizeComposition composed;
        {
            const WaitCursor wait;
            composed = ComposeFullSize(*doc);
        }
        // A failed composition shows its error and returns without storing anything or showing the
        // Gallery page.
        if (!composed.ok()) {
            Dialogs::ShowError(m_main.mainWidget(), composed.error);
            return;
        }
        snapshot = composed.picture;
    }
    if (!snapshot.isNull()) {
        const QString stored = StorePicture(snapshot);
        // The document is marked saved and lookStored is emitted only when a file was written and
        // a document exists.
        if (!stored.isEmpty() && doc) {
            doc->MarkSaved();
            emit lookStored(stored, *doc);
        }
    }
    // The Gallery page is shown even when no document was open and nothing was stored.
    m_main.showSidePage(SidePage::Gallery, false);
}
