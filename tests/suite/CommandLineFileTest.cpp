/*
 * Checks CommandLineFile, which passes arguments on through a text file: a marker line, then one
 * line for each argument. Tests write through one object and read back through another, or plant
 * bytes and see whether they are accepted. Three rules recur: a refused write changes nothing, a
 * file that breaks the format yields no arguments at all, and an object keeps writing to the file
 * it first opened. The fixture redirects the temporary and runtime folders into folders of its
 * own, so leftovers can be found by listing them.
 */
#include "suite/CommandLineFile.h"

#include "tests/platform/TestSupport.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The first line of a hand-off file must be exactly this text. It has no line end here because the
// tests combine it with different ones.
const std::string Marker = "*%TFFCL%*";

int ModeOf(const wxString& path)
{
    struct stat info;
    // The mask keeps the permission, set-ID and sticky bits and drops the file type. A failed stat
    // gives -1, which no real mode can equal.
    return ::stat(path.fn_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// Temporary files and the private folder both lie in the test's own folder.
class CommandLineFileTest : public ::testing::Test
{
protected:
    // The runtime folder is closed to group and others because it stands for a user's private
    // folder, and one test expects to find it with mode 0700.
    CommandLineFileTest()
        : m_tmpdir("TMPDIR", m_folder.Path().fn_str()),
          m_runtime("XDG_RUNTIME_DIR", m_runtimeFolder.Path().fn_str())
    {
        ::chmod(m_runtimeFolder.Path().fn_str(), 0700);
    }

    wxArrayString TempFiles() const
    {
        // Without wxDIR_DIRS the search stays in this one folder and does not descend into
        // subfolders.
        wxArrayString files;
        wxDir::GetAllFiles(m_folder.Path(), &files, "ProfilerCmdLine*", wxDIR_FILES);
        return files;
    }

    // The order of these members matters. Both folders must exist before the two variables take
    // their paths, and since destruction runs in reverse, the variables are released before the
    // folders.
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
        // Appending single characters lets zero bytes into the string: 'a' becomes 61 00 in
        // little-endian order and 00 61 in big-endian.
        bytes += bigEndian ? '\0' : c;
        bytes += bigEndian ? c : '\0';
    }
    return bytes;
}

// Copies the arguments into strings of their own, so the result does not depend on what the object
// does later. It also checks the layout of the array on the way.
std::vector<wxString> Arguments(CommandLineFile& file)
{
    int count = -1;
    const wxChar* const* arguments = nullptr;
    EXPECT_TRUE(file.GetArguments(count, arguments));
    std::vector<wxString> result;
    for (int i = 0; i < count; ++i)
        result.push_back(arguments[i]);
    // The array ends with a null pointer just after the last argument, as argv does. This is
    // checked for an empty file too, where the first entry is already null.
    EXPECT_EQ(nullptr, arguments[count]);
    return result;
}

} // namespace

TEST_F(CommandLineFileTest, WriteArgumentsWritesTheMarkerAndOneUtf8LinePerArgument)
{
    const wxString path = m_folder.Sub("args");
    // The empty third argument must survive as an empty line, which is why the expected bytes end
    // in two line feeds.
    const wxChar* strings[] = {L"x", L"y z", L""};
    {
        CommandLineFile file(path);
        EXPECT_TRUE(file.WriteArguments(3, strings));
    }
    EXPECT_EQ(Marker + "\nx\ny z\n\n", ReadBytes(path));

    CommandLineFile back(path);
    EXPECT_EQ(3, back.GetArgumentCount());
    EXPECT_EQ((std::vector<wxString>{"x", "y z", ""}), Arguments(back));
    // The command line leaves out the first argument and puts a space and quotes around each of
    // the others, so the empty one shows as a pair of quotes.
    EXPECT_EQ(" \"y z\" \"\"", back.GetCommandLine());
    EXPECT_TRUE(CommandLineFile::IsHandOffFile(path));

    // Rewriting replaces the whole content, and no count writes the marker alone.
    EXPECT_TRUE(back.WriteArguments(0, nullptr));
    // The shorter content must not be followed by the remains of the longer one.
    EXPECT_EQ(Marker + "\n", ReadBytes(path));
}

