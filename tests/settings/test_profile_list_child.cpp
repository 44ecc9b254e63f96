// The sheet reader child (vltsheet) and the transfer text it answers with: the fixtures read
// in the child give the rows the readers give; a child that is missing, crashes, hangs,
// answers too much or answers garbage gives a list that is not loaded and no rows; the
// transfer text carries every text unchanged and refuses anything not whole.
#include "settings/ProfileListChild.h"
#include "settings/ProfileListReader.h"
#include "settings/ProfileListTransfer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "test_profile_list_child";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

std::string Fixture(const char* name) { return std::string(VLT_FIXTURES_DIR "/profiles/") + name; }

std::string Bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TSheetReaderOptions ChildOptions()
{
    App();
    TSheetReaderOptions o;
    o.program = QStringLiteral(VLT_BIN_DIR "/vltsheet");
    return o;
}

void ExpectSameList(const TProfileList& a, const TProfileList& b)
{
    ASSERT_EQ(a.loaded, b.loaded) << a.error << " / " << b.error;
    EXPECT_EQ(a.error, b.error);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (size_t i = 0; i < a.rows.size(); ++i) {
        EXPECT_EQ(a.rows[i].line, b.rows[i].line);
        EXPECT_EQ(a.rows[i].blank, b.rows[i].blank);
        EXPECT_EQ(a.rows[i].record, b.rows[i].record) << "row " << i;
    }
}

// ------------------------------------------------------------------ the real child

struct TChildFixture {
    const char* name;
    const char* file;
    const char* delimiter;
};

class SheetReaderChild : public ::testing::TestWithParam<TChildFixture> {};

