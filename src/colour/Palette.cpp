/*
 * Builds the palette column and turns each colour choice into a blend over the colour panel's
 * target. The 42 colour buttons are made first, then reparented into two six-column grids: 1..24
 * at the top and 25..42 inside the Make-Up group. A palette button, the gradient box or the mix
 * drop-down sets the mix button's selection colour, which is the chosen colour. The gradient box
 * and both trackers' track colours are then brought into line with it, and applyColourMix blends
 * it into the lasso selection or the shown hairstyle. The lock and the blend's scratch images live
 * in WorkingState, shared with the rest of the program.
 */
#include "colour/Palette.h"

#include "colour/ColourPanel.h"
#include "components/platform/FileChecks.h"
#include "components/platform/RegistryStore.h"
#include "components/widgets/ColorPickerButton.h"
#include "components/widgets/DesignerPanel.h"
#include "components/widgets/HsvBox.h"
#include "components/widgets/Tracker.h"
#include "core/DesignPalette.h"
#include "core/Document.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"
#include "imaging/ColourMixing.h"
#include "imaging/SelectionRegion.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

namespace {

// Ties ButtonCount to the design table, so a table of another length fails to compile instead of
// being indexed past its end in the constructor.
static_assert(Palette::ButtonCount == int(DesignPaletteColours.size()));
constexpr const auto& kDesignColours = DesignPaletteColours;

// A flat button whose face is its colour.
class ColourButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    // Kept as a ColorValue and painted through ToQColor; SetButtonColour stores only its low 24
    // bits.
    ColorValue colour = 0;

protected:
    // The face is one pixel smaller than the widget so the pen outline stays inside it; pressed,
    // it shifts one pixel with a black pen, and focus adds a dotted white frame inset by two more
    // pixels.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect face = rect().adjusted(0, 0, -1, -1);
        painter.setPen(isDown() ? Qt::black : QColor(96, 96, 96));
        painter.setBrush(ToQColor(colour));
        painter.drawRect(isDown() ? face.adjusted(1, 1, 0, 0) : face);
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
            painter.drawRect(face.adjusted(2, 2, -2, -2));
        }
    }
    QSize sizeHint() const override { return QSize(28, 15); }
};

// The lock icon is drawn at run time: a half-circle arc (Qt angles are in sixteenths of a degree,
// so 180 * 16 is half a turn) with two short legs as the shackle, over a filled rounded body.
QIcon LockGlyph() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(4, 1.5, 8, 9), 0, 180 * 16);
    p.drawLine(QPointF(4, 6), QPointF(4, 8));
    p.drawLine(QPointF(12, 6), QPointF(12, 8));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(230, 190, 60));
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
    return QIcon(pixmap);
}

QToolButton* SmallButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    // Strong focus lets the button be reached by Tab as well as by clicking.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