TEST_F(CommandLineFileTest, WriteCommandLineKeepsTheWholeTextAsOneArgument)
{
    const wxString path = m_folder.Sub("command");
    // Quotes, blanks, '$' and ';' would matter to a shell or a splitter, but here they must pass
    // through as plain text in a single argument.
    const wxString text = wxString::FromUTF8("-open \"My File.tif\" $X; caf\xC3\xA9 \xE8\x89\xB2");
    {
        CommandLineFile file(path);
        EXPECT_TRUE(file.WriteCommandLine(text));
    }
    // UTF-8 without a byte-order mark: the file starts with the marker itself.
    EXPECT_EQ(Marker + "\n" + std::string(text.utf8_str()) + "\n", ReadBytes(path));

    CommandLineFile back(path);
    EXPECT_EQ(1, back.GetArgumentCount());
    EXPECT_EQ(std::vector<wxString>{text}, Arguments(back));
    // The first argument is never part of the command line.
    EXPECT_EQ("", back.GetCommandLine());
}

TEST_F(CommandLineFileTest, ReadsEveryLineEndingAndByteOrderMark)
{
    // Every row must yield the same two arguments. CR LF has to count as one line end, since
    // treating it as two would add empty arguments, and a last line without an end still counts.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"LF", Marker + "\na b\nc\n"},
        {"CR LF", Marker + "\r\na b\r\nc\r\n"},
        {"CR", Marker + "\ra b\rc\r"},
        {"no final line end", Marker + "\na b\nc"},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + Marker + "\na b\nc\n"},
        {"UTF-16 LE", Utf16WithMark(Marker + "\r\na b\r\nc\r\n", false)},
        {"UTF-16 BE", Utf16WithMark(Marker + "\na b\nc\n", true)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case name doubles as the file name, so no round reads the file of another.
        const wxString path = m_folder.Sub(c.name);
        WriteBytes(path, c.bytes);
        EXPECT_TRUE(CommandLineFile::IsHandOffFile(path));
        CommandLineFile file(path);
        EXPECT_EQ((std::vector<wxString>{"a b", "c"}), Arguments(file));
        // "a b" is the first argument and is left out. The remaining "c" is quoted although it
        // holds no blank.
        EXPECT_EQ(" \"c\"", file.GetCommandLine());
    }
}

TEST_F(CommandLineFileTest, IsHandOffFileNeedsTheExactMarkerOnTheFirstLine)
{
    // The comparison is exact: case and blanks on either side count, and the marker is not
    // searched for on later lines. A missing line end is fine, as the end of the file also ends
    // the line.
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
    // A folder and an empty name must give a plain "no" as well, not an error.
    EXPECT_FALSE(CommandLineFile::IsHandOffFile(m_folder.Path()));
    EXPECT_FALSE(CommandLineFile::IsHandOffFile(""));
}

TEST_F(CommandLineFileTest, AnEmptyFileHasNoArguments)
{
    const wxString path = m_folder.Sub("empty");
    WriteBytes(path, "");
    CommandLineFile file(path);
    // An empty file has no marker, yet asking it for arguments still succeeds and gives a valid,
    // empty array.
    EXPECT_EQ(0, file.GetArgumentCount());
    EXPECT_TRUE(Arguments(file).empty());
    EXPECT_EQ("", file.GetCommandLine());
}

