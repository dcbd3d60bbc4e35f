// The text of one settings file held in memory: "key=value" lines, optional "[group]" sections,
// comments and blank lines, all in UTF-8. It reads any bytes without failing on a line it cannot
// use (an empty key, a header given twice, a line without '='): such a line is kept as it was and
// means nothing. It writes only what it reads back unchanged, and keeps every line it did not
// change exactly as it was.
//
// Names are paths: "key" at the root, "group/key" in the section "[group]". A key given twice
// reads as its last occurrence; setting or removing it acts on every occurrence.
//
// A value type without shared state; no toolkit use.
#pragma once

#include <string>
#include <vector>

class SettingsDocument
{
public:
    // Files are a few hundred bytes; anything larger is not one of ours.
    static constexpr size_t MaxFileSize = 64 * 1024;

    // Replaces the content with the file `bytes`: UTF-8 (with or without its byte-order mark) or
    // UTF-16 with its mark. False, leaving the document empty, for anything else: more than
    // MaxFileSize bytes, a NUL, a byte sequence or surrogate that does not decode.
    bool Parse(const std::string& bytes);

    // Splits "group/key" (a leading '/' means the root) into its group ("" for the root) and key.
    // False for a path this document cannot write: an empty key or group part, "." or "..", a
    // line break, or text that is not clean UTF-8.
    static bool SplitPath(const std::string& path, std::string& group, std::string& key);

    // The value of the last occurrence of `key` in `group`, or null.
    const std::string* Find(const std::string& group, const std::string& key) const;
    // Whether a section `group` or a section below it ("group/...") exists.
    bool HasGroup(const std::string& group) const;

    // Stores `value` (clean UTF-8; line breaks are written escaped) in the place of the last
    // occurrence and drops the others; a new key goes after the last entry of its group, a new
    // group at the end.
    void Set(const std::string& group, const std::string& key, const std::string& value);
    // Removes every occurrence; with `deleteGroupIfEmpty`, also the sections of a group left
    // without entries and subgroups. False, with nothing changed, when there was none.
    bool Remove(const std::string& group, const std::string& key, bool deleteGroupIfEmpty);

    // The file's bytes: UTF-8, one line per entry, each ended by '\n'.
    std::string Text() const;

private:
    enum class Kind
    {
        Other,
        Header,
        Entry,
    };

    struct Line
    {
        Kind kind = Kind::Other;
        // As written in the file, without its line end.
        std::string text;
        // The group this line opens (Header) or sits in (Entry, Other).
        std::string group;
        // Entry only, unescaped.
        std::string key;
        std::string value;
    };

    void ParseLine(std::string text, std::string& currentGroup);
    size_t InsertionPoint(const std::string& group) const;

    std::vector<Line> m_lines;
};
