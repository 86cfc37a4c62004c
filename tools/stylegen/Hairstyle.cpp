#include "Hairstyle.h"

#include "Cuts.h"
#include "StrandCanvas.h"
#include "imaging/HeadProportions.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>
#include <vector>

// A hairstyle is grown, not drawn: each cut gives a few guide curves per
// region (the two sides from the parting, the fringe, the top of a men's cut,
// a ponytail or a bun), thousands of strands are laid between them in clumps
// that share a direction and split at the ends, each strand tapering to a fine
// tip, and each is lit on its own as it is painted. Units are head units:
// x = 0 in the middle of the face, y = 0 at the top of the skull.

namespace StyleGen {

namespace {

using Line = std::vector<QPointF>;
using HeadProportions::FaceHalfWidth;
constexpr double kPi = std::numbers::pi;
constexpr double kSkull = 58; // half the skull's width
constexpr double kDomeY = 52; // height of the skull's widest point
constexpr int kSupersample = 3;

// splitmix64: tiny, fast, and the same sequence on every machine.
class Rng {
public:
    explicit Rng(quint64 seed) : m_state(seed) {}
    quint64 next() {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return int(next() % quint64(n)); }
    bool chance(double p) { return uniform() < p; }
    // Sum of two uniforms: most values near the middle.
    double tent(double half) { return (uniform() + uniform() - 1) * half; }

private:
    quint64 m_state;
};

double Clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}
double SmoothStep(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
QPointF Lerp(QPointF a, QPointF b, double t) {
    return a + (b - a) * t;
}

// A smooth curve through all control points.
Line CatmullRom(const Line& c, int steps) {
    Line out;
    const int n = int(c.size());
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF p0 = c[size_t(std::max(i - 1, 0))];
        const QPointF p1 = c[size_t(i)];
        const QPointF p2 = c[size_t(i) + 1];
        const QPointF p3 = c[size_t(std::min(i + 2, n - 1))];
        for (int k = 0; k < steps; ++k) {
            const double t = double(k) / steps;
            const double t2 = t * t;
            const double t3 = t2 * t;
            out.push_back(0.5 * ((2 * p1) + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                                 (3 * p1 - p0 - 3 * p2 + p3) * t3));
        }
    }
    out.push_back(c.back());
    return out;
}

double Length(const Line& line) {
    double len = 0;
    for (size_t i = 1; i < line.size(); ++i)
        len += std::hypot(line[i].x() - line[i - 1].x(), line[i].y() - line[i - 1].y());
    return len;
}

// n points evenly spaced along the line.
Line Resample(const Line& line, int n) {
    std::vector<double> acc(line.size(), 0.0);
    for (size_t i = 1; i < line.size(); ++i)
        acc[i] = acc[i - 1] + std::hypot(line[i].x() - line[i - 1].x(), line[i].y() - line[i - 1].y());
    Line out;
    size_t seg = 1;
    for (int i = 0; i < n; ++i) {
        const double target = acc.back() * i / (n - 1);
        while (seg + 1 < line.size() && acc[seg] < target)
            ++seg;
        const double len = acc[seg] - acc[seg - 1];
        const double t = len > 0 ? (target - acc[seg - 1]) / len : 0.0;
        out.push_back(Lerp(line[seg - 1], line[seg], Clamp01(t)));
    }
    return out;
}

// The point at fraction s of an evenly sampled line; beyond the end the line
// goes on in its last direction.
QPointF At(const Line& l, double s) {
    const int n = int(l.size());
    const double f = s * (n - 1);
    if (f >= n - 1)
        return l[size_t(n - 1)] + (l[size_t(n - 1)] - l[size_t(n - 2)]) * (f - (n - 1));
    const int i = std::max(0, int(f));
    return Lerp(l[size_t(i)], l[size_t(i) + 1], f - i);
}

// A region's guide curves, root to tip, all sampled alike; a strand at u
// (0 .. 1 across) runs between the two guides beside it.
struct Guides {
    std::vector<Line> lines;
    double length = 0; // of the longest guide

    void add(const Line& controls) { lines.push_back(Resample(CatmullRom(controls, 8), 48)); }
    void finish() {
        for (const Line& l : lines)
            length = std::max(length, Length(l));
    }
    QPointF at(double u, double s) const {
        const double f = Clamp01(u) * double(lines.size() - 1);
        const size_t j = std::min(size_t(f), lines.size() - 2);
        return Lerp(At(lines[j], s), At(lines[j + 1], s), f - double(j));
    }
    // The area the guides span, to lay a dark body under the strands.
    // `ragged` raises its lower edge unevenly by up to that much, so the
    // strands, not the body, make the ends of long hair.
    QPolygonF area(double upTo, double from = 0, double ragged = 0, double phase = 0) const {
        QPolygonF poly;
        for (int i = 0; i <= 24; ++i)
            poly << at(0, from + (upTo - from) * i / 24.0);
        if (ragged > 0)
            for (int i = 1; i < 48; ++i) {
                const double u = i / 48.0;
                const double dip =
                    0.5 + 0.3 * std::sin(u * 19 + phase) + 0.2 * std::sin(u * 43 + 2.7 * phase);
                poly << at(u, upTo - ragged * dip);
            }
        else
            for (size_t j = 1; j + 1 < lines.size(); ++j)
                poly << At(lines[j], upTo);
        for (int i = 24; i >= 0; --i)
            poly << at(1, from + (upTo - from) * i / 24.0);
        for (size_t j = lines.size() - 2; j >= 1; --j)
            poly << At(lines[j], from);
        return poly;
    }
};

// ---------------------------------------------------------------- the head

double CrownY(double x, double vol) {
    const double rx = kSkull + vol;
    const double t = std::clamp(x / rx, -0.999, 0.999);
    return kDomeY - (kDomeY + vol) * std::sqrt(1 - t * t);
}

double TempleX(const Cut& c) {
    return FaceHalfWidth(c.temple);
}

// The forehead's edge: the hairline in the middle, rising to the temples,
// and never quite even: a little up and down along its length, and on men
// higher at the corners above the temples.
double EdgeY(const Cut& c, double x) {
    const double t = std::min(1.0, std::abs(x) / TempleX(c));
    const double w = c.wobble;
    const double uneven =
        0.9 * std::sin(x / 6.1 + w) + 0.6 * std::sin(x / 3.3 + 2.3 * w) + 0.35 * std::sin(x / 1.9 + 4.1 * w);
    const double corner = c.recession * std::exp(-std::pow((t - 0.72) / 0.2, 2));
    return c.hairline + (c.temple - c.hairline) * std::pow(t, 2.2) + uneven * (0.5 + 0.5 * t) - corner;
}

// How far a point lies from the face, outwards (for the shadow the hair
// casts where it meets the skin).
double FaceDistance(const Cut& c, QPointF p) {
    double d = 1e9;
    if (p.y() >= c.temple - 4)
        d = std::abs(p.x()) - FaceHalfWidth(p.y());
    if (std::abs(p.x()) <= TempleX(c))
        d = std::min(d, EdgeY(c, p.x()) - p.y());
    return d;
}

// The face opening: everything in it is background.
QPolygonF FaceOpening(const Cut& c) {
    QPolygonF poly;
    const double xt = TempleX(c);
    for (int i = 0; i <= 24; ++i) {
        const double x = -xt + 2 * xt * i / 24.0;
        poly << QPointF(x, EdgeY(c, x) + 0.5);
    }
    for (double y = c.temple + 2; y < 400; y += 3)
        poly << QPointF(FaceHalfWidth(y), y);
    poly << QPointF(FaceHalfWidth(400), 400) << QPointF(-FaceHalfWidth(400), 400);
    for (double y = 398; y > c.temple + 2; y -= 3)
        poly << QPointF(-FaceHalfWidth(y), y);
    return poly;
}

// Height of the round of the head towards the viewer, for the light.
float SurfaceZ(QPointF p) {
    const double ax = p.x() / 78;
    const double ay = std::max(0.0, 45 - p.y()) / 80;
    return float(48 * std::sqrt(std::max(0.04, 1 - ax * ax - ay * ay)));
}

// ------------------------------------------------------------- the paint list

struct Strand {
    std::vector<StrandPoint> points;
    StrandLook look;
};
struct Fill {
    QPolygonF area;
    Colour colour;
    float opacity;
};
struct Clear {
    QPolygonF area;
    double feather = 0;
};
using Paint = std::variant<Strand, Fill, Clear>;

Colour Scaled(Colour c, double k) {
    return {float(std::min(1.0, c.r * k)), float(std::min(1.0, c.g * k)), float(std::min(1.0, c.b * k))};
}

struct Grower {
    const Cut& cut;
    Colour colour;
    Rng& rng;
    std::vector<Paint> paints;
    double rootTaper = 0;        // share of the length over which roots start and thicken
    std::vector<Paint> overFace; // painted after the face is cut out
    double toneSpread = 1;       // how much the clumps differ in light

    // Each strand's own colour: a little lighter or darker, warmer or cooler.
    Colour StrandColour(double k) {
        const double warm = rng.tent(0.04);
        Colour c = Scaled(colour, k * (1 + rng.tent(0.05)));
        c.r = float(std::clamp(c.r * (1 + warm), 0.0, 1.0));
        c.b = float(std::clamp(c.b * (1 - warm), 0.0, 1.0));
        return c;
    }

    void strand(std::vector<StrandPoint>&& pts, Colour c, float opacity, float shine) {
        if (pts.size() < 2)
            return;
        StrandLook look;
        look.colour = c;
        look.opacity = opacity;
        look.shine = float(shine * cut.shine);
        paints.emplace_back(Strand{std::move(pts), look});
    }
    void fill(const QPolygonF& area, double k, float opacity = 1) {
        paints.emplace_back(Fill{area, Scaled(colour, k), opacity});
    }
    // Where hair is cut close the scalp shows through: the hair's colour,
    // darkened by k, mixed by `skin` with a neutral shadow tone, no skin's
    // colour, so it reads as stubble over light skin and over dark.
    void fillScalp(const QPolygonF& area, double k, double skin, float opacity) {
        const Colour hair = Scaled(colour, k);
        const Colour tone{0.41f, 0.375f, 0.345f};
        auto mix = [&](float h, float t) {
            return float(h + (t - h) * skin);
        };
        paints.emplace_back(
            Fill{area, {mix(hair.r, tone.r), mix(hair.g, tone.g), mix(hair.b, tone.b)}, opacity});
    }

