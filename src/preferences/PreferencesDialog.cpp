/*
 * Builds and runs the Preferences dialog and the colour-faced SpeedButton it uses for the palette,
 * style and type choices. The constructor lays out the controls with their designed values, then
 * createContents overwrites them with what Registry holds and presses one style and one type
 * button. The user edits numbers, the start-up style and type, the update address, the salon
 * fields, three check boxes and the palette; a palette button is pressed, then a click on the
 * gradient box recolours it. Save writes each value through write in a fixed order, passes
 * numbers, flags and palette colours to the rest of the program through signals and MainContext
 * state, and accepts; Reset restores the reset values and saves. Escape anywhere in the window
 * rejects.
 */
#include "preferences/PreferencesDialog.h"

#include "components/platform/Dialogs.h"
#include "components/platform/RegistryStore.h"
#include "components/platform/WindowPlacement.h"
#include "components/widgets/Glyphs.h"
#include "components/widgets/HsvBox.h"
#include "core/DesignPalette.h"
#include "core/Document.h"
#include "core/HairstyleLibrary.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/WorkingState.h"
#include "imaging/PictureHistory.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The main window's palette, except number 36: orange here, maroon there.
constexpr std::array<ColorValue, PreferencesDialog::PaletteCount> kDesignColours = [] {
    // Starts from the main window's design palette. Index 35 is palette number 36, because palette
    // numbers count from 1.
    auto colours = DesignPaletteColours;
    colours[35] = 0x0022AAFF;
    return colours;
}();

// Object names of the six style buttons. Index i stands for the folder name at index i of
// HairstyleLibrary::FolderNames, which is also the button's hint.
const char* const kStyleButtons[] = {"BTS1", "BTS2", "BTS3", "BTS4", "BTS5", "BTUS"};
// Captions drawn on the style buttons, at the same index as kStyleButtons.
const char* const kStyleCaptions[] = {"s1", "s2", "s3", "s4", "s5", "sU"};
// Object names of the seven type buttons; index i stands for HairstyleLibrary::TypeCaption(i) and
// Glyphs::TypeGlyph(i).
const char* const kTypeButtons[] = {"BTCC", "BTCE", "BTMC", "BTME", "BTLC", "BTLE", "BTFM"};

// The dialog's window colour, set in the constructor.
constexpr ColorValue kSkyBlue = 0x00F0CAA6;

// One spin-edit setting: its store name, its label, the object names of label and spin edit, its
// range, the value the dialog is built with and the value Reset puts back.
struct NumberOption {
    const char* value; // the stored value's name
    const char* label;
    const char* labelObject;
    const char* spinObject;
    int minimum;
    int maximum;
    // Shown until createContents reads the store, and kept when the stored text is empty or no
    // number.
    int designed;
    // What Reset writes. It may differ from the designed value, for example 25 against 50 for the
    // colour mix.
    int reset;
};
// Thumbnail edge, colour-mix percentage, make-up intensity, and the memory the
// undo steps of all photos may take, in megabytes. The minima are what the
// readers of these values accept.
constexpr std::array<NumberOption, 4> kNumbers{{
    {"ThumbsSize", "Thumbnails Size:", "Label1", "JvSpinEdit1", 1, 500, 100, 100},
    {"PercColorMix", "Color Mix Percentage:", "Label2", "JvSpinEdit2", 0, 100, 50, 25},
    {"IntensityMakeUp", "Make-Up Intensity:", "Label3", "JvSpinEdit3", 1, 10, 6, 5},
    {"UndoMemory", "Undo Memory (MB):", "Label8", "JvSpinEdit4", 16, 16384, 512, 512},
}};
// Bytes in a megabyte: the spin edit counts megabytes, the history budget counts bytes. qint64
// keeps 16384 MB, that is 17,179,869,184 bytes, from overflowing int.
constexpr qint64 MiB = qint64(1024) * 1024;
// Fails to compile unless the designed 512 MB times MiB equals the budget's default limit, so the
// spin edit and the budget start from the same value.
static_assert(qint64(kNumbers[3].designed) * MiB == PictureHistoryBudget::DefaultLimit);

