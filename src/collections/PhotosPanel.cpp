/*
 * The Photos tab widget: a multi-select thumbnail list of the pictures in its folder, with a
 * Delete and a Maximize button above it. A plain click on a photo opens it as a new document.
 * Delete asks for confirmation and removes the selected files. The main context routes the Save As
 * and Export Full Size commands to this panel. Each action that can change the folder ends with
 * RefreshPhotos, which reads the folder again. Save As takes a snapshot of the active document,
 * asks for a path and a JPEG quality, and writes the file on a background worker.
 */
#include "collections/PhotosPanel.h"

#include "collections/DocumentSnapshot.h"
#include "collections/FullSizeComposition.h"
#include "collections/PictureDeletion.h"
#include "collections/PictureFolder.h"
#include "components/pictures/PictureReader.h"
#include "components/pictures/PictureSaving.h"
#include "components/platform/Dialogs.h"
#include "components/platform/Wording.h"
#include "components/widgets/BackgroundWork.h"
#include "components/widgets/Glyphs.h"
#include "components/widgets/ThumbnailList.h"
#include "core/Document.h"
#include "core/DocumentSource.h"
#include "core/MainContext.h"
#include "core/WorkingState.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The worker's result: saved is true only when WriteReplacing succeeded; otherwise error holds
// whatever encoding or writing reported.
struct SaveOutcome {
    bool saved = false;
    QString error;
};

// Encodes and writes the picture on a worker, the window going on meanwhile;
// std::nullopt when the user cancelled before the file was renamed into place.
std::optional<SaveOutcome> SaveInBackground(QWidget* window, const QImage& picture, const QString& path,
                                            int jpegQuality) {
    BackgroundWork::Texts texts;
    texts.title = Wording::Text("Save As");
    texts.label = Wording::Text("Saving %1...").arg(QFileInfo(path).fileName());
    return BackgroundWork::Run(
        window, texts, [picture, path, jpegQuality](BackgroundWork::Progress& progress) {
            SaveOutcome outcome;
            const QByteArray bytes = PictureSaving::Encode(picture, path, jpegQuality, &outcome.error);
            if (bytes.isEmpty())
                return outcome;
            // Half of the progress is reported once encoding has produced bytes; the other half
            // comes after the write.
            progress.setPercent(50);
            // The temporary file and the rename: whole, or not at all.
            if (!progress.commit())
                return outcome;
            outcome.saved = PictureSaving::WriteReplacing(bytes, path, &outcome.error, picture);
            progress.setPercent(100);
            return outcome;
        });
}

} // namespace

