// The start of the settings database when its file is damaged or held by another program,
// and the backup's message when the copy cannot be written.
#include "SettingsTestSupport.h"

#include "settings/Migration.h"

#include <QFileInfo>
#include <QLockFile>
#include <csignal>
#include <string>
#include <sys/resource.h>

namespace {

// Puts the working database into a bad state, starts TSettingsDatabase on it and checks the
// messages, the files on disk and the settings afterwards. Most tests begin with MakeGoodBackup,
// which leaves a closed working file and a matching backup; the test then damages one or both and
// opens again. The damage functions feed the parameterized tests, while the lock and full-disk
// cases stand alone. The reporter is shared by everything in a test: it records messages and hands
// out queued answers, so it is cleared before messages are counted.
class DatabaseStartTest : public TTempDatabaseTest {
protected:
    // A working database whose settings were changed, closed so its backup copy holds them.
    void MakeGoodBackup()
    {
        auto db = OpenSeededDatabase();
        // A fresh database holds 5.0 here, so reading 7.25 after a restore shows that the value
        // came from the backup.
        db->Store().WriteKey("ITEMS_DISTANCE", 7.25);
        // The close is what writes the backup copy; without it there would be nothing to restore.
        db->CloseAtEnd();
        ASSERT_TRUE(QFile::exists(BackupPath())) << ::testing::PrintToString(reporter_.Texts());
        // The tests count messages exactly, so anything reported during the setup must not be left
        // in the list.
        reporter_.Clear();
    }

