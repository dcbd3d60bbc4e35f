/*
 * Checks which driver calls MeridanDevice makes, and in what order, by running an operation
 * against the recording fake and comparing the call strings. The tests prepare options, sample
 * counts and results on that one shared fake, then look at the traffic of the operation alone.
 * Much of it concerns the bracket around an operation: the instrument's value of a requested
 * option is saved, the requested value is set, and the saved one is written back afterwards. The
 * rest covers calibration, number parsing, result limits and locking between threads.
 */
#include "instrument/MeridanDevice.h"

#include "tests/fakes/RecordingDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using Calls = std::vector<std::string>;

// The device is a member, so it is built before SetUp runs; clearing the calls last removes the
// traffic of the preparation from the record.
class MeridanDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Driver().Reset();
        Driver().SetConnected(true);
        Driver().ClearCalls();
    }

    static RecordingDriver& Driver() { return RecordingDriver::Get(); }

    // The driver traffic of one operation, without what came before it.
    template <typename Operation> Calls TrafficOf(Operation operation)
    {
        Driver().ClearCalls();
        operation();
        return Driver().GetCalls();
    }

    MeridanDevice m_device;
};

// With nothing requested and no samples to read, the count query is all the traffic there is.
TEST_F(MeridanDeviceTest, Bracket_WithoutRequestedOptionsAddsNoOptionTraffic)
{
    EXPECT_EQ(TrafficOf([&] { m_device.GetResults("Lab"); }),
              (Calls{"I1_GetNumberOfAvailableSamples()"}));
}

// The options are requested as Recognition, Aperture but expected in name order. Only Aperture is
// read first and written back; Beep and Recognition are set without either step, and Beep is set
// although nobody requested it.
TEST_F(MeridanDeviceTest, Bracket_SavesAppliesAndRestoresInNameOrder)
{
    Driver().SetInstrumentOption("Aperture", "large");
    Driver().SetInstrumentOption("Recognition", "off");
    m_device.SetOption("Recognition", "on");
    m_device.SetOption("Aperture", "small");

    EXPECT_EQ(TrafficOf([&] { m_device.TriggerMeasurement(); }),
              (Calls{"I1_GetOption(Aperture)", "I1_SetOption(Aperture,small)",
                     "I1_SetOption(Beep,no)", "I1_SetOption(Recognition,on)",
                     "I1_TriggerMeasurement()", "I1_SetOption(Aperture,large)"}));
    EXPECT_EQ(Driver().GetInstrumentOption("Aperture"), "large");
}

TEST_F(MeridanDeviceTest, Beep_ForcedOffAfterMeasurementAndNeverSavedOrWrittenBack)
{
    Driver().SetInstrumentOption("Beep", "yes");
    // The scan is what brings Beep into later brackets: the calibration tests below, which measure
    // nothing first, expect no Beep call at all.
    m_device.Scan(1, 2, 3, 4);

    const Calls calibrate = TrafficOf([&] { m_device.Calibrate(); });
    EXPECT_EQ(calibrate.front(), "I1_SetOption(Beep,no)");
    // Reading the old value or writing "yes" back would both break the rule that the beep stays
    // off once a measurement was made.
    for (const std::string& call : calibrate)
    {
        EXPECT_NE(call, "I1_GetOption(Beep)");
        EXPECT_NE(call, "I1_SetOption(Beep,yes)");
    }
    EXPECT_EQ(m_device.GetOption("Beep"), "no");
}

// SingleEmission is the one saved value that must not go back to the instrument. Illumination
// therefore stays at D50 after the operation, while Filter returns to "none" as the last call. The
// operation here is a mere query, which shows that the bracket is not limited to measurements.
TEST_F(MeridanDeviceTest, SavedValues_WrittenBackAfterEveryLaterOperationExceptSingleEmission)
{
    Driver().SetInstrumentOption("Illumination", "SingleEmission");
    Driver().SetInstrumentOption("Filter", "none");
    m_device.SetOption("Illumination", "D50");
    m_device.SetOption("Filter", "UV");

    const Calls calls = TrafficOf([&] { m_device.IsCalibrationDue(); });
    EXPECT_EQ(calls.back(), "I1_SetOption(Filter,none)");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "I1_SetOption(Illumination,D50)"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "I1_SetOption(Illumination,SingleEmission)"),
              0);
    EXPECT_EQ(Driver().GetInstrumentOption("Illumination"), "D50");
}

