#pragma once
// The interface language: the texts of the LANGUAGE table by text number (CONTROL_ID), in
// the column the setting LANGUAGE chooses (0 English, 1 Italian, 2 Chinese, 3 French,
// 4 Spanish, 5 Portuguese, 6 Russian, 7 German). GUI-free; the window applies the result.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TSettingsStore;

// One row of the table as read for one language.
struct TLanguageRow {
    int controlId = 0;
    std::optional<std::string> text; // the chosen column (UTF-8); nullopt for NULL
    std::string englishText;         // ENGLISH_TEXT (UTF-8; empty for NULL)
};

// Where the texts come from. The database source reads the settings store; tests use a
// fake. Errors propagate as exceptions of the source.
class ILanguageSource {
public:
    virtual ~ILanguageSource() = default;
    // The setting LANGUAGE.
    virtual int CurrentLanguage() = 0;
    // Every row of the table in table order, for `language` (0..7).
    virtual std::vector<TLanguageRow> Rows(int language) = 0;
    // The program's own English text by text number (LANGUAGE_DEFAULT); none by default,
    // when the rows' English texts serve as keys.
    virtual std::vector<std::pair<int, std::string>> DefaultEnglish() { return {}; }
};

// Text number -> text. A row whose chosen text is NULL or empty gives its English text, so
// no control loses its caption to a missing translation; of several rows with one number
// the last wins.
using TLanguageTexts = std::map<int, std::string>;
TLanguageTexts BuildLanguageTexts(const std::vector<TLanguageRow>& rows);

// The chosen language's texts and the names that go with it.
struct TLanguageSelection {
    int language = 0;
    std::string LanguageText;        // "ENGLISH_TEXT" ...; empty for an unknown language
    std::string LanguageTranslation; // "ENGLISH-TRANSL" ...
    TLanguageTexts texts;            // empty for an unknown language
    // The program's own English text (else the row's English) -> the text shown, for the
    // windows whose controls carry no text number; of several numbers with one English
    // text the first in table order wins.
    std::map<std::string, std::string> byEnglish;
};
// Reads the setting and the rows through `source`.
TLanguageSelection LoadLanguage(ILanguageSource& source);

// The settings database as language source.
class TDatabaseLanguageSource final : public ILanguageSource {
public:
    explicit TDatabaseLanguageSource(TSettingsStore& store) : store_(store) {}
    int CurrentLanguage() override;
    std::vector<TLanguageRow> Rows(int language) override;
    std::vector<std::pair<int, std::string>> DefaultEnglish() override;

private:
    TSettingsStore& store_;
};
