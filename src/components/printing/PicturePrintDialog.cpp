/*
 * Builds the picture print dialog and its page preview. Every control writes into one Settings
 * value through readControls. showSettings writes that value back into the controls with m_showing
 * set, so the change signals it causes are ignored. Each change ends in updatePreview, which
 * passes the printer's paper size and the settings to PagePreview. The preview paints a reduced,
 * gamma-corrected copy placed by PictureRectInches, the same placement the printed page uses. OK
 * and Save as PDF pass the current picture and settings to PrintPicture or SavePdf, on a worker
 * when the full-resolution picture is chosen.
 */
#include "components/printing/PicturePrintDialog.h"

#include "components/platform/Dialogs.h"
#include "components/platform/FileChecks.h"
#include "components/platform/Wording.h"
#include "components/widgets/BackgroundWork.h"
#include "components/widgets/ControlNaming.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PicturePrinting;

namespace {
constexpr int kPreviewEdge = 800; // the preview paints a copy no larger than this

// A small page with a dark square where the picture would sit; the chosen
// position shows its page highlighted.
QPixmap positionPixmap(int position, const QColor& page, const QColor& square) {
    QPixmap pixmap(20, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(90, 90, 90));
    painter.setBrush(page);
    painter.drawRect(0, 0, 19, 23);
    // The page is 20 x 24 pixels, and the square is one 5 x 6 cell of a 3 x 3 grid that starts 3
    // pixels in. For example, position 5 is column 2, row 1, so its square is filled at (13, 9).
    const int column = position % 3;
    const int row = position / 3;
    painter.fillRect(3 + column * 5, 3 + row * 6, 5, 6, square);
    return pixmap;
}

// The plain pixmap is the icon for the unchecked state. The second pixmap, in the palette's
// highlight colours, is registered for Normal mode with state On, so a checked button shows it.
QIcon positionIcon(int position, const QPalette& palette) {
    QIcon icon(positionPixmap(position, Qt::white, QColor(40, 70, 140)));
    icon.addPixmap(positionPixmap(position, palette.color(QPalette::Highlight),
                                  palette.color(QPalette::HighlightedText)),
                   QIcon::Normal, QIcon::On);
    return icon;
}

// Shared setup for every length box (the four margins and the printed size): two decimals and a
// range of 0 to 500 in whatever unit is shown. showSettings later replaces the 0.1 step with one
// that suits the unit.
QDoubleSpinBox* lengthBox(QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(2);
    box->setRange(0.0, 500.0);
    box->setSingleStep(0.1);
    box->setKeyboardTracking(false); // a half-typed number does not move the picture
    box->setAccelerated(true);
    return box;
}
} // namespace

PagePreview::PagePreview(const QImage& picture, QWidget* parent) : QWidget(parent) {
    setPicture(picture);
    setMinimumSize(200, 240);
}

