// Strict Unicode text for every reader of the program's files and every writer of them: a file's
// bytes are either decoded exactly as they were written or refused, never guessed at. Plain
// functions over bytes, no toolkit and no shared state, so any thread and any program may use
// them.
//
// Every decoder refuses U+0000 too: the texts are handed on as zero-terminated strings, which
// would cut there.
#pragma once

#include <cstddef>
#include <string>

namespace Platform
{

// The byte-order-marked encodings a reader takes besides UTF-8 (which it takes with or without
// its mark).
enum class MarkedEncodings
{
    Utf16,
    Utf16And32,
};

// Whether `code` is a Unicode scalar value: at most U+10FFFF and not a surrogate.
bool IsScalarValue(char32_t code);

// Appends the UTF-8 form of `code`. False, appending nothing, for U+0000 and for what is no
// scalar value.
bool AppendUtf8(char32_t code, std::string& out);

// Decodes `bytes` by its byte-order mark into code points: UTF-8 with or without its mark, and
// what `accepted` names with theirs. False, with `text` empty, for anything else: a broken or
// overlong sequence, a surrogate, a value above U+10FFFF, a length that is no whole number of
// code units, or U+0000.
bool DecodeText(const std::string& bytes, MarkedEncodings accepted, std::u32string& text);

// The same, as UTF-8 without a byte-order mark.
bool DecodeTextToUtf8(const std::string& bytes, MarkedEncodings accepted, std::string& utf8);

// Whether `text` is UTF-8 without U+0000, overlong forms, surrogates or values above U+10FFFF.
// A byte-order mark is a character like any other here.
bool IsCleanUtf8(const std::string& text);

// Whether the `count` UTF-16 code units at `units`, big-endian without a mark, pair every
// surrogate and hold no U+0000.
bool IsCleanUtf16BigEndian(const unsigned char* units, size_t count);

} // namespace Platform
