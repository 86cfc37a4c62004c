#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QListView>
#include <QWidget>
#include <atomic>
#include <memory>

class QProgressBar;
class QThreadPool;

// The model behind a thumbnail list: one entry per file, each with its caption
// and, once decoded, its thumbnail.
class ThumbnailModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Entry {
        QString path;
        QString caption;
    };
    enum Role { PathRole = Qt::UserRole + 1, ThumbnailRole, LoadedRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void reset(QList<Entry> entries);
    void setThumbnail(int row, const QImage& image);
    const Entry& entry(int row) const { return m_entries.at(row); }

private:
    QList<Entry> m_entries;
    QList<QImage> m_thumbnails;
    QList<bool> m_loaded;
};

// The list view: reports releases of any button with the entry under the pointer
// and, like a picture list, selects an entry on a release of the left button.
class ThumbnailView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;
    // True while mouseReleased reports the release that ends a double click, so
    // that a list which acts on every release can act once per double click.
    bool endsDoubleClick() const { return m_endsDoubleClick; }
signals:
    // row -1: no entry under the pointer; button NoButton: Enter or Space on the current entry
    // modifiers: the keys held at the release (Ctrl, Shift only change the selection).
    void mouseReleased(int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void entrySelected(int row); // the list's own select event

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_anchor = -1;              // where a Shift-click range starts: the last plain or Ctrl click
    bool m_secondPress = false;     // the button went down for the second click of a double click
    bool m_endsDoubleClick = false; // set while that click's release is reported
};

// A column of thumbnails with captions, decoded off the user-interface thread at
// their display size; a progress bar shows while they load.
class ThumbnailList : public QWidget {
    Q_OBJECT
public:
    explicit ThumbnailList(QWidget* parent = nullptr);
    ~ThumbnailList() override;

    void setThumbnailSize(int edge);
    int thumbnailSize() const { return m_edge; }
    void setMultiSelection(bool multi);
    // Thumbnails come from and go to the desktop's shared thumbnail cache (for
    // photos; not for the program's own pictures).
    void setUsesThumbnailCache(bool use) { m_usesCache = use; }

    // Replaces the entries; thumbnails arrive as they are decoded.
    void setEntries(const QList<ThumbnailModel::Entry>& entries);
    void clear() { setEntries({}); }
    int count() const { return m_model->rowCount(); }
    const ThumbnailModel::Entry& entry(int row) const { return m_model->entry(row); }
    QList<int> selectedRows() const;
    void clearSelection();

    bool isLoading() const { return m_pending > 0; }
    // Blocks until every thumbnail of the current entries is decoded (for tests and benchmarks).
    void waitUntilLoaded();

    ThumbnailView* view() const { return m_view; }
    ThumbnailModel* model() const { return m_model; }

signals:
    // modifiers: the keys held at the release (Ctrl, Shift only change the selection).
    void mouseReleased(int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void entrySelected(int row);
    void loadingFinished();

private:
    void thumbnailReady(quint64 generation, int row, const QImage& image);

    ThumbnailView* m_view;
    ThumbnailModel* m_model;
    QProgressBar* m_progress;
    QThreadPool* m_pool;
    std::shared_ptr<std::atomic<quint64>> m_generation;
    int m_edge = 49;
    int m_pending = 0;
    bool m_usesCache = false;
};
