#include "platform/ProgramDataFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A tree <root>/<prefix>/bin with the data folder made beside the program, under
// share/veltrop, both, or neither; a plain file of the folder's name beside the program
// must not count as the folder.
struct FolderCase {
    const char* name;
    bool beside;        // <prefix>/bin/db is a folder
    bool besideIsFile;  // <prefix>/bin/db is a plain file
    bool installed;     // <prefix>/share/veltrop/db is a folder
    const char* expected;  // relative to <prefix>
};

class DataFolderTable : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderTable, BesideTheProgramFirstThenTheInstalledShare)
{
    const FolderCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir prefix(root.filePath(QStringLiteral("pre fix")));
    ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
    if (c.beside) {
        ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("bin/db"))));
    }
    if (c.besideIsFile) {
        QFile f(prefix.filePath(QStringLiteral("bin/db")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    if (c.installed) {
        ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("share/veltrop/db"))));
    }

    const QString found = DataFolderOfProgramIn(prefix.filePath(QStringLiteral("bin")), QStringLiteral("db"));
    EXPECT_EQ(found, QDir::cleanPath(prefix.filePath(QString::fromLatin1(c.expected))));
}

INSTANTIATE_TEST_SUITE_P(Trees, DataFolderTable, ::testing::Values(
    FolderCase{"BuildTree", true, false, false, "bin/db"},
    FolderCase{"InstalledTree", false, false, true, "share/veltrop/db"},
    FolderCase{"BothPreferBeside", true, false, true, "bin/db"},
    FolderCase{"FileBesideIsNoFolder", false, true, true, "share/veltrop/db"},
    FolderCase{"NeitherNamesTheInstalledPlace", false, false, false, "share/veltrop/db"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolderOfProgram, ProgramFolderWithTrailingSlashOrDotsGivesACleanPath)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("bin"))));
    const QString expected = QDir::cleanPath(root.filePath(QStringLiteral("share/veltrop/help")));
    EXPECT_EQ(DataFolderOfProgramIn(root.filePath(QStringLiteral("bin/")), QStringLiteral("help")), expected);
    EXPECT_EQ(DataFolderOfProgramIn(root.filePath(QStringLiteral("bin/../bin")), QStringLiteral("help")), expected);
}
