#pragma once
// Real embedded databases in temporary folders, created from the schema in db/.
#include "platform/MessageReporter.h"
#include "settings/SchemaScript.h"
#include "settings/SettingsDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

inline QString SchemaFolder() { return QStringLiteral(VLT_SOURCE_DIR "/db"); }

// A temporary folder with a working database and a backup folder inside it.
class TTempDatabaseTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    TRecordingReporter reporter_;

    QString WorkingPath() const { return dir_.filePath(QStringLiteral("work/VELTROP.FDB")); }
    QString BackupFolder() const { return dir_.filePath(QStringLiteral("backup")); }
    QString BackupPath() const { return BackupFolder() + QStringLiteral("/VELTROP.FDB"); }

    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("work")));
    }

    // Opens a database at WorkingPath() that is exactly what the schema creates, copied
    // from one made for this test program, so tests of the settings themselves do not pay
    // for building a database each. Creation itself is proven by the tests that call
    // OpenDatabase on a missing file.
    std::unique_ptr<TSettingsDatabase> OpenSeededDatabase()
    {
        static QTemporaryDir templateDir;
        static QString templatePath;
        if (templatePath.isEmpty()) {
            const QString path = templateDir.filePath(QStringLiteral("VELTROP.FDB"));
            CreateDatabaseFromSchema(path, SchemaFolder(), TDatabaseParameters::FromEnvironment());
            templatePath = path;
        }
        EXPECT_TRUE(QFile::copy(templatePath, WorkingPath()));
        QFile::setPermissions(WorkingPath(), QFile::ReadOwner | QFile::WriteOwner);
        return OpenDatabase(WorkingPath());
    }

    TDatabaseLocations Locations(const QString& database) const
    {
        return {database, SchemaFolder(), BackupFolder()};
    }

    std::unique_ptr<TSettingsDatabase> OpenDatabase(const QString& database)
    {
        auto db = std::make_unique<TSettingsDatabase>(reporter_, Locations(database));
        EXPECT_TRUE(db->OpenAtStart()) << ::testing::PrintToString(reporter_.Texts());
        return db;
    }
};

// Runs one statement on an open connection; fails the test on error.
inline void ExecSql(TDatabaseConnection& c, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q(c.Database());
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant& v : binds)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << sql.toStdString();
}

inline QVariant QueryValue(TDatabaseConnection& c, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q(c.Database());
    if (!q.prepare(sql))
        return QVariant(QStringLiteral("prepare failed: ") + q.lastError().text());
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return QVariant();
    return q.value(0);
}

// Every row of `sql` as text, one string per row, columns joined by "|".
inline std::vector<std::string> QueryRows(TDatabaseConnection& c, const QString& sql)
{
    std::vector<std::string> rows;
    QSqlQuery q(c.Database());
    if (!q.exec(sql))
        return {"query failed: " + q.lastError().text().toStdString()};
    while (q.next()) {
        std::string row;
        for (int i = 0; i < q.record().count(); ++i) {
            if (i)
                row += "|";
            row += q.value(i).isNull() ? "<null>" : q.value(i).toString().toStdString();
        }
        rows.push_back(row);
    }
    return rows;
}
