#pragma once
// A main window over a fresh settings database in a temporary folder, kept for a whole test
// suite: the database is created from the schema, the seed statements run on it, then the
// window opens over it and its first activation is awaited.
#include "TestMainWindow.h"
#include "app/NestingTable.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDatabase.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

// Runs one statement on the database; a fatal failure naming the database's error otherwise.
inline void ExecTestSql(TSettingsDatabase& db, const char* sql)
{
    QSqlQuery q(db.Connection().Database());
    ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << q.lastError().text().toStdString();
}

// The CURRENT_VALUE of a SETTINGS row of the window's database; -1 when there is none.
inline long long StoredTestSetting(TfrmNestingTable& w, const char* name)
{
    QSqlQuery q(w.Database()->Connection().Database());
    q.prepare(QStringLiteral("SELECT CURRENT_VALUE FROM SETTINGS WHERE VALUE_NAME = ?"));
    q.addBindValue(QString::fromLatin1(name));
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// Held by a suite fixture as a static member: Open from SetUpTestSuite, Close from
// TearDownTestSuite. Open fails fatally when the folder, the database, a seed statement or
// the window's start fails; window stays null then.
class TSuiteDatabaseWindow {
public:
    void Open(std::initializer_list<const char*> seedSql = {})
    {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(QDir(dir_->path()).mkpath(QStringLiteral("work")));
        reporter_ = std::make_unique<TRecordingReporter>();
        const TMainWindowOptions o = DatabaseTestWindowOptions(*reporter_, dir_->path());
        if (seedSql.size() > 0) {
            TSettingsDatabase db(*reporter_, o.database);
            ASSERT_TRUE(db.OpenAtStart());
            for (const char* sql : seedSql)
                ASSERT_NO_FATAL_FAILURE(ExecTestSql(db, sql));
            db.CloseAtEnd();
        }
        auto w = std::make_unique<TfrmNestingTable>(o);
        ASSERT_TRUE(ShowAndAwaitFirstActivation(*w));
        window = w.release();
    }
    void Close()
    {
        if (window)
            window->close();
        delete window;
        window = nullptr;
        reporter_.reset();
        dir_.reset();
    }

    TfrmNestingTable* window = nullptr;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TRecordingReporter> reporter_;
};
