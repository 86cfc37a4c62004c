#include "document/PhotoDocument.h"

#include "components/pictures/PictureReader.h"
#include "components/pictures/PictureSaving.h"
#include "components/platform/Dialogs.h"
#include "components/platform/FileChecks.h"
#include "components/platform/Wording.h"
#include "components/widgets/BackgroundWork.h"
#include "components/widgets/CursorTable.h"
#include "components/widgets/DesignerPanel.h"
#include "core/ClipboardPhoto.h"
#include "core/DocumentSource.h"
#include "core/HairstyleLibrary.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "core/RetouchTool.h"
#include "core/WorkingState.h"
#include "imaging/ImageOps.h"
#include "imaging/RetouchPixels.h"
#include "imaging/Rounding.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>

#include <optional>

PhotoDocument::PhotoDocument(MainContext& main, QWidget* parent) : Document(parent), m_main(main) {
    RT1 = new DesignerPanel(this);
    photoView = new PhotoView(RT1);
    hairstyleOverlay = new HairstyleOverlay(photoView);
    setObjectName(QStringLiteral("F_FILHO"));
    RT1->setObjectName(QStringLiteral("RT1"));
    photoView->setObjectName(QStringLiteral("Image1"));
    photoView->setAccessibleName(tr("Photo"));
    hairstyleOverlay->setObjectName(QStringLiteral("Image2"));
    hairstyleOverlay->setAccessibleName(tr("Hairstyle"));
    hairstyleOverlay->setGeometry(0, 0, 105, 105);
    hairstyleOverlay->setSmoothEdges(main.state().SmoothEdges);
    RT1->setControls(photoView, hairstyleOverlay);
    // Every press on the photo first saves it, so Undo returns to the photo before the stroke.
    connect(photoView, &PhotoView::pressed, this, [this] { SavePhotoUndo(); });
    History.setChangeHandler([this] { emit historyChanged(); });
    connect(photoView, &PhotoView::selectionChanged, this, &PhotoDocument::photoSelectionChanged);
    connect(photoView, &PhotoView::keyPressed, this, [this](int key) { photoViewKeyDown(key); });
    connect(RT1, &DesignerPanel::controlSelected, this, &PhotoDocument::designerControlSelected);
    setFocusPolicy(Qt::StrongFocus);
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(RT1),
                       static_cast<QWidget*>(photoView), static_cast<QWidget*>(hairstyleOverlay)})
        watchKeys(w);
}

void PhotoDocument::watchKeys(QWidget* widget) {
    widget->installEventFilter(this);
}

QSize PhotoDocument::FittedClientSize(QSize photo, QSize room) {
    if (photo.isEmpty() || room.width() < StandardClientSize.width() ||
        room.height() < StandardClientSize.height())
        return StandardClientSize;
    const QSize inner = photo.scaled(room - QSize(2, 2), Qt::KeepAspectRatio);
    if (inner.isEmpty())
        return StandardClientSize;
    return inner + QSize(2, 2);
}

