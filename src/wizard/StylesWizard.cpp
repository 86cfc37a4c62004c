/*
 * Runs the six-step dialog that turns a photo into a new hairstyle: open a photo, fit it to the
 * head mould, paint away the rest, select the hair, place it, then pick a type and save. The
 * controls, the WizardCanvas and the step logic share one work object, m_work, which holds the
 * photo, the fit and the selection. Reading a photo, with face detection, and finding the hair
 * both run on the thread pool through two future watchers. While either runs, busy() holds the
 * current step and updateButtons disables what would conflict. goTo changes the step, and
 * updateButtons is called after each change the buttons reflect.
 */
#include "wizard/StylesWizard.h"

#include "components/pictures/PictureReader.h"
#include "components/platform/Dialogs.h"
#include "components/platform/IniLang.h"
#include "components/widgets/LineWidthComboBox.h"
#include "core/HairstyleDisplayNames.h"
#include "core/HairstyleLibrary.h"
#include "core/MainContext.h"
#include "core/WorkingState.h"
#include "imaging/FaceDetection.h"
#include "wizard/AssistedSelection.h"
#include "wizard/NewHairstyle.h"
#include "wizard/WizardCanvas.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <initializer_list>

namespace {

// A control's hint is its tool tip and, where it has no caption, its accessible name.
template <typename W> W* named(W* widget, const char* objectName, const QString& hint = {}) {
    widget->setObjectName(QLatin1String(objectName));
    if (!hint.isEmpty())
        widget->setToolTip(hint);
    // Only a widget without an accessible name gets one: a button's caption with its mnemonic
    // ampersands removed, otherwise the hint.
    if (widget->accessibleName().isEmpty()) {
        QString spoken;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            spoken = button->text().remove(QLatin1Char('&'));
        widget->setAccessibleName(spoken.isEmpty() ? hint : spoken);
    }
    return widget;
}

QPushButton* button(const char* name, const QString& caption, const QString& hint = {}) {
    return named(new QPushButton(caption), name, hint);
}

QRadioButton* radio(const char* name, const QString& caption) {
    return named(new QRadioButton(caption), name);
}

QLabel* label(const char* name, const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName(QLatin1String(name));
    // Plain text, so a file name or message containing markup characters is shown exactly as
    // written.
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

namespace {
// Reads one byte per pixel, so marks must be an 8-bit image. Returns true at the first row holding
// a Hair mark, and false for an empty image.
bool hasHairMarks(const QImage& marks) {
    for (int y = 0; y < marks.height(); ++y) {
        const uchar* row = marks.constScanLine(y);
        if (std::any_of(row, row + marks.width(), [](uchar m) { return m == AssistedSelection::Hair; }))
            return true;
    }
    return false;
}
} // namespace

// What reading a photo gives, made off the window's thread.
struct StylesWizard::Loaded {
    QString path;
    QString error;
    QImage photo; // reduced for the work
    // Found in the reduced photo, so its coordinates are in the same pixels as the work's photo.
    FaceDetection::Result face;
};

StylesWizard::StylesWizard(MainContext& main, QWidget* parent) : QDialog(parent), m_main(main) {
    setObjectName(QStringLiteral("F_WIZARD"));
    setWindowTitle(QStringLiteral("Styles Creator Wizard"));
    // The dialog deletes itself once it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // The widgets must exist before the connections below, which use ProgressFind.
    buildWindow();
    connect(&m_loading, &QFutureWatcher<std::shared_ptr<Loaded>>::finished, this, &StylesWizard::photoLoaded);
    connect(&m_finding, &QFutureWatcher<QImage>::finished, this, &StylesWizard::hairCut);
    connect(&m_finding, &QFutureWatcher<QImage>::progressValueChanged, ProgressFind, &QProgressBar::setValue);
    // Shows the first page and sets the state of every button.
    goTo(0);
}

StylesWizard::~StylesWizard() {
    stopWork();
}

void StylesWizard::stopWork() {
    // The background work holds copies of its pictures and nothing of this
    // window, so closing never waits for it: a photo still being read, or a
    // search told to stop, finishes on its own and its result is dropped.
    m_finding.cancel();
}

void StylesWizard::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event); // asks through reject() while the work is worth keeping
    // QDialog::closeEvent ignores the event when reject() kept the dialog open, as when the user
    // declined to drop the work, and then nothing is stopped.
    if (event->isAccepted())
        stopWork();
}

