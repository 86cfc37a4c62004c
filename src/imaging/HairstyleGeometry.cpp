#include "imaging/HairstyleGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// Hair or background, row by row.
class HairMask {
public:
    HairMask(const QImage& picture, QRgb key) : m_width(picture.width()), m_height(picture.height()) {
        const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
        key |= 0xFF000000u;
        m_hair.resize(std::size_t(m_width) * std::size_t(m_height));
        for (int y = 0; y < m_height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            for (int x = 0; x < m_width; ++x)
                m_hair[index(x, y)] = (row[x] | 0xFF000000u) != key;
        }
    }
    bool hair(int x, int y) const { return m_hair[index(x, y)]; }
    // Hair at x and the next pixels outward: a side, not a loose strand.
    bool solidLeftOf(int x, int y) const {
        for (int i = 0; i < kSolid; ++i)
            if (x - i >= 0 && !hair(x - i, y))
                return false;
        return true;
    }
    bool solidRightOf(int x, int y) const {
        for (int i = 0; i < kSolid; ++i)
            if (x + i < m_width && !hair(x + i, y))
                return false;
        return true;
    }
    static constexpr int kSolid = 3;
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(m_width) + std::size_t(x); }
    int m_width;
    int m_height;
    std::vector<bool> m_hair;
};

// The columns the temples are looked for in, in percent of the opening's half width.
constexpr int kTempleColumn = 85;
// How far the forehead's edge there lies under the hairline, of the opening's width.
constexpr double kTemplesBelowHairline = 0.107;
// The band of rows the face's width is read on, from the hairline down, in
// the opening's width: the temples to the cheekbones.
constexpr double kBandTop = 0.05;
constexpr double kBandBottom = 0.65;
// Each side is read as the furthest it stands from the middle on the band,
// leaving out rows where it stands out more than this (of the opening's
// width) beyond its usual distance: ends flaring out, a loose lock's tip.
constexpr double kSideSpread = 0.06;
// The last rows the hair closes, where a side's ends stop: the tips part and
// stand off the face there (of the opening's width).
constexpr double kEndRows = 0.04;
// A side runs straight down where it keeps within this (of the opening's
// width) over this many rows, starting in this upper part of the band.
constexpr double kStraightTolerance = 0.02;
constexpr double kStraightRun = 0.1;
constexpr double kStraightStarts = 0.6;

// The middle value (the upper one of an even count); values is not empty.
int Median(std::vector<int> values) {
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The side's usual distance from the middle (both twice, rows from the top
// down): the widest stretch where the side runs straight down, starting in
// the band's upper part. A fringe parted in a V over the forehead opens
// steadily wider from its point before the face's side is reached; hair
// flaring below the face starts further down. Without such a stretch, the
// median row.
int UsualSideDistance(const std::vector<std::pair<int, int>>& side, int width) {
    const std::size_t run = std::size_t(std::max(3L, std::lround(width * kStraightRun)));
    const int tolerance = 2 * std::max(1, int(std::lround(width * kStraightTolerance)));
    const auto upper = std::size_t(double(side.size()) * kStraightStarts);
    int usual = -1;
    for (std::size_t i = 0; i + run <= side.size() && i <= upper; ++i) {
        const auto [low, high] =
            std::minmax_element(side.begin() + std::ptrdiff_t(i), side.begin() + std::ptrdiff_t(i + run));
        if (high->first - low->first <= tolerance)
            usual = std::max(usual, (low->first + high->first) / 2);
    }
    if (usual >= 0)
        return usual;
    std::vector<int> distances;
    distances.reserve(side.size());
    for (const auto& at : side)
        distances.push_back(at.first);
    return Median(std::move(distances));
}

} // namespace

