// Writes the Info.plist inputs that are too big to keep in the repository, or easier to read as
// code than as bytes, into the folder named on the command line:
//   deep-binary.plist   87,500 arrays nested in a binary list (788 KB)
//   deep-xml.plist      175,000 arrays nested in an XML list (2.6 MB)
//   nul-executable.plist, nul-version.plist   binary lists whose CFBundleExecutable or
//                       CFBundleShortVersionString is a UTF-16 string holding U+0000
//   nul-ascii.plist     both as 8-bit strings holding a NUL byte
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// A binary property list built object by object; references are indexes into the object table.
class BinaryPlist
{
public:
    size_t AddAscii(const std::string& text) { return Add(0x50, text.size(), text, {}); }

    size_t AddUtf16(const std::u16string& text)
    {
        std::string bytes;
        for (const char16_t unit : text)
        {
            bytes.push_back(static_cast<char>(unit >> 8));
            bytes.push_back(static_cast<char>(unit & 0xFF));
        }
        return Add(0x60, text.size(), bytes, {});
    }

    size_t AddArray(const std::vector<size_t>& items) { return Add(0xA0, items.size(), "", items); }

    size_t AddDict(const std::vector<size_t>& keys, const std::vector<size_t>& values)
    {
        std::vector<size_t> refs = keys;
        refs.insert(refs.end(), values.begin(), values.end());
        return Add(0xD0, keys.size(), "", refs);
    }

    std::string Encode(size_t top) const
    {
        const unsigned refSize = SizeFor(m_objects.size());
        std::string out = "bplist00";
        std::vector<uint64_t> offsets;
        for (const Object& object : m_objects)
        {
            offsets.push_back(out.size());
            AppendMarker(out, object.marker, object.count);
            out += object.bytes;
            for (const size_t ref : object.refs)
                AppendBigEndian(out, ref, refSize);
        }
        const uint64_t tableOffset = out.size();
        const unsigned offsetSize = SizeFor(tableOffset);
        for (const uint64_t offset : offsets)
            AppendBigEndian(out, offset, offsetSize);
        out.append(6, '\0');
        out.push_back(static_cast<char>(offsetSize));
        out.push_back(static_cast<char>(refSize));
        AppendBigEndian(out, m_objects.size(), 8);
        AppendBigEndian(out, top, 8);
        AppendBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    struct Object
    {
        uint8_t marker;
        size_t count;
        std::string bytes;
        std::vector<size_t> refs;
    };

    size_t Add(uint8_t marker, size_t count, const std::string& bytes,
               const std::vector<size_t>& refs)
    {
        m_objects.push_back({marker, count, bytes, refs});
        return m_objects.size() - 1;
    }

    static unsigned SizeFor(uint64_t largest)
    {
        return largest <= 0xFF ? 1 : largest <= 0xFFFF ? 2 : largest <= 0xFFFFFFFF ? 4 : 8;
    }

    static void AppendBigEndian(std::string& out, uint64_t value, unsigned size)
    {
        for (unsigned i = size; i-- > 0;)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }

    // A count below 15 sits in the marker; a larger one follows as an integer object.
    static void AppendMarker(std::string& out, uint8_t marker, size_t count)
    {
        if (count < 15)
        {
            out.push_back(static_cast<char>(marker | count));
            return;
        }
        out.push_back(static_cast<char>(marker | 0x0F));
        const unsigned size = SizeFor(count);
        out.push_back(static_cast<char>(0x10 | (size == 1   ? 0
                                                : size == 2 ? 1
                                                : size == 4 ? 2
                                                            : 3)));
        AppendBigEndian(out, count, size);
    }

    std::vector<Object> m_objects;
};

std::string NestedBinaryArrays(size_t depth)
{
    BinaryPlist plist;
    // Object i holds object i + 1; the last one is empty.
    for (size_t i = 0; i + 1 < depth; ++i)
        plist.AddArray({i + 1});
    plist.AddArray({});
    return plist.Encode(0);
}

std::string NestedXmlArrays(size_t depth)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    for (size_t i = 0; i < depth; ++i)
        out += "<array>";
    for (size_t i = 0; i < depth; ++i)
        out += "</array>";
    return out + "\n</plist>\n";
}

// A string given as UTF-16 is stored in the binary list's 16-bit form, otherwise in its 8-bit one.
struct Text
{
    std::string ascii;
    std::u16string utf16;
};

size_t AddText(BinaryPlist& plist, const Text& text)
{
    return text.utf16.empty() ? plist.AddAscii(text.ascii) : plist.AddUtf16(text.utf16);
}

std::string BundleWith(const Text& executable, const Text& version)
{
    BinaryPlist plist;
    const size_t executableKey = plist.AddAscii("CFBundleExecutable");
    const size_t versionKey = plist.AddAscii("CFBundleShortVersionString");
    const size_t executableValue = AddText(plist, executable);
    const size_t versionValue = AddText(plist, version);
    return plist.Encode(
        plist.AddDict({executableKey, versionKey}, {executableValue, versionValue}));
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok =
        WriteFile(folder + "/deep-binary.plist", NestedBinaryArrays(87500)) &&
        WriteFile(folder + "/deep-xml.plist", NestedXmlArrays(175000)) &&
        WriteFile(folder + "/nul-executable.plist",
                  BundleWith({"", std::u16string(u"zel\0meridan", 11)}, {"1.1.0", u""})) &&
        WriteFile(folder + "/nul-version.plist",
                  BundleWith({"zel-meridan", u""}, {"", std::u16string(u"1.1\0"
                                                                       u"0",
                                                                       5)})) &&
        WriteFile(folder + "/nul-ascii.plist",
                  BundleWith({std::string("zel\0meridan", 11), u""}, {std::string("1.1\0"
                                                                                  "0",
                                                                                  5),
                                                                      u""}));
    if (!ok)
        std::perror(folder.c_str());
    return ok ? 0 : 1;
}
