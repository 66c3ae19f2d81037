#include "browser/window/zoomsteps.h"

#include <iterator>

namespace {

constexpr double kSteps[] = {0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25,
                             1.5,  1.75, 2.0, 2.5,  3.0,  4.0, 5.0};
// The engine hands back a factor with rounding errors; closer than this counts as the step.
constexpr double kSame = 0.001;

} // namespace

namespace ZoomSteps {

double Larger(double factor)
{
    for (const double step : kSteps) {
        if (step > factor + kSame)
            return step;
    }
    return *std::rbegin(kSteps);
}

double Smaller(double factor)
{
    for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it) {
        if (*it < factor - kSame)
            return *it;
    }
    return *std::begin(kSteps);
}

} // namespace ZoomSteps
