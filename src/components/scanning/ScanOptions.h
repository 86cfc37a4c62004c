#pragma once

// The scanner options the program sets, as the scanner helper describes them,
// and how a wish is fitted to what an option allows. Plain C++: the helper uses
// it on SANE's descriptors, the program on what the helper sent, so that both
// round a wish the same way. Only the helper includes SANE's headers.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ScanOptions {

// SANE's well-known option names, in the order they are described and set:
// the mode first, since changing it may change what the others allow.
inline constexpr const char* kNames[] = {"mode", "resolution", "tl-x", "tl-y", "br-x", "br-y"};
enum Index { Mode, Resolution, TopLeftX, TopLeftY, BottomRightX, BottomRightY, Count };

enum class State : std::int32_t {
    Absent = 0,   // the device has no such option
    Offered = 1,  // active and settable by software
    ReadOnly = 2, // present, but inactive or not settable now
};
enum class Constraint : std::int32_t { None = 0, Range = 1, List = 2 };

// SANE_Unit values the program tells apart.
inline constexpr std::int32_t kUnitPixel = 1;
inline constexpr std::int32_t kUnitMm = 3;
inline constexpr std::int32_t kUnitDpi = 4;

struct Option {
    State state = State::Absent;
    bool text = false;    // a string option (the mode); otherwise a number
    bool integer = false; // SANE_TYPE_INT (or BOOL): set in whole numbers
    std::int32_t unit = 0;
    Constraint constraint = Constraint::None;
    double min = 0, max = 0, step = 0; // Range; step 0: any value between
    std::vector<double> numbers;       // List of a number option
    std::vector<std::string> texts;    // List of a string option
    double number = 0;                 // the current value
    std::string current;               // the current value of a string option

    bool offered() const { return state == State::Offered; }
};

// The most entries a list may have in the protocol; longer lists are cut.
inline constexpr std::size_t kMaxListEntries = 512;

inline bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The value the option allows nearest to the wish: clamped to a range and
// rounded to its step (never past its maximum), or the nearest list entry (the
// first of two as near). A wish that is no number keeps the current value.
inline double fitNumber(const Option& option, double wish) {
    if (!std::isfinite(wish))
        return option.number;
    double value = wish;
    if (option.constraint == Constraint::Range) {
        const double lo = std::min(option.min, option.max);
        const double hi = std::max(option.min, option.max);
        value = std::clamp(value, lo, hi);
        if (option.step > 0) {
            double steps = std::round((value - lo) / option.step);
            // A range whose width is no multiple of the step ends before its maximum.
            if (lo + steps * option.step > hi + option.step * 1e-9)
                steps = std::floor((hi - lo) / option.step + 1e-9);
            value = lo + steps * option.step;
        }
    } else if (option.constraint == Constraint::List && !option.numbers.empty()) {
        double best = option.numbers.front();
        for (double candidate : option.numbers)
            if (std::abs(candidate - wish) < std::abs(best - wish))
                best = candidate;
        value = best;
    }
    if (option.integer)
        value = std::round(value);
    return value;
}

// The list entry that matches the wish, ignoring case; empty when none does.
inline std::string fitText(const Option& option, std::string_view wish) {
    for (const std::string& candidate : option.texts)
        if (sameText(candidate, wish))
            return candidate;
    return {};
}

// Whether a scan mode is a colour or a gray one. Backends name them in their
// own ways ("Color", "Gray", "True Gray", "24bit Color"); the standard names
// are "Color" and "Gray".
enum class ModeKind { Colour, Gray, Other };
inline ModeKind kindOfMode(std::string_view mode) {
    std::string lower(mode);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("color") != std::string::npos || lower.find("colour") != std::string::npos)
        return ModeKind::Colour;
    if (lower.find("gray") != std::string::npos || lower.find("grey") != std::string::npos)
        return ModeKind::Gray;
    return ModeKind::Other;
}

// The device's mode of that kind: the standard name when it lists it, else the
// first of that kind; empty when it lists none.
inline std::string modeOfKind(const Option& mode, ModeKind kind) {
    const char* standard = kind == ModeKind::Colour ? "Color" : "Gray";
    if (std::string exact = fitText(mode, standard); !exact.empty())
        return exact;
    for (const std::string& candidate : mode.texts)
        if (kindOfMode(candidate) == kind)
            return candidate;
    return {};
}

} // namespace ScanOptions
