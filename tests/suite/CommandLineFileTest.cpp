#include "suite/CommandLineFile.h"

#include "tests/platform/TestSupport.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

const std::string kMarker = "*%TFFCL%*";

int ModeOf(const wxString& path)
{
    struct stat info;
    return ::stat(path.fn_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// Temporary files and the private folder both lie in the test's own folder.
class CommandLineFileTest : public ::testing::Test
{
protected:
    CommandLineFileTest()
        : m_tmpdir("TMPDIR", m_folder.Path().fn_str()),
          m_runtime("XDG_RUNTIME_DIR", m_runtimeFolder.Path().fn_str())
    {
        ::chmod(m_runtimeFolder.Path().fn_str(), 0700);
    }

    wxArrayString TempFiles() const
    {
        wxArrayString files;
        wxDir::GetAllFiles(m_folder.Path(), &files, "ProfilerCmdLine*", wxDIR_FILES);
        return files;
    }

    TestFolder m_folder;
    TestFolder m_runtimeFolder;
    ScopedEnv m_tmpdir;
    ScopedEnv m_runtime;
};

// `ascii` in UTF-16 with its byte-order mark.
std::string Utf16WithMark(const std::string& ascii, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii)
    {
        bytes += bigEndian ? '\0' : c;
        bytes += bigEndian ? c : '\0';
    }
    return bytes;
}

std::vector<wxString> Arguments(CommandLineFile& file)
{
    int count = -1;
    const wxChar* const* arguments = nullptr;
    EXPECT_TRUE(file.GetArguments(count, arguments));
    std::vector<wxString> result;
    for (int i = 0; i < count; ++i)
        result.push_back(arguments[i]);
    EXPECT_EQ(nullptr, arguments[count]);
    return result;
}

} // namespace

TEST_F(CommandLineFileTest, WriteArgumentsWritesTheMarkerAndOneUtf8LinePerArgument)
{
    const wxString path = m_folder.Sub("args");
    const wxChar* strings[] = {L"x", L"y z", L""};
    {
        CommandLineFile file(path);
        EXPECT_TRUE(file.WriteArguments(3, strings));
    }
    EXPECT_EQ(kMarker + "\nx\ny z\n\n", ReadBytes(path));

    CommandLineFile back(path);
    EXPECT_EQ(3, back.GetArgumentCount());
    EXPECT_EQ((std::vector<wxString>{"x", "y z", ""}), Arguments(back));
    EXPECT_EQ(" \"y z\" \"\"", back.GetCommandLine());
    EXPECT_TRUE(CommandLineFile::IsHandOffFile(path));

    // Rewriting replaces the whole content, and no count writes the marker alone.
    EXPECT_TRUE(back.WriteArguments(0, nullptr));
    EXPECT_EQ(kMarker + "\n", ReadBytes(path));
}

TEST_F(CommandLineFileTest, WriteCommandLineKeepsTheWholeTextAsOneArgument)
{
    const wxString path = m_folder.Sub("command");
    const wxString text = wxString::FromUTF8("-open \"My File.tif\" $X; caf\xC3\xA9 \xE8\x89\xB2");
    {
        CommandLineFile file(path);
        EXPECT_TRUE(file.WriteCommandLine(text));
    }
    // UTF-8 without a byte-order mark: the file starts with the marker itself.
    EXPECT_EQ(kMarker + "\n" + std::string(text.utf8_str()) + "\n", ReadBytes(path));

    CommandLineFile back(path);
    EXPECT_EQ(1, back.GetArgumentCount());
    EXPECT_EQ(std::vector<wxString>{text}, Arguments(back));
    // The first argument is never part of the command line.
    EXPECT_EQ("", back.GetCommandLine());
}

TEST_F(CommandLineFileTest, ReadsEveryLineEndingAndByteOrderMark)
{
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"LF", kMarker + "\na b\nc\n"},
        {"CR LF", kMarker + "\r\na b\r\nc\r\n"},
        {"CR", kMarker + "\ra b\rc\r"},
        {"no final line end", kMarker + "\na b\nc"},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + kMarker + "\na b\nc\n"},
        {"UTF-16 LE", Utf16WithMark(kMarker + "\r\na b\r\nc\r\n", false)},
        {"UTF-16 BE", Utf16WithMark(kMarker + "\na b\nc\n", true)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = m_folder.Sub(c.name);
        WriteBytes(path, c.bytes);
        EXPECT_TRUE(CommandLineFile::IsHandOffFile(path));
        CommandLineFile file(path);
        EXPECT_EQ((std::vector<wxString>{"a b", "c"}), Arguments(file));
        EXPECT_EQ(" \"c\"", file.GetCommandLine());
    }
}

