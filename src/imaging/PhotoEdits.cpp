/*
 * Builds the records of what was done to a shown photo and replays them on the file's picture at
 * its own resolution. Each factory fills one PhotoEdit with its kind, the shown size after it and
 * the data it needs. PixelsChanged keeps only the bounding rectangle of the differences between
 * two shown photos. Replay starts after the last Load. Before each edit it takes the scale from
 * the picture's current size and the shown size the previous edit left, and it hands pixel edits
 * to AddPixelChange, which adds the interpolated per-channel change to the picture.
 */
#include "imaging/PhotoEdits.h"

#include "imaging/HairSegmentation.h"

#include "imaging/PhotoRotation.h"
#include "imaging/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace PhotoEdits {

namespace {

// Used for the kinds that carry nothing but the shown size after them (Load, Resize).
std::shared_ptr<const PhotoEdit> make(PhotoEdit::Kind kind, QSize shownSize) {
    auto edit = std::make_shared<PhotoEdit>();
    edit->kind = kind;
    edit->shownSize = shownSize;
    return edit;
}

// Gives the picture back as is when it is already BGR888, so callers can read three packed bytes
// per pixel through scanlines.
QImage as24Bit(const QImage& picture) {
    return picture.format() == QImage::Format_BGR888 ? picture
                                                     : picture.convertToFormat(QImage::Format_BGR888);
}

// Rows and columns of the bounding rectangle of the pixels that differ.
QRect differingRect(const QImage& a, const QImage& b) {
    // Both pictures must have the same size and be BGR888; rowBytes leaves out row padding, so
    // memcmp compares pixel bytes only.
    const int w = a.width(), h = a.height();
    const size_t rowBytes = size_t(w) * 3;
    int top = -1, bottom = -1, left = w, right = -1;
    for (int y = 0; y < h; ++y) {
        const uchar* pa = a.constScanLine(y);
        const uchar* pb = b.constScanLine(y);
        if (std::memcmp(pa, pb, rowBytes) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int x = 0;
        // Each side scan stops at the edge found so far, because a pixel inside it cannot widen
        // the box. For example, a row differing at columns 3 and 7 gives left 3 and right 7; a
        // later row differing only at 5 leaves both unchanged.
        while (x < left && std::memcmp(pa + size_t(x) * 3, pb + size_t(x) * 3, 3) == 0)
            ++x;
        left = std::min(left, x);
        int r = w - 1;
        while (r > right && std::memcmp(pa + size_t(r) * 3, pb + size_t(r) * 3, 3) == 0)
            --r;
        right = std::max(right, r);
    }
    // No row differed, so the result is an empty QRect.
    if (top < 0)
        return {};
    // The two-point QRect is inclusive, so right and bottom are the last differing column and row.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

std::shared_ptr<const PhotoEdit> Load(QSize shownSize) {
    return make(PhotoEdit::Kind::Load, shownSize);
}

std::shared_ptr<const PhotoEdit> Crop(const QRect& kept, QSize shownSize) {
    auto edit = std::make_shared<PhotoEdit>();
    edit->kind = PhotoEdit::Kind::Crop;
    edit->rect = kept;
    edit->shownSize = shownSize;
    return edit;
}

std::shared_ptr<const PhotoEdit> Rotate(double degrees, QSize shownSize) {
    auto edit = std::make_shared<PhotoEdit>();
    edit->kind = PhotoEdit::Kind::Rotate;
    edit->degrees = degrees;
    edit->shownSize = shownSize;
    return edit;
}

std::shared_ptr<const PhotoEdit> Resize(QSize shownSize) {
    return make(PhotoEdit::Kind::Resize, shownSize);
}

// shownSize comes from the mask, which must therefore match the shown photo; avoid and skin stay
// null when not given.
std::shared_ptr<const PhotoEdit> Fill(const QImage& mask, const QImage& avoid, const QImage& skin) {
    auto edit = std::make_shared<PhotoEdit>();
    edit->kind = PhotoEdit::Kind::Fill;
    edit->shownSize = mask.size();
    edit->mask = mask.convertToFormat(QImage::Format_Grayscale8);
    if (!avoid.isNull())
        edit->avoid = avoid.convertToFormat(QImage::Format_Grayscale8);
    if (!skin.isNull())
        edit->skin = skin.convertToFormat(QImage::Format_Grayscale8);
    return edit;
}

std::shared_ptr<const PhotoEdit> PixelsChanged(const QImage& beforeIn, const QImage& afterIn) {
    if (beforeIn.isNull() || afterIn.isNull() || beforeIn.size() != afterIn.size())
        return {};
    // Equal cache keys mean the same image data, so nothing can differ and the pixel comparison is
    // skipped.
    if (beforeIn.cacheKey() == afterIn.cacheKey())
        return {};
    const QImage before = as24Bit(beforeIn);
    const QImage after = as24Bit(afterIn);
    const QRect changed = differingRect(before, after);
    if (changed.isEmpty())
        return {};
    auto edit = std::make_shared<PhotoEdit>();
    edit->kind = PhotoEdit::Kind::Pixels;
    edit->shownSize = after.size();
    edit->rect = changed;
    // Only the changed rectangle is kept, in 24-bit, which AddPixelChange relies on when it reads
    // width * 3 packed bytes per row.
    edit->before = before.copy(changed);
    edit->after = after.copy(changed);
    return edit;
}

QSize ShownSize(const PhotoEditList& edits, QSize fallback) {
    return edits.empty() ? fallback : edits.back()->shownSize;
}

// Returns without touching the picture for a null picture, an empty patch, before and after of
// different sizes, or a scale that is not positive.
void AddPixelChange(QImage& picture, const PhotoEdit& edit, double scaleX, double scaleY) {
    const int pw = edit.before.width(), ph = edit.before.height();
    if (picture.isNull() || pw <= 0 || ph <= 0 || edit.after.size() != edit.before.size() || scaleX <= 0.0 ||
        scaleY <= 0.0)
        return;
    // The change per channel, -255..255.
    std::vector<std::int16_t> delta(size_t(pw) * ph * 3);
    // When every delta is zero there is nothing to add, and the picture is left in its original
    // format.
    bool any = false;
    for (int y = 0; y < ph; ++y) {
        const uchar* b = edit.before.constScanLine(y);
        const uchar* a = edit.after.constScanLine(y);
        std::int16_t* d = delta.data() + size_t(y) * pw * 3;
        for (int k = 0; k < pw * 3; ++k) {
            d[k] = std::int16_t(int(a[k]) - int(b[k]));
            any = any || d[k] != 0;
        }
    }
    if (!any)
        return;
    const QRect& r = edit.rect;
    // floor and ceil widen the scaled rectangle to whole picture pixels; rect x 10, width 5 at
    // scaleX 2.5 gives columns 25 up to 38.
    const int x0 = std::clamp(int(std::floor(r.x() * scaleX)), 0, picture.width());
    const int x1 = std::clamp(int(std::ceil((r.x() + r.width()) * scaleX)), 0, picture.width());
    const int y0 = std::clamp(int(std::floor(r.y() * scaleY)), 0, picture.height());
    const int y1 = std::clamp(int(std::ceil((r.y() + r.height()) * scaleY)), 0, picture.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    // Where each picture column lies in the patch: two neighbours and the weight of the second.
    const int columns = x1 - x0;
    std::vector<int> left(static_cast<size_t>(columns)), right(static_cast<size_t>(columns));
    std::vector<float> weight(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        // u is the picture column's centre expressed in patch pixels. Column 25 at scale 2.5 with
        // r.x() 10 gives u = -0.3, so left and right both clamp to 0, and edge columns repeat the
        // patch's border change.
        const double u = (x0 + i + 0.5) / scaleX - 0.5 - r.x();
        const double fu = std::floor(u);
        left[size_t(i)] = std::clamp(int(fu), 0, pw - 1);
        right[size_t(i)] = std::clamp(int(fu) + 1, 0, pw - 1);
        weight[size_t(i)] = float(u - fu);
    }
    // The conversion happens only after every early return, so an edit that changes nothing never
    // reformats the picture.
    if (picture.format() != QImage::Format_BGR888)
        picture = picture.convertToFormat(QImage::Format_BGR888);
    uchar* bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    // Each pass of the callback writes only rows y0 + first up to y0 + last and reads the shared
    // tables without changing them, so bands of rows do not touch each other.
    RunRowBands(y1 - y0, qint64(columns) * (y1 - y0) * 3, [&](int first, int last) {
        for (int j = first; j < last; ++j) {
            const int y = y0 + j;
            const double v = (y + 0.5) / scaleY - 0.5 - r.y();
            const double fv = std::floor(v);
            const int top = std::clamp(int(fv), 0, ph - 1), bottom = std::clamp(int(fv) + 1, 0, ph - 1);
            const float wy = float(v - fv);
            const std::int16_t* dt = delta.data() + size_t(top) * pw * 3;
            const std::int16_t* db = delta.data() + size_t(bottom) * pw * 3;
            uchar* out = bits + qsizetype(y) * stride + qsizetype(x0) * 3;
            for (int i = 0; i < columns; ++i) {
                const int l = left[size_t(i)] * 3, rr = right[size_t(i)] * 3;
                const float wx = weight[size_t(i)];
                for (int c = 0; c < 3; ++c) {
                    const float t = dt[l + c] + wx * float(dt[rr + c] - dt[l + c]);
                    const float b = db[l + c] + wx * float(db[rr + c] - db[l + c]);
                    // Bilinear mix of the four neighbouring deltas: first across columns, then
                    // down rows.
                    const float change = t + wy * (b - t);
                    if (change == 0.0f)
                        continue;
                    // The change is rounded, added and clamped; a byte of 250 with +12.4 becomes
                    // 262, then 255.
                    const int value = int(std::lround(float(out[i * 3 + c]) + change));
                    out[i * 3 + c] = uchar(std::clamp(value, 0, 255));
                }
            }
        }
    });
}

QImage Replay(QImage picture, const PhotoEditList& edits) {
    if (picture.isNull())
        return picture;
    picture = as24Bit(picture);
    size_t start = 0;
    QSize shown = picture.size();
    // Only the last Load counts; its shown size is the starting scale, and earlier edits are
    // skipped.
    for (size_t i = 0; i < edits.size(); ++i)
        if (edits[i]->kind == PhotoEdit::Kind::Load) {
            start = i + 1;
            shown = edits[i]->shownSize;
        }
    for (size_t i = start; i < edits.size(); ++i) {
        const PhotoEdit& edit = *edits[i];
        // An empty shown size would divide by zero in the scale below.
        if (shown.isEmpty() || picture.isNull())
            break;
        // File pixels per shown pixel: a 4000x3000 picture shown at 1000x750 gives 4.
        const double sx = double(picture.width()) / shown.width();
        const double sy = double(picture.height()) / shown.height();
        switch (edit.kind) {
        case PhotoEdit::Kind::Load:
        // The picture keeps its size; only shown changes at the loop's end, which changes the next
        // edit's scale.
        case PhotoEdit::Kind::Resize:
            break;
        case PhotoEdit::Kind::Crop: {
            const QRect& r = edit.rect;
            // Clamping keeps the crop at least one pixel wide and high; rect (100, 50, 200, 100)
            // at scale 4 keeps x 400..1200 and y 200..600.
            const int left = std::clamp(int(std::lround(r.x() * sx)), 0, picture.width() - 1);
            const int top = std::clamp(int(std::lround(r.y() * sy)), 0, picture.height() - 1);
            const int right =
                std::clamp(int(std::lround((r.x() + r.width()) * sx)), left + 1, picture.width());
            const int bottom =
                std::clamp(int(std::lround((r.y() + r.height()) * sy)), top + 1, picture.height());
            picture = picture.copy(QRect(left, top, right - left, bottom - top));
            break;
        }
        case PhotoEdit::Kind::Rotate:
            picture = RotateAntialiased(picture, edit.degrees);
            break;
        case PhotoEdit::Kind::Pixels:
            AddPixelChange(picture, edit, sx, sy);
            break;
        case PhotoEdit::Kind::Fill: {
            // The guides are resized smoothly to the picture only when the sizes differ; toPicture
            // passes a null avoid or skin through unchanged.
            const QImage mask =
                edit.mask.size() == picture.size()
                    ? edit.mask
                    : edit.mask.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const auto toPicture = [&picture](const QImage& guide) {
                return guide.isNull() || guide.size() == picture.size()
                           ? guide
                           : guide.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            };
            QImage filled = HairSegmentation::FillFromSurroundings(picture, mask, toPicture(edit.avoid),
                                                                   toPicture(edit.skin));
            // A null fill result leaves the picture as it was.
            if (!filled.isNull())
                picture = std::move(filled);
            break;
        }
        }
        // The next edit's scale comes from this edit's shown size.
        shown = edit.shownSize;
    }
    return picture;
}

} // namespace PhotoEdits