Palette::Palette(MainContext& main, ColourPanel& panel, QWidget* parent)
    : QWidget(parent), m_main(main), m_panel(panel) {
    setObjectName(QStringLiteral("PalettePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    // Numbering starts at 1, so button n sits at index n - 1 of m_buttons; the name is
    // zero-padded, so n = 7 gives "LbSpeedButton07".
    for (int n = 1; n <= ButtonCount; ++n) {
        auto* button = new ColourButton(this);
        button->setObjectName(QStringLiteral("LbSpeedButton%1").arg(n, 2, 10, QLatin1Char('0')));
        button->setToolTip(QString::number(n));
        button->setAccessibleName(QString::number(n));
        button->setFocusPolicy(Qt::StrongFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->colour = kDesignColours[std::size_t(n - 1)];
        button->setAccessibleDescription(FormatColorText(button->colour));
        // n is captured by value, so each button passes its own number; 1..24 go to the upper
        // handler and 25..42 to the lower one.
        connect(button, &QToolButton::clicked, this, [this, n] {
            if (n <= 24)
                chooseUpperPaletteColour(n);
            else
                chooseLowerPaletteColour(n);
        });
        // The buttons are appended in number order; makeBlock, Button and the static_casts below
        // rely on index n - 1 holding a ColourButton.
        m_buttons.append(button);
    }
    // Must come after the loop: makeBlock takes buttons out of m_buttons and reparents them into
    // its grid.
    column->addWidget(makeBlock(1, 24));

    HSVBox1 = new HsvBox(this);
    HSVBox1->setObjectName(QStringLiteral("HSVBox1"));
    HSVBox1->setToolTip(tr("Gradient Box: Click here to mix colors"));
    HSVBox1->setAccessibleName(tr("Gradient Box: Click here to mix colors"));
    HSVBox1->setHueBarWidth(30);
    HSVBox1->setHueBarSpacing(3);
    HSVBox1->setHsv(0, 0, 99);
    HSVBox1->setFixedHeight(64);
    column->addWidget(HSVBox1);
    connect(HSVBox1, &HsvBox::clicked, this, [this] { chooseHsvBoxColour(); });

    auto* mixRow = new QHBoxLayout;
    mixRow->setSpacing(3);
    OvalButton1 = new ColorPickerButton(this);
    OvalButton1->setObjectName(QStringLiteral("OvalButton1"));
    OvalButton1->setToolTip(tr("Color Mix Button"));
    OvalButton1->setAccessibleName(tr("Color Mix Button"));
    OvalButton1->setPopupSpacing(8);
    OvalButton1->setSelectionColor(Qt::white);
    // A click blends the current chosen colour again, without choosing a new one.
    connect(OvalButton1, &QToolButton::clicked, this, [this] { applyColourMix(); });
    // An edit only passes the colour on for make-up and syncs the gradient box; nothing is blended
    // until a click or a drop-down change.
    connect(OvalButton1, &ColorPickerButton::changed, this, [this] { colourMixEdited(); });
    connect(OvalButton1, &ColorPickerButton::dropChanged, this, [this] { colourMixDropChanged(); });
    mixRow->addWidget(OvalButton1);

    janTracker1 = new Tracker(this);
    janTracker1->setObjectName(QStringLiteral("janTracker1"));
    janTracker1->setRange(0, 100);
    janTracker1->setValue(50);
    janTracker1->setPageStep(10);
    janTracker1->setToolTip(tr("Color Mix Percentage"));
    janTracker1->setAccessibleName(tr("Color Mix Percentage"));
    mixRow->addWidget(janTracker1, 1);

    BT_TINT = SmallButton(this, "BT_TINT", tr("Tint"), tr("Tint Hairstyle"));
    connect(BT_TINT, &QToolButton::clicked, this, [this] { toggleTint(); });
    mixRow->addWidget(BT_TINT);

    BT_LOCK = SmallButton(this, "BT_LOCK", QString(), tr("Lock color changes"));
    BT_LOCK->setIcon(LockGlyph());
    BT_LOCK->setCheckable(true);
    // Down is drawn red, so a locked palette is seen at a glance.
    BT_LOCK->setStyleSheet(QStringLiteral("QToolButton#BT_LOCK:checked { background-color: #D42A2A; "
                                          "border: 1px solid #7A1010; border-radius: 2px; }"));
    // The button's own checked state is overwritten by toggleColourLock, so it always shows
    // WorkingState::ColorLock.
    connect(BT_LOCK, &QToolButton::clicked, this, [this] { toggleColourLock(); });
    mixRow->addWidget(BT_LOCK);
    column->addLayout(mixRow);

    auto* makeUp = new QGroupBox(tr("Make-Up"), this);
    makeUp->setObjectName(QStringLiteral("GroupBoxMakeUp"));
    auto* makeUpColumn = new QVBoxLayout(makeUp);
    makeUpColumn->setContentsMargins(4, 4, 4, 4);
    makeUpColumn->setSpacing(4);
    // Eighteen buttons, so three rows of six under the Make-Up caption.
    makeUpColumn->addWidget(makeBlock(25, 42));
    janTracker2 = new Tracker(makeUp);
    janTracker2->setObjectName(QStringLiteral("janTracker2"));
    janTracker2->setRange(1, 10);
    janTracker2->setValue(6);
    janTracker2->setPageStep(1);
    janTracker2->setToolTip(tr("Make-Up Intensity"));
    janTracker2->setAccessibleName(tr("Make-Up Intensity"));
    makeUpColumn->addWidget(janTracker2);
    column->addWidget(makeUp);

    // The track colours start from the gradient box, so they match before any colour is chosen.
    setTrackColours(HSVBox1->color());
}

// Lays buttons first..last in rows of six: with first = 1, button 24 goes to row 23 / 6 = 3,
// column 23 % 6 = 5, so the upper block has four full rows.
QWidget* Palette::makeBlock(int first, int last) {
    auto* block = new QWidget(this);
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    for (int n = first; n <= last; ++n) {
        QAbstractButton* button = m_buttons.at(n - 1);
        button->setParent(block);
        grid->addWidget(button, (n - first) / 6, (n - first) % 6);
    }
    return block;
}

// Numbers outside 1..42 give 0 instead of reading past the table.
ColorValue Palette::DesignColour(int n) {
    return n >= 1 && n <= ButtonCount ? kDesignColours[std::size_t(n - 1)] : 0;
}

QAbstractButton* Palette::Button(int n) const {
    return n >= 1 && n <= ButtonCount ? m_buttons.at(n - 1) : nullptr;
}

ColorValue Palette::ButtonColour(int n) const {
    // The cast holds because every entry of m_buttons is a ColourButton; an out-of-range n yields
    // null and so 0.
    auto* button = static_cast<ColourButton*>(Button(n));
    return button ? button->colour : 0;
}

void Palette::SetButtonColour(int n, ColorValue colour) {
    auto* button = static_cast<ColourButton*>(Button(n));
    if (!button)
        return;
    // The top byte is dropped: 0xFF123456 is stored as 0x00123456. The accessible description
    // follows the new value, and update() repaints the face.
    button->colour = colour & 0x00FFFFFF;
    button->setAccessibleDescription(FormatColorText(button->colour));
    button->update();
}

void Palette::RestoreSettings() {
    // toInt resets ok on each call, so the second read does not inherit the first one's result.
    bool ok = false;
    const QString mix = Registry::ReadValue(QStringLiteral("PercColorMix")).trimmed();
    if (const int value = mix.toInt(&ok); !mix.isEmpty() && ok)
        janTracker1->setValue(value);
    const QString intensity = Registry::ReadValue(QStringLiteral("IntensityMakeUp")).trimmed();
    if (const int value = intensity.toInt(&ok); !intensity.isEmpty() && ok)
        janTracker2->setValue(value);
    for (int n = 1; n <= ButtonCount; ++n) {
        const QString text = Registry::ReadValue(QStringLiteral("zColor%1").arg(n));
        if (text.isEmpty())
            continue;
        // Unparseable text keeps the button's current colour, as does an empty entry.
        if (const auto colour = ParseColorText(text))
            SetButtonColour(n, *colour);
    }
}

// Every choice ends up in the mix button's selection colour, so this is the one place the chosen
// colour is read from.
QColor Palette::ChosenColour() const {
    return OvalButton1->selectionColor();
}

void Palette::setTrackColours(const QColor& colour) {
    janTracker1->setTrackColor(colour);
    janTracker2->setTrackColor(colour);
}

// With no active document nothing changes, not even the mix button, and false stops the blend.
bool Palette::takeButtonColour(int n) {
    if (!m_main.activeDocument())
        return false;
    OvalButton1->setSelectionColor(ToQColor(ButtonColour(n)));
    HSVBox1->setColor(ChosenColour());
    setTrackColours(HSVBox1->color());
    return true;
}

// Both button handlers take the colour and then blend; only the range of n differs.
void Palette::chooseUpperPaletteColour(int n) {
    if (takeButtonColour(n))
        applyColourMix();
}

void Palette::chooseLowerPaletteColour(int n) {
    if (takeButtonColour(n))
        applyColourMix();
}

// Unlike the button handlers, this sets the chosen colour even with no document open;
// applyColourMix then returns without blending.
void Palette::chooseHsvBoxColour() {
    OvalButton1->setSelectionColor(HSVBox1->color());
    setTrackColours(HSVBox1->color());
    applyColourMix();
}

// Tells the make-up airbrush about the colour and syncs the gradient box, but blends nothing.
void Palette::colourMixEdited() {
    if (!m_main.activeDocument())
        return;
    emit makeUpColourChosen(ChosenColour());
    HSVBox1->setColor(ChosenColour());
    setTrackColours(HSVBox1->color());
}

void Palette::colourMixDropChanged() {
    if (!m_main.activeDocument())
        return;
    emit makeUpColourChosen(ChosenColour());
    HSVBox1->setColor(ChosenColour());
    setTrackColours(HSVBox1->color());
    applyColourMix();
}

// Order matters: undoColourChanges puts the capture back before anything else, so a new blend
// replaces the last one instead of stacking on it. It also runs with the lock on, so a locked
// click still resets the target to its capture.
void Palette::applyColourMix() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    WorkingState& s = m_main.state();
    const bool toolActive = s.Tool != RetouchToolChoice::None;
    // Each mix starts from the colour panel's capture, unless a tool is painting.
    if (!toolActive)
        m_panel.undoColourChanges();
    if (s.ColorLock)
        return;

    const QColor colour = ChosenColour();
    QImage* target = nullptr;
    // The target is chosen as in the colour panel: the lasso selection first, then the shown
    // hairstyle; with neither, nothing is blended.
    if (s.LassoMode) {
        s.colourMixPicture = m_panel.selectionPicture().copy();
        // expandedTo keeps the tint image at least 1x1, so fill and blend never get an empty
        // image.
        s.colourMixTint = QImage(doc->photoView->size().expandedTo(QSize(1, 1)), QImage::Format_BGR888);
    } else if (doc->HairstyleShown()) {
        s.colourMixTint =
            QImage(doc->hairstyleOverlay->size().expandedTo(QSize(1, 1)), QImage::Format_BGR888);
        s.colourMixPicture = doc->hairstyleOverlay->picture().copy();
    } else {
        return; // nothing to mix into
    }
    target = &s.colourMixPicture;
    // The tint is one flat colour, blended into the picture copy at janTracker1's percentage
    // (0..100, 50 at start).
    s.colourMixTint.fill(colour);
    {
        // The wait cursor is scoped to the blend alone and is restored before the picture is
        // written back.
        WaitCursor wait;
        BlendColor(janTracker1->value(), *target, s.colourMixTint);
    }
    if (s.LassoMode) {
        // The blended selection goes back into the editable photo using the selection and the
        // panel's base; photoChanged then lets the view know.
        SelectionRegion::PutBack(doc->photoView->photoForEditing(), s.colourMixPicture,
                                 doc->photoView->selection(), m_panel.selectionBase());
        doc->photoView->photoChanged();
    } else {
        doc->hairstyleOverlay->setPicture(s.colourMixPicture);
        doc->RestoreHairBackground();
    }
    // Only the tint image is released; colourMixPicture stays in WorkingState.
    s.colourMixTint = QImage();
}

// Not a toggle: each call tints again from the snapshot, in the gradient box's colour rather than
// the chosen colour.
void Palette::toggleTint() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    WaitCursor wait;
    doc->RT1->clearSelection();
    // Every tint starts from the snapshot.
    doc->hairstyleOverlay->setPicture(doc->ImageAux2.copy());
    if (doc->hairstyleOverlay->picture().isNull())
        return;
    const QColor tint = HSVBox1->color();
    WorkingState& s = m_main.state();
    // Converted to BGR888 before TintPicture works on it, then set as the overlay picture; the
    // scratch image is released afterwards.
    s.TintBitmap = doc->hairstyleOverlay->picture().convertToFormat(QImage::Format_BGR888);
    TintPicture(s.TintBitmap, tint.red(), tint.green(), tint.blue());
    doc->hairstyleOverlay->setPicture(s.TintBitmap);
    s.TintBitmap = QImage();
}

void Palette::toggleColourLock() {
    WorkingState& s = m_main.state();
    // Without a document the lock keeps its state, and the button is set back to it.
    if (m_main.activeDocument())
        s.ColorLock = !s.ColorLock;
    // The button shows the lock, whatever the click did to its own state.
    BT_LOCK->setChecked(s.ColorLock);
}
