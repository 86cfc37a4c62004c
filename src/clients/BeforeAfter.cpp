/*
 * Shows the active document's picture without its hairstyle and with it as one image, split at a
 * divider kept in thousandths of the width. BeforeAfterView holds both pictures and the divider;
 * painting, printing and export all build on composed(), so the printed or saved picture has the
 * same split as the screen. Mouse presses and drags turn a widget x into thousandths through
 * pictureRect(), the centred area the picture fills, and keys step the divider. BeforeAfterWindow
 * binds the Before / After command, fills the view from the active document and hands composed()
 * to printing or saving.
 */
#include "clients/BeforeAfter.h"

#include "components/pictures/PictureSaving.h"
#include "components/platform/Dialogs.h"
#include "components/platform/FileChecks.h"
#include "components/platform/Wording.h"
#include "components/printing/PicturePrinting.h"
#include "core/Document.h"
#include "core/DocumentModel.h"
#include "core/MainContext.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The divider's full range: m_divider runs from 0 to kWhole, so 500 is the middle.
constexpr int kWhole = 1000;
constexpr int kStep = 10;       // an arrow key: 1 %
constexpr int kLargeStep = 100; // with Shift: 10 %
} // namespace

BeforeAfterView::BeforeAfterView(QWidget* parent) : QWidget(parent) {
    // Arrow keys reach keyPressEvent only while the view has focus, and paintEvent draws the
    // highlight line only then.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::SplitHCursor);
    setMinimumSize(200, 150);
}

void BeforeAfterView::setPictures(const QImage& before, const QImage& after) {
    m_before = before;
    // After is stretched to before's size, aspect ignored, so composed() can copy the same
    // rectangle from both; an 800x600 before with a 400x300 after gives an 800x600 after.
    m_after = after.size() == before.size() ? after : after.scaled(before.size());
    update();
}

void BeforeAfterView::setDivider(int permille) {
    // Clamping comes before the comparison, so Left at 0 gives -10, clamps to 0, equals m_divider
    // and returns without a repaint.
    const int clamped = std::clamp(permille, 0, kWhole);
    if (clamped == m_divider)
        return;
    m_divider = clamped;
    update();
}

QImage BeforeAfterView::composed() const {
    if (m_before.isNull())
        return {};
    // After is the base and before is painted over its left part; the conversion gives a separate
    // image the painter can draw on.
    QImage picture = m_after.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    // The qint64 product keeps width times divider from overflowing; width 800 and divider 250
    // give split 200, so columns 0..199 come from before.
    const int split = int(qint64(picture.width()) * m_divider / kWhole);
    painter.drawImage(QRect(0, 0, split, picture.height()), m_before, QRect(0, 0, split, picture.height()));
    // The two-pixel line starts one column left of split; at divider 0 it starts at -1, so only
    // column 0 turns white.
    painter.fillRect(QRect(split - 1, 0, 2, picture.height()), Qt::white);
    return picture;
}

QSize BeforeAfterView::sizeHint() const {
    // Without pictures a fixed 400x300; otherwise the picture's size, capped at 900 wide and 700
    // high.
    return m_before.isNull() ? QSize(400, 300) : m_before.size().boundedTo(QSize(900, 700));
}

QRect BeforeAfterView::pictureRect() const {
    if (m_before.isNull())
        return {};
    // Fitted to the widget with its aspect kept, then centred: an 800x600 picture in a 500x500
    // view becomes 500x375 at (0, 62).
    const QSize shown = m_before.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

void BeforeAfterView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The grey shows in the margins the centred picture leaves.
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    const QRect target = pictureRect();
    // Empty before setPictures has given a picture, or when the view has no room.
    if (target.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, composed());
    if (hasFocus()) {
        // The same thousandths mapped onto the scaled rectangle in widget coordinates, marking
        // that the keys will move the divider.
        const int x = target.left() + target.width() * m_divider / kWhole;
        painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
        painter.drawLine(x, target.top(), x, target.bottom());
    }
}

void BeforeAfterView::dividerAt(int x) {
    const QRect target = pictureRect();
    // With the picture at left 100 and 500 wide, x 350 gives 500; points outside it give values
    // below 0 or above 1000, which setDivider clamps. A zero width, with no picture, is skipped
    // rather than divided by.
    if (target.width() > 0)
        setDivider(int(qint64(x - target.left()) * kWhole / target.width()));
}

void BeforeAfterView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dividerAt(event->position().toPoint().x());
}