    // The texture's sideways offset and depth at a length along a strand.
    struct Offset {
        double side, z, shade;
        double along = 0; // down the strand: a ringlet tipped towards the viewer shows its loops
    };
    Offset Texture(double along, double s, double phase, double ownPhase, double ribbon = 0,
                   double radius = 1) const {
        const double cs = cut.curlSize;
        switch (cut.texture) {
        case Texture::Wavy: {
            // Broad S-bends that deepen towards the ends; the light rolls
            // along them, bright on each crest and dark in each trough.
            const double a = 4.2 * cs * SmoothStep(0.06, 0.4, s);
            const double t = 2 * kPi * along / (46 * cs) + phase;
            const double c = std::cos(t);
            return {a * std::sin(t) + 0.2 * std::sin(along / 11 + ownPhase), a * 1.3 * c,
                    0.86 + 0.14 * c * SmoothStep(0.06, 0.4, s)};
        }
        case Texture::Curly: {
            // A ringlet: the clump winds as a helix, each strand at its own
            // distance from the axis, so the clump reads as a twisted ribbon.
            const double grow = SmoothStep(0.03, 0.2, s);
            const double r = (5.2 * cs * std::abs(radius) + ribbon) * grow;
            const double t = std::copysign(1.0, radius) *
                                 (2 * kPi * along / (19 * cs) + 1.0 * std::sin(along / 23 + phase)) +
                             phase;
            const double c = std::cos(t);
            return {r * std::sin(t) + 0.2 * std::sin(along / 5 + ownPhase), r * c * 1.2, 0.62 + 0.38 * c,
                    0.55 * r * c};
        }
        default:
            return {0.45 * std::sin(along / 14 + ownPhase) + 0.8 * std::sin(along / 47 + phase), 0, 1};
        }
    }

    // Strands between the guides, in clumps. `pass` 0 is the dark under-layer,
    // 1 the body, 2 the top layer that catches the light.
    void Grow(const Guides& g, int count, int clumps, int pass, double faceShadow = 1, double outward = 0) {
        struct Clump {
            double u, end, phase, sway, wave, radius, tone, width;
            double tips[3];
        };
        std::vector<Clump> cl(static_cast<size_t>(clumps), Clump{});
        // Waves run across the head nearly in step; curls go each their own way.
        const double sharedPhase = rng.range(0, 2 * kPi);
        const bool inStep = cut.texture == Texture::Wavy;
        for (int k = 0; k < clumps; ++k) {
            Clump& c = cl[size_t(k)];
            c.u = (k + 0.5 + rng.tent(0.45)) / clumps;
            c.end = 1 - cut.layers * rng.range(0.0, 0.42) * (1 - 0.6 * cut.blunt) -
                    (1 - cut.blunt) * rng.range(0.0, 0.07);
            c.phase = inStep ? sharedPhase + 0.7 * k / clumps + rng.tent(0.3) : rng.range(0, 2 * kPi);
            // Loose hair drifts apart towards the ends, which breaks the outline.
            c.sway = rng.tent(1.6 + 2.2 * (1 - cut.blunt) * cut.layers);
            c.wave = inStep ? rng.range(0.93, 1.07) : rng.range(0.8, 1.3);
            // A clump is lit as one lock: some sit in the light, some deeper.
            c.tone = 1 + (rng.range(0.86, 1.1) - 1) * toneSpread;
            c.width = rng.range(0.7, 1.5);
            // Ringlets mostly wind one way, so neighbours do not weave a pattern.
            c.radius = rng.range(0.7, 1.3) * (rng.chance(0.85) ? 1 : -1);
            // Long hair does not end on one line: each lock of a cut that is
            // not blunt stops at its own length, the more so the longer.
            if (g.length > 110)
                c.end -= (1 - cut.blunt) * rng.range(0.0, 0.11) * SmoothStep(110, 190, g.length);
            if (cut.texture == Texture::Curly) {
                // Curls spring up to their own lengths and push out unevenly.
                c.end -= rng.range(0.0, 0.1);
                c.sway += rng.tent(3.5);
            }
            for (double& t : c.tips)
                t = c.u + rng.tent(0.7) / clumps;
        }
        const double len = g.length;
        const double widthBase = pass == 0 ? 1.1 : pass == 1 ? 0.42 : 0.32;
        const double gather = 0.75 - 0.55 * cut.blunt;
        const double step = cut.texture == Texture::Curly ? 1.1 : 2.0;
        // The back of each turn of a curl lies behind the fronts of all the
        // others, so it is painted first: the loops show, not a weave.
        const size_t firstPaint = paints.size();
        std::vector<Paint> behind;
        std::vector<bool> front;
        for (int i = 0; i < count; ++i) {
            const Clump& c = cl[size_t(rng.below(clumps))];
            const bool curly = cut.texture == Texture::Curly;
            const double spread = rng.tent(curly ? 0.3 : 0.8 * c.width) / clumps;
            const double ribbon = curly ? rng.tent(1.1) : 0;
            const double ownWave = curly ? rng.range(0.9, 1.12) : 1.0;
            const double u0 = c.u + spread;
            const double tipU = c.tips[rng.below(3)];
            const double start = rng.range(0.0, 0.05 + rootTaper);
            // Tips thin out: the strands at a clump's edge and a good share of
            // the rest stop short, so a clump ends in a point, not a comb.
            const double shortfall = rng.uniform();
            const double taper =
                (1 - cut.blunt) * (0.12 * std::abs(spread) * clumps + 0.16 * shortfall * shortfall) +
                cut.blunt * 0.02 * shortfall;
            double end = c.end * (1 - taper) + rng.tent(0.015);
            // A blunt cut keeps a few strays past its line.
            if (cut.blunt > 0.5 && rng.chance(0.015))
                end += rng.range(0.02, 0.07);
            if (pass == 0)
                end = std::min(end, 0.97);
            const double ownPhase = rng.range(0, 2 * kPi);
            const double phase = c.phase + rng.tent(curly ? 0.7 : 0.35);
            const double k = c.tone * (pass == 0   ? rng.range(0.45, 0.6)
                                       : pass == 1 ? rng.range(0.76, 0.92)
                                                   : rng.range(0.95, 1.08));
            const Colour col = StrandColour(k);
            const int n = std::max(6, int((end - start) * len / step));
            std::vector<StrandPoint> pts(size_t(n) + 1);
            front.assign(size_t(n) + 1, true);
            for (int j = 0; j <= n; ++j) {
                const double f = double(j) / n;
                const double s = start + (end - start) * f;
                const double pull = SmoothStep(0.55, 1.0, s / std::max(end, 0.01)) * gather;
                const double u = u0 + (tipU - u0) * pull;
                const QPointF base = g.at(u, s);
                const QPointF ahead = g.at(u, s + 0.01) - g.at(u, s - 0.01);
                const double al = std::max(1e-6, std::hypot(ahead.x(), ahead.y()));
                const QPointF normal(-ahead.y() / al, ahead.x() / al);
                const double along = s * len;
                const Offset t = Texture(along / (c.wave * ownWave), s, phase, ownPhase, ribbon, c.radius);
                const double swayS = c.sway * SmoothStep(0.2, 1, s);
                QPointF p =
                    base + normal * (t.side + swayS) + QPointF(ahead.x() / al, ahead.y() / al) * t.along;
                if (outward != 0)
                    p += QPointF(outward * std::pow(Clamp01(s - start), 2) * 10, 0);
                StrandPoint& sp = pts[size_t(j)];
                sp.p = p;
                sp.z = float(SurfaceZ(p) + t.z);
                front[size_t(j)] = t.z >= 0;
                const double tipTaper = cut.blunt > 0.6 ? SmoothStep(0.9, 1, f) : SmoothStep(0.6, 1, f);
                sp.width = float(widthBase * (1 - 0.8 * tipTaper));
                if (rootTaper > 0) // fine at the root: the front of the hair thins out
                    sp.width *= float(0.3 + 0.7 * SmoothStep(start, start + rootTaper, s));
                double shade = t.shade * (0.7 + 0.3 * SmoothStep(0, 0.2, s)); // darker roots
                if (faceShadow < 1)
                    shade *= faceShadow + (1 - faceShadow) * SmoothStep(0, 8, FaceDistance(cut, p));
                sp.shade = float(shade);
            }
            const float opacity = pass == 0 ? 0.9f : 0.85f;
            const float shine = pass == 0 ? 0.2f : pass == 1 ? 0.7f : 1.0f;
            if (!curly) {
                strand(std::move(pts), col, opacity, shine);
                continue;
            }
            // Split into runs in front and behind, each run sharing its end
            // point with the next so the strand stays whole.
            size_t runStart = 0;
            for (size_t j = 1; j <= pts.size(); ++j) {
                if (j < pts.size() && front[j] == front[runStart])
                    continue;
                std::vector<StrandPoint> run(pts.begin() + std::ptrdiff_t(runStart),
                                             pts.begin() + std::ptrdiff_t(std::min(j + 1, pts.size())));
                if (front[runStart]) {
                    strand(std::move(run), col, opacity, shine);
                } else {
                    for (StrandPoint& sp : run)
                        sp.shade *= 0.8f;
                    std::swap(paints, behind);
                    strand(std::move(run), col, opacity, shine * 0.5f);
                    std::swap(paints, behind);
                }
                runStart = j;
            }
        }
        paints.insert(paints.begin() + std::ptrdiff_t(firstPaint), std::make_move_iterator(behind.begin()),
                      std::make_move_iterator(behind.end()));
    }

    // Hair laid between the guides as a sheet: dark body, under-layer, body,
    // top layer and a few flyaways over the outside.
    void Sheet(const Guides& g, double density, bool withBody = true) {
        const double dens = density * cut.density;
        // The body stops short of the ends, unevenly (below the chin well
        // short), so the strands make the ends, not its edge.
        const bool longHair = g.length > 130 && cut.sides >= 1;
        if (withBody)
            fill(g.area(cut.sides < 1                   ? 0.72
                        : longHair                      ? 0.82
                        : cut.texture == Texture::Curly ? 0.8
                                                        : 0.9,
                        0, longHair ? 0.16 : 0.1 * (1 - cut.blunt),
                        longHair ? rng.range(0, 2 * kPi) : std::fmod(g.length * 0.37, 2 * kPi)),
                 0.4);
        const int clumps = cut.texture == Texture::Curly ? 10 : 18;
        Grow(g, int(56 * dens), clumps, 0, 0.7);
        Grow(g, int(300 * dens), clumps, 1, 0.7);
        Grow(g, int(180 * dens), clumps, 2, 0.8);
    }

    void Flyaways(const Guides& g, int count, double side) {
        for (int i = 0; i < count; ++i) {
            const double u = rng.range(0.75, 1.0);
            const double s0 = rng.range(0.05, 0.7);
            const double bend = side * rng.range(0.5, 1.4);
            const int n = 14;
            std::vector<StrandPoint> pts;
            const double reach = rng.range(0.08, 0.25);
            for (int j = 0; j <= n; ++j) {
                const double f = double(j) / n;
                const double s = s0 + reach * f;
                QPointF p = g.at(u, s) + QPointF(bend * f * f * 8 + rng.tent(0.3), -f * f * rng.range(0, 3));
                StrandPoint sp;
                sp.p = p;
                sp.z = SurfaceZ(p);
                sp.width = float(0.26 * (1 - 0.7 * f));
                sp.shade = 1.05f;
                pts.push_back(sp);
            }
            strand(std::move(pts), StrandColour(1.05), 0.75f, 0.8f);
        }
    }

