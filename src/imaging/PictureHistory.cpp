/*
 * Keeps each document's undo steps as pictures cut into tiles, where a tile equal to the one in
 * the step before shares its bytes, and makes all histories live under one memory budget. save()
 * builds the new step's pictures with TiledPicture::From against the current step. It treats a
 * step that sharesAllWith the current one as no change, prices the step with bytesBeyond, then
 * lets the budget enforce its limit. restoreCurrentPhoto rewrites only the tiles whose pointers
 * differ from the step already shown, and falls back to toImage. Cache keys of pictures known to
 * equal the current step spare repeated byte comparisons until the current step moves.
 */
#include "imaging/PictureHistory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Returns 0 to mean the picture is kept whole. For example, Format_RGB32 (depth 32) gives 4, while
// Format_Mono (depth 1) and an indexed 8-bit picture with a colour table both give 0.
int BytesPerPixel(const QImage& picture) {
    // Indexed pictures carry a colour table the tiles would not keep.
    if (picture.depth() % 8 != 0 || picture.colorCount() > 0)
        return 0;
    return picture.depth() / 8;
}

} // namespace

// A null picture gives an empty TiledPicture, which isNull() reports.
TiledPicture TiledPicture::From(const QImage& picture, const TiledPicture* previous) {
    TiledPicture t;
    if (picture.isNull())
        return t;
    t.m_bytesPerPixel = BytesPerPixel(picture);
    if (t.m_bytesPerPixel == 0) {
        t.m_whole = picture.copy();
        return t;
    }
    t.m_size = picture.size();
    t.m_format = picture.format();
    t.m_dotsX = picture.dotsPerMeterX();
    t.m_dotsY = picture.dotsPerMeterY();
    // Tiles are row-major, index = ty x across + tx. For example, a 300x200 picture gets 3 across
    // and 2 down, 6 tiles in all, whose last column is 44 wide and last row 72 high.
    t.m_tilesAcross = (t.m_size.width() + TileEdge - 1) / TileEdge;
    const int tilesDown = (t.m_size.height() + TileEdge - 1) / TileEdge;
    t.m_tiles.reserve(size_t(t.m_tilesAcross) * size_t(tilesDown));
    // A matching tile reuses the previous tile's shared_ptr itself, so sharesAllWith,
    // writeChangedTiles and bytesBeyond can later tell unchanged tiles apart by pointer alone.
    const bool share = previous && previous->sameLayout(t);
    for (int ty = 0; ty < tilesDown; ++ty) {
        for (int tx = 0; tx < t.m_tilesAcross; ++tx) {
            const qsizetype index = qsizetype(t.m_tiles.size());
            if (share && previous->tileEquals(index, picture))
                t.m_tiles.push_back(previous->m_tiles[size_t(index)]);
            else
                t.m_tiles.push_back(std::make_shared<const QByteArray>(t.cutTile(picture, tx, ty)));
        }
    }
    return t;
}

bool TiledPicture::sameLayout(const TiledPicture& other) const {
    return m_whole.isNull() && other.m_whole.isNull() && m_size == other.m_size && m_format == other.m_format;
}

// Packs the tile's rows tightly with no scanline padding. For example, with tx = 2 of a 300-wide,
// 4-byte picture, x = 256, w = 44 and each row takes 176 bytes.
QByteArray TiledPicture::cutTile(const QImage& picture, int tx, int ty) const {
    const int x = tx * TileEdge, y = ty * TileEdge;
    const int w = std::min(TileEdge, m_size.width() - x), h = std::min(TileEdge, m_size.height() - y);
    const qsizetype rowBytes = qsizetype(w) * m_bytesPerPixel;
    QByteArray bytes(rowBytes * h, Qt::Uninitialized);
    for (int row = 0; row < h; ++row)
        std::memcpy(bytes.data() + row * rowBytes,
                    picture.constScanLine(y + row) + qsizetype(x) * m_bytesPerPixel, size_t(rowBytes));
    return bytes;
}

// For example, index 4 with 3 tiles across gives tx 1, ty 1, that is (128,128,128,72) on a 300x200
// picture.
QRect TiledPicture::tileRect(size_t index) const {
    const int x = int(index % size_t(m_tilesAcross)) * TileEdge,
              y = int(index / size_t(m_tilesAcross)) * TileEdge;
    return {x, y, std::min(TileEdge, m_size.width() - x), std::min(TileEdge, m_size.height() - y)};
}

