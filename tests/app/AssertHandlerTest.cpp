/*
 * Installs the program's assertion handler and checks what it left in place. With NDEBUG that must
 * be a new handler that writes to standard error and opens no window; otherwise the earlier
 * handler must still be current.
 */
#include "app/AssertHandler.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/toplevel.h>

#include <string>

namespace
{

// Puts the handler that was current back when the test ends, whatever it asserted.
class ScopedAssertHandler
{
public:
    // The current handler can be read only by setting another, so null stands in for a moment.
    ScopedAssertHandler() : m_saved(wxSetAssertHandler(nullptr)) { wxSetAssertHandler(m_saved); }
    ~ScopedAssertHandler() { wxSetAssertHandler(m_saved); }
    wxAssertHandler_t Saved() const { return m_saved; }

private:
    wxAssertHandler_t m_saved;
};

} // namespace

TEST(AssertHandlerTest, ReleaseBuildsNoteAnAssertionAndCarryOnDebugBuildsKeepTheirHandler)
{
    ScopedAssertHandler scoped;
    InstallAssertHandler();
    // One call fetches the handler just installed and puts the earlier one back.
    const wxAssertHandler_t installed = wxSetAssertHandler(scoped.Saved());
#ifdef NDEBUG
    ASSERT_NE(installed, scoped.Saved());
    ASSERT_NE(installed, nullptr) << "assertions must still be noted";
    const size_t windowsBefore = wxTopLevelWindows.size();
    testing::internal::CaptureStderr();
    installed("Settings.cpp", 12, "Read", "!key.empty()", "empty key");
    const std::string noted = testing::internal::GetCapturedStderr();
    EXPECT_NE(noted.find("!key.empty()"), std::string::npos) << noted;
    EXPECT_NE(noted.find("Settings.cpp:12"), std::string::npos) << noted;
    EXPECT_EQ(wxTopLevelWindows.size(), windowsBefore) << "a dialog was opened";
#else
    EXPECT_EQ(installed, scoped.Saved()) << "a debug build must keep failing on assertions";
#endif
}
