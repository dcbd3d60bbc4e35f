#include "platform/PlistShape.h"

#include "platform/UnicodeText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Platform
{

namespace
{

// Position of the first `what` at or after `from`, or the end.
size_t FindText(const std::vector<char>& bytes, size_t from, const char* what)
{
    const size_t length = std::strlen(what);
    for (size_t i = from; i + length <= bytes.size(); ++i)
    {
        if (std::memcmp(bytes.data() + i, what, length) == 0)
            return i;
    }
    return bytes.size();
}

// Position just past the '>' that ends the tag starting at `from`, skipping quoted attribute
// values; the end when there is none.
size_t EndOfTag(const std::vector<char>& bytes, size_t from)
{
    char quote = 0;
    for (size_t i = from; i < bytes.size(); ++i)
    {
        const char c = bytes[i];
        if (quote)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return i + 1;
    }
    return bytes.size();
}

bool StartsWithAt(const std::vector<char>& bytes, size_t at, const char* what)
{
    const size_t length = std::strlen(what);
    return at + length <= bytes.size() && std::memcmp(bytes.data() + at, what, length) == 0;
}

// The name of the tag whose '<' (and '/' of a closing tag) ends just before `from`.
std::string TagName(const std::vector<char>& bytes, size_t from)
{
    size_t end = from;
    while (end < bytes.size() && !std::strchr(" \t\r\n/>", bytes[end]))
        ++end;
    return std::string(bytes.data() + from, end - from);
}

} // namespace

bool XmlListWithinLimits(const std::vector<char>& bytes)
{
    std::vector<std::string> open;
    size_t i = 0;
    while (i < bytes.size())
    {
        if (bytes[i] != '<')
        {
            ++i;
            continue;
        }
        if (StartsWithAt(bytes, i, "<!--"))
            i = FindText(bytes, i + 4, "-->") + 3;
        else if (StartsWithAt(bytes, i, "<![CDATA["))
            i = FindText(bytes, i + 9, "]]>") + 3;
        else if (StartsWithAt(bytes, i, "<?"))
            i = FindText(bytes, i + 2, "?>") + 2;
        else if (StartsWithAt(bytes, i, "<!"))
        {
            const size_t end = EndOfTag(bytes, i);
            const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(i);
            const auto last = bytes.begin() + static_cast<std::ptrdiff_t>(end);
            if (std::find(first, last, '[') != last)
                return false;
            i = end;
        }
        else if (StartsWithAt(bytes, i, "</"))
        {
            // A stray closing tag must not make room for deeper nesting after it.
            if (open.empty() || open.back() != TagName(bytes, i + 2))
                return false;
            open.pop_back();
            i = EndOfTag(bytes, i);
        }
        else
        {
            const size_t end = EndOfTag(bytes, i);
            // An unfinished tag: the parser refuses it without going deeper.
            if (bytes[end - 1] != '>')
                return true;
            if (bytes[end - 2] != '/')
            {
                if (open.size() == static_cast<size_t>(PlistMaxDepth))
                    return false;
                open.push_back(TagName(bytes, i + 1));
            }
            i = end;
        }
    }
    return true;
}

} // namespace Platform
