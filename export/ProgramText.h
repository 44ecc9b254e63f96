#pragma once
// The text forms of the line programs and lists the exports write: fixed-decimal numbers,
// numbers read from setting texts, and a list of lines turned into the bytes of its file.
// Pure functions; "." is the decimal separator whatever the process locale.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// value with exactly `decimals` digits after the point (0 to 15; 0 gives no point), rounded
// half away from zero on the value's own decimal digits: the shortest decimal text that
// reads back as the value is rounded, so 2.675 gives "2.68" and 0.125 "0.13" where printf
// would round the binary neighbours down. No grouping; a result that rounds to zero has no
// minus sign. Not finite: "NAN", "INF" or "-INF".
std::string FixedNumber(double value, int decimals);

// value rounded as FixedNumber rounds it, as a number (263.3361, 2 -> 263.34); a value that
// is not finite comes back unchanged.
double RoundDecimalHalfAway(double value, int decimals);

// The text as a number: its blanks and control characters at both ends dropped, then the
// whole rest a decimal number with "." as the separator, an optional sign and exponent.
// Nothing for an empty text, a comma, a grouping, trailing characters or a value that is not
// finite ("1,5", "1 000", "inf", "12mm").
std::optional<double> ReadNumberText(std::string_view text);

// A length rounded to a whole number, halves to the even neighbour (3508.5 -> 3508,
// 3509.5 -> 3510); 0 for a value that is not finite or beyond 1e15 in magnitude.
long long RoundHalfEvenWhole(double value);

// The text in Windows-1252: ASCII as it stands, a valid UTF-8 sequence as its Windows-1252
// byte (U+00E4 -> 0xE4, U+20AC -> 0x80) or "?" when the code page has no such character,
// and every byte that is not part of a valid UTF-8 sequence kept as it stands (text read
// from a file in that code page stays what it was).
std::string Cp1252Text(std::string_view utf8);

// The UTF-8 text as Windows-1252 can show it, still in UTF-8: every character the code page
// has no byte for, and every byte that is not part of a valid UTF-8 sequence, becomes "?".
std::string Cp1252Shown(std::string_view utf8);

// The bytes of a text file of these lines in Windows-1252: every line followed by CR LF,
// the last one too; a line that holds line breaks of its own (a multi-line setting) stands
// for several lines, each of its CR LF, CR or LF written as CR LF.
std::string LinesFileText(const std::vector<std::string>& lines);
