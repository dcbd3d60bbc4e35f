// What every fuzz target shares: the toolkit started once with its assertions turned into
// crashes, a private scratch folder, whole-file reads and writes, and a way to turn input bytes
// into any code point. Failures end the process with abort(), which libFuzzer reports as a crash
// and keeps the input for.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Fuzz
{

// Starts the toolkit's base library, makes its assertions abort and switches its logging off, as
// the program does. Call once, from LLVMFuzzerInitialize.
void StartToolkitForFuzzing();

// A new folder (mode 0700) under $TMPDIR or /tmp, removed with its content when the process
// exits normally. Aborts when none can be made.
std::string MakeScratchFolder(const char* purpose);

// Makes `path` hold exactly these bytes (created with mode 0600 when missing); aborts on failure.
void WriteFileBytes(const std::string& path, const uint8_t* data, size_t size);
// The file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Decodes UTF-8 in its original, wider form: surrogates, code points above U+10FFFF and values up
// to 0x7FFFFFFF pass, and a byte that starts no sequence stands for itself. An input can so name
// any character a caller might hand over, valid or not.
wxString DecodeLoosely(const char* data, size_t size);

// Whether the bytes are well-formed UTF-8: shortest forms only, no surrogate, nothing above
// U+10FFFF.
bool IsStrictUtf8(const std::string& bytes);

// Whether every character is a Unicode scalar value other than U+0000.
bool IsCleanText(const wxString& text);

// Aborts with `what` when `condition` is false.
void Require(bool condition, const char* what);

} // namespace Fuzz
