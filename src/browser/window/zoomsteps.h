#pragma once
// The zoom factors a browser window steps through, as browsers do: 25 % to 500 %.

namespace ZoomSteps {

// The next step above the factor; the largest step stays.
double Larger(double factor);
// The next step below the factor; the smallest step stays.
double Smaller(double factor);

} // namespace ZoomSteps
