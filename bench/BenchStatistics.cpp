/*
 * Sorts a copy, then blends the two values around a fractional rank.
 */
#include "bench/BenchStatistics.h"

#include <algorithm>

double Quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double position = q * (values.size() - 1);
    const size_t below = static_cast<size_t>(position);
    // Clamped so that q = 1 stays on the last value.
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - below);
}
