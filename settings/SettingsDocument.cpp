/*
 * Holds a settings file as a list of lines, each with its text beside the unescaped group, key and
 * value, so that an edit touches the lines concerned and leaves comments and order alone. Parse
 * decodes the bytes to UTF-8 and gives each line the group of the header above it. Find, Set and
 * Remove compare unescaped names, and Text joins the lines again. What the Escape functions write,
 * the Unescape functions must read back unchanged, so change them in pairs.
 */
#include "settings/SettingsDocument.h"

#include "platform/UnicodeText.h"

#include <algorithm>
#include <cstring>

namespace
{

const char* const Utf8Mark = "\xEF\xBB\xBF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Backslash escapes, as in the lines earlier versions of the program wrote: a backslash takes the
// next character as it is.
std::string UnescapeName(const std::string& text)
{
    std::string name;
    name.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A backslash at the very end has nothing to take and is dropped: `a\=b` gives "a=b", `a\`
        // gives "a".
        if (text[i] == '\\' && ++i == text.size())
            break;
        name += text[i];
    }
    return name;
}

// Escapes every ASCII character that could mean something to the reader; names are otherwise
// written as they are.
std::string EscapeName(const std::string& name, bool keepSlash)
{
    std::string text;
    text.reserve(name.size() + 4);
    for (const char c : name)
    {
        const bool ascii = static_cast<unsigned char>(c) < 0x80;
        if (ascii && !IsAsciiAlnum(c) && !std::strchr("@_-.*%()", c) && !(keepSlash && c == '/'))
            text += '\\';
        text += c;
    }
    return text;
}

// A value is either bare or in double quotes; "\n", "\r", "\t", "\\" and, in quotes, "\"" are
// escapes, and any other escaped character is dropped, all of its bytes.
std::string UnescapeValue(const std::string& text)
{
    std::string value;
    value.reserve(text.size());
    // The first character alone decides. In a quoted value unescaped quotes vanish wherever they
    // stand, so `"a"b` reads as ab, while a bare `a"b` keeps its quote.
    const bool quoted = !text.empty() && text[0] == '"';
    for (size_t i = quoted ? 1 : 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\\')
        {
            if (++i == text.size())
                break;
            switch (text[i])
            {
            case 'n':
                value += '\n';
                break;
            case 'r':
                value += '\r';
                break;
            case 't':
                value += '\t';
                break;
            case '\\':
            case '"':
                value += text[i];
                break;
            default:
                // The whole character goes, not only its first byte: what is left must stay
                // UTF-8.
                while (i + 1 < text.size() &&
                       (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                    ++i;
                break;
            }
        }
        else if (c != '"' || !quoted)
        {
            value += c;
        }
    }
    return value;
}

// Quotes a value that starts with a blank or a quote, which the reader would otherwise drop or
// take as quoting.
std::string EscapeValue(const std::string& value)
{
    if (value.empty())
        return value;
    // Blanks further on need no quoting, as the reader keeps them: "a " is written bare, " a" as
    // `" a"`. A quote inside the value needs its backslash only when the whole is quoted.
    const bool quote = IsBlank(value[0]) || value[0] == '\n' || value[0] == '\r' || value[0] == '"';
    std::string text;
    text.reserve(value.size() + 4);
    if (quote)
        text += '"';
    for (const char c : value)
    {
        switch (c)
        {
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        case '\\':
            text += "\\\\";
            break;
        case '"':
            text += quote ? "\\\"" : "\"";
            break;
        default:
            text += c;
            break;
        }
    }
    if (quote)
        text += '"';
    return text;
}

std::string EntryText(const std::string& key, const std::string& value)
{
    return EscapeName(key, false) + "=" + EscapeValue(value);
}

// Gives group names one form, the one SplitPath produces: "[/a/b/]" and "[a/b]" are the same
// group, and "[/]" is the root, the empty name.
std::string TrimSlashes(const std::string& name)
{
    const size_t first = name.find_first_not_of('/');
    if (first == std::string::npos)
        return std::string();
    return name.substr(first, name.find_last_not_of('/') + 1 - first);
}

} // namespace

bool SettingsDocument::Parse(const std::string& bytes)
{
    // Cleared before the checks, so refused bytes leave an empty document, not the previous one.
    m_lines.clear();
    std::string text;
    if (bytes.size() > MaxFileSize || !Platform::DecodeTextToUtf8(bytes, Platform::MarkedEncodings::Utf16, text))
        return false;

    size_t start = 0;
    std::string group;
    const std::string& t = text;
    while (start < t.size())
    {
        size_t end = t.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = t.size();
        ParseLine(t.substr(start, end - start), group);
        start = end + 1;
        // CR LF is one line end, while a lone CR or LF also ends a line. "a\n\nb" gives three
        // lines: the empty one is kept for Text to write again.
        if (end + 1 < t.size() && t[end] == '\r' && t[end + 1] == '\n')
            ++start;
    }
    return true;
}

// Appends exactly one line, whatever it holds. `currentGroup` goes in and out: a header replaces
// it for the lines that follow. A blank line, a comment or a line without its stop character keeps
// its initial kind and is stored for its text.
void SettingsDocument::ParseLine(std::string text, std::string& currentGroup)
{
    Line line;
    line.group = currentGroup;

    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && text[i] != ';' && text[i] != '#')
    {
        // The first unescaped ']' of a header or '=' of an entry.
        const char stop = text[i] == '[' ? ']' : '=';
        size_t j = stop == ']' ? i + 1 : i;
        // An escaped character is stepped over with its backslash, so `a\=b=c` splits at the
        // second '='. A trailing backslash carries j past the end, hence the tests with < and not
        // !=.
        while (j < text.size() && text[j] != stop)
            j += text[j] == '\\' ? 2 : 1;

        // Anything after the ']' is ignored but stays in the text. `[a=b` has no ']' and is not
        // taken for an entry either.
        if (j < text.size() && stop == ']')
        {
            line.kind = Kind::Header;
            line.group = TrimSlashes(UnescapeName(text.substr(i + 1, j - i - 1)));
            currentGroup = line.group;
        }
        else if (j < text.size())
        {
            size_t keyEnd = j;
            while (keyEnd > i && IsBlank(text[keyEnd - 1]) &&
                   !(keyEnd - 1 > i && text[keyEnd - 2] == '\\'))
                --keyEnd;
            std::string key = UnescapeName(text.substr(i, keyEnd - i));
            // A line with an empty key names nothing; it stays as it was and is ignored.
            if (!key.empty())
            {
                // Only leading blanks are skipped; those at the end of the line belong to the
                // value.
                size_t v = j + 1;
                while (v < text.size() && IsBlank(text[v]))
                    ++v;
                line.kind = Kind::Entry;
                line.key = std::move(key);
                line.value = UnescapeValue(text.substr(v));
            }
        }
    }
    // Moved last, because the group, key and value are cut from it above.
    line.text = std::move(text);
    m_lines.push_back(std::move(line));
}

// Splits at the last slash: "/a/b/c" gives group "a/b" and key "c", and "c" alone lies in the
// root. "a//b", "a/" and "a/../b" are refused. So are line breaks, which EscapeName would not
// encode and Parse would split at. On false the outputs are untouched.
bool SettingsDocument::SplitPath(const std::string& path, std::string& group, std::string& key)
{
    if (!Platform::IsCleanUtf8(path) || path.find_first_of("\r\n") != std::string::npos)
        return false;
    const size_t first = path.find_first_not_of('/');
    if (first == std::string::npos)
        return false;
    const std::string relative = path.substr(first);
    size_t begin = 0;
    while (true)
    {
        const size_t slash = relative.find('/', begin);
        const std::string part = relative.substr(begin, slash - begin);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string::npos)
            break;
        begin = slash + 1;
    }
    const size_t last = relative.rfind('/');
    group = last == std::string::npos ? std::string() : relative.substr(0, last);
    key = last == std::string::npos ? relative : relative.substr(last + 1);
    return true;
}

