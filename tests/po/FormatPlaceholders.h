// The printf conversions of a format text, as the catalogue checks compare them.
#pragma once

#include <string>
#include <vector>

// One entry per conversion, its length modifier and conversion letter ("s", "ld", "d"), in the
// order of the arguments they consume: by position when the text numbers them ("%2$s"), else
// in order of appearance. "%%" is no conversion. A conversion that cannot be parsed appears as
// "?" followed by the rest of the text, so that it never matches a sound one.
std::vector<std::string> FormatPlaceholders(const std::string& text);
