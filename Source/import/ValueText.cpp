// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ValueText.h"

#include <QString>
#include <charconv>

namespace wzx {

// Every byte up to 0x20, control bytes included, counts as blank, while UTF-8 bytes are kept. "
// 12\t" gives "12", and text made only of blanks gives an empty view.
std::string_view trimBlanks(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

// Counts UTF-8 characters rather than bytes: "Größe" takes 7 bytes but counts as 5.
int characterCount(std::string_view text)
{
    int count = 0;
    for (const char c : text) {
        // Continuation bytes of a multi-byte sequence do not start a character.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

// The comparison is exact, so "nv" or "NV " is not a marker.
Marker markerOf(std::string_view trimmed)
{
    if (trimmed == "NV")
        return Marker::NV;
    if (trimmed == "KA")
        return Marker::KA;
    return Marker::None;
}

// Only the first comma is replaced: "1,5" becomes "1.5", while "1,234,5" becomes "1.234,5", which
// readDecimal then rejects.
std::string withDecimalPoint(std::string_view text)
{
    std::string result(text);
    const std::size_t comma = result.find(',');
    if (comma != std::string::npos)
        result[comma] = '.';
    return result;
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

// Accepts an optional sign, digits with an optional fraction and at least one digit overall, then
// an optional exponent with at least one digit, and nothing else. ".5" and "5." pass, while "",
// ".", "1e" and text with blanks fail. At least one digit guarantees non-empty text before first
// is dereferenced.
std::optional<double> readDecimal(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    // from_chars reads independent of the process locale; it takes no leading "+".
    const char *first = text.data();
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, text.data() + n, value);
    // A value too large for a double, such as "1e999", gives nullopt instead of infinity.
    if (error == std::errc::result_out_of_range)
        return std::nullopt;
    if (error != std::errc() || end != text.data() + n)
        return std::nullopt;
    return value;
}

std::optional<double> readNumberValue(std::string_view trimmed)
{
    return readDecimal(withDecimalPoint(trimmed));
}

// Accepts the 32-bit range -2147483648..2147483647 with an optional sign. The loop stops once the
// magnitude passes 2147483648, so long inputs cannot overflow. "2147483648" fails the final check,
// and a lone sign fails before the loop.
std::optional<long long> readInteger(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > 2147483647LL)
        return std::nullopt;
    return value;
}

namespace {
// Returns -1 when either character is not a digit. The caller guarantees that at + 1 is in range.
int twoDigits(std::string_view text, std::size_t at)
{
    if (!isDigit(text[at]) || !isDigit(text[at + 1]))
        return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}
} // namespace

// Expects YYYYMMDD and applies the Gregorian leap rule. "20240229" passes, while "21000229" and
// year 0000 fail.
bool isValidDate(std::string_view text)
{
    if (text.size() != 8)
        return false;
    const int century = twoDigits(text, 0);
    const int yearInCentury = twoDigits(text, 2);
    const int month = twoDigits(text, 4);
    const int day = twoDigits(text, 6);
    if (century < 0 || yearInCentury < 0 || month < 0 || day < 0)
        return false;
    const int year = century * 100 + yearInCentury;
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = month == 2 && leap ? 29 : kDays[month - 1];
    return day <= days;
}

// Expects HHMMSS, so hour 24 and second 60 are refused.
bool isValidTime(std::string_view text)
{
    if (text.size() != 6)
        return false;
    const int hour = twoDigits(text, 0);
    const int minute = twoDigits(text, 2);
    const int second = twoDigits(text, 4);
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// Pure ASCII is lowered byte by byte. Any byte at or above 0x80 sends the whole text through
// QString for Unicode lowercasing.
std::string lowerCased(std::string_view text)
{
    bool ascii = true;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii)
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
    std::string result(text);
    for (char &c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

} // namespace wzx