PhotosPanel::PhotosPanel(MainContext& main, QWidget* parent)
    : QWidget(parent), photoList(new ThumbnailList(this)),
      BTDELETE(new QPushButton(tr("Delete Photo(s)"), this)), BTMAX1(new QToolButton(this)), m_main(main) {
    // SidePanelLayout finds this list by its object name to change its thumbnail size, so the name
    // must stay as it is.
    photoList->setObjectName(QStringLiteral("ImageEnMView1"));
    photoList->view()->setAccessibleName(tr("Photos"));
    photoList->setMultiSelection(true);
    photoList->setUsesThumbnailCache(true);
    BTDELETE->setObjectName(QStringLiteral("BTDELETE"));
    BTDELETE->setToolTip(tr("Delete 1 or + photos"));
    BTDELETE->setAccessibleName(tr("Delete Photo(s)"));
    // SidePanelLayout finds this button by name and stores the maximized state in its "Tag"
    // property: 0 is normal, 1 is maximized.
    BTMAX1->setObjectName(QStringLiteral("BTMAX1"));
    BTMAX1->setToolTip(tr("Maximize"));
    BTMAX1->setAccessibleName(tr("Maximize"));
    BTMAX1->setIcon(Glyphs::ToolGlyph(QStringLiteral("BTMAX")));
    BTMAX1->setAutoRaise(true);
    BTMAX1->setProperty("Tag", 0);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->addWidget(BTDELETE, 1);
    buttons->addWidget(BTMAX1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(photoList, 1);

    connect(photoList, &ThumbnailList::mouseReleased, this, &PhotosPanel::photosListClicked);
    connect(BTDELETE, &QPushButton::clicked, this, &PhotosPanel::deletePhotos);
    connect(BTMAX1, &QToolButton::clicked, this, &PhotosPanel::togglePhotosListSize);
    // These commands reach the panel through handlers registered on the main context, not through
    // its own buttons.
    m_main.bindHandler(CommandId::SaveAs, [this] { saveAs(); });
    m_main.bindHandler(CommandId::ExportFullSize, [this] { exportFullSize(); });
}

QString PhotosPanel::folder() const {
    // An empty m_folder means the folder is the program folder's "Photos", so the list and Save As
    // both start there.
    return m_folder.isEmpty() ? m_main.ProgramDir() + QStringLiteral("Photos") : m_folder;
}

void PhotosPanel::setFolder(const QString& folder) {
    m_folder = folder;
    RefreshPhotos();
}

void PhotosPanel::RefreshPhotos() {
    // The wait cursor covers both the folder scan and the refill of the list, and is restored
    // right after.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    photoList->setEntries(ListPictureFolder(folder()));
    QApplication::restoreOverrideCursor();
}

void PhotosPanel::photosListClicked(int row, Qt::MouseButton, Qt::KeyboardModifiers modifiers) {
    // Ctrl and Shift pick photos (to delete them, say); only a plain click opens one.
    if (row < 0 || row >= photoList->count() || (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
        return;
    // A double click opens the photo once: its first click already did.
    if (photoList->view()->endsDoubleClick())
        return;
    // Handlers of this signal may change the list, so the row is checked against the count again
    // before it is read.
    emit moveResizeModeRequested();
    if (row >= photoList->count())
        return;
    const QString path = photoList->entry(row).path;
    WorkingState& s = m_main.state();
    s.PhotoFileName = path;
    s.NextStyleNumber = 0;
    m_main.CreateDocument(DocumentSource::FromFile(path));
    m_main.UpdateCommandState(true);
}

void PhotosPanel::deletePhotos() {
    DeleteSelectedPictures(m_main, *photoList, folder(), QStringLiteral("Label6"));
    // Reloading shows what is left, including any file that could not be removed.
    RefreshPhotos();
}

void PhotosPanel::togglePhotosListSize() {
    emit maximizeToggled();
}

void PhotosPanel::exportFullSize() {
    if (!m_main.activeDocument())
        return;
    // The mode reset records the hairstyle's place; it may change the active window.
    emit moveResizeModeRequested();
    // The active document is read again after the signal, since the mode reset may have changed
    // the active window.
    Document* doc = m_main.activeDocument();
    // The list is reloaded only when the export reports success.
    if (doc && ExportFullSize(m_main, *doc))
        RefreshPhotos();
}

void PhotosPanel::saveAs() {
    // A null snapshot means there is no document to save, and the dialog is not shown.
    const QImage snapshot = SnapshotActiveDocument(m_main, [this] { emit moveResizeModeRequested(); });
    if (snapshot.isNull())
        return;
    Dialogs::SaveRequest request;
    request.file.title = Wording::Text("Save As");
    request.file.initialFolder = folder();
    // Only the formats that hold the picture as it is are offered.
    request.file.filters = PictureSaving::SaveDialogFilters(snapshot.size());
    request.filterIndex = PictureSaving::InitialSaveFilter;
    request.jpegQuality = PictureSaving::DefaultJpegQuality;
    const Dialogs::SaveAnswer answer = Dialogs::GetSaveFileName(m_main.mainWidget(), request);
    if (answer.path.isEmpty())
        return;
    // The document snapshotted; it may close while the picture is written.
    const QPointer<Document> saving = m_main.activeDocument();
    const std::optional<SaveOutcome> outcome =
        SaveInBackground(m_main.mainWidget(), snapshot, answer.path, answer.jpegQuality);
    if (!outcome)
        return; // cancelled: the file is as it was
    if (!outcome->saved) {
        Dialogs::ShowError(m_main.mainWidget(), outcome->error);
        return;
    }
    // If the document was destroyed during the background save, the QPointer reads null and
    // nothing is marked.
    if (saving)
        saving->MarkSaved();
    // The list is reloaded so that a file written into the shown folder appears in it.
    RefreshPhotos();
}
