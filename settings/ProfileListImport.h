#pragma once
// Adding the records of a profile list to the profile layout table: the confirmation
// preview, one row per record through PR_INSERT_PROFILES_FROM_FILE, and the tally of added
// and skipped rows. Values are millimetres whatever the measurement system.
#include "settings/ProfileListReader.h"
#include "settings/SettingsStore.h"

#include <string>
#include <vector>

// The nine lines of the format confirmation ("Code: …" … "Flange radius: …"), joined by CR.
std::string FormatOrderPreview(const TProfileRecord& record);

// Adds one row: ID = the largest ID of BEAM_LAYOUT_DIMENSIONS + 1 (read again for every
// row), name "<length> x 0", height 0. Throws TDatabaseError.
void InsertImportedProfile(TDatabaseConnection& connection, TSettingsStore& store, const TProfileValues& values);

struct TProfileImportTally {
    int added = 0;
    int inTable = 0; // records of a bar the table holds already (its code and length)
    int skipped = 0;
    // Why each record was not added, in the order of the list: "line 3: tw 'x' is not a
    // number", "line 5: IPE200 of 12000 mm is already in the table".
    std::vector<std::string> skippedLines;
};

// The heading rule of every kind of list (csv, txt, xls, xlsx): the first row that is not
// blank is the list's heading, and is removed, when none of its seven numbers (Length to
// fr) is a number, as in a row of column names; any other first row is a profile, added
// or reported like every row.
void DropHeadingRow(TProfileList& list);

// Converts and adds every record of `list`. A blank line is passed over; a record that does
// not convert, or whose insert fails, is skipped whole with its line number. A record of a
// bar the table already holds (the same code, blanks and letter case aside, and the same
// length), also one added earlier from the same list, is not added again: importing a list
// twice adds its bars once.
TProfileImportTally AddProfileRecords(TDatabaseConnection& connection, TSettingsStore& store, const TProfileList& list);

// "3 profile(s) added, 0 already in the table, 1 row(s) skipped." followed by up to ten of
// the lines not added, in the language in use.
std::string ProfileImportReport(const TProfileImportTally& tally);