// Style button pressed by Reset, and when the stored style names no button.
constexpr int kResetStyle = 3; // BTS4, "Styles4"
// Type button pressed by Reset, and when the stored type names no button.
constexpr int kResetType = 0;  // BTCC, "Short and Light"

// Drops one trailing colon to make an accessible name and tooltip: "Thumbnails Size:" becomes
// "Thumbnails Size". A caption without a colon stays as it is.
QString AccessibleFromLabel(QString text) {
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// A stored number as the spin edit shows it: text that is no number leaves the
// designed value; fractions are cut off and the result is kept within range.
void ReadNumber(QSpinBox* spin, const QString& valueName) {
    // An absent or blank stored value leaves the spin edit as it was built.
    const QString text = Registry::ReadValue(valueName).trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const double number = text.toDouble(&ok);
    // Text that parses to infinity or NaN is ignored as well.
    if (!ok || !std::isfinite(number))
        return;
    // The value is cut toward zero before it is clamped. On 1..500, "12.7" gives 12 and "900"
    // gives 500; on 0..100, "-3.9" gives -3 and then 0.
    const double whole = std::clamp(std::trunc(number), double(spin->minimum()), double(spin->maximum()));
    spin->setValue(int(whole));
}

} // namespace

// Stores the colour the button is painted with and schedules a repaint. An invalid colour hands
// painting back to QToolButton.
void SpeedButton::setFaceColour(const QColor& colour) {
    m_face = colour;
    update();
}

QSize SpeedButton::sizeHint() const {
    // A bare colour face with no caption or icon asks for 30 by 18 pixels, the palette buttons'
    // size; every other button takes QToolButton's hint.
    return m_face.isValid() && text().isEmpty() && icon().isNull() ? QSize(30, 18) : QToolButton::sizeHint();
}

