// Interface language lookup: texts by text number, the English text for a missing
// translation, and the database as source.
#include "app/core/Language.h"
#include "../settings/SettingsTestSupport.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// A source held in memory. Rows ignores its argument, so a test sets the language number and the
// rows independently, and the column name it checks can only come from LoadLanguage.
class TFakeSource final : public ILanguageSource {
public:
    int language = 0;
    std::vector<TLanguageRow> rows;
    int CurrentLanguage() override { return language; }
    std::vector<TLanguageRow> Rows(int) override { return rows; }
};

} // namespace

TEST(LanguageLookup, MissingTranslationFallsBackToEnglish)
{
    // Each row is text number, translation, English text. nullopt is a NULL in the database and ""
    // an empty field; both must give the third value, so 201 becomes "Settings" and 202 "Shapes".
    const std::vector<TLanguageRow> rows = {
        {200, std::string("Datei öffnen"), "Open .dxf"},
        {201, std::nullopt, "Settings"},
        {202, std::string(""), "Shapes"},
        {0, std::string("Null"), "Zero"},
    };
    const TLanguageTexts t = BuildLanguageTexts(rows);
    EXPECT_EQ(t.at(200), "Datei öffnen");
    EXPECT_EQ(t.at(201), "Settings");
    EXPECT_EQ(t.at(202), "Shapes");
    EXPECT_EQ(t.at(0), "Null") << "text number 0 is an ordinary number";
    // A number without a row gets no entry at all; count is used because at() would throw for it.
    EXPECT_EQ(t.count(999), 0u);
}

TEST(LanguageLookup, LastRowOfANumberWins)
{
    // Both rows carry number 5, so the later one replaces the earlier and the result is still a
    // single text.
    const TLanguageTexts t = BuildLanguageTexts({{5, std::string("first"), "a"}, {5, std::string("second"), "b"}});
    EXPECT_EQ(t.at(5), "second");
}

struct TColumnCase {
    int language;
    const char* column;
    const char* label;
};

class LanguageColumns : public ::testing::TestWithParam<TColumnCase> {};

TEST_P(LanguageColumns, SettingChoosesColumnAndLabel)
{
    TFakeSource src;
    src.language = GetParam().language;
    src.rows = {{1, std::string("x"), "x"}};
    const TLanguageSelection sel = LoadLanguage(src);
    EXPECT_EQ(sel.LanguageText, GetParam().column);
    EXPECT_EQ(sel.LanguageTranslation, GetParam().label);
    // The same single row serves every language; its arrival only shows that a known language
    // takes up the rows of the source.
    EXPECT_EQ(sel.texts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    All, LanguageColumns,
    ::testing::Values(TColumnCase{0, "ENGLISH_TEXT", "ENGLISH-TRANSL"}, TColumnCase{1, "ITALIAN_TEXT", "ITALIAN-TRANSL"},
                      TColumnCase{2, "CHINESE_TEXT", "CHINESE-TRANSL"}, TColumnCase{3, "FRENCH_TEXT", "FRENCHE-TRANSL"},
                      TColumnCase{4, "SPANISH_TEXT", "SPANISH-TRANSL"},
                      TColumnCase{5, "PORTUGUESE_TEXT", "PORTUGUESE-TRANSL"},
                      TColumnCase{6, "RUSSIAN_TEXT", "RUSSIAN-TRANSL"}, TColumnCase{7, "GERMAN_TEXT", "GERMAN-TRANSL"}),
    [](const auto& info) { return std::string(info.param.column); });

TEST(LanguageLookup, UnknownLanguageGivesNoTexts)
{
    TFakeSource src;
    // The known languages are 0 to 7, so 8 is the first number past them. The source still offers
    // a row, which shows that the empty result comes from the language number and not from a lack
    // of rows.
    src.language = 8;
    src.rows = {{1, std::string("x"), "x"}};
    const TLanguageSelection sel = LoadLanguage(src);
    EXPECT_TRUE(sel.LanguageText.empty());
    EXPECT_TRUE(sel.texts.empty());
}

class DatabaseLanguage : public TTempDatabaseTest {};

TEST_F(DatabaseLanguage, ReadsTheChosenColumnWithEnglishFallback)
{
    // The three texts changed below cover a filled, a NULL and an empty German field. The updates
    // and the language setting must be written before LoadLanguage, which is called once and whose
    // result is then only read.
    auto db = OpenDatabase(WorkingPath());
    ExecSql(db->Connection(), QStringLiteral("UPDATE LANGUAGE SET GERMAN_TEXT = ? WHERE CONTROL_ID = ?"),
            {QStringLiteral("Einstellungen"), 140});
    ExecSql(db->Connection(), QStringLiteral("UPDATE LANGUAGE SET GERMAN_TEXT = NULL WHERE CONTROL_ID = 125"));
    ExecSql(db->Connection(), QStringLiteral("UPDATE LANGUAGE SET GERMAN_TEXT = '' WHERE CONTROL_ID = 130"));
    ExecSql(db->Connection(), QStringLiteral("UPDATE SETTINGS SET CURRENT_VALUE = 7 WHERE VALUE_NAME = 'LANGUAGE'"));
    // Reads through the database's own store, so unlike with the fake source the column is really
    // picked by the language stored in SETTINGS.
    TDatabaseLanguageSource src(db->Store());
    const TLanguageSelection sel = LoadLanguage(src);
    EXPECT_EQ(sel.language, 7);
    EXPECT_EQ(sel.LanguageText, "GERMAN_TEXT");
    EXPECT_EQ(sel.texts.at(140), "Einstellungen");
    EXPECT_EQ(sel.texts.at(125), "Quantity") << "no German text: the English one";
    EXPECT_EQ(sel.texts.at(130), "Cancel") << "an empty German text: the English one";
    EXPECT_EQ(sel.texts.at(214), "Drucken") << "the seeded German text";
    db->CloseAtEnd();
}
