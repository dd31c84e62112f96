// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading field values as the checks see them: trimmed, counted in characters, as numbers, dates
// and times. Values are UTF-8 text straight from the parsed document.
#include <optional>
#include <string>
#include <string_view>

namespace wzx {

// Leading and trailing blanks (spaces and control characters) removed.
std::string_view trimBlanks(std::string_view text);

// Number of characters (code points) of UTF-8 text.
int characterCount(std::string_view text);

enum class Marker { None, NV, KA };
// "NV" and "KA" exactly, upper case, after trimming.
Marker markerOf(std::string_view trimmed);

// The first "," replaced by the decimal point (the first "." is the decimal point already).
std::string withDecimalPoint(std::string_view text);

// An optional sign, digits with an optional fraction, an optional exponent. Needs at least one digit
// before or after the point.
std::optional<double> readDecimal(std::string_view text);
// readDecimal after withDecimalPoint: how ND_VALUE_FLOAT and the numeric copies read a value.
std::optional<double> readNumberValue(std::string_view trimmed);

// An optionally signed decimal integer within 32 bits.
std::optional<long long> readInteger(std::string_view text);

// Eight digits YYYYMMDD forming a calendar date (years 1 to 9999, leap years counted).
bool isValidDate(std::string_view eightCharacters);
// Six digits HHMMSS forming a time of day.
bool isValidTime(std::string_view sixCharacters);

// Lower case as the code lists hold their codes.
std::string lowerCased(std::string_view text);

} // namespace wzx
