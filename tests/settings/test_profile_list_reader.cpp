// The profile list readers against the fixtures that hold the same rows in csv, txt, xls
// and xlsx, and the delimited reader's column rules (no database).
#include "settings/ProfileListImport.h"
#include "settings/ProfileListReader.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Feeds profile lists from fixture files and inline byte strings to the readers, then checks the
// two later steps, dropping the heading and converting a record to numbers. The readers report
// trouble through `loaded` and `error` and keep each cell as text, so a row with a bad number
// still comes through; only ConvertProfileRecord refuses it. Every row carries its line number in
// the file, which must survive blank lines and the heading. The tables of cases hold the rules,
// and one short test body per table applies them.
std::string Fixture(const char* name) { return std::string(VLT_FIXTURES_DIR "/profiles/") + name; }

std::string Bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TProfileList ReadFixture(const char* name, const std::string& delimiter)
{
    TProfileColumns columns;
    columns.delimiter = delimiter;
    const std::string path = Fixture(name);
    // The suffix of the fixture's name picks the reader. The text and xlsx readers are handed the
    // file's bytes, while the xls reader opens the path itself, so a missing xls file is that
    // reader's own error to report.
    switch (ProfileListKindOf(path)) {
    case TProfileListKind::Text:
        return ReadDelimitedProfileList(Bytes(path), columns);
    case TProfileListKind::Xlsx:
        return ReadXlsxProfileList(Bytes(path), columns);
    case TProfileListKind::Xls:
        return ReadXlsProfileList(path, columns);
    default:
        return {};
    }
}

using R = TProfileRecord;
// The data rows of every fixture, defaults applied, from file line (sheet row) 2.
const std::vector<R> kRows = {
    R{"200UPN", "U", "12000", "8.5", "11.5", "200", "75", "11", "6"},
    R{"HEA100", "I", "1000", "5", "8", "96", "100", "12", "0.5"},
    R{"BAD1", "I", "6000", "x", "8", "96", "100", "12", "0.5"},
    R{"IPE 240", "I", "6000", "6.2", "9.8", "240", "120", "15", "0.5"},
};

struct TFixtureCase {
    const char* name;
    const char* file;
    const char* delimiter;
    // With true, one more row than kRows is expected, so the data starts at index 1 of the list;
    // with false it starts at index 0. The expected line numbers are the same either way.
    bool heading; // the heading line is given as a record (the import's rule drops it)
};

class ProfileListFixture : public ::testing::TestWithParam<TFixtureCase> {};

TEST_P(ProfileListFixture, GivesTheSameRecords)
{
    const TFixtureCase& c = GetParam();
    const TProfileList list = ReadFixture(c.file, c.delimiter);
    // These are ASSERTs because the checks below index into `rows`; a list that failed to load or
    // came out short must end the test here.
    ASSERT_TRUE(list.loaded) << list.error;
    const size_t first = c.heading ? 1 : 0;
    ASSERT_EQ(list.rows.size(), kRows.size() + first);
    if (c.heading) {
        EXPECT_EQ(list.rows[0].line, 1);
        EXPECT_EQ(list.rows[0].record[pfCode], "Code");
    }
    for (size_t i = 0; i < kRows.size(); ++i) {
        EXPECT_EQ(list.rows[first + i].line, static_cast<int>(i) + 2);
        EXPECT_EQ(list.rows[first + i].record, kRows[i]) << "row " << i;
    }
}

// The last argument turns each case's name into the test's name. GoogleTest accepts only letters,
// digits and underscores there, and a name may not occur twice in one suite.
INSTANTIATE_TEST_SUITE_P(
    Files, ProfileListFixture,
    ::testing::Values(TFixtureCase{"Csv", "profiles_same_rows.csv", ",", true},
                      TFixtureCase{"TxtSemicolon", "profiles_same_rows_semicolon.txt", ";", true},
                      TFixtureCase{"Xls", "profiles_same_rows.xls", ",", true},
                      TFixtureCase{"Xlsx", "profiles_same_rows.xlsx", ",", true}),
    [](const ::testing::TestParamInfo<TFixtureCase>& i) { return std::string(i.param.name); });

TEST(ProfileListReader, BrokenWorkbooksAreLoadingErrors)
{
    // A workbook that can't be read gives a list with `loaded` false and a text in `error`, not an
    // exception, so callers have to look at `loaded` before using the rows.
    const TProfileList x = ReadFixture("profiles_broken.xlsx", ",");
    EXPECT_FALSE(x.loaded);
    EXPECT_FALSE(x.error.empty());
    // An xls that is really a text file.
    const TProfileList y = ReadXlsProfileList(Fixture("profiles_same_rows.csv"), {});
    EXPECT_FALSE(y.loaded);
    const TProfileList z = ReadXlsProfileList(Fixture("missing.xls"), {});
    EXPECT_FALSE(z.loaded);
}

