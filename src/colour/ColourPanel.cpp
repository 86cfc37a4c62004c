/*
 * The Colors tab: seven colour sliders and a rotation slider act on the active document.
 * CaptureTarget copies one source picture into the WorkDib and BaseDib buffers of WorkingState:
 * the lasso selection, the shown hairstyle or the photo, in that order. Each colour slider change
 * renders from BaseDib into WorkDib and writes the result back into the same kind of target.
 * m_capturedFrom ties the buffers to one document, and slider changes for any other document are
 * ignored. Rotation always starts again from the document's undo photo, with a scaled preview
 * while the slider is dragged.
 */
#include "colour/ColourPanel.h"

#include "colour/Palette.h"
#include "core/Document.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"
#include "imaging/PhotoRotation.h"
#include "imaging/SelectionRegion.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Text-only buttons that take focus by click and Tab and stretch across the row; the object name
// lets them be found by name.
QToolButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setAccessibleName(caption);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

ColourPanel::ColourPanel(MainContext& main, QMdiArea* documents, QWidget* parent)
    : QWidget(parent), m_main(main) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ColourPanelScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);

    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("ColourPanelContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    m_sliders = new QWidget(content);
    auto* grid = new QGridLayout(m_sliders);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    // Each colour slider starts at 0, except Saturation, which starts at 255, the middle of
    // 0..510; Rotation spans -10..10 with a page step of 1.
    sRed = addSlider("sRed", tr("Red"), -255, 255, 0, 10);
    sGreen = addSlider("sGreen", tr("Green"), -255, 255, 0, 10);
    sBlue = addSlider("sBlue", tr("Blue"), -255, 255, 0, 10);
    sContrast = addSlider("sContrast", tr("Contrast"), -150, 150, 0, 10);
    sLightness = addSlider("sLightness", tr("Brightness"), -150, 150, 0, 10);
    sSaturation = addSlider("sSaturation", tr("Saturation"), 0, 510, 255, 10);
    sSharpen = addSlider("sSharpen", tr("Sharpness"), 0, 4, 0, 10);
    sRotate = addSlider("sRotate", tr("Rotation"), -10, 10, 0, 1);
    // sRotate is kept out of this list, so the focus filter and the colour rendering treat
    // rotation apart.
    m_colourSliders = {sRed, sGreen, sBlue, sContrast, sLightness, sSaturation, sSharpen};
    column->addWidget(m_sliders);

    for (QSlider* slider : std::as_const(m_colourSliders))
        connect(slider, &QSlider::valueChanged, this, [this] { sRedScroll(); });
    connect(sRotate, &QSlider::valueChanged, this, [this] { rotationSliderMoved(); });
    // Letting go does not change the value, so valueChanged would not fire; sliderReleased makes
    // the full-size turn happen, since isSliderDown is false by then.
    connect(sRotate, &QSlider::sliderReleased, this, [this] { rotationSliderMoved(); });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    BitBtn1 = MakeButton(content, "BitBtn1", tr("Undo"), tr("Undo"));
    BitBtn2 = MakeButton(content, "BitBtn2", tr("Hide Selection"), tr("Hide Selection"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2, 2);
    column->addLayout(buttons);
    connect(BitBtn1, &QToolButton::clicked, this, [this] { undoColourChanges(); });
    connect(BitBtn2, &QToolButton::clicked, this, [this] { toggleSelectionOutline(); });

    // Nothing is connected to this button in this file.
    m_updateColor = MakeButton(content, "BT_UPDTHAIR", tr("Update Color"), tr("Update Color"));
    column->addWidget(m_updateColor);

    m_palette = new Palette(main, *this, content);
    column->addWidget(m_palette);
    column->addStretch(1);
    scroll->setWidget(content);

    main.bindHandler(CommandId::ColourPageButton, [this] { showColourPage(); });
    if (documents)
        connect(documents, &QMdiArea::subWindowActivated, this, [this] { activeDocumentChanged(); });
}

QSlider* ColourPanel::addSlider(const char* name, const QString& caption, int minimum, int maximum, int start,
                                int largeChange) {
    // This relies on the grid made in the constructor, so addSlider may only be called after
    // m_sliders has its layout.
    auto* grid = static_cast<QGridLayout*>(m_sliders->layout());
    const int row = grid->rowCount();
    auto* label = new QLabel(caption, m_sliders);
    label->setObjectName(QStringLiteral("Label_%1").arg(QLatin1String(name)));
    auto* slider = new QSlider(Qt::Horizontal, m_sliders);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(minimum, maximum);
    slider->setValue(start);
    slider->setSingleStep(1);
    slider->setPageStep(largeChange);
    // The tooltip shows the value; colour tooltips are refreshed when focus leaves a slider, and
    // the rotation tooltip whenever it moves.
    slider->setToolTip(QString::number(start));
    slider->setAccessibleName(caption);
    // Focus by click and Tab alike, so the keys move it and leaving it is noticed.
    slider->setFocusPolicy(Qt::StrongFocus);
    slider->setFixedHeight(16);
    // The panel's eventFilter watches this slider for FocusOut.
    slider->installEventFilter(this);
    label->setBuddy(slider);
    grid->addWidget(label, row, 0);
    grid->addWidget(slider, row, 1);
    return slider;
}

bool ColourPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Leaving a control for another one: not the window losing focus, and not
        // the page being hidden, which would otherwise bring the Colors tab back.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool shown = static_cast<QWidget*>(watched)->isVisible() && colorsShown();
        if (shown && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Leaving the rotation slider brings up the Colors page; leaving a colour slider
            // refreshes the value tooltips.
            if (watched == sRotate)
                rotationSliderLeft();
            else if (m_colourSliders.contains(watched))
                colourSliderLeft();
        }
    }
    return QWidget::eventFilter(watched, event);
}

