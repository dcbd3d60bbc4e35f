/*
 * Parses gettext catalogue text line by line into PoEntry records, and looks up entries and header
 * fields in the result. ReadPoFile keeps one entry under construction and a pointer to the string
 * being filled, so a bare quoted line extends the keyword before it. An entry is complete at a
 * blank line, at the end of the file, or when a comment, msgctxt or msgid follows its msgstr.
 * HeaderField gets the entry with empty context and id from FindEntry, then searches its first
 * string line by line.
 */
#include "tests/po/PoFile.h"

#include <cstring>
#include <fstream>

namespace
{

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The unescaped contents of a quoted string that makes up the rest of `line` from `from`.
bool ParseQuoted(const std::string& line, size_t from, std::string& out)
{
    from = line.find_first_not_of(" \t", from);
    const size_t last = line.find_last_not_of(" \t\r");
    // A lone quote gives last == from and is refused, since it cannot both open and close the
    // text.
    if (from == std::string::npos || line[from] != '"' || last <= from || line[last] != '"')
        return false;
    for (size_t i = from + 1; i < last; ++i)
    {
        char c = line[i];
        if (c == '\\' && i + 1 < last)
        {
            static const char letters[] = "ntr\"\\";
            static const char meanings[] = "\n\t\r\"\\";
            const char* letter = std::strchr(letters, line[++i]);
            // strchr also finds the terminator, so a NUL after the backslash has to be refused
            // separately.
            if (!letter || !*letter)
                return false;
            c = meanings[letter - letters];
        }
        // Appended without clearing `out` first, which is how continuation lines join the text
        // already read.
        out += c;
    }
    return true;
}

} // namespace

bool ReadPoFile(const std::string& path, std::vector<PoEntry>& entries, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot read " + path;
        return false;
    }
    entries.clear();
    PoEntry entry;
    bool inEntry = false;    // a keyword of the current entry has been read
    bool haveString = false; // its msgstr has begun: a comment or keyword now starts the next
    std::string* field = nullptr;
    const auto finish = [&]()
    {
        if (inEntry)
            entries.push_back(entry);
        // Assigning a new entry can leave `field` pointing at a destroyed string, hence its reset
        // below.
        entry = PoEntry();
        inEntry = haveString = false;
        field = nullptr;
    };

    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        const std::string where = path + ":" + std::to_string(number);
        if (line.find_first_not_of(" \t\r") == std::string::npos)
        {
            finish();
            continue;
        }
        if (line[0] == '#')
        {
            // Closing the old entry first puts a fuzzy flag on the entry that follows.
            if (haveString)
                finish();
            if (StartsWith(line, "#,") && line.find("fuzzy") != std::string::npos)
                entry.fuzzy = true;
            continue;
        }
        size_t valueAt = 0;
        if (line[0] == '"')
        {
            if (!field)
            {
                error = where + ": text outside any keyword";
                return false;
            }
        }
        else if (StartsWith(line, "msgctxt ") || StartsWith(line, "msgid "))
        {
            if (haveString)
                finish();
            const bool context = line[3] == 'c';
            field = context ? &entry.context : &entry.id;
            // Both offsets stop at the space after the keyword, which ParseQuoted skips.
            valueAt = context ? 7 : 5;
        }
        else if (StartsWith(line, "msgid_plural "))
        {
            field = &entry.idPlural;
            valueAt = 12;
        }
        else if (StartsWith(line, "msgstr"))
        {
            const size_t space = line.find(' ');
            // The index in msgstr[1] is not read: the forms are stored in order of appearance.
            entry.strings.emplace_back();
            field = &entry.strings.back();
            valueAt = space == std::string::npos ? line.size() : space;
            haveString = true;
        }
        else
        {
            error = where + ": line not understood";
            return false;
        }
        inEntry = true;
        if (!ParseQuoted(line, valueAt, *field))
        {
            error = where + ": malformed quoted text";
            return false;
        }
    }
    finish();
    return true;
}

const PoEntry* FindEntry(const std::vector<PoEntry>& entries, const std::string& context,
                         const std::string& id)
{
    for (const PoEntry& entry : entries)
        if (entry.context == context && entry.id == id)
            return &entry;
    return nullptr;
}

std::string HeaderField(const std::vector<PoEntry>& entries, const std::string& name)
{
    const PoEntry* header = FindEntry(entries, "", "");
    if (!header || header->strings.empty())
        return {};
    const std::string& text = header->strings.front();
    const std::string key = name + ":";
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // The colon in `key` keeps "Language" from matching "Language-Team:".
        if (text.compare(start, key.size(), key) == 0)
        {
            const size_t value = text.find_first_not_of(' ', start + key.size());
            // For "Language: de\n" value is 10 and end is 12, giving "de". With nothing after the
            // colon, value is the newline itself or beyond, and the result is empty.
            return value < end ? text.substr(value, end - value) : std::string();
        }
        start = end + 1;
    }
    return {};
}
