#include "settings/ProfileListImport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

std::string FormatOrderPreview(const TProfileRecord& record)
{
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
    const long long id = (q.next() && !q.value(0).isNull() ? q.value(0).toLongLong() : 0) + 1;
    q.finish();
    store.ExecuteProcedure("PR_INSERT_PROFILES_FROM_FILE ",
                           {id, ShortestNumber(v.length) + " x 0", v.length, 0.0, v.code, 0LL, 0LL, v.type, v.tw, v.tf,
                            v.height, v.width, v.wR, v.fr});
}

namespace {
// True when the text of field `f` reads as a number by the conversion's own rule.
bool IsNumberField(const TProfileRecord& record, size_t f)
{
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

TProfileImportTally AddProfileRecords(TDatabaseConnection& connection, TSettingsStore& store, const TProfileList& list)
{
    TProfileImportTally tally;
    for (const TProfileListRow& row : list.rows) {
        if (row.blank)
            continue;
        TProfileValues values;
        std::string why;
        if (ConvertProfileRecord(row.record, values, why)) {
            try {
                InsertImportedProfile(connection, store, values);
                ++tally.added;
                continue;
            } catch (const TDatabaseError& e) {
                why = e.what();
            }
        }
        ++tally.skipped;
        tally.skippedLines.push_back("line " + std::to_string(row.line) + ": " + why);
    }
    return tally;
}

std::string ProfileImportReport(const TProfileImportTally& tally)
{
    std::string text = std::to_string(tally.added) + (tally.added == 1 ? " profile" : " profiles") + " added, " +
                       std::to_string(tally.skipped) + (tally.skipped == 1 ? " row" : " rows") + " skipped.";
    const size_t shown = std::min<size_t>(tally.skippedLines.size(), 10);
    for (size_t i = 0; i < shown; ++i)
        text += "\n" + tally.skippedLines[i];
    if (tally.skippedLines.size() > shown)
        text += "\n…";
    return text;
}
