#include "suite/CommandLineFile.h"

#include "platform/PrivateFolder.h"

#include <wx/filefn.h>
#include <wx/strconv.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

const char kFilePrefix[] = "ProfilerCmdLine";

// A hand-off file holds one command line; a file beyond this is not one.
constexpr size_t kMaxFileBytes = 1024 * 1024;

// The whole content of the regular file open at `fd`, read from its start; false when it is
// larger than kMaxFileBytes or cannot be read.
bool ReadAll(int fd, std::string& bytes)
{
    bytes.clear();
    char chunk[16384];
    for (;;)
    {
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (static_cast<size_t>(got) > kMaxFileBytes - bytes.size())
            return false;
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

// Opens `path` without blocking on a FIFO and keeps the descriptor only for a regular file.
int OpenRegular(const char* path, int flags)
{
    const int fd = ::open(path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool IsScalarValue(std::uint32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Decodes `bytes` by its byte-order mark (UTF-8 without one) into code points. False for
// anything that is not such text, or that holds U+0000: the lines are handed on as
// zero-terminated strings, which would cut there.
bool Decode(const std::string& bytes, std::u32string& text)
{
    text.clear();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    const auto starts = [&](const char* mark, size_t length)
    { return size >= length && std::memcmp(data, mark, length) == 0; };

    if (starts("\xFF\xFE\0\0", 4) || starts("\0\0\xFE\xFF", 4))
    {
        const bool little = data[0] == 0xFF;
        if (size % 4 != 0)
            return false;
        for (size_t i = 4; i < size; i += 4)
        {
            const std::uint32_t c =
                little ? (std::uint32_t{data[i + 3]} << 24 | std::uint32_t{data[i + 2]} << 16 |
                          std::uint32_t{data[i + 1]} << 8 | data[i])
                       : (std::uint32_t{data[i]} << 24 | std::uint32_t{data[i + 1]} << 16 |
                          std::uint32_t{data[i + 2]} << 8 | data[i + 3]);
            if (c == 0 || !IsScalarValue(c))
                return false;
            text += static_cast<char32_t>(c);
        }
        return true;
    }
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2))
    {
        const bool little = data[0] == 0xFF;
        if (size % 2 != 0)
            return false;
        const auto unit = [&](size_t i)
        {
            return little ? static_cast<std::uint32_t>(data[i + 1] << 8 | data[i])
                          : static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
        };
        for (size_t i = 2; i < size; i += 2)
        {
            std::uint32_t c = unit(i);
            if (c >= 0xDC00 && c <= 0xDFFF)
                return false;
            if (c >= 0xD800 && c <= 0xDBFF)
            {
                i += 2;
                if (i >= size)
                    return false;
                const std::uint32_t low = unit(i);
                if (low < 0xDC00 || low > 0xDFFF)
                    return false;
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            }
            if (c == 0)
                return false;
            text += static_cast<char32_t>(c);
        }
        return true;
    }

    // UTF-8, strictly: no overlong forms, no surrogates, nothing above U+10FFFF.
    size_t i = starts("\xEF\xBB\xBF", 3) ? 3 : 0;
    while (i < size)
    {
        const unsigned char lead = data[i];
        std::uint32_t c;
        size_t length;
        std::uint32_t least;
        if (lead < 0x80)
        {
            c = lead;
            length = 1;
            least = 0;
        }
        else if (lead >= 0xC2 && lead <= 0xDF)
        {
            c = lead & 0x1F;
            length = 2;
            least = 0x80;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            c = lead & 0x0F;
            length = 3;
            least = 0x800;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            c = lead & 0x07;
            length = 4;
            least = 0x10000;
        }
        else
            return false;
        if (length > size - i)
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            const unsigned char next = data[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        if (c == 0 || c < least || !IsScalarValue(c))
            return false;
        text += static_cast<char32_t>(c);
        i += length;
    }
    return true;
}

// Appends `c` in UTF-8; false for what no line can carry faithfully.
bool AppendUtf8(std::uint32_t c, std::string& out)
{
    if (c == 0 || c == '\n' || c == '\r' || !IsScalarValue(c))
        return false;
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return true;
}

// `line` in UTF-8 followed by `ending`; false when a character cannot be written as it is.
bool AppendLine(const wxString& line, const char* ending, std::string& out)
{
    for (wxString::const_iterator it = line.begin(); it != line.end(); ++it)
    {
        if (!AppendUtf8(static_cast<std::uint32_t>((*it).GetValue()), out))
            return false;
    }
    out += ending;
    return true;
}

const char* LineEnding(wxTextFileType type)
{
    switch (type)
    {
    case wxTextFileType_None:
        return "";
    case wxTextFileType_Dos:
        return "\r\n";
    case wxTextFileType_Mac:
        return "\r";
    default:
        return "\n";
    }
}

// Replaces the whole content of the file open at `fd` by `bytes`, through that descriptor.
bool WriteAll(int fd, const std::string& bytes)
{
    // Reserving the space first keeps a full disk from leaving half a file behind.
    const int reserved =
        bytes.empty() ? 0 : ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL)
        return false;
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t put =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

// Splits decoded text at LF, CR LF and CR, as a text file's lines; an ending at the very end
// starts no further line.
void SplitLines(const std::u32string& text, std::vector<wxString>& lines,
                std::vector<wxTextFileType>& types)
{
    wxString line;
    size_t i = 0;
    while (i < text.size())
    {
        const char32_t c = text[i++];
        if (c != '\n' && c != '\r')
        {
            line += wxUniChar(static_cast<wxUint32>(c));
            continue;
        }
        wxTextFileType type = c == '\n' ? wxTextFileType_Unix : wxTextFileType_Mac;
        if (c == '\r' && i < text.size() && text[i] == '\n')
        {
            ++i;
            type = wxTextFileType_Dos;
        }
        lines.push_back(line);
        types.push_back(type);
        line.clear();
    }
    if (!line.empty())
    {
        lines.push_back(line);
        types.push_back(wxTextFileType_None);
    }
}

// The lines of the file open at `fd`; false when it is not hand-off text.
bool ReadLines(int fd, std::vector<wxString>& lines, std::vector<wxTextFileType>& types)
{
    std::string bytes;
    std::u32string text;
    if (!ReadAll(fd, bytes) || !Decode(bytes, text))
        return false;
    SplitLines(text, lines, types);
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
            const wxCharBuffer pattern = (folder + kFilePrefix + "XXXXXX").fn_str();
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
            OpenNamed(folder + wxFILE_SEP_PATH + kFilePrefix, false);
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
        if (!AppendLine(GetLine(i), LineEnding(type), bytes) || bytes.size() > kMaxFileBytes)
            return false;
    }
    return WriteAll(m_fd, bytes);
}

bool CommandLineFile::WriteLines(const std::vector<wxString>& lines)
{
    if (m_fd < 0 || !m_writable)
        return false;
    const char* ending = LineEnding(typeDefault);
    std::string bytes;
    AppendLine(Marker, ending, bytes);
    for (const wxString& line : lines)
    {
        if (!AppendLine(line, ending, bytes) || bytes.size() > kMaxFileBytes)
            return false;
    }
    if (!WriteAll(m_fd, bytes))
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
