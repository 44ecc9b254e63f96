/*
 * Turns the language setting and the table rows into two lookups: text by number, and text by
 * English wording. LoadLanguage drives a source through its interface, and the database source
 * fills that role from the settings store. The by-number map is built first because the by-wording
 * map takes its values from it.
 */
#include "app/core/Language.h"

#include "settings/SettingsStore.h"

TLanguageTexts BuildLanguageTexts(const std::vector<TLanguageRow>& rows)
{
    TLanguageTexts texts;
    for (const TLanguageRow& r : rows)
        texts[r.controlId] = (r.text && !r.text->empty()) ? *r.text : r.englishText;
    return texts;
}

TLanguageSelection LoadLanguage(ILanguageSource& source)
{
    TLanguageSelection sel;
    sel.language = source.CurrentLanguage();
    const char* column = LanguageColumn(sel.language);
    const char* label = LanguageTranslationLabel(sel.language);
    // An unknown language leaves before any rows are read; the result then holds just the number.
    if (!column || !label)
        return sel;
    sel.LanguageText = column;
    sel.LanguageTranslation = label;
    const std::vector<TLanguageRow> rows = source.Rows(sel.language);
    sel.texts = BuildLanguageTexts(rows);
    std::map<int, std::string> defaults;
    // Empty defaults are left out, so the row's own English serves as key instead.
    for (auto& [id, english] : source.DefaultEnglish())
        if (!english.empty())
            defaults.emplace(id, english);
    // With default (5, "Open") and row 5 reading "Apri", "Open" leads to "Apri". emplace keeps the
    // first entry for a key.
    for (const TLanguageRow& r : rows) {
        const auto d = defaults.find(r.controlId);
        const std::string& key = d != defaults.end() ? d->second : r.englishText;
        if (!key.empty())
            sel.byEnglish.emplace(key, sel.texts[r.controlId]);
    }
    return sel;
}

int TDatabaseLanguageSource::CurrentLanguage()
{
    return static_cast<int>(store_.ReadInteger("LANGUAGE"));
}

std::vector<TLanguageRow> TDatabaseLanguageSource::Rows(int language)
{
    // Both reads are in table order (by ID), so the rows pair up one to one.
    const auto chosen = store_.ReadLanguageTexts(language);
    // For English the first read already holds both columns, which saves a second one.
    const auto english = language == 0 ? chosen : store_.ReadLanguageTexts(0);
    std::vector<TLanguageRow> rows;
    rows.reserve(chosen.size());
    for (size_t i = 0; i < chosen.size(); ++i) {
        TLanguageRow r;
        r.controlId = chosen[i].first;
        r.text = chosen[i].second;
        // Guards the pairing by position: on a differing number the English text stays empty
        // rather than come from another row.
        if (i < english.size() && english[i].first == r.controlId)
            r.englishText = english[i].second;
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<std::pair<int, std::string>> TDatabaseLanguageSource::DefaultEnglish()
{
    return store_.ReadDefaultEnglishTexts();
}