// Keeps the full picture's pixel size and dpi for placement, but paints only a copy that fits
// within kPreviewEdge. For example, a 4000 x 3000 photo is painted from an 800 x 600 copy yet
// still placed as 4000 x 3000 pixels. The gamma copy is rebuilt from the new reduced copy using
// the gamma already held.
void PagePreview::setPicture(const QImage& picture) {
    m_pictureSize = picture.size();
    m_pictureDpi = PictureDpi(picture);
    m_picture =
        picture.width() > kPreviewEdge || picture.height() > kPreviewEdge
            ? picture.scaled(kPreviewEdge, kPreviewEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : picture;
    m_corrected = m_gamma == 1.0 ? m_picture : ApplyGamma(m_picture, m_gamma);
    update();
}

// Every margin, size or position change also arrives here, so the gamma copy is rebuilt only when
// the gamma itself differs from the last one.
void PagePreview::setPage(QSizeF paperInches, const Settings& settings) {
    m_paper = paperInches;
    m_settings = settings;
    if (settings.gamma != m_gamma) {
        m_gamma = settings.gamma;
        m_corrected = ApplyGamma(m_picture, m_gamma);
    }
    update();
}

// Fits the paper inside the widget, less an 8-pixel border plus 4 more on the right and bottom for
// the shadow, keeping its proportions and centring it. Example: a 300 x 360 widget leaves 280 x
// 340; letter paper 8.5 x 11 scales by min(32.9, 30.9) = 30.9, giving about 263 x 340, centred
// across. The result is empty when the paper or the room is empty.
QRectF PagePreview::paperRect() const {
    const QRectF room = QRectF(rect()).adjusted(8, 8, -12, -12);
    if (m_paper.isEmpty() || room.isEmpty())
        return {};
    const double scale = std::min(room.width() / m_paper.width(), room.height() / m_paper.height());
    const QSizeF size = m_paper * scale;
    return {room.left() + (room.width() - size.width()) / 2, room.top() + (room.height() - size.height()) / 2,
            size.width(), size.height()};
}

void PagePreview::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    const QRectF paper = paperRect();
    if (paper.isEmpty())
        return;
    // Pixels per inch of the painted paper; every length in inches below is multiplied by it.
    const double scale = paper.width() / m_paper.width();
    painter.fillRect(paper.translated(4, 4), QColor(0, 0, 0, 90)); // shadow
    painter.fillRect(paper, Qt::white);

    const auto inches = [&](double length) {
        return ToInches(length, m_settings.unit) * scale;
    };
    // The margin frame in widget pixels: each margin is converted from the settings' unit to
    // inches, then multiplied by scale.
    const QRectF margins = paper.adjusted(inches(m_settings.leftMargin), inches(m_settings.topMargin),
                                          -inches(m_settings.rightMargin), -inches(m_settings.bottomMargin));
    // Uses the same placement function as PaintPage, with the full picture's size and dpi, so the
    // preview matches the printed page. The rect is in inches from the paper's corner and is
    // mapped into the widget on the next line.
    const QRectF place = PictureRectInches(m_settings, m_paper, m_pictureSize, m_pictureDpi);
    const QRectF target(paper.left() + place.left() * scale, paper.top() + place.top() * scale,
                        place.width() * scale, place.height() * scale);
    painter.save();
    // The clip cuts a picture placed partly off the page (for example, a Normal size larger than
    // the area) at the paper's edge. save and restore remove the clip again before the margin
    // frame is drawn.
    painter.setClipRect(paper);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!target.isEmpty())
        painter.drawImage(target, m_corrected);
    painter.restore();
    // isValid needs a positive width and height, so margins that meet or cross draw no frame.
    if (margins.isValid()) {
        painter.setPen(QPen(QColor(120, 150, 200), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(margins);
    }
}

PicturePrintDialog::PicturePrintDialog(const QImage& picture, QPrinter& printer, QWidget* parent)
    : QDialog(parent), m_picture(picture), m_screenPicture(picture), m_printer(printer) {
    // This object name and the names given through Named are what findChild looks up, as
    // openPrinterSetup does with BtnSetup.
    setObjectName(QStringLiteral("F_IMPRIMIR"));
    setWindowTitle(tr("Print"));
    setModal(true);

    m_preview = Named(new PagePreview(m_picture, this), "ImagePreview", tr("Page preview"));

    // Margins
    auto* marginsBox = Named(new QGroupBox(tr("Margins"), this), "GroupMargins");
    auto* marginsGrid = new QGridLayout(marginsBox);
    const struct {
        QDoubleSpinBox** box;
        const char* name;
        const char* label;
        QString caption;
        QString hint;
    } margins[] = {
        {&m_left, "EditLeft", "LabelLeft", tr("&Left:"), tr("Left margin")},
        {&m_top, "EditTop", "LabelTop", tr("&Top:"), tr("Top margin")},
        {&m_right, "EditRight", "LabelRight", tr("&Right:"), tr("Right margin")},
        {&m_bottom, "EditBottom", "LabelBottom", tr("&Bottom:"), tr("Bottom margin")},
    };
    int index = 0;
    for (const auto& m : margins) {
        *m.box = Named(lengthBox(marginsBox), m.name, m.hint);
        auto* label = Named(new QLabel(m.caption, marginsBox), m.label);
        label->setBuddy(*m.box);
        // Two margins per row: index / 2 picks the row and (index % 2) * 2 the label's column.
        // Left and Top share row 0, Right and Bottom row 1, with each box to the right of its
        // label.
        marginsGrid->addWidget(label, index / 2, (index % 2) * 2);
        marginsGrid->addWidget(*m.box, index / 2, (index % 2) * 2 + 1);
        ++index;
    }

    // Position: nine buttons laid out as they place the picture.
    auto* positionBox = Named(new QGroupBox(tr("Position"), this), "GroupPosition");
    auto* positionGrid = new QGridLayout(positionBox);
    // QButtonGroup is exclusive by default, so exactly one position stays checked once
    // showSettings has set one.
    m_positions = new QButtonGroup(this);
    const struct {
        const char* name;
        QString hint;
    } positions[] = {
        {"BtnTopLeft", tr("Top left")},
        {"BtnTopCenter", tr("Top centre")},
        {"BtnTopRight", tr("Top right")},
        {"BtnCenterLeft", tr("Middle left")},
        {"BtnCenter", tr("Centre")},
        {"BtnCenterRight", tr("Middle right")},
        {"BtnBottomLeft", tr("Bottom left")},
        {"BtnBottomCenter", tr("Bottom centre")},
        {"BtnBottomRight", tr("Bottom right")},
    };
    for (int i = 0; i < 9; ++i) {
        auto* button = Named(new QToolButton(positionBox), positions[i].name, positions[i].hint);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setIcon(positionIcon(i, palette()));
        button->setIconSize(QSize(20, 24));
        // The button id is the position index 0 to 8, which readControls reads back as
        // Position(checkedId()). The grid cell is row i / 3, column i % 3 + 1, matching the row
        // and column PictureRectInches derives from the position.
        m_positions->addButton(button, i);
        positionGrid->addWidget(button, i / 3, i % 3 + 1);
    }
    positionGrid->setColumnStretch(0, 1); // the nine buttons stand in the middle
    positionGrid->setColumnStretch(4, 1);

    // Size
    auto* sizeBox = Named(new QGroupBox(tr("Size"), this), "GroupSize");
    auto* sizeGrid = new QGridLayout(sizeBox);
    m_sizeModes = new QButtonGroup(this);
    const struct {
        const char* name;
        QString caption;
        SizeMode mode;
    } modes[] = {
        {"RadioNormal", tr("&Normal"), SizeMode::Normal},
        {"RadioFit", tr("&Fit to page"), SizeMode::FitToPage},
        {"RadioStretch", tr("&Stretch to page"), SizeMode::Stretch},
        {"RadioSpecified", tr("Specified si&ze:"), SizeMode::Specified},
    };
    int row = 0;
    for (const auto& m : modes) {
        auto* radio = Named(new QRadioButton(m.caption, sizeBox), m.name);
        // The id is the SizeMode value, so checkedId converts straight back in readControls, and
        // button(int(mode)) finds the radio in showSettings.
        m_sizeModes->addButton(radio, int(m.mode));
        sizeGrid->addWidget(radio, row++, 0, 1, 4);
    }
    m_width = Named(lengthBox(sizeBox), "EditWidth", tr("Printed width"));
    m_height = Named(lengthBox(sizeBox), "EditHeight", tr("Printed height"));
    // Width and height start at 0.01 rather than lengthBox's 0, so a specified size never reaches
    // zero.
    m_width->setMinimum(0.01);
    m_height->setMinimum(0.01);
    auto* widthLabel = Named(new QLabel(tr("&Width:"), sizeBox), "LabelWidth");
    auto* heightLabel = Named(new QLabel(tr("&Height:"), sizeBox), "LabelHeight");
    widthLabel->setBuddy(m_width);
    heightLabel->setBuddy(m_height);
    sizeGrid->addWidget(widthLabel, row, 0);
    sizeGrid->addWidget(m_width, row, 1);
    sizeGrid->addWidget(heightLabel, row, 2);
    sizeGrid->addWidget(m_height, row, 3);
    sizeGrid->setColumnMinimumWidth(0, 16);

    // Gamma and unit
    auto* otherGrid = new QGridLayout;
    m_gamma =
        Named(new QDoubleSpinBox(this), "EditGamma", tr("Gamma correction: 1 leaves the picture as it is"));
    // These are the same bounds ApplyGamma and PaintPage clamp the gamma to.
    m_gamma->setRange(kMinGamma, kMaxGamma);
    m_gamma->setDecimals(2);
    m_gamma->setSingleStep(0.1);
    m_gamma->setKeyboardTracking(false);
    m_units = Named(new QComboBox(this), "ComboUnits", tr("Unit of the margins and the size"));
    // The index handler casts the item index straight to Unit, and showSettings sets it from
    // int(unit), so the item order must follow Unit's values.
    m_units->addItems({tr("Inches"), tr("Centimetres"), tr("Millimetres")});
    auto* gammaLabel = Named(new QLabel(tr("&Gamma:"), this), "LabelGamma");
    auto* unitsLabel = Named(new QLabel(tr("&Units:"), this), "LabelUnits");
    gammaLabel->setBuddy(m_gamma);
    unitsLabel->setBuddy(m_units);
    otherGrid->addWidget(gammaLabel, 0, 0);
    otherGrid->addWidget(m_gamma, 0, 1);
    otherGrid->addWidget(unitsLabel, 0, 2);
    otherGrid->addWidget(m_units, 0, 3);
    otherGrid->setColumnStretch(4, 1);

    m_fullResolution = Named(new QCheckBox(tr("Print &at full resolution"), this), "CheckFullResolution");
    m_fullResolution->hide(); // until a larger picture is offered
    // toggled carries both the user's clicks and the setChecked call in offerFullResolution.
    connect(m_fullResolution, &QCheckBox::toggled, this, &PicturePrintDialog::useFullResolution);

    // Buttons
    auto* ok = Named(new QPushButton(tr("OK"), this), "BtnOK");
    auto* cancel = Named(new QPushButton(tr("Cancel"), this), "BtnCancel");
    auto* setup = Named(new QPushButton(tr("Pr&int Setup..."), this), "BtnSetup");
    auto* pdf = Named(new QPushButton(tr("Save as P&DF..."), this), "BtnPdf");
    ok->setDefault(true);
    // confirm and saveAsPdf close the dialog themselves only when they succeed; Cancel rejects it.
    connect(ok, &QPushButton::clicked, this, &PicturePrintDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(setup, &QPushButton::clicked, this, &PicturePrintDialog::openPrinterSetup);
    connect(pdf, &QPushButton::clicked, this, &PicturePrintDialog::saveAsPdf);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(setup);
    buttons->addWidget(pdf);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* controls = new QVBoxLayout;
    controls->addWidget(marginsBox);
    controls->addWidget(positionBox);
    controls->addWidget(sizeBox);
    controls->addLayout(otherGrid);
    controls->addWidget(m_fullResolution);
    controls->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_preview, 1);
    top->addLayout(controls);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top, 1);
    whole->addLayout(buttons);

    // Each value change reads every control back into m_settings. While showSettings fills the
    // boxes, m_showing makes these calls return at once.
    for (QDoubleSpinBox* box : {m_left, m_top, m_right, m_bottom, m_width, m_height, m_gamma})
        connect(box, &QDoubleSpinBox::valueChanged, this, &PicturePrintDialog::readControls);
    // Toggled, not clicked: the arrow keys move the check between radio buttons too.
    for (QButtonGroup* group : {m_positions, m_sizeModes})
        connect(group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
            if (checked)
                readControls();
        });
    // Changing the unit converts every length with ConvertedTo, so the page looks the same: a
    // 1-inch margin becomes 25.4 in millimetres. The m_showing check stops showSettings' own
    // setCurrentIndex from converting a second time.
    connect(m_units, &QComboBox::currentIndexChanged, this, [this](int unit) {
        if (m_showing)
            return;
        // The page stays as it is; only the numbers change.
        setSettings(ConvertedTo(m_settings, Unit(unit)));
    });

    // The designed 1-inch margins and 6 x 4 inches, in the unit of the user's country.
    m_settings = ConvertedTo(Settings{}, UnitForLocale(QLocale()));
    // Every handler is already connected at this point, so m_showing is what keeps the first fill
    // from triggering them.
    showSettings();
    updatePreview();
}

