#pragma once
// The settings database of one run: what the main window calls at start and at close.
//
//   TSettingsDatabase db(reporter);      // locations default to the working folder etc.
//   db.OpenAtStart();                    // create if missing, take over a backup if fresh
//   TSettingsStore& store = db.Store();  // read and write settings for the whole run
//   ...
//   db.CloseAtEnd();                     // close the connection, write the backup copy
//
// Failures are reported through the message reporter and never thrown out of these two
// calls; after a failed start the store's reads throw TDatabaseError (callers keep their
// defaults). GUI thread only.
//
// One program at a time works on a database: the start takes the lock file beside it
// (VELTROP.FDB.lock, freed at the close and left stale by a killed program, whose lock the
// next start takes over) and a second program on the same file is told so and does not
// open it. A working database that cannot be opened (cut short, overwritten, a folder in
// its place) while a backup copy that opens exists is offered to be replaced by the copy;
// the damaged file is kept beside it under a new name.
#include "settings/DatabaseConnection.h"
#include "settings/SettingsStore.h"

#include <QString>
#include <string>
#include <memory>

class QLockFile;
class TMessageReporter;

struct TDatabaseLocations {
    QString database;      // the working database; default the bare name VELTROP.FDB
    QString schemaFolder;  // the db/*.sql scripts; default DefaultSchemaFolder()
    QString backupFolder;  // default the per-user data folder + "/Veltrop"

    static TDatabaseLocations Default();
};

class TSettingsDatabase {
public:
    explicit TSettingsDatabase(TMessageReporter& reporter,
                               TDatabaseLocations locations = TDatabaseLocations::Default(),
                               TDatabaseParameters params = TDatabaseParameters::FromEnvironment());
    ~TSettingsDatabase();
    TSettingsDatabase(const TSettingsDatabase&) = delete;
    TSettingsDatabase& operator=(const TSettingsDatabase&) = delete;

    // Start-up sequence: takes the database's lock (when another program holds it, says
    // so and returns false at once); creates the database from the schema when the file is missing;
    // opens it; when it is fresh and a backup copy exists, takes over the backup's
    // settings and tables (CopyPreviousDatabaseTables); adds the tables an older schema
    // lacks (LANGUAGE_DEFAULT, filled from its English texts); marks it as in use; opens the
    // connection for the run. Returns true when the connection is open.
    bool OpenAtStart();

    // Close sequence: closes the connection and copies the database to the backup folder
    // (BackupDatabaseFile). A database that did not open in this run is not copied, so a
    // damaged file never replaces a good backup. Safe to call more than once.
    void CloseAtEnd();

    bool IsOpen() const;
    // True when OpenAtStart found the database in use by another program and left it alone.
    bool InUseElsewhere() const { return inUseElsewhere_; }
    // True when OpenAtStart replaced a damaged working database by the backup copy.
    bool RestoredThisRun() const { return restored_; }
    // True when OpenAtStart created the file from the schema in this run.
    bool CreatedThisRun() const { return created_; }
    // True when OpenAtStart took over a backup copy in this run.
    bool MigratedThisRun() const { return migrated_; }

    TSettingsStore& Store() { return store_; }
    TDatabaseConnection& Connection() { return *connection_; }
    const TDatabaseLocations& Locations() const { return locations_; }
    const TDatabaseParameters& Parameters() const { return params_; }

private:
    bool TakeLock(const QString& databasePath);
    bool RestoreDamaged(const QString& databasePath, const std::string& cause);

    TMessageReporter& reporter_;
    TDatabaseLocations locations_;
    TDatabaseParameters params_;
    std::unique_ptr<TDatabaseConnection> connection_;
    TSettingsStore store_;
    std::unique_ptr<QLockFile> lock_;
    bool inUseElsewhere_ = false;
    bool restored_ = false;
    bool created_ = false;
    bool migrated_ = false;
    bool closed_ = false;
    bool openedThisRun_ = false;
};

// The lock file beside a working database: its path + this ending.
inline constexpr const char* kDatabaseLockEnding = ".lock";

// The key that tells a fresh database (0) from one whose settings were used (1).
inline constexpr const char* kDatabaseInUseKey = "DATABASE_IN_USE";
