/*
 * Reads a scanner's options on a worker thread, shows only the controls those options allow, and
 * lets the user choose the mode, the resolution and a scan area in millimetres on the bed. The
 * area can be set through the spin boxes, the paper list, a mouse drag or the arrow keys in
 * ScanPreview. Every route passes through ScanDialog::setArea, which clips the area to the bed and
 * updates all the views. While m_showing is set, the dialog's own signal handlers ignore changes
 * it makes itself. A job (option read or preview) runs through start and ends in finished.
 * Confirming stores the choice for each device in the registry, where StoredChoice reads it back.
 */
#include "tools/ScanDialog.h"

#include "components/platform/FileChecks.h"
#include "components/platform/IniLang.h"
#include "components/platform/RegistryStore.h"
#include "components/widgets/ArrowKeys.h"
#include "components/widgets/ControlNaming.h"
#include "core/MainContext.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace {

using ScanOptions::ModeKind;

// The preview shows this many pixels or so along the bed's longer side.
constexpr double kPreviewPixels = 500.0;
// A preview larger than this (a device that ignored the resolution) is refused.
constexpr qint64 kPreviewMaxPixels = 4'000'000;
// Turns millimetres into pixels as mm / 25.4 * dpi; for example 210 mm at 300 dpi gives 2480.3,
// counted as 2480.
constexpr double kMmPerInch = 25.4;

// Paper sizes in millimetres, placed at the bed's top left corner. The first
// two are not papers: the area as drawn, and the whole bed.
struct Paper {
    double width;
    double height;
};
// The index is the same as the item index in the paper combo box filled in the constructor. The
// two zero entries are never used as sizes, because paperChosen handles those indices itself.
// Letter is 8.5 x 11 in, expressed in millimetres.
constexpr Paper kPapers[] = {
    {0, 0}, {0, 0}, {210, 297}, {148, 210}, {105, 148}, {215.9, 279.4}, {100, 150}, {130, 180}, {90, 130},
};
// Indices of the two non-paper entries, shared by kPapers and the paper combo box.
constexpr int kCustomPaper = 0;
constexpr int kWholeBed = 1;

// Also gives the buddy an accessible name taken from the caption, without the mnemonic ampersand
// and the trailing colon: "&Resolution (dpi):" becomes "Resolution (dpi)".
QLabel* buddyLabel(const QString& caption, const char* objectName, QWidget* buddy, QWidget* parent) {
    auto* label = Named(new QLabel(caption, parent), objectName);
    label->setBuddy(buddy);
    QString spoken = caption;
    spoken.remove(QLatin1Char('&'));
    if (spoken.endsWith(QLatin1Char(':')))
        spoken.chop(1);
    buddy->setAccessibleName(spoken);
    return label;
}

// A millimetre spin box with one decimal, accelerated stepping, and a value signal only when
// editing is finished.
QDoubleSpinBox* lengthBox(QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setSingleStep(1.0);
    box->setKeyboardTracking(false); // a half-typed number does not move the area
    box->setAccelerated(true);
    return box;
}

// The registry value that keeps a device's choice: its name, with the
// characters the store takes as separators escaped.
QString valueName(const QString& device) {
    // Percent-encoding leaves only unreserved ASCII characters plus %XX escapes, so the Latin-1
    // conversion loses nothing; for example a backslash becomes %5C.
    return QString::fromLatin1(QUrl::toPercentEncoding(device));
}

// One registry subkey below the program key holds one value per device.
QString choiceKey() {
    return Registry::ProgramKey() + QLatin1Char('\\') + QLatin1String(ScanDialog::SettingsKey);
}

} // namespace

// ---------------------------------------------------------------------------

ScanPreview::ScanPreview(QWidget* parent) : QWidget(parent) {
    // Strong focus lets the preview receive the arrow keys that move or resize the area.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(240, 260);
    setCursor(Qt::CrossCursor);
}

void ScanPreview::setBed(const QRectF& bedMm) {
    m_bed = bedMm;
    update();
}

void ScanPreview::setPicture(const QImage& picture, const QRectF& shownMm) {
    m_picture = picture;
    m_shown = shownMm;
    update();
}

void ScanPreview::setArea(const QRectF& areaMm) {
    m_area = areaMm;
    update();
}

