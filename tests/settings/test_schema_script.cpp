// Splitting the schema scripts and creating a database from them.
#include "SettingsTestSupport.h"

#include "settings/SettingsStore.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <set>

namespace {

// Checks how a schema script is cut into statements, and then what opening a settings database
// does with those scripts. A database is built when the file doesn't exist yet; the tests look at
// its rows, procedures and generated keys, and at what stays on disk when building or opening
// fails. Each database test works in the temporary folder of its fixture, and messages to the user
// are gathered in `reporter_`. A test that opens the same file twice closes or destroys the first
// database object before the second opening.
struct TSplitCase {
    const char* name;
    const char* script;
    std::vector<std::string> statements;
};

class SplitSqlScriptTest : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitSqlScriptTest, SplitsIntoStatements)
{
    EXPECT_EQ(SplitSqlScript(GetParam().script), GetParam().statements);
}

// A terminator inside quotes or a comment doesn't end a statement. A block comment becomes one
// blank, which with the blanks on either side gives the three in SELECT 1   FROM A. SET TERM
// changes the terminator and is itself left out, so the semicolons in a procedure body survive
// until END^. A bare COMMIT is dropped but "commit work" is passed on. An unclosed string swallows
// everything to the end, so the text comes back as one statement.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitSqlScriptTest,
    ::testing::Values(
        TSplitCase{"PlainStatements", "CREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1);",
                   {"CREATE TABLE A (X INTEGER)", "INSERT INTO A VALUES (1)"}},
        TSplitCase{"SemicolonInsideString", "INSERT INTO A VALUES ('a;b');", {"INSERT INTO A VALUES ('a;b')"}},
        TSplitCase{"DoubledQuoteInsideString", "INSERT INTO A VALUES ('it''s; ok');",
                   {"INSERT INTO A VALUES ('it''s; ok')"}},
        TSplitCase{"QuotedIdentifier", "SELECT \"VALUE;\" FROM A;", {"SELECT \"VALUE;\" FROM A"}},
        TSplitCase{"CommentsDropped", "-- a; comment\nSELECT 1 /* x; y */ FROM A; -- tail;",
                   {"SELECT 1   FROM A"}},
        TSplitCase{"SetTermAroundBody",
                   "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN UPDATE A SET X = 1; END^\nSET TERM ; ^\nSELECT 1 FROM A;",
                   {"CREATE PROCEDURE P AS BEGIN UPDATE A SET X = 1; END", "SELECT 1 FROM A"}},
        TSplitCase{"CommitAndEmptyStatementsSkipped", "COMMIT;\n;\n  ;SELECT 1 FROM A;commit work;",
                   {"SELECT 1 FROM A", "commit work"}},
        TSplitCase{"LastStatementWithoutTerminator", "SELECT 1 FROM A", {"SELECT 1 FROM A"}},
        TSplitCase{"UnterminatedStringKeptWhole", "SELECT 'abc; FROM A", {"SELECT 'abc; FROM A"}}),
    [](const ::testing::TestParamInfo<TSplitCase>& info) { return std::string(info.param.name); });

using SchemaTest = TTempDatabaseTest;

TEST_F(SchemaTest, FreshDatabaseIsCreatedOpenedAndMarkedInUse)
{
    ASSERT_FALSE(QFile::exists(WorkingPath()));
    auto db = OpenDatabase(WorkingPath());
    EXPECT_TRUE(db->CreatedThisRun());
    EXPECT_FALSE(db->MigratedThisRun()) << "no backup copy exists";
    EXPECT_TRUE(QFile::exists(WorkingPath()));
    // Nothing with the .creating suffix may remain beside the finished database; the test with the
    // broken script holds failed builds to the same rule.
    EXPECT_FALSE(QFile::exists(WorkingPath() + ".creating"));
    EXPECT_EQ(reporter_.Count(), 0u) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_EQ(db->Store().ReadInteger(kDatabaseInUseKey), 1);
    // Every user setting lies above the take-over threshold; the database's own rows below.
    for (const TSettingRow& row : db->Store().ReadAll()) {
        // A new seeded row fails here if its ID is 26 or lower, unless it is one of these two
        // names, which must stay at or below 26.
        if (row.name == "DATABASE_IN_USE" || row.name == "DATABASE_SCHEMA_VERSION")
            EXPECT_LE(row.id, 26) << row.name;
        else
            EXPECT_GT(row.id, 26) << row.name;
    }
}

