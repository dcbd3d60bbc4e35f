/*
 * Runs the gtest suite between wxEntryStart and wxEntryCleanup, with a failed assertion reported
 * at the file and line that asserted.
 */
#include "tests/harness/GuiTestMain.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

namespace
{

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wxASSERT failed in " << func.utf8_str().data() << ": " << cond.utf8_str().data() << " "
        << msg.utf8_str().data();
}

} // namespace

int RunGuiTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Installed before the toolkit starts, so that an assertion during start-up is reported too.
    wxSetAssertHandler(FailOnAssert);

    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "The toolkit could not start: GUI tests need an X display "
                             "(the test suite starts one under Xvfb).\n");
        return 1;
    }
    // Toolkit messages would pop up modal boxes and block the run.
    wxLog::SetActiveTarget(new wxLogStderr);

    const int result = RUN_ALL_TESTS();

    // wxEntry would call OnExit itself; this function replaces it, and must do so before
    // wxEntryCleanup deletes the application object.
    if (wxTheApp)
        wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
