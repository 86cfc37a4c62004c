#include "imaging/HairstyleGeometry.h"

#include <algorithm>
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
    y = hairline;

    // The opening goes on while hair closes the row on both sides; its widest
    // row is where the sides stand furthest apart beside the face. Below the
    // face (about one forehead width under the hairline) long hair flares and
    // parts between strands, so the search ends there.
    int widest = 0;
    int bottom = h;
    for (; y < h && y < bottom && !mask.hair(g.centreX, y); ++y) {
        // The sides are solid hair; single strands hanging loose (the tips
        // of long or layered hair) are looked through.
        int l = g.centreX;
        while (l >= 0 && !mask.solidLeftOf(l, y))
            --l;
        int r = g.centreX;
        while (r < w && !mask.solidRightOf(r, y))
            ++r;
        if (l < 0 || r >= w)
            break;
        if (r - l - 1 > widest) {
            widest = r - l - 1;
            g.openingLeft = l + 1;
            g.openingRight = r - 1;
            g.openingY = y;
        }
        bottom = hairline + std::max(widest, faceRun);
    }
    if (widest <= 0)
        return g;
    g.found = true;
    g.hairlineY = hairline;
    // A fringe hides the hairline: the middle column meets the face only
    // under it, while near the sides of the opening the forehead shows
    // higher up, to the temples (without a fringe the forehead's edge rises
    // from the temples to the hairline in the middle). The temples stand
    // about a ninth of the face's width under the hairline on the heads the
    // library is drawn for, and the hairline goes there.
    const int middle = (g.openingLeft + g.openingRight + 1) / 2;
    int temples = h;
    for (const int side : {-1, 1}) {
        const int x = std::clamp(middle + side * widest * kTempleColumn / 200, 0, w - 1);
        int top = g.openingY;
        while (top > 0 && !mask.hair(x, top - 1))
            --top;
        // Background up to the picture's edge (a parting cut through the
        // hair) has no hair above it: no forehead edge, no temple.
        if (top == 0)
            continue;
        temples = std::min(temples, top);
    }
    if (temples < hairline)
        g.hairlineY = std::max(
            g.crownY, std::min(hairline, temples - int(std::lround(widest * kTemplesBelowHairline))));
    return g;
}
