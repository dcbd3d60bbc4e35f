// Measurement results read from the instrument by MeridanDevice::GetResults. The caller owns the
// record and its cells.
#pragma once

#include "driver/MeridanDriver.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

struct MeridanResults
{
    wxString kind;               // "Spectral", "Lab" or "Density"
    int32_t valuesPerSample = 0; // 36, 3 or 4
    int32_t sampleCount = 0;     // as reported by the driver: never negative, at most
                                 // MeridanDevice::MaxSamples

    // Sample i occupies the cells from i * valuesPerSample onward, as the driver wrote them.
    std::vector<I1_Cell> cells;
};
