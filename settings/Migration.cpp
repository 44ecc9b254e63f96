#include "settings/Migration.h"

#include "platform/DebugOutput.h"
#include "platform/MessageReporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TCopiedTable {
    const char* name;
    std::vector<const char*> columns;
    bool errorsIgnored;
    // Merged into the target's rows by text number (the columns are ID, CONTROL_ID and
    // the text columns) instead of replacing them.
    bool mergedTexts = false;
};

// The tables a fresh database takes over, in copy order, with the columns copied.
const std::vector<TCopiedTable>& CopiedTables()
{
    static const std::vector<TCopiedTable> tables = {
        {"TABLE_DIMENSIONS", {"ID", "NAME", "WIDTH", "HEIGHT", "CODE", "SHOW_WIDTH", "SHOW_HEIGHT"}, false},
        {"BEAM_LAYOUT_DIMENSIONS",
         {"ID", "NAME", "WIDTH", "HEIGHT", "CODE", "SHOW_WIDTH", "SHOW_HEIGHT", "PROFILE_TYPE", "THICKNESS_WEB",
          "THICKNESS_FLANGE", "BEAM_HEIGHT", "BEAM_WIDTH", "WEB_RADIUS", "FLANGE_RADIUS"},
         false},
        {"BEAM_LAYOUT_DIMENSIONS_LIST", {"ID", "CODE", "WIDTH", "HEIGHT", "SHOW_WIDTH", "SHOW_HEIGHT"}, true},
        {"BEAM_LENGTH", {"ID", "LENGTH", "FK_LAYOUT_DIMENSIONS_ID"}, false},
        {"KERF_LIST", {"ID", "NAME", "\"VALUE\""}, false},
        {"NC_FILE_EXTENSIONS", {"ID", "EXTENSION"}, false},
        {"SPINDLE_FEED_DIAMETERS",
         {"ID", "TOOL_NUMBER", "DRILL_DIAMETER", "SPINDLE_SPEED", "SPINDLE_FEED", "MAX_USAGE_COUNTER", "USAGE_COUNTER"},
         false},
        {"LANGUAGE",
         {"ID", "CONTROL_ID", "ENGLISH_TEXT", "ITALIAN_TEXT", "CHINESE_TEXT", "FRENCH_TEXT", "SPANISH_TEXT",
          "PORTUGUESE_TEXT", "RUSSIAN_TEXT", "GERMAN_TEXT"},
         false, true},
    };
    return tables;
}

void Run(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        throw TDatabaseError(DatabaseErrorText(q.lastError()));
}

void PrepareOrThrow(QSqlQuery& q, const QString& sql)
{
    if (!q.prepare(sql))
        throw TDatabaseError(DatabaseErrorText(q.lastError()));
}

void ExecOrThrow(QSqlQuery& q)
{
    if (!q.exec())
        throw TDatabaseError(DatabaseErrorText(q.lastError()));
}

// Replaces the rows of one table of `target` by those of `source`. Throws on any error.
void CopyTable(QSqlDatabase source, QSqlDatabase target, const TCopiedTable& t)
{
    QString columns;
    QString marks;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        columns += (i ? QStringLiteral(", ") : QString()) + QString::fromLatin1(t.columns[i]);
        marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
    }
    const QString table = QString::fromLatin1(t.name);
    QSqlQuery read(source);
    read.setForwardOnly(true);
    Run(read, QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(columns, table));
    QSqlQuery remove(target);
    Run(remove, QStringLiteral("DELETE FROM %1").arg(table));
    QSqlQuery insert(target);
    PrepareOrThrow(insert, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, marks));
    while (read.next()) {
        for (int c = 0; c < static_cast<int>(t.columns.size()); ++c)
            insert.bindValue(c, read.value(c));
        ExecOrThrow(insert);
    }
    if (read.lastError().isValid())
        throw TDatabaseError(DatabaseErrorText(read.lastError()));
}

