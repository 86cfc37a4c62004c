#pragma once

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <vector>

// A supersampled canvas that hair strands are painted on one by one, lit as
// hair is (a bright band along the strand and a tinted second one beside it),
// and then reduced to the picture the program reads.
namespace StyleGen {

struct Colour {
    float r = 0, g = 0, b = 0;
};

// One point of a strand in head units; z is its height towards the viewer
// (the round of the head, the turn of a curl), which tilts the strand for the
// light.
struct StrandPoint {
    QPointF p;
    float z = 0;
    float width = 1; // in head units
    float shade = 1; // darkening at the roots, under other hair, beside the face
};

// How a whole strand is lit and coloured.
struct StrandLook {
    Colour colour;
    float opacity = 1;
    float shine = 1;     // strength of the highlights (matte coily hair is low)
    float shift = 0.12f; // how far the highlights sit from the mirror angle
};

class StrandCanvas {
public:
    // The final picture is width x height; head units map to it by
    // `scale` and `offset` (picture = unit * scale + offset); painting happens
    // at `supersample` times that size.
    StrandCanvas(int width, int height, double scale, QPointF offset, int supersample);

    void drawStrand(const std::vector<StrandPoint>& points, const StrandLook& look);
    // Fills an area (head units) with one colour, edges antialiased.
    void fill(const QPolygonF& area, Colour colour, float opacity);
    // Makes an area background again, edges antialiased; a band `feather`
    // wide (head units) outside it is cleared by half, so hair thins out
    // towards it rather than stopping at a cut line.
    void clear(const QPolygonF& area, double feather = 0);

    // Reduced to the final size over white: background pure white, and white
    // nowhere else; 256 colours, error diffusion inside the hair only.
    QImage finish() const;

private:
    void splat(double x, double y, Colour c, float alpha);
    std::vector<float> coverageOf(const QPolygonF& area, double feather = 0) const;

    int m_width, m_height, m_ss, m_w, m_h;
    double m_scale;
    QPointF m_offset;
    struct Sample {
        float r, g, b, a; // premultiplied
    };
    std::vector<Sample> m_px;
};

} // namespace StyleGen
