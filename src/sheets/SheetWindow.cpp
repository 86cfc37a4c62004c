/*
 * Lays out and fills the sheet windows: pages of 8 or 21 cells, each a picture with a numbered
 * button. They show hairstyles on the active document, gallery photos, or snapshots of the open
 * documents. A SheetWindow is built from a SheetGrid of designed positions, which layOut scales to
 * the client area on every resize. The Show functions fill the cells one by one through showCell
 * and clear the rest with endPage; LastStyleNumber, StylesShown and GalleryIndex carry the place
 * reached from one page to the next. Each cell keeps its full picture, a caption for print and,
 * when built from a document, a Composition that can redraw the picture at the printer's size.
 * print turns all this into a SheetPrint and prints it in landscape, and each numbered button
 * stores its cell's picture in the gallery.
 */
#include "sheets/SheetWindow.h"

#include "components/pictures/PictureReader.h"
#include "components/platform/Dialogs.h"
#include "components/platform/FileChecks.h"
#include "components/platform/Wording.h"
#include "components/printing/PicturePrinting.h"
#include "components/printing/SheetPage.h"
#include "components/widgets/DesignerPanel.h"
#include "core/Document.h"
#include "core/FaceFit.h"
#include "core/HairstyleDisplayNames.h"
#include "core/HairstyleLibrary.h"
#include "core/HairstyleOverlay.h"
#include "core/MainContext.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"
#include "imaging/ImageOps.h"
#include "imaging/Rounding.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

int Scaled(int designed, double factor) {
    // Scales a designed coordinate or size by the client factor: 200 at factor 1.5 gives 300.
    return int(RoundHalfEven(designed * factor));
}

// A page that takes longer than half a second shows how far it has come; the
// bar's modal updates also let the cells filled so far be painted.
class PageProgress {
public:
    PageProgress(QWidget* sheet, const QString& text, int cells)
        : m_sheet(sheet), m_text(text), m_cells(cells) {
        m_timer.start();
    }

    void filled(int k) {
        if (!m_dialog) {
            // No bar appears before 500 ms, nor for the last cell. Once the dialog exists, every
            // later cell updates it.
            if (m_timer.elapsed() < 500 || k >= m_cells)
                return;
            // An empty cancel text gives no Cancel button; the range runs from 0 to the number of
            // cells.
            m_dialog = std::make_unique<QProgressDialog>(m_text, QString(), 0, m_cells, m_sheet);
            m_dialog->setObjectName(QStringLiteral("PageProgress"));
            m_dialog->setWindowModality(Qt::ApplicationModal);
            // Minimum duration 0 shows the bar at once, since the 500 ms wait has already passed
            // in filled.
            m_dialog->setMinimumDuration(0);
            m_dialog->setAutoClose(false);
            m_dialog->setAutoReset(false);
        }
        m_dialog->setValue(k);
    }

private:
    QWidget* m_sheet;
    QString m_text;
    int m_cells;
    QElapsedTimer m_timer;
    // Owned here, so the bar goes away when the page's fill returns and the PageProgress is
    // destroyed.
    std::unique_ptr<QProgressDialog> m_dialog;
};

// The sheet's print only turns the page: the orientation the user chose for
// every other print is given back however the print ends.
class LandscapeForThisPrint {
public:
    explicit LandscapeForThisPrint(QPrinter& printer)
        : m_printer(printer), m_chosen(printer.pageLayout().orientation()) {
        m_printer.setPageOrientation(QPageLayout::Landscape);
    }
    ~LandscapeForThisPrint() { m_printer.setPageOrientation(m_chosen); }
    LandscapeForThisPrint(const LandscapeForThisPrint&) = delete;
    LandscapeForThisPrint& operator=(const LandscapeForThisPrint&) = delete;

private:
    QPrinter& m_printer;
    QPageLayout::Orientation m_chosen;
};

// The page as the print dialog shows it: this wide in pixels, and this many
// inches at its normal size.
constexpr int kShownPageWidth = 1600;
constexpr double kNormalPageInches = 9.0;

} // namespace

