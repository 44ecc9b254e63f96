#pragma once
// Take-over of a previous installation's settings and tables by a fresh database, and the
// backup copy written at every close, from which the next fresh database takes over.
#include "settings/DatabaseConnection.h"

#include <QString>

class TMessageReporter;

// The settings rows that belong to the database itself: rows with an ID up to this value
// keep the new database's values.
inline constexpr int kSettingsMigrationThresholdId = 26;

// The backup folder: the per-user data folder + "/Veltrop".
QString DefaultBackupFolder();

// Copies the four value columns of every SETTINGS row with ID > thresholdId from `source`
// into the row of the same ID (and the same key) in `target`, in one transaction. Rows the
// target lacks are not inserted. On an error the transaction is rolled back and
// "Database data migration error: " + message is reported. Returns true on success.
bool MigrateSettings(const TDatabaseParameters& params, const QString& source, const QString& target,
                     int thresholdId, TMessageReporter& reporter);

// MigrateSettings with the threshold 26, then, in a second transaction, replaces the rows
// of TABLE_DIMENSIONS, BEAM_LAYOUT_DIMENSIONS, BEAM_LAYOUT_DIMENSIONS_LIST, BEAM_LENGTH,
// KERF_LIST, NC_FILE_EXTENSIONS and SPINDLE_FEED_DIAMETERS of `target` by those of
// `source`, and merges the interface texts of LANGUAGE by text number: a text the source
// holds (the user's edit) wins, an empty one keeps the target's seeded text, and text
// numbers only one side has keep their rows (those only in the source are added). Any
// error rolls the whole table copy back (the target keeps all its own rows) and reports
// "Migration failed for new database tables: " + message; an error in
// BEAM_LAYOUT_DIMENSIONS_LIST alone only leaves that table as it was. Returns true when
// both steps succeeded. No connection to either file may be open.
bool CopyPreviousDatabaseTables(const TDatabaseParameters& params, const QString& source, const QString& target,
                                TMessageReporter& reporter);

// Copies `databaseFile` to backupFolder + "/VELTROP.FDB", creating the folder when
// missing. The copy is written to a temporary file in the backup folder and renamed over
// the previous copy only when complete, so a failure never replaces a good copy. A missing
// database file is no error (nothing to copy). On failure reports "Failed to make database
// copy! " + the copy's path + ": " + the cause (the folder that cannot be made, the file
// that cannot be read, the write that failed: "No space left on device") and returns false. The database must not be open.
bool BackupDatabaseFile(const QString& databaseFile, const QString& backupFolder, TMessageReporter& reporter);
