/*
 * Tests the simulated instrument through its C functions, through SimDriver objects and through a
 * command run by RunSim. These meet in the state folder: the command connects, disconnects or
 * presses, and the drivers in this process must see the change without being restarted. Each test
 * therefore begins by putting the connection into a known state.
 */
#include "tests/driver/SimCommand.h"

#include "driver/MeridanDriver.h"
#include "driver/SimDriver.h"
#include "driver/SimStateFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

void RunSimOk(const std::vector<std::string>& args)
{
    const SimResult r = RunSim(args);
    ASSERT_EQ(r.status, 0) << r.err;
}

std::string Option(const char* name)
{
    const char* value = I1_GetOption(name);
    // A null answer becomes readable text, since a std::string cannot be built from null. The copy
    // also outlives later I1_GetOption calls.
    return value ? value : "<null>";
}

std::vector<I1_Cell> Spectrum(SimDriver& driver, int32_t index)
{
    // Filled with -1, which is no valid reflectance, so a cell left unwritten shows up.
    std::vector<I1_Cell> cells(36, -1);
    EXPECT_EQ(driver.GetSpectrum(cells.data(), index), I1_OK);
    return cells;
}

} // namespace

TEST(DriverInstrument, State_PersistsAcrossProgramStartsAndEveryProgramSeesChanges)
{
    RunSimOk({"connect", "4711"});
    {
        SimDriver startedLater{SimStateFolder::FromEnvironment()};
        EXPECT_EQ(startedLater.IsConnected(), I1_OK);
        EXPECT_STREQ(startedLater.GetOption("SerialNumber"), "4711");
    }
    EXPECT_EQ(I1_IsConnected(), I1_OK);
    EXPECT_EQ(Option("SerialNumber"), "4711");

    RunSimOk({"connect", "4712"});
    EXPECT_EQ(Option("SerialNumber"), "4712");

    RunSimOk({"disconnect"});
    EXPECT_NE(I1_IsConnected(), I1_OK);
    EXPECT_EQ(I1_GetOption("SerialNumber"), nullptr);
    EXPECT_NE(SimDriver(SimStateFolder::FromEnvironment()).IsConnected(), I1_OK);
}

TEST(DriverInstrument, Options_RoundTripOverDefaults)
{
    RunSimOk({"connect", "4711"});
    EXPECT_EQ(Option("MeasurementMode"), "SingleReflectance");
    EXPECT_EQ(Option("Beep"), "yes");
    // The value reads as an age, not a clock time: above 7200 for a new instrument, at most 1
    // right after I1_Calibrate.
    EXPECT_GT(std::atoll(Option("LastCalibrationTime").c_str()), 7200);
    EXPECT_EQ(I1_GetOption("NeverSet"), nullptr);
    EXPECT_EQ(I1_GetOption(nullptr), nullptr);

    EXPECT_EQ(I1_SetOption("Beep", "no"), I1_OK);
    EXPECT_EQ(I1_SetOption("MeasurementMode", "ScanningReflectance"), I1_OK);
    EXPECT_EQ(I1_SetOption("Recognition", "Gr\xc3\xbcn 2"), I1_OK);
    EXPECT_EQ(Option("Beep"), "no");
    EXPECT_EQ(Option("MeasurementMode"), "ScanningReflectance");
    EXPECT_EQ(Option("Recognition"), "Gr\xc3\xbcn 2");
    // The serial cannot be set and a null value is refused; the serial read below is still the
    // connected one.
    EXPECT_NE(I1_SetOption("SerialNumber", "1"), I1_OK);
    EXPECT_NE(I1_SetOption("Beep", nullptr), I1_OK);
    EXPECT_EQ(Option("SerialNumber"), "4711");

    EXPECT_EQ(I1_Calibrate(), I1_OK);
    EXPECT_LE(std::atoll(Option("LastCalibrationTime").c_str()), 1);

    // Another thread's call must not overwrite this thread's answer.
    const char* beep = I1_GetOption("Beep");
    // beep is the raw pointer, not a copy from Option, and join makes sure the other call has
    // finished before it is read again.
    std::thread([] { I1_GetOption("MeasurementMode"); }).join();
    EXPECT_STREQ(beep, "no");

    RunSimOk({"connect", "4712"});
    EXPECT_GT(std::atoll(Option("LastCalibrationTime").c_str()), 7200) << "a new instrument";
    EXPECT_EQ(Option("Beep"), "no");
    // Options outlast the change of instrument, so these two go back to their defaults for the
    // tests that follow.
    EXPECT_EQ(I1_SetOption("Beep", "yes"), I1_OK);
    EXPECT_EQ(I1_SetOption("MeasurementMode", "SingleReflectance"), I1_OK);
}