TEST_F(CommandLineFileTest, IsHandOffFileNeedsTheExactMarkerOnTheFirstLine)
{
    const struct
    {
        const char* name;
        const char* bytes; // null: no file at all
        bool handOff;
    } cases[] = {
        {"marker", "*%TFFCL%*\n", true},
        {"marker alone, no line end", "*%TFFCL%*", true},
        {"trailing space", "*%TFFCL%* \nx\n", false},
        {"leading space", " *%TFFCL%*\nx\n", false},
        {"other case", "*%tffcl%*\nx\n", false},
        {"second line", "\n*%TFFCL%*\n", false},
        {"empty", "", false},
        {"missing", nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = m_folder.Sub(c.name);
        if (c.bytes)
            WriteBytes(path, c.bytes);
        EXPECT_EQ(c.handOff, CommandLineFile::IsHandOffFile(path));
    }
    EXPECT_FALSE(CommandLineFile::IsHandOffFile(m_folder.Path()));
    EXPECT_FALSE(CommandLineFile::IsHandOffFile(""));
}

TEST_F(CommandLineFileTest, AnEmptyFileHasNoArguments)
{
    const wxString path = m_folder.Sub("empty");
    WriteBytes(path, "");
    CommandLineFile file(path);
    EXPECT_EQ(0, file.GetArgumentCount());
    EXPECT_TRUE(Arguments(file).empty());
    EXPECT_EQ("", file.GetCommandLine());
}

TEST_F(CommandLineFileTest, ArgumentCopiesFollowTheLatestCall)
{
    CommandLineFile file(m_folder.Sub("copies"));
    const wxChar* first[] = {L"one", L"two"};
    file.WriteArguments(2, first);
    EXPECT_EQ((std::vector<wxString>{"one", "two"}), Arguments(file));

    const wxChar* second[] = {L"a", L"b", L"c"};
    file.WriteArguments(3, second);
    const wxChar* const* copies = file.GetArguments();
    ASSERT_NE(nullptr, copies);
    EXPECT_STREQ(L"a", copies[0]);
    EXPECT_STREQ(L"c", copies[2]);
    EXPECT_EQ(nullptr, copies[3]);
}

TEST_F(CommandLineFileTest, WithoutANameMakesANewFileOnlyItsOwnerCanRead)
{
    wxString firstName;
    {
        CommandLineFile first(wxString{});
        firstName = first.GetName();
        CommandLineFile second(wxString{});
        EXPECT_NE(firstName, second.GetName());
        EXPECT_TRUE(first.WriteCommandLine("go"));
    }
    EXPECT_EQ(m_folder.Path(), wxFileName(firstName).GetPath());
    EXPECT_TRUE(wxFileName(firstName).GetFullName().StartsWith("ProfilerCmdLine"));
    EXPECT_EQ(2u, TempFiles().size());
    // Written in place of the old file, it keeps the file's private mode; nothing deletes it.
    EXPECT_EQ(0600, ModeOf(firstName));
    EXPECT_EQ(kMarker + "\ngo\n", ReadBytes(firstName));
}

TEST_F(CommandLineFileTest, AnExistingFileIsLoadedNotReplaced)
{
    const wxString path = m_folder.Sub("existing");
    WriteBytes(path, "*%TFFCL%*\nkept\n");
    {
        CommandLineFile file(path);
        EXPECT_EQ(1, file.GetArgumentCount());
    }
    EXPECT_EQ("*%TFFCL%*\nkept\n", ReadBytes(path));
}

TEST_F(CommandLineFileTest, AnUnwritablePlaceIsSilentAndWritersStillSucceed)
{
    WriteBytes(m_folder.Sub("plain file"), "x");
    for (const wxString& path :
         {m_folder.Sub("no such folder/cmd"), m_folder.Sub("plain file/cmd")})
    {
        SCOPED_TRACE(path);
        CommandLineFile file(path);
        EXPECT_EQ(0, file.GetArgumentCount());
        EXPECT_TRUE(file.WriteCommandLine("text"));
        const wxChar* strings[] = {L"a"};
        EXPECT_TRUE(file.WriteArguments(1, strings));
        EXPECT_FALSE(wxFileExists(path));
        EXPECT_FALSE(CommandLineFile::IsHandOffFile(path));
    }
    EXPECT_EQ("x", ReadBytes(m_folder.Sub("plain file")));
}

TEST_F(CommandLineFileTest, HandOffFolderIsMadePrivateInsideThePrivateFolder)
{
    wxString folder;
    ASSERT_TRUE(CommandLineFile::GetHandOffFolder(folder));
    EXPECT_EQ(m_runtimeFolder.Sub("HXNTmpFolder"), folder);
    EXPECT_EQ(0700, ModeOf(folder));
    ASSERT_TRUE(CommandLineFile::GetHandOffFolder(folder));

    // With no private folder to be had there is no hand-off folder either.
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    const wxString fallback = m_folder.Sub(wxString::Format("zel-%lu", (unsigned long)::geteuid()));
    ASSERT_TRUE(wxFileName::Mkdir(fallback, 0777));
    ::chmod(fallback.fn_str(), 0777);
    wxString refused = "unchanged";
    EXPECT_FALSE(CommandLineFile::GetHandOffFolder(refused));
    EXPECT_FALSE(wxDirExists(fallback + "/HXNTmpFolder"));
}
