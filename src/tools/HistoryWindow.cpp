/*
 * Shows the active document's saved history steps as a list with one thumbnail per step, marks the
 * current one in bold, and shows the memory the history uses below the list. Choosing a row sends
 * its index to the document's GoToHistoryStep. The window follows the active document through the
 * MDI area's activation signal and its own show event, and keeps at most one historyChanged
 * connection, to the followed document. refresh rewrites the list in place and, while the window
 * is hidden, does nothing unless there are no steps. Thumbnails are cached by step id, so steps
 * that stay in the history are not drawn again.
 */
#include "tools/HistoryWindow.h"

#include "components/platform/IniLang.h"
#include "core/Document.h"
#include "core/MainContext.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Each row keeps the id of the step it shows, so refresh replaces an icon only when the step at
// that row has changed.
constexpr int StepIdRole = Qt::UserRole;
constexpr qint64 MiB = qint64(1024) * 1024;

// Rounds up to whole mebibytes: 0 bytes gives 0, 1 byte gives 1, exactly 1048576 gives 1, and
// 1048577 gives 2.
qint64 WholeMegabytes(qint64 bytes) {
    return (bytes + MiB - 1) / MiB;
}
} // namespace

HistoryWindow::HistoryWindow(MainContext& main, QMdiArea* documents, QWidget* parent)
    : QDialog(parent), m_main(main) {
    // A small window that stays over the frame while the photo is worked on.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("F_HISTORICO"));
    setWindowTitle(tr("History"));
    resize(250, 600);

    Label1 = new QLabel(tr("Click a step to go back to it."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    LB_PASSOS = new QListWidget(this);
    LB_PASSOS->setObjectName(QStringLiteral("LB_PASSOS"));
    LB_PASSOS->setToolTip(tr("Steps of the photo"));
    LB_PASSOS->setAccessibleName(LB_PASSOS->toolTip());
    // The icons take the same edge that thumbnail asks of thumbnailAt, so the cached images are
    // shown unscaled.
    LB_PASSOS->setIconSize(QSize(ThumbnailEdge, ThumbnailEdge));
    LB_PASSOS->setSpacing(2);
    LB_PASSOS->setUniformItemSizes(true);
    LB_PASSOS->setSelectionMode(QAbstractItemView::SingleSelection);
    LB_PASSOS->setStyleSheet(
        QStringLiteral("QListWidget { background: #EEF4FC; }"
                       "QListWidget::item:selected { background: #4275D6; color: white; }"));
    Label1->setBuddy(LB_PASSOS);

    lblMemoria = new QLabel(this);
    lblMemoria->setObjectName(QStringLiteral("lblMemoria"));
    lblMemoria->setWordWrap(true);
    lblMemoria->setProperty(IniLang::KeepTexts, true); // composed here from message texts

    BT_FECHAR = new QPushButton(tr("Close"), this);
    BT_FECHAR->setObjectName(QStringLiteral("BT_FECHAR"));
    BT_FECHAR->setAccessibleName(BT_FECHAR->text());
    BT_FECHAR->setAutoDefault(false); // Enter belongs to the list: it goes to the chosen step

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BT_FECHAR);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(Label1);
    layout->addWidget(LB_PASSOS, 1);
    layout->addWidget(lblMemoria);
    layout->addLayout(buttons);

    // Both a click and an activation lead to stepChosen, so the keyboard reaches a step just as
    // the mouse does.
    connect(LB_PASSOS, &QListWidget::itemClicked, this, &HistoryWindow::stepChosen);
    connect(LB_PASSOS, &QListWidget::itemActivated, this, &HistoryWindow::stepChosen);
    connect(BT_FECHAR, &QPushButton::clicked, this, &QDialog::close);
    // Without an MDI area the window picks up a new active document only when it is shown.
    if (documents)
        connect(documents, &QMdiArea::subWindowActivated, this, [this] { followActiveDocument(); });
    // Undo and Redo keep their keys while this window has the keyboard.
    for (CommandId id : {CommandId::Undo, CommandId::Redo})
        if (QAction* action = m_main.command(id))
            addAction(action);
    // With no document the count is 0, so this first refresh runs while the window is still
    // hidden: it disables the list and sets the Label66 text.
    refresh();
}

void HistoryWindow::showHistory() {
    // The window is placed only before its first show; after that, show leaves it wherever it is.
    if (!isVisible() && !m_placed) {
        // Over the right side of the frame, where the side panel is, so the documents stay in sight.
        if (const QWidget* frame = m_main.mainWidget()) {
            const QRect f = frame->frameGeometry();
            // For example, a frame whose right edge is at 1900, with a window 250 wide, gives x =
            // 1626, and a frame top of 0 gives y = 90.
            QPoint at(f.right() - width() - 24, f.top() + 90);
            if (const QScreen* screen = frame->screen()) {
                const QRect area = screen->availableGeometry();
                // std::max keeps the upper bound at or above the lower one when the window is
                // wider or taller than the screen's free area, which std::clamp requires; the
                // window then sits at the area's left or top edge.
                at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
                at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
            }
            move(at);
        }
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    LB_PASSOS->setFocus();
}

Document* HistoryWindow::document() const {
    return m_document;
}

void HistoryWindow::stepChosen(QListWidgetItem* item) {
    if (!item || !m_document)
        return;
    // The row index is the step index, because refresh keeps exactly one row per step, in order.
    m_document->GoToHistoryStep(LB_PASSOS->row(item));
}

void HistoryWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The base class's show event runs first, so the window counts as visible and refresh does not
    // return early.
    followActiveDocument();
}

// The base handler runs first, so the result it reports is unchanged.
bool HistoryWindow::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // The language component sets the caption when the language changes; the
    // texts composed here follow once it has translated the message texts too.
    if (event->type() == QEvent::WindowTitleChange && LB_PASSOS)
        QMetaObject::invokeMethod(this, &HistoryWindow::refresh, Qt::QueuedConnection);
    return handled;
}

