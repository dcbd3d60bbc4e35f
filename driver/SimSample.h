// One simulated measurement: a smooth reflectance curve with its tristimulus and density values.
#pragma once

#include "driver/MeridanDriver.h"

#include <cstdint>
#include <string>

struct SimSample
{
    // Reflectance 0..1 at 380, 390, ... 730 nm.
    I1_Cell spectrum[36];
    // CIE XYZ (2° observer, equal-energy light), Y = 100 for a perfect white.
    I1_Cell tristimulus[3];
    // Cyan, magenta, yellow and visual density, each -log10 of the reflectance its filter sees.
    I1_Cell densities[4];
};

// The same serial and index always give the same sample; neighbouring indices give unrelated
// colours.
SimSample MakeSimSample(const std::string& serial, int32_t index);
