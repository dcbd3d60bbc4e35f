// The text of a hand-off file in bytes and back: lines of Unicode characters, one argument per
// line, written in UTF-8. Decoding is strict, so a file is either read as it was written or
// refused, never guessed at. Any thread: nothing here keeps state.
#pragma once

#include <wx/string.h>
#include <wx/textbuf.h>

#include <string>
#include <vector>

namespace HandOffText
{

// Decodes `bytes` by its byte-order mark (UTF-8, UTF-16 or UTF-32; UTF-8 without one) into
// code points. False for anything that is not such text: a broken or overlong sequence, a
// surrogate, a value above U+10FFFF, a length that is no whole number of code units, and
// U+0000, since the lines are handed on as zero-terminated strings, which would cut there.
bool Decode(const std::string& bytes, std::u32string& text);

// Splits decoded text at LF, CR LF and CR into lines and the ending each had
// (wxTextFileType_None for a last line without one); an ending at the very end starts no
// further line.
void SplitLines(const std::u32string& text, std::vector<wxString>& lines,
                std::vector<wxTextFileType>& types);

// Appends `line` in UTF-8 and then `ending`. False, with `out` partly extended, when the line
// holds what one line cannot carry faithfully: a line break, U+0000, a surrogate or a value
// above U+10FFFF.
bool AppendLine(const wxString& line, const char* ending, std::string& out);

// The bytes that end a line of `type` ("" for wxTextFileType_None).
const char* LineEnding(wxTextFileType type);

} // namespace HandOffText