void HistoryWindow::followActiveDocument() {
    Document* active = m_main.activeDocument();
    if (active != m_document) {
        // Only the followed document's historyChanged is connected; the old connection goes before
        // a new one is made.
        disconnect(m_followed);
        m_document = active;
        if (active)
            m_followed = connect(active, &Document::historyChanged, this, &HistoryWindow::refresh);
    }
    refresh();
}

QImage HistoryWindow::thumbnail(int step) {
    // Called only from refresh, after m_document has been checked, for a step below the history's
    // count.
    const quint64 id = m_document->History.idAt(step);
    auto found = m_thumbnails.constFind(id);
    if (found != m_thumbnails.constEnd())
        return *found;
    return *m_thumbnails.insert(id, m_document->History.thumbnailAt(step, ThumbnailEdge));
}

void HistoryWindow::refresh() {
    const PictureHistory* history = m_document ? &m_document->History : nullptr;
    const int count = history ? history->count() : 0;
    const int current = history ? history->current() : -1;
    // An empty history still clears the rows and the labels while the window is hidden.
    if (!isVisible() && count > 0)
        return; // brought up to date when shown
    // The list's signals are held while its rows and current row are rewritten.
    const QSignalBlocker quiet(LB_PASSOS);
    // The rows are kept and rewritten, not made anew: a click that moved to a
    // step is still being handled by the list when this runs.
    while (LB_PASSOS->count() > count)
        delete LB_PASSOS->takeItem(LB_PASSOS->count() - 1);
    while (LB_PASSOS->count() < count)
        new QListWidgetItem(LB_PASSOS);
    // kept collects only the thumbnails of steps still in the history; the swap at the end drops
    // those of steps that are gone.
    QHash<quint64, QImage> kept;
    for (int step = 0; step < count; ++step) {
        QListWidgetItem* item = LB_PASSOS->item(step);
        const bool isCurrent = step == current;
        // The current step takes the Label65 text and the others take Label64, each with a number
        // counted from one: step 0 is shown as 1.
        item->setText(m_main.MessageText(isCurrent ? QStringLiteral("Label65") : QStringLiteral("Label64"))
                          .arg(step + 1));
        QFont font = LB_PASSOS->font();
        font.setBold(isCurrent);
        item->setFont(font);
        const quint64 id = history->idAt(step);
        const QImage small = thumbnail(step);
        kept.insert(id, small);
        // The icon is replaced only when the row held a different step id, so a row that keeps its
        // step keeps its pixmap.
        if (item->data(StepIdRole).toULongLong() != id) {
            item->setData(StepIdRole, id);
            item->setIcon(QIcon(QPixmap::fromImage(small)));
        }
    }
    m_thumbnails.swap(kept);
    LB_PASSOS->setEnabled(count > 0);
    // With no current step (-1), the list's current row is left as it was.
    if (current >= 0) {
        LB_PASSOS->setCurrentRow(current);
        LB_PASSOS->scrollToItem(LB_PASSOS->item(current));
    }
    if (history) {
        const PictureHistoryBudget& budget = history->budget();
        // Both the used and the limit amounts are rounded up to whole mebibytes by WholeMegabytes.
        lblMemoria->setText(m_main.MessageText(QStringLiteral("Label67"))
                                .arg(WholeMegabytes(budget.used()))
                                .arg(WholeMegabytes(budget.limit())));
    } else {
        lblMemoria->setText(m_main.MessageText(QStringLiteral("Label66")));
    }
}
