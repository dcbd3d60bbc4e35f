/*
 * Computes a made-up but repeatable measurement from a serial number and an index. The two seed a
 * small generator, whose draws shape one bell curve of reflectance over a flat base. Colour and
 * density values are then derived from that curve, so the three kinds of value in a sample agree
 * with each other.
 */
#include "driver/SimSample.h"

#include <algorithm>
#include <cmath>

namespace
{

// Scrambles the bits without losing any: each step can be undone, so different inputs give
// different results.
uint64_t Mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// FNV-1a: unlike std::hash, the same in every build.
uint64_t Hash(const std::string& text)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (const char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return h;
}

// A number in [low, high) drawn from the state, which moves on.
double Draw(uint64_t& state, double low, double high)
{
    state = Mix(state);
    // The top 53 bits, as many as a double holds exactly, divided by 2^53 give a fraction from 0
    // to just below 1.
    return low + (high - low) * static_cast<double>(state >> 11) / 9007199254740992.0;
}

// A bell curve with height 1 at `mean` and its own width on each side.
double Lobe(double nm, double mean, double below, double above)
{
    const double t = (nm - mean) / (nm < mean ? below : above);
    return std::exp(-0.5 * t * t);
}

// Analytic multi-lobe fit of the CIE 1931 colour matching functions.
double MatchX(double nm)
{
    return 1.056 * Lobe(nm, 599.8, 37.9, 31.0) + 0.362 * Lobe(nm, 442.0, 16.0, 26.7) -
           0.065 * Lobe(nm, 501.1, 20.4, 26.2);
}

double MatchY(double nm)
{
    return 0.821 * Lobe(nm, 568.8, 46.9, 40.5) + 0.286 * Lobe(nm, 530.9, 16.3, 31.1);
}

double MatchZ(double nm)
{
    return 1.217 * Lobe(nm, 437.0, 11.8, 36.0) + 0.681 * Lobe(nm, 459.0, 26.0, 13.8);
}

double Density(double reflectance)
{
    // The floor keeps the logarithm finite at zero reflectance and caps the density at 4; a
    // reflectance of 0.1 gives 1.
    return -std::log10(std::max(reflectance, 1e-4));
}

double BandMean(const SimSample& sample, int firstNm, int lastNm)
{
    double sum = 0;
    int n = 0;
    // Both ends count: 600 to 700 nm reads spectrum[22] to [32], 11 values. The limits must be
    // multiples of 10 within 380 to 730.
    for (int nm = firstNm; nm <= lastNm; nm += 10, ++n)
        sum += sample.spectrum[(nm - 380) / 10];
    return sum / n;
}

} // namespace

SimSample MakeSimSample(const std::string& serial, int32_t index)
{
    uint64_t state = Hash(serial) ^ Mix(static_cast<uint64_t>(index));
    // The order of the draws is part of the result: swapping two would change every sample.
    const double peak = Draw(state, 420, 680);
    const double width = Draw(state, 30, 90);
    const double base = Draw(state, 0.03, 0.35);
    // Base and height together stay below 0.95: a base of 0.35 leaves at most 0.6.
    const double height = Draw(state, 0.1, 0.95 - base);

    SimSample sample = {};
    double x = 0, y = 0, z = 0, white = 0;
    for (int i = 0; i < 36; ++i)
    {
        const double nm = 380 + 10 * i;
        const double r = std::clamp(base + height * Lobe(nm, peak, width, width), 0.0, 1.0);
        sample.spectrum[i] = static_cast<I1_Cell>(r);
        x += r * MatchX(nm);
        y += r * MatchY(nm);
        z += r * MatchZ(nm);
        // The Y sum of a perfect white, so a reflectance of 1 throughout gives Y = 100.
        white += MatchY(nm);
    }
    sample.tristimulus[0] = static_cast<I1_Cell>(100 * x / white);
    sample.tristimulus[1] = static_cast<I1_Cell>(100 * y / white);
    sample.tristimulus[2] = static_cast<I1_Cell>(100 * z / white);
    sample.densities[0] = static_cast<I1_Cell>(Density(BandMean(sample, 600, 700)));
    sample.densities[1] = static_cast<I1_Cell>(Density(BandMean(sample, 500, 590)));
    sample.densities[2] = static_cast<I1_Cell>(Density(BandMean(sample, 400, 490)));
    sample.densities[3] = static_cast<I1_Cell>(Density(y / white));
    return sample;
}
