#pragma once
// Text <-> number conversions of the settings dialogs. Every conversion uses "." as the
// decimal separator whatever the process locale, and no text written into a field ever
// carries a thousands separator: the numeric filter and the savers read such a text back,
// and "1,000.00" would otherwise come back as something other than 1000.
#include <QString>
#include <optional>
#include <string>

class TMessageReporter;

// The whole text as a floating-point number ("." decimal separator, optional sign and
// exponent, blanks around it allowed); nothing for any other text, including "".
std::optional<double> ParseNumber(const QString& text);
// The whole trimmed text as a whole number; nothing otherwise.
std::optional<long long> ParseInteger(const QString& text);

// Fixed notation with `decimals` digits after the point, no grouping: 1000 -> "1000.00".
QString FormatFixed(double value, int decimals);
// The shortest text that reads back as the same value: 0.5 -> "0.5", 18 -> "18".
QString FormatGeneral(double value);
// A size as lists and names show it: to 0.01 mm, in its shortest form (a bar's height worked
// out from its section has many more digits; the row keeps the value itself).
QString FormatShownSize(double value);
// A number read from a DECIMAL column arrives as the nearest binary value of its scaled
// integer (5.6 as 5.6000000000000005); this gives the value of its 15 significant digits,
// all a DECIMAL of 15 or 18 digits holds, so it shows as "5.6".
double DecimalColumnValue(double read);
// `decimals` digits after the point, or more when the value needs them to read back
// unchanged: (1.5, 2) -> "1.50", (1.255, 2) -> "1.255". Showing a value this way and
// reading the text back never changes the value.
QString FormatAtLeast(double value, int decimals);

// The number entry check: true for a non-empty text made only of the digits and ",", "-",
// "."; an empty text answers false silently; any other character shows the warning
// "Invalid number entry!" (empty caption) through `reporter` and answers false.
bool CheckNumberEntry(const QString& text, TMessageReporter& reporter);

// The message of a field whose text is no number: "'<text>' is not a valid integer value
// (<field>)" or "... floating point value (<field>)", in the language in use; the field by
// its English caption, shown as its label shows it.
std::string NotANumberMessage(const QString& text, bool whole, const char* fieldCaption);

// Round half to even, as the points-density indicator rounds.
long long RoundHalfEven(double value);
