/*
 * Gives the fuzz targets their set-up, file access and text checks, with Require as the one way a
 * check fails. StartToolkitForFuzzing comes first; MakeScratchFolder then records its path in
 * g_scratch, which RemoveScratch reads at exit. Writing is strict and aborts on an error, while
 * reading returns what it could get, so a caller can compare contents even if the file is absent.
 * DecodeLoosely accepts malformed input to produce unusual characters, and IsStrictUtf8 and
 * IsCleanText judge what comes back.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <wx/debug.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

namespace Fuzz
{

namespace
{

void AbortOnAssert(const wxString& file, int line, const wxString& function,
                   const wxString& condition, const wxString& message)
{
    std::fprintf(stderr, "toolkit assertion failed: %s:%d in %s: %s %s\n",
                 static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(function.utf8_str()),
                 static_cast<const char*>(condition.utf8_str()),
                 static_cast<const char*>(message.utf8_str()));
    std::abort();
}

// remove() takes both files and empty folders; a nonzero result stops the walk.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

std::string g_scratch;

void RemoveScratch()
{
    // FTW_DEPTH visits a folder after its content, so it is empty when removed. FTW_PHYS keeps the
    // walk from following symbolic links out of the scratch folder.
    if (!g_scratch.empty())
        ::nftw(g_scratch.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace

void StartToolkitForFuzzing()
{
    Require(wxInitialize(), "the toolkit starts");
    wxSetAssertHandler(AbortOnAssert);
    wxLog::EnableLogging(false);
}

std::string MakeScratchFolder(const char* purpose)
{
    // g_scratch holds a single path, so a second folder would leave the first without clean-up.
    Require(g_scratch.empty(), "one scratch folder a process");
    const char* tmp = std::getenv("TMPDIR");
    // A relative or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X characters in
    // place, so the pattern then holds the real path.
    std::string pattern =
        std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/zel-fuzz-" + purpose + "-XXXXXX";
    Require(::mkdtemp(pattern.data()) != nullptr, "the scratch folder can be made");
    g_scratch = pattern;
    std::atexit(RemoveScratch);
    return g_scratch;
}

void WriteFileBytes(const std::string& path, const uint8_t* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Require(fd >= 0, "the input file can be written");
    size_t done = 0;
    // write() may take only part of the data, so the loop resumes at `done`. With size 0 it is
    // skipped and O_TRUNC leaves an empty file.
    while (done < size)
    {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        Require(n > 0, "the input file can be written");
        done += static_cast<size_t>(n);
    }
    Require(::close(fd) == 0, "the input file can be written");
}

std::string ReadFileBytes(const std::string& path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

wxString DecodeLoosely(const char* data, size_t size)
{
    wxString text;
    size_t i = 0;
    while (i < size)
    {
        const auto lead = static_cast<unsigned char>(data[i]);
        size_t length = 0;
        if (lead >= 0xC0 && lead < 0xFE)
        {
            // Bytes 0x80 to 0xBF, 0xFE and 0xFF never get here and keep length 0, like ASCII.
            length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : lead < 0xFC ? 5 : 6;
        }
        uint32_t code = lead;
        if (length > 0 && i + length <= size)
        {
            // The mask drops the length bits: ED A0 80 has length 3, so 0xED & 0x0F gives 0xD, and
            // the two following bytes make it 0xD800, a surrogate.
            code = lead & (0x7Fu >> length);
            size_t k = 1;
            for (; k < length; ++k)
            {
                const auto next = static_cast<unsigned char>(data[i + k]);
                if ((next & 0xC0) != 0x80)
                    break;
                code = (code << 6) | (next & 0x3F);
            }
            if (k < length)
            {
                // A broken sequence yields its lead alone and advances one byte: C3 41 becomes
                // U+00C3, then "A".
                code = lead;
                length = 0;
            }
        }
        else
        {
            length = 0;
        }
        text.append(1, static_cast<wxChar>(code));
        i += length > 0 ? length : 1;
    }
    return text;
}

bool IsStrictUtf8(const std::string& bytes)
{
    size_t i = 0;
    while (i < bytes.size())
    {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const size_t length = lead < 0x80             ? 1
                              : (lead & 0xE0) == 0xC0 ? 2
                              : (lead & 0xF0) == 0xE0 ? 3
                              : (lead & 0xF8) == 0xF0 ? 4
                                                      : 0;
        if (length == 0 || i + length > bytes.size())
            return false;
        uint32_t code = lead & (0xFFu >> (length + 1));
        for (size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length, this rejects overlong forms: C1 81 decodes to 0x41, below the 0x80
        // that two bytes must reach.
        static const uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if ((length > 1 && code < Smallest[length]) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool IsCleanText(const wxString& text)
{
    for (const wxUniChar c : text)
    {
        const wxUint32 code = c.GetValue();
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
    }
    return true;
}

void Require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace Fuzz