// Fits the bed, or the picture's own size when there is no bed, into the widget less a 6-pixel
// margin, keeping the aspect ratio and centring it. Example: a 312x272 widget gives a 300x260
// room; a 216x297 mm bed scales to 189.1x260, placed at left 6 + (300 - 189.1) / 2 = 61.45.
QRectF ScanPreview::bedOnWidget() const {
    const QRectF room = QRectF(rect()).adjusted(6, 6, -6, -6);
    QSizeF size = m_bed.isValid() ? m_bed.size() : QSizeF(m_picture.size());
    if (size.isEmpty() || room.isEmpty())
        return {};
    size.scale(room.size(), Qt::KeepAspectRatio);
    return {room.left() + (room.width() - size.width()) / 2, room.top() + (room.height() - size.height()) / 2,
            size.width(), size.height()};
}

// Linear map from bed millimetres to widget pixels. With no bed, or a bed drawn as empty, it
// returns the origin.
QPointF ScanPreview::toWidget(QPointF mm) const {
    const QRectF on = bedOnWidget();
    if (!m_bed.isValid() || on.isEmpty())
        return {};
    return {on.left() + (mm.x() - m_bed.left()) * on.width() / m_bed.width(),
            on.top() + (mm.y() - m_bed.top()) * on.height() / m_bed.height()};
}

// Inverse of toWidget. The result is clamped to the bed, so a drag that leaves the widget still
// ends on the bed's edge.
QPointF ScanPreview::toBed(QPointF point) const {
    const QRectF on = bedOnWidget();
    if (!m_bed.isValid() || on.isEmpty())
        return {};
    const double x = m_bed.left() + (point.x() - on.left()) * m_bed.width() / on.width();
    const double y = m_bed.top() + (point.y() - on.top()) * m_bed.height() / on.height();
    return {std::clamp(x, m_bed.left(), m_bed.right()), std::clamp(y, m_bed.top(), m_bed.bottom())};
}

// Paints in layers: a grey background, the white bed, the preview picture, the washed-out outside
// of the area, and the area's frame.
void ScanPreview::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    const QRectF on = bedOnWidget();
    if (on.isEmpty())
        return;
    painter.fillRect(on, Qt::white);
    if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A picture is drawn where its scanned area lies on the bed. Without that information it
        // is stretched over the whole bed.
        if (m_bed.isValid() && m_shown.isValid())
            painter.drawImage(QRectF(toWidget(m_shown.topLeft()), toWidget(m_shown.bottomRight())),
                              m_picture);
        else
            painter.drawImage(on, m_picture);
    }
    if (!m_bed.isValid() || !m_area.isValid())
        return;
    // Outside the area is washed out; the area has a frame that shows on dark
    // and light pictures alike.
    const QRectF area(toWidget(m_area.topLeft()), toWidget(m_area.bottomRight()));
    // The two rectangles are filled with the path's default odd-even rule, so only the ring
    // between the bed and the area is washed out.
    QPainterPath outside;
    outside.addRect(on);
    outside.addRect(area);
    painter.fillPath(outside, QColor(255, 255, 255, 150));
    painter.setBrush(Qt::NoBrush);
    // A wide white line under a dashed highlight line keeps the frame visible on any picture.
    painter.setPen(QPen(Qt::white, 3));
    painter.drawRect(area);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DashLine));
    painter.drawRect(area);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -2, -2));
    }
}

// Emits only on a real change. The dialog answers areaChanged with its own setArea, which calls
// setArea here and does not emit, so the two never loop.
void ScanPreview::changeArea(const QRectF& areaMm) {
    if (areaMm == m_area)
        return;
    setArea(areaMm);
    emit areaChanged(m_area);
}

void ScanPreview::mousePressEvent(QMouseEvent* event) {
    // A drag starts only with the left button, on an enabled preview that has a bed.
    if (event->button() != Qt::LeftButton || !m_bed.isValid() || !isEnabled())
        return QWidget::mousePressEvent(event);
    m_dragStart = toBed(event->position());
}

void ScanPreview::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragStart)
        return QWidget::mouseMoveEvent(event);
    // Normalising lets a drag go up or left from its start point.
    const QRectF drawn = QRectF(*m_dragStart, toBed(event->position())).normalized();
    // A click without a drag keeps the area.
    if (drawn.width() > 0 && drawn.height() > 0)
        changeArea(drawn);
}