TColourSettings ColourPanel::Settings() const {
    // Only the seven colour sliders are read; the rotation is kept apart from the colour settings.
    TColourSettings s;
    s.Red = sRed->value();
    s.Green = sGreen->value();
    s.Blue = sBlue->value();
    s.Contrast = sContrast->value();
    s.Lightness = sLightness->value();
    s.Saturation = sSaturation->value();
    s.Sharpen = sSharpen->value();
    return s;
}

void ColourPanel::setColourPositionsQuietly(const TColourSettings& p) {
    // Setting a position is no scroll event: nothing is rendered.
    const std::pair<QSlider*, int> positions[] = {
        {sRed, p.Red},           {sBlue, p.Blue},           {sGreen, p.Green},
        {sContrast, p.Contrast}, {sLightness, p.Lightness}, {sSaturation, p.Saturation},
        {sSharpen, p.Sharpen}};
    for (const auto& [slider, value] : positions) {
        // Blocked signals keep sRedScroll from rendering, so the order of the pairs makes no
        // difference.
        const QSignalBlocker block(slider);
        slider->setValue(value);
    }
}

bool ColourPanel::colorsShown() const {
    return m_main.currentSidePage() == SidePage::Colors;
}

void ColourPanel::activeDocumentChanged() {
    Document* doc = m_main.activeDocument();
    // With no document left, the buffers are released and the capture is forgotten, so later
    // slider events do nothing.
    if (!doc) {
        // The last document closed: its capture goes with it.
        WorkingState& s = m_main.state();
        s.WorkDib.Release();
        s.BaseDib.Release();
        m_capturedFrom = nullptr;
        return;
    }
    // A capture happens only for a different document while Colors is shown; otherwise sRedScroll
    // ignores the sliders until one does.
    if (doc != m_capturedFrom && colorsShown())
        CaptureTarget();
}

