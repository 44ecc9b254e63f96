/*
 * Opens the settings database at program start, and closes and backs it up at the end. OpenAtStart
 * goes through stages: take the lock, create the file if there is none, try a first open that may
 * take over or restore the backup, bring an older schema up to date, then open for the run. The
 * stages share one connection, closed between them, and the lock is held until CloseAtEnd or the
 * destructor. Database failures go to the reporter, not to the caller. Only CloseAtEnd writes the
 * backup, so it has to be called before the object is destroyed.
 */
#include "settings/SettingsDatabase.h"

#include "platform/MessageReporter.h"
#include "settings/Migration.h"
#include "settings/SchemaScript.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>

TDatabaseLocations TDatabaseLocations::Default()
{
    return {QString::fromLatin1(kDatabaseFileName), DefaultSchemaFolder(), DefaultBackupFolder()};
}

namespace {

QString Absolute(const QString& path)
{
    // A relative path is resolved against the current folder at the time of the call. OpenAtStart
    // and CloseAtEnd each resolve it anew, so the program must not change its folder between them.
    return QFileInfo(path).absoluteFilePath();
}

// True when the database was never used: DATABASE_IN_USE is 0. A database without the
// row (an older schema) counts as used, so it is never overwritten by a take-over.
bool IsFresh(const TDatabaseConnection& c)
{
    QSqlQuery q(c.Database());
    if (!q.prepare(QStringLiteral("SELECT CURRENT_VALUE FROM SETTINGS WHERE VALUE_NAME = ?")))
        throw TDatabaseError(DatabaseErrorText(q.lastError()));
    q.addBindValue(QString::fromLatin1(kDatabaseInUseKey));
    if (!q.exec())
        throw TDatabaseError(DatabaseErrorText(q.lastError()));
    // The null test matters: a null value converts to 0.0 and would make a used database look
    // fresh.
    return q.next() && !q.value(0).isNull() && q.value(0).toDouble() == 0.0;
}

bool HasTable(const TDatabaseConnection& c, const char* table)
{
    QSqlQuery q(c.Database());
    // System table names are blank-padded, hence the TRIM. Firebird stores unquoted names in upper
    // case, so `table` must be given in upper case.
    if (!q.prepare(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE TRIM(RDB$RELATION_NAME) = ?")))
        throw TDatabaseError(DatabaseErrorText(q.lastError()));
    q.addBindValue(QString::fromLatin1(table));
    if (!q.exec())
        throw TDatabaseError(DatabaseErrorText(q.lastError()));
    return q.next();
}

// A database made by an older schema gains the tables added since, filled from what it
// holds.
void UpgradeOlderSchema(const QString& path, const TDatabaseParameters& params, const TDatabaseConnection& c)
{
    // Does nothing once the table exists, so it can run at every start. The statements go over a
    // separate attachment and commit one by one, so the INSERT finds the table just created.
    if (!HasTable(c, "LANGUAGE_DEFAULT"))
        ExecuteStatements(path, params,
                          {"CREATE TABLE LANGUAGE_DEFAULT (CONTROL_ID INTEGER NOT NULL, ENGLISH_TEXT VARCHAR(1000))",
                           "CREATE INDEX IX_LANGUAGE_DEFAULT_CONTROL_ID ON LANGUAGE_DEFAULT (CONTROL_ID)",
                           "INSERT INTO LANGUAGE_DEFAULT (CONTROL_ID, ENGLISH_TEXT) SELECT CONTROL_ID, ENGLISH_TEXT FROM LANGUAGE"});
}

// The engine's own word for a file another engine instance holds open (another program
// on the file: a database tool, or a program whose lock file could not be made).
bool SaysHeldByAnotherEngine(const std::string& cause)
{
    // The test rests on the engine's wording: a held file reported in other words would be handled
    // as a damaged one by OpenAtStart.
    return cause.find("already opened") != std::string::npos;
}

// Why a file cannot serve as a database, or "" when it opens and its settings read.
std::string DatabaseFault(const TDatabaseParameters& params, const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return "the file does not exist";
    if (!info.isFile())
        return "it is not a file";
    try {
        TDatabaseConnection c(params.ForDatabase(path));
        c.Open();
        QSqlQuery q(c.Database());
        // Counting makes the engine read the SETTINGS table itself, which opening the file alone
        // does not do.
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM SETTINGS")) || !q.next())
            return DatabaseErrorText(q.lastError());
        return std::string();
    } catch (const std::exception& e) {
        return e.what();
    }
}

// A name beside `path` that no file has yet: path + ".damaged-<date and time>"[-n].
QString FreeDamagedName(const QString& path)
{
    const QString base = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    // exists() follows links and is false for a broken one, so isSymLink() is asked as well. If
    // the plain name is taken, the next tries end in -2, -3 and so on.
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

void MarkInUse(const TDatabaseConnection& c)
{
    QSqlQuery q(c.Database());
    // A database without this row is left unchanged and no error arises; IsFresh counts such a
    // database as used anyway.
    if (!q.prepare(QStringLiteral("UPDATE SETTINGS SET CURRENT_VALUE = 1 WHERE VALUE_NAME = ?")))
        throw TDatabaseError(DatabaseErrorText(q.lastError()));
    q.addBindValue(QString::fromLatin1(kDatabaseInUseKey));
    if (!q.exec())
        throw TDatabaseError(DatabaseErrorText(q.lastError()));
}

} // namespace

// The initialisers read the members params_ and locations_, not the parameters, which are already
// moved from. Members are built in the order of their declaration, so connection_ must be declared
// after those two and before store_, which uses it.
TSettingsDatabase::TSettingsDatabase(TMessageReporter& reporter, TDatabaseLocations locations,
                                     TDatabaseParameters params)
    : reporter_(reporter),
      locations_(std::move(locations)),
      params_(std::move(params)),
      connection_(std::make_unique<TDatabaseConnection>(params_.ForDatabase(locations_.database))),
      store_(*connection_)
{
}

TSettingsDatabase::~TSettingsDatabase()
{
    // The connection goes first, so that no other copy can take the lock while this one still has
    // the file open.
    connection_->Close();
    lock_.reset();
}

bool TSettingsDatabase::TakeLock(const QString& databasePath)
{
    inUseElsewhere_ = false;
    // A lock from an earlier call is kept; a second QLockFile on the same name would find the
    // first one held and report this very program as the other copy.
    if (lock_)
        return true;
    auto lock = std::make_unique<QLockFile>(databasePath + QString::fromLatin1(kDatabaseLockEnding));
    // Only a lock whose program is gone is stale, however old it is.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return true; // no lock file can be made here (a read-only folder): the engine's own check remains
    qint64 pid = 0;
    QString host;
    QString application;
    // The process number and host only serve the message; when the lock file cannot be read they
    // stay 0 and empty.
    lock->getLockInfo(&pid, &host, &application);
    inUseElsewhere_ = true;
    reporter_.Error("Database", "Veltrop is already running with this database: " + databasePath.toStdString() +
                                    " (process " + std::to_string(pid) +
                                    (host.isEmpty() ? std::string() : " on " + host.toStdString()) +
                                    "). This copy of the program ends; use the one that is running, "
                                    "or start this one in another working folder.");
    return false;
}

bool TSettingsDatabase::RestoreDamaged(const QString& databasePath, const std::string& cause)
{
    const QFileInfo info(databasePath);
    // A file we may not read or write is not damaged: the open's own message says why.
    if (info.isFile() && !(info.isReadable() && info.isWritable()))
        return false;
    const QString backup = Absolute(QDir(locations_.backupFolder).filePath(QString::fromLatin1(kDatabaseFileName)));
    // If the backup folder is the database's own folder, the backup path names the damaged file
    // itself, and there is nothing to restore from.
    if (!QFileInfo::exists(backup) || backup == databasePath)
        return false;
    // The copy is tried and restored from a file of its own: opening a database writes to
    // it, and the backup stays as the last close wrote it.
    const QString restoring = databasePath + QStringLiteral(".restoring");
    // QFile::copy does not overwrite, so a leftover from an earlier attempt would block the copy.
    QFile::remove(restoring);
    QFile source(backup);
    if (!source.copy(restoring)) {
        reporter_.Error("Database", "The settings database " + databasePath.toStdString() +
                                        " is damaged and cannot be opened: " + cause + "\n\nThe backup copy " +
                                        backup.toStdString() + " cannot be copied beside it: " +
                                        source.errorString().toStdString());
        QFile::remove(restoring);
        return false;
    }
    // The copy takes over the backup's permissions; a read-only backup would otherwise give a
    // database that cannot be written.
    QFile::setPermissions(restoring, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The copy is tried before the question is asked, so the user is not offered a backup that
    // cannot be opened.
    const std::string backupFault = DatabaseFault(params_, restoring);
    if (!backupFault.empty()) {
        QFile::remove(restoring);
        reporter_.Error("Database", "The settings database " + databasePath.toStdString() +
                                        " is damaged and cannot be opened: " + cause +
                                        "\n\nThe backup copy " + backup.toStdString() +
                                        " cannot be opened either: " + backupFault);
        return false;
    }
    const QString damagedName = FreeDamagedName(databasePath);
    const QString written = QFileInfo(backup).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // Up to this point the database file has not been moved; answering no only removes the trial
    // copy.
    if (!reporter_.AskYesNo("Database", "The settings database " + databasePath.toStdString() +
                                            " is damaged and cannot be opened:\n" + cause +
                                            "\n\nA backup copy written when Veltrop last closed (" +
                                            written.toStdString() + ") is at " + backup.toStdString() +
                                            ".\n\nRestore the backup copy? The damaged file is kept as " +
                                            damagedName.toStdString() + ".")) {
        QFile::remove(restoring);
        return false;
    }
    // The damaged file has to move away first, since rename does not overwrite. If the second
    // rename fails, the first is taken back, so the database path is not left empty.
    if (!QFile::rename(databasePath, damagedName)) {
        QFile::remove(restoring);
        reporter_.Error("Database", "The damaged settings database " + databasePath.toStdString() +
                                        " could not be renamed to " + damagedName.toStdString() +
                                        "; the backup copy was not restored.");
        return false;
    }
    if (!QFile::rename(restoring, databasePath)) {
        QFile::remove(restoring);
        QFile::rename(damagedName, databasePath);
        reporter_.Error("Database", "The backup copy " + backup.toStdString() + " could not be put in place of " +
                                        databasePath.toStdString() + "; the damaged file is left as it was.");
        return false;
    }
    restored_ = true;
    return true;
}

// True means the connection is open for the run. False means the lock is held elsewhere, or the
// database could not be created or opened, and the user has already been told.
bool TSettingsDatabase::OpenAtStart()
{
    closed_ = false;
    const QString databasePath = Absolute(locations_.database);
    if (!TakeLock(databasePath))
        return false;
    if (!QFileInfo::exists(databasePath)) {
        try {
            CreateDatabaseFromSchema(databasePath, locations_.schemaFolder, params_);
            // Also keeps the loop below from offering a restore: a file built a moment ago is not
            // treated as damaged.
            created_ = true;
        } catch (const std::exception& e) {
            reporter_.Error("Database", std::string("The settings database ") + kDatabaseFileName +
                                            " could not be created: " + e.what());
            return false;
        }
    }

    // Runs once, or twice after a restore. restoreOffered outlives the pass, so a restored file
    // that fails as well is not offered for restoring again.
    for (bool restoreOffered = false;;) {
        try {
            connection_->Open();
            const bool fresh = IsFresh(*connection_);
            // Closed before the tables are copied, so that this connection does not hold the file
            // meanwhile.
            connection_->Close();
            const QString backup = QDir(locations_.backupFolder).filePath(QString::fromLatin1(kDatabaseFileName));
            // A database still marked unused takes over the tables of the backup. MarkInUse sets
            // the mark to 1 further down, so the next start finds fresh false and copies nothing.
            if (fresh && QFileInfo::exists(backup) && Absolute(backup) != databasePath) {
                CopyPreviousDatabaseTables(params_, Absolute(backup), databasePath, reporter_);
                migrated_ = true;
            }
        } catch (const std::exception& e) {
            connection_->Close();
            // Tested before any restore: a file that another program holds is not damaged and must
            // not be moved aside.
            if (SaysHeldByAnotherEngine(e.what())) {
                inUseElsewhere_ = true;
                reporter_.Error("Database", "The settings database " + databasePath.toStdString() +
                                                " could not be opened: another program has it open (Veltrop or a "
                                                "database tool). This copy of the program ends.\n" + e.what());
                return false;
            }
            if (!restoreOffered && !created_) {
                restoreOffered = true;
                if (RestoreDamaged(databasePath, e.what()))
                    continue;
                // Not restored: one message with the file and the cause; the program runs
                // with its default settings and leaves the file (and the backup) as they are.
                reporter_.Error("Database", "The settings database " + databasePath.toStdString() +
                                                " could not be opened: " + e.what() +
                                                "\nThe program runs with default settings.");
                return false;
            }
            // Reached for a database created in this run or one already restored. The start goes
            // on after the message, and the last open below decides the result.
            reporter_.Show(TMsgKind::Error, "Database migration",
                           std::string("Database migration failed: TDatabaseError: ") + e.what());
        }
        break;
    }

    try {
        connection_->Open();
        UpgradeOlderSchema(databasePath, params_, *connection_);
        connection_->Close(); // the run's connection sees the new tables from its start
    } catch (const std::exception& e) {
        connection_->Close();
        reporter_.Show(TMsgKind::Error, "Database", std::string("The settings database could not be brought up to date: ") + e.what());
    }

    try {
        connection_->Open();
        MarkInUse(*connection_);
        // Set only after the database was opened and marked. CloseAtEnd writes a backup only with
        // this flag, so a database that failed to open does not replace the last backup.
        openedThisRun_ = true;
        return true;
    } catch (const std::exception& e) {
        connection_->Close();
        reporter_.Error("Database", std::string("The settings database ") + kDatabaseFileName +
                                        " could not be opened; the program runs with default settings. " + e.what());
        return false;
    }
}

void TSettingsDatabase::CloseAtEnd()
{
    // A second call does nothing, so the backup is written once per opening; OpenAtStart clears
    // the flag again.
    if (closed_)
        return;
    closed_ = true;
    // The connection is closed before the backup, so the file is copied while this program no
    // longer writes to it.
    connection_->Close();
    if (openedThisRun_)
        BackupDatabaseFile(Absolute(locations_.database), locations_.backupFolder, reporter_);
    // The next program may open the file once its backup is written.
    lock_.reset();
}

bool TSettingsDatabase::IsOpen() const
{
    return connection_->IsOpen();
}