void StylesWizard::reject() {
    // Asks only once the user is past the first step and nothing has been saved; answering No
    // returns without closing.
    if (m_step > 0 && m_savedPath.isEmpty() &&
        !Dialogs::AskYesNo(this, m_main.MessageText(QStringLiteral("Label205")), Dialogs::DefaultAnswer::No))
        return;
    stopWork();
    QDialog::reject();
}

QWidget* StylesWizard::buildPage(int index, QWidget* tools) {
    // index must be below kSteps. The title and guide labels are named Title1 to Title6 and Guide1
    // to Guide6.
    static const char* const titles[kSteps] = {"Open a model photo",
                                               "Match it to the mould",
                                               "Paint away everything but the hair",
                                               "Select the hair",
                                               "Place it",
                                               "Choose its type and save"};
    // One line of guidance per step.
    static const char* const guides[kSteps] = {
        "Open a photo of a haircut seen from the front, with the whole head in the picture.",
        ("Drag the photo until the head fits the mould; the wheel or + and - scale it, the right button or "
         "Page Up and Page Down turn it."),
        "Paint white over the face, the neck and the background; the restore brush brings the photo back.",
        ("Draw round the hair with the lasso, click it with the magic wand (Shift adds), or brush some hair "
         "and some background and let the program find it."),
        ("Drag the hair into place on the mould; drag the black corner, or Shift with the arrow keys, to "
         "stretch it."),
        "Choose the hairstyle's type and save it into your own styles, User."};
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* title = label(qPrintable(QStringLiteral("Title%1").arg(index + 1)), QLatin1String(titles[index]));
    QFont big = title->font();
    big.setBold(true);
    // The title is bold and 1.3 times the label font's size.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    title->setFont(big);
    QLabel* guide = label(qPrintable(QStringLiteral("Guide%1").arg(index + 1)), QLatin1String(guides[index]));
    guide->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(guide);
    layout->addWidget(tools);
    return page;
}