TEST_P(SheetReaderChild, GivesTheReadersRows)
{
    const TChildFixture& c = GetParam();
    TProfileColumns columns;
    columns.delimiter = c.delimiter;
    const std::string path = Fixture(c.file);
    TProfileList direct;
    switch (ProfileListKindOf(path)) {
    case TProfileListKind::Text: direct = ReadDelimitedProfileList(Bytes(path), columns); break;
    case TProfileListKind::Xlsx: direct = ReadXlsxProfileList(Bytes(path), columns); break;
    case TProfileListKind::Xls: direct = ReadXlsProfileList(path, columns); break;
    default: FAIL();
    }
    const TProfileList child = ReadProfileListInChild(QString::fromStdString(path), columns, ChildOptions());
    ExpectSameList(child, direct);
    if (std::string(c.name) != "BrokenXlsx") {
        EXPECT_GE(child.rows.size(), 4u);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SheetReaderChild,
                         ::testing::Values(TChildFixture{"Csv", "profiles_same_rows.csv", ","},
                                           TChildFixture{"Semicolon", "profiles_same_rows_semicolon.txt", ";"},
                                           TChildFixture{"Xls", "profiles_same_rows.xls", ","},
                                           TChildFixture{"Xlsx", "profiles_same_rows.xlsx", ","},
                                           TChildFixture{"BrokenXlsx", "profiles_broken.xlsx", ","}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SheetReaderChildFiles, MissingFileAndMalformedWorkbookAreNotLoaded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TProfileList missing = ReadProfileListInChild(dir.filePath(QStringLiteral("none.xls")), {}, ChildOptions());
    EXPECT_FALSE(missing.loaded);
    EXPECT_FALSE(missing.error.empty());
    // A workbook cut short after its compound file header: FreeXL refuses it in the child.
    std::string xls = Bytes(Fixture("profiles_same_rows.xls"));
    xls.resize(600);
    QFile f(dir.filePath(QStringLiteral("cut.xls")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xls.data(), static_cast<qint64>(xls.size()));
    f.close();
    const TProfileList cut = ReadProfileListInChild(f.fileName(), {}, ChildOptions());
    EXPECT_FALSE(cut.loaded);
    EXPECT_TRUE(cut.rows.empty());
    // A workbook on which FreeXL itself crashes inside freexl_open (found by the fuzzer): the
    // child dies, the import reads nothing and says why.
    const TProfileList crash = ReadProfileListInChild(
        QString::fromStdString(VLT_FIXTURES_DIR "/sheet_reader/freexl_crashes_in_open.xls"), {}, ChildOptions());
    EXPECT_FALSE(crash.loaded);
    EXPECT_TRUE(crash.rows.empty());
    EXPECT_FALSE(crash.error.empty());
}

// The child's own memory limit holds: a list that needs more than it may take is not read
// (the reader's allocation fails inside the child, which answers so, or under a sanitizer
// the sanitizer's allocation limit ends the child).
TEST(SheetReaderChildFiles, TheMemoryLimitHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("large.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray block(1 << 20, 'A');
    for (int i = 0; i < 24; ++i)   // one line of 24 MiB: one record
        f.write(block);
    f.close();
    TSheetReaderOptions o = ChildOptions();
    o.memoryLimitMb = 16;
    const TProfileList small = ReadProfileListInChild(f.fileName(), {}, o);
    EXPECT_FALSE(small.loaded);
    EXPECT_TRUE(small.rows.empty());
    o.memoryLimitMb = 1024;
    const TProfileList ample = ReadProfileListInChild(f.fileName(), {}, o);
    ASSERT_TRUE(ample.loaded) << ample.error;
    ASSERT_EQ(ample.rows.size(), 1u);
    EXPECT_EQ(ample.rows[0].record[pfCode].size(), 24u << 20);
}

// ------------------------------------------------------------------ children that fail

struct TBadChild {
    const char* name;
    const char* script;     // body of a shell script standing in for the child ("" none)
    const char* why;        // part of the reason given
};

class BadSheetReader : public ::testing::TestWithParam<TBadChild> {};

TEST_P(BadSheetReader, GivesNoRows)
{
    const TBadChild& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSheetReaderOptions o = ChildOptions();
    o.program = dir.filePath(QStringLiteral("vltsheet"));
    o.timeLimitMs = 1500;
    o.maxAnswerBytes = 100000;
    if (*c.script) {
        QFile script(o.program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\n") + c.script + '\n');
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const TProfileList list =
        ReadProfileListInChild(QString::fromStdString(Fixture("profiles_same_rows.csv")), {}, o);
    EXPECT_FALSE(list.loaded);
    EXPECT_TRUE(list.rows.empty());
    EXPECT_NE(list.error.find(c.why), std::string::npos) << list.error;
}

// A row whose line is "2" and texts are the defaults: a whole transfer would be read.
#define VLT_ROW "row\\t2\\t0\\tA\\tI\\t1000\\t1\\t1\\t1\\t1\\t1\\t0.5\\n"

INSTANTIATE_TEST_SUITE_P(
    Children, BadSheetReader,
    ::testing::Values(
        TBadChild{"Missing", "", "is missing"},
        TBadChild{"Crashes", "printf 'vltsheet 1\\n" VLT_ROW "'; kill -SEGV $$", "ended abnormally"},
        TBadChild{"Hangs", "printf 'vltsheet 1\\n'; exec sleep 30", "did not answer within"},
        TBadChild{"EndsWithStatus", "printf 'vltsheet 1\\n" VLT_ROW "end\\t1\\n'; exit 4", "status 4"},
        TBadChild{"AnswersTooMuch", "exec yes row", "too large"},
        TBadChild{"Garbage", "printf 'hello\\n'", "not readable"},
        TBadChild{"CutShort", "printf 'vltsheet 1\\n" VLT_ROW "'", "not readable"},
        TBadChild{"CountDiffers", "printf 'vltsheet 1\\n" VLT_ROW "end\\t2\\n'", "not readable"}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the transfer text

TEST(ProfileListTransfer, CarriesEveryTextUnchanged)
{
    TProfileList list;
    TProfileRecord odd{"a\tb", "I", "1000", "x\\ny", "\r\n", "\\", "\xC3\xA4", "", "0.5"};
    list.rows.push_back({2, odd, false});
    TProfileRecord blank{"", "I", "1000", "", "", "", "", "", "0.5"};
    list.rows.push_back({7, blank, true});
    ExpectSameList(DecodeProfileList(EncodeProfileList(list)), list);

    TProfileList failed;
    failed.loaded = false;
    failed.error = "not a zip\tarchive\n";
    ExpectSameList(DecodeProfileList(EncodeProfileList(failed)), failed);
    ExpectSameList(DecodeProfileList(EncodeProfileList(TProfileList{})), TProfileList{});
}

struct TBadTransfer {
    const char* name;
    std::string text;
};

class BadTransfer : public ::testing::TestWithParam<TBadTransfer> {};

TEST_P(BadTransfer, IsNotLoaded)
{
    const TProfileList list = DecodeProfileList(GetParam().text);
    EXPECT_FALSE(list.loaded);
    EXPECT_TRUE(list.rows.empty());
    EXPECT_NE(list.error.find("not readable"), std::string::npos) << list.error;
}

const std::string kRow = "row\t2\t0\tA\tI\t1000\t1\t1\t1\t1\t1\t0.5\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, BadTransfer,
    ::testing::Values(TBadTransfer{"Empty", ""}, TBadTransfer{"OtherHeading", "vltsheet 2\n" + kRow + "end\t1\n"},
                      TBadTransfer{"NoEnd", "vltsheet 1\n" + kRow},
                      TBadTransfer{"NoLastLineBreak", "vltsheet 1\n" + kRow + "end\t1"},
                      TBadTransfer{"AfterEnd", "vltsheet 1\n" + kRow + "end\t1\n" + kRow},
                      TBadTransfer{"LinesNotRising", "vltsheet 1\n" + kRow + kRow + "end\t2\n"},
                      TBadTransfer{"TooFewTexts", "vltsheet 1\nrow\t2\t0\tA\tI\nend\t1\n"},
                      TBadTransfer{"BadEscape", "vltsheet 1\nrow\t2\t0\t\\x\tI\t1000\t1\t1\t1\t1\t1\t0.5\nend\t1\n"},
                      TBadTransfer{"NoDefaults", "vltsheet 1\nrow\t2\t0\tA\t\t1000\t1\t1\t1\t1\t1\t0.5\nend\t1\n"},
                      TBadTransfer{"BlankFlag", "vltsheet 1\nrow\t2\t2\tA\tI\t1000\t1\t1\t1\t1\t1\t0.5\nend\t1\n"},
                      TBadTransfer{"ErrorWithRows", "vltsheet 1\nerror\tx\n" + kRow + "end\t1\n"},
                      TBadTransfer{"NegativeLine", "vltsheet 1\nrow\t-1\t0\tA\tI\t1000\t1\t1\t1\t1\t1\t0.5\nend\t1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
