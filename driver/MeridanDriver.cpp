#include "driver/MeridanDriver.h"

#include "driver/Diagnostics.h"
#include "driver/SimDriver.h"

namespace
{

// Created on first use; its destructor stops the notification thread at process exit.
SimDriver& Driver()
{
    static SimDriver driver(SimStateFolder::FromEnvironment());
    return driver;
}

} // namespace

// C linkage comes from the declarations in the header.

int32_t I1_IsConnected(void)
{
    return Driver().IsConnected();
}

const char* I1_GetOption(const char* name)
{
    return Driver().GetOption(name);
}

int32_t I1_SetOption(const char* name, const char* value)
{
    return Driver().SetOption(name, value);
}

int32_t I1_RegisterDeviceMessageHandler(I1_DeviceMessageHandler handler)
{
    return Driver().RegisterDeviceMessageHandler(handler);
}

int32_t I1_TriggerMeasurement(void)
{
    return Driver().TriggerMeasurement();
}

// Only the first value counts: the number of patches to scan.
int32_t I1_Scan(int32_t a, int32_t, int32_t, int32_t)
{
    return Driver().Scan(a);
}

int32_t I1_Calibrate(void)
{
    return Driver().Calibrate();
}

int32_t I1_GetNumberOfAvailableSamples(void)
{
    return Driver().GetNumberOfAvailableSamples();
}

int32_t I1_GetSpectrum(I1_Cell cells[36], int32_t index)
{
    return Driver().GetSpectrum(cells, index);
}

int32_t I1_GetTriStimulus(I1_Cell cells[3], int32_t index)
{
    return Driver().GetTriStimulus(cells, index);
}

int32_t I1_GetDensities(I1_Cell cells[4], int32_t* extra, int32_t index)
{
    return Driver().GetDensities(cells, extra, index);
}

void I1_SetDiagnosticHandler(I1_DiagnosticHandler handler)
{
    // Without the driver: set first, it is in force when the driver starts.
    Diagnostics::SetHandler(handler);
}

int32_t I1_KeyPressed(void)
{
    return Driver().KeyPressed();
}

int32_t I1_GetPosition(int32_t, int32_t)
{
    return Driver().TableOperation();
}

int32_t I1_SetPosition(int32_t, int32_t)
{
    return Driver().TableOperation();
}

int32_t I1_GoToHomePosition(void)
{
    return Driver().TableOperation();
}

int32_t I1_IsTableConnected(void)
{
    return Driver().TableOperation();
}