void StylesWizard::buildWindow() {
    // Step 1
    auto* openTools = new QWidget;
    {
        auto* row = new QHBoxLayout(openTools);
        BtnOpen = button("BtnOpen", QStringLiteral("&Open Photo..."));
        LabelPhotoName = new QLabel;
        LabelPhotoName->setObjectName(QStringLiteral("LabelPhotoName"));
        LabelPhotoName->setProperty(IniLang::KeepTexts, true); // a file name
        m_progressOpen = named(new QProgressBar, "ProgressOpen", QStringLiteral("Reading the photo"));
        // A range of 0 to 0 shows a busy bar with no value, since the read reports no progress.
        m_progressOpen->setRange(0, 0);
        m_progressOpen->setVisible(false);
        row->addWidget(BtnOpen);
        row->addWidget(LabelPhotoName, 1);
        row->addWidget(m_progressOpen);
        connect(BtnOpen, &QPushButton::clicked, this, [this] {
            Dialogs::FileRequest request;
            // The file dialog's title is the button's caption without its mnemonic and ellipsis.
            request.title = BtnOpen->text().remove(QLatin1Char('&')).remove(QStringLiteral("..."));
            request.initialFolder = m_main.ProgramDir() + QStringLiteral("Photos");
            request.filters = Pictures::DialogFilters();
            const QString path = Dialogs::GetOpenFileName(this, request);
            if (!path.isEmpty())
                openPhoto(path);
        });
    }
    // Step 2
    auto* fitTools = new QWidget;
    {
        auto* row = new QHBoxLayout(fitTools);
        BtnGuess = button("BtnGuess", QStringLiteral("&Find the Face"),
                          QStringLiteral("Fit the mould to the face the program finds"));
        BtnWhole =
            button("BtnWhole", QStringLiteral("&Whole Photo"), QStringLiteral("Show the whole photo again"));
        BtnSmaller = button("BtnSmaller", QStringLiteral("-"), QStringLiteral("Smaller"));
        BtnLarger = button("BtnLarger", QStringLiteral("+"), QStringLiteral("Larger"));
        BtnTurnLeft = button("BtnTurnLeft", QStringLiteral("\u21B6"), QStringLiteral("Turn left"));
        BtnTurnRight = button("BtnTurnRight", QStringLiteral("\u21B7"), QStringLiteral("Turn right"));
        LabelNoFace = label("LabelNoFace", QStringLiteral("No face was found: fit the photo by hand."));
        LabelNoFace->setVisible(false);
        for (QPushButton* b : {BtnSmaller, BtnLarger, BtnTurnLeft, BtnTurnRight})
            b->setFixedWidth(34);
        row->addWidget(BtnGuess);
        row->addWidget(BtnWhole);
        row->addWidget(BtnSmaller);
        row->addWidget(BtnLarger);
        row->addWidget(BtnTurnLeft);
        row->addWidget(BtnTurnRight);
        row->addWidget(LabelNoFace, 1);
        // The buttons scale and turn the photo about the mould's face centre, (160, 148) in area
        // coordinates, which is also MouldFit's default areaPoint.
        const QPointF pivot = HeadMould::kOrigin + QPointF(0, HeadMould::kFaceCentreY);
        // Wraps an edit of the fit into a slot that applies the edit to m_work.fit and repaints
        // the canvas.
        auto change = [this](auto edit) {
            return [this, edit] {
                edit(m_work.fit);
                m_canvas->update();
            };
        };
        connect(BtnGuess, &QPushButton::clicked, this, &StylesWizard::guessFromFace);
        connect(BtnWhole, &QPushButton::clicked, this,
                change([this](MouldFit& fit) { fit = MouldFit::Whole(m_work.photo().size()); }));
        connect(BtnSmaller, &QPushButton::clicked, this,
                change([pivot](MouldFit& f) { f.scaleBy(1 / 1.05, pivot); }));
        connect(BtnLarger, &QPushButton::clicked, this,
                change([pivot](MouldFit& f) { f.scaleBy(1.05, pivot); }));
        connect(BtnTurnLeft, &QPushButton::clicked, this,
                change([pivot](MouldFit& f) { f.rotateBy(-2, pivot); }));
        connect(BtnTurnRight, &QPushButton::clicked, this,
                change([pivot](MouldFit& f) { f.rotateBy(2, pivot); }));
    }
    // Step 3
    auto* paintTools = new QWidget;
    {
        auto* row = new QHBoxLayout(paintTools);
        RadioEraser = radio("RadioEraser", QStringLiteral("&Eraser"));
        RadioRestore = radio("RadioRestore", QStringLiteral("&Restore"));
        RadioEraser->setChecked(true);
        ComboBrush = named(new LineWidthComboBox, "ComboBrush", QStringLiteral("Brush size"));
        ComboBrush->setLineWidth(8);
        BtnUndo =
            button("BtnUndo", QStringLiteral("&Undo"), QStringLiteral("Take back the last stroke (Ctrl+Z)"));
        BtnUndo->setShortcut(QKeySequence::Undo);
        row->addWidget(RadioEraser);
        row->addWidget(RadioRestore);
        row->addWidget(ComboBrush);
        row->addWidget(BtnUndo);
        row->addStretch(1);
        // The two radios exclude each other, so unchecking the eraser means the restore brush is
        // chosen.
        connect(RadioEraser, &QRadioButton::toggled, this, [this](bool on) { m_canvas->erasing = on; });
        connect(BtnUndo, &QPushButton::clicked, this, [this] {
            // The canvas is redrawn only when a stroke was undone; the buttons are updated either
            // way.
            if (m_work.undo())
                m_canvas->refresh();
            updateButtons();
        });
    }
    // Step 4
    auto* selectTools = new QWidget;
    {
        auto* column = new QVBoxLayout(selectTools);
        column->setContentsMargins(0, 0, 0, 0);
        auto* row1 = new QHBoxLayout;
        auto* row2 = new QHBoxLayout;
        RadioLasso = radio("RadioLasso", QStringLiteral("&Lasso"));
        RadioWand = radio("RadioWand", QStringLiteral("Magic &Wand"));
        RadioHairBrush = radio("RadioHairBrush", QStringLiteral("&Hair Brush"));
        RadioBackBrush = radio("RadioBackBrush", QStringLiteral("Bac&kground Brush"));
        RadioLasso->setChecked(true);
        BtnFindHair = button("BtnFindHair", QStringLiteral("&Find Hair"),
                             QStringLiteral("Find the hair from the hair and background brushes"));
        BtnSelectAll = button("BtnSelectAll", QStringLiteral("Select &All"),
                              QStringLiteral("Select everything that is not painted away"));
        BtnClear = button("BtnClear", QStringLiteral("&Clear"),
                          QStringLiteral("Clear the selection and the brushes"));
        ProgressFind = named(new QProgressBar, "ProgressFind", QStringLiteral("Finding the hair"));
        ProgressFind->setRange(0, AssistedSelection::kIterations);
        ProgressFind->setVisible(false);
        for (QRadioButton* r : {RadioLasso, RadioWand, RadioHairBrush, RadioBackBrush})
            row1->addWidget(r);
        row1->addStretch(1);
        row2->addWidget(BtnFindHair);
        row2->addWidget(BtnSelectAll);
        row2->addWidget(BtnClear);
        row2->addWidget(ProgressFind, 1);
        column->addLayout(row1);
        column->addLayout(row2);
        // The group keeps the four selection tools exclusive. Each radio hands its tool to the
        // canvas only when switched on, not when switched off.
        auto* group = new QButtonGroup(selectTools);
        const std::array<std::pair<QRadioButton*, WizardCanvas::SelectTool>, 4> tools{
            {{RadioLasso, WizardCanvas::SelectTool::Lasso},
             {RadioWand, WizardCanvas::SelectTool::Wand},
             {RadioHairBrush, WizardCanvas::SelectTool::HairMarks},
             {RadioBackBrush, WizardCanvas::SelectTool::BackgroundMarks}}};
        for (const auto& entry : tools) {
            QRadioButton* r = entry.first;
            const WizardCanvas::SelectTool tool = entry.second;
            group->addButton(r);
            connect(r, &QRadioButton::toggled, this, [this, tool](bool on) {
                if (on)
                    m_canvas->setSelectTool(tool);
            });
        }
        connect(BtnFindHair, &QPushButton::clicked, this, &StylesWizard::findHair);
        connect(BtnSelectAll, &QPushButton::clicked, this, [this] {
            // The selection becomes everything still kept after painting.
            m_work.setSelection(m_work.kept());
            m_canvas->refresh();
            updateButtons();
        });
        connect(BtnClear, &QPushButton::clicked, this, [this] {
            // A null image empties the selection. The brush marks go too, so Find Hair starts from
            // nothing.
            m_work.setSelection(QImage());
            m_canvas->clearMarks();
            m_canvas->refresh();
            updateButtons();
        });
    }
    // Step 5
    auto* placeTools = new QWidget;
    {
        auto* row = new QHBoxLayout(placeTools);
        BtnResetPlace = button("BtnResetPlace", QStringLiteral("&Reset"),
                               QStringLiteral("Put the hair back where it was cut out"));
        row->addWidget(BtnResetPlace);
        row->addStretch(1);
        connect(BtnResetPlace, &QPushButton::clicked, this, [this] {
            m_work.resetPlacement();
            m_canvas->update();
        });
    }
    // Step 6
    auto* typeTools = new QWidget;
    {
        auto* row = new QHBoxLayout(typeTools);
        auto* typeLabel = label("LabelType", QStringLiteral("&Type:"));
        ComboType = new QComboBox;
        ComboType->setObjectName(QStringLiteral("ComboType"));
        // The types by their names in the current language; the choice is by index,
        // as the folders on disk keep their English names.
        ComboType->setProperty(IniLang::KeepTexts, true);
        // Items follow the type order, so the combo's index is the type index that Save and goTo
        // use.
        for (int i = 0; i < HairstyleLibrary::TypeCaptions().size(); ++i)
            ComboType->addItem(HairstyleLibrary::TypeDisplayName(i));
        typeLabel->setBuddy(ComboType);
        ComboType->setAccessibleName(QStringLiteral("Type"));
        LabelSize = new QLabel;
        LabelSize->setObjectName(QStringLiteral("LabelSize"));
        LabelSize->setProperty(IniLang::KeepTexts, true); // composed from a message text
        row->addWidget(typeLabel);
        row->addWidget(ComboType);
        row->addWidget(LabelSize, 1);
    }

    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("Pages"));
    // The order here must match the step numbers and the modes table in goTo.
    const std::array<QWidget*, kSteps> tools{openTools,   fitTools,   paintTools,
                                             selectTools, placeTools, typeTools};
    for (int i = 0; i < kSteps; ++i)
        m_pages->addWidget(buildPage(i, tools[size_t(i)]));

    m_canvas = new WizardCanvas(m_work);
    m_canvas->setObjectName(QStringLiteral("Canvas"));
    m_canvas->setToolTip(QStringLiteral("The photo under the head mould"));
    m_canvas->setAccessibleName(QStringLiteral("The photo under the head mould"));
    connect(ComboBrush, &LineWidthComboBox::lineWidthChosen, this,
            [this](int w) { m_canvas->lineWidth = w; });
    // The width is read once here, since the signal only reports later choices.
    m_canvas->lineWidth = ComboBrush->lineWidth();
    connect(m_canvas, &WizardCanvas::edited, this, &StylesWizard::updateButtons);

    // The steps down the left side, the current one in bold.
    auto* stepsColumn = new QVBoxLayout;
    static const char* const stepNames[kSteps] = {"1. Photo",  "2. Mould", "3. Paint",
                                                  "4. Select", "5. Place", "6. Type"};
    for (int i = 0; i < kSteps; ++i) {
        // The step labels are named Step1 to Step6.
        m_stepLabels[size_t(i)] =
            label(qPrintable(QStringLiteral("Step%1").arg(i + 1)), QLatin1String(stepNames[i]));
        // Wide enough for the bold caption, so the pages do not shift as the steps change.
        QFont bold = m_stepLabels[size_t(i)]->font();
        bold.setBold(true);
        m_stepLabels[size_t(i)]->setMinimumWidth(
            QFontMetrics(bold).horizontalAdvance(m_stepLabels[size_t(i)]->text()) + 8);
        stepsColumn->addWidget(m_stepLabels[size_t(i)]);
    }
    stepsColumn->addStretch(1);

    m_reasonNoPhoto = label("ReasonNoPhoto", QStringLiteral("Open a photo to go on."));
    m_reasonNoHair =
        label("ReasonNoHair", QStringLiteral("Nothing is selected yet: select the hair to go on."));
    for (QLabel* reason : {m_reasonNoPhoto, m_reasonNoHair}) {
        QPalette pal = reason->palette();
        pal.setColor(QPalette::WindowText, QColor(170, 20, 20));
        reason->setPalette(pal);
    }

    BtnBack = button("BtnBack", QStringLiteral("< &Back"));
    BtnNext = button("BtnNext", QStringLiteral("&Next >"));
    BtnSave = button("BtnSave", QStringLiteral("&Save"));
    BtnCancel = button("BtnCancel", QStringLiteral("Cancel"));
    // No button becomes the default through focus; updateButtons makes Next or Save the one Enter
    // presses.
    for (QPushButton* b : {BtnBack, BtnNext, BtnSave, BtnCancel})
        b->setAutoDefault(false);
    // goTo ignores a step out of range and any move while background work runs.
    connect(BtnBack, &QPushButton::clicked, this, [this] { goTo(m_step - 1); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { goTo(m_step + 1); });
    connect(BtnSave, &QPushButton::clicked, this, &StylesWizard::save);
    // Cancel goes through reject, so it asks the same question as closing the window.
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ComboType, &QComboBox::currentIndexChanged, this, [this] { updateButtons(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_reasonNoPhoto, 1);
    buttons->addWidget(m_reasonNoHair, 1);
    buttons->addStretch();
    buttons->addWidget(BtnBack);
    buttons->addWidget(BtnNext);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnCancel);

    auto* right = new QVBoxLayout;
    right->addWidget(m_pages);
    right->addWidget(m_canvas, 1);
    right->addLayout(buttons);

    auto* all = new QHBoxLayout(this);
    all->addLayout(stepsColumn);
    all->addLayout(right, 1);
    resize(640, 660);
}