// The tag is the cell's 1-based number, the same as its button's Tag.
SheetCell::SheetCell(int tag, QWidget* parent) : QWidget(parent), m_tag(tag) {
    setObjectName(QStringLiteral("ImageEnView%1").arg(tag));
    setProperty("Tag", tag);
    // paintEvent fills the whole rectangle with white first, so nothing beneath needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SheetCell::setPicture(const QImage& picture) {
    m_picture = picture;
    // Clearing the shown copy makes shownPicture resample at the next paint.
    m_shown = QImage();
    update();
}

const QImage& SheetCell::shownPicture() {
    if (m_picture.isNull() || width() <= 0 || height() <= 0) {
        m_shown = QImage();
        return m_shown;
    }
    // Fits inside the cell, keeping the aspect ratio and never below 1 by 1: a 400 by 600 picture
    // in a 185 by 257 cell gives 171 by 257.
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // The resample runs only when the fitted size changes, so repaints at the same size reuse the
    // copy; an exact fit uses the picture itself.
    if (m_shown.size() != fitted)
        m_shown = fitted == m_picture.size() ? m_picture : ImageOps::Lanczos3Resample(m_picture, fitted);
    return m_shown;
}

QString SheetCell::printedCaption() const {
    // A negative typeIndex marks a plain-text caption, as the gallery and document cells set it. A
    // hairstyle caption is composed from folder, type and number instead.
    if (m_caption.typeIndex < 0)
        return m_caption.text;
    return Wording::Text("%1, %2, number %3")
        .arg(HairstyleLibrary::FolderDisplayName(m_caption.folder),
             HairstyleLibrary::TypeDisplayName(m_caption.typeIndex))
        .arg(m_caption.number);
}

QImage SheetCell::Composition::make(QSize largest) const {
    if (!document)
        return {};
    // With documentsOwn the document is drawn as it stands at that moment; otherwise it is drawn
    // with the layer and hairstyle picture this cell kept.
    return documentsOwn ? document->Composition(largest)
                        : document->CompositionWith(layer, hairstyle, largest);
}

QSize SheetCell::Composition::shape() const {
    // An empty shape tells printedCell that no redrawing is possible, as when the document is
    // gone.
    if (!document || !document->photoView)
        return {};
    return document->photoView->photo().size();
}

void SheetCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QImage& shown = shownPicture();
    if (!shown.isNull())
        painter.drawImage(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

SheetWindow::SheetWindow(MainContext& main, Kind kind, const SheetGrid& grid, const QString& objectName)
    : QMainWindow(nullptr), m_main(main), m_kind(kind), m_grid(grid), m_client(new QWidget(this)) {
    setObjectName(objectName);
    // The window frees itself when closed; SheetCommands only watches it through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);

    m_client->setObjectName(QStringLiteral("ClientArea"));
    m_client->setAutoFillBackground(true);
    QPalette white = m_client->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_client->setPalette(white);
    setCentralWidget(m_client);

    QMenuBar* bar = menuBar();
    Imprimir1 = bar->addAction(QStringLiteral("&Print"));
    Imprimir1->setObjectName(QStringLiteral("Imprimir1"));
    ProximaTela1 = bar->addAction(QStringLiteral("&Next Screen"));
    ProximaTela1->setObjectName(QStringLiteral("ProximaTela1"));
    Sair1 = bar->addAction(QStringLiteral("&Return"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    connect(Imprimir1, &QAction::triggered, this, &SheetWindow::print);
    connect(ProximaTela1, &QAction::triggered, this, &SheetWindow::nextPage);
    connect(Sair1, &QAction::triggered, this, &SheetWindow::exitWindow);

    // One cell and one numbered button per grid place, numbered 1 to columns times rows: 8 for the
    // 4 by 2 grid, 21 for the 7 by 3 grid.
    const int count = grid.columns * grid.rows;
    for (int k = 1; k <= count; ++k) {
        auto* cell = new SheetCell(k, m_client);
        // Cells and buttons start hidden; showCell shows the ones a page fills.
        cell->hide();
        auto* button = new QPushButton(QString::number(k), cell);
        button->setObjectName(QStringLiteral("Button%1").arg(k));
        button->setProperty("Tag", k);
        button->setFixedSize(ButtonSize, ButtonSize);
        button->hide();
        // k is captured by value, so each button stores its own cell.
        connect(button, &QPushButton::clicked, this, [this, k] { StoreCellInGallery(k); });
        m_cells.append(cell);
        m_buttons.append(button);
    }
    // Where the numbered buttons say which gallery picture they wrote.
    if (kind != Kind::Gallery)
        statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // The filter passes every resize of the client area on to layOut.
    m_client->installEventFilter(this);
    resize(808, 580);
    // Places every cell at its designed position before the first resize event arrives.
    layOut(DesignedClient);
    createContents();
}

SheetWindow::~SheetWindow() = default;

void SheetWindow::createContents() {
    const QString print = m_main.MessageText(QStringLiteral("Label5"));
    setWindowTitle(m_kind == Kind::Gallery
                       ? print + QLatin1Char(' ') + m_main.MessageText(QStringLiteral("Label15"))
                       : print);
    Imprimir1->setText(m_main.MessageText(QStringLiteral("Label12")));
    ProximaTela1->setText(m_main.MessageText(QStringLiteral("Label13")));
    Sair1->setText(m_main.MessageText(QStringLiteral("Label14")));
    // Next Screen is hidden for the documents sheet, which has one page only.
    ProximaTela1->setVisible(m_kind != Kind::Documents);
}

bool SheetWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize)
        layOut(m_client->size());
    return QMainWindow::eventFilter(watched, event);
}

void SheetWindow::layOut(QSize client) {
    // Every control in proportion to the designed client area, from the
    // designed places (so that repeated resizing does not drift); the buttons
    // keep their size.
    const double fx = double(client.width()) / DesignedClient.width();
    const double fy = double(client.height()) / DesignedClient.height();
    for (int i = 0; i < cellCount(); ++i) {
        // Cells fill row by row: in the 7-column grid, index 9 is column 2 of row 1.
        const int column = i % m_grid.columns;
        const int row = i / m_grid.columns;
        m_cells[i]->setGeometry(Scaled(m_grid.columnLefts[column], fx), Scaled(m_grid.rowTops[row], fy),
                                Scaled(m_grid.cellSize.width(), fx), Scaled(m_grid.cellSize.height(), fy));
        // The buttons are children of their cells, so this position is inside the cell. It comes
        // from the row's entry, and the button keeps ButtonSize.
        const QPoint at = m_grid.buttonPositions[row];
        m_buttons[i]->move(Scaled(at.x(), fx), Scaled(at.y(), fy));
    }
}

void SheetWindow::AttachDocument(Document* document) {
    m_document = document;
    if (!document)
        return;
    // The document window takes the size of its photo view, in the normal
    // state, so that every snapshot is the photo as it is shown.
    document->RT1->clearSelection();
    // The photo view's current size decides the document's client size, so snapshots match what
    // the view shows.
    const QSize view = document->photoView->size();
    document->SetClientSize(view + QSize(2, 2)); // the view sits inside the panel's 1-pixel border
    document->AlignPhotoViewToClient();
    document->photoView->update();
}

Document* SheetWindow::document() const {
    return m_document.data();
}

void SheetWindow::endPage(int k) {
    // Clears cell k to the last and keeps cells 1 to k-1. The counters reset, so the next Next
    // Screen starts again from the first hairstyle or photo.
    for (int i = k; i <= cellCount(); ++i) {
        button(i)->setText(QString());
        button(i)->hide();
        cell(i)->hide();
        cell(i)->setPicture(QImage());
        cell(i)->setCaption({});
        cell(i)->setComposition({});
    }
    LastStyleNumber = 0;
    StylesShown = 0;
    GalleryIndex = 0;
}

void SheetWindow::showCell(int k, const QImage& picture, const QString& buttonCaption, const QString& shows,
                           const SheetCell::Caption& printed) {
    SheetCell* c = cell(k);
    c->setPicture(picture);
    c->setCaption(printed);
    c->setComposition({});
    c->setAccessibleName(buttonCaption);
    c->show();
    QPushButton* b = button(k);
    // A null caption, as the gallery passes, hides the button; an empty but non-null one would
    // still show it.
    if (buttonCaption.isNull()) {
        b->hide();
        return;
    }
    QString text = buttonCaption;
    // Ampersands are doubled so they show literally instead of marking a shortcut: "A&B" shows as
    // A&B.
    b->setText(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
    b->setAccessibleName(buttonCaption);
    b->setToolTip(
        m_main.MessageText(QStringLiteral("Label203")).arg(shows.isEmpty() ? buttonCaption : shows));
    b->show();
}

void SheetWindow::ShowHairstylesPage() {
    WaitCursor wait;
    WorkingState& s = m_main.state();
    const QString programDir = m_main.ProgramDir();
    const QString folder = s.StyleFolder;
    const int typeIndex = m_main.currentTypeIndex();
    // The files listed on the Styles side page decide how many hairstyles a run of pages may show.
    const QStringList listed = m_main.listedFiles(SidePage::Styles);
    // The search for the next number never goes beyond the highest number listed.
    qint64 highest = 0;
    for (const QString& path : listed)
        highest = std::max<qint64>(highest, HairstyleLibrary::NumberOfFileName(QFileInfo(path).fileName()));

    PageProgress progress(this, m_main.MessageText(QStringLiteral("Label40")), cellCount());
    for (int k = 1; k <= cellCount(); ++k) {
        Pictures::LoadResult loaded;
        QString fileName;
        QString loadedPath;
        for (;;) {
            // The page ends when the document is gone or when as many hairstyles have been taken
            // as the list holds.
            if (!m_document || StylesShown >= listed.size()) {
                endPage(k);
                return;
            }
            qint64 number = LastStyleNumber + 1;
            QString path;
            // Searches upward from the last number shown, skipping gaps, but never past highest.
            // After 3, with no file for 4 and a file for 5, the cell shows 5.
            for (; number <= highest; ++number) {
                path = HairstyleLibrary::HairstylePath(programDir, folder, typeIndex, number);
                if (IsRegularFile(path))
                    break;
            }
            if (number > highest) {
                endPage(k);
                return;
            }
            LastStyleNumber = qint32(number);
            // A damaged file is counted too, so it still uses up one entry of the list.
            ++StylesShown;
            loaded = Pictures::LoadHairstyle(path);
            if (loaded.ok()) {
                fileName = QFileInfo(path).fileName();
                loadedPath = path;
                break;
            }
            // A damaged file is left out; the page goes on with the next number.
            Dialogs::ShowError(
                this, m_main.MessageText(QStringLiteral("Label38")).arg(QDir::toNativeSeparators(path)));
        }

        // Each cell is the document drawn with a copy of its hairstyle layer:
        // the document itself keeps what it shows.
        const Document& doc = *m_document;
        // A copy: its placement is changed below without touching the document's own layer.
        StyleLayer layer = doc.hairstyleLayer();
        layer.naturalSize = loaded.image.size();
        layer.visible = true;
        // Scales a natural size by the stored style scale, rounds it and clamps it to 1 through
        // the largest widget size. 200 pixels at 0.5 give 100, and at 0.001 give 1.
        const auto stretched = [](int natural, double ratio) {
            return int(std::clamp(RoundHalfEven(natural * ratio), 1.0, double(QWIDGETSIZE_MAX)));
        };
        // Fitted on its own to the face (found once for the photo) and turned
        // with the head, or where the user placed the current hairstyle, at
        // its scale, turned as it is.
        std::optional<StylePlacement> fitted;
        if (s.FitEachHairstyle)
            fitted = FaceFit::FitQuietly(m_main, *m_document, loadedPath, loaded.image);
        if (fitted) {
            layer.placement = *fitted;
        } else {
            // The rectangle starts at lbLeft and lbTop with the scaled size, and is turned into a
            // placement for this picture's own size.
            StylePlacement placement = doc.placementOfView(
                QRect(doc.lbLeft, doc.lbTop, stretched(loaded.image.width(), s.StyleScaleX),
                      stretched(loaded.image.height(), s.StyleScaleY)),
                loaded.image.size());
            // Angle and mirroring are taken from the current layer, so the new hairstyle is turned
            // as the current one is.
            placement.angle = layer.placement.angle;
            placement.mirrored = layer.placement.mirrored;
            layer.placement = placement;
        }
        // The button shows the file name up to its first dot, and the printed caption carries
        // folder, type and number.
        showCell(k, doc.SnapshotWith(layer, loaded.image), fileName.section(QLatin1Char('.'), 0, 0),
                 QDir::toNativeSeparators(QDir(programDir).relativeFilePath(loadedPath)),
                 {folder, typeIndex, LastStyleNumber, {}});
        // Printed from the document's photo with this layer, at the printer's resolution.
        cell(k)->setComposition({m_document, false, layer, loaded.image});
        progress.filled(k);
    }
}

void SheetWindow::ShowGalleryPage() {
    WaitCursor wait;
    const QStringList listed = m_main.listedFiles(SidePage::Gallery);
    PageProgress progress(this, m_main.MessageText(QStringLiteral("Label40")), cellCount());
    for (int k = 1; k <= cellCount(); ++k) {
        Pictures::LoadResult loaded;
        for (;;) {
            // GalleryIndex moves past damaged files as well, each reported once.
            if (GalleryIndex >= listed.size()) {
                endPage(k);
                return;
            }
            const QString& path = listed.at(GalleryIndex++);
            loaded = Pictures::LoadPhoto(path);
            if (loaded.ok())
                break;
            Dialogs::ShowError(
                this, m_main.MessageText(QStringLiteral("Label39")).arg(QDir::toNativeSeparators(path)));
        }
        // GalleryIndex was advanced on reading, so GalleryIndex - 1 is the path just loaded.
        const QString name = QFileInfo(listed.at(GalleryIndex - 1)).fileName();
        // A null button caption hides the button, so gallery cells offer no store button; -1 marks
        // the file name as a plain-text printed caption.
        showCell(k, loaded.image, QString(), {}, {{}, -1, 0, name});
        cell(k)->setAccessibleName(name);
        progress.filled(k);
    }
}

void SheetWindow::ShowDocuments() {
    WaitCursor wait;
    const QList<Document*> documents = m_main.documents();
    // Captions are made for the first cellCount documents only; documents beyond that are left off
    // the page.
    const QStringList captions = UniqueButtonCaptions(documents, cellCount());
    for (int k = 1; k <= cellCount(); ++k) {
        if (k > documents.size()) {
            endPage(k);
            break;
        }
        // Document k sits in cell k, in the order the main context lists them.
        Document* doc = documents.at(k - 1);
        showCell(k, doc->WindowSnapshot(), captions.at(k - 1), doc->windowTitle(),
                 {{}, -1, 0, doc->windowTitle()});
        // documentsOwn set: at print time the document is drawn as it then stands, not as the
        // snapshot was taken.
        cell(k)->setComposition({doc, true, {}, {}});
    }
}

void SheetWindow::nextPage() {
    switch (m_kind) {
    case Kind::Hairstyles:
        ShowHairstylesPage();
        break;
    case Kind::Gallery:
        ShowGalleryPage();
        break;
    case Kind::Documents:
        break; // one page only
    }
}

void SheetWindow::exitWindow() {
    LastStyleNumber = 0;
    StylesShown = 0;
    GalleryIndex = 0;
    close();
}

void SheetWindow::keyPressEvent(QKeyEvent* event) {
    // Only Escape with no modifier closes the sheet; with modifiers the key goes on to
    // QMainWindow.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        exitWindow();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void SheetWindow::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event); // freed once closed (WA_DeleteOnClose)
}

namespace {
PicturePrinting::SheetCellPrint printedCell(const SheetCell& cell) {
    // The picture and caption are set first; composedShape and compose are filled below only when
    // a composition exists.
    PicturePrinting::SheetCellPrint printed{cell.picture(), cell.printedCaption(), {}, {}};
    const SheetCell::Composition& composition = cell.composition();
    printed.composedShape = composition.shape();
    // A gallery picture, or a document closed since, is printed as the cell keeps it.
    if (!printed.composedShape.isEmpty())
        printed.compose = [composition](QSize largest) {
            return composition.make(largest);
        };
    return printed;
}
} // namespace

PicturePrinting::SheetPrint SheetWindow::printedSheet() const {
    PicturePrinting::SheetPrint sheet;
    sheet.columns = m_grid.columns;
    sheet.rows = m_grid.rows;
    for (const SheetCell* c : m_cells) {
        // Hidden cells keep their place as empty entries, so the sheet holds columns times rows
        // cells in grid order.
        if (c->isHidden())
            sheet.cells.append(PicturePrinting::SheetCellPrint{}); // stays blank on the page
        else
            sheet.cells.append(printedCell(*c));
    }
    return sheet;
}

void SheetWindow::print() {
    QImage shown;
    PicturePrinting::SheetPrint sheet;
    {
        WaitCursor wait;
        // The cursor waits only while the sheet and its reduced page picture are built.
        sheet = printedSheet();
        shown = PicturePrinting::SheetPicture(sheet, kShownPageWidth, kNormalPageInches);
    }
    // The shared printer is turned to landscape for this print and is given back its orientation
    // when print returns.
    const LandscapeForThisPrint landscape(PicturePrinting::SharedPrinter());
    // The dialog has the normal cursor: the user works in it. It shows the
    // reduced page; the printer gets every cell's own picture.
    PicturePrinting::PrintWithDialog(this, shown, {},
                                     [sheet](QPainter& painter, const QRectF& target, double gamma) {
                                         PicturePrinting::PaintSheet(painter, target, sheet, gamma);
                                     });
}

void SheetWindow::StoreCellInGallery(int tag) {
    // A tag out of range, or a cell with no picture, does nothing.
    if (tag < 1 || tag > cellCount() || cell(tag)->picture().isNull())
        return;
    // The full-size snapshot, not the reduced picture the cell shows.
    const QString stored = m_main.StoreInGallery(cell(tag)->picture(), this);
    // An empty path means nothing was stored, and nothing is said.
    if (stored.isEmpty())
        return;
    // Said where the user looks, and kept on the button.
    const QString said = m_main.MessageText(QStringLiteral("Label204")).arg(QFileInfo(stored).fileName());
    statusBar()->showMessage(said);
    QPushButton* b = button(tag);
    // Each store appends a line, so the tooltip lists every picture this button wrote.
    b->setToolTip(b->toolTip() + QLatin1Char('\n') + said);
}

QStringList UniqueButtonCaptions(const QList<Document*>& documents, int cells) {
    // Each window's caption starts with its hairstyle's number; a number that an
    // earlier cell already shows gives way to the lowest number no cell shows.
    QStringList own;
    for (int k = 0; k < cells && k < documents.size(); ++k)
        own.append(documents.at(k)->windowTitle().left(2).trimmed());
    // taken starts with every number the windows give, so a replacement never uses a number that
    // any window claims, even a later one.
    QSet<QString> taken(own.cbegin(), own.cend());
    QSet<QString> shown;
    QStringList captions;
    int next = 1;
    for (const QString& caption : std::as_const(own)) {
        if (!caption.isEmpty() && !shown.contains(caption)) {
            captions.append(caption);
        } else {
            // Titles beginning "1", "1" and "2" give 1, then 3 (1 is shown and 2 is taken), then
            // 2.
            while (taken.contains(QString::number(next)))
                ++next;
            captions.append(QString::number(next));
            // next is never reset, so later replacements go on upward from there.
            taken.insert(captions.constLast());
        }
        shown.insert(captions.constLast());
    }
    return captions;
}

namespace {

const SheetGrid& Grid8() {
    static const SheetGrid grid{
        4, 2, QSize(185, 257), {8, 200, 392, 584}, {-4, 258}, {QPoint(158, 4), QPoint(158, 3)}};
    return grid;
}

const SheetGrid& Grid21() {
    static const SheetGrid grid{7,
                                3,
                                QSize(113, 161),
                                {1, 114, 227, 340, 453, 566, 679},
                                {0, 176, 352},
                                {QPoint(87, 1), QPoint(87, 1), QPoint(87, 1)}};
    return grid;
}

} // namespace

// The eight-cell sheet, used by See 8 Hairstyles and Print Preview.
EightCellSheet::EightCellSheet(MainContext& main, Kind kind)
    : SheetWindow(main, kind, Grid8(), QStringLiteral("F_PREVIEW")) {}

// The 21-cell sheet, used by See 21 Hairstyles and See 21 Gallery Photos.
TwentyOneCellSheet::TwentyOneCellSheet(MainContext& main, Kind kind)
    : SheetWindow(main, kind, Grid21(), QStringLiteral("F_PREVIEW2")) {}