// Compares row by row because the picture's scanlines may be padded while the tile's rows are
// packed.
bool TiledPicture::tileEquals(qsizetype index, const QImage& picture) const {
    const int tx = int(index % m_tilesAcross), ty = int(index / m_tilesAcross);
    const int x = tx * TileEdge, y = ty * TileEdge;
    const int w = std::min(TileEdge, m_size.width() - x), h = std::min(TileEdge, m_size.height() - y);
    const qsizetype rowBytes = qsizetype(w) * m_bytesPerPixel;
    const char* tile = m_tiles[size_t(index)]->constData();
    for (int row = 0; row < h; ++row) {
        if (std::memcmp(tile + row * rowBytes,
                        picture.constScanLine(y + row) + qsizetype(x) * m_bytesPerPixel,
                        size_t(rowBytes)) != 0)
            return false;
    }
    return true;
}

// Tiles are copied back into a fresh image of the kept size and format, and its dots-per-metre are
// restored. An empty tiled picture gives a null image.
QImage TiledPicture::toImage() const {
    if (!m_whole.isNull())
        return m_whole.copy();
    if (m_size.isEmpty())
        return {};
    QImage picture(m_size, m_format);
    picture.setDotsPerMeterX(m_dotsX);
    picture.setDotsPerMeterY(m_dotsY);
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const int x = int(i % size_t(m_tilesAcross)) * TileEdge,
                  y = int(i / size_t(m_tilesAcross)) * TileEdge;
        const int w = std::min(TileEdge, m_size.width() - x), h = std::min(TileEdge, m_size.height() - y);
        const qsizetype rowBytes = qsizetype(w) * m_bytesPerPixel;
        const char* tile = m_tiles[i]->constData();
        for (int row = 0; row < h; ++row)
            std::memcpy(picture.scanLine(y + row) + qsizetype(x) * m_bytesPerPixel, tile + row * rowBytes,
                        size_t(rowBytes));
    }
    return picture;
}

bool TiledPicture::equals(const QImage& picture) const {
    if (!m_whole.isNull())
        return m_whole == picture;
    if (m_size.isEmpty())
        return picture.isNull();
    if (picture.size() != m_size || picture.format() != m_format)
        return false;
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        if (!tileEquals(qsizetype(i), picture))
            return false;
    }
    return true;
}

// For tiled pictures this is pointer equality of every tile, so identical bytes cut anew do not
// count. Whole pictures are compared by pixels.
bool TiledPicture::sharesAllWith(const TiledPicture& other) const {
    if (!m_whole.isNull() || !other.m_whole.isNull())
        return m_whole == other.m_whole;
    return sameLayout(other) && m_tiles == other.m_tiles;
}

// Returns nothing if this picture is kept whole or empty, if `shown` is laid out differently, or
// if `picture` has another size or format. It returns an empty rectangle when every tile pointer
// matches.
std::optional<QRect> TiledPicture::writeChangedTiles(QImage& picture, const TiledPicture& shown) const {
    if (!m_whole.isNull() || m_size.isEmpty() || !sameLayout(shown) || picture.size() != m_size ||
        picture.format() != m_format)
        return std::nullopt;
    QRect changed;
    uchar* bits = nullptr; // taken once: a picture shared elsewhere is copied here, not per row
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        if (m_tiles[i] == shown.m_tiles[i])
            continue;
        // bits() is taken only once a tile differs, so an unchanged picture is never detached.
        if (!bits)
            bits = picture.bits();
        const QRect r = tileRect(i);
        const qsizetype rowBytes = qsizetype(r.width()) * m_bytesPerPixel;
        const char* tile = m_tiles[i]->constData();
        for (int row = 0; row < r.height(); ++row)
            std::memcpy(bits + qsizetype(r.y() + row) * picture.bytesPerLine() +
                            qsizetype(r.x()) * m_bytesPerPixel,
                        tile + row * rowBytes, size_t(rowBytes));
        changed |= r;
    }
    return changed;
}