void StylesWizard::goTo(int step) {
    // Refuses a step outside the range and any move while a photo is being read or hair is being
    // found.
    if (step < 0 || step >= kSteps || busy())
        return;
    // Leaving the mould for the brushes: a new fit starts the painting afresh,
    // an unchanged one keeps it.
    if (m_step == 1 && step == 2) {
        const MouldFit& f = m_work.fit;
        // The fit is taken anew when no fit was taken yet, when any field differs from the one
        // taken last time, or when nothing is fitted. takeFit then replaces the work's fitted
        // picture, and clearing the marks drops old brush strokes.
        if (!m_takenFit || m_takenFit->photoPoint != f.photoPoint || m_takenFit->areaPoint != f.areaPoint ||
            m_takenFit->scale != f.scale || m_takenFit->angle != f.angle || m_work.fitted().isNull()) {
            m_work.takeFit();
            m_takenFit = f;
            m_canvas->clearMarks();
        }
    }
    // New hair (painted or selected again) starts where it was cut out.
    if (step == 4 && (m_work.placed.isEmpty() || m_work.hairBounds() != m_work.placedFrom))
        m_work.resetPlacement();
    m_step = step;
    m_pages->setCurrentIndex(step);
    static constexpr WizardCanvas::Mode modes[kSteps] = {
        WizardCanvas::Mode::Photo,  WizardCanvas::Mode::Fit,   WizardCanvas::Mode::Paint,
        WizardCanvas::Mode::Select, WizardCanvas::Mode::Place, WizardCanvas::Mode::Result};
    m_canvas->setMode(modes[step]);
    if (step == 5) {
        // The first visit picks the type the main window shows, clamped into the combo's range.
        // The "chosen" property keeps the user's own choice on later visits.
        if (!ComboType->property("chosen").isValid())
            ComboType->setCurrentIndex(std::clamp(m_main.currentTypeIndex(), 0, int(ComboType->count()) - 1));
        ComboType->setProperty("chosen", true);
        // The finished picture is rebuilt from the current hair each time this step is shown.
        updateResult();
    }
    for (int i = 0; i < kSteps; ++i) {
        QFont f = m_stepLabels[size_t(i)]->font();
        f.setBold(i == step);
        m_stepLabels[size_t(i)]->setFont(f);
        // Steps ahead of the current one are shown disabled.
        m_stepLabels[size_t(i)]->setEnabled(i <= step);
    }
    updateButtons();
    // Steps 1 to 4 work on the canvas, so it takes focus for its keys; the last step focuses the
    // type.
    if (step >= 1 && step <= 4)
        m_canvas->setFocus(Qt::OtherFocusReason);
    else if (step == 0)
        BtnOpen->setFocus(Qt::OtherFocusReason);
    else
        ComboType->setFocus(Qt::OtherFocusReason);
}

