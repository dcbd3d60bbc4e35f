/*
 * Scans a format text once, from left to right, collecting each conversion as a pair of argument
 * position and kind, then sorts by position and returns the kinds alone. Flags, width and
 * precision are skipped, so a translation may change them and still compare equal.
 */
#include "tests/po/FormatPlaceholders.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

std::vector<std::string> FormatPlaceholders(const std::string& text)
{
    std::vector<std::pair<int, std::string>> found;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
            continue;
        size_t j = i + 1;
        if (j < text.size() && text[j] == '%')
        {
            i = j;
            continue;
        }
        // Without a number, the position is the count so far plus one.
        int position = int(found.size()) + 1;
        size_t digits = j;
        while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
            ++digits;
        // Digits are a position only when "$" follows; in "%5d" they are a width, and `j` stays
        // put to read them again below.
        if (digits > j && digits < text.size() && text[digits] == '$')
        {
            position = std::stoi(text.substr(j, digits - j));
            j = digits + 1;
        }
        while (j < text.size() && std::strchr("-+ #0'", text[j]))
            ++j;
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) ||
                                   text[j] == '*' || text[j] == '.'))
            ++j;
        const size_t modifier = j;
        while (j < text.size() && std::strchr("hlLqjzt", text[j]))
            ++j;
        if (j < text.size() && std::strchr("diouxXeEfFgGaAcspn", text[j]))
            found.emplace_back(position, text.substr(modifier, j + 1 - modifier));
        else
            found.emplace_back(position, "?" + text.substr(i + 1));
        // Resumes after the conversion letter, or after the character that could not be parsed.
        i = j;
    }
    // For "%2$s before %1$d" the pairs (2, "s"), (1, "d") become "d", "s". Stability keeps equal
    // positions in text order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> kinds;
    for (auto& conversion : found)
        kinds.push_back(std::move(conversion.second));
    return kinds;
}
