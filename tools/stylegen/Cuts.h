#pragma once

#include <vector>

// The cuts of the sample library, each described by a handful of measures in
// head units (x = 0 in the middle of the face, y = 0 at the top of the skull,
// the skull 116 units wide) from which its guide curves are built.
namespace StyleGen {

enum class Texture { Straight, Wavy, Curly, Coily, Locs, Braids };

// How the hair in front of the parting lies.
enum class Fringe { None, Full, Curtain, Swept, Wispy };

// How the hair on top of the head is worn: combed down from a parting, or
// lifted from the hairline in one of the men's shapes, or pulled up to a knot.
enum class Top { Parted, Quiff, Pompadour, SlickBack, Forward, Buzz, PulledUp };

enum class Gather { None, Bun, Ponytail, HalfUp };

struct Cut {
    const char* name = "";
    Texture texture = Texture::Straight;
    double tipOut = 110;   // where the hair at the outside ends
    double tipIn = 110;    // where the hair beside the face ends
    double longerSide = 0; // the right side reaches this much further (mirrored by `parting`)
    double volumeTop = 10; // above the skull
    double volumeSide = 8; // beside it
    double flare = 0;      // ends out (+) or tucked under (-)
    double parting = 0;    // x of the parting; its sign says which side
    Fringe fringe = Fringe::None;
    double fringeY = 58;
    double layers = 0.3; // 0 one length .. 1 heavily layered
    double blunt = 0.2;  // 0 tapered tips .. 1 cut straight across
    double hairline = 40;
    double temple = 52;
    Top top = Top::Parted;
    Gather gather = Gather::None;
    double sides = 1;    // close-cut sides (men) below 1
    double curlSize = 1; // scales waves and curls
    double shine = 1;    // matte coily hair is low, slicked hair high
    double density = 1;
    double lift = 0;      // men's tops: height of the lift above the crown
    int again = 0;        // the second look of the cut: longer (+1), shorter (-1), or either (0)
    double recession = 0; // the hairline rises this much at the temples (men)
    double wobble = 0;    // phase of the hairline's unevenness, one per hairstyle
};

// The cuts a type may use: 0 short, 1 medium, 2 long, 3 men.
const std::vector<Cut>& CutsOfGroup(int group);

} // namespace StyleGen