    // Loose hairs at the front of a lifted top: some rise with it and stand
    // a little apart, some fall forward over the forehead.
    void FrontStrays(const Guides& g, int count) {
        for (int i = 0; i < count; ++i) {
            // A top brought forward has its front at the guides' ends, a
            // lifted one at their roots.
            const bool forward = cut.top == Top::Forward;
            const double u = rng.range(0.04, 0.96);
            const double s0 = forward ? rng.range(0.72, 0.92) : rng.range(0.0, 0.1);
            const QPointF root = g.at(u, s0);
            QPointF dir = g.at(u, s0 + 0.08) - root;
            const double dl = std::max(1e-6, std::hypot(dir.x(), dir.y()));
            dir /= dl;
            const bool falls = rng.chance(forward ? 0.7 : 0.4);
            const double len = rng.range(4, 10);
            const double bend = rng.tent(0.5);
            std::vector<StrandPoint> pts;
            QPointF p = root;
            QPointF d = dir;
            const int n = 10;
            for (int j = 0; j <= n; ++j) {
                const double f = double(j) / n;
                StrandPoint sp;
                sp.p = p;
                sp.z = SurfaceZ(p) + float(2 * f);
                sp.width = float(0.24 * (1 - 0.75 * f) * (0.5 + 0.5 * SmoothStep(0, 0.25, f)));
                sp.shade = float(0.9 + 0.15 * f);
                pts.push_back(sp);
                // Falling hairs turn down under their weight; the rest curve
                // away a little to either side.
                const QPointF pull = falls ? QPointF(bend * 0.2, 0.35) : QPointF(bend * 0.3, -0.05);
                d += pull;
                d /= std::max(1e-6, std::hypot(d.x(), d.y()));
                p += d * (len / n);
            }
            strand(std::move(pts), StrandColour(rng.range(0.9, 1.1)), 0.8f, 0.8f);
        }
    }