void ScanPreview::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragStart)
        return QWidget::mouseReleaseEvent(event);
    // The release position is applied as the drag's last move before the drag ends.
    mouseMoveEvent(event);
    m_dragStart.reset();
}

// Keys for which ArrowKeyStep gives a null step go to the base class. Without Shift the area moves
// and is kept whole inside the bed. Example: on a 216 mm bed, an area 100 mm wide at left 120
// moved 5 mm right is clamped back to left 116.
void ScanPreview::keyPressEvent(QKeyEvent* event) {
    const QPointF step = ArrowKeyStep(event->key());
    if (step.isNull())
        return QWidget::keyPressEvent(event);
    if (!m_bed.isValid() || !m_area.isValid())
        return QWidget::keyPressEvent(event);
    QRectF area = m_area;
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift resizes from the bottom right corner, never below a millimetre.
        area.setRight(std::clamp(area.right() + step.x(), area.left() + 1, m_bed.right()));
        area.setBottom(std::clamp(area.bottom() + step.y(), area.top() + 1, m_bed.bottom()));
    } else {
        area.translate(step);
        area.moveLeft(std::clamp(area.left(), m_bed.left(), m_bed.right() - area.width()));
        area.moveTop(std::clamp(area.top(), m_bed.top(), m_bed.bottom() - area.height()));
    }
    changeArea(area);
}

// ---------------------------------------------------------------------------

