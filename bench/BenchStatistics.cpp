#include "bench/BenchStatistics.h"

#include <algorithm>
#include <cstdio>

namespace
{

double Quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double position = q * (values.size() - 1);
    const size_t below = static_cast<size_t>(position);
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - below);
}

} // namespace

double Median(std::vector<double> values)
{
    return Quantile(std::move(values), 0.5);
}

void PrintStatistics(const std::string& what, const std::vector<double>& millis)
{
    if (millis.empty())
        return;
    std::printf("%s: n=%zu median=%.1f ms p10=%.1f p90=%.1f min=%.1f max=%.1f\n", what.c_str(),
                millis.size(), Median(millis), Quantile(millis, 0.1), Quantile(millis, 0.9),
                *std::min_element(millis.begin(), millis.end()),
                *std::max_element(millis.begin(), millis.end()));
}
