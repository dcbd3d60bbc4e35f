// Fuzz target for SettingsStore. The input is the settings file itself; the keys and values the
// target then writes and removes come from its "key=value" lines, so a kept crash is exactly the
// file that shows it. What must hold:
// - reading never asserts, and a stored value reads the same whatever default is passed;
// - ReadLong agrees with ReadString on a plain decimal number;
// - a write of a plain key and value (letters, digits, printable text) always counts and leaves
//   the other plain keys as they were, whatever the file held before; every input ends with
//   the program's own write, the check box's value flipped;
// - any other write either reads back exactly or leaves the file byte for byte as it was;
// - whatever the store writes is UTF-8 text without NUL;
// - a file that is not text is kept aside as "<name>.conf.unreadable" before it is replaced;
// - a key RemoveKey reports removed reads as missing; one it did not remove keeps its value;
// - nothing but the settings file and its kept-aside copy is ever left in the folder.
#include "settings/SettingsStore.h"
#include "tests/fuzz/FuzzSupport.h"

#include <wx/string.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace
{

const char Name[] = "zel-fuzz-settings";
// The program's own key, probed in every file.
const char ShowInFuture[] = "ShowInFuture";
const size_t MaxLines = 3;

std::string g_folder;
std::string g_file;
std::string g_keptAside;

struct Entry
{
    wxString key;
    wxString value;
    // The first bytes of the value as a number, for WriteLong.
    long number = 0;
};

std::vector<Entry> EntriesOf(const uint8_t* data, size_t size)
{
    std::vector<Entry> entries;
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    while (start < size && entries.size() < MaxLines)
    {
        const char* lineEnd =
            static_cast<const char*>(std::memchr(text + start, '\n', size - start));
        const size_t end = lineEnd ? static_cast<size_t>(lineEnd - text) : size;
        const char* equals = static_cast<const char*>(std::memchr(text + start, '=', end - start));
        if (equals)
        {
            const size_t split = static_cast<size_t>(equals - text);
            Entry entry;
            entry.key = Fuzz::DecodeLoosely(text + start, split - start);
            entry.value = Fuzz::DecodeLoosely(equals + 1, end - split - 1);
            unsigned long bits = 0;
            std::memcpy(&bits, equals + 1, std::min(sizeof bits, end - split - 1));
            entry.number = static_cast<long>(bits);
            entries.push_back(entry);
        }
        start = end + 1;
    }
    return entries;
}

bool IsPlainKeyCharacter(wxUint32 c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Letters, digits and printable text beyond ASCII, leaving out controls, separators, bidirectional
// and other format characters, surrogates and noncharacters: what any user text may hold.
bool IsPlainValueCharacter(wxUint32 c)
{
    if (IsPlainKeyCharacter(c))
        return true;
    if (c >= 0xC0 && c < 0xD800)
        return c < 0x2000 || c > 0x206F;
    if (c >= 0xE000 && c <= 0xFFFD)
        return c != 0xFEFF && (c < 0xFDD0 || c > 0xFDEF);
    return c >= 0x10000 && c <= 0x10FFFF && (c & 0xFFFE) != 0xFFFE;
}

wxString Plain(const wxString& text, bool (*keep)(wxUint32))
{
    wxString plain;
    for (const wxUniChar c : text)
    {
        if (keep(c.GetValue()))
            plain.append(1, c);
    }
    return plain;
}

std::unique_ptr<SettingsStore> Open()
{
    return std::make_unique<SettingsStore>(Name);
}

// The stored value, or nothing when the key is missing.
std::optional<wxString> Lookup(const SettingsStore& store, const wxString& key)
{
    const wxString first = "\x01no value\x01";
    const wxString second = "\x02no value\x02";
    const wxString a = store.ReadString(key, first);
    const wxString b = store.ReadString(key, second);
    if (a == first && b == second)
        return std::nullopt;
    Fuzz::Require(a == b, "a stored value reads the same whatever the default");
    return a;
}

bool ParseDecimal(const wxString& text, long& value)
{
    const std::string digits = text.utf8_string();
    size_t i = digits.size() > 1 && digits[0] == '-' ? 1 : 0;
    if (i == digits.size() || (digits[i] == '0' && digits.size() > i + 1) ||
        digits.find_first_not_of("0123456789", i) != std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(digits.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && !(value == 0 && i == 1);
}

std::optional<wxString> Probe(const SettingsStore& store, const wxString& key)
{
    const std::optional<wxString> value = Lookup(store, key);
    const long first = store.ReadLong(key, LONG_MIN + 7);
    const long second = store.ReadLong(key, 7);
    long number = 0;
    if (!value)
        Fuzz::Require(first == LONG_MIN + 7 && second == 7, "a missing key reads as the default");
    else if (ParseDecimal(*value, number))
        Fuzz::Require(first == number && second == number,
                      "a stored decimal number reads as that number");
    else if (first != LONG_MIN + 7 || second != 7)
        Fuzz::Require(first == second, "a stored number reads the same whatever the default");
    return value;
}

using Readings = std::map<wxString, std::optional<wxString>>;

Readings ProbeAll(const SettingsStore& store, const std::vector<wxString>& keys)
{
    Readings readings;
    for (const wxString& key : keys)
        readings[key] = Probe(store, key);
    return readings;
}

// Whether the bytes are UTF-16 text after a byte-order mark: whole units, surrogates in pairs,
// no U+0000.
bool IsUtf16Text(const std::string& bytes)
{
    const bool little = bytes.rfind("\xFF\xFE", 0) == 0;
    if ((!little && bytes.rfind("\xFE\xFF", 0) != 0) || bytes.size() % 2 != 0)
        return false;
    bool expectLow = false;
    for (size_t i = 2; i < bytes.size(); i += 2)
    {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        const unsigned unit = little ? first | (second << 8) : (first << 8) | second;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (unit == 0 || low != expectLow)
            return false;
        expectLow = unit >= 0xD800 && unit <= 0xDBFF;
    }
    return !expectLow;
}

// Whether the store could take the file for text at all; one it cannot must never be lost.
bool IsText(const std::string& bytes)
{
    return (Fuzz::IsStrictUtf8(bytes) && bytes.find('\0') == std::string::npos) ||
           IsUtf16Text(bytes);
}

void RequireNoStrayFiles()
{
    DIR* folder = ::opendir(g_folder.c_str());
    Fuzz::Require(folder != nullptr, "the settings folder stays");
    const std::string conf = std::string(Name) + ".conf";
    const std::string aside = conf + ".unreadable";
    while (const dirent* entry = ::readdir(folder))
    {
        const std::string name = entry->d_name;
        Fuzz::Require(name == "." || name == ".." || name == conf || name == aside,
                      "the store leaves no other file in the settings folder");
    }
    ::closedir(folder);
}

// One step: an operation on the open store, which is then closed so that anything it still had to
// write is written, and a fresh store for the checks and the next step.
class Session
{
public:
    explicit Session(std::vector<wxString> plainKeys)
        : m_plainKeys(std::move(plainKeys)), m_bytes(Fuzz::ReadFileBytes(g_file))
    {
        m_store = Open();
    }

    SettingsStore& Store() { return *m_store; }

    // Returns whether the file's bytes changed.
    bool Reopen()
    {
        const std::string before = m_bytes;
        m_store.reset();
        RequireNoStrayFiles();
        m_bytes = Fuzz::ReadFileBytes(g_file);
        m_store = Open();
        const bool changed = m_bytes != before;
        if (!changed)
            return false;
        Fuzz::Require(Fuzz::IsStrictUtf8(m_bytes) && m_bytes.find('\0') == std::string::npos,
                      "the store writes UTF-8 text");
        if (!IsText(before))
            Fuzz::Require(Fuzz::ReadFileBytes(g_keptAside) == before,
                          "a file that is not text is kept aside before it is replaced");
        return true;
    }

    std::optional<wxString> Read(const wxString& key) const { return Lookup(*m_store, key); }

    void Write(const wxString& key, const wxString& value, bool plain)
    {
        const Readings before = ProbeAll(*m_store, m_plainKeys);
        m_store->WriteString(key, value);
        const bool changed = Reopen();
        const std::optional<wxString> stored = Probe(*m_store, key);
        const bool readsBack = stored && *stored == value;
        if (!plain)
        {
            Fuzz::Require(readsBack || !changed,
                          "a value written reads back, or the file is left as it was");
            return;
        }
        Fuzz::Require(readsBack, "a plain value written reads back");
        RequireOthersKept(key, before);
    }

    void WriteNumber(const wxString& key, long value)
    {
        const Readings before = ProbeAll(*m_store, m_plainKeys);
        m_store->WriteLong(key, value);
        Reopen();
        Fuzz::Require(m_store->ReadLong(key, value ^ 1) == value,
                      "a number written under a plain key reads back");
        RequireOthersKept(key, before);
    }

    void Remove(const wxString& key, bool deleteGroupIfEmpty)
    {
        const std::optional<wxString> before = Probe(*m_store, key);
        const bool removed = m_store->RemoveKey(key, deleteGroupIfEmpty);
        Reopen();
        const std::optional<wxString> after = Probe(*m_store, key);
        if (removed)
            Fuzz::Require(!after, "a removed key reads as missing");
        else
            Fuzz::Require(after == before, "a key not removed keeps its value");
    }

private:
    void RequireOthersKept(const wxString& written, const Readings& before)
    {
        const Readings after = ProbeAll(*m_store, m_plainKeys);
        for (const auto& [key, value] : before)
        {
            if (key != written)
                Fuzz::Require(after.at(key) == value,
                              "writing one key leaves the other keys as they were");
        }
    }

    // The keys whose values a plain write must leave alone.
    std::vector<wxString> m_plainKeys;
    // The file as the open store found it.
    std::string m_bytes;
    std::unique_ptr<SettingsStore> m_store;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartToolkitForFuzzing();
    g_folder = Fuzz::MakeScratchFolder("settings");
    g_file = g_folder + "/" + Name + ".conf";
    g_keptAside = g_file + ".unreadable";
    ::setenv("XDG_CONFIG_HOME", g_folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ::unlink(g_keptAside.c_str());
    Fuzz::WriteFileBytes(g_file, data, size);

    const std::vector<Entry> entries = EntriesOf(data, size);
    std::vector<wxString> plainKeys = {ShowInFuture};
    for (const Entry& entry : entries)
    {
        const wxString key = Plain(entry.key, IsPlainKeyCharacter);
        if (!key.empty())
            plainKeys.push_back(key);
    }

    Session session(plainKeys);
    for (const Entry& entry : entries)
        Probe(session.Store(), entry.key);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const Entry& entry = entries[i];
        session.Remove(entry.key, i % 2 == 1);
        session.Write(entry.key, entry.value, false);
        const wxString key = Plain(entry.key, IsPlainKeyCharacter);
        if (key.empty())
            continue;
        // A value other than the stored one, so that a write that is ignored shows.
        wxString value = Plain(entry.value, IsPlainValueCharacter);
        if (session.Read(key) == value)
            value += "2";
        session.Write(key, value, true);
        session.WriteNumber(key + "Number", entry.number);
    }
    // The click in the window, which must count whatever the file held.
    session.Write(ShowInFuture, session.Read(ShowInFuture) == wxString("1") ? "0" : "1", true);
    return 0;
}