struct TLineCase {
    const char* name;
    // A std::string rather than a char pointer, because the UTF-16 case contains zero bytes. That
    // case passes its length of 12 explicitly: two bytes of byte order mark and five characters of
    // two bytes each.
    std::string bytes;
    const char* delimiter;
    // For each of the nine record fields, the column to take it from, counted from 1. Several
    // fields may name the same column.
    std::array<int, 9> order;
    R first;
};

class DelimitedLine : public ::testing::TestWithParam<TLineCase> {};

TEST_P(DelimitedLine, SplitsByTheDelimiterOnly)
{
    const TLineCase& c = GetParam();
    TProfileColumns columns;
    columns.delimiter = c.delimiter;
    columns.order = c.order;
    const TProfileList list = ReadDelimitedProfileList(c.bytes, columns);
    ASSERT_FALSE(list.rows.empty());
    EXPECT_EQ(list.rows[0].record, c.first);
}

constexpr std::array<int, 9> kInOrder{1, 2, 3, 4, 5, 6, 7, 8, 9};

INSTANTIATE_TEST_SUITE_P(
    Lines, DelimitedLine,
    ::testing::Values(
        TLineCase{"WrongDelimiterWholeLineIsTheCode", "200UPN,U,12000\n", ";", kInOrder,
                  R{"200UPN,U,12000", "I", "1000", "", "", "", "", "", "0.5"}},
        TLineCase{"EmptyDelimiterNeverMatches", "a\tb\n", "", kInOrder, R{"a\tb", "I", "1000", "", "", "", "", "", "0.5"}},
        TLineCase{"TwoCharacterDelimiterNeverMatches", "a;;b\n", ";;", kInOrder,
                  R{"a;;b", "I", "1000", "", "", "", "", "", "0.5"}},
        TLineCase{"QuotesAreKept", "\"A,1\",U\n", ",", kInOrder, R{"\"A", "1\"", "U", "", "", "", "", "", "0.5"}},
        TLineCase{"SharedAndUnreachedColumns", "X,Y\n", ",", {2, 2, 20, 1, 1, 1, 1, 1, 1},
                  R{"Y", "Y", "1000", "X", "X", "X", "X", "X", "X"}},
        TLineCase{"MultiByteDelimiter", "A\xC2\xA7U\n", "\xC2\xA7", kInOrder, R{"A", "U", "1000", "", "", "", "", "", "0.5"}},
        TLineCase{"Utf16LittleEndian", std::string("\xFF\xFE" "A\0,\0U\0\r\0\n\0", 12), ",", kInOrder,
                  R{"A", "U", "1000", "", "", "", "", "", "0.5"}},
        TLineCase{"Latin1WithoutBom", "Tr\xE4ger,U\n", ",", kInOrder,
                  R{"Tr\xC3\xA4ger", "U", "1000", "", "", "", "", "", "0.5"}}),
    [](const ::testing::TestParamInfo<TLineCase>& i) { return std::string(i.param.name); });

TEST(ProfileListReader, LinesAndBlankLines)
{
    // CR LF counts as one line end, and a lone CR or a lone LF as one each. The text therefore
    // splits into a, an empty line, b and c; the empty line keeps its place as a row marked blank,
    // and c counts although no line end follows it.
    const TProfileList list = ReadDelimitedProfileList("a\r\n\rb\nc", {});
    ASSERT_EQ(list.rows.size(), 4u);
    EXPECT_TRUE(list.rows[1].blank);
    EXPECT_FALSE(list.rows[3].blank);
    EXPECT_EQ(list.rows[3].line, 4);
    EXPECT_EQ(list.rows[3].record[pfCode], "c");
}

struct TKindCase {
    const char* name;
    const char* file;
    TProfileListKind kind;
};

class ProfileListKind : public ::testing::TestWithParam<TKindCase> {};