TEST_F(MeridanDeviceTest, GetOption_RequestedValueWithoutAskingTheDriver)
{
    Driver().SetInstrumentOption("MeasurementMode", "ScanningReflectance");
    m_device.SetOption("Aperture", "small");

    EXPECT_EQ(TrafficOf([&] { EXPECT_EQ(m_device.GetOption("Aperture"), "small"); }), Calls{});
    // Asking twice shows that an option nobody requested is not cached: each call goes to the
    // driver again.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(
            TrafficOf([&]
                      { EXPECT_EQ(m_device.GetOption("MeasurementMode"), "ScanningReflectance"); }),
            Calls{"I1_GetOption(MeasurementMode)"});
    }
    // An option the driver has no value for comes back as empty text.
    EXPECT_EQ(m_device.GetOption("Missing"), "");
}

// The comparison is exact: only "SingleReflectance" leads to the scanning mode, and other text,
// even the same name in lower case, or no answer leads to SingleReflectance. The expected traffic
// ends with the second calibration, so the instrument is left in the mode switched to.
TEST_F(MeridanDeviceTest, Calibrate_SwitchesToTheOtherModeForTheSecondPass)
{
    const struct
    {
        const char* mode; // instrument's mode; null for no answer
        const char* switchedTo;
    } cases[] = {
        {"SingleReflectance", "ScanningReflectance"},
        {"ScanningReflectance", "SingleReflectance"},
        {"singlereflectance", "SingleReflectance"},
        {nullptr, "SingleReflectance"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode ? c.mode : "(null)");
        if (c.mode)
            Driver().SetInstrumentOption("MeasurementMode", c.mode);
        else
            Driver().RemoveInstrumentOption("MeasurementMode");
        // The first pass must succeed with 0 for the second to run; the 9 then shows that the
        // second pass's result is returned.
        Driver().SetCalibrateResults({0, 9});
        int32_t result = 0;
        EXPECT_EQ(TrafficOf([&] { result = m_device.Calibrate(); }),
                  (Calls{"I1_Calibrate()", "I1_GetOption(MeasurementMode)",
                         std::string("I1_SetOption(MeasurementMode,") + c.switchedTo + ")",
                         "I1_Calibrate()"}));
        EXPECT_EQ(result, 9);
    }
}

// A result other than 0 ends the calibration before the mode is even read.
TEST_F(MeridanDeviceTest, Calibrate_FailedFirstPassIsReturnedWithoutSecondPass)
{
    Driver().SetCalibrateResults({5});
    int32_t result = 0;
    EXPECT_EQ(TrafficOf([&] { result = m_device.Calibrate(); }), Calls{"I1_Calibrate()"});
    EXPECT_EQ(result, 5);
}

