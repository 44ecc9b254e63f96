/*
 * Converts between field text and numbers through one C-locale object that neither writes nor
 * accepts group separators. The parsers return an empty optional for text they cannot read, so 0
 * stays a real entry. The formatters end in FormatFixed or FormatGeneral, and FormatAtLeast parses
 * its own output to see whether digits were lost.
 */
#include "settings/dialogs/NumberEntry.h"

#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"

#include <QLocale>
#include <cmath>

namespace {
QLocale DataLocale()
{
    QLocale c = QLocale::c();
    // With the reject option "1,000" fails to parse; without it the C locale would read it as
    // 1000.
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
}
} // namespace

std::optional<double> ParseNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = DataLocale().toDouble(t, &ok);
    // QLocale reads "inf" and "nan" as numbers, so finiteness needs its own test.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<long long> ParseInteger(const QString& text)
{
    bool ok = false;
    const long long v = DataLocale().toLongLong(text.trimmed(), &ok);
    return ok ? std::optional<long long>(v) : std::nullopt;
}

QString FormatFixed(double value, int decimals)
{
    return DataLocale().toString(value, 'f', decimals);
}

QString FormatGeneral(double value)
{
    return DataLocale().toString(value, 'g', QLocale::FloatingPointShortest);
}

QString FormatShownSize(double value)
{
    // 12.3456 becomes 1234.56, rounds to 1235 and gives "12.35".
    return FormatGeneral(std::round(value * 100.0) / 100.0);
}

double DecimalColumnValue(double read)
{
    if (!std::isfinite(read))
        return read;
    return DataLocale().toDouble(DataLocale().toString(read, 'g', 15));
}

QString FormatAtLeast(double value, int decimals)
{
    const QString fixed = FormatFixed(value, decimals);
    const auto back = ParseNumber(fixed);
    return back && *back == value ? fixed : FormatGeneral(value);
}

bool CheckNumberEntry(const QString& text, TMessageReporter& reporter)
{
    for (const QChar ch : text) {
        // Characters are tested one by one, not their order: "1-2" passes here, and ParseNumber
        // returns nothing for it.
        const bool allowed = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char(',') ||
                             ch == QLatin1Char('-') || ch == QLatin1Char('.');
        if (!allowed) {
            reporter.Show(TMsgKind::Warning, std::string(), "Invalid number entry!");
            return false;
        }
    }
    return !text.isEmpty();
}

std::string NotANumberMessage(const QString& text, bool whole, const char* fieldCaption)
{
    return InterfaceFormat(std::string(whole ? "'%1' is not a valid integer value (%2)"
                                             : "'%1' is not a valid floating point value (%2)"),
                           {text.toStdString(), InterfaceText(std::string(fieldCaption))});
}

long long RoundHalfEven(double value)
{
    // 2.5 gives 2 and 3.5 gives 4.
    return static_cast<long long>(std::nearbyint(value)); // default rounding mode: to nearest, ties to even
}