ScanDialog::ScanDialog(MainContext& main, const QString& device, QWidget* parent)
    : QDialog(parent), m_main(main), m_device(device) {
    setObjectName(QStringLiteral("F_SCAN"));
    setWindowTitle(tr("Scan"));
    setModal(true);

    m_preview =
        Named(new ScanPreview(this), "ImagePreview", tr("Preview: drag the scan area with the mouse"));
    m_status = Named(new QLabel(this), "LabelStatus");
    m_status->setProperty(IniLang::KeepTexts, true); // composed from the message texts
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    m_progress = Named(new QProgressBar(this), "ProgressPreview", tr("Preview progress"));
    m_progress->hide();

    m_controls = new QWidget(this);

    m_modeBox = Named(new QGroupBox(tr("Mode"), m_controls), "GroupMode");
    m_colour = Named(new QRadioButton(tr("&Colour"), m_modeBox), "RadioColour");
    m_gray = Named(new QRadioButton(tr("&Grey"), m_modeBox), "RadioGrey");
    auto* modeLayout = new QVBoxLayout(m_modeBox);
    modeLayout->addWidget(m_colour);
    modeLayout->addWidget(m_gray);

    // Both resolution controls share one accessible name. Only one of them is shown; optionsRead
    // points the label's buddy at that one.
    m_resolutionList = Named(new QComboBox(m_controls), "ComboResolution", tr("Dots per inch"));
    m_resolutionRange = Named(new QSpinBox(m_controls), "EditResolution", tr("Dots per inch"));
    m_resolutionRange->setKeyboardTracking(false);
    m_resolutionLabel = buddyLabel(tr("&Resolution (dpi):"), "LabelResolution", m_resolutionList, m_controls);
    m_resolutionRange->setAccessibleName(m_resolutionList->accessibleName());
    auto* resolutionLayout = new QHBoxLayout;
    resolutionLayout->addWidget(m_resolutionLabel);
    resolutionLayout->addWidget(m_resolutionList, 1);
    resolutionLayout->addWidget(m_resolutionRange, 1);

    m_areaBox = Named(new QGroupBox(tr("Scan area"), m_controls), "GroupArea");
    m_paper = Named(new QComboBox(m_areaBox), "ComboPaper", tr("Paper size"));
    // Item order must match kPapers, since the index selects the size.
    m_paper->addItems({tr("Custom area"), tr("Whole bed"), tr("A4 (210 x 297 mm)"), tr("A5 (148 x 210 mm)"),
                       tr("A6 (105 x 148 mm)"), tr("Letter (8.5 x 11 in)"), tr("10 x 15 cm"),
                       tr("13 x 18 cm"), tr("9 x 13 cm")});
    m_left = Named(lengthBox(m_areaBox), "EditLeft");
    m_top = Named(lengthBox(m_areaBox), "EditTop");
    m_width = Named(lengthBox(m_areaBox), "EditWidth");
    m_height = Named(lengthBox(m_areaBox), "EditHeight");
    auto* areaGrid = new QGridLayout(m_areaBox);
    areaGrid->addWidget(buddyLabel(tr("&Paper:"), "LabelPaper", m_paper, m_areaBox), 0, 0);
    areaGrid->addWidget(m_paper, 0, 1, 1, 3);
    areaGrid->addWidget(buddyLabel(tr("&Left:"), "LabelLeft", m_left, m_areaBox), 1, 0);
    areaGrid->addWidget(m_left, 1, 1);
    areaGrid->addWidget(buddyLabel(tr("&Top:"), "LabelTop", m_top, m_areaBox), 1, 2);
    areaGrid->addWidget(m_top, 1, 3);
    areaGrid->addWidget(buddyLabel(tr("&Width:"), "LabelWidth", m_width, m_areaBox), 2, 0);
    areaGrid->addWidget(m_width, 2, 1);
    areaGrid->addWidget(buddyLabel(tr("&Height:"), "LabelHeight", m_height, m_areaBox), 2, 2);
    areaGrid->addWidget(m_height, 2, 3);

    m_size = Named(new QLabel(m_controls), "LabelSize");
    m_size->setProperty(IniLang::KeepTexts, true); // composed from the message texts
    m_size->setTextFormat(Qt::PlainText);

    auto* controlsLayout = new QVBoxLayout(m_controls);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->addWidget(m_modeBox);
    controlsLayout->addLayout(resolutionLayout);
    controlsLayout->addWidget(m_areaBox);
    controlsLayout->addWidget(m_size);
    controlsLayout->addStretch(1);

    m_previewButton = Named(new QPushButton(tr("Pre&view"), this), "BtnPreview");
    // Scan is the default button and the others are not auto-default, so Enter scans.
    m_ok = Named(new QPushButton(tr("&Scan"), this), "BtnOK");
    auto* cancel = Named(new QPushButton(tr("Cancel"), this), "BtnCancel");
    m_ok->setDefault(true);
    m_previewButton->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(m_previewButton, &QPushButton::clicked, this, &ScanDialog::previewScan);
    connect(m_ok, &QPushButton::clicked, this, &ScanDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &ScanDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_previewButton);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto* left = new QVBoxLayout;
    left->addWidget(m_preview, 1);
    left->addWidget(m_status);
    left->addWidget(m_progress);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(m_controls);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top, 1);
    whole->addLayout(buttons);

    // Only the control that fits the device's resolutions shows.
    m_resolutionRange->hide();
    // Typing in any of the four boxes rebuilds the area from all four, except while the dialog is
    // filling them itself.
    for (QDoubleSpinBox* box : {m_left, m_top, m_width, m_height})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            if (!m_showing)
                setArea(QRectF(m_left->value(), m_top->value(), m_width->value(), m_height->value()));
        });
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing)
            paperChosen(index);
    });
    connect(m_preview, &ScanPreview::areaChanged, this, [this](const QRectF& area) { setArea(area); });
    connect(m_resolutionList, &QComboBox::currentIndexChanged, this, &ScanDialog::updateSize);
    // Setting the fitted value emits valueChanged again. That nested call finds the value already
    // fitted and just updates the size.
    connect(m_resolutionRange, &QSpinBox::valueChanged, this, [this](int value) {
        // A typed number goes to the nearest the device takes.
        const int fitted =
            int(std::lround(ScanOptions::fitNumber(m_options[ScanOptions::Resolution], value)));
        if (fitted != value)
            m_resolutionRange->setValue(fitted);
        updateSize();
    });
    // The watcher reports the end of whichever job start launched.
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &ScanDialog::finished);

    // Controls stay disabled until optionsRead sets m_loaded.
    setBusy(true);
}

ScanDialog::~ScanDialog() {
    // Cancels and waits for a running job, so the worker thread is not left using m_scan after the
    // dialog is gone.
    stopJob();
}

QString ScanDialog::message(const char* label) const {
    return m_main.MessageText(QLatin1String(label));
}

void ScanDialog::showStatus(const QString& text) {
    m_status->setText(text);
    m_status->setAccessibleName(text);
}

// Each control is enabled only when no job runs and the device's options have been read.
void ScanDialog::setBusy(bool busy) {
    m_controls->setEnabled(!busy && m_loaded);
    m_preview->setEnabled(!busy && m_loaded);
    m_previewButton->setEnabled(!busy && m_loaded);
    m_ok->setEnabled(!busy && m_loaded);
}

