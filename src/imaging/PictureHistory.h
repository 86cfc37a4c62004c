#pragma once

#include "imaging/PhotoEdits.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A picture kept as square tiles of its own bytes. A tile whose bytes equal the
// same tile of the picture it follows is shared with it, so a step that
// changed a brush stroke's worth of a 24-megapixel photo costs that much, not
// the whole photo.
class TiledPicture {
public:
    static constexpr int TileEdge = 128;

    TiledPicture() = default;
    // `previous` may be null; tiles are shared only when the layouts agree.
    static TiledPicture From(const QImage& picture, const TiledPicture* previous);

    bool isNull() const { return m_size.isEmpty() && m_whole.isNull(); }
    QImage toImage() const;
    // Exactly the same pixels, size and format.
    bool equals(const QImage& picture) const;
    // The bytes this picture holds that `previous` does not share with it.
    qint64 bytesBeyond(const TiledPicture* previous) const;
    // Whether every tile is the one `other` holds: From() found nothing changed.
    bool sharesAllWith(const TiledPicture& other) const;
    // `picture` holds exactly `shown`: writes over it the tiles in which this
    // picture differs and returns the rectangle they cover (empty when none).
    // Nothing when the two, or the picture, are laid out differently.
    std::optional<QRect> writeChangedTiles(QImage& picture, const TiledPicture& shown) const;
    // A small picture of about `bound`, proportions kept, for a list of steps.
    QImage thumbnail(int bound) const;

private:
    using Tile = std::shared_ptr<const QByteArray>;
    bool sameLayout(const TiledPicture& other) const;
    bool tileEquals(qsizetype index, const QImage& picture) const;
    QRect tileRect(size_t index) const;
    QByteArray cutTile(const QImage& picture, int tx, int ty) const;

    QSize m_size;
    QImage::Format m_format = QImage::Format_Invalid;
    int m_bytesPerPixel = 0;
    int m_tilesAcross = 0;
    int m_dotsX = 0, m_dotsY = 0;
    std::vector<Tile> m_tiles;
    QImage m_whole; // pictures of fewer than 8 bits a pixel are kept whole
};

class PictureHistory;

// The memory all histories share. When a saved step takes them over the limit
// the oldest steps of any document go first; a document's current step is
// never dropped, so a single Undo always has its picture.
class PictureHistoryBudget {
public:
    static constexpr qint64 DefaultLimit = qint64(512) * 1024 * 1024;

    explicit PictureHistoryBudget(qint64 limitBytes = DefaultLimit) : m_limit(limitBytes) {}
    PictureHistoryBudget(const PictureHistoryBudget&) = delete;
    PictureHistoryBudget& operator=(const PictureHistoryBudget&) = delete;

    // The one every document of the program uses.
    static PictureHistoryBudget& shared();

    qint64 limit() const { return m_limit; }
    void setLimit(qint64 limitBytes);
    qint64 used() const;

private:
    friend class PictureHistory;
    void enforce();
    quint64 nextStamp() { return ++m_stamp; }

    qint64 m_limit;
    quint64 m_stamp = 0;
    QList<PictureHistory*> m_histories;
};

// The saved states of one document, oldest first, each the photo and the
// hairstyle snapshot together, with the step Undo and Redo stand on.
class PictureHistory {
public:
    explicit PictureHistory(PictureHistoryBudget& budget = PictureHistoryBudget::shared());
    ~PictureHistory();
    PictureHistory(const PictureHistory&) = delete;
    PictureHistory& operator=(const PictureHistory&) = delete;

    // Adds a state after the current one and makes it current, dropping the
    // steps that Redo could have reached. A state equal to the current one
    // adds nothing and keeps them (a press that changed nothing is no change).
    // edits: how the photo of this state was made from its file.
    void save(const QImage& photo, const QImage& hairstyle, PhotoEditList edits = {});

    int count() const { return int(m_steps.size()); }
    int current() const { return m_current; } // -1 while empty
    // Pictures found equal to the current step are remembered by their cache
    // key, which Qt changes on every write: asking again about them is free.
    bool matchesCurrent(const QImage& photo, const QImage& hairstyle) const;
    // Makes step `index` current; its pictures are then photo() and hairstyle().
    void moveTo(int index);
    // Brings `photo`, which holds exactly the photo of step `shownStep`, to the
    // photo of the current step: only the tiles that differ are written when
    // both have its layout, and their rectangle is returned; otherwise it is
    // replaced whole, and nothing is returned.
    std::optional<QRect> restoreCurrentPhoto(QImage& photo, int shownStep);
    void dropRedo();
    void clear();

    QImage photoAt(int index) const { return m_steps[size_t(index)].photo.toImage(); }
    QImage hairstyleAt(int index) const { return m_steps[size_t(index)].hairstyle.toImage(); }
    QImage thumbnailAt(int index, int bound) const { return m_steps[size_t(index)].photo.thumbnail(bound); }
    // Tells steps apart across every history of the budget, even after older
    // steps are dropped and the indexes move.
    quint64 idAt(int index) const { return m_steps[size_t(index)].stamp; }
    int indexOf(quint64 id) const; // -1 once the step is dropped
    const PhotoEditList& editsAt(int index) const { return m_steps[size_t(index)].edits; }
    // Memory held by the whole history, and by one step beyond the one before it.
    qint64 bytes() const;
    qint64 bytesOfStep(int index) const { return m_steps[size_t(index)].bytes; }
    PictureHistoryBudget& budget() const { return m_budget; }

    // Called after every change of the steps or of the current one, also when
    // the budget drops steps because another document saved.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    friend class PictureHistoryBudget;
    struct Step {
        TiledPicture photo, hairstyle;
        PhotoEditList edits;
        quint64 stamp = 0;
        qint64 bytes = 0;
    };
    void dropOldest();
    void dropNewest();
    void recountFirst();
    void forgetShown() const {
        m_shownPhotoKey.reset();
        m_shownHairstyleKey.reset();
    }
    void changed() const {
        if (m_changed)
            m_changed();
    }

    PictureHistoryBudget& m_budget;
    std::vector<Step> m_steps;
    int m_current = -1;
    // Cache keys of pictures known to equal the current step's.
    mutable std::optional<qint64> m_shownPhotoKey, m_shownHairstyleKey;
    std::function<void()> m_changed;
};