// Pixels are picked nearest-point from the tiles and then smoothed. For example, 6000x4000 with
// bound 120 gives scale 0.02, small 120x80 and picked 480x320, and sample row sy reads source row
// sy x 4000 / 320. Pictures kept whole are scaled to the bound directly.
QImage TiledPicture::thumbnail(int bound) const {
    if (!m_whole.isNull())
        return m_whole.scaled(bound, bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (m_size.isEmpty() || bound <= 0)
        return {};
    const double scale = std::min(1.0, double(bound) / std::max(m_size.width(), m_size.height()));
    const QSize small(std::max(1, int(std::lround(m_size.width() * scale))),
                      std::max(1, int(std::lround(m_size.height() * scale))));
    // Points picked from the tiles at four times the size, then smoothed down:
    // the whole photo is never put together for it.
    const QSize picked = (small * 4).boundedTo(m_size);
    QImage sample(picked, m_format);
    for (int sy = 0; sy < picked.height(); ++sy) {
        const int y = int(qint64(sy) * m_size.height() / picked.height());
        const int ty = y / TileEdge;
        uchar* out = sample.scanLine(sy);
        for (int sx = 0; sx < picked.width(); ++sx) {
            const int x = int(qint64(sx) * m_size.width() / picked.width());
            const size_t index = size_t(ty) * size_t(m_tilesAcross) + size_t(x / TileEdge);
            const QRect r = tileRect(index);
            const char* from = m_tiles[index]->constData() +
                               (qsizetype(y - r.y()) * r.width() + (x - r.x())) * m_bytesPerPixel;
            std::memcpy(out + qsizetype(sx) * m_bytesPerPixel, from, size_t(m_bytesPerPixel));
        }
    }
    return sample.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Tiles count unless the previous picture holds the very same pointer at the same index. A picture
// kept whole always counts in full.
qint64 TiledPicture::bytesBeyond(const TiledPicture* previous) const {
    if (!m_whole.isNull())
        return m_whole.sizeInBytes();
    const bool share = previous && previous->sameLayout(*this);
    qint64 total = 0;
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        if (!share || previous->m_tiles[i] != m_tiles[i])
            total += m_tiles[i]->size();
    }
    return total;
}

// A function-local static, built on first use.
PictureHistoryBudget& PictureHistoryBudget::shared() {
    static PictureHistoryBudget budget;
    return budget;
}

// A negative limit becomes 0. Steps are dropped at once if use now exceeds the limit.
void PictureHistoryBudget::setLimit(qint64 limitBytes) {
    m_limit = std::max<qint64>(0, limitBytes);
    enforce();
}

qint64 PictureHistoryBudget::used() const {
    qint64 total = 0;
    for (const PictureHistory* h : m_histories)
        total += h->bytes();
    return total;
}

// Stamps come from one counter for the whole budget, so comparing first-step stamps finds the
// oldest step across documents. Only histories with m_current > 0 qualify, which keeps their first
// step if it is current. When none qualify, Redo steps are dropped from the last history listed
// that has any. Use may stay above the limit once only current steps remain.
void PictureHistoryBudget::enforce() {
    while (used() > m_limit) {
        // The oldest step that is not current goes first; then the farthest Redo steps.
        PictureHistory* oldest = nullptr;
        for (PictureHistory* h : std::as_const(m_histories)) {
            if (h->m_current > 0 && (!oldest || h->m_steps.front().stamp < oldest->m_steps.front().stamp))
                oldest = h;
        }
        if (oldest) {
            oldest->dropOldest();
            continue;
        }
        PictureHistory* withRedo = nullptr;
        for (PictureHistory* h : std::as_const(m_histories)) {
            if (h->m_current + 1 < h->count())
                withRedo = h;
        }
        if (!withRedo)
            return; // only current steps left: they stay
        withRedo->dropNewest();
    }
}

// The budget holds this raw pointer until the destructor removes it, so the budget must outlive
// every history registered with it.
PictureHistory::PictureHistory(PictureHistoryBudget& budget) : m_budget(budget) {
    m_budget.m_histories.append(this);
}

PictureHistory::~PictureHistory() {
    m_budget.m_histories.removeOne(this);
}

// With nothing current, `shown` is null and the new step is priced in full.
void PictureHistory::save(const QImage& photo, const QImage& hairstyle, PhotoEditList edits) {
    const qint64 photoKey = photo.cacheKey(), hairstyleKey = hairstyle.cacheKey();
    const Step* shown = m_current >= 0 ? &m_steps[size_t(m_current)] : nullptr;
    // The very photo the current step was found equal to, untouched since, is
    // not compared again; the hairstyle is small.
    const bool knownPhoto = shown && m_shownPhotoKey == photoKey;
    Step step;
    // The photo is already known equal, and the hairstyle is either known or compared here.
    // Nothing is saved and the Redo steps stay.
    if (knownPhoto && (m_shownHairstyleKey == hairstyleKey || shown->hairstyle.equals(hairstyle))) {
        m_shownHairstyleKey = hairstyleKey;
        return;
    }
    // One pass: tiles equal to the current step's are shared with it, and a
    // step that shares every tile is no change.
    step.photo = knownPhoto ? shown->photo : TiledPicture::From(photo, shown ? &shown->photo : nullptr);
    step.hairstyle = TiledPicture::From(hairstyle, shown ? &shown->hairstyle : nullptr);
    // No tile differs, so this is not a change. The keys are updated so the next save can take the
    // shortcut above.
    if (shown && step.photo.sharesAllWith(shown->photo) && step.hairstyle.sharesAllWith(shown->hairstyle)) {
        m_shownPhotoKey = photoKey;
        m_shownHairstyleKey = hairstyleKey;
        return;
    }
    m_steps.resize(static_cast<size_t>(m_current) + 1); // the redo steps go; `shown` is now the last
    // Each picture is priced only by the tiles it does not share with the current step.
    step.bytes = step.photo.bytesBeyond(shown ? &shown->photo : nullptr) +
                 step.hairstyle.bytesBeyond(shown ? &shown->hairstyle : nullptr);
    // The edits are shared with the step before; only those new here cost memory.
    for (size_t i = 0; i < edits.size(); ++i)
        if (!shown || i >= shown->edits.size() || shown->edits[i] != edits[i])
            step.bytes += edits[i]->before.sizeInBytes() + edits[i]->after.sizeInBytes();
    step.edits = std::move(edits);
    // The stamp is both the step's id and its age for the budget.
    step.stamp = m_budget.nextStamp();
    m_steps.push_back(std::move(step));
    m_current = count() - 1;
    m_shownPhotoKey = photoKey;
    m_shownHairstyleKey = hairstyleKey;
    // enforce may drop steps of this history too, including the one before the new step. changed()
    // is called after that so the handler sees the final state.
    m_budget.enforce();
    changed();
}

// The method is const but caches keys through mutable members. The photo is checked first so a
// mismatch skips the hairstyle comparison.
bool PictureHistory::matchesCurrent(const QImage& photo, const QImage& hairstyle) const {
    if (m_current < 0)
        return false;
    const Step& step = m_steps[size_t(m_current)];
    const qint64 photoKey = photo.cacheKey(), hairstyleKey = hairstyle.cacheKey();
    const bool samePhoto = m_shownPhotoKey == photoKey || step.photo.equals(photo);
    if (!samePhoto)
        return false;
    const bool sameHairstyle = m_shownHairstyleKey == hairstyleKey || step.hairstyle.equals(hairstyle);
    if (!sameHairstyle)
        return false;
    m_shownPhotoKey = photoKey;
    m_shownHairstyleKey = hairstyleKey;
    return true;
}

void PictureHistory::moveTo(int index) {
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    // The remembered keys described the old current step's pictures.
    forgetShown();
    changed();
}

std::optional<QRect> PictureHistory::restoreCurrentPhoto(QImage& photo, int shownStep) {
    if (m_current < 0)
        return std::nullopt;
    const TiledPicture& target = m_steps[size_t(m_current)].photo;
    std::optional<QRect> written;
    // An out-of-range shownStep, or a layout mismatch, leads to a full toImage replacement.
    if (shownStep >= 0 && shownStep < count())
        written = target.writeChangedTiles(photo, m_steps[size_t(shownStep)].photo);
    if (!written)
        photo = target.toImage();
    // Written tiles or a new image give the photo a new cache key, which is taken only after
    // writing.
    m_shownPhotoKey = photo.cacheKey();
    return written;
}

// A linear search over the stamps.
int PictureHistory::indexOf(quint64 id) const {
    for (size_t i = 0; i < m_steps.size(); ++i)
        if (m_steps[i].stamp == id)
            return int(i);
    return -1;
}

void PictureHistory::dropRedo() {
    if (m_current + 1 >= count())
        return;
    m_steps.resize(static_cast<size_t>(m_current) + 1);
    changed();
}

void PictureHistory::clear() {
    m_steps.clear();
    m_current = -1;
    forgetShown();
    changed();
}

qint64 PictureHistory::bytes() const {
    qint64 total = 0;
    for (const Step& step : m_steps)
        total += step.bytes;
    return total;
}

// Called only by enforce when m_current > 0, so the current index stays valid.
void PictureHistory::dropOldest() {
    m_steps.erase(m_steps.begin());
    m_current -= 1;
    recountFirst();
    changed();
}

// Called only when a Redo step exists, so the current step remains.
void PictureHistory::dropNewest() {
    m_steps.pop_back();
    changed();
}

// The new first step was priced against the step just dropped. It now has no predecessor, so all
// its tiles and edits count.
void PictureHistory::recountFirst() {
    if (m_steps.empty())
        return;
    Step& first = m_steps.front();
    first.bytes = first.photo.bytesBeyond(nullptr) + first.hairstyle.bytesBeyond(nullptr);
    for (const auto& edit : first.edits)
        first.bytes += edit->before.sizeInBytes() + edit->after.sizeInBytes();
}
