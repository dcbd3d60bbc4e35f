// Summaries of repeated measurements for the benchmarks.
#pragma once

#include <vector>

// The q-quantile (0..1) of `values`, interpolated between neighbours; 0 for no values.
double Quantile(std::vector<double> values, double q);