// The limit lies between 7200, not yet due, and 7201, due; a negative number counts as due.
// Parsing skips leading blanks, takes a sign and stops at the first character that is no digit, so
// "  +7300s" gives 7300 and is due, while "12abc" gives 12 and is not. Text without a number and a
// missing answer are not due either.
TEST_F(MeridanDeviceTest, IsCalibrationDue_ReadsTheElapsedTimeAsSigned32BitNumber)
{
    const struct
    {
        const char* text; // null for no answer
        bool due;
    } cases[] = {
        {"7200", false},       {"7201", true},         {"-1", true},         {"", false},
        {"abc", false},        {nullptr, false},       {"  +7300s", true},   {"0", false},
        {"99999999999", true}, {"-99999999999", true}, {"4294967295", true}, {"12abc", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        if (c.text)
            Driver().SetInstrumentOption("LastCalibrationTime", c.text);
        else
            Driver().RemoveInstrumentOption("LastCalibrationTime");
        EXPECT_EQ(m_device.IsCalibrationDue(), c.due);
    }
    // Numbers outside the 32-bit range are clamped to its nearest end rather than wrapped.
    EXPECT_EQ(MeridanDevice::ParseDriverInteger("99999999999"), 2147483647);
    // The lowest value is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied.
    EXPECT_EQ(MeridanDevice::ParseDriverInteger("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(MeridanDevice::ParseDriverInteger(" -42x"), -42);
}

TEST_F(MeridanDeviceTest, GetResults_ReadsEverySampleOfTheKindInOrder)
{
    const struct
    {
        const char* kind;
        int32_t valuesPerSample;
        const char* read;
    } cases[] = {
        {"Spectral", 36, "I1_GetSpectrum"},
        {"Lab", 3, "I1_GetTriStimulus"},
        {"Density", 4, "I1_GetDensities"},
    };
    Driver().SetSampleCount(2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<MeridanResults> results;
        EXPECT_EQ(TrafficOf([&] { results = m_device.GetResults(c.kind); }),
                  (Calls{"I1_GetNumberOfAvailableSamples()", std::string(c.read) + "(0)",
                         std::string(c.read) + "(1)"}));
        ASSERT_TRUE(results);
        EXPECT_EQ(results->kind, c.kind);
        EXPECT_EQ(results->valuesPerSample, c.valuesPerSample);
        EXPECT_EQ(results->sampleCount, 2);
        // The samples lie one after another in one flat array, so the size is checked before it is
        // indexed. For Lab, cell 3 + 1 = 4 is position 1 of sample 1, hence 1 * 100 + 1 = 101.
        ASSERT_EQ(results->cells.size(), size_t(2 * c.valuesPerSample));
        // The fake writes index * 100 + position into each cell.
        EXPECT_EQ(results->cells[c.valuesPerSample + 1], 101);
    }
}

// Kinds are matched exactly, including case, and an unknown one is refused before the driver is
// asked for a count.
TEST_F(MeridanDeviceTest, GetResults_UnknownKindIsNullWithoutDriverCalls)
{
    for (const char* kind : {"spectral", "", "LAB", "Densities"})
        EXPECT_EQ(TrafficOf([&] { EXPECT_EQ(m_device.GetResults(kind), nullptr); }), Calls{});
}

// A negative count is treated as no samples. The caller still gets a result object, unlike for an
// unknown kind or a count beyond the limit, where it gets null.
TEST_F(MeridanDeviceTest, GetResults_NoSamplesOrAnErrorCountReadsNothing)
{
    for (int32_t count : {0, -3})
    {
        Driver().SetSampleCount(count);
        std::unique_ptr<MeridanResults> results;
        EXPECT_EQ(TrafficOf([&] { results = m_device.GetResults("Lab"); }),
                  Calls{"I1_GetNumberOfAvailableSamples()"});
        ASSERT_TRUE(results);
        EXPECT_EQ(results->sampleCount, 0);
        EXPECT_TRUE(results->cells.empty());
    }
}

// The limit itself is still accepted, one more is not. The largest count also guards the size
// calculation: 2147483647 samples of 36 values do not fit 32 bits. A refusal comes in the middle
// of the bracket, so the saved option must be written back on that path as well.
TEST_F(MeridanDeviceTest, GetResults_CountBeyondTheLimitFailsAndStillRestoresTheOptions)
{
    const struct
    {
        const char* kind;
        int32_t count;
        bool read;
    } cases[] = {
        {"Lab", MeridanDevice::MaxSamples, true},
        {"Lab", MeridanDevice::MaxSamples + 1, false},
        {"Spectral", 0x7fffffff, false},
        {"Density", 0x7fffffff, false},
    };
    Driver().SetInstrumentOption("Aperture", "large");
    m_device.SetOption("Aperture", "small");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.count);
        Driver().SetSampleCount(c.count);
        std::unique_ptr<MeridanResults> results;
        const Calls calls = TrafficOf([&] { results = m_device.GetResults(c.kind); });
        ASSERT_GE(calls.size(), 4u);
        EXPECT_EQ(Calls(calls.begin(), calls.begin() + 3),
                  (Calls{"I1_GetOption(Aperture)", "I1_SetOption(Aperture,small)",
                         "I1_GetNumberOfAvailableSamples()"}));
        EXPECT_EQ(calls.back(), "I1_SetOption(Aperture,large)");
        EXPECT_EQ(Driver().GetInstrumentOption("Aperture"), "large");
        if (c.read)
        {
            ASSERT_TRUE(results);
            EXPECT_EQ(results->sampleCount, c.count);
            EXPECT_EQ(results->cells.size(), size_t(c.count) * 3);
            // Three calls open the bracket, each sample takes one read, and one call restores
            // Aperture: count + 4. A refused count leaves just the 4.
            EXPECT_EQ(calls.size(), size_t(c.count) + 4);
        }
        else
        {
            EXPECT_EQ(results, nullptr);
            EXPECT_EQ(calls.size(), 4u) << "samples were read beyond the limit";
        }
    }
}

// The fake's answers 5 to 9 differ from each other, so a method forwarding to the wrong driver
// call would show. IsConnected answers 0 while connected and something else when not.
TEST_F(MeridanDeviceTest, PassThrough_ArgumentsAndResultsUnchanged)
{
    EXPECT_EQ(m_device.IsConnected(), 0);
    Driver().SetConnected(false);
    EXPECT_NE(m_device.IsConnected(), 0);
    EXPECT_EQ(m_device.PollConnection(), 0);
    EXPECT_EQ(m_device.KeyPressed(), 5);
    EXPECT_EQ(m_device.GetPosition(-1, 2147483647), 6);
    EXPECT_EQ(m_device.SetPosition(3, 4), 7);
    EXPECT_EQ(m_device.GoToHomePosition(), 8);
    EXPECT_EQ(m_device.IsTableConnected(), 9);
    const Calls calls = Driver().GetCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "I1_GetPosition(-1,2147483647)"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "I1_SetPosition(3,4)"), 1);
}

