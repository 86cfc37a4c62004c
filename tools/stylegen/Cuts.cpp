/*
 * Holds four fixed lists of cut settings (short, medium, long and men's) and hands one out by
 * group number. Each entry is built by Make, which names a default-constructed Cut and then runs a
 * lambda that overwrites only the fields that style needs, so every other field keeps the Cut's
 * default. The men's entries first run a shared base lambda and then their own assignments, so the
 * later value wins. CutsOfGroup builds all four lists together on its first call and returns
 * references into that static storage.
 */
#include "Cuts.h"

namespace StyleGen {

namespace {

// Works with any callable taking a Cut&. The Cut is default-constructed and named before setup
// runs, so setup could still overwrite the name, and any field setup does not touch keeps its
// default.
template <typename Setup> Cut Make(const char* name, Setup setup) {
    Cut c;
    c.name = name;
    setup(c);
    return c;
}

// Twelve entries. The order written here is the order of the returned vector, so inserting or
// moving one shifts the position of every entry after it.
std::vector<Cut> ShortCuts() {
    return {
        Make("pixie",
             [](Cut& c) {
                 // Each setup chains assignments with the comma operator; a chain split over two
                 // lines is two statements. Within any non-men entry no field is set twice, so the
                 // order of assignments does not change the result.
                 c.tipOut = 74, c.tipIn = 92, c.volumeTop = 9, c.volumeSide = 2, c.parting = -18;
                 c.fringe = Fringe::Swept, c.fringeY = 54, c.layers = 0.7, c.flare = -4, c.again = 1;
             }),
        Make("textured pixie",
             [](Cut& c) {
                 // The only short entry that sets top; the other eleven keep the default top.
                 c.top = Top::Forward, c.tipOut = 70, c.tipIn = 86, c.volumeTop = 21, c.volumeSide = 7;
                 c.fringeY = 50, c.layers = 0.9, c.texture = Texture::Wavy, c.curlSize = 0.5;
             }),
        Make("cropped curls",
             [](Cut& c) {
                 // tipOut and tipIn differ by only 4 here (92 against 96).
                 c.texture = Texture::Curly, c.tipOut = 92, c.tipIn = 96, c.volumeTop = 16;
                 c.volumeSide = 9, c.curlSize = 0.7, c.parting = 6, c.fringe = Fringe::Wispy;
                 c.fringeY = 52, c.again = 1;
             }),
        Make("chin bob",
             [](Cut& c) {
                 c.tipOut = 126, c.tipIn = 128, c.volumeTop = 9, c.volumeSide = 11, c.flare = -8;
                 c.blunt = 0.85, c.layers = 0.05, c.parting = 2;
             }),
        Make("A-line bob",
             [](Cut& c) {
                 // tipIn 166 against tipOut 96 is a gap of 70, the widest in the short list; every
                 // other short entry keeps the two within 18 of each other.
                 c.tipOut = 96, c.tipIn = 166, c.volumeTop = 8, c.volumeSide = 4, c.flare = -3;
                 c.blunt = 0.75, c.layers = 0.1, c.parting = -20;
             }),
        Make("asymmetric bob",
             [](Cut& c) {
                 // The only short entry that sets longerSide (44). The medium side-swept cut sets
                 // 14.
                 c.tipOut = 106, c.tipIn = 112, c.longerSide = 44, c.volumeTop = 10, c.volumeSide = 7;
                 c.blunt = 0.7, c.parting = 24, c.fringe = Fringe::Swept, c.fringeY = 66;
             }),
        Make("curly bob",
             [](Cut& c) {
                 c.texture = Texture::Curly, c.tipOut = 128, c.tipIn = 124, c.volumeTop = 18;
                 c.volumeSide = 22, c.flare = 10, c.curlSize = 0.9, c.parting = -8, c.again = 1;
             }),
        Make("French bob with fringe",
             [](Cut& c) {
                 // Like the chin bob, this sets a high blunt value, and it adds a Full fringe at
                 // fringeY 56.
                 c.tipOut = 112, c.tipIn = 116, c.volumeTop = 14, c.volumeSide = 9, c.flare = -9;
                 c.blunt = 0.9, c.fringe = Fringe::Full, c.fringeY = 56, c.again = 1;
             }),
        Make("wavy bob",
             [](Cut& c) {
                 c.texture = Texture::Wavy, c.tipOut = 130, c.tipIn = 136, c.volumeTop = 13;
                 c.volumeSide = 17, c.flare = 14, c.layers = 0.4, c.parting = -14, c.curlSize = 0.8,
                 c.again = 1;
             }),
        Make("short afro",
             [](Cut& c) {
                 // tipOut and tipIn are both 98, and hairline 36 replaces the default. No fringe
                 // is set.
                 c.texture = Texture::Coily, c.tipOut = 98, c.tipIn = 98, c.volumeTop = 24;
                 c.volumeSide = 22, c.shine = 0.3, c.hairline = 36, c.again = -1;
             }),
        Make("short shag",
             [](Cut& c) {
                 c.texture = Texture::Wavy, c.tipOut = 108, c.tipIn = 100, c.volumeTop = 15;
                 c.volumeSide = 13, c.flare = 2, c.layers = 1, c.fringe = Fringe::Wispy, c.fringeY = 56;
                 c.curlSize = 0.6, c.again = 1;
             }),
        Make("finger waves",
             [](Cut& c) {
                 // The assignments run over three statements; the third only adds fields, so
                 // nothing set earlier is overwritten. shine 1.5 is one of only two shine values
                 // set in the short list; the short afro sets the other (0.3).
                 c.texture = Texture::Wavy, c.tipOut = 104, c.tipIn = 110, c.volumeTop = 5;
                 c.volumeSide = 2, c.flare = -6, c.parting = -26, c.curlSize = 1.3, c.shine = 1.5,
                 c.again = -1;
                 c.layers = 0.1, c.fringe = Fringe::Swept, c.fringeY = 62;
             }),
    };
}

// Twelve entries, in the order their positions take in the returned vector.
std::vector<Cut> MediumCuts() {
    return {
        Make("lob",
             [](Cut& c) {
                 c.tipOut = 158, c.tipIn = 164, c.volumeTop = 8, c.volumeSide = 6, c.flare = -2;
                 c.parting = -18, c.blunt = 0.6, c.layers = 0.15;
             }),
        Make("shag",
             [](Cut& c) {
                 c.texture = Texture::Wavy, c.tipOut = 150, c.tipIn = 140, c.volumeTop = 16;
                 c.volumeSide = 14, c.flare = 12, c.layers = 1, c.fringe = Fringe::Curtain, c.fringeY = 70;
                 c.curlSize = 0.7;
             }),
        Make("layers with curtain bangs",
             [](Cut& c) {
                 c.tipOut = 168, c.tipIn = 160, c.volumeTop = 11, c.volumeSide = 10, c.flare = 8;
                 c.layers = 0.7, c.fringe = Fringe::Curtain, c.fringeY = 76;
             }),
        Make("side-swept",
             [](Cut& c) {
                 c.tipOut = 172, c.tipIn = 176, c.volumeTop = 11, c.volumeSide = 12, c.flare = 8;
                 c.parting = 26, c.fringe = Fringe::Swept, c.fringeY = 68, c.layers = 0.4;
                 c.longerSide = 14; // the hair swept over falls longer on that side
             }),
        Make("shoulder waves",
             [](Cut& c) {
                 c.texture = Texture::Wavy, c.tipOut = 172, c.tipIn = 168, c.volumeTop = 12;
                 c.volumeSide = 18, c.flare = 16, c.parting = -12, c.layers = 0.4;
             }),
        Make("shoulder curls",
             [](Cut& c) {
                 // again = -1, the value the short afro and finger waves also use; most other
                 // entries that set again use 1.
                 c.texture = Texture::Curly, c.tipOut = 164, c.tipIn = 156, c.volumeTop = 20;
                 c.volumeSide = 26, c.flare = 20, c.curlSize = 1.0, c.parting = 4, c.again = -1;
             }),
        Make("twist-out",
             [](Cut& c) {
                 // curlSize 2.2 is the largest in all four lists; the next largest is 1.3, for
                 // finger waves.
                 c.texture = Texture::Coily, c.tipOut = 140, c.tipIn = 136, c.volumeTop = 26;
                 c.volumeSide = 30, c.curlSize = 2.2, c.shine = 0.45, c.hairline = 36, c.again = 1;
             }),
        Make("medium locs",
             [](Cut& c) {
                 c.texture = Texture::Locs, c.tipOut = 134, c.tipIn = 130, c.volumeTop = 12;
                 // Writes parting 0 outright rather than leaving the default in place.
                 c.volumeSide = 9, c.flare = -2, c.parting = 0, c.shine = 0.5;
             }),
        Make("half-up",
             [](Cut& c) {
                 // Sets gather to HalfUp. tipOut 196 is the highest in the medium list.
                 c.gather = Gather::HalfUp, c.tipOut = 196, c.tipIn = 192, c.volumeTop = 6;
                 c.volumeSide = 4, c.flare = 4, c.texture = Texture::Wavy, c.curlSize = 0.6, c.again = -1;
             }),
        Make("blunt cut with fringe",
             [](Cut& c) {
                 c.tipOut = 176, c.tipIn = 176, c.volumeTop = 9, c.volumeSide = 10, c.flare = 0;
                 c.blunt = 0.9, c.layers = 0.05, c.fringe = Fringe::Full, c.fringeY = 58, c.again = 1;
             }),
        Make("flipped ends",
             [](Cut& c) {
                 c.tipOut = 150, c.tipIn = 154, c.volumeTop = 14, c.volumeSide = 10, c.flare = 26;
                 c.parting = -22, c.layers = 0.3;
             }),
        Make("medium afro",
             [](Cut& c) {
                 // volumeTop 34 and volumeSide 36 are the largest volumes in the medium list.
                 c.texture = Texture::Coily, c.tipOut = 120, c.tipIn = 116, c.volumeTop = 34;
                 c.volumeSide = 36, c.shine = 0.3, c.hairline = 35;
             }),
    };
}

// Twelve entries, in the order their positions take in the returned vector.
std::vector<Cut> LongCuts() {
    return {
        Make("long straight, centre part",
             [](Cut& c) {
                 c.tipOut = 214, c.tipIn = 210, c.volumeTop = 5, c.volumeSide = 4, c.flare = 2;
                 c.parting = 0, c.blunt = 0.4, c.layers = 0.15, c.shine = 1.3;
             }),
        Make("long straight, side part",
             [](Cut& c) {
                 c.tipOut = 196, c.tipIn = 190, c.volumeTop = 10, c.volumeSide = 10, c.flare = 16;
                 c.parting = -26, c.layers = 0.25, c.shine = 1.2, c.fringe = Fringe::Swept, c.fringeY = 72;
             }),
        Make("long layers",
             [](Cut& c) {
                 c.tipOut = 214, c.tipIn = 168, c.volumeTop = 12, c.volumeSide = 16, c.flare = 30;
                 c.layers = 0.9, c.parting = 14, c.texture = Texture::Wavy, c.curlSize = 0.4;
             }),
        Make("beach waves",
             [](Cut& c) {
                 c.texture = Texture::Wavy, c.tipOut = 194, c.tipIn = 188, c.volumeTop = 13;
                 c.volumeSide = 24, c.flare = 36, c.parting = -14, c.curlSize = 1.2, c.layers = 0.4;
             }),
        Make("long curls",
             [](Cut& c) {
                 c.texture = Texture::Curly, c.tipOut = 178, c.tipIn = 170, c.volumeTop = 22;
                 c.volumeSide = 30, c.flare = 24, c.curlSize = 1.1, c.parting = 6;
             }),
        Make("box braids",
             [](Cut& c) {
                 // tipOut 222 is the highest in all four lists.
                 c.texture = Texture::Braids, c.tipOut = 222, c.tipIn = 216, c.volumeTop = 8;
                 c.volumeSide = 12, c.flare = 34, c.parting = 0, c.shine = 0.6;
             }),
        Make("long locs",
             [](Cut& c) {
                 c.texture = Texture::Locs, c.tipOut = 168, c.tipIn = 162, c.volumeTop = 18;
                 c.volumeSide = 22, c.flare = 6, c.parting = -10, c.shine = 0.5;
             }),
        Make("long half-up",
             [](Cut& c) {
                 c.gather = Gather::HalfUp, c.tipOut = 188, c.tipIn = 184, c.volumeTop = 7;
                 c.volumeSide = 8, c.flare = 26, c.texture = Texture::Wavy, c.curlSize = 0.9;
                 c.parting = 0;
             }),
        Make("high ponytail",
             [](Cut& c) {
                 // One of two long entries with top PulledUp and a gather. Here tipIn 70 sits far
                 // below tipOut 196, a gap of 126.
                 c.gather = Gather::Ponytail, c.top = Top::PulledUp, c.tipOut = 196, c.tipIn = 70;
                 c.volumeTop = 4, c.volumeSide = 2, c.shine = 1.3, c.parting = 1;
             }),
        Make("bun",
             [](Cut& c) {
                 // tipOut and tipIn are both 70, below any tip value in the medium list.
                 c.gather = Gather::Bun, c.top = Top::PulledUp, c.tipOut = 70, c.tipIn = 70;
                 c.volumeTop = 3, c.volumeSide = 2, c.shine = 1.2;
             }),
        Make("long with full fringe",
             [](Cut& c) {
                 c.tipOut = 200, c.tipIn = 196, c.volumeTop = 9, c.volumeSide = 8, c.flare = 8;
                 c.fringe = Fringe::Full, c.fringeY = 57, c.blunt = 0.5, c.layers = 0.2;
             }),
        Make("long waves with curtain bangs",
             [](Cut& c) {
                 c.texture = Texture::Wavy, c.tipOut = 200, c.tipIn = 188, c.volumeTop = 13;
                 c.volumeSide = 16, c.flare = 20, c.fringe = Fringe::Curtain, c.fringeY = 80;
                 c.curlSize = 0.8, c.layers = 0.6;
             }),
    };
}

// Fourteen entries. Each one first calls men and then assigns its own fields.
std::vector<Cut> MensCuts() {
    // Captured by reference in every setup below. This is sound because Make runs each setup
    // before MensCuts returns, while men is still alive.
    auto men = [](Cut& c) {
        // The shared base: hairline 34, temple 40, tipOut 68, tipIn 92, sides 0.3, blunt 0.1,
        // volumeSide 3, recession 5.
        c.hairline = 34, c.temple = 40, c.tipOut = 68, c.tipIn = 92, c.sides = 0.3, c.blunt = 0.1;
        c.volumeSide = 3, c.recession = 5;
    };
    return {
        Make("buzz cut",
             [&](Cut& c) {
                 men(c);
                 // Overrides trace as follows: tipOut 68 becomes 60, tipIn 92 becomes 84,
                 // volumeSide 3 becomes 0.5 and hairline 34 becomes 30. temple, sides, blunt and
                 // recession keep the base values.
                 c.top = Top::Buzz, c.volumeTop = 1.5, c.volumeSide = 0.5, c.tipIn = 84, c.tipOut = 60;
                 c.shine = 0.4, c.hairline = 30;
             }),
        Make("crew cut",
             [&](Cut& c) {
                 men(c);
                 // volumeSide 5 replaces the base 3. tipOut and tipIn stay at 68 and 92.
                 c.top = Top::Forward, c.volumeTop = 5, c.fringeY = 37, c.lift = 2, c.volumeSide = 5;
             }),
        Make("fade with a textured top",
             [&](Cut& c) {
                 men(c);
                 // sides drops from the base 0.3 to 0.1 and volumeSide from 3 to 1.
                 c.top = Top::Forward, c.volumeTop = 21, c.volumeSide = 1, c.fringeY = 48, c.layers = 1;
                 c.lift = 14;
                 c.texture = Texture::Wavy, c.curlSize = 0.5, c.sides = 0.1;
             }),
        Make("undercut",
             [&](Cut& c) {
                 men(c);
                 // tipOut 58 is the lowest in the men's list, while tipIn keeps the base 92.
                 c.top = Top::SlickBack, c.volumeTop = 9, c.volumeSide = 0.3, c.lift = 4, c.sides = 0.05;
                 c.tipOut = 58;
                 c.parting = -14, c.shine = 1.3;
             }),
        Make("quiff",
             [&](Cut& c) {
                 men(c);
                 // Sets only top, volumeTop, lift and parting, so every base value, volumeSide 3
                 // included, stays.
                 c.top = Top::Quiff, c.volumeTop = 22, c.lift = 26, c.parting = 16;
             }),
        Make("pompadour",
             [&](Cut& c) {
                 men(c);
                 c.top = Top::Pompadour, c.volumeTop = 34, c.lift = 38, c.shine = 1.4, c.volumeSide = 2;
             }),
        Make("side part",
             [&](Cut& c) {
                 men(c);
                 // tipOut 64 replaces 68 and volumeSide 5 replaces 3.
                 c.top = Top::Parted, c.parting = -24, c.volumeTop = 9, c.tipOut = 64, c.volumeSide = 5;
                 c.shine = 1.2;
             }),
        Make("slick back",
             [&](Cut& c) {
                 men(c);
                 c.top = Top::SlickBack, c.volumeTop = 7, c.lift = 6, c.shine = 1.6, c.volumeSide = 8;
                 // tipOut 98 ends above the base tipIn 92. sides = 0.3 repeats the base value.
                 c.tipOut = 98, c.sides = 0.3;
             }),
        Make("curly top",
             [&](Cut& c) {
                 men(c);
                 c.texture = Texture::Curly, c.top = Top::Parted, c.volumeTop = 25, c.volumeSide = 7;
                 c.curlSize = 0.6, c.parting = 4, c.fringe = Fringe::Wispy, c.fringeY = 44;
             }),
        Make("man bun",
             [&](Cut& c) {
                 men(c);
                 // tipIn rises to 96 while tipOut keeps the base 68.
                 c.top = Top::PulledUp, c.gather = Gather::Bun, c.volumeTop = 3, c.tipIn = 96, c.shine = 1.1;
             }),
        Make("medium men's cut",
             [&](Cut& c) {
                 men(c);
                 // hairline 36 and temple 46 replace the base 34 and 40. sides 1 replaces 0.3, and
                 // both tips become 112.
                 c.tipOut = 112, c.tipIn = 112, c.volumeTop = 11, c.volumeSide = 9, c.sides = 1;
                 c.parting = -6, c.layers = 0.6, c.texture = Texture::Wavy, c.curlSize = 0.6;
                 c.hairline = 36, c.temple = 46;
             }),
        Make("long men's cut",
             [&](Cut& c) {
                 men(c);
                 // Takes the same hairline and temple overrides as the medium men's cut, with
                 // tipOut 168 and tipIn 160.
                 c.tipOut = 168, c.tipIn = 160, c.volumeTop = 9, c.volumeSide = 9, c.sides = 1;
                 c.parting = 2, c.layers = 0.4, c.flare = 8, c.hairline = 36, c.temple = 46;
             }),
        Make("men's afro",
             [&](Cut& c) {
                 men(c);
                 c.texture = Texture::Coily, c.tipOut = 84, c.tipIn = 94, c.volumeTop = 20;
                 c.volumeSide = 12, c.shine = 0.3, c.sides = 1;
             }),
        Make("twists",
             [&](Cut& c) {
                 men(c);
                 // The twists entry sets Locs, as the two locs cuts do, and adds a Full fringe at
                 // fringeY 50.
                 c.texture = Texture::Locs, c.tipOut = 96, c.tipIn = 96, c.volumeTop = 14;
                 c.volumeSide = 10, c.sides = 1, c.curlSize = 0.6, c.shine = 0.6, c.fringe = Fringe::Full;
                 c.fringeY = 50;
             }),
    };
}

} // namespace

// Groups 0 to 3 give short, medium, long and men's. Any other number, such as -1 or 4, gets the
// short list, so a bad group never indexes past the array.
const std::vector<Cut>& CutsOfGroup(int group) {
    // A function-local static, so the language initialises it once, on the first call, even if
    // calls overlap. All four lists are built then, whichever group is asked for.
    static const std::vector<Cut> groups[4] = {ShortCuts(), MediumCuts(), LongCuts(), MensCuts()};
    // The returned reference stays valid for the rest of the program.
    return groups[group < 0 || group > 3 ? 0 : group];
}

} // namespace StyleGen