HairstyleGeometry AnalyseHairstyle(const QImage& picture, QRgb key) {
    HairstyleGeometry g;
    if (picture.isNull())
        return g;
    const HairMask mask(picture, key);
    const int w = mask.width();
    const int h = mask.height();

    // The hair's bounds give the crown and the middle column.
    int top = -1;
    int left = w;
    int right = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask.hair(x, y)) {
                if (top < 0)
                    top = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    if (top < 0)
        return g;
    g.crownY = top;
    g.centreX = (left + right) / 2;

    // Down the middle: to the hair (the crown need not be highest there), then
    // through it to the first run of background long enough to be the face
    // rather than a gap between strands.
    const int faceRun = std::max(4, h / 10);
    int y = top;
    while (y < h && !mask.hair(g.centreX, y))
        ++y;
    int hairline = -1;
    while (y < h && hairline < 0) {
        while (y < h && mask.hair(g.centreX, y))
            ++y;
        int end = y;
        while (end < h && !mask.hair(g.centreX, end))
            ++end;
        if (end - y >= faceRun || end >= h)
            hairline = y;
        else
            y = end;
    }
    if (hairline < 0 || hairline >= h)
        return g;

    // The opening goes on while hair closes the row on both sides. The sides
    // are solid hair; single strands hanging loose (the tips of long or
    // layered hair) are looked through.
    struct Row {
        int y, left, right; // the first and last background columns
    };
    std::vector<Row> rows;
    for (y = hairline; y < h && !mask.hair(g.centreX, y); ++y) {
        int l = g.centreX;
        while (l >= 0 && !mask.solidLeftOf(l, y))
            --l;
        int r = g.centreX;
        while (r < w && !mask.solidRightOf(r, y))
            ++r;
        if (l < 0 || r >= w)
            break;
        rows.push_back({y, l + 1, r - 1});
    }
    if (rows.empty())
        return g;

    // A first guess: the widest row near the hairline (further down, long
    // hair flares and parts).
    const int near = hairline + 3 * faceRun;
    Row first = rows.front();
    for (const Row& row : rows)
        if (row.y < near && row.right - row.left > first.right - first.left)
            first = row;
    // Twice the opening's middle, and its width.
    int middle2 = first.left + first.right + 1;
    int width = first.right - first.left + 1;
    int widthY = first.y;

    // A fringe hides the hairline: the middle column meets the face only
    // under it, while near the sides of the opening the forehead shows
    // higher up, to the temples (without a fringe the forehead's edge rises
    // from the temples to the hairline in the middle). The temples stand
    // about a ninth of the face's width under the hairline on the heads the
    // library is drawn for, and the hairline goes there.
    const auto hairlineOverFringe = [&] {
        int temples = h;
        for (const int side : {-1, 1}) {
            const int x = std::clamp(middle2 / 2 + side * width * kTempleColumn / 200, 0, w - 1);
            int top = widthY;
            while (top > 0 && !mask.hair(x, top - 1))
                --top;
            // Background up to the picture's edge (a parting cut through the
            // hair) has no hair above it: no forehead edge, no temple.
            if (top == 0)
                continue;
            temples = std::min(temples, top);
        }
        if (temples >= hairline)
            return hairline;
        return std::max(g.crownY,
                        std::min(hairline, temples - int(std::lround(width * kTemplesBelowHairline))));
    };

    // The face's width is the head's, read on the band of rows from the
    // temples to the cheekbones; below it hair falls or flares and the
    // opening is the neck's or the shoulders'. The middle is the band's
    // middle row by row; each side is read on its own from there, and the
    // further one gives the width, since hair swept over one side or locks
    // lying on one cheek narrow only that side. The band depends on the
    // width, so it is found twice.
    for (int pass = 0; pass < 2; ++pass) {
        const int top = hairlineOverFringe();
        const int bandTop = top + int(std::lround(width * kBandTop));
        const int bandBottom = top + int(std::lround(width * kBandBottom));
        // Where the opening stops closing above the picture's foot, the
        // hair of a side ends there; its tips are not the face's edge.
        const int lastClosed = rows.back().y + 1 < h ? rows.back().y - int(std::lround(width * kEndRows)) : h;
        std::vector<Row> band;
        for (const Row& row : rows)
            if (row.y >= bandTop && row.y <= bandBottom && row.y < lastClosed)
                band.push_back(row);
        if (band.empty())
            break;
        std::vector<int> middles;
        middles.reserve(band.size());
        for (const Row& row : band)
            middles.push_back(row.left + row.right + 1);
        middle2 = Median(std::move(middles));
        // Each side, as twice its distance from the middle, with its row.
        std::pair<int, int> further{0, 0};
        for (const bool left : {true, false}) {
            std::vector<std::pair<int, int>> side;
            side.reserve(band.size());
            for (const Row& row : band)
                side.emplace_back(left ? middle2 - 2 * row.left : 2 * row.right + 2 - middle2, row.y);
            const int usual = UsualSideDistance(side, width);
            for (const auto& at : side)
                if (at.first <= usual + 2 * kSideSpread * width)
                    further = std::max(further, at);
        }
        width = further.first;
        widthY = further.second;
    }
    g.found = true;
    g.openingLeft = (middle2 - width) / 2;
    g.openingRight = g.openingLeft + width - 1;
    g.openingY = widthY;
    g.hairlineY = hairlineOverFringe();
    return g;
}