void SpeedButton::paintEvent(QPaintEvent* event) {
    // Without a valid face colour the button paints as an ordinary tool button.
    if (!m_face.isValid()) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // A checked button is drawn like one held down, so the chosen palette colour, style and type
    // stay marked.
    const bool down = isDown() || isChecked();
    // One pixel less on the right and bottom, so the 1-pixel outline drawRect adds there stays
    // inside the widget.
    const QRect face = rect().adjusted(0, 0, -1, -1);
    painter.setBrush(m_face);
    painter.setPen(down ? QPen(Qt::black, 1) : QPen(QColor(96, 96, 96), 1));
    painter.drawRect(face);
    if (down) {
        // Sunken, and marked with a frame inside, so a pressed colour is seen at once.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(20, 20, 20), 2));
        // Inset 1 pixel with a dark 2-pixel pen, then 3 pixels with a white 1-pixel pen, giving
        // the frame inside a pressed face.
        painter.drawRect(face.adjusted(1, 1, -1, -1));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(face.adjusted(3, 3, -3, -3));
    }
    if (!icon().isNull()) {
        const QSize size = iconSize();
        // The icon is centred at its icon size; with integer division an odd leftover pixel goes
        // to the right or below.
        const QRect where(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        icon().paint(&painter, where);
    } else if (!text().isEmpty()) {
        // The caption is white on dark faces and black on light ones, judged by qGray below 128: a
        // black face (gray 0) gets white text.
        painter.setPen(qGray(m_face.rgb()) < 128 ? Qt::white : Qt::black);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        // Focus shows as a dotted rectangle 2 pixels inside the face, in the same contrast colour
        // as the caption.
        painter.setPen(QPen(qGray(m_face.rgb()) < 128 ? Qt::white : Qt::black, 1, Qt::DotLine));
        painter.drawRect(face.adjusted(2, 2, -2, -2));
    }
}

// The controls are built first because createContents writes the stored values into them.
// ApplicationModal blocks every other window while the dialog is open.
PreferencesDialog::PreferencesDialog(MainContext& main, QWidget* parent) : QDialog(parent), m_main(main) {
    setObjectName(QStringLiteral("F_OPCOES"));
    setWindowTitle(tr("Preferences"));
    setWindowModality(Qt::ApplicationModal);
    QPalette colours = palette();
    // The Window colour is painted only because autoFillBackground is set below.
    colours.setColor(QPalette::Window, ToQColor(kSkyBlue));
    setPalette(colours);
    setAutoFillBackground(true);
    buildControls();
    createContents();
}

// Palette number n counts from 1; any n outside 1..PaletteCount gives 0.
ColorValue PreferencesDialog::DesignColour(int n) {
    return n >= 1 && n <= PaletteCount ? kDesignColours[std::size_t(n - 1)] : 0;
}

// The colour now on button n, which is what Save writes, not the stored one. Out of range gives 0.
ColorValue PreferencesDialog::paletteColour(int n) const {
    if (n < 1 || n > PaletteCount)
        return 0;
    return FromQColor(PaletteButtons.at(n - 1)->faceColour());
}

void PreferencesDialog::buildControls() {
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);

    // Left: the numbers, the start-up choice and the update address.
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    auto* numbers = new QGridLayout;
    numbers->setHorizontalSpacing(8);
    // Pointers to the members, so the loop assigns each new spin edit to JvSpinEdit1 through
    // JvSpinEdit4 in the order of kNumbers.
    QSpinBox** spins[] = {&JvSpinEdit1, &JvSpinEdit2, &JvSpinEdit3, &JvSpinEdit4};
    for (std::size_t i = 0; i < kNumbers.size(); ++i) {
        const NumberOption& option = kNumbers[i];
        auto* label = new QLabel(tr(option.label), this);
        label->setObjectName(QLatin1String(option.labelObject));
        auto* spin = new QSpinBox(this);
        spin->setObjectName(QLatin1String(option.spinObject));
        spin->setRange(option.minimum, option.maximum);
        spin->setValue(option.designed);
        spin->setAccessibleName(AccessibleFromLabel(label->text()));
        spin->setToolTip(spin->accessibleName());
        spin->setMinimumWidth(70);
        label->setBuddy(spin);
        numbers->addWidget(label, int(i), 0);
        numbers->addWidget(spin, int(i), 1);
        *spins[i] = spin;
    }
    left->addLayout(numbers);

    auto* begin = new QLabel(tr("Choose a Style and Type to begin the program with:"), this);
    begin->setObjectName(QStringLiteral("Label4"));
    begin->setWordWrap(true);
    left->addSpacing(6);
    left->addWidget(begin);

    auto* styleRow = new QHBoxLayout;
    styleRow->setSpacing(2);
    // A QButtonGroup is exclusive by default, so pressing one style button releases the one
    // pressed before.
    auto* styleGroup = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        auto* button = new SpeedButton(this);
        button->setObjectName(QLatin1String(kStyleButtons[i]));
        button->setText(QLatin1String(kStyleCaptions[i]));
        // The hint is the folder name, which createContents also matches a stored style against.
        const QString hint = HairstyleLibrary::FolderNames().at(i);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setFixedSize(32, 26);
        styleGroup->addButton(button, i);
        styleRow->addWidget(button);
        StyleButtons.append(button);
        // Each button passes its own index, which pressStyle turns into the folder name Save
        // writes.
        connect(button, &QToolButton::clicked, this, [this, i] { pressStyle(i); });
    }
    styleRow->addStretch(1);
    left->addLayout(styleRow);

    auto* typeRow = new QHBoxLayout;
    typeRow->setSpacing(2);
    auto* typeGroup = new QButtonGroup(this);
    for (int i = 0; i < 7; ++i) {
        auto* button = new SpeedButton(this);
        button->setObjectName(QLatin1String(kTypeButtons[i]));
        const QString hint = HairstyleLibrary::TypeCaption(i);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setIcon(Glyphs::TypeGlyph(i));
        button->setIconSize(QSize(21, 24));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setFixedSize(30, 32);
        typeGroup->addButton(button, i);
        typeRow->addWidget(button);
        TypeButtons.append(button);
        // As with styles, the index becomes the type caption Save writes as TypeButton.
        connect(button, &QToolButton::clicked, this, [this, i] { pressType(i); });
    }
    typeRow->addStretch(1);
    left->addLayout(typeRow);

    auto* addressLabel = new QLabel(tr("Update address:"), this);
    addressLabel->setObjectName(QStringLiteral("Label7"));
    EditUpdateURL = new QLineEdit(this);
    EditUpdateURL->setObjectName(QStringLiteral("EditUpdateURL"));
    EditUpdateURL->setPlaceholderText(QStringLiteral("https://"));
    EditUpdateURL->setToolTip(tr("Address of the version document that Web Update reads"));
    EditUpdateURL->setAccessibleName(AccessibleFromLabel(addressLabel->text()));
    EditUpdateURL->setMinimumWidth(230);
    addressLabel->setBuddy(EditUpdateURL);
    left->addSpacing(6);
    left->addWidget(addressLabel);
    left->addWidget(EditUpdateURL);
    // The salon as the consultation handout names it.
    const auto salonField = [this, left](const char* labelName, const QString& caption, const char* editName,
                                         const QString& hint) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QLatin1String(labelName));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(editName));
        edit->setToolTip(hint);
        edit->setAccessibleName(AccessibleFromLabel(caption));
        label->setBuddy(edit);
        left->addWidget(label);
        left->addWidget(edit);
        return edit;
    };
    EditSalonName = salonField("LabelSalonName", tr("Salon name:"), "EditSalonName",
                               tr("Printed at the top of the consultation handout"));
    EditSalonAddress = salonField("LabelSalonAddress", tr("Salon address:"), "EditSalonAddress",
                                  tr("Printed under the salon's name on the consultation handout"));
    EditSalonLogo = salonField("LabelSalonLogo", tr("Salon logo (picture file):"), "EditSalonLogo",
                               tr("A picture printed beside the salon's name on the consultation handout"));
    CheckSmoothEdges = new QCheckBox(tr("Smooth hairstyle edges"), this);
    CheckSmoothEdges->setObjectName(QStringLiteral("CheckSmoothEdges"));
    CheckSmoothEdges->setAccessibleName(CheckSmoothEdges->text());
    // Smoothing starts checked; the other two boxes start unchecked until createContents reads the
    // store.
    CheckSmoothEdges->setChecked(true);
    left->addSpacing(6);
    left->addWidget(CheckSmoothEdges);
    CheckFitEachHairstyle = new QCheckBox(tr("Fit each new hairstyle to the face"), this);
    CheckFitEachHairstyle->setObjectName(QStringLiteral("CheckFitEachHairstyle"));
    CheckFitEachHairstyle->setAccessibleName(CheckFitEachHairstyle->text());
    left->addWidget(CheckFitEachHairstyle);
    CheckOpenPhotosFitted = new QCheckBox(tr("Open photos fitted to the work area"), this);
    CheckOpenPhotosFitted->setObjectName(QStringLiteral("CheckOpenPhotosFitted"));
    CheckOpenPhotosFitted->setAccessibleName(CheckOpenPhotosFitted->text());
    left->addWidget(CheckOpenPhotosFitted);
    left->addStretch(1);
    columns->addLayout(left);

    // Right: the palette in the main window's layout and the gradient box.
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    auto* pick = new QLabel(tr("Click on one button below..."), this);
    pick->setObjectName(QStringLiteral("Label5"));
    right->addWidget(pick);
    auto* paletteGroup = new QButtonGroup(this);
    // Two grids of six columns: buttons 1 to 24 go in the first, the rest in the second.
    QGridLayout* blocks[2] = {new QGridLayout, new QGridLayout};
    for (int n = 1; n <= PaletteCount; ++n) {
        auto* button = new SpeedButton(this);
        button->setObjectName(QStringLiteral("PaletteButton%1").arg(n));
        button->setToolTip(QString::number(n));
        button->setAccessibleName(QString::number(n));
        button->setProperty("Tag", n);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setFaceColour(ToQColor(kDesignColours[std::size_t(n - 1)]));
        button->setAccessibleDescription(FormatColorText(kDesignColours[std::size_t(n - 1)]));
        button->setFixedSize(30, 18);
        paletteGroup->addButton(button, n);
        const int first = n <= 24 ? 1 : 25;
        // Row and column come from the position within the block: n = 7 goes to row 1, column 0 of
        // the first block; n = 30 goes to row 0, column 5 of the second.
        blocks[n <= 24 ? 0 : 1]->addWidget(button, (n - first) / 6, (n - first) % 6);
        PaletteButtons.append(button);
    }
    for (QGridLayout* block : blocks) {
        block->setSpacing(2);
        right->addLayout(block);
        right->addSpacing(4);
    }
    auto* choose = new QLabel(tr("...and choose a new color below:"), this);
    choose->setObjectName(QStringLiteral("Label6"));
    right->addWidget(choose);
    HSVBox1 = new HsvBox(this);
    HSVBox1->setObjectName(QStringLiteral("HSVBox1"));
    const QString boxHint =
        tr("Gradient Box: click here to change the color buttons above. First click on a button.");
    HSVBox1->setToolTip(boxHint);
    HSVBox1->setAccessibleName(boxHint);
    HSVBox1->setHsv(0, 50, 50);
    HSVBox1->setFixedHeight(72);
    // A click on the box recolours the pressed button; see chooseHsvBoxColour.
    connect(HSVBox1, &HsvBox::clicked, this, [this] { chooseHsvBoxColour(); });
    right->addWidget(HSVBox1);
    columns->addLayout(right);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BT_GRAVAR = new QPushButton(tr("Save"), this);
    BT_GRAVAR->setObjectName(QStringLiteral("BT_GRAVAR"));
    BT_RESET = new QPushButton(tr("Reset"), this);
    BT_RESET->setObjectName(QStringLiteral("BT_RESET"));
    LbSpeedButton1 = new QPushButton(tr("Exit"), this);
    LbSpeedButton1->setObjectName(QStringLiteral("LbSpeedButton1"));
    for (QPushButton* button : {BT_GRAVAR, BT_RESET, LbSpeedButton1}) {
        button->setAccessibleName(button->text());
        buttons->addWidget(button);
    }
    // As the default button, Save is triggered by Enter in the dialog.
    BT_GRAVAR->setDefault(true);
    connect(BT_GRAVAR, &QPushButton::clicked, this, [this] { saveSettings(); });
    connect(BT_RESET, &QPushButton::clicked, this, [this] { resetSettings(); });
    connect(LbSpeedButton1, &QPushButton::clicked, this, [this] { closeWindow(); });

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(12, 12, 12, 10);
    page->addLayout(columns);
    page->addSpacing(8);
    page->addLayout(buttons);

    // The palette buttons first: the gradient box recolours the first pressed
    // speed button in this order.
    m_speedButtons = PaletteButtons + StyleButtons + TypeButtons;

    // Tab order as the controls read: the left column, the palette, the box, the buttons.
    QList<QWidget*> order{JvSpinEdit1, JvSpinEdit2, JvSpinEdit3, JvSpinEdit4};
    for (SpeedButton* b : StyleButtons)
        order.append(b);
    for (SpeedButton* b : TypeButtons)
        order.append(b);
    order.append(EditUpdateURL);
    order << EditSalonName << EditSalonAddress << EditSalonLogo;
    order.append(CheckSmoothEdges);
    order.append(CheckFitEachHairstyle);
    order.append(CheckOpenPhotosFitted);
    for (SpeedButton* b : PaletteButtons)
        order.append(b);
    order << HSVBox1 << BT_GRAVAR << BT_RESET << LbSpeedButton1;
    // Each consecutive pair is linked, so focus runs down the list and ends on Exit.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // Escape closes from anywhere in the window, whatever control has the focus.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Reads the store into the controls after buildControls. A value that is missing or unreadable