bool StylesWizard::busy() const {
    return m_loading.isRunning() || m_finding.isRunning();
}

void StylesWizard::updateButtons() {
    const bool loading = m_loading.isRunning();
    const bool finding = m_finding.isRunning();
    bool canGoOn = true;
    // The red hint shows only on the first step, when there is no photo and none is being read.
    m_reasonNoPhoto->setVisible(m_step == 0 && !m_work.hasPhoto() && !loading);
    bool noHair = false;
    // Next is held back only on the first step, until a photo is read, and on the selection step,
    // until some hair is selected and no search runs.
    if (m_step == 0)
        canGoOn = m_work.hasPhoto() && !loading;
    if (m_step == 3) {
        noHair = !m_work.hasHair();
        canGoOn = !noHair && !finding;
    }
    m_reasonNoHair->setVisible(m_step == 3 && noHair && !finding);
    BtnBack->setEnabled(m_step > 0 && !busy());
    BtnNext->setVisible(m_step < kSteps - 1);
    BtnNext->setEnabled(canGoOn);
    BtnSave->setVisible(m_step == kSteps - 1);
    // Save needs a finished picture, and FinishPicture gives none when the layer holds no hair.
    BtnSave->setEnabled(m_step == kSteps - 1 && !m_result.isNull());
    (m_step == kSteps - 1 ? BtnSave : BtnNext)->setDefault(true);
    BtnOpen->setEnabled(!loading);
    m_progressOpen->setVisible(loading);
    BtnUndo->setEnabled(m_work.canUndo());
    for (QWidget* w : std::initializer_list<QWidget*>{RadioLasso, RadioWand, RadioHairBrush, RadioBackBrush,
                                                      BtnFindHair, BtnSelectAll, BtnClear})
        w->setEnabled(!finding);
    // The canvas takes no input while either background job runs.
    m_canvas->setEnabled(!busy());
    ProgressFind->setVisible(finding);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnGuess, BtnWhole, BtnSmaller, BtnLarger, BtnTurnLeft,
                                                      BtnTurnRight})
        w->setEnabled(m_work.hasPhoto());
    // This overrides the loop above for Find the Face, which works only when a face was found, so
    // it must stay after that loop.
    BtnGuess->setEnabled(m_faceFit.has_value());
}

