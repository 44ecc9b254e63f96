#include "settings/SettingsDatabase.h"

#include "platform/MessageReporter.h"
#include "settings/Migration.h"
#include "settings/SchemaScript.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

TDatabaseLocations TDatabaseLocations::Default()
{
    return {QString::fromLatin1(kDatabaseFileName), DefaultSchemaFolder(), DefaultBackupFolder()};
}

namespace {

QString Absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

// True when the database was never used: DATABASE_IN_USE is 0. A database without the
// row (an older schema) counts as used, so it is never overwritten by a take-over.
bool IsFresh(const TDatabaseConnection& c)
{
    QSqlQuery q(c.Database());
    if (!q.prepare(QStringLiteral("SELECT CURRENT_VALUE FROM SETTINGS WHERE VALUE_NAME = ?")))
        throw TDatabaseError(q.lastError().text().toStdString());
    q.addBindValue(QString::fromLatin1(kDatabaseInUseKey));
    if (!q.exec())
        throw TDatabaseError(q.lastError().text().toStdString());
    return q.next() && !q.value(0).isNull() && q.value(0).toDouble() == 0.0;
}

bool HasTable(const TDatabaseConnection& c, const char* table)
{
    QSqlQuery q(c.Database());
    if (!q.prepare(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE TRIM(RDB$RELATION_NAME) = ?")))
        throw TDatabaseError(q.lastError().text().toStdString());
    q.addBindValue(QString::fromLatin1(table));
    if (!q.exec())
        throw TDatabaseError(q.lastError().text().toStdString());
    return q.next();
}

// A database made by an older schema gains the tables added since, filled from what it
// holds.
void UpgradeOlderSchema(const QString& path, const TDatabaseParameters& params, const TDatabaseConnection& c)
{
    if (!HasTable(c, "LANGUAGE_DEFAULT"))
        ExecuteStatements(path, params,
                          {"CREATE TABLE LANGUAGE_DEFAULT (CONTROL_ID INTEGER NOT NULL, ENGLISH_TEXT VARCHAR(1000))",
                           "CREATE INDEX IX_LANGUAGE_DEFAULT_CONTROL_ID ON LANGUAGE_DEFAULT (CONTROL_ID)",
                           "INSERT INTO LANGUAGE_DEFAULT (CONTROL_ID, ENGLISH_TEXT) SELECT CONTROL_ID, ENGLISH_TEXT FROM LANGUAGE"});
}

void MarkInUse(const TDatabaseConnection& c)
{
    QSqlQuery q(c.Database());
    if (!q.prepare(QStringLiteral("UPDATE SETTINGS SET CURRENT_VALUE = 1 WHERE VALUE_NAME = ?")))
        throw TDatabaseError(q.lastError().text().toStdString());
    q.addBindValue(QString::fromLatin1(kDatabaseInUseKey));
    if (!q.exec())
        throw TDatabaseError(q.lastError().text().toStdString());
}

} // namespace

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
    connection_->Close();
}

bool TSettingsDatabase::OpenAtStart()
{
    closed_ = false;
    const QString databasePath = Absolute(locations_.database);
    if (!QFileInfo::exists(databasePath)) {
        try {
            CreateDatabaseFromSchema(databasePath, locations_.schemaFolder, params_);
            created_ = true;
        } catch (const std::exception& e) {
            reporter_.Error("Database", std::string("The settings database ") + kDatabaseFileName +
                                            " could not be created: " + e.what());
            return false;
        }
    }

    try {
        connection_->Open();
        const bool fresh = IsFresh(*connection_);
        connection_->Close();
        const QString backup = QDir(locations_.backupFolder).filePath(QString::fromLatin1(kDatabaseFileName));
        if (fresh && QFileInfo::exists(backup) && Absolute(backup) != databasePath) {
            CopyPreviousDatabaseTables(params_, Absolute(backup), databasePath, reporter_);
            migrated_ = true;
        }
    } catch (const std::exception& e) {
        connection_->Close();
        reporter_.Show(TMsgKind::Error, "Database migration",
                       std::string("Database migration failed: TDatabaseError: ") + e.what());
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
    if (closed_)
        return;
    closed_ = true;
    connection_->Close();
    if (openedThisRun_)
        BackupDatabaseFile(Absolute(locations_.database), locations_.backupFolder, reporter_);
}

bool TSettingsDatabase::IsOpen() const
{
    return connection_->IsOpen();
}