// keeps what the control was built with. Palette colours that cannot be read are gathered into one
// error message at the end.
void PreferencesDialog::createContents() {
    ReadNumber(JvSpinEdit1, QLatin1String(kNumbers[0].value));
    ReadNumber(JvSpinEdit2, QLatin1String(kNumbers[1].value));
    ReadNumber(JvSpinEdit3, QLatin1String(kNumbers[2].value));
    ReadNumber(JvSpinEdit4, QLatin1String(kNumbers[3].value));
    // The undo memory is read once, here, and holds from the start.
    PictureHistoryBudget::shared().setLimit(qint64(JvSpinEdit4->value()) * MiB);

    // A stored choice that names no button leaves the designed one pressed, so
    // one button of each group is always down and Save never writes a stale name.
    CheckSmoothEdges->setChecked(SmoothEdgesFromText(Registry::ReadValue(QStringLiteral("SmoothEdges"))));
    CheckFitEachHairstyle->setChecked(
        FitEachHairstyleFromText(Registry::ReadValue(QStringLiteral("FitEachHairstyle"))));
    CheckOpenPhotosFitted->setChecked(
        OpenPhotosFittedFromText(Registry::ReadValue(QStringLiteral("OpenPhotosFitted"))));

    const QString style = Registry::ReadValue(QStringLiteral("StylesButton"));
    // indexOf gives -1 for a name that is no folder, including an empty one. The loop then tries
    // the button hints, skipping an empty stored name.
    int styleIndex = int(HairstyleLibrary::FolderNames().indexOf(style));
    for (int i = 0; styleIndex < 0 && i < StyleButtons.size(); ++i)
        if (!style.isEmpty() && StyleButtons.at(i)->toolTip() == style)
            styleIndex = i;
    // With neither match, the start-up style falls back to BTS4.
    pressStyle(styleIndex >= 0 ? styleIndex : kResetStyle);

    const QString type = Registry::ReadValue(QStringLiteral("TypeButton"));
    // Only a negative result from TypeIndexOf sends the search on to the button hints and then to
    // kResetType.
    int typeIndex = HairstyleLibrary::TypeIndexOf(type);
    for (int i = 0; typeIndex < 0 && i < TypeButtons.size(); ++i)
        if (!type.isEmpty() && TypeButtons.at(i)->toolTip() == type)
            typeIndex = i;
    pressType(typeIndex >= 0 ? typeIndex : kResetType);

    // Collects name = "text" pairs for stored colours ParseColorText cannot read, for example
    // zColor5 = "blue?", to fill the Label18 message.
    QStringList unreadable;
    for (int n = 1; n <= PaletteCount; ++n) {
        const QString name = QStringLiteral("zColor%1").arg(n);
        const QString text = Registry::ReadValue(name);
        // An empty value is no error: the button keeps its design colour.
        if (text.isEmpty())
            continue;
        if (const auto colour = ParseColorText(text)) {
            // Only the low 24 bits of the parsed value reach the button, so any higher bits are
            // dropped before the colour is shown or later saved.
            PaletteButtons.at(n - 1)->setFaceColour(ToQColor(*colour & 0x00FFFFFF));
            PaletteButtons.at(n - 1)->setAccessibleDescription(FormatColorText(*colour & 0x00FFFFFF));
        } else {
            unreadable.append(QStringLiteral("%1 = \"%2\"").arg(name, text));
        }
    }
    // Trimmed on reading, as Save trims on writing.
    EditUpdateURL->setText(Registry::ReadValue(QStringLiteral("UpdateURL")).trimmed());
    EditSalonName->setText(Registry::ReadValue(QStringLiteral("SalonName")));
    EditSalonAddress->setText(Registry::ReadValue(QStringLiteral("SalonAddress")));
    EditSalonLogo->setText(Registry::ReadValue(QStringLiteral("SalonLogo")));
    // The error is shown once for all unreadable colours, after every other value is in place.
    if (!unreadable.isEmpty())
        Dialogs::ShowError(
            this, m_main.MessageText(QStringLiteral("Label18")).arg(unreadable.join(QStringLiteral(", "))));
}

