// Summaries of repeated measurements for the benchmarks.
#pragma once

#include <string>
#include <vector>

double Median(std::vector<double> values);

// Prints "<what>: n=N median=M ms p10=… p90=… min=… max=…" on standard output.
void PrintStatistics(const std::string& what, const std::vector<double>& millis);
