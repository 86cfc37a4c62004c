#include "Hairstyle.h"

#include "imaging/HeadProportions.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

// A hairstyle is drawn in "head units": x = 0 is the middle of the face,
// y = 0 the top of the skull, and a head is about 116 units wide, which is the
// size of the head in the sample portrait as the program shows it. The hair of
// each side of the parting is a band between an inner guide (the parting, the
// hairline or fringe, then down along the face) and an outer guide (the
// parting, over the crown, then down the outside); strands are drawn between
// the two, so they flow from the parting like combed hair.

namespace StyleGen {

namespace {

using Line = std::vector<QPointF>;
constexpr double kPi = std::numbers::pi;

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
        const QPointF p2 = c[size_t(i + 1)];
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

// n points evenly spaced along the line.
Line Resample(const Line& line, int n) {
    std::vector<double> acc(line.size(), 0.0);
    for (size_t i = 1; i < line.size(); ++i) {
        const QPointF d = line[i] - line[i - 1];
        acc[i] = acc[i - 1] + std::hypot(d.x(), d.y());
    }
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
// goes on in its last direction (strand tips that overshoot the guide).
QPointF At(const Line& l, double s) {
    const int n = int(l.size());
    const double f = s * (n - 1);
    if (f >= n - 1) {
        const QPointF d = l[size_t(n - 1)] - l[size_t(n - 2)];
        return l[size_t(n - 1)] + d * (f - (n - 1));
    }
    const int i = std::max(0, int(f));
    return Lerp(l[size_t(i)], l[size_t(i + 1)], f - i);
}

using HeadProportions::FaceHalfWidth;

enum class Kind { Short, Medium, Long, Men };
enum class Fringe { None, Swept, Full };

struct Style {
    Kind kind = Kind::Short;
    bool light = true;
    double scale = 1.0;
    double volume[2] = {10, 10}; // beyond the skull, left and right side
    double tipY = 110;           // where the outside of the hair ends
    double innerTipY = 110;      // where the hair beside the face ends
    double flare = 0;            // ends wider (+) or tucked in (-)
    double parting = 0;          // x of the parting
    Fringe fringe = Fringe::None;
    double edgeLeft = 50, edgeMid = 42, edgeRight = 50, splitX = 0;
    double fringeY = 64;
    double curlAmp = 0, curlFreq = 2;
    double density = 1;
    QColor base, shine;
};

constexpr double kSkull = 58; // half the skull width
constexpr double kDomeY = 52; // height of the widest point of the skull

QColor Mix(const QColor& a, const QColor& b, double t) {
    t = Clamp01(t);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// k below 1 darkens towards black, above 1 lightens towards the hair's shine.
QColor Tone(const Style& st, double k) {
    if (k <= 1)
        return Mix(Qt::black, st.base, k);
    return Mix(st.base, st.shine, k - 1);
}

QColor Jitter(Rng& rng, QColor c, int amount) {
    auto j = [&](int v) {
        return std::clamp(v + rng.below(2 * amount + 1) - amount, 0, 250);
    };
    return QColor(j(c.red()), j(c.green()), j(c.blue()));
}

Style ChooseStyle(int folder, int type, Rng& rng) {
    Style st;
    st.kind = type == 6 ? Kind::Men : type < 2 ? Kind::Short : type < 4 ? Kind::Medium : Kind::Long;
    st.light = type != 6 ? (type % 2 == 0) : rng.chance(0.35);

    static const QColor lightTones[] = {{224, 206, 166}, {214, 172, 104}, {198, 148, 84}, {192, 172, 132},
                                        {204, 134, 86},  {164, 114, 66},  {154, 120, 86}, {220, 188, 130}};
    static const QColor darkTones[] = {{74, 50, 34}, {90, 58, 38}, {54, 38, 29}, {36, 30, 27},
                                       {26, 23, 27}, {94, 46, 32}, {64, 44, 36}};
    if (st.light) {
        st.base = Jitter(rng, lightTones[rng.below(int(std::size(lightTones)))], 6);
        st.shine = Mix(st.base, QColor(255, 246, 220), 0.7);
    } else {
        st.base = Jitter(rng, darkTones[rng.below(int(std::size(darkTones)))], 4);
        st.shine = Mix(st.base, QColor(176, 150, 128), 0.55);
    }

    // Each folder leans to its own look: straight, wavy, curly, mixed, sleek.
    static constexpr double waveChance[] = {0.15, 0.6, 0.45, 0.35, 0.1, 0.3};
    static constexpr double curlChance[] = {0.05, 0.1, 0.4, 0.15, 0.0, 0.1};
    const double r = rng.uniform();
    if (r < curlChance[folder]) {
        st.curlAmp = rng.range(3.0, 5.5);
        st.curlFreq = rng.range(4.0, 6.5);
    } else if (r < curlChance[folder] + waveChance[folder]) {
        st.curlAmp = rng.range(1.5, 3.5);
        st.curlFreq = rng.range(1.6, 3.0);
    } else {
        st.curlAmp = rng.range(0.0, 0.8);
        st.curlFreq = rng.range(1.0, 2.0);
    }

    st.scale = rng.range(0.92, 1.06);
    double vol = 0;
    switch (st.kind) {
    case Kind::Short:
        vol = rng.range(6, 16);
        st.tipY = rng.range(86, 126);
        st.flare = rng.range(-8, 4);
        st.innerTipY = st.tipY + rng.range(-8, 10);
        break;
    case Kind::Medium:
        vol = rng.range(7, 17);
        st.tipY = rng.range(145, 182);
        st.flare = rng.range(-4, 16);
        st.innerTipY = st.tipY + rng.range(-14, 6);
        break;
    case Kind::Long:
        vol = rng.range(6, 14);
        st.tipY = rng.range(190, 214);
        st.flare = rng.range(10, 28);
        st.innerTipY = st.tipY + rng.range(-16, 4);
        break;
    case Kind::Men:
        vol = rng.range(6, 14);
        st.tipY = rng.range(64, 74);
        st.flare = rng.range(-4, 0);
        st.innerTipY = st.tipY + rng.range(12, 22); // sideburns
        break;
    }
    vol += st.curlAmp * 1.2;
    st.volume[0] = st.volume[1] = vol;

    // Parting and fringe.
    const double side = rng.chance(0.5) ? -1.0 : 1.0;
    const int pick = rng.below(10);
    // Men's hair sits higher on the forehead, with the temples cut back.
    const double hairline = st.kind == Kind::Men ? rng.range(30, 37) : rng.range(38, 44);
    const double temple = st.kind == Kind::Men ? rng.range(36, 42) : rng.range(48, 56);
    if (pick < 2 && st.kind != Kind::Men) {
        st.fringe = Fringe::Full;
        st.parting = side * rng.range(0, 10);
        st.fringeY = rng.range(52, 62); // down to the eyebrows
        st.edgeLeft = st.edgeRight = st.fringeY - rng.range(0, 8);
        st.edgeMid = st.fringeY;
        st.splitX = 0;
    } else if (pick < 2) {
        // A short forward fringe for men.
        st.fringe = Fringe::Full;
        st.parting = side * rng.range(0, 8);
        st.fringeY = rng.range(38, 46);
        st.edgeLeft = st.edgeRight = st.fringeY - rng.range(2, 6);
        st.edgeMid = st.fringeY;
    } else if (pick < 5) {
        // Swept across the forehead from a side parting.
        st.fringe = Fringe::Swept;
        st.parting = side * rng.range(16, 30);
        st.splitX = side * rng.range(14, 24);
        const double low = st.kind == Kind::Men ? rng.range(40, 48) : rng.range(60, 72);
        (side < 0 ? st.edgeLeft : st.edgeRight) = temple;
        (side < 0 ? st.edgeRight : st.edgeLeft) = low;
        st.edgeMid = hairline + (low - hairline) * 0.35;
    } else if (pick < 8) {
        st.fringe = Fringe::None;
        st.parting = side * rng.range(12, 30);
        st.splitX = st.parting * 0.7;
        st.edgeLeft = temple + (side < 0 ? 0 : rng.range(0, 6));
        st.edgeRight = temple + (side > 0 ? 0 : rng.range(0, 6));
        st.edgeMid = hairline;
    } else {
        // Middle parting, hair falling to both sides.
        st.fringe = Fringe::None;
        st.parting = rng.range(-3, 3);
        st.splitX = st.parting;
        st.edgeLeft = temple + rng.range(0, 6);
        st.edgeRight = temple + rng.range(0, 6);
        st.edgeMid = hairline - 2;
    }
    // The side the hair is combed to carries a little more volume.
    st.volume[st.parting < 0 ? 1 : 0] += rng.range(1, 5);
    st.density = rng.range(0.9, 1.15);
    return st;
}

// A strand as painted; width 0 is a fine one-pixel line, which Qt draws far
// faster than a stroked outline.
struct Stroke {
    Line points;
    QColor colour;
    double width;
};

// The sheen on the crown: the part of a strand in a band around the top of the
// head, where light falls on the hair.
Line ShinePart(const Line& pts) {
    const QPointF centre(0, 60);
    Line best, run;
    for (const QPointF& p : pts) {
        const QPointF d = p - centre;
        const double r = std::hypot(d.x(), d.y() * 1.1);
        if (r > 36 && r < 50 && p.y() < 50) {
            run.push_back(p);
        } else {
            if (run.size() > best.size())
                best = run;
            run.clear();
        }
    }
    return run.size() > best.size() ? run : best;
}

struct Band {
    Line inner;
    Line outer;
    double length;
};

// Top of the outer silhouette (the crown) above x.
double CrownY(double x, double vol) {
    const double rx = kSkull + vol;
    const double t = std::clamp(x / rx, -0.999, 0.999);
    return kDomeY - (kDomeY + vol) * std::sqrt(1 - t * t);
}

// The forehead edge from the left temple to the right one.
Line ForeheadEdge(const Style& st) {
    const double fl = FaceHalfWidth(st.edgeLeft);
    const double fr = FaceHalfWidth(st.edgeRight);
    Line c;
    c.emplace_back(-fl, st.edgeLeft);
    if (st.fringe == Fringe::Full) {
        c.emplace_back(-fl * 0.55, st.fringeY - 1);
        c.emplace_back(0, st.edgeMid);
        c.emplace_back(fl * 0.55, st.fringeY - 1);
    } else {
        c.emplace_back((-fl + st.splitX) / 2, (st.edgeLeft + st.edgeMid) / 2 - 1);
        c.emplace_back(st.splitX, st.edgeMid);
        c.emplace_back((fr + st.splitX) / 2, (st.edgeRight + st.edgeMid) / 2 - 1);
    }
    c.emplace_back(fr, st.edgeRight);
    return CatmullRom(c, 8);
}

double EdgeYAt(const Line& edge, double x) {
    if (x <= edge.front().x())
        return edge.front().y();
    for (size_t i = 1; i < edge.size(); ++i)
        if (x <= edge[i].x()) {
            const double dx = edge[i].x() - edge[i - 1].x();
            return dx > 0 ? edge[i - 1].y() + (edge[i].y() - edge[i - 1].y()) * (x - edge[i - 1].x()) / dx
                          : edge[i].y();
        }
    return edge.back().y();
}

Band MakeBand(const Style& st, const Line& edge, double side) {
    const int si = side < 0 ? 0 : 1;
    const double vol = st.volume[si];
    const QPointF parting(st.parting, CrownY(st.parting, std::min(st.volume[0], st.volume[1])) + 2);

    // Inner guide: from the parting down to the forehead, along the hairline or
    // fringe to the temple, then down beside the face.
    Line inner{parting};
    const double split = st.fringe == Fringe::Full ? st.parting * 0.5 : st.splitX;
    const double templeX = side < 0 ? edge.front().x() : edge.back().x();
    const double templeY = side < 0 ? edge.front().y() : edge.back().y();
    const double splitY = EdgeYAt(edge, split);
    // Both sides share this line, so the hair closes at the parting; it bows
    // to the side the hair is combed to.
    const double bow = st.parting > 2 ? -8 : st.parting < -2 ? 8 : 0;
    inner.emplace_back((parting.x() + split) / 2 + bow, parting.y() + (splitY - parting.y()) * 0.55);
    for (int i = 0; i <= 3; ++i) {
        const double x = split + (templeX - split) * i / 3.0;
        inner.emplace_back(x, EdgeYAt(edge, x) - 1);
    }
    for (double y = templeY + 14; y < st.innerTipY; y += 16)
        inner.emplace_back(side * FaceHalfWidth(y), y);
    inner.emplace_back(side * FaceHalfWidth(st.innerTipY), st.innerTipY);

    // Outer guide: over the crown, then down the outside of the head.
    Line outer{parting};
    // Men's hair is cut close at the sides and keeps its volume on top.
    const double sideVol = st.kind == Kind::Men ? vol * 0.2 + 1 : vol;
    const double rx = kSkull + sideVol;
    const double thetaP = std::asin(std::clamp(parting.x() / rx, -0.99, 0.99));
    const double thetaEnd = side * kPi / 2;
    for (int i = 1; i <= 4; ++i) {
        const double th = thetaP + (thetaEnd - thetaP) * i / 4.0;
        // A men's cut is squarer on top: flatter crown, fuller corners.
        const double c = st.kind == Kind::Men ? std::pow(std::max(0.0, std::cos(th)), 0.6) : std::cos(th);
        outer.emplace_back(rx * std::sin(th), kDomeY - (kDomeY + vol) * c);
    }
    auto down = [&](double xFactor, double flareFactor, double y) {
        outer.emplace_back(side * (kSkull + vol * xFactor + st.flare * flareFactor), y);
    };
    switch (st.kind) {
    case Kind::Short:
        down(0.9, 0.2, kDomeY + (st.tipY - kDomeY) * 0.45);
        down(0.6, 1.0, st.tipY);
        break;
    case Kind::Medium:
        down(0.95, 0.1, 85);
        down(0.85, 0.5, (85 + st.tipY) / 2);
        down(0.8, 1.0, st.tipY);
        break;
    case Kind::Long:
        down(0.95, 0.0, 88);
        down(0.85, 0.3, 130);
        down(0.8, 0.75, (130 + st.tipY) / 2);
        down(0.75, 1.0, st.tipY);
        break;
    case Kind::Men:
        // Cut short over the ear; the sideburn runs on along the face.
        outer.emplace_back(side * (rx - 1), kDomeY + (st.tipY - kDomeY) * 0.4);
        outer.emplace_back(side * (kSkull - 6 + st.flare), st.tipY);
        break;
    }
    Band band;
    band.inner = Resample(CatmullRom(inner, 10), 48);
    band.outer = Resample(CatmullRom(outer, 10), 48);
    double len = 0;
    for (size_t i = 1; i < band.outer.size(); ++i) {
        const QPointF d = band.outer[i] - band.outer[i - 1];
        len += std::hypot(d.x(), d.y());
    }
    band.length = len;
    return band;
}

// One strand of a band: u across the band (0 inner, 1 outer), with the wave of
// its lock so that neighbouring strands wave together.
struct StrandShape {
    double u;
    double lockU;  // the middle of its lock, where the tip gathers
    double gather; // how strongly the tip gathers into the lock
    double phase;  // wave phase of the lock
    double wobble; // small own deviation
    double wobblePh;
    double start, end;
};

Line StrandPoints(const Style& st, const Band& b, const StrandShape& sh, double side) {
    // Enough points for the length of the strand and for its waves.
    const double span = sh.end - sh.start;
    const int n = std::clamp(int(b.length * span / 9 + st.curlFreq * span * 7), 8, 56);
    Line base(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const double s = sh.start + span * i / n;
        const double u = sh.u + (sh.lockU - sh.u) * sh.gather * SmoothStep(0.7, 1.05, s);
        base[size_t(i)] = Lerp(At(b.inner, s), At(b.outer, s), u);
    }
    // The two sine waves advance by a fixed angle per point: a rotation is far
    // cheaper than a sine per point, and there are many points.
    const double waveStep = 2 * kPi * st.curlFreq * span / n;
    const double ownStep = 3 * kPi * span / n;
    const double waveStart = 2 * kPi * st.curlFreq * sh.start + sh.phase;
    const double ownStart = 3 * kPi * sh.start + sh.wobblePh;
    double ws = std::sin(waveStart), wc = std::cos(waveStart);
    double os = std::sin(ownStart), oc = std::cos(ownStart);
    const double wsd = std::sin(waveStep), wcd = std::cos(waveStep);
    const double osd = std::sin(ownStep), ocd = std::cos(ownStep);
    Line pts(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const double s = sh.start + span * i / n;
        QPointF dir = base[size_t(std::min(i + 1, n))] - base[size_t(std::max(i - 1, 0))];
        const double len = std::hypot(dir.x(), dir.y());
        if (len > 1e-6)
            dir /= len;
        const QPointF normal(-dir.y(), dir.x());
        const double amp = st.curlAmp * SmoothStep(0.12, 0.45, s);
        pts[size_t(i)] = base[size_t(i)] + normal * (amp * ws + sh.wobble * os) * side;
        const double ws2 = ws * wcd + wc * wsd;
        wc = wc * wcd - ws * wsd;
        ws = ws2;
        const double os2 = os * ocd + oc * osd;
        oc = oc * ocd - os * osd;
        os = os2;
    }
    return pts;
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

QImage DrawHairstyle(int folder, int type, int number) {
    Rng rng(0x5EEDull * 1000003ull + quint64(folder) * 7919ull + quint64(type) * 104729ull +
            quint64(number) * 1299709ull);
    rng.next();
    const Style st = ChooseStyle(folder, type, rng);
    const Line edge = ForeheadEdge(st);
    const Band bands[2] = {MakeBand(st, edge, -1), MakeBand(st, edge, 1)};

    // The strands, in painting order: dark under-layer, mid tones, light strands.
    std::vector<Stroke> strokes;
    const double lockCount = st.kind == Kind::Long ? 12 : st.kind == Kind::Medium ? 10 : 8;
    for (int si = 0; si < 2; ++si) {
        const double side = si == 0 ? -1 : 1;
        const Band& b = bands[si];
        std::vector<double> lockPhase(size_t(lockCount) + 1);
        std::vector<double> lockTip(size_t(lockCount) + 1);
        for (size_t k = 0; k < lockPhase.size(); ++k) {
            lockPhase[k] = rng.range(-0.6, 0.6);
            lockTip[k] = st.kind == Kind::Long     ? rng.range(4, 16)
                         : st.kind == Kind::Medium ? rng.range(3, 12)
                                                   : rng.range(1, 7);
        }
        // Dark broad strands give depth, mid tones the body of the hair, fine
        // light ones the texture, and the last pass the sheen on the crown.
        struct Pass {
            int count;
            double kLo, kHi, wLo, wHi, alphaLo, alphaHi, endMax;
            bool shine;
        };
        const Pass passes[] = {
            {int(34 * st.density), 0.5, 0.75, 1.8, 2.6, 0.8, 0.9, 0.97, false},
            {int(100 * st.density), 0.75, 1.1, 0, 0, 0.6, 1.0, 2, false},
            {int(60 * st.density), 1.1, 1.5, 0, 0, 0.35, 0.75, 2, false},
            {int(70 * st.density), 1.3, 1.9, 0, 0, 0.5, 0.9, 2, true},
        };
        for (const Pass& pass : passes) {
            for (int i = 0; i < pass.count; ++i) {
                StrandShape sh;
                sh.u = (i + rng.uniform()) / pass.count * 1.04 - 0.01;
                const int lock = std::clamp(int(sh.u * lockCount + 0.5), 0, int(lockCount));
                sh.lockU = std::clamp(lock / lockCount, 0.03, 0.97);
                sh.gather = rng.range(0.3, 0.75);
                sh.phase = lockPhase[size_t(lock)] + sh.u * 0.8;
                sh.wobble = rng.range(-0.8, 0.8);
                sh.wobblePh = rng.range(0, 2 * kPi);
                sh.start = rng.range(0.0, 0.06);
                // Strands in the middle of a lock reach furthest: pointed tips.
                const double offCentre = std::abs(sh.u * lockCount - lock);
                const double tipPx = lockTip[size_t(lock)] * (1 - 1.6 * offCentre) + rng.range(-3, 2);
                sh.end = std::min(pass.endMax, 1.0 + tipPx / b.length);
                double k = rng.range(pass.kLo, pass.kHi);
                // Deeper tone towards the face and the outside: the band is rounded.
                k *= 0.88 + 0.12 * std::sin(kPi * Clamp01(sh.u));
                QColor c = Tone(st, k);
                c.setAlphaF(float(rng.range(pass.alphaLo, pass.alphaHi)));
                Line pts = StrandPoints(st, b, sh, side);
                if (pass.shine)
                    pts = ShinePart(pts);
                if (pts.size() >= 2)
                    strokes.push_back({std::move(pts), c, rng.range(pass.wLo, pass.wHi)});
            }
        }
    }

    // A full fringe: strands from the crown down over the forehead.
    if (st.fringe == Fringe::Full) {
        const QPointF crown(st.parting * 0.5, CrownY(st.parting, st.volume[0]) + 6);
        const double x0 = edge.front().x() * 1.02;
        const double x1 = edge.back().x() * 1.02;
        const int n = int(150 * st.density);
        const int locks = 9;
        std::vector<double> lockTip(locks + 1);
        for (double& t : lockTip)
            t = rng.range(-1, 5);
        for (int i = 0; i < n; ++i) {
            const double u = (i + rng.uniform()) / n;
            const int lock = int(u * locks + 0.5);
            const double x = x0 + (x1 - x0) * u;
            const double lockX = x0 + (x1 - x0) * lock / double(locks);
            const double tipX = x + (lockX - x) * rng.range(0.2, 0.6);
            const QPointF tip(tipX, EdgeYAt(edge, tipX) + lockTip[size_t(lock)] + rng.range(-2, 2));
            // Fringe hair comes from across the crown, not from one point, and
            // bows outwards so it follows the round of the head.
            const double startX = crown.x() + tip.x() * 0.45 + rng.range(-6, 6);
            const QPointF start(startX, CrownY(startX, st.volume[0]) + rng.range(3, 7));
            const QPointF bow = Lerp(start, tip, 0.45) + QPointF(tip.x() * 0.12, -4);
            Line pts;
            for (int j = 0; j <= 20; ++j) {
                const double t = j / 20.0;
                const QPointF p = (1 - t) * (1 - t) * start + 2 * (1 - t) * t * bow + t * t * tip;
                const double wave = st.curlAmp * 0.6 * SmoothStep(0.3, 0.8, t) *
                                    std::sin(2 * kPi * st.curlFreq * 0.5 * t + lockTip[size_t(lock)]);
                pts.push_back(p + QPointF(wave, 0));
            }
            const int pass = i % 4;
            const double k = pass == 0   ? rng.range(0.55, 0.8)
                             : pass == 3 ? rng.range(1.1, 1.5)
                                         : rng.range(0.8, 1.12);
            QColor c = Tone(st, k);
            c.setAlphaF(pass == 3 ? 0.6f : 0.9f);
            strokes.push_back({pts, c, pass == 0 ? rng.range(1.4, 2.2) : 0.0});
        }
    }

    // The solid body under the strands, slightly inside the band's ends so the
    // tips stay loose.
    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    for (int si = 0; si < 2; ++si) {
        const Band& b = bands[si];
        const double side = si == 0 ? -1 : 1;
        StrandShape edgeShape{0, 0, 0, 0, 0, 0, 0, 0.96};
        Line in = StrandPoints(st, b, edgeShape, side);
        edgeShape.u = edgeShape.lockU = 1;
        Line out = StrandPoints(st, b, edgeShape, side);
        QPainterPath p;
        p.moveTo(in.front());
        for (const QPointF& q : in)
            p.lineTo(q);
        for (auto it = out.rbegin(); it != out.rend(); ++it)
            p.lineTo(*it);
        p.closeSubpath();
        body.addPath(p);
    }

    // The face opening: everything inside is erased, so the face shows through.
    const double tipRoom = st.fringe == Fringe::Full ? 5 : 0.5;
    QPainterPath face;
    face.moveTo(edge.front() + QPointF(0, tipRoom));
    for (const QPointF& p : edge)
        face.lineTo(p + QPointF(0, tipRoom));
    const double bottom = 400;
    for (double y = edge.back().y() + tipRoom; y < bottom; y += 4)
        face.lineTo(FaceHalfWidth(y), y);
    face.lineTo(FaceHalfWidth(bottom), bottom);
    face.lineTo(-FaceHalfWidth(bottom), bottom);
    for (double y = bottom; y > edge.front().y() + tipRoom; y -= 4)
        face.lineTo(-FaceHalfWidth(y), y);
    face.closeSubpath();

    // Size of the picture: the hair's extent plus a small white margin.
    QRectF bounds = body.boundingRect();
    double left = bounds.left(), right = bounds.right(), top = bounds.top(), bottomY = bounds.bottom();
    for (const Stroke& s : strokes)
        for (const QPointF& p : s.points) {
            left = std::min(left, p.x() - 1);
            right = std::max(right, p.x() + 1);
            top = std::min(top, p.y() - 1);
            bottomY = std::max(bottomY, p.y() + 1);
        }
    bounds = QRectF(QPointF(left, top), QPointF(right, bottomY));
    // The scale keeps every side within 90 .. 260 pixels.
    const double margin = 4;
    const double longSide = std::max(bounds.width(), bounds.height());
    const double shortSide = std::min(bounds.width(), bounds.height());
    const double scale = std::max(std::min(st.scale, 250 / longSide), 84 / shortSide);
    const int w = int(std::ceil(bounds.width() * scale + 2 * margin));
    const int h = int(std::ceil(bounds.height() * scale + 2 * margin));
    QTransform toImage;
    toImage.translate(margin - bounds.left() * scale, margin - bounds.top() * scale);
    toImage.scale(scale, scale);

    QImage layer(w, h, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(toImage);
        QRadialGradient bodyShade(QPointF(0, 25), 150);
        bodyShade.setColorAt(0, Tone(st, 0.82));
        bodyShade.setColorAt(1, Tone(st, 0.55));
        p.fillPath(body, bodyShade);

        for (const Stroke& s : strokes) {
            p.setPen(QPen(s.colour, 0));
            if (s.width <= 0) {
                p.drawPolyline(s.points.data(), int(s.points.size()));
                continue;
            }
            // A broad strand as two fine lines side by side: it looks the same
            // at this size and costs a fraction of a stroked outline.
            for (double offset : {-0.5 * s.width, 0.5 * s.width}) {
                Line shifted = s.points;
                for (size_t i = 0; i < shifted.size(); ++i) {
                    QPointF d = s.points[std::min(i + 1, shifted.size() - 1)] - s.points[i > 0 ? i - 1 : 0];
                    const double len = std::hypot(d.x(), d.y());
                    if (len > 1e-6)
                        shifted[i] += QPointF(-d.y(), d.x()) * (offset * 0.5 / len);
                }
                p.drawPolyline(shifted.data(), int(shifted.size()));
            }
        }
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillPath(face, Qt::black);
    }

    // Onto white. Edge pixels keep the hair's colour (only a light blend) so the
    // hairstyle shows no pale fringe over a face; what is mostly empty becomes
    // white, the transparent colour.
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = qAlpha(src[x]);
            if (a < 110) {
                dst[x] = qRgb(255, 255, 255);
                continue;
            }
            const double keep = 1.0 - 0.25 * (255 - a) / 145.0;
            auto ch = [&](int c) {
                const double v = double(c) * 255.0 / a;
                return std::min(250, int(v * keep + 255 * (1 - keep) + 0.5));
            };
            dst[x] = qRgb(ch(qRed(src[x])), ch(qGreen(src[x])), ch(qBlue(src[x])));
        }
    }
    return out;
}

} // namespace StyleGen
