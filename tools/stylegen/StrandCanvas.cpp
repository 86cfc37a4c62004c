#include "StrandCanvas.h"

#include "components/pictures/GifWriter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>

namespace StyleGen {

namespace {

struct Vec3 {
    double x, y, z;
};

Vec3 Normalised(Vec3 v) {
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 1e-9 ? Vec3{v.x / len, v.y / len, v.z / len} : Vec3{0, -1, 0};
}
double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Light from above, a little to the left and in front, as in a portrait
// studio; the viewer looks along z. y points up here.
const Vec3 kLight = Normalised({-0.3, 0.55, 0.78});
const Vec3 kHalf = Normalised({kLight.x, kLight.y, kLight.z + 1});

double Power(double x, int n) {
    double result = 1;
    for (; n > 0; n >>= 1, x *= x)
        if (n & 1)
            result *= x;
    return result;
}

// The highlight of a strand seen along its tangent: bright where the tangent
// stands square to the half vector, falling off with the given sharpness
// (the sine of the angle raised to twice the exponent here).
double Band(Vec3 tangent, int exponent) {
    const double d = Dot(tangent, kHalf);
    return Power(std::max(0.0, 1 - d * d), exponent);
}

Colour Lit(const StrandLook& look, Vec3 t, float shade) {
    const double lt = Dot(t, kLight);
    const double diffuse = 0.5 + 0.5 * std::sqrt(std::max(0.0, 1 - lt * lt));
    // The primary band is shifted one way along the strand, the secondary (the
    // light that went through the hair, tinted by it) the other way and wider.
    const Vec3 t1 = Normalised({t.x, t.y, t.z + look.shift});
    const Vec3 t2 = Normalised({t.x, t.y, t.z - 2.2 * look.shift});
    const double primary = Band(t1, 45) * 0.34 * look.shine * shade;
    const double secondary = Band(t2, 9) * 0.42 * look.shine * shade;
    const double k = diffuse * shade;
    auto channel = [&](float base, float white) {
        return float(std::min(1.0, base * k + primary * white + secondary * base * 1.3));
    };
    return {channel(look.colour.r, 1.0f), channel(look.colour.g, 0.96f), channel(look.colour.b, 0.88f)};
}

} // namespace

StrandCanvas::StrandCanvas(int width, int height, double scale, QPointF offset, int supersample)
    : m_width(width), m_height(height), m_ss(supersample), m_w(width * supersample),
      m_h(height * supersample), m_scale(scale * supersample), m_offset(offset * supersample) {
    m_px.assign(size_t(m_w) * size_t(m_h), Sample{0, 0, 0, 0});
}

void StrandCanvas::splat(double x, double y, Colour c, float alpha) {
    // Bilinear: the point's coverage is shared by the four nearest samples.
    const double fx = x - 0.5;
    const double fy = y - 0.5;
    const int ix = int(std::floor(fx));
    const int iy = int(std::floor(fy));
    if (ix < -1 || iy < -1 || ix >= m_w || iy >= m_h)
        return;
    const float tx = float(fx - ix);
    const float ty = float(fy - iy);
    const float weights[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
    for (int k = 0; k < 4; ++k) {
        const int px = ix + (k & 1);
        const int py = iy + (k >> 1);
        if (px < 0 || py < 0 || px >= m_w || py >= m_h)
            continue;
        const float a = alpha * weights[k];
        Sample& p = m_px[size_t(py) * size_t(m_w) + size_t(px)];
        const float keep = 1 - a;
        p.r = p.r * keep + c.r * a;
        p.g = p.g * keep + c.g * a;
        p.b = p.b * keep + c.b * a;
        p.a = p.a * keep + a;
    }
}

void StrandCanvas::drawStrand(const std::vector<StrandPoint>& points, const StrandLook& look) {
    constexpr double kStep = 1.0; // samples, along the strand
    for (size_t i = 1; i < points.size(); ++i) {
        const StrandPoint& a = points[i - 1];
        const StrandPoint& b = points[i];
        const double ax = a.p.x() * m_scale + m_offset.x();
        const double ay = a.p.y() * m_scale + m_offset.y();
        const double bx = b.p.x() * m_scale + m_offset.x();
        const double by = b.p.y() * m_scale + m_offset.y();
        const double dx = bx - ax;
        const double dy = by - ay;
        const double len = std::hypot(dx, dy);
        if (len < 1e-6)
            continue;
        // One colour per segment: the tangent is the segment's.
        const double dzUnits = double(b.z - a.z) * m_scale;
        const Vec3 tangent = Normalised({dx, -dy, dzUnits});
        const Colour c = Lit(look, tangent, (a.shade + b.shade) * 0.5f);
        const double nx = -dy / len;
        const double ny = dx / len;
        const int steps = std::max(1, int(std::ceil(len / kStep)));
        const double step = len / steps;
        for (int s = 0; s < steps; ++s) {
            const double t = (s + 0.5) / steps;
            const double x = ax + dx * t;
            const double y = ay + dy * t;
            const double w = (a.width + (b.width - a.width) * t) * m_scale;
            // A line w samples wide covers w of each sample it crosses; wider
            // strands are laid as lanes side by side.
            const int lanes = std::max(1, int(std::ceil(w - 0.3)));
            const double laneWidth = w / lanes;
            const float alpha = float(std::min(1.0, look.opacity * std::min(1.0, laneWidth) * step));
            for (int lane = 0; lane < lanes; ++lane) {
                const double off = (lane + 0.5 - lanes * 0.5) * laneWidth;
                splat(x + nx * off, y + ny * off, c, alpha);
            }
        }
    }
}

std::vector<float> StrandCanvas::coverageOf(const QPolygonF& area, double feather) const {
    QImage mask(m_w, m_h, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(QTransform(m_scale, 0, 0, m_scale, m_offset.x(), m_offset.y()));
        if (feather > 0) {
            p.setPen(QPen(QColor(0, 0, 0, 128), 2 * feather));
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(area);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(area);
    }
    std::vector<float> out(size_t(m_w) * size_t(m_h));
    for (int y = 0; y < m_h; ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < m_w; ++x)
            out[size_t(y) * size_t(m_w) + size_t(x)] = row[x] / 255.0f;
    }
    return out;
}

void StrandCanvas::fill(const QPolygonF& area, Colour colour, float opacity) {
    const std::vector<float> cover = coverageOf(area);
    for (size_t i = 0; i < cover.size(); ++i) {
        const float a = cover[i] * opacity;
        if (a <= 0)
            continue;
        Sample& p = m_px[i];
        p.r = p.r * (1 - a) + colour.r * a;
        p.g = p.g * (1 - a) + colour.g * a;
        p.b = p.b * (1 - a) + colour.b * a;
        p.a = p.a * (1 - a) + a;
    }
}

void StrandCanvas::clear(const QPolygonF& area, double feather) {
    const std::vector<float> cover = coverageOf(area, feather);
    for (size_t i = 0; i < cover.size(); ++i) {
        const float keep = 1 - cover[i];
        Sample& p = m_px[i];
        p.r *= keep;
        p.g *= keep;
        p.b *= keep;
        p.a *= keep;
    }
}

QImage StrandCanvas::finish() const {
    // Reduce by averaging each block of samples.
    const int n = m_ss * m_ss;
    std::vector<std::array<float, 4>> px(size_t(m_width) * size_t(m_height));
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            std::array<float, 4> sum{0, 0, 0, 0};
            for (int sy = 0; sy < m_ss; ++sy) {
                const size_t row = size_t(y * m_ss + sy) * size_t(m_w) + size_t(x * m_ss);
                for (int sx = 0; sx < m_ss; ++sx) {
                    const Sample& p = m_px[row + size_t(sx)];
                    sum[0] += p.r;
                    sum[1] += p.g;
                    sum[2] += p.b;
                    sum[3] += p.a;
                }
            }
            for (float& v : sum)
                v /= float(n);
            px[size_t(y) * size_t(m_width) + size_t(x)] = sum;
        }

    // Over white. Where the hair covers a pixel only in part (its edge, a
    // fine stray) the pixel is either hair in the hair's own colour or
    // background, chosen by error diffusion of the coverage: on a photo the
    // edge then reads as hair thinning out, with no pale rim, and white stays
    // the background's alone.
    constexpr float kSolid = 0.75f;
    constexpr float kNone = 0.1f;
    constexpr float kTrace = 0.03f; // enough of a strand to close a gap in it
    QImage rgb(m_width, m_height, QImage::Format_RGB32);
    std::vector<std::array<float, 3>> want(px.size());
    std::vector<bool> hair(px.size(), false);
    std::vector<float> coverError(px.size(), 0.0f);
    for (int y = 0; y < m_height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(rgb.scanLine(y));
        for (int x = 0; x < m_width; ++x) {
            const size_t i = size_t(y) * size_t(m_width) + size_t(x);
            const std::array<float, 4>& p = px[i];
            const bool partial = p[3] > kNone && p[3] < kSolid;
            if (partial) {
                const float v = p[3] / kSolid + coverError[i];
                const bool isHairHere = v >= 0.5f;
                const float e = v - (isHairHere ? 1.0f : 0.0f);
                auto pass = [&](int dx, int dy, float w) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || nx >= m_width || ny >= m_height)
                        return;
                    coverError[size_t(ny) * size_t(m_width) + size_t(nx)] += e * w;
                };
                pass(1, 0, 7 / 16.f);
                pass(-1, 1, 3 / 16.f);
                pass(0, 1, 5 / 16.f);
                pass(1, 1, 1 / 16.f);
                if (!isHairHere) {
                    row[x] = qRgb(255, 255, 255);
                    continue;
                }
            } else if (p[3] <= kNone) {
                row[x] = qRgb(255, 255, 255);
                continue;
            }
            hair[i] = true;
            const float cover = partial ? 1.0f : std::min(1.0f, 0.55f + 0.45f * p[3]);
            for (int c = 0; c < 3; ++c) {
                const float own = p[size_t(c)] / p[3];
                want[i][size_t(c)] = std::min(250.0f, (own * cover + (1 - cover)) * 255.0f);
            }
            row[x] = qRgb(int(std::lround(want[i][0])), int(std::lround(want[i][1])),
                          int(std::lround(want[i][2])));
        }
    }

    // Error diffusion still breaks the faintest strays into dashes and
    // leaves a dot here and there: a gap between the ends of a thin line is
    // closed, then a dot that touches no other hair goes back to the
    // background.
    auto isHair = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < m_width && y < m_height &&
               hair[size_t(y) * size_t(m_width) + size_t(x)];
    };
    auto partly = [&](size_t i) {
        return px[i][3] > kNone && px[i][3] < kSolid;
    };
    std::vector<size_t> bridges;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const size_t i = size_t(y) * size_t(m_width) + size_t(x);
            if (hair[i] || px[i][3] < kTrace || px[i][3] >= kSolid)
                continue;
            // Round the pixel two separate runs of hair, each one or two
            // pixels long: the ends of one line. Two strands side by side
            // (longer runs) stay apart, and a half-covered area keeps its
            // grain.
            static constexpr int ring[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                               {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};
            bool on[8];
            for (int k = 0; k < 8; ++k)
                on[k] = isHair(x + ring[k][0], y + ring[k][1]);
            int start = 0;
            while (start < 8 && on[start])
                ++start;
            if (start == 8)
                continue;
            int runs = 0, longest = 0, run = 0;
            for (int k = 1; k <= 8; ++k) {
                if (on[(start + k) % 8]) {
                    ++run;
                    continue;
                }
                if (run > 0) {
                    ++runs;
                    longest = std::max(longest, run);
                }
                run = 0;
            }
            if (runs == 2 && longest <= 2)
                bridges.push_back(i);
        }
    for (const size_t i : bridges) {
        const std::array<float, 4>& p = px[i];
        hair[i] = true;
        for (int c = 0; c < 3; ++c)
            want[i][size_t(c)] = std::min(250.0f, p[size_t(c)] / p[3] * 255.0f);
        reinterpret_cast<QRgb*>(rgb.scanLine(int(i / size_t(m_width))))[i % size_t(m_width)] =
            qRgb(int(std::lround(want[i][0])), int(std::lround(want[i][1])), int(std::lround(want[i][2])));
    }
    std::vector<size_t> lone;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const size_t i = size_t(y) * size_t(m_width) + size_t(x);
            if (!hair[i] || !partly(i))
                continue;
            int around = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    around += (dx != 0 || dy != 0) && isHair(x + dx, y + dy);
            if (around == 0)
                lone.push_back(i);
        }
    for (const size_t i : lone) {
        hair[i] = false;
        reinterpret_cast<QRgb*>(rgb.scanLine(int(i / size_t(m_width))))[i % size_t(m_width)] =
            qRgb(255, 255, 255);
    }

    // Background is what joins the border; a gap the hair closes all round
    // would let the photo show through the hair, so it takes the colour of
    // the hair around it.
    std::vector<char> outside(px.size(), 0);
    std::vector<int> todo;
    for (int x = 0; x < m_width; ++x)
        todo.insert(todo.end(), {x, (m_height - 1) * m_width + x});
    for (int y = 0; y < m_height; ++y)
        todo.insert(todo.end(), {y * m_width, y * m_width + m_width - 1});
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        if (outside[size_t(i)] || hair[size_t(i)])
            continue;
        outside[size_t(i)] = 1;
        const int x = i % m_width;
        const int y = i / m_width;
        if (x > 0)
            todo.push_back(i - 1);
        if (x + 1 < m_width)
            todo.push_back(i + 1);
        if (y > 0)
            todo.push_back(i - m_width);
        if (y + 1 < m_height)
            todo.push_back(i + m_width);
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) {
                const size_t i = size_t(y) * size_t(m_width) + size_t(x);
                if (hair[i] || outside[i])
                    continue;
                std::array<float, 3> sum{0, 0, 0};
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height)
                            continue;
                        const size_t j = size_t(ny) * size_t(m_width) + size_t(nx);
                        if (!hair[j])
                            continue;
                        for (int c = 0; c < 3; ++c)
                            sum[size_t(c)] += want[j][size_t(c)];
                        ++n;
                    }
                if (n == 0)
                    continue;
                for (int c = 0; c < 3; ++c)
                    want[i][size_t(c)] = sum[size_t(c)] / float(n);
                hair[i] = true;
                changed = true;
                reinterpret_cast<QRgb*>(rgb.scanLine(y))[x] = qRgb(
                    int(std::lround(want[i][0])), int(std::lround(want[i][1])), int(std::lround(want[i][2])));
            }
    }

    // The palette from the median cut of the hair's colours; then error
    // diffusion over the hair pixels only, so the background stays exact and
    // no error leaks across the edge.
    QImage indexed = ReduceTo256Colours(rgb);
    const QList<QRgb> table = indexed.colorTable();
    if (table.size() <= 2)
        return indexed;
    std::vector<int> nearestCache(size_t(1) << 18, -1);
    auto nearest = [&](float r, float g, float b) {
        const int qr = std::clamp(int(r), 0, 255) >> 2;
        const int qg = std::clamp(int(g), 0, 255) >> 2;
        const int qb = std::clamp(int(b), 0, 255) >> 2;
        int& cached = nearestCache[size_t((qr << 12) | (qg << 6) | qb)];
        if (cached >= 0)
            return cached;
        const int cr = qr * 4 + 2, cg = qg * 4 + 2, cb = qb * 4 + 2;
        int best = 1;
        int bestD = 1 << 30;
        for (int k = 1; k < table.size(); ++k) {
            const int d0 = qRed(table[k]) - cr, d1 = qGreen(table[k]) - cg, d2 = qBlue(table[k]) - cb;
            const int d = 3 * d0 * d0 + 4 * d1 * d1 + 2 * d2 * d2;
            if (d < bestD) {
                bestD = d;
                best = k;
            }
        }
        cached = best;
        return best;
    };
    std::vector<std::array<float, 3>> error(px.size(), {0, 0, 0});
    for (int y = 0; y < m_height; ++y) {
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < m_width; ++x) {
            const size_t i = size_t(y) * size_t(m_width) + size_t(x);
            if (!hair[i])
                continue;
            const std::array<float, 3> v{want[i][0] + error[i][0], want[i][1] + error[i][1],
                                         want[i][2] + error[i][2]};
            const int k = nearest(v[0], v[1], v[2]);
            out[x] = uchar(k);
            const float e[3] = {v[0] - qRed(table[k]), v[1] - qGreen(table[k]), v[2] - qBlue(table[k])};
            struct Share {
                int dx, dy;
                float w;
            };
            static constexpr Share shares[4] = {
                {1, 0, 7 / 16.f}, {-1, 1, 3 / 16.f}, {0, 1, 5 / 16.f}, {1, 1, 1 / 16.f}};
            float total = 0;
            for (const Share& s : shares) {
                const int nx = x + s.dx, ny = y + s.dy;
                if (nx >= 0 && nx < m_width && ny < m_height &&
                    hair[size_t(ny) * size_t(m_width) + size_t(nx)])
                    total += s.w;
            }
            if (total <= 0)
                continue;
            for (const Share& s : shares) {
                const int nx = x + s.dx, ny = y + s.dy;
                if (nx < 0 || nx >= m_width || ny >= m_height)
                    continue;
                const size_t j = size_t(ny) * size_t(m_width) + size_t(nx);
                if (!hair[j])
                    continue;
                for (int c = 0; c < 3; ++c)
                    error[j][size_t(c)] += e[c] * s.w / total;
            }
        }
    }
    return indexed;
}

} // namespace StyleGen