TEST_P(ProfileListKind, ComesFromTheLowerCasedSuffix)
{
    EXPECT_EQ(ProfileListKindOf(GetParam().file), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProfileListKind,
    ::testing::Values(TKindCase{"UpperCaseCsv", "/x/PROFILES.CSV", TProfileListKind::Text},
                      TKindCase{"Txt", "a.txt", TProfileListKind::Text},
                      TKindCase{"MixedXlsx", "a.XlSx", TProfileListKind::Xlsx},
                      TKindCase{"Xls", "a.xls", TProfileListKind::Xls},
                      TKindCase{"CsvInsideTheName", "a.csv.bak", TProfileListKind::None},
                      TKindCase{"NoSuffix", "profiles", TProfileListKind::None}),
    [](const ::testing::TestParamInfo<TKindCase>& i) { return std::string(i.param.name); });

struct TConvertCase {
    const char* name;
    R record;
    bool converts;
    const char* why;
};

class ProfileConvert : public ::testing::TestWithParam<TConvertCase> {};

TEST_P(ProfileConvert, NeedsACodeAndSevenNumbers)
{
    TProfileValues v;
    std::string why;
    EXPECT_EQ(ConvertProfileRecord(GetParam().record, v, why), GetParam().converts);
    // The reason is compared on success too, where it must be left empty.
    EXPECT_EQ(why, GetParam().why);
}

// Blanks around a value are ignored, so a code of two blanks counts as no code. Missing numbers
// are gathered into one message, as in the case with five names, while a text that is no number is
// reported alone: the heading record fails on Length, although its six other number fields are
// words too. A decimal comma and inf are refused.
INSTANTIATE_TEST_SUITE_P(
    Records, ProfileConvert,
    ::testing::Values(TConvertCase{"Full", R{" 200UPN ", " U ", "12000", "8.5", "11.5", "200", "75", "11", "6"}, true, ""},
                      TConvertCase{"NoCode", R{"  ", "I", "1", "1", "1", "1", "1", "1", "1"}, false, "no code"},
                      TConvertCase{"Heading", R{"Code", "Type", "Length", "tw", "tf", "Height", "Width", "wR", "fr"},
                                   false, "Length 'Length' is not a number"},
                      TConvertCase{"EmptyNumber", R{"A", "I", "1", "1", "1", "1", "1", "", "1"}, false,
                                   "wR is missing"},
                      TConvertCase{"OneFieldLine", R{"A", "I", "1000", "", "", "", "", "", "0.5"}, false,
                                   "tw, tf, Height, Width, wR are missing"},
                      TConvertCase{"CommaDecimal", R{"A", "I", "1", "8,5", "1", "1", "1", "1", "1"}, false,
                                   "tw '8,5' is not a number"},
                      TConvertCase{"Infinity", R{"A", "I", "inf", "1", "1", "1", "1", "1", "1"}, false,
                                   "Length 'inf' is not a number"}),
    [](const ::testing::TestParamInfo<TConvertCase>& i) { return std::string(i.param.name); });

struct THeadingCase {
    const char* name;
    std::vector<R> rows;
    size_t kept;          // rows left
    const char* firstCode; // code of the first row left
};

class HeadingRule : public ::testing::TestWithParam<THeadingCase> {};

TEST_P(HeadingRule, DropsOnlyARowOfColumnNames)
{
    const THeadingCase& c = GetParam();
    TProfileList list;
    int line = 0;
    for (const R& r : c.rows) {
        // A row is blank when all its fields are empty, so R{} in the table below stands for an
        // empty line.
        bool blank = true;
        for (const std::string& t : r)
            blank = blank && t.empty();
        list.rows.push_back({++line, r, blank});
    }
    DropHeadingRow(list);
    ASSERT_EQ(list.rows.size(), c.kept);
    // A blank row ahead of the heading stays in the list, so the first row with content has to be
    // searched for. With a blank, a heading and a profile, two rows are left and the profile is at
    // index 1.
    size_t first = 0;
    while (first < list.rows.size() && list.rows[first].blank)
        ++first;
    ASSERT_LT(first, list.rows.size());
    EXPECT_EQ(list.rows[first].record[pfCode], c.firstCode);
}

const R kHeading{"Code", "Type", "Length", "tw", "tf", "Height", "Width", "wR", "fr"};
const R kProfile{"HEA100", "I", "1000", "5", "8", "96", "100", "12", "0.5"};

// BAD1 shows that failing to convert is not enough to be taken for a heading: its tw is x, yet the
// row stays, so that the user's slip isn't silently lost. With two headings only the first goes,
// and the second is then an ordinary row.
INSTANTIATE_TEST_SUITE_P(
    Lists, HeadingRule,
    ::testing::Values(THeadingCase{"ColumnNames", {kHeading, kProfile}, 1, "HEA100"},
                      THeadingCase{"NoHeading", {kProfile, kProfile}, 2, "HEA100"},
                      THeadingCase{"BlankLineBeforeTheHeading", {R{}, kHeading, kProfile}, 2, "HEA100"},
                      THeadingCase{"FirstProfileWithASlipIsKept",
                                   {R{"BAD1", "I", "6000", "x", "8", "96", "100", "12", "0.5"}, kProfile}, 2, "BAD1"},
                      THeadingCase{"OnlyTheFirstHeading", {kHeading, kHeading}, 1, "Code"}),
    [](const ::testing::TestParamInfo<THeadingCase>& i) { return std::string(i.param.name); });

} // namespace