bool PhotoDocument::createContents(const DocumentSource& source) {
    CursorTable::RegisterCustomCursors();
    WaitCursor wait;
    Drawing = false;
    SmudgeDirection = 1;
    WorkingState& s = m_main.state();
    // A next hairstyle keeps the folder and type of the document it follows;
    // every other document starts with the catalogue's.
    const bool next = source.kind == DocumentSource::Kind::NextHairstyle;
    const QString folder = next ? source.styleFolder : s.StyleFolder;
    const int typeIndex = qMax(0, next ? source.typeIndex : m_main.currentTypeIndex());

    if (next) {
        // What the next document takes over from the one it follows.
        s.PhotoFileName = source.photoPath;
        s.NextStyleNumber = source.styleNumber;
    }

    qint32 number = 1; // of the hairstyle shown
    switch (source.kind) {
    case DocumentSource::Kind::File:
        if (!loadPhotoFromFile(source.photoPath))
            return false;
        model().setPhotoSource(PhotoOrigin::File, source.photoPath);
        number = 1;
        hairstyleOverlay->move(0, 0);
        hairstyleOverlay->hide();
        s.StyleScaleX = s.StyleScaleY = 1.0;
        break;
    case DocumentSource::Kind::Clipboard:
    case DocumentSource::Kind::Scan: {
        const bool scanned = source.kind == DocumentSource::Kind::Scan;
        if (scanned && source.picture.isNull())
            return false;
        if (!loadPhotoFromClipboard(source.picture))
            return false;
        model().setPhotoSource(scanned ? PhotoOrigin::Scan : PhotoOrigin::Clipboard,
                               m_main.state().PhotoFileName);
        number = 1;
        hairstyleOverlay->move(0, 0);
        hairstyleOverlay->hide();
        m_startsNormal = true;
        s.StyleScaleX = s.StyleScaleY = 1.0;
        break;
    }
    case DocumentSource::Kind::NextHairstyle:
        if (!loadPhotoFromFile(source.photoPath))
            return false;
        model().setPhotoSource(PhotoOrigin::NextHairstyle, source.photoPath);
        s.NextStyleNumber += 1;
        number = s.NextStyleNumber;
        if (!HairstyleLibrary::HairstyleExists(m_main.ProgramDir(), folder, typeIndex, number))
            number = 1;
        break;
    }

    // The view takes its size before the hairstyle is laid on it, so that the
    // hairstyle's place on the photo is read at the zoom it is shown at.
    m_clientSize = next ? source.photoViewSize + QSize(2, 2)
                        : FittedClientSize(photoView->photo().size(), source.workArea);
    resize(m_clientSize);
    // The photo view takes the client area once and keeps that size afterwards.
    RT1->setGeometry(rect());
    photoView->setGeometry(rect().adjusted(1, 1, -1, -1));
    if (photoView->autoFit())
        photoView->fit();

    // A pasted or scanned photo has the name it was given; a file, its own.
    PhotoName = !source.photoName.isEmpty() ? source.photoName : QFileInfo(model().photoFile()).fileName();
    model().setHairstyleIdentity(folder, typeIndex, number);
    if (!LoadHairstyle(folder, typeIndex, number, false)) {
        // No hairstyle to show: the document opens with an empty, hidden overlay.
        ImageAux2 = QImage();
        hairstyleOverlay->setPicture(QImage());
        hairstyleOverlay->setGeometry(0, 0, 0, 0);
        hairstyleOverlay->hide();
        lbW = lbH = 0;
    }
    if (next && lbW > 0 && lbH > 0) {
        hairstyleOverlay->setGeometry(source.stylePosition.x(), source.stylePosition.y(),
                                      qMax(1, int(RoundHalfEven(lbW * s.StyleScaleX))),
                                      qMax(1, int(RoundHalfEven(lbH * s.StyleScaleY))));
        if (source.styleAngle != 0.0 || source.styleMirrored) {
            // The turn of the hairstyle it follows, about the same centre.
            StylePlacement turned = model().placement();
            turned.angle = source.styleAngle;
            turned.mirrored = source.styleMirrored;
            model().setPlacement(turned);
        }
    }
    UpdateCaption();
    const QRect laid = unturnedViewBounds();
    lbTop = laid.y();
    lbLeft = laid.x();

    NotePhotoLoaded();
    SavePhotoUndo();
    return true;
}

void PhotoDocument::SavePhotoUndo() {
    PhotoEditList edits = PhotoEditsNow();
    // A real copy now, into the store's own memory when it can: the first stroke
    // after the press then writes into a photo that shares nothing.
    RetouchPixels::CopyPicture(photoView->photo(), UndoPhoto);
    // The view's own photo: the history then knows it by its cache key, and an
    // Undo before the next change needs no comparison of the pixels.
    History.save(photoView->photo(), ImageAux2, std::move(edits));
    ForgetPendingEdits();
}