TEST_F(SchemaTest, BareFileNameOpensTheDatabaseOfTheWorkingFolder)
{
    // The current folder belongs to the whole process, so it has to be put back for the tests that
    // follow. The checks in between are EXPECTs, which carry on after a failure and so still reach
    // the line that restores it.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.filePath("work")));
    {
        TSettingsDatabase db(reporter_, {QString::fromLatin1(kDatabaseFileName), SchemaFolder(), BackupFolder()});
        EXPECT_TRUE(db.OpenAtStart()) << ::testing::PrintToString(reporter_.Texts());
        db.Store().WriteKey("LANGUAGE", 2LL);
        db.CloseAtEnd();
    }
    QDir::setCurrent(previous);
    EXPECT_TRUE(QFile::exists(WorkingPath()));
    EXPECT_TRUE(QFile::exists(BackupPath()));
    // Opening by the full path must find the file made through the bare name: it isn't created
    // again, and it holds the language written before.
    auto again = OpenDatabase(WorkingPath());
    EXPECT_FALSE(again->CreatedThisRun());
    EXPECT_EQ(again->Store().ReadInteger("LANGUAGE"), 2);
}

TEST_F(SchemaTest, EveryProcedureOfTheDatabaseIsKnownAndViceVersa)
{
    auto db = OpenDatabase(WorkingPath());
    std::set<std::string> inDatabase;
    // The names are stored padded with blanks, hence TRIM, and the system flag leaves out
    // Firebird's own procedures. Comparing sets ignores order and reports a name missing on either
    // side.
    for (const std::string& row :
         QueryRows(db->Connection(), "SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0"))
        inDatabase.insert(row);
    const std::set<std::string> known(KnownProcedures().begin(), KnownProcedures().end());
    EXPECT_EQ(inDatabase, known);
}

TEST_F(SchemaTest, KeysOfEveryFamilyAreSeeded)
{
    auto db = OpenDatabase(WorkingPath());
    const std::vector<std::string> keys = {
        "MEASUREMENT_SYSTEM", "ARC_POINTS_DISTANCE", "LOGIN_PASSWORD", "TOOL_KERF_NAME", "TRIM_TO_DEGREES",
        "PFF_ENABLE_NC1_TROCH_CONVERSION", "G_JOB_SHEET_LENGTH_COMMENT", "G_U_COOLANT_OFF", "G_V_AXIS_SZ",
        "G_BEAM_DRILL_POSITION", "LABELS_ORIENTATION", "NC1_JOB_NAME", "SIM_DEFAULT_DIRECTORY",
        "CHANGE_HOLES_CUT_DIRECTION_U_U", "ENABLE_HEADER_EXPORT", "DXF_STRIPS_LAYER"};
    for (const std::string& key : keys)
        EXPECT_TRUE(db->Store().HasKey(key)) << key;
    // The tests of the settings store count the same 192 rows, so adding a seeded setting means
    // changing the number there as well.
    EXPECT_EQ(db->Store().ReadAll().size(), 192u);
}

TEST_F(SchemaTest, TablesGiveKeysToRowsPostedWithKeyZero)
{
    auto db = OpenDatabase(WorkingPath());
    // Key 0 asks the table for a generated key. The order of the three inserts matters: the first
    // gets 5, the second brings its own 40, and the third must then get 41 instead of 6, or
    // generated keys would later run into the explicit one.
    ExecSql(db->Connection(), "INSERT INTO NC_FILE_EXTENSIONS (ID, EXTENSION) VALUES (0, 'ngc')");
    ExecSql(db->Connection(), "INSERT INTO NC_FILE_EXTENSIONS (ID, EXTENSION) VALUES (40, 'iso')");
    ExecSql(db->Connection(), "INSERT INTO NC_FILE_EXTENSIONS (ID, EXTENSION) VALUES (0, 'h')");
    EXPECT_EQ(QueryValue(db->Connection(), "SELECT ID FROM NC_FILE_EXTENSIONS WHERE EXTENSION = 'ngc'").toInt(), 5);
    // After an explicit key ahead of the generator, the next generated key goes past it.
    EXPECT_EQ(QueryValue(db->Connection(), "SELECT ID FROM NC_FILE_EXTENSIONS WHERE EXTENSION = 'h'").toInt(), 41);
}