// Begins the options-only job. Its result arrives in optionsRead through finished.
void ScanDialog::load() {
    showStatus(message("Label76").arg(m_device));
    Sane::ScanRequest request;
    request.deviceName = m_device;
    request.optionsOnly = true;
    start(Job::Options, request);
}

// The dialog owns the Scan object; the worker only borrows its pointer, and the future carries
// run's result to m_watcher. Progress stays an indefinite bar until the expected size is known,
// then counts per mille. Example: 250 of 1000 bytes shows 250.
void ScanDialog::start(Job job, const Sane::ScanRequest& request) {
    m_job = job;
    m_scan = std::make_unique<Sane::Scan>(request);
    m_progress->setRange(0, 0); // busy until the device tells the picture's size
    m_progress->setVisible(job == Job::Preview);
    connect(m_scan.get(), &Sane::Scan::progress, this, [this](qint64 done, qint64 expected) {
        if (expected > 0) {
            m_progress->setRange(0, 1000);
            m_progress->setValue(int(qMin<qint64>(done * 1000 / expected, 1000)));
        }
    });
    setBusy(true);
    Sane::Scan* scan = m_scan.get();
    m_watcher.setFuture(QtConcurrent::run([scan] { return scan->run(); }));
}

// After the cancel, waitForFinished blocks until run returns. The watcher's finished signal may
// still be delivered later, so clearing m_job here makes finished ignore it.
void ScanDialog::stopJob() {
    if (m_job == Job::None)
        return;
    m_scan->cancel();
    {
        // Quick: a helper that does not stop is killed after a short grace.
        const WaitCursor busy(Qt::BusyCursor);
        m_watcher.waitForFinished();
    }
    m_job = Job::None; // its result is not wanted
    m_scan.reset();
    m_progress->hide();
}

void ScanDialog::finished() {
    // The job is copied before it is reset, because m_scan and m_job are cleared before the result
    // is handled.
    const Job job = m_job;
    if (job == Job::None)
        return;
    const Sane::ScanResult result = m_watcher.result();
    m_job = Job::None;
    m_scan.reset();
    m_progress->hide();
    if (job == Job::Options)
        optionsRead(result);
    else
        previewRead(result);
    setBusy(false);
}

// When the read fails, the failure is kept and the dialog closes through QDialog::reject directly.
// The dialog's own reject would overwrite m_failure with Cancelled.
void ScanDialog::optionsRead(const Sane::ScanResult& result) {
    using namespace ScanOptions;
    if (!result.ok()) {
        m_failure = result;
        QDialog::reject();
        return;
    }
    m_loaded = true;
    m_device = result.device;
    m_options = result.options;
    showStatus({});

    // Filling the controls must not trigger the area or paper handlers.
    m_showing = true;
    // Mode: only the kinds the device lists.
    const QString colour = m_options.mode(ModeKind::Colour);
    const QString gray = m_options.mode(ModeKind::Gray);
    m_colour->setVisible(!colour.isEmpty());
    m_gray->setVisible(!gray.isEmpty());
    m_modeBox->setVisible(!colour.isEmpty() || !gray.isEmpty());

    // Resolution: the device's list, or its range with its step.
    const Option& resolution = m_options[Resolution];
    // Resolution is offered as a control only when the option is offered, is numeric and is in
    // dots per inch.
    const bool offersResolution = resolution.offered() && !resolution.text && resolution.unit == kUnitDpi;
    const bool list = offersResolution && resolution.constraint == Constraint::List;
    m_resolutionLabel->setVisible(offersResolution);
    m_resolutionList->setVisible(list);
    m_resolutionRange->setVisible(offersResolution && !list);
    m_resolutionLabel->setBuddy(list ? static_cast<QWidget*>(m_resolutionList) : m_resolutionRange);
    if (list) {
        for (double dpi : resolution.numbers)
            m_resolutionList->addItem(QString::number(dpi), dpi);
    } else if (offersResolution) {
        // Without a range constraint, the spin box allows 1 to 100000 dpi, and any value is then
        // fitted through fitNumber.
        const double top = resolution.constraint == Constraint::Range ? resolution.max : 100'000;
        const double bottom = resolution.constraint == Constraint::Range ? resolution.min : 1;
        m_resolutionRange->setRange(int(std::ceil(bottom)), int(std::floor(top)));
        // A step of zero or a fractional step below one becomes 1.
        m_resolutionRange->setSingleStep(qMax(1, int(std::lround(resolution.step))));
    }

    // Area: when the device lets all four corners be set in millimetres.
    const QRectF bed = m_options.bed();
    m_areaBox->setVisible(bed.isValid());
    m_preview->setBed(bed);
    if (bed.isValid()) {
        m_left->setRange(bed.left(), bed.right());
        m_top->setRange(bed.top(), bed.bottom());
        m_width->setRange(0.1, bed.width());
        m_height->setRange(0.1, bed.height());
        // Papers larger than the bed cannot be chosen.
        auto* model = qobject_cast<QStandardItemModel*>(m_paper->model());
        for (int i = kWholeBed + 1; i < int(std::size(kPapers)); ++i)
            if (QStandardItem* item = model ? model->item(i) : nullptr)
                item->setEnabled(kPapers[i].width <= bed.width() + 0.5 &&
                                 kPapers[i].height <= bed.height() + 0.5);
    }
    m_showing = false;

    // The last choice for this device, or the device's own values with colour
    // at the resolution the program always asked for.
    Choice choice;
    // Defaults: the device's colour mode if it has one, otherwise its current mode; 150 dpi; and
    // the device's current area clipped to the bed.
    choice.mode = colour.isEmpty() ? QString::fromStdString(m_options[Mode].current) : colour;
    choice.resolution = 150;
    if (bed.isValid())
        choice.area = m_options.area().intersected(bed);
    // A stored choice overrides each default it carries. The paper index is always taken from it.
    if (const std::optional<Choice> stored = StoredChoice(m_device)) {
        if (!stored->mode.isEmpty())
            choice.mode = stored->mode;
        if (stored->resolution > 0)
            choice.resolution = stored->resolution;
        if (stored->area)
            choice.area = stored->area;
        choice.paper = stored->paper;
    }
    showChoice(choice);
    if (m_preview->isVisible())
        m_preview->setFocus();
}

