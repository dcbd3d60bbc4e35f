#include "platform/Processes.h"

#include "tests/harness/WaitFor.h"
#include "tests/platform/TestSupport.h"

#include <wx/app.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace
{

bool IsListed(const std::string& name)
{
    const std::vector<std::string> names = Platform::ListProcessNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

char ProcessState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

} // namespace

TEST(Processes, ListsAProcessByTheWholeNameOfItsProgram)
{
    TestFolder folder;
    const std::string name = "zel walk probe with a long name";
    const wxString program = folder.Sub(wxString::FromUTF8(name));
    CopyExecutable("/bin/sleep", program);

    EXPECT_FALSE(IsListed(name));
    {
        ScopedChild child(program, {std::string(program.fn_str()), "30"});
        // Until its exec the child bears this program's command line.
        EXPECT_TRUE(WaitFor([&] { return IsListed(name); }, 5000));
        // The kernel's own name is cut to 15 bytes; that is not the name a user sees.
        EXPECT_FALSE(IsListed(name.substr(0, 15)));
    }
    EXPECT_FALSE(IsListed(name));
}

TEST(Processes, FallsBackToTheKernelNameForAProcessWithoutCommandLine)
{
    TestFolder folder;
    const wxString program = folder.Sub("zel-zombie-probe-named-long");
    CopyExecutable("/bin/true", program);

    // A process that has ended but is not yet reaped keeps only its kernel name.
    ScopedChild child(program, {std::string(program.fn_str())});
    ASSERT_TRUE(WaitFor([&] { return ProcessState(child.Pid()) == 'Z'; }, 5000));
    EXPECT_TRUE(IsListed("zel-zombie-prob"));
    EXPECT_FALSE(IsListed("zel-zombie-probe-named-long"));
}

TEST(Processes, ExecutablePathNamesThisTestProgram)
{
    const wxString path = Platform::GetExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(wxFileName(path).IsAbsolute());

    wxFileName program(wxTheApp->argv[0]);
    program.MakeAbsolute();
    EXPECT_EQ(program.GetFullName(), wxFileName(path).GetFullName());
    EXPECT_TRUE(wxFileName(path).SameAs(program));
}