TEST_F(CommandLineFileTest, ArgumentCopiesFollowTheLatestCall)
{
    CommandLineFile file(m_folder.Sub("copies"));
    const wxChar* first[] = {L"one", L"two"};
    file.WriteArguments(2, first);
    // The object reports what it has just written, without being opened anew.
    EXPECT_EQ((std::vector<wxString>{"one", "two"}), Arguments(file));

    const wxChar* second[] = {L"a", L"b", L"c"};
    file.WriteArguments(3, second);
    // The array is fetched again after the second write. It must show the three new strings, with
    // the closing null moved from index 2 to index 3.
    const wxChar* const* copies = file.GetArguments();
    ASSERT_NE(nullptr, copies);
    EXPECT_STREQ(L"a", copies[0]);
    EXPECT_STREQ(L"c", copies[2]);
    EXPECT_EQ(nullptr, copies[3]);
}

TEST_F(CommandLineFileTest, WithoutANameMakesANewPrivateFileInTheUsersOwnFolder)
{
    // Without a runtime folder: the system's one for the user where the machine has it, else one
    // in the user's cache folder; never one in the shared temporary folder.
    const wxString system =
        wxString::Format("/run/user/%lu", static_cast<unsigned long>(::geteuid()));
    struct stat info;
    // lstat does not follow a link, so a link in this place does not count as a folder. The folder
    // must also belong to the effective user and give no rights to group or others.
    const bool hasSystem = ::lstat(system.fn_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
                           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
    // The second row depends on the machine. With a usable system folder the files are expected
    // there and `own` is false; otherwise they go into the test's cache folder and `own` is true.
    const struct
    {
        const char* name;
        bool runtime; // XDG_RUNTIME_DIR left set to the test's private folder
        bool own;     // the folder is the test's own: nothing else writes there
        wxString folder;
    } cases[] = {
        {"runtime folder", true, true, m_runtimeFolder.Path()},
        {"no runtime folder", false, !hasSystem,
         hasSystem ? system : m_folder.Sub("cache/zel-meridan")},
    };
    // The temporary folder points at the test's own folder, so a file that wrongly landed there
    // would be found at the end.
    ScopedEnv tmpdir("TMPDIR", m_folder.Path().fn_str().data());
    ScopedEnv cache("XDG_CACHE_HOME", m_folder.Sub("cache").fn_str().data());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedEnv runtime("XDG_RUNTIME_DIR",
                          c.runtime ? m_runtimeFolder.Path().fn_str().data() : nullptr);
        // What the folder holds beforehand is the base for the later count. The cache folder may
        // not exist yet, and then the base stays empty.
        wxArrayString before;
        if (wxDirExists(c.folder))
            wxDir::GetAllFiles(c.folder, &before, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);

        wxString firstName;
        wxString secondName;
        {
            // The braces matter: with wxString() in their place, this line would declare a
            // function instead of an object.
            CommandLineFile first(wxString{});
            // Both objects live at the same time, so the second has to pick a name other than the
            // one already in use.
            CommandLineFile second(wxString{});
            firstName = first.GetName();
            secondName = second.GetName();
            EXPECT_TRUE(first.WriteCommandLine("go"));
        }
        EXPECT_NE(firstName, secondName);
        for (const wxString& name : {firstName, secondName})
        {
            EXPECT_EQ(c.folder, wxFileName(name).GetPath());
            EXPECT_TRUE(wxFileName(name).GetFullName().StartsWith("ProfilerCmdLine"));
            // Only the user may read or write the new file, since arguments can hold private text.
            EXPECT_EQ(0600, ModeOf(name));
        }
        EXPECT_EQ(0700, ModeOf(c.folder));
        EXPECT_EQ(Marker + "\ngo\n", ReadBytes(firstName));
        // Making a file writes nothing into it, not even the marker. The text given to the first
        // object must not turn up in the second file.
        EXPECT_EQ("", ReadBytes(secondName));

        if (c.own)
        {
            // Nothing else appeared beside them: no temporary copy, no stray file. (Others may
            // use the system's folder at the same time, so it is not counted there.)
            wxArrayString after;
            wxDir::GetAllFiles(c.folder, &after, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
            // Exactly the two named files were added. Folders are counted as well, so a stray
            // subfolder would also be noticed.
            EXPECT_EQ(before.size() + 2, after.size());
        }
        else
        {
            // Nothing here deletes hand-off files; the system's folder is tidied by the test.
            wxRemoveFile(firstName);
            wxRemoveFile(secondName);
        }
    }
    // Neither the bare name nor a name that starts with it may appear in the temporary folder.
    EXPECT_FALSE(wxFileExists(m_folder.Sub("ProfilerCmdLine")));
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(CommandLineFileTest, WritesGoToTheFileOpenedFirstNeverToWhatTheNameLaterNames)
{
    WriteBytes(m_folder.Sub("given"), "");
    // The rule must hold for a file the caller named and for one the object made itself, so both
    // go through the same steps.
    for (const bool named : {false, true})
    {
        SCOPED_TRACE(named ? "given name" : "new file");
        CommandLineFile file(named ? m_folder.Sub("given") : wxString{});
        const wxString name = file.GetName();
        ASSERT_FALSE(name.empty());
        // Someone moves the file away and puts one of their own in its place.
        const wxString moved = m_folder.Sub(named ? "moved given" : "moved new");
        // Renaming moves the name and not the file: the object still has the same file, which can
        // now be found under `moved`.
        ASSERT_TRUE(wxRenameFile(name, moved));
        WriteBytes(name, "planted\n", 0600);

        EXPECT_TRUE(file.WriteCommandLine("mine"));
        // Had the writer opened the name again, it would have overwritten the planted file.
        EXPECT_EQ("planted\n", ReadBytes(name));
        EXPECT_EQ(Marker + "\nmine\n", ReadBytes(moved));
        const wxChar* strings[] = {L"a", L"b"};
        // A second write must also go to the moved file. Its text is one byte shorter ("a\nb\n"
        // has four bytes, "mine\n" five), so a leftover byte would show that the old content was
        // not cut off.
        EXPECT_TRUE(file.WriteArguments(2, strings));
        EXPECT_EQ("planted\n", ReadBytes(name));
        EXPECT_EQ(Marker + "\na\nb\n", ReadBytes(moved));
    }
}

TEST_F(CommandLineFileTest, WritersRefuseWhatALineCannotCarryAndLeaveTheFileAsItWas)
{
    // These arrays are spelled out as numbers with a closing 0 because such code points cannot be
    // written in an ordinary wide literal.
    const wxChar aboveUnicode[] = {L'a', static_cast<wxChar>(0x110000), L'b', 0};
    const wxChar highSurrogate[] = {L'a', static_cast<wxChar>(0xD800), 0};
    const wxChar lowSurrogate[] = {static_cast<wxChar>(0xDFFF), 0};
    // A line break inside an argument would read back as two arguments, and the other characters
    // have no valid form in the file. The last argument is exactly 1,048,576 characters long, so
    // the marker and line ends push the file above 1 MB.
    const struct
    {
        const char* name;
        wxString argument;
    } cases[] = {
        {"line feed", "one\ntwo"},        {"carriage return", "one\rtwo"},
        {"CR LF", "one\r\ntwo"},          {"U+0000", wxString(L"one\0two", 7)},
        {"above U+10FFFF", aboveUnicode}, {"high surrogate", highSurrogate},
        {"low surrogate", lowSurrogate},  {"over 1 MB", wxString('x', 1024 * 1024)},
    };
    const wxString path = m_folder.Sub("refusals");
    CommandLineFile file(path);
    const wxChar* good[] = {L"kept", L"as it was"};
    ASSERT_TRUE(file.WriteArguments(2, good));
    // These bytes are the reference for all the refusals that follow. One object serves every
    // case, so damage done by an earlier refusal would also show later.
    const std::string written = ReadBytes(path);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(file.WriteCommandLine(c.argument));
        EXPECT_EQ(written, ReadBytes(path));
        // The good string comes first, so a writer that checked each argument only as it wrote it
        // would leave a partly written file.
        const wxChar* strings[] = {L"fine", c.argument.wc_str()};
        // A string ends at its first U+0000, so that case reaches WriteArguments as "one".
        if (c.argument.find(wxUniChar(0)) == wxString::npos)
        {
            EXPECT_FALSE(file.WriteArguments(2, strings));
            EXPECT_EQ(written, ReadBytes(path));
        }
        // The arguments held in memory must also stay the last ones that were accepted.
        EXPECT_EQ((std::vector<wxString>{"kept", "as it was"}), Arguments(file));
    }
    // A null array is refused when the count says there is something in it, whereas a count of 0
    // accepts one. A null pointer among the strings is refused too.
    EXPECT_FALSE(file.WriteArguments(1, nullptr));
    const wxChar* withNull[] = {L"a", nullptr};
    EXPECT_FALSE(file.WriteArguments(2, withNull));
    EXPECT_EQ(written, ReadBytes(path));
    wxArrayString files;
    wxDir::GetAllFiles(m_folder.Path(), &files);
    // The folder must hold the one file and nothing else. Temporary files would land here as well,
    // because TMPDIR points to it.
    EXPECT_EQ(wxArrayString(1, &path), files);
}

TEST_F(CommandLineFileTest, EveryUnicodeCharacterOfAnArgumentComesBack)
{
    // These are the edges of the UTF-8 lengths and of the surrogate range: U+D7FF and U+E000 lie
    // just outside it, U+7F is the last character of one byte, U+80 the first of two, and U+10FFFF
    // the highest there is.
    const wxChar extremes[] = {static_cast<wxChar>(0x10FFFF), static_cast<wxChar>(0x1F600),
                               static_cast<wxChar>(0xFFFD),   static_cast<wxChar>(0xE000),
                               static_cast<wxChar>(0xD7FF),   static_cast<wxChar>(0x80),
                               static_cast<wxChar>(0x7F),     0};
    const wxString path = m_folder.Sub("extremes");
    {
        CommandLineFile file(path);
        const wxChar* strings[] = {extremes, L"\t\"'$"};
        ASSERT_TRUE(file.WriteArguments(2, strings));
    }
    // The bytes are spelled out so that the writer is not checked by its own reader alone:
    // U+10FFFF is F4 8F BF BF, U+E000 is EE 80 80 and U+80 is C2 80.
    EXPECT_EQ(Marker + "\n\xF4\x8F\xBF\xBF\xF0\x9F\x98\x80\xEF\xBF\xBD\xEE\x80\x80\xED\x9F\xBF\xC2"
                       "\x80\x7F\n\t\"'$\n",
              ReadBytes(path));
    CommandLineFile back(path);
    EXPECT_EQ((std::vector<wxString>{extremes, "\t\"'$"}), Arguments(back));

    // A character beyond the first plane from UTF-16 (a surrogate pair) and from UTF-32.
    const wxString smile(static_cast<wxChar>(0x1F600));
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give D83D and its lower ten,
    // 0x200, give DE00, stored low byte first. The length 6 is needed because the text contains
    // zero bytes.
    const std::string utf16 =
        Utf16WithMark(Marker + "\n", false) + std::string("\x3D\xD8\x00\xDE\n\0", 6);
    // 00 00 FE FF marks big-endian UTF-32, so each marker character follows three zero bytes, and
    // U+1F600 is 00 01 F6 00.
    std::string utf32 = std::string("\0\0\xFE\xFF", 4);
    for (const char ch : Marker + "\n")
        utf32 += std::string(3, '\0') + ch;
    utf32 += std::string("\0\x01\xF6\x00", 4);
    for (const auto& bytes : {utf16, utf32})
    {
        WriteBytes(path, bytes);
        EXPECT_TRUE(CommandLineFile::IsHandOffFile(path));
        CommandLineFile file(path);
        EXPECT_EQ(std::vector<wxString>{smile}, Arguments(file));
    }
}

TEST_F(CommandLineFileTest, TextThatIsNotUnicodeIsNoHandOffFile)
{
    const std::string marker = Marker + "\n";
    // This mark begins with FF FE, just like the one for little-endian UTF-16, so the four bytes
    // have to be looked at together to tell the two apart.
    std::string utf32AboveUnicode = std::string("\xFF\xFE\0\0", 4);
    for (const char ch : marker)
        utf32AboveUnicode += std::string(1, ch) + std::string(3, '\0');
    // Read low byte first, these four bytes are 0x110000, one more than the highest character.
    utf32AboveUnicode += std::string("\0\0\x11\0", 4);
    // The byte sequences look plausible to a lenient decoder: C0 AF would give '/', ED A0 80 the
    // surrogate U+D800 and F4 90 80 80 the value 0x110000. The "b" stands in a literal of its own
    // because it would otherwise be read as another digit of the \x80 escape.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        // Without a byte-order mark the text is UTF-8, never Latin-1.
        {"Latin-1", marker + "caf\xE9\n"},
        {"overlong slash", marker + "\xC0\xAF\n"},
        {"overlong U+0000", marker + "a\xC0\x80"
                                     "b\n"},
        {"UTF-8 surrogate", marker + "\xED\xA0\x80\n"},
        {"UTF-8 above U+10FFFF", marker + "\xF4\x90\x80\x80\n"},
        {"cut sequence at the end", marker + "ab\xE2\x82"},
        {"continuation byte alone", marker + "\x80\n"},
        {"U+0000 byte", marker + std::string("a\0b\n", 4)},
        {"UTF-16 lone high surrogate",
         Utf16WithMark(marker, false) + std::string("\x00\xD8\n\0", 4)},
        {"UTF-16 lone low surrogate", Utf16WithMark(marker, true) + std::string("\xDC\x00\0\n", 4)},
        {"UTF-16 odd length", Utf16WithMark(marker, false) + "a"},
        {"UTF-32 above U+10FFFF", utf32AboveUnicode},
        {"over 1 MB", marker + std::string(1024 * 1024, 'x') + "\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = m_folder.Sub("bad");
        WriteBytes(path, c.bytes);
        // Every case starts with a correct marker line, so the answer must depend on the whole
        // text and not on the first line alone.
        EXPECT_FALSE(CommandLineFile::IsHandOffFile(path));
        {
            CommandLineFile file(path);
            // No argument is handed out from the part before the error, so "ab" followed by a cut
            // sequence gives nothing rather than "ab".
            EXPECT_EQ(0, file.GetArgumentCount());
            EXPECT_TRUE(Arguments(file).empty());
        }
        // Opening and closing an object on such a file must leave its bytes alone.
        EXPECT_EQ(c.bytes, ReadBytes(path));
    }
}

TEST_F(CommandLineFileTest, AnExistingFileIsLoadedNotReplaced)
{
    const wxString path = m_folder.Sub("existing");
    WriteBytes(path, "*%TFFCL%*\nkept\n");
    {
        CommandLineFile file(path);
        EXPECT_EQ(1, file.GetArgumentCount());
    }
    // The object is already destroyed here, so neither opening nor closing may have emptied or
    // rewritten the file.
    EXPECT_EQ("*%TFFCL%*\nkept\n", ReadBytes(path));
}

TEST_F(CommandLineFileTest, AnUnusablePlaceIsSilentAndWritersReportFailure)
{
    // A plain file cannot serve as a folder, so a path that goes through it can be neither opened
    // nor created.
    WriteBytes(m_folder.Sub("plain file"), "x");
    ASSERT_EQ(0, ::mkfifo(m_folder.Sub("fifo").fn_str(), 0600));
    ASSERT_TRUE(wxFileName::Mkdir(m_folder.Sub("folder"), 0700));
    // A FIFO would block a reader that opens it for good; nobody ever writes to this one.
    for (const wxString& path : {m_folder.Sub("no such folder/cmd"), m_folder.Sub("plain file/cmd"),
                                 m_folder.Sub("fifo"), m_folder.Sub("folder")})
    {
        SCOPED_TRACE(path);
        // Construction must get past all four places, without blocking on the FIFO. The failure
        // shows only in the results of the writers.
        CommandLineFile file(path);
        EXPECT_EQ(0, file.GetArgumentCount());
        EXPECT_FALSE(file.WriteCommandLine("text"));
        const wxChar* strings[] = {L"a"};
        EXPECT_FALSE(file.WriteArguments(1, strings));
        // The failed writes may not have put a regular file at the path, whether by creating one
        // or by replacing the FIFO or folder.
        EXPECT_FALSE(wxFileExists(path));
        EXPECT_FALSE(CommandLineFile::IsHandOffFile(path));
    }
    EXPECT_EQ("x", ReadBytes(m_folder.Sub("plain file")));
}

TEST_F(CommandLineFileTest, AFileThatCannotBeWrittenIsStillRead)
{
    const wxString path = m_folder.Sub("read only");
    // Mode 0400 lets the owner read and not write, so an object that insisted on opening for both
    // would lose the arguments.
    WriteBytes(path, Marker + "\nfirst\nsecond\n", 0400);
    CommandLineFile file(path);
    EXPECT_EQ((std::vector<wxString>{"first", "second"}), Arguments(file));
    // Root may write any file; everyone else is refused, and the file stays as it was.
    if (::geteuid() != 0)
    {
        EXPECT_FALSE(file.WriteCommandLine("new"));
        EXPECT_EQ(Marker + "\nfirst\nsecond\n", ReadBytes(path));
    }
}

TEST_F(CommandLineFileTest, HandOffFolderIsMadePrivateInsideThePrivateFolder)
{
    wxString folder;
    ASSERT_TRUE(CommandLineFile::GetHandOffFolder(folder));
    EXPECT_EQ(m_runtimeFolder.Sub("HXNTmpFolder"), folder);
    EXPECT_EQ(0700, ModeOf(folder));
    // The second call finds the folder made by the first and must accept it, not fail because it
    // exists.
    ASSERT_TRUE(CommandLineFile::GetHandOffFolder(folder));

    // One found in place is used only while it is still private and a folder of its own.
    ::chmod(folder.fn_str(), 0777);
    // A refused call must leave the caller's string alone. The preset text would show an
    // overwritten or emptied result.
    wxString open = "unchanged";
    EXPECT_FALSE(CommandLineFile::GetHandOffFolder(open));
    EXPECT_EQ("unchanged", open);
    ASSERT_TRUE(wxFileName::Rmdir(folder));
    // The link's target is itself private, so the refusal can only be due to the link and not to
    // the permissions.
    ASSERT_TRUE(wxFileName::Mkdir(m_folder.Sub("elsewhere"), 0700));
    ASSERT_EQ(0, ::symlink(m_folder.Sub("elsewhere").fn_str(), folder.fn_str()));
    wxString linked = "unchanged";
    EXPECT_FALSE(CommandLineFile::GetHandOffFolder(linked));
    EXPECT_EQ("unchanged", linked);

    // With no private folder to be had there is no hand-off folder either. (A machine with a
    // system runtime folder for the user always has one.)
    if (wxDirExists(wxString::Format("/run/user/%lu", static_cast<unsigned long>(::geteuid()))))
        return;
    // With no runtime folder the search falls to the cache folder, which is prepared below with
    // rights for everyone.
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv cache("XDG_CACHE_HOME", m_folder.Sub("cache").fn_str());
    const wxString fallback = m_folder.Sub("cache/zel-meridan");
    // The umask can take bits away from the mode given here, so a chmod has to follow to open the
    // folder fully. The FULL flag also makes the missing parent "cache".
    ASSERT_TRUE(wxFileName::Mkdir(fallback, 0777, wxPATH_MKDIR_FULL));
    ::chmod(fallback.fn_str(), 0777);
    wxString refused = "unchanged";
    EXPECT_FALSE(CommandLineFile::GetHandOffFolder(refused));
    // The open parent must be turned down before anything is created inside it.
    EXPECT_FALSE(wxDirExists(fallback + "/HXNTmpFolder"));
}