    // Fine short hairs along the hairline.
    void BabyHairs(int count) {
        const double xt = TempleX(cut);
        for (int i = 0; i < count; ++i) {
            const double x = rng.range(-xt, xt);
            const QPointF root(x, EdgeY(cut, x) - rng.range(0.5, 3));
            const double dir = x < 0 ? -1 : 1;
            const double len = rng.range(3, 7);
            const double curl = rng.tent(1.0);
            std::vector<StrandPoint> pts;
            for (int j = 0; j <= 8; ++j) {
                const double f = j / 8.0;
                StrandPoint sp;
                sp.p = root + QPointF(dir * f * len * 0.5 + curl * f * f * 3, f * len);
                sp.z = SurfaceZ(sp.p);
                sp.width = float(0.22 * (1 - 0.6 * f));
                sp.shade = 0.95f;
                pts.push_back(sp);
            }
            strand(std::move(pts), StrandColour(0.95), 0.6f, 0.5f);
        }
    }
};

// ------------------------------------------------------------------ regions

double SideTip(const Cut& c, double tip, double side) {
    return tip + (side * (c.parting >= 0 ? -1 : 1) > 0 ? c.longerSide : 0);
}

// One side of the head, from the parting (or the side of the crown for the
// men's tops) down to the ends: inner guide along the face, outer one over
// the crown and down the outside, and one between them.
Guides SideGuides(const Cut& c, double side) {
    const bool parted = c.top == Top::Parted;
    const double vs = c.volumeSide;
    const double vt = c.top == Top::Parted ? c.volumeTop : c.volumeTop * 0.25 + 1;
    const double tipIn = SideTip(c, c.tipIn, side);
    const double tipOut = SideTip(c, c.tipOut, side);
    const QPointF root = parted ? QPointF(c.parting, CrownY(c.parting, vt * 0.75) + 1)
                                : QPointF(side * 26, CrownY(side * 26, vt) + 3);
    Line inner{root};
    const double split = c.parting * 0.6;
    const double xt = TempleX(c);
    if (parted) {
        inner.emplace_back((root.x() + split) / 2, (root.y() + EdgeY(c, split)) / 2 - 2);
        for (int i = 0; i <= 3; ++i) {
            const double x = split + (side * xt - split) * i / 3.0;
            inner.emplace_back(x, EdgeY(c, x) - 1);
        }
    } else {
        inner.emplace_back(side * xt * 0.9, EdgeY(c, side * xt * 0.9) - 4);
        inner.emplace_back(side * (xt + 0.5), c.temple);
    }
    for (double y = c.temple + 12; y < tipIn - 4; y += 14)
        inner.emplace_back(side * (FaceHalfWidth(y) - 1), y);
    inner.emplace_back(side * (FaceHalfWidth(tipIn) - 1 + std::max(0.0, c.flare) * 0.3), tipIn);

    Line outer{root};
    const double rx = kSkull + vs;
    const double th0 = std::asin(std::clamp(root.x() / rx, -0.99, 0.99));
    for (int i = 1; i <= 4; ++i) {
        const double th = th0 + (side * kPi / 2 - th0) * i / 4.0;
        const double cosTh = std::max(0.0, std::cos(th));
        const double squared = c.sides < 1 ? std::pow(cosTh, 0.6) : cosTh;
        outer.emplace_back(rx * std::sin(th), kDomeY - (kDomeY + vt) * squared);
    }
    const double drop = std::max(tipOut - kDomeY, 6.0);
    for (double f : {0.35, 0.7, 1.0}) {
        const double y = kDomeY + drop * f;
        // Long hair falls over the shoulders, which spread it outwards.
        const double shoulder = 0.42 * std::max(0.0, y - 160);
        const double out = vs * (1 - 0.35 * f) + c.flare * std::pow(f, 1.6) + shoulder;
        outer.emplace_back(side * (kSkull + out), y);
    }
    Line middle;
    for (size_t i = 0; i < 2; ++i)
        middle.push_back(Lerp(inner[i], outer[i], 0.5));
    Guides g;
    g.add(inner);
    const Line in = Resample(CatmullRom(inner, 8), 48);
    const Line out = Resample(CatmullRom(outer, 8), 48);
    Line between;
    for (int i = 0; i <= 10; ++i)
        between.push_back(Lerp(At(in, i / 10.0), At(out, i / 10.0), 0.5));
    g.add(between);
    g.add(outer);
    g.finish();
    return g;
}

Guides FringeGuides(const Cut& c) {
    Guides g;
    const double xt = TempleX(c);
    switch (c.fringe) {
    case Fringe::Full:
    case Fringe::Wispy:
        for (int i = 0; i <= 6; ++i) {
            const double x = -xt * 1.02 + 2.04 * xt * i / 6.0;
            const double rootX = x * 0.45 + c.parting * 0.3;
            // Shorter towards the temples, where it meets the side hair, so
            // the forehead's edge shows beside it as it does on a head.
            const double tipY = c.fringeY - 9 * std::pow(x / xt, 4);
            g.add({QPointF(rootX, CrownY(rootX, c.volumeTop) + 6), QPointF(x * 0.95, c.hairline - 8),
                   QPointF(x, tipY)});
        }
        break;
    case Fringe::Curtain: {
        // The two halves part in the middle and sweep out to the cheekbones.
        for (double side : {-1.0, 1.0})
            for (int i = 0; i <= 2; ++i) {
                const double f = i / 2.0;
                const double tipY = c.fringeY - 14 * f;
                g.add({QPointF(side * (1 + 14 * f), c.hairline - 10 - 4 * f),
                       QPointF(side * (9 + 20 * f), c.hairline + 6),
                       QPointF(side * (FaceHalfWidth(tipY) + 1 + 4 * f), tipY)});
            }
        // The two halves are separate regions: the first three lines and the
        // last three.
        break;
    }
    case Fringe::Swept: {
        const double side = c.parting >= 0 ? 1 : -1; // the hair sweeps away from the parting
        for (int i = 0; i <= 3; ++i) {
            const double f = i / 3.0;
            const double tipY = c.temple + (c.fringeY - c.temple) * f;
            g.add({QPointF(c.parting + side * 6 * f, c.hairline - 14 + 6 * f),
                   QPointF(c.parting * 0.2 - side * 8, c.hairline - 4 + 12 * f),
                   QPointF(-side * (FaceHalfWidth(tipY) + 2), tipY)});
        }
        break;
    }
    case Fringe::None:
        break;
    }
    g.finish();
    return g;
}

// The top of a men's cut lifted from the hairline (or brought forward from
// the crown), between the temples.
Guides TopGuides(const Cut& c) {
    Guides g;
    const double xt = TempleX(c) + 3;
    const double lean = c.parting >= 0 ? 8 : -8;
    auto sil = [&](double x) {
        return CrownY(x, c.volumeTop) - c.lift * 0.5 * std::exp(-std::pow((x - lean) / 34, 2));
    };
    for (int i = 0; i <= 6; ++i) {
        const double x = -xt + 2 * xt * i / 6.0;
        const QPointF root(x, EdgeY(c, x) + 1);
        switch (c.top) {
        case Top::Quiff:
        case Top::Pompadour: {
            // Up from the forehead, out over the round of the head, and over
            // to the side the hair leans to at the top.
            const double edge = std::pow(std::abs(x) / xt, 2);
            const double ex = x * (0.8 + 0.35 * edge) + lean * (1 - edge);
            const double peak = sil(ex);
            g.add({root, QPointF(x * (1 + 0.3 * edge), (root.y() + peak) / 2 + 2), QPointF(ex, peak + 2)});
            break;
        }
        case Top::SlickBack: {
            const double edge = std::pow(std::abs(x) / xt, 2);
            g.add({root, QPointF(x * (1 + 0.25 * edge), (root.y() + sil(x)) / 2),
                   QPointF(x * (0.9 + 0.3 * edge), sil(x * (0.9 + 0.3 * edge)) + 1.5)});
            break;
        }
        case Top::Forward:
        case Top::Buzz:
        default: {
            const double rx = x * 0.5;
            const double tipY = EdgeY(c, x) + (c.fringeY - c.hairline) * (1 - std::pow(x / xt, 2));
            g.add({QPointF(rx, CrownY(rx, c.volumeTop) + 4), QPointF(x * 0.9, sil(x * 0.9) + 7),
                   QPointF(x, tipY)});
            break;
        }
        }
    }
    g.finish();
    return g;
}

// Half the width of hair pulled tight over the skull at height y: the round
// of the skull, drawing in smoothly below its widest point to the top of the
// ear, with no corner behind it.
double PulledHalfWidth(const Cut& c, double y) {
    const double reach = kSkull - 6 + 0.5 * c.volumeSide;
    if (y <= 40)
        return reach;
    const double t = std::min(1.0, (y - 40) / (c.tipIn + 14 - 40));
    return std::max(FaceHalfWidth(c.tipIn) + 2, reach * std::sqrt(1 - t * t));
}

// Hair pulled up from the hairline and the sides to one point on top.
Guides PulledGuides(const Cut& c, QPointF knot) {
    Guides g;
    const double xt = TempleX(c);
    std::vector<QPointF> roots;
    for (double y = c.tipIn; y > c.temple; y -= 9)
        roots.emplace_back(-(FaceHalfWidth(y) - 1), y);
    for (int i = 0; i <= 6; ++i) {
        const double x = -xt + 2 * xt * i / 6.0;
        roots.emplace_back(x, EdgeY(c, x) + 1);
    }
    for (double y = c.temple + 9; y <= c.tipIn; y += 9)
        roots.emplace_back(FaceHalfWidth(y) - 1, y);
    for (const QPointF& r : roots) {
        // Up over the round of the skull, not straight across it.
        const double side = r.x() < 0 ? -1 : 1;
        const double midY = (r.y() + knot.y()) / 2;
        const double reach = PulledHalfWidth(c, midY + 6);
        // From the front the hair rises straight back; from the sides it
        // goes up round the head, with no break between the two.
        const double round = SmoothStep(10, 44, std::abs(r.x()));
        const double bulge = r.x() * 1.05 + side * std::max(0.0, reach - std::abs(r.x()) * 1.05) * round;
        const double endX = knot.x() + r.x() * 0.3;
        const QPointF end(endX, CrownY(endX, c.volumeTop) + 1.5);
        // Below the temple the hair rises close in front of the ear first,
        // so the outline draws in there instead of ending in a corner.
        const double low = SmoothStep(c.temple, c.tipIn, r.y());
        const QPointF rise(r.x() + side * (1 + 3 * low), r.y() - 8 - 6 * low);
        const QPointF mid(side * std::min(std::abs(bulge), PulledHalfWidth(c, midY + 6)), midY + 6);
        if (low > 0.05)
            g.add({r, rise, mid, Lerp(QPointF(bulge, midY), end, 0.6) + QPointF(0, -2), end});
        else
            g.add({r, mid, Lerp(QPointF(bulge, midY), end, 0.6) + QPointF(0, -2), end});
    }
    g.finish();
    return g;
}

// ---------------------------------------------------------------- pieces

// One rope along a path: its dark body, then the strands wound round it
// (three plaited for a braid, more and looser for a loc).
// `fade` darkens it towards its end, as it turns away into shadow.
void PaintRope(Grower& gr, const std::vector<QPointF>& path, const std::vector<QPointF>& normals, double w,
               double k, double length, int seed, double fade = 0) {
    const bool braids = gr.cut.texture == Texture::Braids;
    const int n = int(path.size()) - 1;
    std::vector<StrandPoint> core(path.size());
    const double bumps = braids ? 0 : 0.1;
    for (size_t j = 0; j < path.size(); ++j) {
        const double f = double(j) / n;
        const double bump = 1 + bumps * std::sin(double(j) * 0.7 + seed);
        core[j] = {
            path[j], SurfaceZ(path[j]),
            float(w * bump * (0.75 + 0.25 * SmoothStep(0, 0.08, f)) * (1 - 0.35 * SmoothStep(0.93, 1, f))),
            float(0.4 * k * (1 - fade * f))};
    }
    gr.strand(std::move(core), gr.StrandColour(0.8), 1.0f, 0.1f);
    const int fibres = braids ? 3 : 7;
    const double phase0 = gr.rng.range(0, 2 * kPi);
    for (int f = 0; f < fibres; ++f) {
        const double ph = phase0 + 2 * kPi * f / fibres + (braids ? 0 : gr.rng.tent(0.5));
        const double pitch = braids ? w * 2.3 : w * gr.rng.range(1.4, 2.4);
        std::vector<StrandPoint> pts(path.size());
        for (size_t j = 0; j < path.size(); ++j) {
            const double along = double(j) * length / n;
            const double t = 2 * kPi * along / pitch + ph;
            const double taper = 1 - 0.35 * SmoothStep(0.93, 1, double(j) / n);
            const double lat = (braids ? 0.24 : 0.26) * w * std::sin(t) * taper;
            const double zc = std::cos(t);
            pts[j].p = path[j] + normals[j] * lat;
            pts[j].z = float(SurfaceZ(path[j]) + zc * w * 0.6);
            pts[j].width = float((braids ? 0.42 : 0.22) * w * taper);
            pts[j].shade = float(k * (0.45 + 0.6 * std::max(0.0, zc)) * (1 - fade * double(j) / n));
        }
        gr.strand(std::move(pts), gr.StrandColour(1.0), braids ? 0.9f : 0.55f, 0.9f);
    }
}

// Where a rope starts on the scalp, and where it joins its guide line
// (fraction of the guide's length); without a start of its own it starts at
// the guide's root.
struct RopeStart {
    QPointF at;
    double join = 0;
    QPolygonF base; // the square of scalp it grows from, painted just before it
};

// Ropes instead of loose strands: box braids and locs. With `starts`, each
// rope starts at its own place on the scalp and runs from there to its guide.
void Ropes(Grower& gr, const Guides& g, double side,
           const std::vector<std::pair<double, RopeStart>>& starts = {}) {
    const Cut& c = gr.cut;
    const bool braids = c.texture == Texture::Braids;
    const double wBase = (braids ? 3.2 : 4.4) * (c.curlSize < 1 ? 1 : c.curlSize);
    // As many ropes as lie side by side across the middle of the region.
    const QPointF across = g.at(1, 0.6) - g.at(0, 0.6);
    const int ropes = starts.empty() ? int(std::max(5.0, std::hypot(across.x(), across.y()) / (wBase * 0.85)))
                                     : int(starts.size());
    for (int layer = 0; layer < (starts.empty() ? 2 : 1); ++layer)
        for (int r = 0; r < ropes; ++r) {
            // No two ropes alike: each its own thickness, length and fall.
            const double w = wBase * gr.rng.range(starts.empty() ? 0.62 : 0.8, starts.empty() ? 1.4 : 1.15);
            const double u = starts.empty() ? (r + 0.5 + gr.rng.tent(0.3)) / ropes : starts[size_t(r)].first;
            const RopeStart from = starts.empty() ? RopeStart{} : starts[size_t(r)].second;
            double end = std::min(1.0, 1 - gr.rng.range(0, 0.2) - (layer == 0 ? 0.03 : 0));
            if (gr.rng.chance(0.15))
                end *= gr.rng.range(0.65, 0.85);
            end = std::max(end, from.join + 0.1);
            const double len = g.length;
            const int n = std::max(8, int(end * len / 1.0));
            std::vector<QPointF> path(size_t(n) + 1);
            std::vector<QPointF> normals(size_t(n) + 1);
            const double sway = gr.rng.tent(4.5);
            // Long ropes beside the face may be brought forward over the
            // shoulder and hang in front of it; some at the back swing out
            // behind the shoulder.
            const bool front = starts.empty() ? layer == 1 : from.join < 0.3;
            // (Braids hanging from under the squares stay behind them.)
            const bool overShoulder = side != 0 && front && u < 0.5 && end * len > 140 &&
                                      (braids ? !starts.empty() : true) && gr.rng.chance(0.3);
            const double forward = overShoulder ? gr.rng.range(8, 20) : 0;
            const double behind = side != 0 && !front ? side * gr.rng.range(0, 10) : 0;
            const QPointF joinAt = g.at(u, from.join);
            for (int j = 0; j <= n; ++j) {
                const double s = end * j / n;
                const QPointF d = g.at(u, s + 0.01) - g.at(u, s - 0.01);
                const double dl = std::max(1e-6, std::hypot(d.x(), d.y()));
                normals[size_t(j)] = QPointF(-d.y() / dl, d.x() / dl);
                QPointF q =
                    g.at(u, std::max(s, from.join)) + normals[size_t(j)] * sway * SmoothStep(0.2, 1, s);
                // From its own start the rope runs straight to its guide.
                if (from.join > 0 && s < from.join)
                    q = Lerp(from.at, joinAt, SmoothStep(0, from.join, s));
                q.rx() += behind * SmoothStep(0.4, 1, s) - side * forward * SmoothStep(120, 170, q.y());
                path[size_t(j)] = q;
            }
            if (from.join > 0)
                for (int j = 0; j < n; ++j) {
                    const QPointF d = path[size_t(j) + 1] - path[size_t(j)];
                    const double dl = std::max(1e-6, std::hypot(d.x(), d.y()));
                    normals[size_t(j)] = QPointF(-d.y() / dl, d.x() / dl);
                }
            if (!from.base.isEmpty())
                gr.fill(from.base, 0.55);
            // Those over the shoulder are painted after the face is cut out.
            if (overShoulder)
                std::swap(gr.paints, gr.overFace);
            PaintRope(gr, path, normals, w, layer == 0 && starts.empty() ? 0.6 : 1.0, end * len, r);
            if (overShoulder)
                std::swap(gr.paints, gr.overFace);
        }
}

// Box braids grow each from a square of its own: the scalp is parted in rows
// of squares, each row set half a square off the one above. On top of the
// head the braids go back over it, so from the front each shows only where
// it leaves its square, turning away into shadow; the front squares at the
// temples send theirs down beside the face; the rest hang down the sides and
// the back, under the squares. Locs grow the same way from larger parts that
// are less even, each part's size its own.
void BoxBraids(Grower& gr, const Guides& g, double side) {
    const Cut& c = gr.cut;
    const bool locs = c.texture == Texture::Locs;
    const double box = locs ? 8.2 : 6.4;
    const double vt = c.volumeTop * 0.75;
    const double xt = TempleX(c);
    const double outX = kSkull + c.volumeSide * 0.3;
    QPolygonF scalp;
    for (int i = 0; i <= 16; ++i) {
        const double x = c.parting + (side * outX - c.parting) * i / 16.0;
        scalp << QPointF(x, CrownY(x, vt) + 0.5);
    }
    scalp << QPointF(side * outX, kDomeY);
    for (int i = 16; i >= 0; --i) {
        const double x = c.parting + (side * xt - c.parting) * i / 16.0;
        scalp << QPointF(x, EdgeY(c, x) + 0.5);
    }
    Ropes(gr, g, side);
    // The parts between the squares: scalp in a shadow tone.
    gr.fillScalp(scalp, 0.5, 0.35, 1.0f);
    std::vector<std::pair<double, RopeStart>> hanging;
    const double top = CrownY(c.parting, vt);
    for (int row = 0;; ++row) {
        const double y = top + box * (row + 0.55);
        if (y > kDomeY - 2)
            break;
        for (int col = 0;; ++col) {
            const double dx = box * (col + 0.5 + 0.5 * (row % 2)) + gr.rng.tent(locs ? 1.4 : 0.4);
            const double x = c.parting + side * dx;
            if (std::abs(x) > outX - 1.5)
                break;
            const double yy = y + gr.rng.tent(locs ? 1.2 : 0.4);
            const double crown = CrownY(x, vt);
            const double edge = std::abs(x) < xt ? EdgeY(c, x) : kDomeY + 6;
            if (yy < crown + 1.5 || yy > edge - 2)
                continue;
            const double h = (box / 2 - 0.55) * (locs ? gr.rng.range(0.8, 1.05) : 1.0);
            const QPolygonF square(QRectF(x - h, yy - h, 2 * h, 2 * h));
            const bool front = yy + box > edge - 2;
            if (front && std::abs(x) > 0.45 * xt) {
                double join = 0.1;
                const double u = Clamp01(0.06 + gr.rng.range(0.0, 0.2));
                while (join < 0.6 && g.at(u, join).y() < yy + box)
                    join += 0.02;
                hanging.push_back({u, RopeStart{QPointF(x, yy), join, square}});
                continue;
            }
            // Back over the head: up towards the crown and away.
            gr.fill(square, 0.7);
            const QPointF dir(0.3 * x / outX, -1);
            const double len = std::min(box * gr.rng.range(0.9, locs ? 1.6 : 1.3), yy - crown - 0.5);
            const int n = 10;
            std::vector<QPointF> path(size_t(n) + 1);
            std::vector<QPointF> normals(size_t(n) + 1,
                                         QPointF(1, 0.3 * x / outX) / std::hypot(1, 0.3 * x / outX));
            for (int j = 0; j <= n; ++j)
                path[size_t(j)] = QPointF(x, yy + h * 0.6) + dir * (len * j / n);
            const double w = locs ? 4.0 * gr.rng.range(0.75, 1.2) : 3.2 * gr.rng.range(0.85, 1.1);
            PaintRope(gr, path, normals, w, 1.0, len, row * 31 + col, 0.4);
        }
    }
    Ropes(gr, g, side, hanging);
}

// Long curls as separate ringlets: each a ribbon of strands wound round its
// own axis, the back of each turn painted before its front, each its own
// length, thickness and fall, so the outline breaks up into curls.
void Ringlets(Grower& gr, const Guides& g, double side) {
    const Cut& c = gr.cut;
    const double cs = c.curlSize;
    const QPointF across = g.at(1, 0.6) - g.at(0, 0.6);
    const int count = int(std::max(5.0, std::hypot(across.x(), across.y()) / (8.5 * cs)));
    const double len = g.length;
    // Ringlets are not set out in rows: they gather in bunches of two to
    // four with gaps between, each its own size, and lie at depths of their
    // own, the deeper ones darker and painted first.
    struct Ringlet {
        double u, depth, size;
    };
    std::vector<Ringlet> set;
    const int bunches = std::max(3, count * 2 / 3);
    for (int b = 0; b < bunches; ++b) {
        const double centre = (b + 0.5 + gr.rng.tent(0.5)) / bunches;
        const int members = 1 + gr.rng.below(3) + (gr.rng.chance(0.25) ? 1 : 0);
        for (int m = 0; m < members; ++m) {
            // Mostly middling, a few small and tight, a few big and loose.
            double size = std::exp(gr.rng.tent(0.4));
            if (gr.rng.chance(0.14))
                size *= gr.rng.range(1.35, 1.6);
            else if (gr.rng.chance(0.14))
                size *= gr.rng.range(0.55, 0.7);
            set.push_back({Clamp01(centre + gr.rng.tent(0.5) / bunches), gr.rng.uniform(), size});
        }
    }
    std::sort(set.begin(), set.end(), [](const Ringlet& a, const Ringlet& b) { return a.depth < b.depth; });
    for (const Ringlet& rl : set) {
        {
            const double u = rl.u;
            const double depth = rl.depth;
            // Lengths differ a lot: some spring up short, others hang long.
            double end = 1 - gr.rng.range(0.0, 0.3) - 0.06 * (1 - depth);
            if (gr.rng.chance(0.25))
                end -= gr.rng.range(0.1, 0.28);
            // Outer ringlets spring out further; each drifts its own way and
            // swells out or in along its length, so the sides are uneven.
            const double out = side * (gr.rng.tent(7) + 20 * u * gr.rng.uniform() * (0.6 + 0.6 * depth));
            const double swell = side * gr.rng.range(-4.0, 9.0) * (0.4 + u);
            const double swellAt = gr.rng.range(0.35, 0.8);
            const double radius = 3.6 * rl.size * cs;
            // Big ringlets are loose, small ones tight, never in step.
            const double pitch = radius * gr.rng.range(2.4, 4.4);
            const double phase = gr.rng.range(0, 2 * kPi);
            const double meander = gr.rng.range(0, 2 * kPi);
            // No ringlet a regular corkscrew: its turns tighten and loosen,
            // it widens and narrows, and a few turn the other way.
            const double turn = gr.rng.chance(0.75) ? 1 : -1;
            const double loosen = gr.rng.range(0, 2 * kPi);
            const double widen = gr.rng.range(0, 2 * kPi);
            // Some split in two towards the end, their halves winding apart.
            const double splitAt = gr.rng.chance(0.35) ? gr.rng.range(0.45, 0.8) : 2.0;
            const double splitGap = gr.rng.range(2.5, 4.5) * cs * rl.size;
            const double tone = gr.rng.range(0.88, 1.1) * (0.62 + 0.42 * depth);
            const int n = std::max(8, int(end * len / 0.8));
            std::vector<QPointF> axis(size_t(n) + 1);
            std::vector<QPointF> dirs(size_t(n) + 1);
            for (int j = 0; j <= n; ++j) {
                const double s = end * j / n;
                const QPointF d = g.at(u, s + 0.01) - g.at(u, s - 0.01);
                const double dl = std::max(1e-6, std::hypot(d.x(), d.y()));
                dirs[size_t(j)] = d / dl;
                const QPointF nrm(-d.y() / dl, d.x() / dl);
                // Neighbours drift into each other and apart again.
                const double drift =
                    3.2 * std::sin(s * len / 41 + meander) + 1.1 * std::sin(s * len / 17 + 2 * meander);
                const double bulge = swell * std::exp(-std::pow((s - swellAt) / 0.25, 2));
                axis[size_t(j)] = g.at(u, s) + QPointF(out * SmoothStep(0.25, 1, s) + bulge, 0) +
                                  nrm * (drift * SmoothStep(0.1, 0.4, s));
            }
            std::vector<Paint> fronts;
            const int strands = int(8 + 6 * rl.size);
            for (int f = 0; f < strands; ++f) {
                const double ribbon = gr.rng.tent(1.3 * rl.size);
                const double own = gr.rng.tent(0.35);
                const Colour col = gr.StrandColour(tone * gr.rng.range(0.9, 1.08));
                std::vector<StrandPoint> pts(axis.size());
                std::vector<bool> front(axis.size());
                for (size_t j = 0; j < axis.size(); ++j) {
                    const double s = end * double(j) / n;
                    const double along = s * len;
                    const double grow = SmoothStep(0.02, 0.3, s) * (1 - 0.1 * SmoothStep(0.85, 1, s / end));
                    const double wide = 0.82 + 0.28 * std::sin(along / 29 + widen) + 0.2 * s;
                    const double rr = (radius * wide + ribbon) * grow;
                    const double half = (f % 2 == 0 ? 1 : -1) * SmoothStep(splitAt, splitAt + 0.15, s);
                    const double t =
                        turn * (2 * kPi * along / pitch + 1.1 * std::sin(along / (2.6 * pitch) + loosen)) +
                        phase + own + 1.3 * half;
                    const double cz = std::cos(t);
                    const QPointF dir = dirs[j];
                    const QPointF nrm(-dir.y(), dir.x());
                    pts[j].p = axis[j] + nrm * (rr * std::sin(t) + splitGap * half) + dir * (0.45 * rr * cz);
                    pts[j].z = float(SurfaceZ(axis[j]) + rr * cz * 1.2);
                    pts[j].width = float(0.5 * (1 - 0.7 * SmoothStep(0.9, 1, s / end)));
                    pts[j].shade = float((0.62 + 0.38 * cz) * (0.7 + 0.3 * SmoothStep(0, 0.2, s)));
                    front[j] = cz >= 0;
                }
                size_t runStart = 0;
                for (size_t j = 1; j <= pts.size(); ++j) {
                    if (j < pts.size() && front[j] == front[runStart])
                        continue;
                    std::vector<StrandPoint> run(pts.begin() + std::ptrdiff_t(runStart),
                                                 pts.begin() + std::ptrdiff_t(std::min(j + 1, pts.size())));
                    if (front[runStart]) {
                        std::swap(gr.paints, fronts);
                        gr.strand(std::move(run), col, 0.9f, 1.0f);
                        std::swap(gr.paints, fronts);
                    } else {
                        for (StrandPoint& sp : run)
                            sp.shade *= 0.7f;
                        gr.strand(std::move(run), col, 0.9f, 0.5f);
                    }
                    runStart = j;
                }
            }
            for (Paint& p : fronts)
                gr.paints.push_back(std::move(p));
        }
    }
}

// Coily hair: a cloud of small springs, denser and darker inside, matte. The
// cloud is lit as a ball (a soft sheen on its upper curve, its underside in
// shadow) and springs stand out of its edge, so the outline is never smooth.
void Cloud(Grower& gr) {
    const Cut& c = gr.cut;
    const double rx = kSkull + c.volumeSide;
    const double top = -c.volumeTop;
    const double bottom = c.tipOut;
    const double cy = (top + bottom) / 2;
    const double ry = (bottom - top) / 2;
    const double wob[3] = {gr.rng.range(0, 2 * kPi), gr.rng.range(0, 2 * kPi), gr.rng.range(0, 2 * kPi)};
    // The cloud's edge swells and dips around it.
    auto edgeAt = [&](double a) {
        return 1 + 0.035 * std::sin(5 * a + wob[0]) + 0.025 * std::sin(9 * a + wob[1]) +
               0.015 * std::sin(17 * a + wob[2]);
    };
    auto inside = [&](QPointF p) {
        const double nx = p.x() / rx;
        const double ny = (p.y() - cy) / ry;
        const double e = std::pow(std::abs(nx), 2.4) + std::pow(std::abs(ny), 2.4);
        return e / std::pow(edgeAt(std::atan2(ny, nx)), 2.4);
    };
    QPolygonF outline;
    for (int i = 0; i < 144; ++i) {
        const double a = 2 * kPi * i / 144;
        const double ca = std::cos(a), sa = std::sin(a);
        const double r =
            edgeAt(a) / std::pow(std::pow(std::abs(ca), 2.4) + std::pow(std::abs(sa), 2.4), 1 / 2.4);
        outline << QPointF(rx * r * ca, cy + ry * r * sa);
    }
    // The body under the coils is only a little darker than they are and
    // stops short of the edge, so no dark patch shows between the coils and
    // the coils, not a drawn curve, make the outline.
    QPolygonF body;
    for (const QPointF& p : outline)
        body << QPointF(p.x() * 0.96, cy + (p.y() - cy) * 0.96);
    // Twists show dark gaps between them; fine coils sit closer.
    const bool twists = c.curlSize > 1.5;
    gr.fill(body, twists ? 0.34 : 0.42);
    // Coils gather in soft lumps, each lit a little differently.
    const double ph[3] = {gr.rng.range(0, 2 * kPi), gr.rng.range(0, 2 * kPi), gr.rng.range(0, 2 * kPi)};
    auto lump = [&](QPointF q) {
        return 0.5 + 0.3 * std::sin(q.x() / 6.5 + ph[0]) * std::sin(q.y() / 5.5 + ph[1]) +
               0.2 * std::sin((q.x() + q.y()) / 9 + ph[2]);
    };
    // Light falls on the ball from above, left and in front.
    auto light = [&](QPointF q) {
        const double nx = q.x() / rx;
        const double ny = -(q.y() - cy) / ry;
        const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        const double len = std::max(1e-6, std::sqrt(nx * nx + ny * ny + nz * nz));
        return std::max(0.0, (-0.3 * nx + 0.55 * ny + 0.78 * nz) / len / 1.0);
    };
    const double cs = c.curlSize;
    const double radius = twists ? 2.9 : 1.5;
    const double pitch = twists ? 6.5 : 2.9;
    auto coil = [&](QPointF p, QPointF dir, double len) {
        const QPointF nrm(-dir.y(), dir.x());
        const double lit = light(p);
        const double under = SmoothStep(cy - 0.1 * ry, bottom, p.y());
        const double k = (0.55 + 0.65 * lit) * (0.88 + 0.24 * lump(p)) * (1 - 0.35 * under);
        // A matte sheen, greyish, on the curve that faces the light.
        const double sheen = 0.26 * std::pow(lit, 3) * (0.7 + 0.6 * lump(p)) * c.shine / 0.3;
        Colour col = gr.StrandColour(k);
        col.r = float(std::min(1.0, col.r + sheen * 0.95));
        col.g = float(std::min(1.0, col.g + sheen * 0.9));
        col.b = float(std::min(1.0, col.b + sheen * 0.86));
        const int plies = twists ? 2 : 1;
        const double ph0 = gr.rng.range(0, 2 * kPi);
        // A twist is a rope of its own, lit round its own body, bending a
        // little under its weight, so each shows apart from its neighbours.
        if (twists) {
            const int n = std::max(6, int(len));
            const double bend = gr.rng.tent(0.09);
            std::vector<QPointF> path;
            std::vector<QPointF> normals;
            QPointF q = p;
            QPointF d = dir;
            for (int j = 0; j <= n; ++j) {
                path.push_back(q);
                normals.emplace_back(-d.y(), d.x());
                // Set in twists while wet, it kinks as it dries.
                d += QPointF(-d.y(), d.x()) * (bend + 0.22 * std::sin(j * 0.8 + ph0)) + QPointF(0, 0.03);
                d /= std::max(1e-6, std::hypot(d.x(), d.y()));
                q += d * (len / n);
            }
            PaintRope(gr, path, normals, radius * gr.rng.range(0.95, 1.3), 1.7 * k, len, int(ph0 * 100));
            return;
        }
        for (int ply = 0; ply < plies; ++ply) {
            std::vector<StrandPoint> pts;
            const int n = std::max(4, int(len / 0.35));
            for (int j = 0; j <= n; ++j) {
                const double along = len * j / n;
                const double t = 2 * kPi * along / pitch + ph0 + ply * kPi;
                const double r = radius * (0.6 + 0.4 * SmoothStep(0, 3, along));
                StrandPoint sp;
                sp.p = p + dir * along + nrm * (r * std::sin(t));
                sp.z = float(SurfaceZ(sp.p) + r * std::cos(t) * 1.4);
                sp.width = float((twists ? 1.0 : 0.6) * (1 - 0.5 * SmoothStep(0.7, 1, double(j) / n)));
                // Each turn catches the light on its front and falls into
                // shade behind, so the coils read one by one.
                sp.shade = float(0.55 + 0.5 * std::max(0.0, std::cos(t)));
                pts.push_back(sp);
            }
            gr.strand(std::move(pts), col, 0.85f, 0.6f);
        }
    };
    const double area = kPi * rx * ry;
    // Densely: small coils side by side, each hiding the body under it.
    const int coils = int(area / (twists ? 30 : 7.5) * c.density);
    for (int i = 0; i < coils; ++i) {
        QPointF p;
        double e = 2;
        for (int tries = 0; tries < 8 && e > 1.0; ++tries) {
            p = QPointF(gr.rng.range(-rx, rx), gr.rng.range(top, bottom));
            e = inside(p);
        }
        if (e > 1.0)
            continue;
        // Outward from the middle of the head, sagging a little; twists hang
        // more than they stand.
        QPointF dir = p - QPointF(0, 55);
        const double dl = std::max(1e-6, std::hypot(dir.x(), dir.y()));
        dir = dir / dl * (twists ? 0.5 : 1.0) +
              QPointF(gr.rng.tent(0.5), gr.rng.tent(0.5) + (twists ? 0.8 : 0.2));
        const double dl2 = std::max(1e-6, std::hypot(dir.x(), dir.y()));
        dir /= dl2;
        double len = (twists ? gr.rng.range(14, 24) : gr.rng.range(3.5, 7.5)) * std::min(cs, 1.3) *
                     (1 - 0.6 * SmoothStep(0.75, 1.0, e));
        // A twist near the edge bends back rather than standing out as a spike.
        while (len > 2 && inside(p + dir * len) > 1.08)
            len *= 0.8;
        coil(p, dir, len);
    }
    // Springs that stand out of the edge, alone or a few together.
    const int springs = int(2 * kPi * std::sqrt((rx * rx + ry * ry) / 2) / (twists ? 3.0 : 1.6));
    for (int i = 0; i < springs; ++i) {
        const double a = gr.rng.range(0, 2 * kPi);
        const double ca = std::cos(a), sa = std::sin(a);
        const double r = edgeAt(a) * gr.rng.range(0.88, 0.98) /
                         std::pow(std::pow(std::abs(ca), 2.4) + std::pow(std::abs(sa), 2.4), 1 / 2.4);
        const QPointF p(rx * r * ca, cy + ry * r * sa);
        QPointF dir(ca * ry + gr.rng.tent(0.4) * rx,
                    sa * rx + gr.rng.tent(0.4) * ry + (twists ? 0.4 * ry : 0));
        dir /= std::max(1e-6, std::hypot(dir.x(), dir.y()));
        // Those on top stand short; the weight of the hair lengthens the
        // ones at the sides and below.
        const double stand = 0.4 + 0.6 * (1 + std::min(0.0, sa));
        const double len =
            (twists ? gr.rng.range(6, 12) : gr.rng.range(2.5, 5.5)) * std::min(cs, 1.3) * stand;
        coil(p, dir, len);
    }
}

// Close-cut sides: short hairs lying down and back over the temple and above
// the ear, thinning towards the bottom the more the cut is faded.
void ShortSides(Grower& gr, double side) {
    const Cut& c = gr.cut;
    const double fade = 1 - std::min(1.0, c.sides / 0.3);
    const double top = 6;
    QPolygonF area;
    const double xt = TempleX(c);
    area << QPointF(side * xt * 0.55, top);
    for (double y = c.temple - 6; y < c.tipIn; y += 4)
        area << QPointF(side * (y < c.temple ? xt : FaceHalfWidth(y) - 1), y);
    area << QPointF(side * (FaceHalfWidth(c.tipIn) - 1), c.tipIn);
    const double rx = kSkull + 0.6 + c.volumeSide * 0.3;
    // A narrow sideburn down the cheek, then the cut edge arches over the ear.
    const double earTop = std::min(c.tipOut, 64.0);
    const double burn = FaceHalfWidth(c.tipIn) + 5;
    area << QPointF(side * burn, c.tipIn + 1) << QPointF(side * (burn + 0.5), earTop + 8);
    for (int i = 1; i <= 6; ++i) {
        const double a = kPi * i / 6;
        const double x = burn + 0.5 + (rx - burn - 0.5) * (1 - std::cos(a)) / 2;
        area << QPointF(side * x, earTop + 8 - 9 * std::sin(a) - (earTop + 8 - c.tipOut) * i / 6.0);
    }
    area << QPointF(side * rx, std::max(c.tipOut, earTop + 2));
    for (double y = kDomeY; y >= top; y -= 4) {
        const double t = (kDomeY - y) / (kDomeY + 1);
        area << QPointF(side * rx * std::sqrt(std::max(0.0, 1 - t * t)), y);
    }
    // Cut close, the hair lets some scalp through even without a fade.
    gr.fillScalp(area, 0.62, 0.2, float(0.85 - 0.25 * fade));
    // A fade: the lower the closer, till mostly scalp shows above the ear.
    if (fade > 0)
        for (int band = 0; band < 5; ++band) {
            const double y0 = c.temple - 4 + (c.tipIn + 4 - c.temple) * band / 5.0;
            const QPolygonF strip = area.intersected(QPolygonF(QRectF(-200, y0, 400, 400)));
            gr.fillScalp(strip, 0.8, fade * 0.16 * (band + 1), 0.9f);
        }
    const QRectF box = area.boundingRect();
    const int count = int(box.width() * box.height() * 1.3);
    for (int i = 0; i < count; ++i) {
        const QPointF p(gr.rng.range(box.left(), box.right()), gr.rng.range(box.top(), box.bottom()));
        if (!area.containsPoint(p, Qt::OddEvenFill))
            continue;
        const double low = SmoothStep(30, c.tipOut + 10, p.y());
        if (gr.rng.chance(fade * low * 0.7))
            continue;
        const double len = 4.0 - 2.8 * fade * low + gr.rng.range(0, 1.5);
        QPointF dir(side * 0.45 + gr.rng.tent(0.25), 1);
        dir /= std::hypot(dir.x(), dir.y());
        std::vector<StrandPoint> pts;
        for (int j = 0; j <= 3; ++j) {
            const double f = j / 3.0;
            const QPointF q = p + dir * (len * f);
            pts.push_back(
                {q, SurfaceZ(q) + float(f * 2), float(0.36 * (1 - 0.6 * f)), float(0.85 + 0.2 * f)});
        }
        gr.strand(std::move(pts), gr.StrandColour(gr.rng.range(0.75, 1.05)), 0.85f, 0.5f);
    }
}

// A bun: a ball of hair wound round, strands as arcs over a sphere.
void Bun(Grower& gr, QPointF centre, double radius) {
    QPolygonF ball;
    for (int i = 0; i < 48; ++i)
        ball << centre +
                    QPointF(radius * std::cos(2 * kPi * i / 48), radius * 0.85 * std::sin(2 * kPi * i / 48));
    gr.fill(ball, 0.6);
    // Hair wound round as yarn on a ball: each lock a stretch of a circle
    // round the ball at a slant of its own, mostly across it; only the half
    // towards the viewer shows, lit by its own slant.
    const int locks = int(radius * 22);
    for (int i = 0; i < locks; ++i) {
        const double ax = gr.rng.tent(0.7), ay = 1, az = gr.rng.tent(0.7);
        const double al = std::sqrt(ax * ax + ay * ay + az * az);
        const double axis[3] = {ax / al, ay / al, az / al};
        // Two directions square to the axis.
        double e1[3] = {axis[1], -axis[0], 0};
        const double l1 = std::max(1e-6, std::hypot(e1[0], e1[1]));
        e1[0] /= l1;
        e1[1] /= l1;
        const double e2[3] = {axis[1] * e1[2] - axis[2] * e1[1], axis[2] * e1[0] - axis[0] * e1[2],
                              axis[0] * e1[1] - axis[1] * e1[0]};
        const double r = radius * gr.rng.range(0.82, 1.0);
        const double a0 = gr.rng.range(0, 2 * kPi);
        const double sweep = gr.rng.range(1.0, 2.6);
        const Colour col = gr.StrandColour(gr.rng.range(0.85, 1.08));
        std::vector<StrandPoint> pts;
        const int n = int(sweep * r / 0.8) + 4;
        for (int j = 0; j <= n; ++j) {
            const double a = a0 + sweep * j / n;
            const double x = r * (std::cos(a) * e1[0] + std::sin(a) * e2[0]);
            const double y = r * (std::cos(a) * e1[1] + std::sin(a) * e2[1]);
            const double z = r * (std::cos(a) * e1[2] + std::sin(a) * e2[2]);
            if (z < 0) {
                if (pts.size() >= 2)
                    gr.strand(std::move(pts), col, 0.85f, 1.0f);
                pts.clear();
                continue;
            }
            StrandPoint sp;
            sp.p = centre + QPointF(x, -y * 0.85);
            sp.z = float(z + 40);
            sp.width = float(0.34 * (0.4 + 0.6 * SmoothStep(0, 0.3 * radius, z)));
            sp.shade = float(0.62 + 0.38 * z / radius);
            pts.push_back(sp);
        }
        if (pts.size() >= 2)
            gr.strand(std::move(pts), col, 0.85f, 1.0f);
    }
}

// A ponytail springs up out of its tie on top of the crown, arcs over and
// falls down behind one side of the head, widening as it goes.
Guides PonytailGuides(const Cut& c, QPointF knot, double side) {
    Guides g;
    // The tail swings out from the head under its own weight and comes in
    // again below; it is widest a little below the head and narrows to its
    // ends.
    const double fall = c.tipOut - 24;
    auto centre = [&](double f) {
        return side * (kSkull - 3 + 7 * std::sin(kPi * std::min(1.0, f * 1.4)) + c.flare * f * f);
    };
    auto half = [&](double f) {
        return 3 + 7 * std::sin(kPi * std::min(1.0, 0.25 + f)) * (1 - 0.55 * f);
    };
    for (double w : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
        Line l{knot + QPointF(w * 1.2, 0), QPointF(knot.x() + side * 5 + w * 2, knot.y() - 9 - w),
               QPointF(side * 24 + w * 3, knot.y() - 8 + w * 2)};
        for (double f : {0.0, 0.2, 0.45, 0.7, 1.0})
            l.emplace_back(centre(f) + side * w * half(f), 24 + fall * f);
        g.add(l);
    }
    g.finish();
    return g;
}

// The start of the tail, over the pulled-up hair, and the tie round it.
void PonytailTie(Grower& gr, QPointF knot, double side) {
    Guides root;
    for (double w : {-1.0, 0.0, 1.0})
        root.add({knot + QPointF(w * 1.2, 0.5), QPointF(knot.x() + side * 5 + w * 2, knot.y() - 9 - w),
                  QPointF(side * 16 + w * 3, knot.y() - 9 + w * 2),
                  QPointF(side * 26 + w * 3, knot.y() - 6 + w * 3)});
    root.finish();
    gr.Grow(root, 140, 8, 1);
    gr.Grow(root, 90, 8, 2);
    // The elastic: a dark band across the tail where it leaves the head.
    const Colour band{0.13f, 0.12f, 0.12f};
    std::vector<StrandPoint> tie;
    for (int j = 0; j <= 8; ++j) {
        const double f = j / 8.0 - 0.5;
        StrandPoint sp;
        sp.p = knot + QPointF(f * 8, -1.5 - f * side * 1.5);
        sp.z = 52 + float(3 * std::cos(f * kPi));
        sp.width = 2.8f;
        sp.shade = float(0.8 + 0.2 * std::cos(f * kPi));
        tie.push_back(sp);
    }
    gr.strand(std::move(tie), band, 1.0f, 0.6f);
}

// ---------------------------------------------------------------- styles

struct Style {
    Cut cut;
    Colour colour;
    bool mirrored = false;
};

Colour FromRgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

Style ChooseStyle(int folder, int type, int number, Rng& rng) {
    const int group = type == 6 ? 3 : type / 2;
    const std::vector<Cut>& cuts = CutsOfGroup(group);
    const int nCuts = int(cuts.size());
    // Each folder starts the list at its own cut, so the folders differ.
    const int index = (number - 1 + folder * 5) % nCuts;
    const int round = (number - 1) / nCuts;
    Style st;
    st.cut = cuts[size_t(index)];
    Cut& c = st.cut;
    const double gap = group == 0 ? 20 : group == 3 ? 14 : 22;
    if (round % 2 == 1) {
        // The second time round a cut comes longer and fuller, or shorter
        // and closer, with the fringe changed.
        // Cut-by-cut, so that the second look stays apart from the other cuts.
        const bool longer =
            c.again != 0 ? c.again > 0 : (index + folder) % 2 == 0 && c.gather == Gather::None;
        const double d = longer ? gap : -gap * 0.8;
        if (c.gather == Gather::None || c.gather == Gather::HalfUp) {
            c.tipOut += d;
            c.tipIn += d;
        }
        c.volumeSide += longer ? 7 : -3;
        c.volumeTop += longer ? 6 : -2;
        c.flare += longer ? 6 : -4;
        if (group != 3 && c.texture != Texture::Coily) {
            c.fringe = c.fringe == Fringe::None ? Fringe::Wispy : Fringe::None;
            c.fringeY = 56;
        }
    }
    if (round >= 2) {
        c.volumeSide += 5;
        c.tipOut += group == 3 ? 10 : 26;
    }
    c.volumeSide = std::max(0.5, c.volumeSide + rng.tent(1.5));
    c.volumeTop = std::max(1.0, c.volumeTop + rng.tent(2));
    c.tipOut += rng.tent(4);
    c.tipIn += rng.tent(4);
    c.parting += rng.tent(3);
    c.wobble = rng.range(0, 2 * kPi);
    st.mirrored = (number + folder) % 3 == 0;

    static const Colour light[] = {
        FromRgb(214, 170, 104), // golden blonde
        FromRgb(196, 178, 142), // ash blonde
        FromRgb(236, 226, 196), // platinum
        FromRgb(150, 106, 68),  // light brown
        FromRgb(184, 98, 50),   // copper
        FromRgb(196, 112, 72),  // strawberry
        FromRgb(168, 164, 160), // grey
        FromRgb(228, 228, 222), // white
        FromRgb(190, 136, 78),  // honey
    };
    static const Colour dark[] = {
        FromRgb(24, 20, 20),  // black
        FromRgb(40, 30, 26),  // soft black
        FromRgb(66, 42, 28),  // dark brown
        FromRgb(96, 58, 34),  // chestnut
        FromRgb(110, 44, 28), // auburn
        FromRgb(52, 34, 24),  // espresso
        FromRgb(108, 74, 48), // mid brown
        FromRgb(124, 56, 30), // dark copper
    };
    static const Colour fashion[] = {
        FromRgb(222, 150, 170), // rose
        FromRgb(168, 150, 210), // lilac
        FromRgb(56, 120, 132),  // teal
        FromRgb(110, 30, 48),   // burgundy
    };
    const bool isLight = type == 6 ? number % 3 == 0 : type % 2 == 0;
    // Blondes, browns and reds most often; platinum, grey and white now and then.
    static constexpr int lightOrder[] = {0, 3, 8, 1, 4, 0, 5, 3, 8, 2, 1, 4, 0, 6, 3, 5, 8, 1, 7, 4};
    const int pick = (number * 7 + folder * 3 + type) % 64;
    if (folder == 4 && number % 4 == 2)
        st.colour = fashion[size_t(pick) % std::size(fashion)];
    else if (isLight)
        st.colour = light[size_t(lightOrder[size_t(pick) % std::size(lightOrder)])];
    else
        st.colour = dark[size_t(pick) % std::size(dark)];
    return st;
}

std::vector<Paint> GrowStyle(const Style& st, Rng& rng) {
    const Cut& c = st.cut;
    Grower gr{c, st.colour, rng, {}, 0, {}};
    const QPointF knotTop(0, -c.volumeTop - 1);

    // Behind the head first: a ponytail, the knot of a half-up style.
    if (c.gather == Gather::Ponytail) {
        const Guides tail = PonytailGuides(c, QPointF(4, -2), 1);
        // The tail ends in locks of their own lengths, not on one line.
        Cut loose = c;
        loose.layers = 0.65;
        loose.blunt = 0.05;
        Grower tg{loose, gr.colour, rng, {}, 0, {}};
        tg.Sheet(tail, 0.7);
        tg.Flyaways(tail, 12, 1);
        for (Paint& p : tg.paints)
            gr.paints.push_back(std::move(p));
    }
    if (c.gather == Gather::HalfUp)
        Bun(gr, QPointF(0, -c.volumeTop - 3), 10);

    if (c.texture == Texture::Coily) {
        Cloud(gr);
    } else if (c.top == Top::PulledUp) {
        const QPointF knot = c.gather == Gather::Ponytail ? QPointF(4, -2) : knotTop + QPointF(0, 6);
        const Guides pulled = PulledGuides(c, knot);
        QPolygonF head;
        const double outX = PulledHalfWidth(c, 0) - 1;
        for (int i = 0; i <= 32; ++i) {
            const double a = kPi * i / 32;
            const double x = -outX * std::cos(a);
            head << QPointF(x, CrownY(x, c.volumeTop) + 1.5);
        }
        // Behind the ears the hair follows the skull in towards the nape
        // (the body stops above the strands' roots there, so they make the edge).
        const double earX = FaceHalfWidth(c.tipIn);
        for (double y = 40; y <= c.tipIn - 5; y += 4)
            head << QPointF(PulledHalfWidth(c, y) - 1, y);
        head << QPointF(earX, c.tipIn - 7) << QPointF(-earX, c.tipIn - 7);
        for (double y = c.tipIn - 5; y >= 40; y -= 4)
            head << QPointF(-(PulledHalfWidth(c, y) - 1), y);
        gr.fill(head, 0.5);
        // Hair pulled tight lies in fine, even strands, not in locks, and
        // starts fine along the hairline and behind the ears.
        gr.toneSpread = 0.35;
        gr.rootTaper = 0.06;
        gr.Grow(pulled, int(700 * c.density), 60, 1, 0.75);
        gr.Grow(pulled, int(420 * c.density), 60, 2, 0.85);
        gr.toneSpread = 1;
        gr.rootTaper = 0;
        if (c.gather == Gather::Ponytail)
            PonytailTie(gr, knot, 1);
    } else if (c.texture == Texture::Locs || c.texture == Texture::Braids) {
        for (double side : {-1.0, 1.0}) {
            const Guides g = SideGuides(c, side);
            BoxBraids(gr, g, side);
        }
    } else if (c.sides < 1) {
        // Close-cut sides; a parted top is combed over them and stops above the ears.
        for (double side : {-1.0, 1.0})
            ShortSides(gr, side);
        if (c.top == Top::Parted) {
            Cut over = c;
            over.tipOut = kDomeY - 6;
            over.tipIn = c.temple + 8;
            over.volumeSide = c.volumeSide + 1;
            over.sides = 1;
            Grower top{over, gr.colour, rng, {}, 0, {}};
            for (double side : {-1.0, 1.0})
                top.Sheet(SideGuides(over, side), 0.8);
            for (Paint& p : top.paints)
                gr.paints.push_back(std::move(p));
        }
    } else {
        for (double side : {-1.0, 1.0}) {
            const Guides g = SideGuides(c, side);
            if (c.texture == Texture::Curly && c.tipOut > 140) {
                gr.fill(g.area(0.42), 0.4);
                gr.Grow(g, int(120 * c.density), 8, 0, 0.7);
                Ringlets(gr, g, side);
                continue;
            }
            gr.Sheet(g, 1.0);
            if (c.top == Top::Parted)
                gr.Flyaways(g, int(10 * c.density), side);
        }
    }
    if (c.top == Top::Buzz) {
        QPolygonF scalp;
        for (int i = 0; i <= 32; ++i) {
            const double a = kPi * i / 32;
            scalp << QPointF(-(kSkull + 1.5) * std::cos(a), kDomeY - (kDomeY + 1.5) * std::sin(a));
        }
        scalp << QPointF(kSkull, c.tipIn) << QPointF(-kSkull, c.tipIn);
        // The scalp shows through a buzz cut.
        gr.fillScalp(scalp, 0.85, 0.45, 0.9f);
        for (int i = 0; i < 5200; ++i) {
            const QPointF p(rng.range(-kSkull - 1, kSkull + 1), rng.range(-1.5, c.tipIn));
            if (p.y() < CrownY(p.x(), 1.5) || (p.y() > kDomeY && std::abs(p.x()) > kSkull - 1))
                continue;
            QPointF dir = p - QPointF(0, 10);
            const double dl = std::max(1e-6, std::hypot(dir.x(), dir.y()));
            dir = dir / dl * rng.range(1.0, 2.2);
            gr.strand({{p, SurfaceZ(p), 0.35f, 0.9f}, {p + dir, SurfaceZ(p + dir), 0.15f, 1.0f}},
                      gr.StrandColour(rng.range(0.8, 1.15)), 0.6f, 0.4f);
        }
    }

    // The face opening, then what lies over the forehead.
    gr.paints.emplace_back(Clear{FaceOpening(c), 1.4});
    for (Paint& p : gr.overFace)
        gr.paints.push_back(std::move(p));

    // Loose locks beside the face fall a little over the cheek, as hair does,
    // instead of stopping at a cut edge.
    if (c.top == Top::Parted && c.sides >= 1 && c.gather != Gather::Bun &&
        (c.texture == Texture::Straight || c.texture == Texture::Wavy || c.texture == Texture::Curly))
        for (double side : {-1.0, 1.0}) {
            const Guides g = SideGuides(c, side);
            Guides edge;
            Line over = g.lines.front();
            for (QPointF& p : over)
                p.rx() -= side * 3.2 * SmoothStep(c.temple, c.temple + 26, p.y());
            Line inside = g.lines.front();
            for (size_t i = 0; i < inside.size(); ++i)
                inside[i] = Lerp(inside[i], g.lines[1][i], 0.3);
            edge.lines = {over, g.lines.front(), inside};
            edge.finish();
            gr.Grow(edge, int(70 * c.density), 4, 2, 0.8);
        }

    if (c.top != Top::Parted && c.top != Top::PulledUp && c.top != Top::Buzz && c.texture != Texture::Coily) {
        const Guides top = TopGuides(c);
        // The body starts behind the hairline, so the front is strands alone,
        // fine at their roots and starting unevenly.
        // Brought forward, the front is the tips', so the body stops short
        // of them.
        const bool forward = c.top == Top::Forward;
        gr.fill(forward ? top.area(0.6) : top.area(0.97, 0.14), 0.55);
        const int clumps = forward ? 14 : 10;
        gr.rootTaper = forward ? 0 : 0.12;
        gr.Grow(top, int(260 * c.density), clumps, 1);
        gr.Grow(top, int(200 * c.density), clumps, 2);
        gr.rootTaper = 0;
        gr.FrontStrays(top, int(46 * c.density));
    }
    if (c.fringe != Fringe::None) {
        const Guides f = FringeGuides(c);
        const double dens = c.fringe == Fringe::Wispy ? 0.35 : 1.0;
        if (c.texture == Texture::Locs) {
            // Twists falling forward each start at a part of their own
            // above the hairline, not all from the parting.
            std::vector<std::pair<double, RopeStart>> starts;
            const int across = 9;
            for (int r = 0; r < across; ++r) {
                const double u = Clamp01((r + 0.5 + rng.tent(0.35)) / across);
                const QPointF at = f.at(u, 0.45);
                const double y = std::max(at.y() - rng.range(3, 13), CrownY(at.x(), c.volumeTop * 0.75) + 2);
                const QPointF root(at.x() + rng.tent(2), y);
                const double h = rng.range(2.6, 3.6);
                starts.push_back(
                    {u, RopeStart{root, 0.55, QPolygonF(QRectF(root.x() - h, root.y() - h, 2 * h, 2 * h))}});
            }
            Ropes(gr, f, 0, starts);
        } else if (c.fringe == Fringe::Curtain) {
            for (int half = 0; half < 2; ++half) {
                Guides h;
                h.lines.assign(f.lines.begin() + half * 3, f.lines.begin() + half * 3 + 3);
                h.finish();
                gr.Grow(h, int(120 * dens), 8, 1);
                gr.Grow(h, int(90 * dens), 8, 2);
            }
        } else {
            if (c.fringe != Fringe::Wispy)
                gr.fill(f.area(0.8), 0.45);
            gr.Grow(f, int(200 * dens), 12, 1);
            gr.Grow(f, int(140 * dens), 12, 2);
        }
    }
    if (c.texture == Texture::Coily) {
        // Softer hairline: small springs over the cut edge.
        const double xt = TempleX(c);
        for (int i = 0; i < 90; ++i) {
            const double x = rng.range(-xt, xt);
            const QPointF p(x, EdgeY(c, x) - rng.range(0, 3));
            std::vector<StrandPoint> pts;
            const double ph = rng.range(0, 2 * kPi);
            for (int j = 0; j <= 12; ++j) {
                const double t = ph + j * 0.9;
                StrandPoint sp;
                sp.p = p + QPointF(std::sin(t) * 0.9, -j * 0.3);
                sp.z = SurfaceZ(sp.p) + float(std::cos(t));
                sp.width = 0.4f;
                sp.shade = 0.8f;
                pts.push_back(sp);
            }
            gr.strand(std::move(pts), gr.StrandColour(0.8), 0.8f, 0.4f);
        }
    }
    if (c.gather == Gather::Bun) {
        // The bun sits on the crown, partly in front of it, about a quarter
        // of the head's width across.
        const double radius = c.sides < 1 ? 11 : 14;
        Bun(gr, knotTop + QPointF(0, 4 - 0.55 * radius), radius);
    }
    if (c.texture != Texture::Coily && c.top != Top::Buzz)
        gr.BabyHairs(c.top == Top::Parted ? 26 : 14);

    if (st.mirrored) {
        auto flip = [](QPointF& p) {
            p.setX(-p.x());
        };
        for (Paint& paint : gr.paints) {
            if (auto* s = std::get_if<Strand>(&paint))
                for (StrandPoint& sp : s->points)
                    flip(sp.p);
            else if (auto* f = std::get_if<Fill>(&paint))
                for (QPointF& p : f->area)
                    flip(p);
            else if (auto* cl = std::get_if<Clear>(&paint))
                for (QPointF& p : cl->area)
                    flip(p);
        }
    }
    return std::move(gr.paints);
}

} // namespace