void PicturePrintDialog::offerFullResolution(const FullResolutionOffer& offer) {
    m_offer = offer;
    // The box is shown only when the offer can make a picture.
    m_fullResolution->setVisible(bool(m_offer.make));
    // When the offer is marked as chosen, checking the box emits toggled, which runs
    // useFullResolution and makes the picture.
    if (m_offer.chosen && m_offer.make)
        m_fullResolution->setChecked(true); // makes the picture through the toggle
}

void PicturePrintDialog::useFullResolution(bool on) {
    // The full picture is made at most once, on the first switch to on, and kept in m_fullPicture.
    // Later toggles only swap m_picture between it and the given picture.
    if (on && m_fullPicture.isNull() && m_offer.make) {
        QString error;
        {
            const WaitCursor wait;
            m_fullPicture = m_offer.make(&error);
        }
        // A null picture means it was not made. The box is unchecked under a signal blocker so
        // useFullResolution is not entered again with off, and m_picture stays as it was.
        if (m_fullPicture.isNull()) {
            if (!error.isEmpty()) // no error: the user cancelled the making
                Dialogs::ShowError(this, error);
            const QSignalBlocker block(m_fullResolution);
            m_fullResolution->setChecked(false);
            return;
        }
    }
    // Also reached when turning off. The preview gets the new picture so that its placement uses
    // that picture's own size and dpi.
    m_picture = on && !m_fullPicture.isNull() ? m_fullPicture : m_screenPicture;
    m_preview->setPicture(m_picture);
    updatePreview();
}

