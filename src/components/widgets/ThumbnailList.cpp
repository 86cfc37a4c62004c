/*
 * Shows a grid of picture thumbnails. ThumbnailModel keeps per row an entry, an image and a loaded
 * flag; ThumbnailDelegate paints each cell at the list's edge size; ThumbnailView turns mouse
 * releases and Enter, Return or Space into selection and signals. setEntries resets the model and
 * queues one decode per row on the list's own thread pool; each finished decode is posted back to
 * the GUI thread as thumbnailReady, which fills its row and advances the progress bar until
 * loadingFinished. A shared generation counter, raised on every new list and in the destructor,
 * makes decodes belonging to an older list drop their result.
 */
#include "components/widgets/ThumbnailList.h"

#include "components/pictures/PictureReader.h"
#include "components/pictures/ThumbnailCache.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtMath>
#include <utility>

namespace {

const QColor kListBackground(0x42, 0x75, 0xD6); // $00D67542
const QColor kSilver(0xC0, 0xC0, 0xC0);

// A thumbnail within box: from the shared cache when it holds a current one,
// else decoded at the cache's size and stored there for next time.
QImage thumbnailOf(const QString& path, QSize box, bool cached) {
    // A flavour of 0 means the cache is not used, either because cached is false or because
    // FlavourEdge gives 0 for this edge; the picture is then decoded straight at box size.
    const int flavour = cached ? ThumbnailCache::FlavourEdge(qMax(box.width(), box.height())) : 0;
    if (flavour == 0)
        return Pictures::LoadThumbnail(path, box).image;
    QImage image = ThumbnailCache::Read(path, flavour);
    if (image.isNull()) {
        // Decoded and stored at the flavour's square size, not the box's, so the cached copy is
        // the one the next Read of this flavour finds.
        image = Pictures::LoadThumbnail(path, QSize(flavour, flavour)).image;
        if (image.isNull())
            return image;
        ThumbnailCache::Write(path, flavour, image);
    }
    // Only shrinks: an image already within box keeps its size, and the delegate scales it when
    // painting.
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_BGR888);
}

// Paints an entry: silver cell, thumbnail centred, caption at the bottom, a red
// three-pixel frame when selected.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    // The delegate reads the list's m_edge through this pointer, so a new thumbnail size reaches
    // sizeHint and paint without a new delegate; the list, as parent, outlives it.
    explicit ThumbnailDelegate(int* edge, QObject* parent) : QStyledItemDelegate(parent), m_edge(edge) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Four pixels of margin on each side of the edge, matching the 4-pixel inset paint uses
        // for the cell.
        return {*m_edge + 8, *m_edge + 8};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect cell = option.rect.adjusted(4, 4, -4, -4);
        p->save();
        p->fillRect(cell, kSilver);
        const QImage thumb = index.data(ThumbnailModel::ThumbnailRole).value<QImage>();
        if (!thumb.isNull()) {
            // Fits the cell in either direction, keeping aspect; e.g. a 160x120 thumbnail in a
            // 96x96 cell becomes 96x72, placed 12 pixels below the cell's top.
            const QSize fitted = thumb.size().scaled(cell.size(), Qt::KeepAspectRatio);
            const QRect target(cell.x() + (cell.width() - fitted.width()) / 2,
                               cell.y() + (cell.height() - fitted.height()) / 2, fitted.width(),
                               fitted.height());
            p->setRenderHint(QPainter::SmoothPixmapTransform);
            p->drawImage(target, thumb);
        } else if (index.data(ThumbnailModel::LoadedRole).toBool()) {
            p->setPen(QPen(Qt::darkGray, 1));
            p->drawLine(cell.topLeft(), cell.bottomRight());
            p->drawLine(cell.topRight(), cell.bottomLeft());
        }
        const QString caption = index.data(Qt::DisplayRole).toString();
        if (!caption.isEmpty()) {
            QFont font = option.font;
            // Caption size follows the edge, held to 9..12 pixels; e.g. edge 48 gives 9 and edge
            // 96 gives 12.
            font.setPixelSize(qMax(9, qMin(12, *m_edge / 5)));
            p->setFont(font);
            const QFontMetrics metrics(font);
            const QString shown = metrics.elidedText(caption, Qt::ElideRight, cell.width() - 2);
            QRect label(0, 0, metrics.horizontalAdvance(shown) + 4, metrics.height());
            label.moveCenter(QPoint(cell.center().x(), cell.bottom() - metrics.height() / 2));
            p->fillRect(label, kSilver);
            p->setPen(Qt::black);
            p->drawText(label, Qt::AlignCenter, shown);
        }
        // A selected cell gets the red frame and no focus mark; the dotted focus frame shows only
        // on an unselected current cell.
        if (option.state & QStyle::State_Selected) {
            p->setPen(QPen(Qt::red, 3));
            p->setBrush(Qt::NoBrush);
            p->drawRect(option.rect.adjusted(2, 2, -2, -2));
        } else if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(Qt::white, 1, Qt::DotLine));
            p->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
        p->restore();
    }