// The program's own English texts by text number of a database (LANGUAGE_DEFAULT); empty
// when it has no such table (a copy written before the table existed).
QHash<int, QString> ProgramEnglishTexts(QSqlDatabase db)
{
    QHash<int, QString> texts;
    QSqlQuery has(db);
    Run(has, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE TRIM(RDB$RELATION_NAME) = 'LANGUAGE_DEFAULT'"));
    if (!has.next())
        return texts;
    QSqlQuery read(db);
    read.setForwardOnly(true);
    Run(read, QStringLiteral("SELECT CONTROL_ID, ENGLISH_TEXT FROM LANGUAGE_DEFAULT"));
    while (read.next())
        texts.insert(read.value(0).toInt(), read.value(1).toString());
    return texts;
}

// Merges the interface texts of `source` into `target` by text number (CONTROL_ID): a
// text the source holds replaces the target's, an empty or missing one keeps it, and a
// text number the target lacks is added (its ID given by the table's trigger). Texts
// the source lacks keep the target's rows, so a copy written by an older program never
// takes away texts a newer schema seeds.
// Where the source tells its own program's English apart (LANGUAGE_DEFAULT), a source
// English text equal to it is a seeded text nobody edited and keeps the target's seeded
// one; and when the program's English of a number differs between the two (the text was
// reworded since), the source's translations are of the old wording and keep the
// target's too. A source without that table keeps the plain merge. Throws on any error.
void MergeTexts(QSqlDatabase source, QSqlDatabase target, const TCopiedTable& t)
{
    const QHash<int, QString> sourceProgram = ProgramEnglishTexts(source);
    const QHash<int, QString> targetProgram = ProgramEnglishTexts(target);
    constexpr size_t kFirstText = 2; // after ID and CONTROL_ID
    const QString table = QString::fromLatin1(t.name);
    const QString controlId = QString::fromLatin1(t.columns[1]);
    QString columns;
    for (size_t i = 1; i < t.columns.size(); ++i)
        columns += (i > 1 ? QStringLiteral(", ") : QString()) + QString::fromLatin1(t.columns[i]);
    QSqlQuery read(source);
    read.setForwardOnly(true);
    Run(read, QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(columns, table));
    QSqlQuery exists(target);
    PrepareOrThrow(exists, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, controlId));
    QSqlQuery insert(target);
    QString marks = QStringLiteral("?");
    for (size_t i = kFirstText; i < t.columns.size(); ++i)
        marks += QStringLiteral(", ?");
    PrepareOrThrow(insert, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (NULL, %4)")
                               .arg(table, QString::fromLatin1(t.columns[0]), columns, marks));
    std::vector<std::unique_ptr<QSqlQuery>> updates;
    for (size_t i = kFirstText; i < t.columns.size(); ++i) {
        updates.push_back(std::make_unique<QSqlQuery>(target));
        PrepareOrThrow(*updates.back(), QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                            .arg(table, QString::fromLatin1(t.columns[i]), controlId));
    }
    while (read.next()) {
        const QVariant number = read.value(0);
        exists.bindValue(0, number);
        ExecOrThrow(exists);
        const bool known = exists.next() && exists.value(0).toLongLong() > 0;
        exists.finish();
        if (!known) {
            for (int c = 0; c < static_cast<int>(t.columns.size()) - 1; ++c)
                insert.bindValue(c, read.value(c));
            ExecOrThrow(insert);
            continue;
        }
        const int id = number.toInt();
        const auto seeded = sourceProgram.constFind(id);
        const bool sourceSeededEnglish = seeded != sourceProgram.cend() && read.value(1).toString() == seeded.value();
        const auto now = targetProgram.constFind(id);
        const bool reworded = seeded != sourceProgram.cend() && now != targetProgram.cend() && now.value() != seeded.value();
        for (size_t i = kFirstText; i < t.columns.size(); ++i) {
            const QVariant text = read.value(static_cast<int>(i) - 1);
            if (text.isNull() || text.toString().isEmpty())
                continue;
            if (i == kFirstText ? sourceSeededEnglish : (sourceSeededEnglish && reworded))
                continue;
            QSqlQuery& update = *updates[i - kFirstText];
            update.bindValue(0, text);
            update.bindValue(1, number);
            ExecOrThrow(update);
        }
    }
    if (read.lastError().isValid())
        throw TDatabaseError(DatabaseErrorText(read.lastError()));
}

void TakeOver(QSqlDatabase source, QSqlDatabase target, const TCopiedTable& t)
{
    if (t.mergedTexts)
        MergeTexts(source, target, t);
    else
        CopyTable(source, target, t);
}

} // namespace

QString DefaultBackupFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Veltrop");
}

