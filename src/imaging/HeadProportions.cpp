/*
 * Interpolates the face opening's half-width from a table of heights and half-widths, easing
 * between neighbours with smoothstep and holding the end values outside the table; for y = 30, t =
 * 0.5 and the result is 34 + 4 × 0.5 = 36.
 */
#include "imaging/HeadProportions.h"

#include <algorithm>
#include <iterator>

namespace HeadProportions {

double FaceHalfWidth(double y) {
    static constexpr double ys[] = {20, 40, 55, 75, 95, 112, 128, 142, 155, 175, 205, 240, 320};
    static constexpr double xs[] = {34, 38, 41, 43, 43, 40, 34, 28, 26, 27, 34, 42, 52};
    constexpr int n = int(std::size(ys));
    const auto smoothStep = [](double e0, double e1, double x) {
        const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
        return t * t * (3 - 2 * t);
    };
    if (y <= ys[0])
        return xs[0];
    for (int i = 1; i < n; ++i)
        if (y <= ys[i])
            return xs[i - 1] + (xs[i] - xs[i - 1]) * smoothStep(ys[i - 1], ys[i], y);
    return xs[n - 1];
}

} // namespace HeadProportions