// index must lie in 0..5. The folder name at the same index becomes what Save writes as
// StylesButton.
void PreferencesDialog::pressStyle(int index) {
    StyleButtons.at(index)->setChecked(true);
    m_chosenStyle = HairstyleLibrary::FolderNames().at(index);
}

// index must lie in 0..6.
void PreferencesDialog::pressType(int index) {
    TypeButtons.at(index)->setChecked(true);
    // The type folder's name, which the start-up matches whatever the language
    // of the button's hint.
    m_chosenType = HairstyleLibrary::TypeCaption(index);
}

void PreferencesDialog::showPreferences() {
    // Sized to its contents only when hidden, so a dialog that is already open keeps its size.
    if (!isVisible())
        adjustSize();
    ShowCentredAndRaise(this, m_main.mainWidget());
}

// Writes one value. On failure it shows Label17 with the store's file name and returns false, so
// the caller stops.
bool PreferencesDialog::write(const QString& valueName, const QString& text) {
    if (Registry::WriteValue(valueName, text))
        return true;
    Dialogs::ShowError(this, m_main.MessageText(QStringLiteral("Label17")).arg(Registry::StoreFileName()));
    return false;
}

void PreferencesDialog::saveSettings() {
    // Stops at the first value that does not reach the store; what was written
    // before stays written.
    if (!write(QLatin1String(kNumbers[0].value), QString::number(JvSpinEdit1->value())) ||
        !write(QLatin1String(kNumbers[1].value), QString::number(JvSpinEdit2->value())))
        return;
    // The colour mix is announced as soon as it is stored, even if a later write fails and the
    // dialog stays open.
    emit colourMixPercentSaved(JvSpinEdit2->value());

    if (!write(QLatin1String(kNumbers[2].value), QString::number(JvSpinEdit3->value())) ||
        !write(QStringLiteral("StylesButton"), m_chosenStyle) ||
        !write(QStringLiteral("TypeButton"), m_chosenType))
        return;
    emit makeUpIntensitySaved(JvSpinEdit3->value());

    // Writes the colours now on the buttons, as FormatColorText formats them. The first failure
    // stops the save, with numbers 1 to n-1 already written.
    for (int n = 1; n <= PaletteCount; ++n)
        if (!write(QStringLiteral("zColor%1").arg(n), FormatColorText(paletteColour(n))))
            return;
    if (!write(QStringLiteral("UpdateURL"), EditUpdateURL->text().trimmed()) ||
        !write(QStringLiteral("SalonName"), EditSalonName->text().trimmed()) ||
        !write(QStringLiteral("SalonAddress"), EditSalonAddress->text().trimmed()) ||
        !write(QStringLiteral("SalonLogo"), EditSalonLogo->text().trimmed()))
        return;
    // The undo memory is written late; the live budget changes only once that value is stored.
    if (!write(QLatin1String(kNumbers[3].value), QString::number(JvSpinEdit4->value())))
        return;
    // A lower limit drops the oldest undo steps of every photo at once.
    PictureHistoryBudget::shared().setLimit(qint64(JvSpinEdit4->value()) * MiB);
    const bool smooth = CheckSmoothEdges->isChecked();
    if (!write(QStringLiteral("SmoothEdges"), smooth ? QStringLiteral("1") : QStringLiteral("0")))
        return;
    // The flag goes into the shared working state and into the overlay of every open document, so
    // open photos follow it too.
    m_main.state().SmoothEdges = smooth;
    for (Document* document : m_main.documents())
        document->hairstyleOverlay->setSmoothEdges(smooth);
    const bool fit = CheckFitEachHairstyle->isChecked();
    if (!write(QStringLiteral("FitEachHairstyle"), fit ? QStringLiteral("1") : QStringLiteral("0")))
        return;
    // Only the shared working state takes the fit and open-fitted flags; no open document is
    // touched.
    m_main.state().FitEachHairstyle = fit;
    const bool fitted = CheckOpenPhotosFitted->isChecked();
    if (!write(QStringLiteral("OpenPhotosFitted"), fitted ? QStringLiteral("1") : QStringLiteral("0")))
        return;
    m_main.state().OpenPhotosFitted = fitted;

    // The main window takes the palette as stored.
    for (int n = 1; n <= PaletteCount; ++n)
        if (const auto colour = ParseColorText(Registry::ReadValue(QStringLiteral("zColor%1").arg(n))))
            emit paletteColourSaved(n, *colour);
    // Reached only when every write above has succeeded.
    accept();
}

