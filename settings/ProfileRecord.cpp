/*
 * Turns the text fields of one profile record into checked numbers, with helpers that trim text,
 * read and print numbers and pick a list kind from a file name. ConvertProfileRecord brings them
 * together: it trims with TrimProfileText, parses with ReadProfileNumber and stops at the first
 * problem with a reason text.
 */
#include "settings/ProfileRecord.h"

#include "platform/PlainText.h"

#include <charconv>
#include <cmath>

// The result points into the caller's text and is valid only as long as that text. The unsigned
// char cast keeps UTF-8 bytes from 0x80 up from comparing as negative and being trimmed.
std::string_view TrimProfileText(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

bool ReadProfileNumber(std::string_view text, double& value)
{
    text = TrimProfileText(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12mm" stops at the first m and is refused. from_chars also
    // reads "inf" and "nan", which isfinite turns away after `value` was written, so use `value`
    // only on true.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(value);
}

TProfileListKind ProfileListKindOf(std::string_view fileName)
{
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return TProfileListKind::None;
    std::string suffix(fileName.substr(dot + 1));
    for (char& c : suffix)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (suffix == "csv" || suffix == "txt")
        return TProfileListKind::Text;
    if (suffix == "xls")
        return TProfileListKind::Xls;
    if (suffix == "xlsx")
        return TProfileListKind::Xlsx;
    return TProfileListKind::None;
}

void ApplyProfileDefaults(TProfileRecord& record)
{
    if (record[pfType].empty())
        record[pfType] = "I";
    if (record[pfLength].empty())
        record[pfLength] = "1000";
    if (record[pfFr].empty())
        record[pfFr] = "0.5";
}

std::string ShortestNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    // Catches minus zero too, which to_chars would print as "-0".
    if (value == 0)
        return "0";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

bool ConvertProfileRecord(const TProfileRecord& record, TProfileValues& values, std::string& why,
                          const TProfileReasonFormat& format)
{
    const auto reason = [&](const char* fixed, const std::vector<std::string>& args) {
        return format ? format(fixed, args) : WithPlaceholders(fixed, args);
    };
    const std::string_view code = TrimProfileText(record[pfCode]);
    if (code.empty()) {
        why = reason("no code", {});
        return false;
    }
    static constexpr const char* kNames[kProfileFieldCount] = {"Code", "Type", "Length", "tw", "tf",
                                                               "Height", "Width", "wR", "fr"};
    // Entry f - pfLength receives field f, so this order must follow the field order; swapping two
    // would store one size as another without an error.
    double* targets[] = {&values.length, &values.tw, &values.tf, &values.height, &values.width, &values.wR, &values.fr};
    // A line shorter than the column order needs lacks its last fields: say which.
    std::string missing;
    int missingCount = 0;
    for (size_t f = pfLength; f < kProfileFieldCount; ++f)
        if (TrimProfileText(record[f]).empty()) {
            missing += (missing.empty() ? "" : ", ") + std::string(kNames[f]);
            ++missingCount;
        }
    if (missingCount > 0) {
        why = reason(missingCount == 1 ? "%1 is missing" : "%1 are missing", {missing});
        return false;
    }
    // Earlier fields are already stored when a later one fails, so a false result leaves `values`
    // partly filled.
    for (size_t f = pfLength; f < kProfileFieldCount; ++f)
        if (!ReadProfileNumber(record[f], *targets[f - pfLength])) {
            why = reason("%1 '%2' is not a number", {kNames[f], record[f]});
            return false;
        }
    values.code = std::string(code);
    values.type = std::string(TrimProfileText(record[pfType]));
    return true;
}