// Each bracket must be five calls in a row: read, two settings, the operation, restore. Two
// threads of 200 rounds give 2000 calls, and one foreign call inside a bracket would shift the
// pattern. Which thread goes first does not matter, so the fourth call may be either operation.
TEST_F(MeridanDeviceTest, Brackets_OfTwoThreadsNeverInterleave)
{
    Driver().SetInstrumentOption("Aperture", "large");
    m_device.SetOption("Aperture", "small");
    m_device.TriggerMeasurement(); // so that both operations force the same options
    Driver().ClearCalls();

    const int rounds = 200;
    std::thread measuring(
        [&]
        {
            for (int i = 0; i < rounds; ++i)
                m_device.TriggerMeasurement();
        });
    std::thread scanning(
        [&]
        {
            for (int i = 0; i < rounds; ++i)
                m_device.Scan(i, 0, 0, 0);
        });
    measuring.join();
    scanning.join();

    const Calls calls = Driver().GetCalls();
    ASSERT_EQ(calls.size(), size_t(2 * rounds * 5));
    for (size_t i = 0; i < calls.size(); i += 5)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i], "I1_GetOption(Aperture)");
        EXPECT_EQ(calls[i + 1], "I1_SetOption(Aperture,small)");
        EXPECT_EQ(calls[i + 2], "I1_SetOption(Beep,no)");
        EXPECT_TRUE(calls[i + 3] == "I1_TriggerMeasurement()" ||
                    calls[i + 3].rfind("I1_Scan(", 0) == 0);
        EXPECT_EQ(calls[i + 4], "I1_SetOption(Aperture,large)");
    }
}