TEST_F(SchemaTest, MissingSchemaFolderGivesAClearMessageAndNoFile)
{
    TSettingsDatabase db(reporter_, {WorkingPath(), dir_.filePath("no-such-folder"), BackupFolder()});
    EXPECT_FALSE(db.OpenAtStart());
    EXPECT_FALSE(QFile::exists(WorkingPath()));
    EXPECT_TRUE(reporter_.Contains("could not be created")) << ::testing::PrintToString(reporter_.Texts());
}

TEST_F(SchemaTest, BrokenScriptLeavesNoHalfBuiltDatabase)
{
    const QString schema = dir_.filePath("schema");
    ASSERT_TRUE(QDir().mkpath(schema));
    QFile f(schema + "/01.sql");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first statement is valid and the second isn't, so the failure comes after building has
    // begun and there is something to clear away. The message has to name the script that failed.
    f.write("CREATE TABLE A (X INTEGER);\nCREATE TABLE oops syntax;\n");
    f.close();
    TSettingsDatabase db(reporter_, {WorkingPath(), schema, BackupFolder()});
    EXPECT_FALSE(db.OpenAtStart());
    EXPECT_FALSE(QFile::exists(WorkingPath()));
    EXPECT_FALSE(QFile::exists(WorkingPath() + ".creating"));
    EXPECT_TRUE(reporter_.Contains("01.sql")) << ::testing::PrintToString(reporter_.Texts());
}

TEST_F(SchemaTest, CorruptDatabaseIsReportedAndLeftUntouched)
{
    QFile f(WorkingPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray garbage(100000, 'x');
    f.write(garbage);
    f.close();
    TSettingsDatabase db(reporter_, Locations(WorkingPath()));
    EXPECT_FALSE(db.OpenAtStart());
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(reporter_.Contains("could not be opened")) << ::testing::PrintToString(reporter_.Texts());
    // The store can still be asked for when the database isn't open; reading from it throws
    // instead of giving the null values of a missing key.
    EXPECT_THROW(db.Store().ReadInteger("LANGUAGE"), TDatabaseError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), garbage) << "a database that does not open is never overwritten";
}

TEST_F(SchemaTest, DatabaseHeldByAnotherProcessIsReportedNotDamaged)
{
    {
        auto db = OpenDatabase(WorkingPath());
        db->Store().WriteKey("LANGUAGE", 5LL);
        // Closed before the other process starts, so that isql can take the file. The language
        // value 5 is what the end of the test looks for to prove that nothing was lost.
        db->CloseAtEnd();
    }
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        GTEST_SKIP() << "isql-fb (firebird3.0-utils) is not installed";
    reporter_.Clear();
    // Done before the process starts, because a child process takes over this process's
    // environment at that moment.
    PrepareEmbeddedEnvironment();
    QProcess holder;
    holder.start(isql, {QStringLiteral("-q"), WorkingPath()});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("SELECT 'HOLDING' FROM RDB$DATABASE;\n");
    QByteArray seen;
    // An answer to the query shows that isql really has the database open; a started process alone
    // would not. The output may arrive in pieces, so it is collected until the word is complete.
    // The 20 seconds apply to each wait, not to the whole loop.
    while (!seen.contains("HOLDING") && holder.waitForReadyRead(20000))
        seen += holder.readAllStandardOutput();
    ASSERT_TRUE(seen.contains("HOLDING")) << seen.toStdString();
    {
        TSettingsDatabase db(reporter_, Locations(WorkingPath()));
        EXPECT_FALSE(db.OpenAtStart());
        EXPECT_TRUE(reporter_.Contains("could not be opened")) << ::testing::PrintToString(reporter_.Texts());
        // Closing after a failed opening is part of the check: it must not harm the file that the
        // other process holds.
        db.CloseAtEnd();
    }
    // The end of its input makes isql quit and let go of the file. Opening again before it has
    // finished would fail like the attempt above.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    auto again = OpenDatabase(WorkingPath());
    EXPECT_EQ(again->Store().ReadInteger("LANGUAGE"), 5);
}

} // namespace
