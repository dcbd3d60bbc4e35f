// A reader for gettext catalogues and templates (.po, .pot), enough to check their entries.
#pragma once

#include <string>
#include <vector>

struct PoEntry
{
    std::string context;              // msgctxt, empty when absent
    std::string id;                   // msgid; empty for the header entry
    std::string idPlural;             // msgid_plural, empty when absent
    std::vector<std::string> strings; // msgstr, or msgstr[0], msgstr[1], ...
    bool fuzzy = false;
};

// Reads the live entries of `path` (obsolete "#~" entries are skipped), texts unescaped.
// Returns false with a reason in `error` when the file cannot be read or a line is not
// understood.
bool ReadPoFile(const std::string& path, std::vector<PoEntry>& entries, std::string& error);

// The entry with this context and id, or null.
const PoEntry* FindEntry(const std::vector<PoEntry>& entries, const std::string& context,
                         const std::string& id);

// The value of header field `name` ("Language", ...) of the header entry, or empty.
std::string HeaderField(const std::vector<PoEntry>& entries, const std::string& name);
