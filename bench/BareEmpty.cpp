// The toolkit's price for a window: one empty frame of the program's size, linked against the
// toolkit alone. A yardstick for the start-up benchmark, never shipped.
#include <wx/app.h>
#include <wx/frame.h>

class BareEmptyApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare");
        frame->SetClientSize(460, 350);
        frame->Centre(wxBOTH);
        frame->Show(true);
        return true;
    }
};

wxIMPLEMENT_APP(BareEmptyApp);
