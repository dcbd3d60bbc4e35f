/*
 * With NDEBUG defined, sends failed toolkit assertions to standard error; otherwise installs
 * nothing.
 */
#include "app/AssertHandler.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>

namespace
{

#ifdef NDEBUG
void NoteAssertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg)
{
    // The utf8_str() temporaries live until the call ends, keeping these pointers valid while it
    // prints.
    std::fprintf(stderr, "zel-meridan: toolkit assertion \"%s\" failed in %s (%s:%d): %s\n",
                 cond.utf8_str().data(), func.utf8_str().data(), file.utf8_str().data(), line,
                 msg.utf8_str().data());
}
#endif

} // namespace

void InstallAssertHandler()
{
#ifdef NDEBUG
    wxSetAssertHandler(NoteAssertion);
#endif
}
