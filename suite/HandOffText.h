// The text of a hand-off file in lines and back: lines of Unicode characters, one argument per
// line, written in UTF-8. The bytes are decoded by Platform::DecodeText, with UTF-16 and UTF-32
// taken by their byte-order marks. Any thread: nothing here keeps state.
#pragma once

#include <wx/string.h>
#include <wx/textbuf.h>

#include <string>
#include <vector>

namespace HandOffText
{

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
