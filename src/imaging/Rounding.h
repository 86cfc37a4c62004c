#pragma once

#include <cfenv>
#include <cmath>

// Rounds half to even (0.5 -> 0, 1.5 -> 2, 2.5 -> 2), whatever rounding mode
// the caller left set. The floating-point colour operations and the scale
// factors of the program all round this way. The long double form keeps the
// extended precision of the colour mix.
template <typename Real> Real RoundHalfEven(Real value) {
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const Real rounded = std::nearbyint(value);
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
    return rounded;
}