bool MigrateSettings(const TDatabaseParameters& params, const QString& source, const QString& target,
                     int thresholdId, TMessageReporter& reporter)
{
    try {
        TDatabaseConnection from(params.ForDatabase(source));
        TDatabaseConnection to(params.ForDatabase(target));
        from.Open();
        to.Open();
        QSqlDatabase db = to.Database();
        if (!db.transaction())
            throw TDatabaseError(DatabaseErrorText(db.lastError()));
        try {
            QSqlQuery read(from.Database());
            read.setForwardOnly(true);
            PrepareOrThrow(read, QStringLiteral("SELECT ID, VALUE_NAME, CURRENT_VALUE, CURRENT_VALUE_STR, "
                                                "CURRENT_VALUE_DATE, CURRENT_VALUE_DEC FROM SETTINGS WHERE ID > ?"));
            read.addBindValue(thresholdId);
            ExecOrThrow(read);
            QSqlQuery update(db);
            // The key must match as well as the ID: a backup numbered differently never
            // writes one key's value into another key.
            PrepareOrThrow(update, QStringLiteral("UPDATE SETTINGS SET CURRENT_VALUE = ?, CURRENT_VALUE_STR = ?, "
                                                  "CURRENT_VALUE_DATE = ?, CURRENT_VALUE_DEC = ? "
                                                  "WHERE ID = ? AND ID > ? AND VALUE_NAME = ?"));
            while (read.next()) {
                update.bindValue(0, read.value(2));
                update.bindValue(1, read.value(3));
                update.bindValue(2, read.value(4));
                update.bindValue(3, read.value(5));
                update.bindValue(4, read.value(0));
                update.bindValue(5, thresholdId);
                update.bindValue(6, read.value(1));
                ExecOrThrow(update);
            }
            if (read.lastError().isValid())
                throw TDatabaseError(DatabaseErrorText(read.lastError()));
            if (!db.commit())
                throw TDatabaseError(DatabaseErrorText(db.lastError()));
        } catch (...) {
            db.rollback();
            throw;
        }
        return true;
    } catch (const std::exception& e) {
        reporter.Message(std::string("Database data migration error: ") + e.what());
        return false;
    }
}

bool CopyPreviousDatabaseTables(const TDatabaseParameters& params, const QString& source, const QString& target,
                                TMessageReporter& reporter)
{
    const bool settingsOk = MigrateSettings(params, source, target, kSettingsMigrationThresholdId, reporter);
    try {
        TDatabaseConnection from(params.ForDatabase(source));
        TDatabaseConnection to(params.ForDatabase(target));
        from.Open();
        to.Open();
        QSqlDatabase db = to.Database();
        if (!db.transaction())
            throw TDatabaseError(DatabaseErrorText(db.lastError()));
        try {
            for (const TCopiedTable& t : CopiedTables()) {
                if (!t.errorsIgnored) {
                    TakeOver(from.Database(), db, t);
                    continue;
                }
                // A failure here only undoes this table's part of the transaction.
                QSqlQuery savepoint(db);
                Run(savepoint, QStringLiteral("SAVEPOINT SP_COPY_TABLE"));
                try {
                    TakeOver(from.Database(), db, t);
                } catch (const TDatabaseError& e) {
                    DebugOutput(std::string("Migration: ") + t.name + " kept as it was: " + e.what());
                    Run(savepoint, QStringLiteral("ROLLBACK TO SAVEPOINT SP_COPY_TABLE"));
                }
                Run(savepoint, QStringLiteral("RELEASE SAVEPOINT SP_COPY_TABLE"));
            }
            if (!db.commit())
                throw TDatabaseError(DatabaseErrorText(db.lastError()));
        } catch (...) {
            db.rollback();
            throw;
        }
        return settingsOk;
    } catch (const std::exception& e) {
        reporter.Message(std::string("Migration failed for new database tables: ") + e.what());
        return false;
    }
}

bool BackupDatabaseFile(const QString& databaseFile, const QString& backupFolder, TMessageReporter& reporter)
{
    if (!QFileInfo::exists(databaseFile))
        return true;
    const QString target = QDir(backupFolder).filePath(QString::fromLatin1(kDatabaseFileName));
    QFile in(databaseFile);
    QSaveFile out(target);
    std::string cause;
    if (backupFolder.isEmpty())
        cause = "no backup folder is known";
    else if (!QDir().mkpath(backupFolder))
        cause = "the folder " + backupFolder.toStdString() + " cannot be made";
    else if (!in.open(QIODevice::ReadOnly))
        cause = databaseFile.toStdString() + " cannot be read: " + in.errorString().toStdString();
    else if (!out.open(QIODevice::WriteOnly))
        cause = out.errorString().toStdString();
    if (cause.empty()) {
        // The copy holds the settings (the settings login among them): owner only.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        char buffer[1 << 16];
        qint64 n = 0;
        while (cause.empty() && (n = in.read(buffer, sizeof buffer)) > 0)
            if (out.write(buffer, n) != n)
                cause = out.errorString().toStdString();
        if (cause.empty() && n < 0)
            cause = databaseFile.toStdString() + " cannot be read: " + in.errorString().toStdString();
        if (cause.empty() && !out.commit())
            cause = out.errorString().toStdString();
    }
    if (!cause.empty()) {
        out.cancelWriting();
        reporter.Message("Failed to make database copy! " + target.toStdString() + ": " + cause +
                         (QFileInfo::exists(target) ? "\nThe previous copy is kept." : std::string()));
        return false;
    }
    return true;
}