void PhotoDocument::AutoSavePhotoUndo() {
    if (photoView->autoUndo())
        SavePhotoUndo();
}

void PhotoDocument::RestorePhotoUndo() {
    if (UndoPhoto.isNull())
        return;
    photoView->setPhoto(UndoPhoto); // the store keeps its copy: a second Undo restores it again
    ForgetPendingEdits();
}

void PhotoDocument::UndoPhotoStep() {
    const int saved = History.current();
    if (saved < 0) {
        RestorePhotoUndo();
        return;
    }
    const quint64 savedId = History.idAt(saved);
    const int shown = settleCurrentStep();
    // The state saved last when the picture had changed since, otherwise the one before it.
    const int target = shown == saved ? saved - 1 : History.indexOf(savedId);
    if (target < 0)
        return; // the oldest state kept is shown
    History.moveTo(target);
    showCurrentStep(shown);
}

void PhotoDocument::RedoPhotoStep() {
    const int step = History.current();
    if (step < 0 || step + 1 >= History.count())
        return;
    if (!History.matchesCurrent(photoView->photo(), ImageAux2)) {
        // The picture changed since the step Undo reached: that change replaces what Redo had.
        History.dropRedo();
        return;
    }
    History.moveTo(step + 1);
    showCurrentStep(step);
}

void PhotoDocument::GoToHistoryStep(int index) {
    if (index < 0 || index >= History.count())
        return;
    const quint64 targetId = History.idAt(index);
    const int shown = settleCurrentStep();
    // A step Redo could have reached is gone when the picture had changed since.
    const int target = History.indexOf(targetId);
    if (target < 0 || target == shown)
        return;
    History.moveTo(target);
    showCurrentStep(shown);
}

int PhotoDocument::settleCurrentStep() {
    // Adds nothing when nothing changed, in one pass; edits noted since go with a new step.
    History.save(photoView->photo(), ImageAux2, PhotoEditsNow());
    ForgetPendingEdits();
    return History.current();
}

void PhotoDocument::showCurrentStep(int shownStep) {
    const int step = History.current();
    const QImage hairstyle = History.hairstyleAt(step);
    // A hairstyle loaded since is another hairstyle, not an earlier step of this one.
    if (!hairstyle.isNull() && hairstyle.size() == ImageAux2.size() && hairstyle != ImageAux2) {
        ImageAux2 = hairstyle;
        hairstyleOverlay->setPicture(hairstyle);
    }
    // The store lets go of the photo first, so that the view's photo is its own
    // and takes the changed tiles where it is.
    UndoPhoto = QImage();
    QImage& photo = photoView->photoForEditing();
    if (const std::optional<QRect> written = History.restoreCurrentPhoto(photo, shownStep)) {
        photoView->clearPreview();
        photoView->photoChanged(*written);
        if (photoView->autoFit())
            photoView->fit(); // the refresh of an Undo; the scaled picture stays when the zoom does
    } else {
        photoView->setPhoto(QImage(photo));
    }
    UndoPhoto = photoView->photo();
    ForgetPendingEdits(); // the step's own edits describe the photo now shown
}

void PhotoDocument::TakeHairstyleSnapshot() {
    ImageAux2 = hairstyleOverlay->picture();
}

bool PhotoDocument::HairstyleShown() const {
    return !hairstyleOverlay->isHidden();
}

void PhotoDocument::SetClientSize(QSize size) {
    size = size.expandedTo(QSize(1, 1));
    m_clientSize = size;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (frame->isMaximized() || frame->isMinimized())
            frame->showNormal();
        frame->resize(size.grownBy(frame->contentsMargins()));
    }
    resize(size);
}

void PhotoDocument::AlignPhotoViewToClient() {
    RT1->setGeometry(rect());
    photoView->setGeometry(rect().adjusted(1, 1, -1, -1));
}