bool PicturePrintDialog::printsFullResolution() const {
    // Compared by cacheKey: an m_picture assigned from m_fullPicture shares its data and so its
    // key, while the given picture has a key of its own.
    return !m_fullPicture.isNull() && m_picture.cacheKey() == m_fullPicture.cacheKey();
}

void PicturePrintDialog::setSettings(const Settings& settings) {
    m_settings = settings;
    showSettings();
    updatePreview();
}

void PicturePrintDialog::showSettings() {
    // m_showing stays true while the boxes are set, because each setValue emits valueChanged. A
    // readControls run midway would read boxes not yet updated and overwrite the new settings with
    // their old values.
    m_showing = true;
    // The arrow step per unit: 1 mm, 0.25 cm or 0.1 inch.
    const double step = m_settings.unit == Unit::Millimetres   ? 1.0
                        : m_settings.unit == Unit::Centimetres ? 0.25
                                                               : 0.1;
    for (QDoubleSpinBox* box : {m_left, m_top, m_right, m_bottom, m_width, m_height})
        box->setSingleStep(step);
    m_left->setValue(m_settings.leftMargin);
    m_top->setValue(m_settings.topMargin);
    m_right->setValue(m_settings.rightMargin);
    m_bottom->setValue(m_settings.bottomMargin);
    m_width->setValue(m_settings.width);
    m_height->setValue(m_settings.height);
    m_gamma->setValue(m_settings.gamma);
    // The button ids set up in the constructor are the enum values, so button(int(...)) finds the
    // one to check.
    m_positions->button(int(m_settings.position))->setChecked(true);
    m_sizeModes->button(int(m_settings.sizeMode))->setChecked(true);
    m_units->setCurrentIndex(int(m_settings.unit));
    const bool specified = m_settings.sizeMode == SizeMode::Specified;
    m_width->setEnabled(specified);
    m_height->setEnabled(specified);
    m_showing = false;
}

