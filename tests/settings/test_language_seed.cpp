// The interface texts a fresh database is seeded with, read the way the program reads
// them: every text number has a text in every language, and each translation keeps what
// the program relies on in the English text (placeholders, the lines of a list, the
// accelerator of a caption).
#include "SettingsTestSupport.h"
#include "../support/SameWords.h"

#include "settings/SettingsStore.h"

#include <QRegularExpression>
#include <QString>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kLanguages = 8;

// The number of "&" accelerator marks ("&&" is a literal "&" and counts for none).
int Accelerators(const QString& s)
{
    int n = 0;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('&'))
            continue;
        if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&'))
            ++i;
        else
            ++n;
    }
    return n;
}

// The printf placeholders and "%" signs of a text, in order. A "." belongs to a placeholder
// only before its precision ("%.2f"); the full stop after a "%4" ends the sentence.
QStringList Placeholders(const QString& s)
{
    static const QRegularExpression rx(QStringLiteral("%[0-9]*(?:\\.[0-9]+)?[a-zA-Z%]?"));
    QStringList found;
    for (auto it = rx.globalMatch(s); it.hasNext();)
        found << it.next().captured(0);
    return found;
}

bool HasScript(const QString& s, QChar::Script script)
{
    for (const QChar c : s)
        if (c.script() == script)
            return true;
    return false;
}

class LanguageSeedTest : public TTempDatabaseTest {
protected:
    // Text by text number for each language, as the settings store reads the columns.
    std::vector<std::map<int, QString>> ReadAll()
    {
        auto db = OpenSeededDatabase();
        std::vector<std::map<int, QString>> all(kLanguages);
        for (int language = 0; language < kLanguages; ++language)
            for (const auto& [id, text] : db->Store().ReadLanguageTexts(language)) {
                EXPECT_EQ(all[language].count(id), 0u) << "text number " << id << " appears twice";
                all[language][id] = QString::fromStdString(text);
            }
        db->CloseAtEnd();
        return all;
    }
};

TEST_F(LanguageSeedTest, EveryTextNumberHasATranslationKeepingPlaceholdersLinesAndAccelerators)
{
    const std::vector<std::map<int, QString>> all = ReadAll();
    const std::map<int, QString>& english = all[0];
    ASSERT_GE(english.size(), 60u);
    for (int language = 1; language < kLanguages; ++language) {
        const char* column = LanguageColumn(language);
        ASSERT_EQ(all[language].size(), english.size()) << column;
        int copies = 0;
        for (const auto& [id, en] : english) {
            SCOPED_TRACE(std::string(column) + " of text number " + std::to_string(id) + " (\"" + en.toStdString() + "\")");
            ASSERT_EQ(all[language].count(id), 1u);
            const QString& text = all[language].at(id);
            // A text the English leaves empty (a button's hint) is empty in every language.
            EXPECT_EQ(text.isEmpty(), en.isEmpty()) << "\"" << text.toStdString() << "\"";
            EXPECT_EQ(text.trimmed(), text) << "no stray spaces around a translation";
            EXPECT_EQ(text.count(QLatin1Char('\n')), en.count(QLatin1Char('\n'))) << "a list keeps its entries";
            EXPECT_FALSE(text.contains(QLatin1Char('\r')));
            EXPECT_EQ(Accelerators(text), Accelerators(en)) << text.toStdString();
            EXPECT_EQ(Placeholders(text), Placeholders(en)) << text.toStdString();
            if (!en.isEmpty() && text == en && !SameWordInLanguage(language, en))
                ++copies;
        }
        // Names (DraftSight) and words the language shares with English ("OK", listed in
        // SameWords.h) stay as they are; a column left in English would be caught here.
        EXPECT_EQ(copies, 0) << column << ": texts that are the English one";
    }
}

TEST_F(LanguageSeedTest, ChineseAndRussianTextsAreReadBackInTheirOwnScript)
{
    const std::vector<std::map<int, QString>> all = ReadAll();
    const std::map<int, QString>& english = all[0];
    const std::pair<int, QChar::Script> scripts[] = {{2, QChar::Script_Han}, {6, QChar::Script_Cyrillic}};
    for (const auto& [language, script] : scripts) {
        for (const auto& [id, text] : all[language]) {
            if (text.isEmpty() || text == english.at(id))
                continue;
            EXPECT_TRUE(HasScript(text, script)) << LanguageColumn(language) << " of " << id << ": " << text.toStdString();
        }
    }
    // Simplified, not traditional, characters: "Settings" and "Print".
    EXPECT_EQ(all[2].at(140), QStringLiteral("设置"));
    EXPECT_EQ(all[2].at(214), QStringLiteral("打印"));
}

// A caption that names a G-code word ("H offset" is the tool-change word H) keeps the letter
// in every language: it is the letter the program writes, not a word to translate.
TEST_F(LanguageSeedTest, CaptionsNamingAGCodeLetterKeepTheLetter)
{
    const std::vector<std::map<int, QString>> all = ReadAll();
    const std::pair<int, QChar> letters[] = {{1106, u'H'}, {1167, u'Z'}, {1219, u'Z'}, {1279, u'Z'}, {1702, u'R'}, {1703, u'E'}};
    for (const auto& [id, letter] : letters) {
        ASSERT_EQ(all[0].count(id), 1u) << id;
        const QRegularExpression word(QStringLiteral("(?<![A-Za-z])%1(?![A-Za-z])").arg(letter));
        ASSERT_TRUE(all[0].at(id).contains(word)) << all[0].at(id).toStdString();
        for (int language = 1; language < kLanguages; ++language)
            EXPECT_TRUE(all[language].at(id).contains(word))
                << LanguageColumn(language) << " of " << id << " (\"" << all[0].at(id).toStdString()
                << "\"): \"" << all[language].at(id).toStdString() << "\" lacks the letter " << QString(letter).toStdString();
    }
}

TEST(LanguageSeedChecks, CountAcceleratorsAndPlaceholders)
{
    EXPECT_EQ(Accelerators(QStringLiteral("&Rotate")), 1);
    EXPECT_EQ(Accelerators(QStringLiteral("Drag && drop")), 0);
    EXPECT_EQ(Accelerators(QStringLiteral("旋转(&R)")), 1);
    EXPECT_EQ(Placeholders(QStringLiteral("%d of %s, 50 %")), (QStringList{"%d", "%s", "%"}));
    // A full stop after a numbered placeholder ends the sentence; a precision belongs to it.
    EXPECT_EQ(Placeholders(QStringLiteral("%.2f mm under %2 -> %4. Done")), (QStringList{"%.2f", "%2", "%4"}));
    EXPECT_EQ(Placeholders(QStringLiteral("%5.1f %%")), (QStringList{"%5.1f", "%%"}));
}

} // namespace