// Asks first; on No nothing changes.
void PreferencesDialog::resetSettings() {
    if (!Dialogs::AskYesNo(this, m_main.MessageText(QStringLiteral("Label16"))))
        return;
    QSpinBox* spins[] = {JvSpinEdit1, JvSpinEdit2, JvSpinEdit3, JvSpinEdit4};
    // Uses the reset values, not the designed ones: colour mix 25 and make-up 5.
    for (std::size_t i = 0; i < kNumbers.size(); ++i)
        spins[i]->setValue(kNumbers[i].reset);
    for (int n = 1; n <= PaletteCount; ++n) {
        PaletteButtons.at(n - 1)->setFaceColour(ToQColor(kDesignColours[std::size_t(n - 1)]));
        PaletteButtons.at(n - 1)->setAccessibleDescription(
            FormatColorText(kDesignColours[std::size_t(n - 1)]));
    }
    pressStyle(kResetStyle);
    pressType(kResetType);
    // All three check boxes come back checked, though the fit and open-fitted boxes are built
    // unchecked.
    CheckSmoothEdges->setChecked(true);
    CheckFitEachHairstyle->setChecked(true);
    CheckOpenPhotosFitted->setChecked(true);
    // Saves at once, so Reset also closes the dialog when every write succeeds.
    saveSettings();
}

// reject hides the dialog without saving. The controls keep whatever was changed, because
// showPreferences does not read the store again.
void PreferencesDialog::closeWindow() {
    reject();
}

// Recolours the first checked button in m_speedButtons. That is the pressed palette button if
// there is one, since palette buttons come first. With none pressed, it is the checked style
// button, as one always is after createContents.
void PreferencesDialog::chooseHsvBoxColour() {
    for (SpeedButton* button : m_speedButtons) {
        if (button->isChecked()) {
            button->setFaceColour(HSVBox1->color());
            button->setAccessibleDescription(FormatColorText(FromQColor(HSVBox1->color())));
            return;
        }
    }
}

// Only Escape is handled, closing as Exit does; every other key returns false and goes on to the
// control.
bool PreferencesDialog::windowKeyDown(int key) {
    if (key != Qt::Key_Escape)
        return false;
    closeWindow();
    return true;
}

// Installed on every child in buildControls, so an Escape press is consumed here before the
// focused control sees it.
bool PreferencesDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && windowKeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}