    // A file that cannot be opened reads as an empty array and does not fail the test by itself.
    QByteArray ReadAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The files beside the working database whose names begin with "VELTROP.FDB.damaged".
    QStringList DamagedCopies()
    {
        // Folders are listed as well as files, because PutFolderInPlace turns the damaged database
        // into a folder and its kept copy is then a folder too.
        return QDir(QFileInfo(WorkingPath()).path()).entryList({QStringLiteral("VELTROP.FDB.damaged*")},
                                                               QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

using TDamage = void (*)(const QString& path);

// The name becomes the last part of the test's name, so it must be unique and hold only letters,
// digits or underscores. The damage functions return void because the ASSERT macros inside them
// need that.
struct TDamageCase {
    const char* name;
    TDamage damage;
};

// Keeps the first third of the file, so its beginning is still intact: 3,000,000 bytes become
// 1,000,000. QFile can resize by name without the file being open.
void CutShort(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.resize(f.size() / 3));
}

// Changes every byte it reads while the file keeps its size. XOR with 0x5a never leaves a byte as
// it was: 0x00 becomes 0x5a, and 0x5a becomes 0x00.
void FlipHeaderBytes(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray head = f.read(1024);
    for (char& c : head)
        c = static_cast<char>(c ^ 0x5a);
    // Reading moved the position past the head; without going back, the changed bytes would land
    // behind it and the real beginning would stay intact.
    f.seek(0);
    f.write(head);
}

// Leaves a short readable file that is no database at all. It is used on the backup as well as on
// the working file.
void OverwriteWithText(const QString& path)
{
    QFile::remove(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("These are the shop's notes, saved under the wrong name.\n");
}

void PutFolderInPlace(const QString& path)
{
    // The file has to go first, since a folder cannot be made under a name that a file already
    // holds.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DamagedDatabaseTest : public DatabaseStartTest, public ::testing::WithParamInterface<TDamageCase> {};

TEST_P(DamagedDatabaseTest, RestoringTheBackupKeepsTheDamagedFileAndTheSettings)
{
    MakeGoodBackup();
    GetParam().damage(WorkingPath());
    // The question is asked inside OpenAtStart, so the answer has to be waiting before that call.
    reporter_.QueueAnswer(TMsgResult::Yes);
    TSettingsDatabase db(reporter_, Locations(WorkingPath()));
    ASSERT_TRUE(db.OpenAtStart()) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_TRUE(db.RestoredThisRun());
    // The question is the only message: a restore that succeeds adds none of its own.
    ASSERT_EQ(reporter_.Count(), 1u) << ::testing::PrintToString(reporter_.Texts());
    const TRecordedMessage asked = reporter_.Messages().front();
    EXPECT_EQ(asked.buttons, TMsgButtons::YesNo);
    EXPECT_NE(asked.text.find(QFileInfo(WorkingPath()).absoluteFilePath().toStdString()), std::string::npos)
        << "names the damaged file: " << asked.text;
    EXPECT_NE(asked.text.find(QFileInfo(BackupPath()).absoluteFilePath().toStdString()), std::string::npos)
        << "names the backup: " << asked.text;
    EXPECT_DOUBLE_EQ(db.Store().ReadNumber("ITEMS_DISTANCE"), 7.25);
    EXPECT_EQ(DamagedCopies().size(), 1) << "the damaged file is kept beside it";
}

TEST_P(DamagedDatabaseTest, DeclinedRestoreSaysWhichFileOnceAndTouchesNothing)
{
    MakeGoodBackup();
    GetParam().damage(WorkingPath());
    const QByteArray backupBefore = ReadAll(BackupPath());
    reporter_.QueueAnswer(TMsgResult::No);
    TSettingsDatabase db(reporter_, Locations(WorkingPath()));
    EXPECT_FALSE(db.OpenAtStart());
    // Closing after a failed open must not run the usual backup, or the damaged file would
    // overwrite the good copy. The comparison with backupBefore at the end depends on this call.
    db.CloseAtEnd();
    ASSERT_EQ(reporter_.Count(), 2u) << "the question, then one message: " << ::testing::PrintToString(reporter_.Texts());
    EXPECT_NE(reporter_.Texts()[1].find(QFileInfo(WorkingPath()).absoluteFilePath().toStdString()), std::string::npos);
    EXPECT_TRUE(DamagedCopies().isEmpty());
    // Holds for the folder case too, as QFileInfo::exists accepts files and folders alike.
    EXPECT_TRUE(QFileInfo::exists(WorkingPath()));
    EXPECT_EQ(ReadAll(BackupPath()), backupBefore) << "a damaged database never replaces a good backup";
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedDatabaseTest,
                         ::testing::Values(TDamageCase{"CutShort", &CutShort},
                                           TDamageCase{"HeaderBytesFlipped", &FlipHeaderBytes},
                                           TDamageCase{"TextFile", &OverwriteWithText},
                                           TDamageCase{"FolderInItsPlace", &PutFolderInPlace}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseStartTest, DamagedBackupIsNamedAndNothingIsRestored)
{
    MakeGoodBackup();
    OverwriteWithText(WorkingPath());
    OverwriteWithText(BackupPath());
    TSettingsDatabase db(reporter_, Locations(WorkingPath()));
    EXPECT_FALSE(db.OpenAtStart());
    // The loop below would pass on an empty list, so at least one message is required first.
    EXPECT_FALSE(reporter_.Messages().empty());
    for (const TRecordedMessage& m : reporter_.Messages())
        EXPECT_NE(m.buttons, TMsgButtons::YesNo) << "no offer of a copy that does not open: " << m.text;
    EXPECT_TRUE(reporter_.Contains(QFileInfo(BackupPath()).absoluteFilePath().toStdString()))
        << ::testing::PrintToString(reporter_.Texts());
    EXPECT_TRUE(DamagedCopies().isEmpty());
}

TEST_F(DatabaseStartTest, ASecondProgramOnTheSameDatabaseIsToldAndLeavesItAlone)
{
    auto first = OpenSeededDatabase();
    first->Store().WriteKey("ITEMS_DISTANCE", 6.5);
    reporter_.Clear();
    // Both objects live in this one process, so the lock has to work between two objects and not
    // just between two programs.
    TSettingsDatabase second(reporter_, Locations(WorkingPath()));
    EXPECT_FALSE(second.OpenAtStart());
    EXPECT_TRUE(second.InUseElsewhere());
    EXPECT_EQ(reporter_.Count(), 1u) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_TRUE(reporter_.Contains("Veltrop is already running with this database"));
    // The second object never opened the database; its close must neither free the first one's
    // lock nor disturb its connection, as the next checks show.
    second.CloseAtEnd();
    EXPECT_TRUE(first->IsOpen());
    EXPECT_DOUBLE_EQ(first->Store().ReadNumber("ITEMS_DISTANCE"), 6.5);
    first->CloseAtEnd();
    reporter_.Clear();
    TSettingsDatabase third(reporter_, Locations(WorkingPath()));
    EXPECT_TRUE(third.OpenAtStart()) << "the lock is freed at the close: " << ::testing::PrintToString(reporter_.Texts());
}

TEST_F(DatabaseStartTest, TheLockOfAProgramThatIsGoneIsTakenOver)
{
    auto db = OpenSeededDatabase();
    db->CloseAtEnd();
    // A lock file as a killed program leaves it: a process number no process has.
    QFile stale(WorkingPath() + QString::fromLatin1(kDatabaseLockEnding));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The three lines are process number, program name and host name, the form QLockFile writes.
    // The host must be this machine, because only then can the process number be checked here.
    stale.write("2147483000\nVeltrop\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    reporter_.Clear();
    TSettingsDatabase again(reporter_, Locations(WorkingPath()));
    EXPECT_TRUE(again.OpenAtStart()) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_FALSE(again.InUseElsewhere());
}

// The write of the copy fails half-way (the file size limit stands in for a full disk).
TEST_F(DatabaseStartTest, BackupThatCannotBeWrittenNamesTheCopyAndTheCause)
{
    MakeGoodBackup();
    const QByteArray previous = ReadAll(BackupPath());
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // Only the soft limit drops, to 65536 bytes, so it can be raised again afterwards without
    // special rights. The database must be larger than this for the copy to fail.
    small.rlim_cur = 64 * 1024;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an ordinary "File
    // too large" error, which is the cause looked for below.
    auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is only stored here and checked after the limit and the handler are back, so that
    // a failing check cannot leave the rest of the test program under the limit.
    const bool ok = BackupDatabaseFile(WorkingPath(), BackupFolder(), reporter_);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    ASSERT_EQ(reporter_.Count(), 1u);
    const std::string text = reporter_.Texts().front();
    EXPECT_NE(text.find("Failed to make database copy!"), std::string::npos) << text;
    EXPECT_NE(text.find(BackupPath().toStdString()), std::string::npos) << "names the copy: " << text;
    EXPECT_NE(text.find("too large"), std::string::npos) << "gives the cause: " << text;
    EXPECT_EQ(ReadAll(BackupPath()), previous) << "the previous copy stays";
    EXPECT_EQ(QDir(BackupFolder()).entryList(QDir::Files), QStringList{"VELTROP.FDB"}) << "no half-written file";
}

} // namespace