void ScanDialog::showChoice(const Choice& choice) {
    using namespace ScanOptions;
    m_showing = true;
    // isVisibleTo is used because the dialog itself may not be shown yet.
    const ModeKind kind = kindOfMode(choice.mode.toStdString());
    // Grey when asked for, or when it is all the device has.
    const bool gray = m_gray->isVisibleTo(this) && (kind == ModeKind::Gray || !m_colour->isVisibleTo(this));
    (gray ? m_gray : m_colour)->setChecked(true);

    const double dpi = fitNumber(m_options[Resolution], choice.resolution > 0 ? choice.resolution : 150);
    if (m_resolutionList->isVisibleTo(this)) {
        int nearest = 0;
        // Picks the list item closest to the wanted dpi; a tie keeps the earlier item. Example:
        // items 75, 150, 300 and 200 wanted gives 150.
        for (int i = 0; i < m_resolutionList->count(); ++i)
            if (std::abs(m_resolutionList->itemData(i).toDouble() - dpi) <
                std::abs(m_resolutionList->itemData(nearest).toDouble() - dpi))
                nearest = i;
        m_resolutionList->setCurrentIndex(nearest);
    } else if (m_resolutionRange->isVisibleTo(this)) {
        m_resolutionRange->setValue(int(std::lround(dpi)));
    }
    m_showing = false;

    const QRectF bed = m_options.bed();
    if (bed.isValid()) {
        // A stored area is clipped to the bed. When nothing of it remains, the whole bed is used.
        const QRectF area = choice.area ? choice.area->intersected(bed) : bed;
        setArea(area.isValid() ? area : bed);
        // The paper is restored after setArea, because setArea resets the combo to Custom or Whole
        // bed. With m_showing set, paperChosen does not run, so a stored area that differs from
        // the paper's size is kept.
        if (choice.paper > kCustomPaper && choice.paper < m_paper->count()) {
            m_showing = true;
            m_paper->setCurrentIndex(choice.paper);
            m_showing = false;
        }
    }
    updateSize();
}

