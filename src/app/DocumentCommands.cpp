// The shell's commands on documents: creating, opening, closing, the command
// state, help and exit.
#include "app/MainWindow.h"

#include "collections/PhotosPanel.h"
#include "components/pictures/PictureReader.h"
#include "components/platform/Dialogs.h"
#include "components/platform/FileChecks.h"
#include "components/platform/Wording.h"
#include "components/widgets/DesignerPanel.h"
#include "core/DocumentSource.h"
#include "document/MoveResizeMode.h"
#include "document/PhotoDocument.h"
#include "help/HelpWindow.h"
#include "sheets/SheetCommands.h"
#include "wizard/StylesWizard.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QUrl>

void MainWindow::bindShellHandlers() {
    bindHandler(CommandId::OpenPhoto, [this] { openPhoto(); });
    bindHandler(CommandId::Close, [this] { closeDocument(); });
    bindHandler(CommandId::CloseAll, [this] { closeAllDocuments(); });
    bindHandler(CommandId::Exit, [this] { exitWindow(); });
    bindHandler(CommandId::HelpTopics, [this] { showHelpTopics(); });
    bindHandler(CommandId::PhotosPageButton, [this] { showPhotosPage(); });
    bindHandler(CommandId::SidePanelButton, [this] { toggleSidePanel(); });
}

QMdiSubWindow* MainWindow::subWindowOf(Document* document) const {
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList())
        if (sub->widget() == document)
            return sub;
    return nullptr;
}

QSize MainWindow::documentRoom() const {
    // The work area less a subwindow's frame and title bar.
    const QStyle* style = m_mdiArea->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_mdiArea);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_mdiArea);
    return m_mdiArea->viewport()->size() - QSize(2 * border, 2 * border + title);
}

Document* MainWindow::makeDocument(const DocumentSource& given) {
    auto* document = new PhotoDocument(*this);
    connect(document, &PhotoDocument::saveRequested, this, [this] { m_photos->saveAs(); });
    DocumentSource source = given;
    if (state().OpenPhotosFitted && source.kind != DocumentSource::Kind::NextHairstyle)
        source.workArea = documentRoom();
    const bool created = document->createContents(source);
    if (!created) {
        delete document;
        return nullptr;
    }
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(document);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The subwindow's own keyboard commands would take Ctrl+F4 and the zoom keys.
    for (QAction* action : sub->systemMenu()->actions())
        action->setShortcut(QKeySequence());
    sub->setWindowTitle(document->windowTitle());
    sub->show();
    // The document asks for its client size; the frame adds its border and title.
    const QMargins frame = sub->contentsMargins();
    sub->resize(document->sizeHint().grownBy(frame));
    if (document->StartsNormalSize())
        sub->showNormal();
    m_mdiArea->setActiveSubWindow(sub);
    // A new document starts in the mode that is on: in Move/Resize, its hairstyle can be dragged at once.
    document->RT1->setActive(command(CommandId::MoveResizeButton)->isChecked());
    document->MarkSaved(); // nothing done to it yet
    UpdateCommandState(true);
    return document;
}

void MainWindow::enterMoveResizeMode() {
    // As its tool button would: not while the button is off (no document, or the last one closing).
    if (command(CommandId::MoveResizeButton)->isEnabled())
        m_moveResize->toggleMoveResize();
}

void MainWindow::applyCommandState(bool countAll) {
    const qsizetype n = m_mdiArea->subWindowList().size();
    const bool enabled = n > 0 && !state().ClosingAll && (countAll || n > 1);
    for (QAction* action : std::as_const(m_managed))
        action->setEnabled(enabled);
    updateStartHint();
    // A closing window hides only after this; look again then.
    QMetaObject::invokeMethod(this, &MainWindow::updateStartHint, Qt::QueuedConnection);
}

void MainWindow::openPhoto() {
    Dialogs::FileRequest request;
    request.title = Wording::Text("Open Photo");
    request.initialFolder = m_photos->folder() + QLatin1Char('/');
    request.defaultSuffix = QStringLiteral("BMP");
    request.filters = Pictures::DialogFilters();
    enterMoveResizeMode();
    const QString chosen = Dialogs::GetOpenFileName(this, request);
    if (!chosen.isEmpty())
        OpenPhotoFile(photoForChosenClient(chosen));
}

void MainWindow::OpenPhotoFile(const QString& path) {
    if (QFileInfo::exists(path))
        CreateDocument(DocumentSource::FromFile(QFileInfo(path).absoluteFilePath()));
    else
        Dialogs::ShowError(this, MessageText(QStringLiteral("Label1")));
}

void MainWindow::OpenHandedPhotos(const QStringList& paths) {
    m_handedPhotos += paths;
    if (isMinimized())
        showMaximized();
    raise();
    activateWindow();
    openHandedPhotosWhenFree();
}

void MainWindow::openHandedPhotosWhenFree() {
    // A dialog or message box that is up finishes its work first; the photos open after it.
    while (!m_handedPhotos.isEmpty() && !QApplication::activeModalWidget())
        OpenPhotoFile(m_handedPhotos.takeFirst());
    if (!m_handedPhotos.isEmpty() && !m_handedRetryDue) {
        m_handedRetryDue = true;
        QTimer::singleShot(250, this, [this] {
            m_handedRetryDue = false;
            openHandedPhotosWhenFree();
        });
    }
}

void MainWindow::closeDocument() {
    if (QMdiSubWindow* sub = subWindowOf(activeDocument()))
        sub->close();
}

void MainWindow::closeAllDocuments() {
    const auto windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* sub : windows)
        if (!sub->close())
            break; // Cancel on a document with unsaved work stops closing the rest
    state().ClosingAll = true;
    UpdateCommandState(true);
    state().ClosingAll = false;
}

void MainWindow::exitWindow() {
    close(); // the close handler closes the documents first, and may be cancelled there
}

void MainWindow::showHelpTopics() {
    m_help->showHelpTopics();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The styles creator asks first: its unsaved work is as much the user's as a photo's.
    if (auto* wizard = findChild<StylesWizard*>(); wizard && wizard->isVisible() && !wizard->close()) {
        event->ignore();
        return;
    }
    closeAllDocuments();
    if (!m_mdiArea->subWindowList().isEmpty()) {
        event->ignore(); // a document's unsaved work was kept
        return;
    }
    releaseOnClose();
    QMainWindow::closeEvent(event);
}

void MainWindow::releaseOnClose() {
    m_sheets->CloseAll();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Temporary PNG files only; the numbered JPEGs of pasted photos stay.
    QDirIterator it(ProgramDir() + QStringLiteral("Temp"), QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) &&
            IsRegularFile(it.filePath()))
            QFile::remove(it.filePath());
    }
    QApplication::restoreOverrideCursor();
}