TEST(DriverInstrument, Samples_AddedByMeasurementAndScanArePlausibleAndDeterministic)
{
    RunSimOk({"connect", "4711"});
    ASSERT_EQ(I1_GetNumberOfAvailableSamples(), 0);
    ASSERT_EQ(I1_TriggerMeasurement(), I1_OK);
    ASSERT_EQ(I1_GetNumberOfAvailableSamples(), 1);

    I1_Cell spectrum[36];
    I1_Cell xyz[3];
    I1_Cell density[4];
    int32_t extra = -1;
    ASSERT_EQ(I1_GetSpectrum(spectrum, 0), I1_OK);
    ASSERT_EQ(I1_GetTriStimulus(xyz, 0), I1_OK);
    ASSERT_EQ(I1_GetDensities(density, &extra, 0), I1_OK);
    const auto [low, high] = std::minmax_element(std::begin(spectrum), std::end(spectrum));
    EXPECT_GE(*low, 0.0f);
    EXPECT_LE(*high, 1.0f);
    EXPECT_GT(*high - *low, 0.05f) << "a flat curve is no colour";
    for (const I1_Cell v : xyz)
    {
        EXPECT_GT(v, 0.0f);
        EXPECT_LT(v, 110.0f);
    }
    for (const I1_Cell d : density)
    {
        EXPECT_GE(d, 0.0f);
        EXPECT_LE(d, 4.0f);
    }
    // The fourth density follows from Y: a Y of 10 gives -log10(0.1), which is 1, and a Y of 100
    // gives 0.
    EXPECT_NEAR(density[3], -std::log10(xyz[1] / 100), 1e-3);

    // Five scanned samples join the measured one, making six with indices 0 to 5; hence 6 and -1
    // have no sample. A scan of zero is refused and adds nothing.
    ASSERT_EQ(I1_Scan(5, 0, 0, 0), I1_OK);
    EXPECT_EQ(I1_GetNumberOfAvailableSamples(), 6);
    EXPECT_NE(I1_Scan(0, 0, 0, 0), I1_OK);
    EXPECT_EQ(I1_GetNumberOfAvailableSamples(), 6);
    EXPECT_EQ(I1_GetSpectrum(spectrum, 5), I1_OK);
    EXPECT_EQ(I1_GetSpectrum(spectrum, 6), I1_ERR_NO_SAMPLE);
    EXPECT_EQ(I1_GetTriStimulus(xyz, -1), I1_ERR_NO_SAMPLE);

    // Another program measuring the same instrument reads the same values.
    SimDriver other{SimStateFolder::FromEnvironment()};
    ASSERT_EQ(other.Scan(2), I1_OK);
    // Read again because the buffer last received sample 5. Sample 0 came from a trigger here and
    // from a scan in the other driver, yet both must match.
    ASSERT_EQ(I1_GetSpectrum(spectrum, 0), I1_OK);
    EXPECT_EQ(Spectrum(other, 0), std::vector<I1_Cell>(std::begin(spectrum), std::end(spectrum)));
    EXPECT_NE(Spectrum(other, 1), Spectrum(other, 0));
    RunSimOk({"connect", "4712"});
    EXPECT_EQ(I1_GetNumberOfAvailableSamples(), 0) << "samples belong to their instrument";
    // The other driver had two samples of the old instrument; its index 0 now belongs to the new
    // one, while spectrum still holds the old.
    ASSERT_EQ(other.TriggerMeasurement(), I1_OK);
    EXPECT_NE(Spectrum(other, 0), std::vector<I1_Cell>(std::begin(spectrum), std::end(spectrum)));
}

TEST(DriverInstrument, KeyPressed_ReportsEachNewPressOnce)
{
    RunSimOk({"connect", "4711"});
    SimDriver driver{SimStateFolder::FromEnvironment()};
    EXPECT_EQ(driver.KeyPressed(), I1_ERR_NO_KEY_PRESSED);
    // The driver exists before the press, so the press is new to it; the first KeyPressed consumes
    // it.
    RunSimOk({"press"});
    EXPECT_EQ(driver.KeyPressed(), I1_OK);
    EXPECT_EQ(driver.KeyPressed(), I1_ERR_NO_KEY_PRESSED);
}

TEST(DriverInstrument, Disconnected_EveryOperationFails)
{
    RunSimOk({"disconnect"});
    I1_Cell cells[36];
    int32_t extra = 0;
    const std::vector<std::pair<const char*, std::function<int32_t()>>> operations = {
        {"IsConnected", [] { return I1_IsConnected(); }},
        {"SetOption", [] { return I1_SetOption("Beep", "no"); }},
        {"TriggerMeasurement", [] { return I1_TriggerMeasurement(); }},
        {"Scan", [] { return I1_Scan(1, 0, 0, 0); }},
        {"Calibrate", [] { return I1_Calibrate(); }},
        {"GetSpectrum", [&] { return I1_GetSpectrum(cells, 0); }},
        {"GetTriStimulus", [&] { return I1_GetTriStimulus(cells, 0); }},
        {"GetDensities", [&] { return I1_GetDensities(cells, &extra, 0); }},
        {"KeyPressed", [] { return I1_KeyPressed(); }},
        {"GoToHomePosition", [] { return I1_GoToHomePosition(); }},
        {"IsTableConnected", [] { return I1_IsTableConnected(); }},
    };
    for (const auto& [name, operation] : operations)
        EXPECT_EQ(operation(), I1_ERR_NOT_CONNECTED) << name;
    // These two return no status code, so null and zero stand for the failure.
    EXPECT_EQ(I1_GetOption("Beep"), nullptr);
    EXPECT_EQ(I1_GetNumberOfAvailableSamples(), 0);
}