void StylesWizard::openPhoto(const QString& path) {
    // A second open while one photo is being read is ignored.
    if (m_loading.isRunning())
        return;
    // The task captures only the path and builds its result in a shared Loaded, so it uses nothing
    // of the window.
    m_loading.setFuture(QtConcurrent::run([path] {
        auto loaded = std::make_shared<Loaded>();
        loaded->path = path;
        Pictures::LoadResult read = Pictures::LoadPhoto(path);
        if (!read.ok()) {
            loaded->error = read.error;
            return loaded;
        }
        loaded->photo = HairWork::ReducedForWork(read.image);
        // Frees the full-size picture before face detection runs.
        read.image = QImage();
        loaded->face = FaceDetection::Detector::Shared().find(loaded->photo);
        return loaded;
    }));
    updateButtons();
}

void StylesWizard::photoLoaded() {
    const std::shared_ptr<Loaded> loaded = m_loading.result();
    // On an error the current photo and fit stay as they were. photoRead is still emitted, so
    // anything waiting learns that the read ended.
    if (!loaded->error.isEmpty()) {
        updateButtons();
        Dialogs::ShowError(this, loaded->error);
        emit photoRead();
        return;
    }
    m_work.setPhoto(loaded->photo);
    // Forgetting the taken fit makes the next move to the painting step take this photo's fit
    // afresh.
    m_takenFit.reset();
    LabelPhotoName->setText(QDir::toNativeSeparators(loaded->path));
    LabelNoFace->setVisible(loaded->face.outcome != FaceDetection::Outcome::Found);
    if (loaded->face.outcome == FaceDetection::Outcome::Found) {
        const FaceDetection::Face& face = loaded->face.face;
        m_faceFit = MouldFit::FromFace(face.box, face.leftEye, face.rightEye);
        // With a face, the fit starts from the face; otherwise the fit is not set here.
        m_work.fit = *m_faceFit;
    } else {
        m_faceFit.reset();
        // Only a missing detector file gets a tool tip, which names that file.
        if (loaded->face.outcome == FaceDetection::Outcome::CascadeMissing)
            LabelNoFace->setToolTip(m_main.MessageText(QStringLiteral("Label81"))
                                        .arg(QDir::toNativeSeparators(loaded->face.missingFile)));
    }
    m_canvas->refresh();
    updateButtons();
    emit photoRead();
}

