#include "suite/CommandLineFile.h"

#include "platform/PrivateFolder.h"
#include "platform/RegularFile.h"
#include "platform/UnicodeText.h"
#include "suite/HandOffText.h"

#include <wx/filefn.h>
#include <wx/strconv.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

const char FilePrefix[] = "ProfilerCmdLine";

// A hand-off file holds one command line; a file beyond this is not one.
constexpr size_t MaxFileBytes = 1024 * 1024;

// Opens `path` without blocking on a FIFO and keeps the descriptor only for a regular file.
int OpenRegular(const char* path, int flags)
{
    Platform::FileRead result;
    return Platform::OpenRegularFile(AT_FDCWD, path, flags, result);
}

// Replaces the whole content of the file open at `fd` by `bytes`, through that descriptor.
bool ReplaceContent(int fd, const std::string& bytes)
{
    // Reserving the space first keeps a full disk from leaving half a file behind.
    const int reserved =
        bytes.empty() ? 0 : ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL)
        return false;
    return ::lseek(fd, 0, SEEK_SET) == 0 && Platform::WriteAll(fd, bytes) &&
           ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

// The lines of the file open at `fd`; false when it is not hand-off text.
bool ReadLines(int fd, std::vector<wxString>& lines, std::vector<wxTextFileType>& types)
{
    std::string bytes;
    std::u32string text;
    if (Platform::ReadOpenFile(fd, MaxFileBytes, bytes) != Platform::FileRead::Read ||
        !Platform::DecodeText(bytes, Platform::MarkedEncodings::Utf16And32, text))
        return false;
    HandOffText::SplitLines(text, lines, types);
    return true;
}

} // namespace

const wxString CommandLineFile::Marker = "*%TFFCL%*";

CommandLineFile::CommandLineFile(const wxString& fileName)
    : m_fd(-1), m_writable(false), m_argumentCount(0)
{
    if (!fileName.empty())
        OpenNamed(fileName, true);
    else
    {
        wxString folder;
        if (Platform::GetPrivateTempFolder(folder))
        {
            const wxCharBuffer pattern = (folder + FilePrefix + "XXXXXX").fn_str();
            if (pattern.data() && pattern.length() != 0)
            {
                std::string name(pattern.data(), pattern.length());
                // A new name, created here and now with mode 0600, never one found in place.
                m_fd = ::mkostemp(&name[0], O_CLOEXEC);
                if (m_fd >= 0)
                {
                    m_writable = true;
                    m_opened = wxString(name.c_str(), *wxConvFileName);
                }
            }
        }
        if (m_fd < 0 && GetHandOffFolder(folder))
            OpenNamed(folder + wxFILE_SEP_PATH + FilePrefix, false);
    }
    if (m_fd >= 0)
        Open(m_opened);
    else if (!fileName.empty())
        m_strBufferName = fileName;
}

CommandLineFile::~CommandLineFile()
{
    Close();
    if (m_fd >= 0)
        ::close(m_fd);
}

