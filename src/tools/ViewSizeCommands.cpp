#include "tools/ViewSizeCommands.h"

#include "components/pictures/PictureReader.h"
#include "components/platform/Dialogs.h"
#include "components/platform/FileChecks.h"
#include "core/Document.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"
#include "imaging/ImageOps.h"

#include <QApplication>
#include <QFileInfo>

ViewSizeCommands::ViewSizeCommands(MainContext& main) : m_main(main) {
    main.bindHandler(CommandId::ZoomIn1, [this] { ZoomIn1Click(); });
    main.bindHandler(CommandId::ZoomOut1, [this] { ZoomOut1Click(); });
    main.bindHandler(CommandId::BT_DIMINUI, [this] { BT_DIMINUIClick(); });
    main.bindHandler(CommandId::TamanhoNormal1, [this] { BT_DIMINUIClick(); });
    main.bindHandler(CommandId::FotoOriginal1, [this] { FotoOriginal1Click(); });
    main.bindHandler(CommandId::BT_ORIG, [this] { FotoOriginal1Click(); });
    main.bindHandler(CommandId::Flip1, [this] { Flip1Click(); });
    main.bindHandler(CommandId::Equalizar1, [this] { Equalizar1Click(); });
}

void ViewSizeCommands::zoomBy(double step) {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    PhotoView* view = doc->Image1;
    view->setAutoFit(false);
    view->setZoom(view->zoom() + step); // 0 or less is ignored
    view->setAutoFit(true, false);
}

void ViewSizeCommands::ZoomIn1Click() {
    zoomBy(5.0);
}
void ViewSizeCommands::ZoomOut1Click() {
    zoomBy(-5.0);
}

void ViewSizeCommands::BT_DIMINUIClick() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    WaitCursor wait;
    doc->SetClientSize(QSize(243, 315));
    doc->AlignPhotoViewToClient();
    emit moveResizeModeRequested();
    if (!QFileInfo::exists(doc->model().photoFile())) {
        Dialogs::ShowInformation(m_main.mainWidget(), m_main.MessageText(QStringLiteral("Label9")));
        return;
    }
    doc->Image1->setScrollOffset(QPoint(0, 0));
    doc->Image1->fit();
    // The hairstyle in its file's colours, at natural size, top left.
    doc->LoadHairstyle(doc->model().styleFolder(), doc->model().styleType(), doc->model().styleNumber(),
                       true);
}

void ViewSizeCommands::FotoOriginal1Click() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    WaitCursor wait;
    emit moveResizeModeRequested();
    if (!QFileInfo::exists(doc->model().photoFile())) {
        Dialogs::ShowInformation(m_main.mainWidget(), m_main.MessageText(QStringLiteral("Label9")));
        return;
    }
    const Pictures::LoadResult loaded =
        Pictures::LoadPhoto(doc->model().photoFile(), PhotoView::LargestPhotoSize());
    if (!loaded.ok()) {
        Dialogs::ShowError(m_main.mainWidget(), loaded.error);
        return;
    }
    doc->Image1->setPhoto(loaded.image);
    doc->NotePhotoLoaded();
    doc->SetClientSize(loaded.image.size());
    doc->AlignPhotoViewToClient();
    doc->Image2->move(0, 0);
    FitWindowToPhoto();
}

void ViewSizeCommands::FitWindowToPhoto() {
    Document* doc = m_main.activeDocument();
    if (!doc || doc->Image1->photo().isNull())
        return;
    PhotoView* view = doc->Image1;
    view->setScrollOffset(QPoint(0, 0));
    const QSize extent = view->displayedExtent();
    doc->SetClientSize(extent + QSize(2, 2));
    doc->AlignPhotoViewToClient();
    if (view->photo().size() != view->size()) {
        doc->AutoSavePhotoUndo();
        const QImage before = view->photo();
        view->setPhoto(ImageOps::Lanczos3Resample(before, view->size()));
        doc->NotePhotoEdit(before, PhotoEdits::Resize(view->photo().size()));
    }
    view->fit();
}

void ViewSizeCommands::Flip1Click() {
    Document* doc = m_main.activeDocument();
    if (!doc || !doc->HairstyleShown())
        return;
    WaitCursor wait;
    doc->Image2->setPicture(ImageOps::FlipHorizontal(doc->Image2->picture()));
    doc->TakeHairstyleSnapshot(); // Undo keeps the mirror
}

void ViewSizeCommands::Equalizar1Click() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    WaitCursor wait;
    PhotoView* view = doc->Image1;
    doc->AutoSavePhotoUndo();
    const QImage mask = view->hasSelection() ? view->selection().fullMask(view->photo().size()) : QImage();
    ImageOps::EqualizeBrightness(view->photoForEditing(), mask);
    view->photoChanged();
}