void StylesWizard::guessFromFace() {
    if (!m_faceFit)
        return;
    m_work.fit = *m_faceFit;
    m_canvas->update();
}

void StylesWizard::findHair() {
    if (m_finding.isRunning())
        return;
    // The picture and marks are captured by value below, so edits made while the search runs do
    // not reach it.
    const QImage picture = m_work.painted();
    const QImage marks = m_canvas->marks();
    if (picture.isNull())
        return;
    if (!hasHairMarks(marks)) {
        // The search starts from the hair brush's strokes: say what to brush, and take up that brush.
        Dialogs::ShowInformation(this, m_main.MessageText(QStringLiteral("Label206")));
        RadioHairBrush->setChecked(true);
        m_canvas->setFocus(Qt::OtherFocusReason);
        return;
    }
    ProgressFind->setValue(0);
    m_finding.setFuture(QtConcurrent::run([picture, marks](QPromise<QImage>& promise) {
        promise.setProgressRange(0, AssistedSelection::kIterations);
        // The callback reports the iterations done and answers whether to go on; once the watcher
        // is cancelled it answers false, and FindHair stops.
        const QImage mask = AssistedSelection::FindHair(picture, marks, [&promise](int done, int) {
            promise.setProgressValue(done);
            return !promise.isCanceled();
        });
        // A result is added even after a cancel; hairCut then ignores it.
        promise.addResult(mask);
    }));
    updateButtons();
}