bool PhotoDocument::IsMaximized() const {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    return frame && frame->isMaximized();
}

void PhotoDocument::photoSelectionChanged() {
    if (m_main.state().LassoMode)
        m_main.showSidePage(SidePage::Colors, true);
}

void PhotoDocument::photoViewKeyDown(int key) {
    if (key != Qt::Key_Escape || !m_main.state().LassoMode)
        return;
    // Esc whitens the selection, or the whole photo when nothing is selected.
    const PhotoSelection& selection = photoView->selection();
    ImageOps::Whiten(photoView->photoForEditing(),
                     selection.isEmpty() ? QImage() : selection.fullMask(photoView->photo().size()));
    photoView->photoChanged();
    m_main.showSidePage(SidePage::Colors, true);
}

bool PhotoDocument::loadPhotoFromFile(const QString& path) {
    // The document works on the photo as large as it can be shown; the file keeps the rest.
    const QSize box = PhotoView::LargestPhotoSize();
    Pictures::LoadResult result;
    // A file of some megapixels takes a noticeable time to decode: it is read on a
    // worker while the window goes on, and may be cancelled.
    constexpr qint64 kReadOnWorkerBytes = 1 << 20;
    if (const QFileInfo file(path); file.size() > kReadOnWorkerBytes) {
        BackgroundWork::Texts texts;
        texts.title = Wording::Text("Open Photo");
        texts.label = Wording::Text("Opening %1...").arg(file.fileName());
        std::optional<Pictures::LoadResult> read =
            BackgroundWork::Run(m_main.mainWidget(), texts, [path, box](BackgroundWork::Progress&) {
                return Pictures::LoadPhoto(path, box);
            });
        if (!read)
            return false; // cancelled: no document, nothing to say
        result = std::move(*read);
    } else {
        result = Pictures::LoadPhoto(path, box);
    }
    if (!result.ok()) {
        Dialogs::ShowError(m_main.mainWidget(), result.error);
        return false;
    }
    photoView->setPhoto(result.image);
    return true;
}

