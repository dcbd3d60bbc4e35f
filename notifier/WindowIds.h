// Fixed window identifiers: the commands that travel from the notifier's controls up to the
// main window. The standard commands use the toolkit's stock identifiers (wxID_EXIT, wxID_ABOUT).
#pragma once

#include <wx/defs.h>

namespace WindowIds
{

enum
{
    ID_SUITE_LINK = 3456, // the Launch / Download hyperlink
    ID_CLOSE = 3457       // the Close button
};

static_assert(int(ID_SUITE_LINK) < int(wxID_LOWEST) && int(ID_CLOSE) < int(wxID_LOWEST),
              "fixed identifiers must not collide with the toolkit's stock ones");

} // namespace WindowIds