int StyleCount(int folder, int type) {
    // Hand-set so that the folders differ; Styles4 is the big collection.
    static constexpr int counts[6][7] = {
        {12, 10, 9, 11, 8, 9, 10},    {8, 9, 14, 7, 10, 6, 12}, {10, 13, 8, 9, 12, 11, 7},
        {24, 16, 13, 12, 11, 10, 15}, {9, 7, 10, 14, 9, 12, 8}, {6, 6, 7, 6, 6, 8, 6},
    };
    if (folder < 0 || folder >= 6 || type < 0 || type >= 7)
        return 0;
    return counts[folder][type];
}

const char* CutName(int folder, int type, int number) {
    Rng rng(1);
    return ChooseStyle(folder, type, number, rng).cut.name;
}

QImage DrawHairstyle(int folder, int type, int number) {
    Rng rng(0x5EEDull * 1000003ull + quint64(folder) * 7919ull + quint64(type) * 104729ull +
            quint64(number) * 1299709ull);
    rng.next();
    const Style st = ChooseStyle(folder, type, number, rng);
    const std::vector<Paint> paints = GrowStyle(st, rng);

    // The picture's extent: what remains of the hair after the face is cut
    // out, plus a small margin.
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    auto grow = [&](QPointF p) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    };
    // Fine loose hairs may reach past the frame: they are too thin to be
    // what the picture is framed by.
    for (const Paint& paint : paints) {
        if (const auto* s = std::get_if<Strand>(&paint)) {
            float widest = 0;
            for (const StrandPoint& sp : s->points)
                widest = std::max(widest, sp.width);
            if (widest >= 0.3f)
                for (const StrandPoint& sp : s->points)
                    grow(sp.p);
        } else if (const auto* f = std::get_if<Fill>(&paint))
            for (const QPointF& p : f->area)
                grow(p);
    }
    // Down past the chin at least, as every hairstyle picture is framed.
    bottom = std::clamp(bottom, 120.0, 330.0);
    // The head stands in the middle of the picture, however far a ponytail or
    // a long side reaches out.
    const double reach = std::max(-left, right);
    left = -reach;
    right = reach;
    // Hair below the chin ends with room beneath it, so its tips finish
    // inside the picture instead of at its edge: as much room as the picture
    // may take without the head shrinking in it.
    if (bottom > 150)
        bottom += std::clamp(248.0 - (bottom - top + 2), 0.0, 12.0);
    const double margin = 4;
    const double w = right - left + 2;
    const double h = bottom - top + 2;
    const double scale = std::max(std::min({1.0, 250 / w, 250 / h}), 84 / std::min(w, h));
    const int width = int(std::ceil(w * scale + 2 * margin));
    const int height = int(std::ceil(h * scale + 2 * margin));
    const QPointF offset(margin - (left - 1) * scale, margin - (top - 1) * scale);

    StrandCanvas canvas(width, height, scale, offset, kSupersample);
    for (const Paint& paint : paints) {
        if (const auto* s = std::get_if<Strand>(&paint))
            canvas.drawStrand(s->points, s->look);
        else if (const auto* f = std::get_if<Fill>(&paint))
            canvas.fill(f->area, f->colour, f->opacity);
        else if (const auto* cl = std::get_if<Clear>(&paint))
            canvas.clear(cl->area, cl->feather);
    }
    return canvas.finish();
}

} // namespace StyleGen
