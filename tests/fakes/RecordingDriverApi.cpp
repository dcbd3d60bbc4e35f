// The I1_ functions of the recording fake: each records its call and answers from the script.
#include "tests/fakes/RecordingDriver.h"

#include <string>

namespace
{

RecordingDriver& Fake()
{
    return RecordingDriver::Get();
}

// Keeps a null argument visible in the log; building a std::string from a null pointer is
// undefined.
std::string Text(const char* s)
{
    return s ? s : "(null)";
}

std::string Args(int32_t a)
{
    return std::to_string(a);
}

// Args(1, 2, 3) becomes "1," + Args(2, 3), then "2," + Args(3), giving "1,2,3". The overload for
// one value ends the recursion and must stay declared above, or the lookup here would not find it.
template <typename... Rest> std::string Args(int32_t a, Rest... rest)
{
    return std::to_string(a) + "," + Args(rest...);
}

} // namespace

// The functions record first and answer second. A call held in Record therefore reads the script
// after its release: a test can hold I1_IsConnected, change the connection and see the new state
// returned.
extern "C"
{

    int32_t I1_IsConnected(void)
    {
        Fake().Record("I1_IsConnected()", "I1_IsConnected");
        return Fake().Connected();
    }

    const char* I1_GetOption(const char* name)
    {
        Fake().Record("I1_GetOption(" + Text(name) + ")", "I1_GetOption");
        // A null name is answered like an absent option, since it cannot become the std::string
        // that Option takes.
        return name ? Fake().Option(name) : nullptr;
    }

    int32_t I1_SetOption(const char* name, const char* value)
    {
        Fake().Record("I1_SetOption(" + Text(name) + "," + Text(value) + ")", "I1_SetOption");
        // A call with a null name or value is logged but changes nothing, and still returns 0.
        if (name && value)
            Fake().StoreOption(name, value);
        return 0;
    }

    int32_t I1_RegisterDeviceMessageHandler(I1_DeviceMessageHandler handler)
    {
        Fake().Record("I1_RegisterDeviceMessageHandler()", "I1_RegisterDeviceMessageHandler");
        Fake().Register(handler);
        return 0;
    }

    int32_t I1_TriggerMeasurement(void)
    {
        Fake().Record("I1_TriggerMeasurement()", "I1_TriggerMeasurement");
        return Fake().MeasurementResult();
    }

    int32_t I1_Scan(int32_t a, int32_t b, int32_t c, int32_t d)
    {
        Fake().Record("I1_Scan(" + Args(a, b, c, d) + ")", "I1_Scan");
        return Fake().MeasurementResult();
    }

    int32_t I1_Calibrate(void)
    {
        Fake().Record("I1_Calibrate()", "I1_Calibrate");
        return Fake().NextCalibrateResult();
    }

    int32_t I1_GetNumberOfAvailableSamples(void)
    {
        Fake().Record("I1_GetNumberOfAvailableSamples()", "I1_GetNumberOfAvailableSamples");
        return Fake().SampleCount();
    }

    int32_t I1_GetSpectrum(I1_Cell cells[36], int32_t index)
    {
        Fake().Record("I1_GetSpectrum(" + Args(index) + ")", "I1_GetSpectrum");
        // The values tell sample and position apart: index 2 gives 200 to 235. The caller's array
        // must have room for all 36 cells.
        for (int i = 0; i < 36; ++i)
            cells[i] = static_cast<I1_Cell>(index * 100 + i);
        return 0;
    }

    int32_t I1_GetTriStimulus(I1_Cell cells[3], int32_t index)
    {
        Fake().Record("I1_GetTriStimulus(" + Args(index) + ")", "I1_GetTriStimulus");
        for (int i = 0; i < 3; ++i)
            cells[i] = static_cast<I1_Cell>(index * 100 + i);
        return 0;
    }

    // Fills the cells by the same formula, so index 1 gives 100 to 103. `extra` is written without
    // a check and must not be null.
    int32_t I1_GetDensities(I1_Cell cells[4], int32_t* extra, int32_t index)
    {
        Fake().Record("I1_GetDensities(" + Args(index) + ")", "I1_GetDensities");
        for (int i = 0; i < 4; ++i)
            cells[i] = static_cast<I1_Cell>(index * 100 + i);
        *extra = 77;
        return 0;
    }

    int32_t I1_KeyPressed(void)
    {
        Fake().Record("I1_KeyPressed()", "I1_KeyPressed");
        // This and the four functions below return fixed, different numbers, 5 to 9, so a test can
        // notice a result passed on from the wrong function.
        return 5;
    }

    int32_t I1_GetPosition(int32_t a, int32_t b)
    {
        Fake().Record("I1_GetPosition(" + Args(a, b) + ")", "I1_GetPosition");
        return 6;
    }

    int32_t I1_SetPosition(int32_t a, int32_t b)
    {
        Fake().Record("I1_SetPosition(" + Args(a, b) + ")", "I1_SetPosition");
        return 7;
    }

    int32_t I1_GoToHomePosition(void)
    {
        Fake().Record("I1_GoToHomePosition()", "I1_GoToHomePosition");
        return 8;
    }

    int32_t I1_IsTableConnected(void)
    {
        Fake().Record("I1_IsTableConnected()", "I1_IsTableConnected");
        // Independent of SetConnected, which affects I1_IsConnected.
        return 9;
    }

} // extern "C"