// The one place that changes the area. It normalises the area and clips it to the bed, ignores an
// empty result, and then updates the spin boxes, the paper combo, the preview and the pixel size.
void ScanDialog::setArea(const QRectF& areaMm, bool fromPaper) {
    const QRectF bed = m_options.bed();
    if (!bed.isValid())
        return;
    QRectF area = areaMm.normalized().intersected(bed);
    if (!area.isValid())
        return;
    m_area = area;
    m_showing = true;
    m_left->setValue(area.left());
    m_top->setValue(area.top());
    // The width and height limits are set before the values, so a value is not clamped by the
    // limit left from the old position. Example: on a 216 mm bed, left 100 allows at most 116 mm
    // of width.
    m_width->setMaximum(bed.right() - area.left());
    m_height->setMaximum(bed.bottom() - area.top());
    m_width->setValue(area.width());
    m_height->setValue(area.height());
    if (!fromPaper)
        m_paper->setCurrentIndex(area == bed ? kWholeBed : kCustomPaper);
    m_showing = false;
    // The preview's setArea does not emit areaChanged, so this does not come back here.
    m_preview->setArea(area);
    updateSize();
}

// Custom area keeps the current area. A paper is placed at the bed's top left corner, and setArea
// clips it to the bed.
void ScanDialog::paperChosen(int index) {
    const QRectF bed = m_options.bed();
    if (!bed.isValid() || index == kCustomPaper)
        return;
    const QRectF area =
        index == kWholeBed ? bed : QRectF(bed.topLeft(), QSizeF(kPapers[index].width, kPapers[index].height));
    setArea(area, true);
}

// Returns 0 when the device offers no resolution control.
int ScanDialog::chosenResolution() const {
    if (m_resolutionList->isVisibleTo(this) && m_resolutionList->currentIndex() >= 0)
        return int(std::lround(m_resolutionList->currentData().toDouble()));
    if (m_resolutionRange->isVisibleTo(this))
        return m_resolutionRange->value();
    return 0;
}

void ScanDialog::updateSize() {
    const int dpi = chosenResolution();
    if (dpi <= 0 || !m_area.isValid()) {
        m_size->clear();
        return;
    }
    // As the device counts: whole pixels of the area at that resolution.
    const auto pixels = [dpi](double mm) {
        // Truncates to whole pixels, as the device counts them; for example 100 mm at 150 dpi is
        // 590.55, shown as 590.
        return QString::number(qint64(mm / kMmPerInch * dpi));
    };
    m_size->setText(message("Label79").arg(pixels(m_area.width()), pixels(m_area.height())));
}

ScanDialog::Choice ScanDialog::currentChoice() const {
    Choice choice;
    // The mode is left empty when the device offers no mode choice. The area is included only when
    // the device has a bed.
    if (m_modeBox->isVisibleTo(this))
        choice.mode = m_options.mode(m_gray->isChecked() ? ModeKind::Gray : ModeKind::Colour);
    choice.resolution = chosenResolution();
    if (m_options.bed().isValid() && m_area.isValid())
        choice.area = m_area;
    choice.paper = m_paper->currentIndex();
    return choice;
}

Sane::ScanRequest ScanDialog::request() const {
    const Choice choice = currentChoice();
    Sane::ScanRequest request;
    request.deviceName = m_device;
    request.mode = choice.mode;
    request.resolution = choice.resolution;
    request.area = choice.area;
    return request;
}

// A preview scans the whole bed at about 500 pixels along its longer side. Example: a 297 mm side
// is 11.69 in, so 500 / 11.69 = 42.8, rounded to 43 dpi.
void ScanDialog::previewScan() {
    if (!m_loaded || m_job != Job::None)
        return;
    using namespace ScanOptions;
    Sane::ScanRequest request = this->request();
    const QRectF bed = m_options.bed();
    if (bed.isValid()) {
        request.area = bed;
        request.resolution =
            qMax(1, int(std::lround(kPreviewPixels / (qMax(bed.width(), bed.height()) / kMmPerInch))));
    } else {
        // Without a bed, the lowest resolution the device offers.
        const Option& r = m_options[Resolution];
        // For a range, the smallest allowed value rounded up; for a list, its smallest entry;
        // otherwise 0.
        request.resolution = r.constraint == Constraint::Range ? int(std::ceil(r.min))
                             : r.constraint == Constraint::List && !r.numbers.empty()
                                 ? int(*std::min_element(r.numbers.begin(), r.numbers.end()))
                                 : 0;
    }
    // The preview is refused if the device returns more pixels than this, for example when it
    // ignores the resolution.
    request.maxPixels = kPreviewMaxPixels;
    showStatus(message("Label77").arg(m_device));
    start(Job::Preview, request);
}