bool PhotoDocument::loadPhotoFromClipboard(QImage pasted) {
    if (pasted.isNull())
        pasted = TakeClipboardPhoto(m_main);
    if (pasted.isNull())
        return false;
    photoView->setPhoto(pasted);

    // The pasted photo is kept as a numbered JPEG, the document's source file.
    WorkingState& s = m_main.state();
    const QString tempDir = m_main.ProgramDir() + QStringLiteral("Temp");
    const QString path =
        tempDir + QLatin1Char('/') + QString::number(s.PastedPhotoCount) + QStringLiteral(".JPG");
    // Encoding a phone photo takes a noticeable time: it is done on a worker
    // while the window goes on. It is short and leaves no half file, so it has no Cancel.
    struct Kept {
        bool stored = false;
        QString error;
    };
    BackgroundWork::Texts texts;
    texts.title = Wording::Text("Paste");
    texts.label = Wording::Text("Saving %1...").arg(QFileInfo(path).fileName());
    texts.cancellable = false;
    const std::optional<Kept> kept = BackgroundWork::Run(
        m_main.mainWidget(), texts, [tempDir, path, photo = photoView->photo()](BackgroundWork::Progress&) {
            Kept result;
            if (!QDir().mkpath(tempDir))
                result.error =
                    PictureSaving::SaveFailure(path, Wording::Text("the folder cannot be created."));
            else
                result.stored =
                    PictureSaving::SavePicture(photo, path, PictureSaving::DefaultJpegQuality, &result.error);
            return result;
        });
    if (!kept || !kept->stored) {
        Dialogs::ShowError(m_main.mainWidget(), kept ? kept->error : QString());
        return false;
    }
    s.PhotoFileName = path;
    // Kept whole in its file, worked on at the most the screen can show.
    const QSize box = PhotoView::LargestPhotoSize();
    const QSize shown = photoView->photo().size();
    if (shown.width() > box.width() || shown.height() > box.height())
        photoView->setPhoto(photoView->photo().scaled(shown.scaled(box, Qt::KeepAspectRatio),
                                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return true;
}

bool PhotoDocument::LoadHairstyle(const QString& folder, int typeIndex, qint32 number, bool reportMissing) {
    const QString path = HairstyleLibrary::HairstylePath(m_main.ProgramDir(), folder, typeIndex, number);
    const Pictures::LoadResult result = Pictures::LoadHairstyle(path);
    if (!result.ok()) {
        if (reportMissing || QFileInfo::exists(path))
            Dialogs::ShowError(m_main.mainWidget(), result.error);
        return false;
    }
    ImageAux2 = result.image;
    hairstyleOverlay->setPicture(result.image);
    // A hairstyle loaded anew lies unturned at the top left, at its natural size in the view.
    lbW = result.image.width();
    lbH = result.image.height();
    model().setPlacement(placementOfView(QRect(0, 0, lbW, lbH), result.image.size()));
    hairstyleOverlay->setGeometry(0, 0, lbW, lbH);
    return true;
}

void PhotoDocument::UpdateCaption() {
    // The hairstyle first (its number leads), then the photo, so that two
    // windows of different photos never share a caption.
    const DocumentModel& shown = model();
    QString caption =
        HairstyleLibrary::DocumentCaption(shown.styleFolder(), shown.styleType(), shown.styleNumber());
    if (!PhotoName.isEmpty())
        caption += QStringLiteral(" \u2014 ") + PhotoName;
    setWindowTitle(caption);
}

void PhotoDocument::TurnHairstyle(double degrees) {
    model().turnBy(degrees);
}

void PhotoDocument::designerControlSelected() {
    RT1->setFocus(Qt::OtherFocusReason);
}

QImage PhotoDocument::WindowSnapshot() const {
    return SnapshotWith(hairstyleLayer(), hairstyleOverlay->picture());
}

void PhotoDocument::RestoreHairBackground() {
    QImage& picture = hairstyleOverlay->pictureForEditing();
    if (picture.width() < 2 || picture.height() < 2)
        return;
    RetouchPixels::FloodFill(picture, QPoint(1, 1), qRgb(255, 255, 255));
    hairstyleOverlay->pictureChanged();
}

bool PhotoDocument::dispatchToTool(QObject* watched, QEvent* event) {
    RetouchTool* tool = m_main.activeRetouchTool();
    if (!tool || (watched != photoView && watched != hairstyleOverlay))
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool onPhoto = watched == photoView;
    const RetouchTool::Target target = onPhoto ? RetouchTool::Target::Photo : RetouchTool::Target::Hairstyle;
    // The tools take the pointer in the control's own pixels and act at the tips
    // of their cursors, a fixed number of screen pixels from the pointer; what
    // lies there in the picture follows from the photo's zoom or the stretch of
    // the hairstyle's natural size to the control (one to one once fitted).
    RetouchTool::Pointer pointer;
    pointer.client = mouse->position().toPoint();
    if (onPhoto) {
        const QRectF shown = photoView->displayRect();
        const double scale = photoView->zoom() > 0.0 ? 100.0 / photoView->zoom() : 1.0;
        pointer.toPicture =
            QTransform::fromTranslate(-shown.x(), -shown.y()) * QTransform::fromScale(scale, scale);
    } else if (hairstyleOverlay->angle() == 0.0 && !hairstyleOverlay->mirrored()) {
        const QSize natural = hairstyleOverlay->naturalSize();
        const QSize shown = hairstyleOverlay->size();
        pointer.toPicture =
            QTransform::fromScale(shown.width() > 0 ? double(natural.width()) / shown.width() : 1.0,
                                  shown.height() > 0 ? double(natural.height()) / shown.height() : 1.0);
    } else {
        // A turned hairstyle: about the control's middle, the turn undone, then the stretch and the mirror.
        const QSizeF natural = hairstyleOverlay->naturalSize();
        const QSizeF placed = hairstyleOverlay->placedSize();
        QTransform toPicture =
            QTransform::fromTranslate(-hairstyleOverlay->width() / 2.0, -hairstyleOverlay->height() / 2.0);
        toPicture *= QTransform().rotate(hairstyleOverlay->angle());
        toPicture *= QTransform::fromScale((placed.width() > 0 ? natural.width() / placed.width() : 1.0) *
                                               (hairstyleOverlay->mirrored() ? -1.0 : 1.0),
                                           placed.height() > 0 ? natural.height() / placed.height() : 1.0);
        toPicture *= QTransform::fromTranslate(natural.width() / 2.0, natural.height() / 2.0);
        pointer.toPicture = toPicture;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double click is a press like any other
        tool->press(*this, target, pointer, mouse->button(), mouse->modifiers());
        break;
    case QEvent::MouseMove:
        tool->move(*this, target, pointer, mouse->buttons());
        break;
    case QEvent::MouseButtonRelease:
        tool->release(*this, target, pointer, mouse->button());
        break;
    default:
        break;
    }
    // The event is the tool's alone: the photo view neither scrolls nor selects,
    // and the tool has saved the undo state the view would save at a press.
    return true;
}

bool PhotoDocument::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // Image1MouseDown .. Image2MouseUp: painting goes to the retouch tool that is on.
        if (dispatchToTool(watched, event))
            return true;
        break;
    default:
        break;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Each key once: where it first arrives, the focused control, or the window itself.
        QWidget* focus = QApplication::focusWidget();
        const bool focusWatched =
            focus == this || focus == RT1 || focus == photoView || focus == hairstyleOverlay;
        if (watched == focus || (!focusWatched && watched == this))
            windowKeyDown(key->key(), key->modifiers());
    }
    return QWidget::eventFilter(watched, event); // never consumed
}