void StylesWizard::hairCut() {
    // Only a finished, uncancelled search with a non-null mask replaces the selection. The canvas
    // and buttons are refreshed and hairFound is emitted in every case.
    if (!m_finding.isCanceled() && m_finding.future().resultCount() > 0) {
        const QImage mask = m_finding.result();
        if (!mask.isNull())
            m_work.setSelection(mask);
    }
    m_canvas->refresh();
    updateButtons();
    emit hairFound();
}

void StylesWizard::updateResult() {
    // A layer with no hair gives a null picture, which empties the size label and keeps Save
    // disabled.
    m_result = NewHairstyle::FinishPicture(m_work.hairLayer());
    m_canvas->setResult(m_result);
    LabelSize->setText(
        m_result.isNull()
            ? QString()
            : m_main.MessageText(QStringLiteral("Label83")).arg(m_result.width()).arg(m_result.height()));
}

void StylesWizard::save() {
    if (m_result.isNull())
        return;
    const int type = ComboType->currentIndex();
    // The combo's index names the type folder under User.
    const NewHairstyle::SaveResult saved = NewHairstyle::Save(m_main.ProgramDir(), type, m_result);
    if (!saved.ok()) {
        // The wizard stays on this step, so the work is not lost.
        Dialogs::ShowError(this, m_main.MessageText(QStringLiteral("Label80"))
                                     .arg(QDir::toNativeSeparators(saved.folder), saved.why));
        return;
    }
    // A saved path stops reject from asking before closing.
    m_savedPath = saved.path;
    // The main list is told to reload only when it shows the User styles of the same type.
    if (m_main.state().StyleFolder.compare(QStringLiteral("User"), Qt::CaseInsensitive) == 0 &&
        m_main.currentTypeIndex() == type)
        emit listedStylesChanged();
    // The Styles tab shows it, selected, while the user reads where it went.
    emit hairstyleSaved(saved.path, type);
    Dialogs::ShowInformation(this, m_main.MessageText(QStringLiteral("Label207"))
                                       .arg(QDir::toNativeSeparators(saved.path), ComboType->currentText()));
    // Closes the dialog, which then deletes itself.
    accept();
}