void BeforeAfterView::mouseMoveEvent(QMouseEvent* event) {
    // Move events have no single button, so buttons() is tested: only a drag with the left button
    // held moves the divider.
    if (event->buttons() & Qt::LeftButton)
        dividerAt(event->position().toPoint().x());
}

void BeforeAfterView::keyPressEvent(QKeyEvent* event) {
    const int step = event->modifiers() & Qt::ShiftModifier ? kLargeStep : kStep;
    switch (event->key()) {
    case Qt::Key_Left:
        setDivider(m_divider - step);
        break;
    case Qt::Key_Right:
        setDivider(m_divider + step);
        break;
    case Qt::Key_Home:
        setDivider(0);
        break;
    case Qt::Key_End:
        setDivider(kWhole);
        break;
    default:
        // Other keys go to QWidget, which leaves them to the dialog, so Escape still closes it.
        QWidget::keyPressEvent(event);
    }
}

BeforeAfterWindow::BeforeAfterWindow(MainContext& main, QWidget* parent)
    : QDialog(parent), LabelAntes(new QLabel(tr("Before"), this)), LabelDepois(new QLabel(tr("After"), this)),
      View(new BeforeAfterView(this)), BtnImprimir(new QPushButton(tr("&Print..."), this)),
      BtnExportar(new QPushButton(tr("&Export..."), this)), BtnFechar(new QPushButton(tr("Close"), this)),
      m_main(main) {
    setObjectName(QStringLiteral("F_ANTESDEPOIS"));
    setWindowTitle(tr("Before / After"));
    LabelAntes->setObjectName(QStringLiteral("LabelAntes"));
    LabelDepois->setObjectName(QStringLiteral("LabelDepois"));
    LabelDepois->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    View->setObjectName(QStringLiteral("View"));
    View->setAccessibleName(tr("Before and after, split by a divider"));
    View->setToolTip(tr("Drag the divider, or move it with the arrow keys"));
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnImprimir->setAccessibleName(tr("Print"));
    BtnExportar->setObjectName(QStringLiteral("BtnExportar"));
    BtnExportar->setAccessibleName(tr("Export"));
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setAccessibleName(tr("Close"));
    auto* labels = new QHBoxLayout;
    labels->addWidget(LabelAntes);
    labels->addStretch(1);
    labels->addWidget(LabelDepois);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnImprimir);
    buttons->addWidget(BtnExportar);
    buttons->addWidget(BtnFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(View, 1);
    layout->addLayout(buttons);
    connect(BtnImprimir, &QPushButton::clicked, this, &BeforeAfterWindow::printShown);
    connect(BtnExportar, &QPushButton::clicked, this, &BeforeAfterWindow::exportShown);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::close);
    // The window is made once; each Before / After command refills and shows it.
    m_main.bindHandler(CommandId::BeforeAfter, [this] { showBeforeAfter(); });
}

void BeforeAfterWindow::showBeforeAfter() {
    Document* doc = m_main.activeDocument();
    if (!doc)
        return;
    // The same client area, without the hairstyle and with it.
    View->setPictures(doc->SnapshotWith(StyleLayer{}, QImage()), doc->WindowSnapshot());
    // Each showing starts at the middle, whatever was left from the last one.
    View->setDivider(500);
    resize(sizeHint());
    show();
    raise();
    activateWindow();
    // Focus goes to the view so the arrow keys work at once.
    View->setFocus();
}

void BeforeAfterWindow::printShown() {
    // The composed picture at the pictures' own size, not the scaled screen copy; null when no
    // document was shown, and then nothing is printed.
    const QImage picture = View->composed();
    if (!picture.isNull())
        PicturePrinting::PrintWithDialog(this, picture);
}

void BeforeAfterWindow::exportShown() {
    const QImage picture = View->composed();
    if (picture.isNull())
        return;
    Dialogs::SaveRequest request;
    request.file.title = Wording::Text("Save As");
    request.file.initialFolder = m_main.ProgramDir() + QStringLiteral("Photos");
    request.file.filters = PictureSaving::SaveDialogFilters(picture.size());
    request.filterIndex = PictureSaving::InitialSaveFilter;
    request.jpegQuality = PictureSaving::DefaultJpegQuality;
    const Dialogs::SaveAnswer answer = Dialogs::GetSaveFileName(this, request);
    // An empty path means the dialog was cancelled.
    if (answer.path.isEmpty())
        return;
    QString error;
    bool saved = false;
    {
        // The wait cursor covers only the save and is gone before any error box appears.
        const WaitCursor wait;
        saved = PictureSaving::SavePicture(picture, answer.path, answer.jpegQuality, &error);
    }
    if (!saved)
        Dialogs::ShowError(this, error);
}
