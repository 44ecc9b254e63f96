/*
 * Takes the records of a profile list into the table beam_layout_dimensions and words the outcome.
 * DropHeadingRow edits the list in place and belongs before AddProfileRecords, which would
 * otherwise count a row of column names as skipped. AddProfileRecords converts each record,
 * compares it with the bars already known and hands new ones to InsertImportedProfile; its tally
 * feeds ProfileImportReport. A record that does not convert or insert is noted and the next one is
 * taken, while a failure to read the table's bars at the start ends the import with
 * TDatabaseError.
 */
#include "settings/ProfileListImport.h"

#include "platform/InterfaceTexts.h"
#include "platform/PlainText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

std::string FormatOrderPreview(const TProfileRecord& record)
{
    // Indexed by TProfileField, so the captions have to stay in the order of that enum.
    static constexpr const char* kCaptions[kProfileFieldCount] = {
        "Code: ",   "Type: ",  "Length: ",     "Web thickness: ", "Flange thickness: ",
        "Height: ", "Width: ", "Web radius: ", "Flange radius: "};
    std::string text;
    for (size_t f = 0; f < kProfileFieldCount; ++f) {
        if (f)
            text += '\r';
        text += kCaptions[f] + record[f];
    }
    return text;
}

void InsertImportedProfile(TDatabaseConnection& connection, TSettingsStore& store, const TProfileValues& v)
{
    QSqlQuery q(connection.Database());
    if (!q.exec(QStringLiteral("select max(ID) as ID from beam_layout_dimensions")))
        throw TDatabaseError(DatabaseErrorText(q.lastError()));
    // max() over an empty table gives one row holding null, so the first profile gets ID 1; after
    // a largest ID of 41 the next is 42.
    const long long id = (q.next() && !q.value(0).isNull() ? q.value(0).toLongLong() : 0) + 1;
    q.finish();
    // The arguments go by position. The length is passed twice: inside the name, where 12000 gives
    // "12000 x 0", and as a number.
    store.ExecuteProcedure("PR_INSERT_PROFILES_FROM_FILE ",
                           {id, ShortestNumber(v.length) + " x 0", v.length, 0.0, v.code, 0LL, 0LL, v.type, v.tw, v.tf,
                            v.height, v.width, v.wR, v.fr});
}

namespace {
// True when the text of field `f` reads as a number by the conversion's own rule.
bool IsNumberField(const TProfileRecord& record, size_t f)
{
    // Each other field holds a text that converts, so a failure can come from field `f` alone.
    TProfileRecord probe;
    probe.fill("0");
    probe[pfCode] = "x";
    probe[f] = record[f];
    TProfileValues values;
    std::string why;
    return ConvertProfileRecord(probe, values, why);
}
} // namespace

void DropHeadingRow(TProfileList& list)
{
    for (auto it = list.rows.begin(); it != list.rows.end(); ++it) {
        if (it->blank)
            continue;
        // Column names: not one of the numbers is a number. A data row with a slip keeps
        // its other numbers and is reported as it is.
        for (size_t f = pfLength; f < kProfileFieldCount; ++f)
            if (IsNumberField(it->record, f))
                return;
        list.rows.erase(it);
        return;
    }
}

namespace {
// A bar of the table: its code as compared (no blanks, capitals) and its length.
struct TTableBar {
    std::string code;
    double length = 0.0;
};

std::string CodeKey(std::string_view code)
{
    // The cast keeps UTF-8 bytes above 127, which a signed char would show as negative and drop.
    // "ipe 200" and "IPE200" both give "IPE200".
    std::string key;
    for (const char ch : code)
        if (static_cast<unsigned char>(ch) > 32)
            key.push_back(ch);
    return UpperAscii(key);
}

std::vector<TTableBar> TableBars(TDatabaseConnection& connection)
{
    QSqlQuery q(connection.Database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select CODE, WIDTH from beam_layout_dimensions")))
        throw TDatabaseError(DatabaseErrorText(q.lastError()));
    std::vector<TTableBar> bars;
    while (q.next())
        bars.push_back({CodeKey(q.value(0).toString().toStdString()), q.value(1).toDouble()});
    return bars;
}

bool HoldsBar(const std::vector<TTableBar>& bars, const TProfileValues& v)
{
    // The tolerance is half a unit of the fourth decimal: 1000.00004, kept as 1000.0000, still
    // matches, while 1000.0001 is another bar.
    const std::string key = CodeKey(v.code);
    // The table keeps lengths to four decimals.
    return std::any_of(bars.begin(), bars.end(),
                       [&](const TTableBar& b) { return b.code == key && std::abs(b.length - v.length) < 5e-5; });
}
} // namespace

TProfileImportTally AddProfileRecords(TDatabaseConnection& connection, TSettingsStore& store, const TProfileList& list)
{
    TProfileImportTally tally;
    // Read once for the whole list; bars inserted below are appended, so a repeat later in the
    // list is found without asking the table again.
    std::vector<TTableBar> bars = TableBars(connection);
    auto note = [&](const TProfileListRow& row, const std::string& why) {
        tally.skippedLines.push_back(InterfaceFormat(std::string("line %1: %2"), {std::to_string(row.line), why}));
    };
    const TProfileReasonFormat shown = [](const char* format, const std::vector<std::string>& args) {
        return InterfaceFormat(std::string(format), args);
    };
    for (const TProfileListRow& row : list.rows) {
        if (row.blank)
            continue;
        TProfileValues values;
        std::string why;
        if (ConvertProfileRecord(row.record, values, why, shown)) {
            if (HoldsBar(bars, values)) {
                ++tally.inTable;
                note(row, InterfaceFormat(std::string("%1 of %2 mm is already in the table"),
                                          {values.code, ShortestNumber(values.length)}));
                continue;
            }
            // The bar is remembered after the insert has succeeded, so a failed row does not make
            // a later row with the same bar count as present.
            try {
                InsertImportedProfile(connection, store, values);
                bars.push_back({CodeKey(values.code), values.length});
                ++tally.added;
                continue;
            } catch (const TDatabaseError& e) {
                why = e.what();
            }
        }
        // Reached by a failed conversion and by a failed insert, with `why` set by either. Bars
        // already in the table have left the loop body before this, so they have a line in
        // skippedLines but do not count as skipped.
        ++tally.skipped;
        note(row, why);
    }
    return tally;
}

std::string ProfileImportReport(const TProfileImportTally& tally)
{
    std::string text = InterfaceFormat(std::string("%1 profile(s) added, %2 already in the table, %3 row(s) skipped."),
                                       {std::to_string(tally.added), std::to_string(tally.inTable),
                                        std::to_string(tally.skipped)});
    const size_t shown = std::min<size_t>(tally.skippedLines.size(), 10);
    for (size_t i = 0; i < shown; ++i)
        text += "\n" + tally.skippedLines[i];
    if (tally.skippedLines.size() > shown)
        text += "\n…";
    return text;
}
