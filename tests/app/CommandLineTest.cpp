/*
 * Feeds argument lists to AnswerCommandLine and checks the status it returns and what it writes to
 * each of its two streams. Most cases go through AnswerTo, which supplies the program name and
 * TestVersion as the version source. TestVersion counts its calls in g_versionAsked, which shows
 * whether the version was fetched without need.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

// Shared by all tests in the process, so a test that checks it sets it to zero first.
int g_versionAsked = 0;

wxString TestVersion()
{
    ++g_versionAsked;
    return "2.0-test";
}

struct Answer
{
    int status;
    std::string out;
    std::string err;
};

// The arguments exclude the program name, which is put in front: {"--help"} arrives as an argc of
// 2. With failingOut given, the output goes there and the answer's out stays empty.
Answer AnswerTo(const std::vector<const char*>& args, std::ostream* failingOut = nullptr)
{
    std::vector<const char*> argv{"zel-meridan"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::ostringstream out, err;
    const int status = AnswerCommandLine(static_cast<int>(argv.size()), argv.data(),
                                         failingOut ? *failingOut : out, err, TestVersion);
    return {status, out.str(), err.str()};
}

} // namespace

TEST(CommandLine, NoArgumentOrVerboseStartsTheProgramSilently)
{
    g_versionAsked = 0;
    const struct
    {
        std::vector<const char*> args;
        int status;
    } cases[] = {{{}, StartProgram}, {{"--verbose"}, StartVerbose}};
    for (const auto& c : cases)
    {
        const Answer answer = AnswerTo(c.args);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.out, "");
        EXPECT_EQ(answer.err, "");
    }
    EXPECT_EQ(g_versionAsked, 0);
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput)
{
    g_versionAsked = 0;
    const Answer help = AnswerTo({"--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match only at the start, so this checks the first
    // line and lets more text follow.
    EXPECT_EQ(help.out.rfind("Usage: zel-meridan [--verbose | --help | --version]\n", 0), 0u)
        << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(g_versionAsked, 0);

    const Answer version = AnswerTo({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "zel-meridan 2.0-test\n");
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(g_versionAsked, 1);
}

TEST(CommandLine, VersionFromTheBundleIsPrintedWithItsControlsEscaped)
{
    std::ostringstream out, err;
    const char* const argv[] = {"zel-meridan", "--version"};
    // Each control character must come out as \x and two upper-case hex digits: the carriage
    // return and line feed become \x0D\x0A. The answer thus stays on one line, and its only real
    // line break is the final one.
    const int status = AnswerCommandLine(
        2, argv, out, err,
        [] { return wxString::FromUTF8("2.0\x1b]0;owned\x07\r\nzel-meridan 9.9"); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.str(), "zel-meridan 2.0\\x1B]0;owned\\x07\\x0D\\x0Azel-meridan 9.9\n");
}

TEST(CommandLine, AnyOtherArgumentIsAUsageErrorNamingIt)
{
    const struct
    {
        std::vector<const char*> args;
        // The argument the message must quote. A second argument is refused even if it is valid
        // alone, so "--verbose --help" names '--help', while "file --help" already stops at
        // 'file'.
        const char* named;
    } cases[] = {
        {{"--bogus"}, "'--bogus'"},
        {{"-h"}, "'-h'"},
        {{""}, "''"},
        {{"--display=:1"}, "'--display=:1'"},
        {{"--help", "extra"}, "'extra'"},
        {{"--version", "--help"}, "'--help'"},
        {{"--verbose", "--help"}, "'--help'"},
        {{"--verbose", "--verbose"}, "'--verbose'"},
        {{"file", "--help"}, "'file'"},
    };
    for (const auto& c : cases)
    {
        const Answer answer = AnswerTo(c.args);
        EXPECT_EQ(answer.status, 2) << c.named;
        EXPECT_EQ(answer.out, "") << c.named;
        EXPECT_NE(answer.err.find(c.named), std::string::npos) << answer.err;
        EXPECT_NE(answer.err.find("zel-meridan --help"), std::string::npos) << answer.err;
    }
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenFails)
{
    for (const char* option : {"--help", "--version"})
    {
        std::ostringstream broken;
        // With badbit set every write to the stream fails, and the status must then be 1, distinct
        // from the 2 of a usage error.
        broken.setstate(std::ios::badbit);
        EXPECT_EQ(AnswerTo({option}, &broken).status, 1) << option;
    }
}
