// The instrument driver's C interface: the functions the instrument service calls.
//
// Conventions every implementation keeps (the simulated driver and the tests' recording fake):
// - text in and out is narrow (UTF-8); a returned text belongs to the driver and stays valid on
//   the calling thread until that thread's next I1_GetOption call; null means "no value";
// - an int result of 0 means success, and for I1_IsConnected 0 means connected;
// - the registered handler is called on a thread of the driver's own with the notification code
//   (1000 connected, 1 disconnected, 0 button pressed) and an extra value without meaning here.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define I1_API __attribute__((visibility("default")))
#else
#define I1_API
#endif

// One measured value of a sample.
typedef float I1_Cell;

typedef void (*I1_DeviceMessageHandler)(int32_t code, int32_t extra);

enum
{
    I1_NOTIFY_BUTTON = 0,
    I1_NOTIFY_DISCONNECTED = 1,
    I1_NOTIFY_CONNECTED = 1000
};

// Error codes of the driver (callers only rely on 0 meaning success).
enum
{
    I1_OK = 0,
    I1_ERR_NOT_CONNECTED = 2,
    I1_ERR_BAD_ARGUMENT = 3,
    I1_ERR_NO_SAMPLE = 4,
    // I1_KeyPressed: the button has not been pressed since the previous call.
    I1_ERR_NO_KEY_PRESSED = 5,
    // The simulated instrument has no positioning table.
    I1_ERR_NO_TABLE = 6,
    // The instrument is connected through USB, whose measuring protocol is not implemented:
    // measurement, scan, calibration and reading results fail with this code.
    I1_ERR_USB_PROTOCOL = 7
};

I1_API int32_t I1_IsConnected(void);
I1_API const char* I1_GetOption(const char* name);
I1_API int32_t I1_SetOption(const char* name, const char* value);
I1_API int32_t I1_RegisterDeviceMessageHandler(I1_DeviceMessageHandler handler);

I1_API int32_t I1_TriggerMeasurement(void);
I1_API int32_t I1_Scan(int32_t a, int32_t b, int32_t c, int32_t d);
I1_API int32_t I1_Calibrate(void);
I1_API int32_t I1_GetNumberOfAvailableSamples(void);
I1_API int32_t I1_GetSpectrum(I1_Cell cells[36], int32_t index);
I1_API int32_t I1_GetTriStimulus(I1_Cell cells[3], int32_t index);
I1_API int32_t I1_GetDensities(I1_Cell cells[4], int32_t* extra, int32_t index);

// Not an instrument operation: this driver's own report of how it finds the instrument (udev,
// each USB device it looks at and why it counts or not), one line of text per call, on the
// caller's thread or the driver's own. Null, the default, says nothing. May be set before any
// other call, and is then in force from the driver's start.
typedef void (*I1_DiagnosticHandler)(const char* line);
I1_API void I1_SetDiagnosticHandler(I1_DiagnosticHandler handler);

I1_API int32_t I1_KeyPressed(void);
I1_API int32_t I1_GetPosition(int32_t a, int32_t b);
I1_API int32_t I1_SetPosition(int32_t a, int32_t b);
I1_API int32_t I1_GoToHomePosition(void);
I1_API int32_t I1_IsTableConnected(void);

#ifdef __cplusplus
}
#endif