void ColourPanel::CaptureTarget() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    WorkingState& s = m_main.state();
    QImage source;
    m_captureTurned = false;
    // writeBack chooses its target in the same order: lasso, then hairstyle, then photo.
    if (s.LassoMode) {
        const PhotoSelection& selection = doc->photoView->selection();
        if (SelectionRegion::IsUsable(selection)) {
            m_selectionPicture = SelectionRegion::TakeOut(doc->photoView->photo(), selection);
            // The untouched copy is what PutBack receives, next to the coloured selection.
            m_selectionBase = m_selectionPicture.copy();
            source = m_selectionPicture;
        }
        // Without a usable selection there is nothing to colour: the capture stays empty.
    } else if (doc->HairstyleShown()) {
        source = doc->hairstyleOverlay->picture();
    } else {
        source = doc->photoView->photo();
        // So Undo returns to the photo as it was before the colour work; a turned
        // photo keeps the unturned one there, or the turn could never be undone.
        if (m_rotated != doc)
            doc->SavePhotoUndo();
        // m_captureTurned records that the buffers hold a turned photo; TakeBackTurnAfterUndo uses
        // it to capture again.
        m_captureTurned = m_rotated == doc;
    }
    CaptureColourBuffers(source, s.WorkDib, s.BaseDib);
    m_capturedFrom = doc;
    // The buffers are fresh, so the sliders go back to the defaults without rendering.
    setColourPositionsQuietly(TColourSettings{});
}

void ColourPanel::sRedScroll() {
    Document* doc = m_main.activeDocument();
    if (!doc || doc != m_capturedFrom)
        return;
    WorkingState& s = m_main.state();
    // Each render starts from BaseDib, so the adjustments replace each other rather than add up; a
    // false result writes nothing.
    if (!RenderColourAdjustments(s.BaseDib, s.WorkDib, Settings()))
        return;
    writeBack(*doc);
}

void ColourPanel::writeBack(Document& doc) {
    WorkingState& s = m_main.state();
    if (s.LassoMode) {
        WriteDibTo(s.WorkDib, m_selectionPicture);
        const PhotoSelection& selection = doc.photoView->selection();
        // The selection is checked again at write time; without a usable one the document is left
        // unchanged.
        if (SelectionRegion::IsUsable(selection)) {
            SelectionRegion::PutBack(doc.photoView->photoForEditing(), m_selectionPicture, selection,
                                     m_selectionBase);
            doc.photoView->photoChanged();
        }
    } else if (doc.HairstyleShown()) {
        QImage& picture = doc.hairstyleOverlay->pictureForEditing();
        WriteDibTo(s.WorkDib, picture);
        doc.hairstyleOverlay->pictureChanged();
    } else {
        WriteDibTo(s.WorkDib, doc.photoView->photoForEditing());
        doc.photoView->photoChanged();
    }
    doc.RestoreHairBackground();
}

void ColourPanel::colourSliderLeft() {
    // Tooltips are refreshed only here, not on every change.
    for (QSlider* slider : std::as_const(m_colourSliders))
        slider->setToolTip(QString::number(slider->value()));
}

void ColourPanel::rotationSliderMoved() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    const int degrees = sRotate->value();
    sRotate->setToolTip(QString::number(degrees));
    // The photo on screen is now a turn of its undo state, which must stay the unturned photo.
    m_rotated = degrees != 0 ? doc : nullptr;
    // Moving back to 0 during a drag falls through, which restores the unturned photo at once.
    if (degrees != 0 && sRotate->isSliderDown()) {
        // While the slider is dragged, a turn at screen size; the full turn when it is let go.
        showRotationPreview(*doc, degrees);
        return;
    }
    // Every position starts again from the unrotated photo: turns never add up.
    doc->RestorePhotoUndo();
    doc->photoView->clearPreview();
    if (degrees == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    doc->AutoSavePhotoUndo();
    const QImage unturned = doc->photoView->photo();
    doc->photoView->setPhoto(RotateAntialiased(unturned, degrees));
    // The edit is recorded with the unturned photo and the turned size.
    doc->NotePhotoEdit(unturned, PhotoEdits::Rotate(degrees, doc->photoView->photo().size()));
    QApplication::restoreOverrideCursor();
}

