// Fuzz target for the hand-off file. The input is read as a hand-off file; then its pieces
// between NUL bytes, decoded so that any code point can be named, are written as arguments to a
// new hand-off file and, joined, as one command line over the input file, and read back. What must
// hold: no crash or assertion; a file without a byte-order mark is taken as a hand-off file only
// when it is UTF-8; the argument array has GetArgumentCount() entries and a null pointer after
// them; a write that reports success leaves well-formed UTF-8 that reads back exactly, and a
// refused one leaves the file byte for byte as it was.
#include "suite/CommandLineFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <wx/string.h>

#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

const size_t MaxArguments = 16;

std::string g_file;

bool HasByteOrderMark(const std::string& bytes)
{
    return bytes.rfind("\xEF\xBB\xBF", 0) == 0 || bytes.rfind("\xFF\xFE", 0) == 0 ||
           bytes.rfind("\xFE\xFF", 0) == 0;
}

std::vector<wxString> Arguments(CommandLineFile& file)
{
    int count = -1;
    const wxChar* const* arguments = nullptr;
    file.GetArguments(count, arguments);
    Fuzz::Require(count == file.GetArgumentCount() && arguments != nullptr &&
                      arguments[count] == nullptr,
                  "the argument array holds GetArgumentCount() entries and ends in null");
    std::vector<wxString> read;
    for (int i = 0; i < count; ++i)
    {
        Fuzz::Require(arguments[i] != nullptr, "every argument is a string");
        read.emplace_back(arguments[i]);
    }
    file.GetCommandLine();
    return read;
}

std::vector<wxString> PiecesOf(const uint8_t* data, size_t size)
{
    std::vector<wxString> pieces;
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    while (start <= size && pieces.size() < MaxArguments)
    {
        const char* nul = static_cast<const char*>(std::memchr(text + start, '\0', size - start));
        const size_t end = nul ? static_cast<size_t>(nul - text) : size;
        pieces.push_back(Fuzz::DecodeLoosely(text + start, end - start));
        start = end + 1;
    }
    return pieces;
}

void RequireWrittenOrUntouched(const wxString& path, bool written, const std::string& before,
                               const std::vector<wxString>& expected)
{
    const std::string bytes = Fuzz::ReadFileBytes(path.utf8_string());
    if (!written)
    {
        Fuzz::Require(bytes == before, "a refused write leaves the file as it was");
        return;
    }
    Fuzz::Require(Fuzz::IsStrictUtf8(bytes) && !HasByteOrderMark(bytes),
                  "a hand-off file is written in UTF-8 without a byte-order mark");
    Fuzz::Require(CommandLineFile::IsHandOffFile(path), "a written file is a hand-off file");
    CommandLineFile file(path);
    Fuzz::Require(Arguments(file) == expected, "the arguments written read back");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartToolkitForFuzzing();
    const std::string scratch = Fuzz::MakeScratchFolder("hand-off");
    g_file = scratch + "/hand-off";
    // New hand-off files, as the launcher makes them, land in the scratch folder too.
    ::setenv("TMPDIR", scratch.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", scratch.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    Fuzz::WriteFileBytes(g_file, data, size);

    if (CommandLineFile::IsHandOffFile(g_file) && !HasByteOrderMark(input))
        Fuzz::Require(Fuzz::IsStrictUtf8(input),
                      "a hand-off file without a byte-order mark is UTF-8");
    {
        CommandLineFile file(g_file);
        Arguments(file);
    }

    const std::vector<wxString> pieces = PiecesOf(data, size);
    // An argument handed over as a C string ends at its first U+0000 (an overlong form can name
    // one); the joined command line keeps it.
    std::vector<wxString> arguments;
    std::vector<const wxChar*> pointers;
    for (const wxString& piece : pieces)
        arguments.emplace_back(piece.wc_str());
    for (const wxString& argument : arguments)
        pointers.push_back(argument.wc_str());
    {
        // The arguments go to a new file of the launcher's own, the line to the existing one.
        CommandLineFile file{wxString()};
        const wxString path = file.GetName();
        Fuzz::Require(!path.empty(), "a new hand-off file can be made");
        const std::string before = Fuzz::ReadFileBytes(path.utf8_string());
        const bool written =
            file.WriteArguments(static_cast<int>(pointers.size()), pointers.data());
        RequireWrittenOrUntouched(path, written, before, arguments);
        ::unlink(path.utf8_str());
    }
    {
        wxString line = pieces.front();
        for (size_t i = 1; i < pieces.size(); ++i)
            line << ' ' << pieces[i];
        const std::string before = Fuzz::ReadFileBytes(g_file);
        CommandLineFile file(g_file);
        const bool written = file.WriteCommandLine(line);
        RequireWrittenOrUntouched(g_file, written, before, {line});
    }
    return 0;
}
