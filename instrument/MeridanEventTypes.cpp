// The three instrument event types, defined in one place so that they are numbered in a fixed
// order: connection, button, measurement.
#include "instrument/MeridanButtonEvent.h"
#include "instrument/MeridanConnectionEvent.h"
#include "instrument/MeridanMeasEvent.h"

wxDEFINE_EVENT(zelEVT_MERIDAN_CONNECTION, zelMeridanConnectionEvent);
wxDEFINE_EVENT(zelEVT_MERIDAN_BUTTON, zelMeridanButtonEvent);
wxDEFINE_EVENT(zelEVT_MERIDAN_MEAS, zelMeridanMeasEvent);
