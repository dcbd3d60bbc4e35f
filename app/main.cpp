#include "app/AwarenessApp.h"

wxIMPLEMENT_APP(AwarenessApp);