// Rebuilds m_settings from every control at once. The unit is left alone, because only the combo
// handler changes it, through ConvertedTo.
void PicturePrintDialog::readControls() {
    if (m_showing)
        return;
    m_settings.leftMargin = m_left->value();
    m_settings.topMargin = m_top->value();
    m_settings.rightMargin = m_right->value();
    m_settings.bottomMargin = m_bottom->value();
    m_settings.width = m_width->value();
    m_settings.height = m_height->value();
    m_settings.gamma = m_gamma->value();
    m_settings.position = Position(m_positions->checkedId());
    m_settings.sizeMode = SizeMode(m_sizeModes->checkedId());
    const bool specified = m_settings.sizeMode == SizeMode::Specified;
    m_width->setEnabled(specified);
    m_height->setEnabled(specified);
    updatePreview();
}

void PicturePrintDialog::updatePreview() {
    // The paper size comes from the printer's current page layout in inches, so a paper change
    // made in Print Setup shows once this runs again.
    m_preview->setPage(m_printer.pageLayout().fullRect(QPageLayout::Inch).size(), m_settings);
}

void PicturePrintDialog::confirm() {
    // The texts are fetched on every call, so a message source set through SetMessageSource
    // applies to the next attempt.
    const Messages texts = CurrentMessages();
    if (!HasUsablePrinter(m_printer)) {
        Dialogs::ShowError(this, texts.noPrinter);
        return; // the user may still save a PDF or cancel
    }
    Outcome outcome = Outcome::Failed;
    if (printsFullResolution()) {
        // A photo's full size takes seconds to lay out and send: on a worker,
        // the window going on; the print dialog, under the progress, keeps the printer.
        const BackgroundWork::Texts progress{windowTitle(), Wording::Text("Printing at full resolution..."),
                                             false};
        // The worker gets its own copies of the picture and settings, while the printer is shared
        // by reference. The page drawing is not passed, so a full-resolution job prints the
        // picture itself. A run that yields no value counts as Failed.
        outcome = BackgroundWork::Run(this, progress,
                                      [&printer = m_printer, picture = m_picture,
                                       settings = m_settings](BackgroundWork::Progress&) {
                                          return PrintPicture(printer, picture, settings);
                                      })
                      .value_or(Outcome::Failed);
    } else {
        // The given picture prints on this thread under a wait cursor, using the page drawing if
        // one was set.
        const WaitCursor wait;
        outcome = PrintPicture(m_printer, m_picture, m_settings, m_drawing);
    }
    switch (outcome) {
    case Outcome::Done:
        accept();
        return;
    case Outcome::NoPrinter:
        Dialogs::ShowError(this, texts.noPrinter);
        return;
    case Outcome::Failed: {
        // The message names the PDF file when the printer writes PDF, and the printer otherwise.
        const QString name = m_printer.outputFormat() == QPrinter::PdfFormat
                                 ? QDir::toNativeSeparators(m_printer.outputFileName())
                                 : m_printer.printerName();
        Dialogs::ShowError(this, texts.printFailed.arg(name));
        return;
    }
    }
}