private:
    int* m_edge;
};

} // namespace

int ThumbnailModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ThumbnailModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    // m_thumbnails and m_loaded are sized with m_entries in reset, so the row check above also
    // covers them.
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return m_entries.at(row).caption;
    case PathRole:
        return m_entries.at(row).path;
    case ThumbnailRole:
        return m_thumbnails.at(row);
    case LoadedRole:
        return m_loaded.at(row);
    default:
        return {};
    }
}

void ThumbnailModel::reset(QList<Entry> entries) {
    beginResetModel();
    m_entries = std::move(entries);
    // Every row starts with a null image and a false flag, so the previous list's thumbnails are
    // dropped.
    m_thumbnails = QList<QImage>(m_entries.size());
    m_loaded = QList<bool>(m_entries.size(), false);
    endResetModel();
}

void ThumbnailModel::setThumbnail(int row, const QImage& image) {
    if (row < 0 || row >= m_entries.size())
        return;
    m_thumbnails[row] = image;
    m_loaded[row] = true;
    const QModelIndex i = index(row);
    // Announces only the two roles that changed, which makes the view repaint that cell.
    emit dataChanged(i, i, {ThumbnailRole, LoadedRole});
}

void ThumbnailView::mousePressEvent(QMouseEvent* event) {
    // Selection happens on release, as in a picture list; a press only takes the focus.
    setFocus(Qt::MouseFocusReason);
    // Accepting without calling QListView's handler keeps the view from selecting on the press.
    event->accept();
}

void ThumbnailView::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // m_endsDoubleClick is true only during the emit below, and only for the release that follows
    // a double click's second press.
    m_endsDoubleClick = std::exchange(m_secondPress, false);
    emit mouseReleased(row, event->button(), modifiers);
    m_endsDoubleClick = false;
    // Only a left release on an existing row selects; mouseReleased has already gone out for any
    // button, with -1 for empty space.
    if (event->button() == Qt::LeftButton && row >= 0 && row < model()->rowCount()) {
        const bool multi = selectionMode() == QAbstractItemView::ExtendedSelection;
        const bool add = multi && (modifiers & Qt::ControlModifier);
        // Shift extends from m_anchor only in extended mode with a valid anchor, and Ctrl+Shift
        // adds the range instead of replacing; e.g. anchor 2 and a release on 5 select rows 2..5
        // and keep the anchor at 2.
        if (multi && (modifiers & Qt::ShiftModifier) && m_anchor >= 0 && m_anchor < model()->rowCount()) {
            // Shift: every picture from the last plain or Ctrl click to this one.
            const QItemSelection range(model()->index(std::min(m_anchor, row), 0),
                                       model()->index(std::max(m_anchor, row), 0));
            selectionModel()->select(range,
                                     add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
            selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
        } else {
            // Ctrl toggles the row and a plain click selects only it; both make it the anchor for
            // a later Shift click.
            selectionModel()->setCurrentIndex(model()->index(row, 0),
                                              add ? QItemSelectionModel::Toggle
                                                  : QItemSelectionModel::ClearAndSelect);
            m_anchor = row;
        }
        emit entrySelected(row);
    }
    event->accept();
}

void ThumbnailView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like the first; its release says which it ended.
    m_secondPress = true;
    // Runs the ordinary press handling, so the second press too only takes the focus.
    mousePressEvent(event);
}

void ThumbnailView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        currentIndex().isValid()) {
        // The keyboard's choice behaves as a left click: a release, then the selection.
        const int row = currentIndex().row();
        // Sent with NoButton and no modifiers, and the selection that follows always replaces,
        // even in extended selection mode.
        emit mouseReleased(row, Qt::NoButton, Qt::NoModifier);
        selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
        emit entrySelected(row);
        return;
    }
    QListView::keyPressEvent(event);
}