void CommandLineFile::OpenNamed(const wxString& name, bool followLinks)
{
    const wxCharBuffer path = name.fn_str();
    if (!path.data() || path.length() == 0)
        return;
    const int noFollow = followLinks ? 0 : O_NOFOLLOW;
    m_fd = OpenRegular(path.data(), O_RDWR | noFollow);
    if (m_fd < 0 && errno == ENOENT)
    {
        m_fd = OpenRegular(path.data(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW);
        // Made by someone else in between: theirs is opened as any existing file would be.
        if (m_fd < 0 && errno == EEXIST)
            m_fd = OpenRegular(path.data(), O_RDWR | noFollow);
    }
    m_writable = m_fd >= 0;
    // A file that cannot be written can still be read, as a receiving application does.
    if (m_fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        m_fd = OpenRegular(path.data(), O_RDONLY | noFollow);
    if (m_fd >= 0)
        m_opened = name;
}

bool CommandLineFile::OnExists() const
{
    return m_fd >= 0;
}

bool CommandLineFile::OnOpen(const wxString& name, wxTextBufferOpenMode mode)
{
    // Only the file the constructor opened is ever used; a name is not opened again.
    return m_fd >= 0 && name == m_opened && (mode == ReadAccess || m_writable);
}

bool CommandLineFile::OnClose()
{
    return true;
}

bool CommandLineFile::OnRead(const wxMBConv& /* the encoding is found from the content */)
{
    std::vector<wxString> lines;
    std::vector<wxTextFileType> types;
    if (m_fd < 0 || !ReadLines(m_fd, lines, types))
        return false;
    for (size_t i = 0; i < lines.size(); ++i)
        AddLine(lines[i], types[i]);
    return true;
}

bool CommandLineFile::OnWrite(wxTextFileType typeNew, const wxMBConv& /* always UTF-8 */)
{
    if (m_fd < 0 || !m_writable)
        return false;
    std::string bytes;
    for (size_t i = 0; i < GetLineCount(); ++i)
    {
        const wxTextFileType type = typeNew == wxTextFileType_None ? GetLineType(i) : typeNew;
        if (!HandOffText::AppendLine(GetLine(i), HandOffText::LineEnding(type), bytes) ||
            bytes.size() > MaxFileBytes)
            return false;
    }
    return ReplaceContent(m_fd, bytes);
}

bool CommandLineFile::WriteLines(const std::vector<wxString>& lines)
{
    if (m_fd < 0 || !m_writable)
        return false;
    const char* ending = HandOffText::LineEnding(typeDefault);
    std::string bytes;
    HandOffText::AppendLine(Marker, ending, bytes);
    for (const wxString& line : lines)
    {
        if (!HandOffText::AppendLine(line, ending, bytes) || bytes.size() > MaxFileBytes)
            return false;
    }
    if (!ReplaceContent(m_fd, bytes))
        return false;
    Clear();
    AddLine(Marker, typeDefault);
    for (const wxString& line : lines)
        AddLine(line, typeDefault);
    return true;
}

bool CommandLineFile::WriteCommandLine(const wxString& text)
{
    return WriteLines({text});
}

bool CommandLineFile::WriteArguments(int count, const wxChar* const* strings)
{
    std::vector<wxString> lines;
    if (count > 0 && !strings)
        return false;
    for (int i = 0; i < count; ++i)
    {
        if (!strings[i])
            return false;
        lines.emplace_back(strings[i]);
    }
    return WriteLines(lines);
}

int CommandLineFile::GetArgumentCount() const
{
    const size_t lines = GetLineCount();
    return lines == 0 ? 0 : static_cast<int>(lines - 1);
}

void CommandLineFile::RebuildArguments()
{
    m_arguments.clear();
    m_argumentArray.clear();
    m_argumentCount = GetArgumentCount();
    for (int i = 1; i <= m_argumentCount; ++i)
        m_arguments.push_back(GetLine(static_cast<size_t>(i)).ToStdWstring());
    // Pointers are taken only once every copy is in place: growing the vector moves strings.
    for (const std::wstring& argument : m_arguments)
        m_argumentArray.push_back(argument.c_str());
    m_argumentArray.push_back(nullptr);
}

const wxChar* const* CommandLineFile::GetArguments()
{
    RebuildArguments();
    return m_argumentArray.data();
}

bool CommandLineFile::GetArguments(int& count, const wxChar* const*& arguments)
{
    arguments = GetArguments();
    count = m_argumentCount;
    return true;
}

wxString CommandLineFile::GetCommandLine()
{
    RebuildArguments();
    wxString commandLine;
    for (int i = 1; i < m_argumentCount; ++i)
        commandLine << " \"" << m_arguments[static_cast<size_t>(i)] << "\"";
    return commandLine;
}

bool CommandLineFile::IsHandOffFile(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    if (path.empty() || !name.data() || name.length() == 0)
        return false;
    const int fd = OpenRegular(name.data(), O_RDONLY);
    if (fd < 0)
        return false;
    std::vector<wxString> lines;
    std::vector<wxTextFileType> types;
    const bool marked = ReadLines(fd, lines, types) && !lines.empty() && lines.front() == Marker;
    ::close(fd);
    return marked;
}

bool CommandLineFile::GetHandOffFolder(wxString& path)
{
    wxString privateFolder;
    if (!Platform::GetPrivateTempFolder(privateFolder))
        return false;
    // Only the user's own programs read hand-off files: the folder is closed to others.
    if (!Platform::EnsurePrivateFolder(privateFolder + "HXNTmpFolder"))
        return false;
    path = privateFolder + "HXNTmpFolder";
    return true;
}