void ScanDialog::previewRead(const Sane::ScanResult& result) {
    using Outcome = Sane::ScanResult::Outcome;
    // A cancelled preview clears the status without an error message.
    if (result.outcome == Outcome::Cancelled) {
        showStatus({});
        return;
    }
    if (!result.ok()) {
        // A preview that was too large reports its size as width x height. Any other failure
        // reports the device's error text.
        const QString reason =
            result.outcome == Outcome::TooLarge
                ? QStringLiteral("%1 x %2").arg(result.size.width()).arg(result.size.height())
                : result.error;
        showStatus(message("Label78").arg(m_device, reason));
        return;
    }
    showStatus({});
    const QRectF shown = result.options.area();
    // The picture is placed at the area the device reports it scanned, or over the whole bed when
    // no valid area is reported.
    m_preview->setPicture(result.image, shown.isValid() ? shown : m_options.bed());
}

void ScanDialog::confirm() {
    if (!m_loaded || m_job != Job::None)
        return;
    // The choice is stored only on confirm, not on cancel.
    StoreChoice(m_device, currentChoice());
    accept();
}

void ScanDialog::reject() {
    // During a preview, Cancel or Escape stops only the preview and keeps the dialog open.
    // Otherwise the option read is stopped and the dialog closes with a Cancelled outcome.
    if (m_job == Job::Preview) {
        stopJob();
        showStatus({});
        setBusy(false);
        return;
    }
    stopJob();
    m_failure = Sane::ScanResult{};
    m_failure.outcome = Sane::ScanResult::Outcome::Cancelled;
    QDialog::reject();
}

// Returns nothing for an empty device name, a missing value or an empty value.
std::optional<ScanDialog::Choice> ScanDialog::StoredChoice(const QString& device) {
    QString text;
    if (device.isEmpty() ||
        !Registry::Access(QLatin1String(Registry::CurrentUser), choiceKey(), valueName(device), text, false,
                          Registry::Read) ||
        text.isEmpty())
        return std::nullopt;
    // "Mode=Gray;Resolution=300;Area=10,20,30,50;Paper=0"; what cannot be read keeps its default.
    Choice choice;
    // Each pair's name is the text before its first '=', and its value is everything after that.
    for (const QString& pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = pair.section(QLatin1Char('='), 1).trimmed();
        bool ok = false;
        if (name == QLatin1String("Mode")) {
            choice.mode = value;
        } else if (name == QLatin1String("Resolution")) {
            const int dpi = value.toInt(&ok);
            if (ok && dpi > 0)
                choice.resolution = dpi;
        } else if (name == QLatin1String("Paper")) {
            const int paper = value.toInt(&ok);
            // A paper index is accepted only if it lies inside kPapers.
            if (ok && paper >= 0 && paper < int(std::size(kPapers)))
                choice.paper = paper;
        } else if (name == QLatin1String("Area")) {
            const QStringList numbers = value.split(QLatin1Char(','));
            double n[4] = {};
            // An area needs exactly four finite numbers, with a positive width and height.
            // Otherwise it is dropped and the default area is kept.
            bool all = numbers.size() == 4;
            for (int i = 0; all && i < 4; ++i) {
                n[i] = numbers[i].toDouble(&ok);
                all = ok && std::isfinite(n[i]);
            }
            if (all && n[2] > 0 && n[3] > 0)
                choice.area = QRectF(n[0], n[1], n[2], n[3]);
        }
    }
    return choice;
}

void ScanDialog::StoreChoice(const QString& device, const Choice& choice) {
    if (device.isEmpty())
        return;
    // Writes the same semicolon-separated name=value form that StoredChoice reads. Mode,
    // resolution and area are written only when set; Paper is always written.
    QStringList pairs;
    if (!choice.mode.isEmpty())
        pairs << QStringLiteral("Mode=") + choice.mode;
    if (choice.resolution > 0)
        pairs << QStringLiteral("Resolution=%1").arg(choice.resolution);
    if (choice.area)
        pairs << QStringLiteral("Area=%1,%2,%3,%4")
                     .arg(choice.area->left())
                     .arg(choice.area->top())
                     .arg(choice.area->width())
                     .arg(choice.area->height());
    pairs << QStringLiteral("Paper=%1").arg(choice.paper);
    QString text = pairs.join(QLatin1Char(';'));
    Registry::Access(QLatin1String(Registry::CurrentUser), choiceKey(), valueName(device), text, true,
                     Registry::Write);
}