void PicturePrintDialog::saveAsPdf() {
    const Messages texts = CurrentMessages();
    Dialogs::SaveRequest request;
    request.file.title = texts.pdfTitle;
    request.file.filters = {texts.pdfFilter};
    // The documents folder, where there is one; a folder that does not exist
    // would open the dialog on its parent with its name typed in.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents location is not an existing folder.
    request.file.initialFolder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    request.pictureOptions = false;
    const Dialogs::SaveAnswer answer = Dialogs::GetSaveFileName(this, request);
    // An empty path ends here, with the dialog still open.
    if (answer.path.isEmpty())
        return;
    bool saved = false;
    if (printsFullResolution()) {
        const BackgroundWork::Texts progress{
            windowTitle(), Wording::Text("Saving %1...").arg(QFileInfo(answer.path).fileName()), false};
        // As in confirm, the worker gets copies, including the printer's page layout, so the PDF
        // page has the paper size the preview shows.
        saved = BackgroundWork::Run(this, progress,
                                    [path = answer.path, picture = m_picture, settings = m_settings,
                                     layout = m_printer.pageLayout()](BackgroundWork::Progress&) {
                                        return SavePdf(path, picture, settings, layout);
                                    })
                    .value_or(false);
    } else {
        const WaitCursor wait;
        // The printer's page layout is passed, so the PDF uses the same paper as the preview; the
        // page drawing is used here as in confirm.
        saved = SavePdf(answer.path, m_picture, m_settings, m_printer.pageLayout(), m_drawing);
    }
    if (!saved) {
        Dialogs::ShowError(this, texts.pdfNotWritten.arg(QDir::toNativeSeparators(answer.path)));
        return;
    }
    // A written PDF closes the dialog as accepted, the same as a print.
    accept();
}

void PicturePrintDialog::openPrinterSetup() {
    // The Print Setup button's own caption becomes the setup window's title through CommandTitle.
    // The preview is redrawn only when the setup was accepted, since the paper may have changed.
    if (RunPrinterSetup(this, findChild<QPushButton*>(QStringLiteral("BtnSetup"))->text()))
        updatePreview();
}
