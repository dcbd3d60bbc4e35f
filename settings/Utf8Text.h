// Strict UTF-8: what the settings file holds and what its writers produce. Plain functions over
// byte strings, no shared state.
#pragma once

#include <string>

namespace Helper
{

// Appends the UTF-8 form of `code`, which must be a Unicode scalar value (not a surrogate, at
// most U+10FFFF).
void AppendUtf8(std::string* out, char32_t code);

// Whether `text` is UTF-8 without NUL, overlong forms, surrogates or code points above U+10FFFF.
bool IsCleanUtf8(const std::string& text);

// The text of a file's `bytes` as clean UTF-8 without a byte-order mark: UTF-8 with or without
// its mark, or UTF-16 of either order with its mark. False, with `utf8` empty, for anything else:
// a byte sequence or surrogate that does not decode, or a NUL.
bool DecodeText(const std::string& bytes, std::string* utf8);

} // namespace Helper