void ColourPanel::showRotationPreview(Document& doc, int degrees) {
    // The undo photo is used when there is one, so the preview turns the unturned picture.
    const QImage& base = doc.UndoPhoto.isNull() ? doc.photoView->photo() : doc.UndoPhoto;
    if (base.isNull())
        return;
    // The unturned photo at about the size of the view, made once per drag.
    const int edge = std::max({doc.photoView->width(), doc.photoView->height(), 1});
    // The scaled base is remade only when the source picture or the view's longest edge changes.
    if (m_previewKey != base.cacheKey() || m_previewEdge != edge) {
        m_previewBase = ScaledForPreview(base, edge);
        m_previewKey = base.cacheKey();
        m_previewEdge = edge;
    }
    // The preview is given the full-size turned dimensions, so it stands for the photo the release
    // will produce.
    doc.photoView->setPreview(RotateAntialiased(m_previewBase, degrees), RotatedSize(base.size(), degrees));
}

// Worked example: a 4000×3000 photo with an edge of 800 has scale 0.2, which gives 800×600.
// Pictures no larger than the edge are returned unscaled, and neither side drops below 1.
QImage ColourPanel::ScaledForPreview(const QImage& photo, int edge) {
    const int longest = std::max(photo.width(), photo.height());
    if (longest <= edge)
        return photo;
    const double scale = double(edge) / longest;
    const QSize size(std::max(1, int(std::lround(photo.width() * scale))),
                     std::max(1, int(std::lround(photo.height() * scale))));
    return photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ColourPanel::resetRotationQuietly() {
    // With signals blocked, rotationSliderMoved does not run, so the undo photo is not restored.
    const QSignalBlocker block(sRotate);
    sRotate->setValue(0);
    sRotate->setToolTip(QStringLiteral("0"));
    m_rotated = nullptr;
}

void ColourPanel::rotationSliderLeft() {
    // Focus leaving the rotation slider shows the Colors page.
    showColourPage();
}

void ColourPanel::showColourPage() {
    m_main.showSidePage(SidePage::Colors, true);
}

void ColourPanel::undoColourChanges() {
    if (!m_main.activeDocument())
        return;
    setColourPositionsQuietly(TColourSettings{});
    // Signals are left on here, so a nonzero value triggers rotationSliderMoved; if it is already
    // 0, no signal is sent.
    sRotate->setValue(0); // a change restores the unrotated photo
    for (QSlider* slider : {sRed, sGreen, sBlue, sLightness, sContrast, sRotate, sSharpen})
        slider->setToolTip(QStringLiteral("0"));
    sSaturation->setToolTip(QStringLiteral("255"));
    // The hairstyle from its snapshot, or the photo from its undo state, as Undo does.
    emit undoRequested();
    // Re-renders the default positions from the captured base and writes them back into the
    // document.
    sRedScroll();
}

void ColourPanel::TakeBackTurnAfterUndo() {
    Document* doc = m_main.activeDocument();
    if (!doc || doc->HairstyleShown())
        return;
    // The flag is read before the reset clears m_rotated. Resetting first means the new capture
    // saves the now unturned photo as the undo state and is marked as not turned.
    const bool captureTurned = m_captureTurned && m_capturedFrom == doc;
    resetRotationQuietly();
    // Buffers taken from the turned photo would bring the turn back at the next slider event.
    if (captureTurned)
        CaptureTarget();
}

void ColourPanel::toggleSelectionOutline() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    // Shows or hides the selection outline of the active document's photo view.
    doc->photoView->setSelectionOutlineShown(!doc->photoView->selectionOutlineShown());
}

void ColourPanel::RestoreSettings() {
    // Restores the palette's own settings; the sliders are not touched here.
    m_palette->RestoreSettings();
}

void ColourPanel::releaseColorLock() {
    // setChecked(false) emits toggled only when the lock button was checked.
    m_palette->BT_LOCK->setChecked(false);
}