ThumbnailList::ThumbnailList(QWidget* parent)
    : QWidget(parent), m_view(new ThumbnailView(this)), m_model(new ThumbnailModel(this)),
      m_progress(new QProgressBar(this)), m_pool(new QThreadPool(this)),
      m_generation(std::make_shared<std::atomic<quint64>>(0)) {
    // At least one thread, even when idealThreadCount reports fewer.
    m_pool->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new ThumbnailDelegate(&m_edge, this));
    m_view->setViewMode(QListView::IconMode);
    m_view->setMovement(QListView::Static);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setUniformItemSizes(true);
    m_view->setWrapping(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Base, kListBackground);
    m_view->setPalette(palette);
    m_view->setAutoFillBackground(true);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(6);
    m_progress->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_progress);
    connect(m_view, &ThumbnailView::mouseReleased, this, &ThumbnailList::mouseReleased);
    connect(m_view, &ThumbnailView::entrySelected, this, &ThumbnailList::entrySelected);
}

ThumbnailList::~ThumbnailList() {
    // After the bump, any task that starts or finishes returns without posting; clear drops the
    // tasks not yet started and waitForDone waits for those already running.
    ++*m_generation; // queued decodes skip their work
    m_pool->clear();
    m_pool->waitForDone();
}

void ThumbnailList::setThumbnailSize(int edge) {
    // Clamped to 16..1024; an unchanged edge does nothing, otherwise every entry is decoded again
    // through setEntries.
    edge = qBound(16, edge, 1024);
    if (edge == m_edge)
        return;
    m_edge = edge;
    QList<ThumbnailModel::Entry> entries;
    for (int row = 0; row < count(); ++row)
        entries.append(entry(row));
    setEntries(entries); // decode again at the new size
}

void ThumbnailList::setMultiSelection(bool multi) {
    m_view->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
}

void ThumbnailList::setEntries(const QList<ThumbnailModel::Entry>& entries) {
    // Every task below captures this number; tasks from earlier calls hold an older one and drop
    // out.
    const quint64 generation = ++*m_generation;
    m_pool->clear();
    m_model->reset(entries);
    m_pending = int(entries.size());
    // The range is at least 0..1, since a 0..0 range makes QProgressBar show a busy indicator.
    m_progress->setRange(0, qMax(1, m_pending));
    m_progress->setValue(0);
    m_progress->setVisible(m_pending > 0);
    // An empty list finishes at once, emitting loadingFinished before this call returns.
    if (m_pending == 0) {
        emit loadingFinished();
        return;
    }
    // Decode at the device pixels the cell shows, never the whole photo.
    const qreal ratio = devicePixelRatioF();
    // E.g. edge 96 at a device pixel ratio of 1.5 decodes into a 144x144 box.
    const QSize box(qCeil(m_edge * ratio), qCeil(m_edge * ratio));
    auto current = m_generation;
    // m_usesCache is read once here, so changing it later affects only the next setEntries.
    const bool cached = m_usesCache;
    QPointer<ThumbnailList> self(this);
    for (int row = 0; row < entries.size(); ++row) {
        const QString path = entries.at(row).path;
        m_pool->start([=] {
            // Checked before the decode to skip stale work, and again after it, since the list may
            // have been replaced while it ran.
            if (current->load() != generation)
                return;
            const QImage image = thumbnailOf(path, box, cached);
            if (current->load() != generation)
                return;
            // Posted to the GUI thread as a queued call; the QPointer check drops it if the list
            // is gone, and thumbnailReady checks the generation once more.
            QMetaObject::invokeMethod(
                self.data(),
                [=] {
                    if (self)
                        self->thumbnailReady(generation, row, image);
                },
                Qt::QueuedConnection);
        });
    }
}

void ThumbnailList::thumbnailReady(quint64 generation, int row, const QImage& image) {
    // A result from an earlier generation belongs to a replaced list and must not touch the rows
    // or m_pending.
    if (generation != m_generation->load())
        return;
    m_model->setThumbnail(row, image);
    --m_pending;
    // The bar counts decoded rows; e.g. 10 entries with 3 pending show 7 of 10.
    m_progress->setValue(m_progress->maximum() - m_pending);
    if (m_pending == 0) {
        m_progress->hide();
        emit loadingFinished();
    }
}

void ThumbnailList::waitUntilLoaded() {
    // Each pass waits up to 50 ms on the pool, then delivers the thumbnailReady calls posted to
    // this list, which is what lowers m_pending; processEvents keeps the rest of the interface
    // responsive meanwhile.
    while (m_pending > 0) {
        m_pool->waitForDone(50);
        QCoreApplication::sendPostedEvents(this);
        QCoreApplication::processEvents();
    }
}

QList<int> ThumbnailList::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedIndexes())
        rows.append(index.row());
    // Sorted ascending, whatever order the selection model reports.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ThumbnailList::clearSelection() {
    m_view->clearSelection();
}
