#include "app/AwarenessApp.h"
#include "app/AwarenessFrame.h"
#include "platform/SingleInstance.h"
#include "tests/app/AppTestSupport.h"
#include "tests/harness/WaitFor.h"
#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

using Platform::SingleInstance;
using Claim = SingleInstance::Claim;

namespace
{

// A later start in a child process, while this one pumps its events to answer: its claim.
int LaterStartInChild(const std::string& folder)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        SingleInstance later(folder, ":5");
        ::_exit(static_cast<int>(later.Start(5000)));
    }
    int status = -1;
    WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 20000);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LaterStartFixture : public MainWindowFixture
{
};

} // namespace

TEST_F(LaterStartFixture, ClosingWindowLetsTheLockGoAtOnceAndShowsNothingMore)
{
    TestFolder folder;
    const std::string path(folder.Path().utf8_str());
    SingleInstance instance(path, ":5");
    ASSERT_EQ(instance.Start(), Claim::Primary);
    AwarenessApp& app = StartedApp();
    app.AnswerLaterStarts(instance);

    AwarenessFrame* frame = OpenMainWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(LaterStartInChild(path), static_cast<int>(Claim::Forwarded));
    EXPECT_EQ(app.GetMainWindow(), frame);

    // Dismissed: until the window is destroyed, the program is ending.
    frame->Close(false);
    ASSERT_TRUE(app.IsMainWindowClosing());
    // The login agent asks this, and starts a window of its own for a plug-in when it is free.
    EXPECT_FALSE(SingleInstance(path, ":5").IsClaimed());
    // A plug-in reaching this program now brings nothing back in it.
    app.UpdateInstrumentStatus();
    EXPECT_EQ(app.GetMainWindow(), nullptr);
    // A second start takes over rather than being told a window came forward.
    EXPECT_EQ(LaterStartInChild(path), static_cast<int>(Claim::Primary));
}
