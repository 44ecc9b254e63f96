// Take-over of a backup copy by a fresh database, and the backup written at close.
#include "SettingsTestSupport.h"

#include "settings/Migration.h"

#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks what a newly created database takes over from a backup copy, and how that copy is
// written. MakeUsedBackup runs a complete earlier installation whose close leaves the copy at the
// backup path; a test may then alter the copy before it opens the working path. The take-over
// happens during that opening, and only when the opening creates the file, so the backup must be
// ready beforehand and the working file absent. Results are compared as rows of text read from the
// backup, from the new database or from a pristine one built from the schema.
class MigrationTest : public TTempDatabaseTest {
protected:
    // Builds a previous installation's database at the backup path and changes it the way
    // a user would have: settings on both sides of the threshold, and every copied table.
    void MakeUsedBackup()
    {
        // The old database lives outside the work folder, so the working path stays empty and the
        // next opening there still creates a fresh database.
        const QString old = dir_.filePath("old/VELTROP.FDB");
        ASSERT_TRUE(QDir().mkpath(dir_.filePath("old")));
        {
            // The backup folder is the one the tests use, so closing this database places its copy
            // exactly where the working database will look for it.
            TSettingsDatabase db(reporter_, {old, SchemaFolder(), BackupFolder()});
            ASSERT_TRUE(db.OpenAtStart());
            TDatabaseConnection& c = db.Connection();
            // This row lies below the threshold. The fresh database must keep its own 1, so a 99
            // turning up later would mean the row was copied.
            ExecSql(c, "UPDATE SETTINGS SET CURRENT_VALUE = 99 WHERE VALUE_NAME = 'DATABASE_SCHEMA_VERSION'");
            db.Store().WriteKey("ITEMS_DISTANCE", 7.5);
            // The apostrophe checks that a text with a quote in it survives the take-over.
            db.Store().WriteKey("DXF_MARKERS_LAYER", std::string("Old's layer"));
            db.Store().WriteKey("ARC_POINTS_DISTANCE", 0.25);
            // The ID is far above the threshold, but the name does not exist in a fresh database,
            // which shows whether rows are only updated or also added.
            ExecSql(c, "INSERT INTO SETTINGS (ID, VALUE_NAME, CURRENT_VALUE) VALUES (500, 'ONLY_IN_BACKUP', 1)");
            ExecSql(c, "INSERT INTO TABLE_DIMENSIONS (ID, NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, SHOW_HEIGHT) "
                       "VALUES (9, '1234.5 x 678', 1234.5, 678, 'OLD', -1, 0)");
            // A deletion shows that the table is replaced and not merged: the row seeded under ID
            // 2 must not come back.
            ExecSql(c, "DELETE FROM KERF_LIST WHERE ID = 2");
            ExecSql(c, "INSERT INTO BEAM_LAYOUT_DIMENSIONS_LIST (ID, CODE, WIDTH, HEIGHT, SHOW_WIDTH, SHOW_HEIGHT) "
                       "VALUES (1, 'IPE200', 6000, 187.5, -1, -1)");
            ExecSql(c, "INSERT INTO BEAM_LENGTH (ID, LENGTH, FK_LAYOUT_DIMENSIONS_ID) VALUES (7, 6000, 1)");
            // ID 12 is the highest in this table, which the test of later keys relies on.
            ExecSql(c, "INSERT INTO NC_FILE_EXTENSIONS (ID, EXTENSION) VALUES (12, 'mpf')");
            ExecSql(c, "UPDATE SPINDLE_FEED_DIAMETERS SET USAGE_COUNTER = 321 WHERE ID = 1");
            db.Store().SetTranslation(140, "RUSSIAN_TEXT", "Настройки");
            db.CloseAtEnd();
        }
        ASSERT_TRUE(QFile::exists(BackupPath()));
        // Masks out everything but the read rights of group and others; the result has to be
        // empty.
        EXPECT_EQ(QFile::permissions(BackupPath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions()) << "the backup is readable by its owner only";
        reporter_.Clear();
    }

    // Gives the contents of the copied tables as one list that can be compared in a single check.
    // Sorting by ID makes the order the same in both databases.
    static std::vector<std::string> TableRows(TDatabaseConnection& c)
    {
        std::vector<std::string> all;
        for (const char* sql :
             {"SELECT * FROM TABLE_DIMENSIONS ORDER BY ID", "SELECT * FROM BEAM_LAYOUT_DIMENSIONS ORDER BY ID",
              "SELECT * FROM BEAM_LAYOUT_DIMENSIONS_LIST ORDER BY ID", "SELECT * FROM BEAM_LENGTH ORDER BY ID",
              "SELECT * FROM KERF_LIST ORDER BY ID", "SELECT * FROM NC_FILE_EXTENSIONS ORDER BY ID",
              "SELECT * FROM SPINDLE_FEED_DIAMETERS ORDER BY ID", "SELECT * FROM LANGUAGE ORDER BY ID"}) {
            // The statement is put before its rows, so a row that moved from one table to the next
            // cannot go unnoticed.
            all.push_back(std::string("-- ") + sql);
            for (const std::string& row : QueryRows(c, sql))
                all.push_back(row);
        }
        return all;
    }

    // Reads through a bare connection, so that no start or close of TSettingsDatabase can change
    // the backup on the way.
    std::vector<std::string> BackupTableRows()
    {
        TDatabaseConnection c(TDatabaseParameters::FromEnvironment().ForDatabase(BackupPath()));
        c.Open();
        return TableRows(c);
    }

    std::vector<std::string> FreshTableRows()
    {
        TDatabaseConnection c(TDatabaseParameters::FromEnvironment().ForDatabase(PristineDatabase()));
        c.Open();
        return TableRows(c);
    }

    // A database just as the schema creates it (made once per test).
    QString PristineDatabase()
    {
        const QString path = dir_.filePath("pristine/VELTROP.FDB");
        // The folder belongs to the single test, so the first call builds the file and later calls
        // in that test reuse it.
        if (!QFile::exists(path)) {
            QDir().mkpath(dir_.filePath("pristine"));
            CreateDatabaseFromSchema(path, SchemaFolder(), TDatabaseParameters::FromEnvironment());
        }
        return path;
    }

    // Runs statements with bound values on the backup copy (UTF-8 texts included).
    void ChangeBackup(const std::vector<std::pair<QString, QVariantList>>& statements)
    {
        // Values are bound and not written into the SQL, so Chinese, Russian or German texts reach
        // the database without quoting. A test calls this before it opens the working database.
        TDatabaseConnection c(TDatabaseParameters::FromEnvironment().ForDatabase(BackupPath()));
        c.Open();
        for (const auto& [sql, binds] : statements)
            ExecSql(c, sql, binds);
    }
};

TEST_F(MigrationTest, FreshDatabaseTakesOverSettingsAboveTheThresholdAndEveryTable)
{
    MakeUsedBackup();
    // Read before the take-over runs, so the expected rows cannot be influenced by it.
    const std::vector<std::string> expectedTables = BackupTableRows();
    auto db = OpenDatabase(WorkingPath());
    EXPECT_TRUE(db->CreatedThisRun());
    EXPECT_TRUE(db->MigratedThisRun());
    EXPECT_EQ(reporter_.Count(), 0u) << ::testing::PrintToString(reporter_.Texts());
    TSettingsStore& s = db->Store();
    // The backup holds 99 for this key and the fresh database 1.
    EXPECT_EQ(s.ReadInteger("DATABASE_SCHEMA_VERSION"), 1) << "rows up to ID 26 keep the new values";
    EXPECT_DOUBLE_EQ(s.ReadNumber("ITEMS_DISTANCE"), 7.5);
    EXPECT_EQ(s.ReadText("DXF_MARKERS_LAYER"), "Old's layer");
    EXPECT_DOUBLE_EQ(s.ReadDecimal("ARC_POINTS_DISTANCE"), 0.25);
    EXPECT_FALSE(s.HasKey("ONLY_IN_BACKUP")) << "the take-over inserts no settings rows";
    // LANGUAGE is merged by text number while the other tables are replaced. Both databases come
    // from the same schema, so here the merge also ends with the backup's rows.
    EXPECT_EQ(TableRows(db->Connection()), expectedTables);
    EXPECT_EQ(s.ReadInteger(kDatabaseInUseKey), 1);
    // Keys posted later go past the copied rows.
    ExecSql(db->Connection(), "INSERT INTO NC_FILE_EXTENSIONS (ID, EXTENSION) VALUES (0, 'new')");
    // The row was inserted with ID 0 and received the next key: the highest copied ID is 12, so it
    // becomes 13. A key counter left at its seeded position could collide with copied rows.
    EXPECT_EQ(QueryValue(db->Connection(), "SELECT ID FROM NC_FILE_EXTENSIONS WHERE EXTENSION = 'new'").toInt(), 13);
}

TEST_F(MigrationTest, DatabaseInUseIsNeverMigrated)
{
    {
        // This first run creates the working file and leaves it in place, so the second opening
        // finds a database that already holds the user's data.
        auto first = OpenDatabase(WorkingPath());
        first->Store().WriteKey("ITEMS_DISTANCE", 3.0);
        first->CloseAtEnd();
    }
    MakeUsedBackup(); // the backup now holds ITEMS_DISTANCE 7.5
    auto again = OpenDatabase(WorkingPath());
    EXPECT_FALSE(again->CreatedThisRun());
    EXPECT_FALSE(again->MigratedThisRun());
    // 3.0 is the working database's own value; 7.5 would mean the backup had overwritten settings
    // in use.
    EXPECT_DOUBLE_EQ(again->Store().ReadNumber("ITEMS_DISTANCE"), 3.0);
}

TEST_F(MigrationTest, TableCopyFailingHalfWayLeavesTheFreshDatabaseWhole)
{
    MakeUsedBackup();
    // The last table of the copy holds a text too long for the new database.
    ExecuteStatements(BackupPath(), TDatabaseParameters::FromEnvironment(),
                      {"ALTER TABLE LANGUAGE ALTER COLUMN GERMAN_TEXT TYPE VARCHAR(2000)",
                       "UPDATE LANGUAGE SET GERMAN_TEXT = LPAD('', 1500, 'x') WHERE CONTROL_ID = 177"});
    // The rows of an untouched database are the expected result, because a failed copy must leave
    // no trace.
    const std::vector<std::string> pristine = FreshTableRows();
    auto db = OpenDatabase(WorkingPath());
    EXPECT_TRUE(reporter_.Contains("Migration failed for new database tables: "))
        << ::testing::PrintToString(reporter_.Texts());
    // The failing LANGUAGE table comes last, so the tables before it were already processed. That
    // they show their seeded rows again means the table copy is undone as a whole.
    EXPECT_EQ(TableRows(db->Connection()), pristine) << "every table keeps its own rows";
    // The settings are taken over in a step of their own, which the failure of the tables does not
    // undo.
    EXPECT_DOUBLE_EQ(db->Store().ReadNumber("ITEMS_DISTANCE"), 7.5) << "the settings step was committed";
    // A write and a read after the failure show that no broken transaction is left on the
    // connection.
    db->Store().WriteKey("ROTATION", 1LL);
    EXPECT_EQ(db->Store().ReadInteger("ROTATION"), 1) << "the database works";
}

TEST_F(MigrationTest, ProfileLayoutListErrorIsSkippedAndTheRestCopied)
{
    MakeUsedBackup();
    ExecuteStatements(BackupPath(), TDatabaseParameters::FromEnvironment(),
                      {"ALTER TABLE BEAM_LAYOUT_DIMENSIONS_LIST ALTER COLUMN CODE TYPE VARCHAR(200)",
                       "INSERT INTO BEAM_LAYOUT_DIMENSIONS_LIST (ID, CODE) VALUES (2, LPAD('', 150, 'c'))"});
    auto db = OpenDatabase(WorkingPath());
    // Unlike the failure of another table, this one is passed over without a message.
    EXPECT_EQ(reporter_.Count(), 0u) << ::testing::PrintToString(reporter_.Texts());
    // The backup's list has two rows, the valid IPE200 and the one with a 150-character code. A
    // count of 0 shows that the valid row is not kept either: the list is copied whole or not at
    // all.
    EXPECT_EQ(QueryValue(db->Connection(), "SELECT COUNT(*) FROM BEAM_LAYOUT_DIMENSIONS_LIST").toInt(), 0)
        << "the list keeps the new database's (empty) rows";
    EXPECT_EQ(QueryValue(db->Connection(), "SELECT CODE FROM TABLE_DIMENSIONS WHERE ID = 9").toString(), "OLD");
    EXPECT_EQ(QueryValue(db->Connection(), "SELECT EXTENSION FROM NC_FILE_EXTENSIONS WHERE ID = 12").toString(), "mpf");
}

TEST_F(MigrationTest, SettingsStepFailureIsReportedAndTablesStillCopied)
{
    MakeUsedBackup();
    // Without this column the settings step fails on the backup, while the other tables stay
    // readable.
    ExecuteStatements(BackupPath(), TDatabaseParameters::FromEnvironment(), {"ALTER TABLE SETTINGS DROP CURRENT_VALUE_DATE"});
    auto db = OpenDatabase(WorkingPath());
    EXPECT_TRUE(reporter_.Contains("Database data migration error: ")) << ::testing::PrintToString(reporter_.Texts());
    // The backup holds 7.5, so 5.0 shows that no part of the settings step remained.
    EXPECT_DOUBLE_EQ(db->Store().ReadNumber("ITEMS_DISTANCE"), 5.0) << "settings rolled back to the new defaults";
    // The table step runs even though the settings step before it failed.
    EXPECT_EQ(QueryValue(db->Connection(), "SELECT CODE FROM TABLE_DIMENSIONS WHERE ID = 9").toString(), "OLD");
}

TEST_F(MigrationTest, BackupWritesACopyThatOpens)
{
    auto db = OpenDatabase(WorkingPath());
    db->Store().WriteKey("LANGUAGE", 3LL);
    db->CloseAtEnd();
    EXPECT_FALSE(db->IsOpen());
    EXPECT_EQ(reporter_.Count(), 0u) << ::testing::PrintToString(reporter_.Texts());
    ASSERT_TRUE(QFile::exists(BackupPath()));
    EXPECT_EQ(QFileInfo(BackupPath()).size(), QFileInfo(WorkingPath()).size());
    // A copy written under another name first must have been renamed or removed by now.
    EXPECT_EQ(QDir(BackupFolder()).entryList(QDir::Files), QStringList{"VELTROP.FDB"}) << "no temporary file left";
    // The copy is opened directly, since TSettingsDatabase would bring its own start and close
    // steps into the check.
    TDatabaseConnection copy(TDatabaseParameters::FromEnvironment().ForDatabase(BackupPath()));
    ASSERT_NO_THROW(copy.Open());
    TSettingsStore store(copy);
    EXPECT_EQ(store.ReadInteger("LANGUAGE"), 3);
}

TEST_F(MigrationTest, FailedBackupKeepsThePreviousCopyAndSaysSo)
{
    ASSERT_TRUE(QDir().mkpath(BackupFolder()));
    QFile good(BackupPath());
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    // The previous copy need not be a database, as this test only compares its bytes.
    good.write("previous good copy");
    good.close();
    // A source that cannot be read as a file.
    const QString notAFile = dir_.filePath("folder.fdb");
    // A folder exists under the source's name but cannot be read as a file, so the copying fails
    // at its source and not at its target.
    ASSERT_TRUE(QDir().mkpath(notAFile));
    EXPECT_FALSE(BackupDatabaseFile(notAFile, BackupFolder(), reporter_));
    EXPECT_TRUE(reporter_.Contains("Failed to make database copy!"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    EXPECT_EQ(good.readAll(), QByteArray("previous good copy"));
}

TEST_F(MigrationTest, BackupFolderThatCannotBeMadeIsReported)
{
    auto db = OpenDatabase(WorkingPath());
    // An ordinary file stands where the path needs a folder, so blocker/Veltrop cannot be created
    // below it.
    QFile blocker(dir_.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    db->Store().WriteKey("LANGUAGE", 1LL);
    // Only the connection is closed. CloseAtEnd would also write the normal backup, and this test
    // wants just the one that fails.
    db->Connection().Close();
    EXPECT_FALSE(BackupDatabaseFile(WorkingPath(), dir_.filePath("blocker/Veltrop"), reporter_));
    EXPECT_TRUE(reporter_.Contains("Failed to make database copy!"));
}

TEST_F(MigrationTest, DatabaseThatDidNotOpenIsNotBackedUp)
{
    MakeUsedBackup();
    // The bytes are taken before the damage and the failed start, and the file is closed again
    // when the lambda returns.
    const QByteArray before = [&] {
        QFile f(BackupPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QFile bad(WorkingPath());
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(50000, 'z'));
    bad.close();
    TSettingsDatabase db(reporter_, Locations(WorkingPath()));
    EXPECT_FALSE(db.OpenAtStart());
    // The close still runs after a failed start, as it would at the program's end; it must not
    // copy the 50000 bytes of 'z' over the backup.
    db.CloseAtEnd();
    QFile after(BackupPath());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

} // namespace

namespace {

TEST_F(MigrationTest, OlderDatabaseGainsTheEnglishDefaultsAndATakeOverKeepsThem)
{
    {
        // The first run only creates a complete database, which the statements below then turn
        // back into one without the table of English defaults.
        auto first = OpenDatabase(WorkingPath());
        first->CloseAtEnd();
    }
    // A database of the older schema whose English texts the user changed.
    ExecuteStatements(WorkingPath(), TDatabaseParameters::FromEnvironment(),
                      {"DROP TABLE LANGUAGE_DEFAULT", "UPDATE LANGUAGE SET ENGLISH_TEXT = 'Mine' WHERE CONTROL_ID = 125"});
    auto db = OpenDatabase(WorkingPath());
    EXPECT_EQ(reporter_.Count(), 0u) << ::testing::PrintToString(reporter_.Texts());
    // Opening the database has created the dropped table again and filled it with the program's
    // own texts.
    EXPECT_EQ(QueryValue(db->Connection(), "SELECT ENGLISH_TEXT FROM LANGUAGE_DEFAULT WHERE CONTROL_ID = 140").toString(),
              "Settings");
    db->CloseAtEnd();
    // The object is destroyed before its file is removed below, so nothing still holds the
    // database.
    db.reset();

    // A fresh database taking over that one keeps the program's own English beside the
    // user's.
    QFile::remove(WorkingPath());
    MakeUsedBackup();
    ExecuteStatements(BackupPath(), TDatabaseParameters::FromEnvironment(),
                      {"UPDATE LANGUAGE SET ENGLISH_TEXT = 'Mine' WHERE CONTROL_ID = 125"});
    auto fresh = OpenDatabase(WorkingPath());
    ASSERT_TRUE(fresh->MigratedThisRun());
    EXPECT_EQ(QueryValue(fresh->Connection(), "SELECT ENGLISH_TEXT FROM LANGUAGE WHERE CONTROL_ID = 125").toString(), "Mine");
    // LANGUAGE carries the user's 'Mine', but the default beside it stays 'Quantity'. Only while
    // the two are kept apart can an edited text be told from an unedited one.
    EXPECT_EQ(QueryValue(fresh->Connection(), "SELECT ENGLISH_TEXT FROM LANGUAGE_DEFAULT WHERE CONTROL_ID = 125").toString(),
              "Quantity");
}

// The interface texts of a backup merge into the fresh database's by text number.
constexpr const char* kLanguageRows = "SELECT * FROM LANGUAGE WHERE CONTROL_ID NOT IN (209, 901) ORDER BY ID";

// The backup's texts go over the seed one by one: a filled text of the backup wins, while an empty
// or null one, or a text number it lacks, leaves the seeded text.
TEST_F(MigrationTest, BackupTextsMergeIntoTheSeededTranslations)
{
    MakeUsedBackup();
    // A copy written by a program that seeded English alone, whose user translated one
    // text and added a text number of their own; it lacks texts a newer schema seeds.
    ChangeBackup({
        {"UPDATE LANGUAGE SET ITALIAN_TEXT = NULL, CHINESE_TEXT = NULL, FRENCH_TEXT = NULL, SPANISH_TEXT = NULL, "
         "PORTUGUESE_TEXT = NULL, RUSSIAN_TEXT = NULL, GERMAN_TEXT = NULL",
         {}},
        {"UPDATE LANGUAGE SET FRENCH_TEXT = '', GERMAN_TEXT = '' WHERE CONTROL_ID = 140", {}},
        {"UPDATE LANGUAGE SET ENGLISH_TEXT = ?, CHINESE_TEXT = ?, GERMAN_TEXT = ? WHERE CONTROL_ID = 209",
         {QStringLiteral("Auto nest"), QStringLiteral("自动套料"), QStringLiteral("Automatisch")}},
        {"DELETE FROM LANGUAGE WHERE CONTROL_ID IN (255, 256)", {}},
        {"INSERT INTO LANGUAGE (ID, CONTROL_ID, ENGLISH_TEXT, RUSSIAN_TEXT) VALUES (NULL, 901, 'Mine', ?)",
         {QStringLiteral("Моё")}},
    });
    // The expected rows come from a pristine database, without the two text numbers (209 and 901)
    // that the backup really changes.
    std::vector<std::string> seeded;
    {
        TDatabaseConnection c(TDatabaseParameters::FromEnvironment().ForDatabase(PristineDatabase()));
        c.Open();
        seeded = QueryRows(c, kLanguageRows);
    }
    // A failed query gives a single row with the error, and two equal errors would compare as
    // equal; the size rules that out.
    ASSERT_GT(seeded.size(), 60u);

    auto db = OpenDatabase(WorkingPath());
    ASSERT_TRUE(db->MigratedThisRun());
    EXPECT_EQ(reporter_.Count(), 0u) << ::testing::PrintToString(reporter_.Texts());
    TDatabaseConnection& c = db->Connection();
    EXPECT_EQ(QueryRows(c, kLanguageRows), seeded)
        << "English-only rows, empty texts and text numbers the backup lacks keep the seed";
    // English, Chinese and German were set in the backup and are taken from there. Its Italian is
    // null, so the seeded "Nesting automatico" stays.
    EXPECT_EQ(QueryRows(c, "SELECT ENGLISH_TEXT, ITALIAN_TEXT, CHINESE_TEXT, GERMAN_TEXT FROM LANGUAGE "
                           "WHERE CONTROL_ID = 209"),
              std::vector<std::string>{"Auto nest|Nesting automatico|自动套料|Automatisch"})
        << "the user's texts win, the seed fills the rest";
    // No seed exists for 901, so its Italian stays null.
    EXPECT_EQ(QueryRows(c, "SELECT ENGLISH_TEXT, ITALIAN_TEXT, RUSSIAN_TEXT FROM LANGUAGE WHERE CONTROL_ID = 901"),
              std::vector<std::string>{"Mine|<null>|Моё"})
        << "a text number only the backup has is added";
    // The difference is 0 only without duplicates: five rows with four distinct IDs would give 1.
    // A null ID would show as well, because COUNT(DISTINCT) skips nulls.
    EXPECT_EQ(QueryValue(c, "SELECT COUNT(*) - COUNT(DISTINCT ID) FROM LANGUAGE").toInt(), 0);
    EXPECT_EQ(QueryValue(c, "SELECT COUNT(*) - COUNT(DISTINCT CONTROL_ID) FROM LANGUAGE").toInt(), 0);

    // The program reads the merged texts.
    db->Store().WriteKey("LANGUAGE", 7LL);
    std::map<int, std::string> german;
    for (const auto& [id, text] : db->Store().ReadLanguageTexts(7))
        german[id] = text;
    EXPECT_EQ(german[140], "Einstellungen");
    EXPECT_EQ(german[209], "Automatisch");
    // Text 256 was deleted from the backup, so this is the seeded German; 140 was empty there and
    // 209 is the user's own.
    EXPECT_EQ(german[256], "Ausnutzung %");
}

// The backup's English is compared with the backup's own default to find out who wrote it. If both
// agree but differ from the new seed, the wording is merely old and the seed replaces the row; if
// they differ, the user edited it and it stays.
TEST_F(MigrationTest, ABackupsUneditedOlderWordingGivesWayToTheNewerSeed)
{
    MakeUsedBackup();
    // The backup's program worded text 218 otherwise (its own English and the row alike,
    // with an Italian of that wording); its user reworded 219 and translated 222 anew.
    ChangeBackup({
        {"UPDATE LANGUAGE SET ENGLISH_TEXT = 'Cut parameters', ITALIAN_TEXT = 'Parametri' WHERE CONTROL_ID = 218", {}},
        {"UPDATE LANGUAGE_DEFAULT SET ENGLISH_TEXT = 'Cut parameters' WHERE CONTROL_ID = 218", {}},
        {"UPDATE LANGUAGE SET ENGLISH_TEXT = 'My preview' WHERE CONTROL_ID = 219", {}},
        {"UPDATE LANGUAGE SET GERMAN_TEXT = ? WHERE CONTROL_ID = 222", {QStringLiteral("Meine Blechmaße")}},
    });
    auto db = OpenDatabase(WorkingPath());
    ASSERT_TRUE(db->MigratedThisRun());
    EXPECT_EQ(reporter_.Count(), 0u) << ::testing::PrintToString(reporter_.Texts());
    TDatabaseConnection& c = db->Connection();
    // Both English texts of the backup say 'Cut parameters', so nobody edited 218. 'Parametri'
    // translates the old wording and goes with it.
    EXPECT_EQ(QueryRows(c, "SELECT ENGLISH_TEXT, ITALIAN_TEXT FROM LANGUAGE WHERE CONTROL_ID = 218"),
              std::vector<std::string>{"Cutting parameters|Parametri di taglio"})
        << "an unedited text of the older wording, and its translation, give way to the seed";
    EXPECT_EQ(QueryRows(c, "SELECT ENGLISH_TEXT FROM LANGUAGE WHERE CONTROL_ID = 219"),
              std::vector<std::string>{"My preview"})
        << "the user's English wins";
    // The English of 222 is the same in the backup and in the seed, so a differing German can only
    // be the user's translation.
    EXPECT_EQ(QueryRows(c, "SELECT ENGLISH_TEXT, GERMAN_TEXT FROM LANGUAGE WHERE CONTROL_ID = 222"),
              std::vector<std::string>{"Sheet Dimensions|Meine Blechmaße"})
        << "a translation of an unchanged wording is the user's and wins";
    // A text that none of the changes touched serves as the control.
    EXPECT_EQ(QueryRows(c, "SELECT ENGLISH_TEXT FROM LANGUAGE WHERE CONTROL_ID = 140"),
              std::vector<std::string>{"Settings"});
}

} // namespace