// Searches from the end, so the last of several duplicates counts. The pointer leads into m_lines:
// use it before the next Parse, Set or Remove. Null means no such entry.
const std::string* SettingsDocument::Find(const std::string& group, const std::string& key) const
{
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it)
    {
        if (it->kind == Kind::Entry && it->group == group && it->key == key)
            return &it->value;
    }
    return nullptr;
}

bool SettingsDocument::HasGroup(const std::string& group) const
{
    // The slash keeps "ab" from passing as a subgroup of "a", while a header "[a/b]" alone is
    // enough for "a" to exist. Entries are not looked at.
    const std::string below = group + "/";
    for (const Line& line : m_lines)
    {
        if (line.kind == Kind::Header &&
            (line.group == group || line.group.compare(0, below.size(), below) == 0))
            return true;
    }
    return false;
}

// Gives the place right after the group's last header or entry, so that comments and blank lines
// closing the section stay below a new entry. npos means that the group has no section yet and Set
// must append one; the root never gets it.
size_t SettingsDocument::InsertionPoint(const std::string& group) const
{
    for (size_t i = m_lines.size(); i-- > 0;)
    {
        if (m_lines[i].kind != Kind::Other && m_lines[i].group == group)
            return i + 1;
    }
    if (!group.empty())
        return std::string::npos;
    // The root's first entry goes before the first section, which would otherwise own it.
    for (size_t i = 0; i < m_lines.size(); ++i)
    {
        if (m_lines[i].kind == Kind::Header)
            return i;
    }
    return m_lines.size();
}

