#pragma once
// The settings store: every setting is one row of SETTINGS, keyed by VALUE_NAME, with the
// value columns CURRENT_VALUE (numbers, flags, choices), CURRENT_VALUE_STR (texts),
// CURRENT_VALUE_DEC (ARC_POINTS_DISTANCE) and CURRENT_VALUE_DATE.
//
// Reads match the key exactly. Writes go through the database's stored procedures (one
// per key, or one per key family), or, for the plasma and simulation keys, through one
// parameterised UPDATE per key. Every key, value and procedure argument reaches SQL as a
// bound parameter; procedure names and language columns come only from fixed whitelists.
// Each write commits on its own. Failures throw TDatabaseError with the database's text.
//
// Values are stored in the user's measurement system; the ...Mm / ...KgM3 readers convert
// to millimetres and kg/m3 by MEASUREMENT_SYSTEM (1 = inches).
#include "settings/DatabaseConnection.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// One SETTINGS row as read; a null column is an empty optional.
struct TSettingRow {
    int id = 0;
    std::string name;
    std::optional<double> value;
    std::optional<std::string> text;
    std::optional<double> decimal;
};

// How a flag is read: any value other than 0 is on, or only 1 is on.
enum class TFlagRule { NonZero, EqualsOne };

enum class TMeasurementSystem { Metric = 0, Imperial = 1 };

// An argument of a stored procedure: null, a whole number, a number or a text.
using TProcValue = std::variant<std::monostate, long long, double, std::string>;

inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kKgM3PerLbFt3 = 16.018463;

// Unit conversions at the edges: a stored length or density in the user's system to
// millimetres or kg/m3, and back.
double LengthToMillimetres(double stored, TMeasurementSystem system);
double LengthFromMillimetres(double mm, TMeasurementSystem system);
double DensityToKgM3(double stored, TMeasurementSystem system);
double DensityFromKgM3(double kgM3, TMeasurementSystem system);

// "METRIC" for 0, "IMPERIAL" for 1, empty for any other stored value.
std::string MeasurementSystemName(int stored);

// Language column of the LANGUAGE table for the setting LANGUAGE (0 English … 7 German),
// and the file label of the translation list; nullptr outside 0..7.
const char* LanguageColumn(int language);
const char* LanguageTranslationLabel(int language);
// True when `column` (case-insensitive, blanks ignored) is one of the eight language columns.
bool IsLanguageColumn(std::string_view column);

// Folder settings are seeded as "~/..." (the user's home); this turns a leading "~/" (or a
// lone "~") into the home folder and leaves every other text unchanged.
std::string ExpandUserPath(std::string_view path);

// Settings of the dialog that have no stored procedure (the profile layout's spacing, cut
// and contour choices, the label page choice, the rotation speed values, the bar chosen in
// the main window's sheet list for profile nesting: PROFILE_BAR_CHOSEN, the ID of its
// profile layout list row, 0 for none). A database made
// by an older schema may lack their rows; StoreValue and StoreText add them.
const std::vector<std::string>& DialogOnlyKeys();

// The stored procedures the database defines (names without the trailing blank some
// callers carry). Only these can be executed.
const std::vector<std::string>& KnownProcedures();

class TSettingsStore {
public:
    // The connection is not owned and must stay open while the store is used.
    explicit TSettingsStore(TDatabaseConnection& connection);

    // --- reading (exact key match; a missing row or null column reads as 0 / "" / off)
    std::optional<TSettingRow> ReadRow(std::string_view key) const;
    bool HasKey(std::string_view key) const { return ReadRow(key).has_value(); }
    long long ReadInteger(std::string_view key) const;   // CURRENT_VALUE rounded
    double ReadNumber(std::string_view key) const;       // CURRENT_VALUE
    double ReadDecimal(std::string_view key) const;      // CURRENT_VALUE_DEC
    std::string ReadText(std::string_view key) const;    // CURRENT_VALUE_STR
    // CURRENT_VALUE in its text form ("0.5", "10"), as the dialog puts it into an edit.
    std::string ReadValueAsText(std::string_view key) const;
    bool ReadFlag(std::string_view key, TFlagRule rule = TFlagRule::NonZero) const;
    // Every row whose key begins with `prefix` (taken literally), ordered by ID.
    std::vector<TSettingRow> ReadPrefix(std::string_view prefix) const;
    // Every row of SETTINGS, ordered by ID.
    std::vector<TSettingRow> ReadAll() const;

    // MEASUREMENT_SYSTEM (anything but 1 is metric).
    TMeasurementSystem MeasurementSystem() const;
    // A length key (CURRENT_VALUE, or CURRENT_VALUE_DEC for ARC_POINTS_DISTANCE) in mm.
    double ReadLengthMm(std::string_view key) const;
    // MATERIAL_DENSITY-like key in kg/m3.
    double ReadDensityKgM3(std::string_view key) const;

    // --- writing through stored procedures
    // Runs one of KnownProcedures() with the arguments in the procedure's parameter
    // order; a trailing blank in the name is ignored. Throws TDatabaseError for an unknown
    // name or a database error.
    void ExecuteProcedure(std::string_view procedure, const std::vector<TProcValue>& args);
    // Writes one key of the single-key family through its own procedure (PAR_VALUE).
    // Throws TDatabaseError when the key has no single-key writer.
    void WriteKey(std::string_view key, const TProcValue& value);
    // The single-key writer procedure of `key`, or empty.
    static std::string WriterOf(std::string_view key);
    // Stores a length given in millimetres in the user's unit through the key's writer.
    void WriteLengthMm(std::string_view key, double mm);

    // --- plasma and simulation keys: UPDATE SETTINGS ... WHERE VALUE_NAME = ?
    // Returns false when the key has no row (no row is inserted).
    bool UpdateValue(std::string_view key, double value);
    bool UpdateText(std::string_view key, std::string_view text);

    // --- the keys of DialogOnlyKeys(): UPDATE OR INSERT ... MATCHING (VALUE_NAME), so a
    // missing row is added. Throws TDatabaseError for any other key.
    void StoreValue(std::string_view key, double value);
    void StoreText(std::string_view key, std::string_view text);

    // --- interface texts
    // (CONTROL_ID, text) of every LANGUAGE row, ordered by ID, in the column of `language`
    // (0..7); a null text reads as "". Throws TDatabaseError for another language.
    std::vector<std::pair<int, std::string>> ReadLanguageTexts(int language) const;
    // (CONTROL_ID, text) of the program's own English texts (LANGUAGE_DEFAULT), which no
    // edit of the English column changes; a null text reads as "".
    std::vector<std::pair<int, std::string>> ReadDefaultEnglishTexts() const;
    // Stores one text through SP_SET_TRANSLATION_LIST; `column` must be a language column.
    void SetTranslation(int controlId, std::string_view column, std::string_view text);

private:
    TDatabaseConnection& connection_;
};