void PhotoDocument::windowKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape) {
        RT1->clearSelection();
        return;
    }
    const Qt::KeyboardModifiers turnMods =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) &&
        (turnMods == Qt::ControlModifier || turnMods == (Qt::ControlModifier | Qt::ShiftModifier))) {
        if (HairstyleShown())
            TurnHairstyle((key == Qt::Key_PageUp ? 1.0 : -1.0) * (turnMods & Qt::ShiftModifier ? 5.0 : 1.0));
        return;
    }
    if (modifiers == Qt::ControlModifier && (key == Qt::Key_F8 || key == Qt::Key_F9)) {
        const double step = key == Qt::Key_F9 ? 1.0 : -1.0;
        photoView->setAutoFit(false);
        photoView->setZoom(photoView->zoom() + step);
        photoView->setAutoFit(true, false);
    }
}

void PhotoDocument::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RT1->setGeometry(rect()); // the panel fills the window; the photo view keeps its size
}

void PhotoDocument::closeEvent(QCloseEvent* event) {
    if (HasUnsavedChanges() && !askToKeepWork()) {
        event->ignore();
        return;
    }
    event->accept();
    m_main.UpdateCommandState(false);
}

bool PhotoDocument::askToKeepWork() {
    const QString question = m_main.MessageText(QStringLiteral("Label37")).arg(windowTitle());
    switch (Dialogs::AskSaveChanges(m_main.mainWidget(), question)) {
    case Dialogs::SaveChoice::Discard:
        return true;
    case Dialogs::SaveChoice::Cancel:
        return false;
    case Dialogs::SaveChoice::Save:
        break;
    }
    // Save As works on the active document: this one, even while Close All goes through the others.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
    emit saveRequested();
    // A cancelled or failed save keeps the document open.
    return !HasUnsavedChanges();
}