void SettingsDocument::Set(const std::string& group, const std::string& key,
                           const std::string& value)
{
    // Going backwards updates the last duplicate, the one Find returns, and erasing an earlier one
    // shifts only lines already visited. After such an erasure `kept` is no longer a valid index,
    // just a sign that an entry was found.
    size_t kept = std::string::npos;
    for (size_t i = m_lines.size(); i-- > 0;)
    {
        Line& line = m_lines[i];
        if (line.kind != Kind::Entry || line.group != group || line.key != key)
            continue;
        if (kept == std::string::npos)
        {
            kept = i;
            line.value = value;
            line.text = EntryText(key, value);
        }
        else
        {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (kept != std::string::npos)
        return;

    Line entry;
    entry.kind = Kind::Entry;
    entry.group = group;
    entry.key = key;
    entry.value = value;
    entry.text = EntryText(key, value);

    size_t at = InsertionPoint(group);
    if (at == std::string::npos)
    {
        Line header;
        header.kind = Kind::Header;
        header.group = group;
        // Slashes separate levels here and stay bare, whereas EntryText escapes them in a key.
        header.text = "[" + EscapeName(group, true) + "]";
        m_lines.push_back(std::move(header));
        at = m_lines.size();
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

bool SettingsDocument::Remove(const std::string& group, const std::string& key,
                              bool deleteGroupIfEmpty)
{
    const auto removed = [&](const Line& line)
    { return line.kind == Kind::Entry && line.group == group && line.key == key; };
    const size_t before = m_lines.size();
    // All duplicates go at once; otherwise an earlier one would take effect in place of the last.
    m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(), removed), m_lines.end());
    if (m_lines.size() == before)
        return false;

    // Reached only when an entry was removed, so a section that was already empty stays. The root
    // has no section of its own to drop. An entry in the group or a header of a subgroup, such as
    // "[a/b]" for "a", keeps it.
    if (deleteGroupIfEmpty && !group.empty())
    {
        const std::string below = group + "/";
        bool empty = true;
        for (const Line& line : m_lines)
        {
            if ((line.kind == Kind::Entry && line.group == group) ||
                (line.kind == Kind::Header && line.group.compare(0, below.size(), below) == 0))
                empty = false;
        }
        if (empty)
        {
            // Comments and blank lines carry the group of the header above them, so they leave
            // with the section.
            m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(),
                                         [&](const Line& line) { return line.group == group; }),
                          m_lines.end());
        }
    }
    return true;
}

std::string SettingsDocument::Text() const
{
    // Text starting with U+FEFF would lose it to the byte-order mark a reader strips.
    const bool startsWithMark = !m_lines.empty() && m_lines[0].text.compare(0, 3, Utf8Mark) == 0;
    std::string text = startsWithMark ? Utf8Mark : "";
    // Each line ends in a single LF, the last one too, so a file read with CR LF is written back
    // with LF.
    for (const Line& line : m_lines)
    {
        text += line.text;
        text += '\n';
    }
    return text;
}
