/*
 * Reads and writes the SETTINGS table and the interface texts over one database connection. Reads
 * prepare a SELECT, run it and turn rows into optional values, from which the typed readers pick a
 * column and a fallback. Writes take one of three paths: a stored procedure from a fixed list, an
 * UPDATE of a row that must already exist, or an insert-or-update limited to a short list of keys.
 * Lengths and densities are stored in the user's units, so the unit-aware calls look up the
 * measurement system each time. Database errors surface as TDatabaseError, and the connection must
 * be open before a query is prepared.
 */
#include "settings/SettingsStore.h"

#include "platform/PlainText.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// Tells WriteKey which numeric conversion to make before binding; Text asks for none.
enum class TParamKind { Integer, Number, Text };

// An entry does two jobs: it routes a key in WriteKey and, through KnownProcedures, permits its
// procedure in ExecuteProcedure.
struct TSingleWriter {
    const char* key;
    const char* procedure;
    TParamKind kind;
};

// The single-key writers: one procedure, one parameter PAR_VALUE.
constexpr TSingleWriter kSingleWriters[] = {
    {"MEASUREMENT_SYSTEM", "PR_SET_MEASUREMENT_SYSTEM", TParamKind::Integer},
    {"ITEMS_DISTANCE", "PR_SET_ITEMS_DISTANCE", TParamKind::Number},
    {"ITEMS_SHEET_EDGE_DISTANCE", "PR_SET_ITEMS_EDGE_DISTANCE", TParamKind::Number},
    {"MATERIAL_DENSITY", "PR_SET_MATERIAL_DENSITY", TParamKind::Number},
    {"MATERIAL_THICKINESS", "PR_SET_MATERIAL_THICKINESS", TParamKind::Number},
    {"ROTATION", "PR_SET_ROTATION", TParamKind::Integer},
    {"INVERSE", "PR_SET_INVERSE", TParamKind::Integer},
    {"KEEP_MAX_DISTANCE", "PR_SET_KEEP_MAX_DISTANCE", TParamKind::Integer},
    {"ENABLE_PARTS_NUMERATION", "PR_ENABLE_PARTS_NUMERATION", TParamKind::Integer},
    {"ENABLE_PARTS_COLOR", "PR_ENABLE_PARTS_COLOR", TParamKind::Integer},
    {"TURBO_BOOSTED_CPU", "PR_SET_TURBO_BOOSTED_CPU", TParamKind::Integer},
    {"ENABLE_OVERLAPPED_CHECK", "PR_ENABLE_OVERLAPPED_CHECK", TParamKind::Integer},
    {"ENABLE_GEOMETRY_CHECK", "PR_ENABLE_GEOMETRY_CHECK", TParamKind::Integer},
    {"CODE_CLASSIFICATION", "SP_SET_CODE_CLASSIFICATION", TParamKind::Integer},
    {"POINTS_DENSITY_FACTOR", "PR_SET_POINTS_DENSITY_FACTOR", TParamKind::Integer},
    {"ARC_POINTS_DISTANCE", "SP_ARC_POINTS_DISTANCE", TParamKind::Number},
    {"DFX_ARCS_EXPORT", "PR_SET_ARCS_DXF_EXPORT", TParamKind::Number},
    {"DXF_MARKERS_LAYER", "SP_SET_MARKERS_LAYER_NAME", TParamKind::Text},
    {"DXF_PARSER_INSUNITS", "SP_SET_LOADING_PARSER_INSUNIT", TParamKind::Number},
    {"SPLINE_TYPE", "SP_SET_SPLINE_TYPE", TParamKind::Integer},
    {"MARKER_POSITION", "PR_MARKER_POSITION", TParamKind::Integer},
    {"PIECE_MARK_SIZE", "SP_SET_PIECE_MARK_SIZE", TParamKind::Integer},
    {"PROFILES_NESTING_VISIBLE", "SP_PROFILES_NESTING_VISIBLE", TParamKind::Integer},
    {"LANGUAGE", "PR_SET_LANGUAGE", TParamKind::Integer},
    {"EXCLUDE_SUBITEMS", "SP_SET_EXCLUDE_SUBITEMS", TParamKind::Integer},
    {"DEFAULT_FOLDER_PATH", "SP_DEFAULT_FOLDER_PATH", TParamKind::Text},
};

// Procedures with no entry in the single-key table. ExecuteProcedure refuses a name found in
// neither table, so a new procedure has to be added to one of them.
constexpr const char* kGroupProcedures[] = {
    "SP_SET_LOGIN_PASSWORD", "PR_BEAM_LAYOUTS_PARAMETERS", "SP_PROFILES_FILE_FORMAT",
    "PR_SET_GCODE_SETTINGS", "PR_SET_GCODE_DRILL_CYCLE", "SP_PDF_LABELS_ADJUSTMENT",
    "SP_NC1_BO_TABLE_SETTINGS", "PR_ADD_TO_DIMENSIONS_LIST", "PR_INSERT_PROFILES_FROM_FILE",
    "PR_UPDATE_PROFILE_PARAMETERS", "PR_SET_TOOL_USAGE_COUNT", "SP_SET_TRANSLATION_LIST",
};

struct TLanguage {
    const char* column;
    const char* label;
};
// The position is the language number kept under LANGUAGE, from 0 English to 7 German, so
// reordering entries would change the language of existing databases. The bound 8 is repeated in
// the lookups below and in ReadSessionSettingsMirror.
constexpr std::array<TLanguage, 8> kLanguages = {{
    {"ENGLISH_TEXT", "ENGLISH-TRANSL"},
    {"ITALIAN_TEXT", "ITALIAN-TRANSL"},
    {"CHINESE_TEXT", "CHINESE-TRANSL"},
    {"FRENCH_TEXT", "FRENCHE-TRANSL"},
    {"SPANISH_TEXT", "SPANISH-TRANSL"},
    {"PORTUGUESE_TEXT", "PORTUGUESE-TRANSL"},
    {"RUSSIAN_TEXT", "RUSSIAN-TRANSL"},
    {"GERMAN_TEXT", "GERMAN-TRANSL"},
}};

// The length is passed on because a string_view need not end in a zero byte.
QString Q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A value holding none of the three types becomes an invalid QVariant, which Qt binds as SQL NULL.
QVariant ToVariant(const TProcValue& v)
{
    if (std::holds_alternative<long long>(v))
        return QVariant(std::get<long long>(v));
    if (std::holds_alternative<double>(v))
        return QVariant(std::get<double>(v));
    if (std::holds_alternative<std::string>(v))
        return QVariant(Q(std::get<std::string>(v)));
    return QVariant();
}

// Gives nullopt for NULL and also for content that does not convert to a number, so the callers'
// fallbacks cover both.
std::optional<double> OptDouble(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// NULL and an empty string stay distinct here; ReadText later merges them.
std::optional<std::string> OptText(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toString().toStdString();
}

// Shortest text that reads back as the same number, with "." whatever the locale.
std::string NumberText(double d)
{
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room. For example, 18.0 gives "18" and 0.1 gives "0.1".
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, r.ptr);
}

// Qt reports a failed statement only through the return value; this turns it into the exception
// that callers of the store expect.
void Exec(QSqlQuery& q)
{
    if (!q.exec())
        throw TDatabaseError(DatabaseErrorText(q.lastError()));
}

// Returns a query ready for its values, which must be bound in the order of the "?" marks.
// Forward-only mode has to be set before execution and means that results can only be stepped
// through with next().
QSqlQuery Prepare(const TDatabaseConnection& c, const char* sql)
{
    if (!c.IsOpen())
        throw TDatabaseError("The settings database is not open");
    QSqlQuery q(c.Database());
    q.setForwardOnly(true);
    if (!q.prepare(QString::fromLatin1(sql)))
        throw TDatabaseError(DatabaseErrorText(q.lastError()));
    return q;
}

// Columns are taken by position, so the SELECT lists in ReadRow, ReadPrefix and ReadAll must keep
// the order ID, name, value, text, decimal. The query must already stand on a row.
TSettingRow RowFrom(const QSqlQuery& q)
{
    TSettingRow row;
    row.id = q.value(0).toInt();
    row.name = TrimSpaces(q.value(1).toString().toStdString());
    row.value = OptDouble(q.value(2));
    row.text = OptText(q.value(3));
    row.decimal = OptDouble(q.value(4));
    return row;
}


} // namespace

// Metric values pass unchanged; an imperial 2 becomes 50.8 mm.
double LengthToMillimetres(double stored, TMeasurementSystem system)
{
    return system == TMeasurementSystem::Imperial ? stored * kMillimetresPerInch : stored;
}
double LengthFromMillimetres(double mm, TMeasurementSystem system)
{
    return system == TMeasurementSystem::Imperial ? mm / kMillimetresPerInch : mm;
}
double DensityToKgM3(double stored, TMeasurementSystem system)
{
    return system == TMeasurementSystem::Imperial ? stored * kKgM3PerLbFt3 : stored;
}
double DensityFromKgM3(double kgM3, TMeasurementSystem system)
{
    return system == TMeasurementSystem::Imperial ? kgM3 / kKgM3PerLbFt3 : kgM3;
}

// An empty result marks a number outside 0 and 1, which lets the session mirror keep its previous
// system instead of falling back to metric.
std::string MeasurementSystemName(int stored)
{
    if (stored == 0)
        return "METRIC";
    if (stored == 1)
        return "IMPERIAL";
    return std::string();
}

// Gives nullptr outside 0..7, so callers must test the result before using it as text.
const char* LanguageColumn(int language)
{
    return language >= 0 && language < 8 ? kLanguages[static_cast<size_t>(language)].column : nullptr;
}

const char* LanguageTranslationLabel(int language)
{
    return language >= 0 && language < 8 ? kLanguages[static_cast<size_t>(language)].label : nullptr;
}

// Trims and upper-cases first, so " german_text" is accepted. A caller that puts the name to use
// must normalize it the same way, as SetTranslation does.
bool IsLanguageColumn(std::string_view column)
{
    const std::string c = UpperText(TrimSpaces(column));
    return std::any_of(kLanguages.begin(), kLanguages.end(), [&](const TLanguage& l) { return c == l.column; });
}

// Only a lone "~" or a leading "~/" is expanded; "~name/x" comes back as it is. Dropping just the
// tilde keeps the slash, so with the home folder /home/u, "~/dxf" gives /home/u/dxf.
std::string ExpandUserPath(std::string_view path)
{
    if (path == "~")
        return QDir::homePath().toStdString();
    if (path.substr(0, 2) == "~/")
        return QDir::homePath().toStdString() + std::string(path.substr(1));
    return std::string(path);
}

// Built once, on first use, from both procedure tables. It is the list ExecuteProcedure checks
// names against.
const std::vector<std::string>& KnownProcedures()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& w : kSingleWriters)
            v.emplace_back(w.procedure);
        for (const char* p : kGroupProcedures)
            v.emplace_back(p);
        return v;
    }();
    return names;
}

TSettingsStore::TSettingsStore(TDatabaseConnection& connection) : connection_(connection) {}

// A missing key gives nullopt, while a row with NULL columns gives a row with empty optionals.
// Callers that need to tell "not stored" from 0 should use this instead of the typed readers.
std::optional<TSettingRow> TSettingsStore::ReadRow(std::string_view key) const
{
    QSqlQuery q = Prepare(connection_, "SELECT ID, VALUE_NAME, CURRENT_VALUE, CURRENT_VALUE_STR, CURRENT_VALUE_DEC "
                                       "FROM SETTINGS WHERE VALUE_NAME = ?");
    q.addBindValue(Q(key));
    Exec(q);
    if (!q.next())
        return std::nullopt;
    return RowFrom(q);
}

// Rounds to the nearest whole number, halves away from zero: 1.5 gives 2. A missing, NULL or
// non-finite value gives 0.
long long TSettingsStore::ReadInteger(std::string_view key) const
{
    const double d = ReadNumber(key);
    return std::isfinite(d) ? std::llround(d) : 0;
}

double TSettingsStore::ReadNumber(std::string_view key) const
{
    const auto row = ReadRow(key);
    return row && row->value ? *row->value : 0.0;
}

// Reads CURRENT_VALUE_DEC, a different column from the one ReadNumber uses, so the two can differ
// for the same key.
double TSettingsStore::ReadDecimal(std::string_view key) const
{
    const auto row = ReadRow(key);
    return row && row->decimal ? *row->decimal : 0.0;
}

std::string TSettingsStore::ReadText(std::string_view key) const
{
    const auto row = ReadRow(key);
    return row && row->text ? *row->text : std::string();
}

// Renders the numeric column, not the text column. A missing value gives an empty string, which
// keeps it apart from a stored 0, shown as "0".
std::string TSettingsStore::ReadValueAsText(std::string_view key) const
{
    const auto row = ReadRow(key);
    return row && row->value ? NumberText(*row->value) : std::string();
}

// The rules differ for values other than 0 and 1: a stored 2 is true under NonZero and false
// otherwise. A missing or NULL value is false under both.
bool TSettingsStore::ReadFlag(std::string_view key, TFlagRule rule) const
{
    const auto row = ReadRow(key);
    if (!row || !row->value)
        return false;
    return rule == TFlagRule::NonZero ? *row->value != 0.0 : *row->value == 1.0;
}

// STARTING WITH compares literally, so the underscore in a prefix such as "PFF_" is not a wildcard
// as it would be with LIKE.
std::vector<TSettingRow> TSettingsStore::ReadPrefix(std::string_view prefix) const
{
    QSqlQuery q = Prepare(connection_, "SELECT ID, VALUE_NAME, CURRENT_VALUE, CURRENT_VALUE_STR, CURRENT_VALUE_DEC "
                                       "FROM SETTINGS WHERE VALUE_NAME STARTING WITH ? ORDER BY ID");
    q.addBindValue(Q(prefix));
    Exec(q);
    std::vector<TSettingRow> rows;
    while (q.next())
        rows.push_back(RowFrom(q));
    return rows;
}

std::vector<TSettingRow> TSettingsStore::ReadAll() const
{
    QSqlQuery q = Prepare(connection_, "SELECT ID, VALUE_NAME, CURRENT_VALUE, CURRENT_VALUE_STR, CURRENT_VALUE_DEC "
                                       "FROM SETTINGS ORDER BY ID");
    Exec(q);
    std::vector<TSettingRow> rows;
    while (q.next())
        rows.push_back(RowFrom(q));
    return rows;
}

// Only a value that rounds to 1 is imperial; a missing or unknown one counts as metric.
TMeasurementSystem TSettingsStore::MeasurementSystem() const
{
    return ReadInteger("MEASUREMENT_SYSTEM") == 1 ? TMeasurementSystem::Imperial : TMeasurementSystem::Metric;
}

// ARC_POINTS_DISTANCE is kept in the decimal column, the other lengths in CURRENT_VALUE. A missing
// length gives 0 mm, and the call costs a second query for the measurement system.
double TSettingsStore::ReadLengthMm(std::string_view key) const
{
    const double stored = key == "ARC_POINTS_DISTANCE" ? ReadDecimal(key) : ReadNumber(key);
    return LengthToMillimetres(stored, MeasurementSystem());
}

double TSettingsStore::ReadDensityKgM3(std::string_view key) const
{
    return DensityToKgM3(ReadNumber(key), MeasurementSystem());
}

// A procedure name cannot be bound as a parameter, so it is checked against the known list before
// it joins the SQL. Arguments are bound by position and their number is not checked here; a
// mismatch is left to the database to report. Three arguments produce "(?, ?, ?)", and none leaves
// the parentheses out.
void TSettingsStore::ExecuteProcedure(std::string_view procedure, const std::vector<TProcValue>& args)
{
    const std::string name = UpperText(TrimSpaces(procedure));
    const auto& known = KnownProcedures();
    if (std::find(known.begin(), known.end(), name) == known.end())
        throw TDatabaseError("Unknown stored procedure: " + name);
    // The name is one of our own constants; only the arguments vary, and they are bound.
    std::string sql = "EXECUTE PROCEDURE " + name;
    if (!args.empty()) {
        sql += " (";
        for (size_t i = 0; i < args.size(); ++i)
            sql += i ? ", ?" : "?";
        sql += ")";
    }
    QSqlQuery q = Prepare(connection_, sql.c_str());
    for (const TProcValue& a : args)
        q.addBindValue(ToVariant(a));
    Exec(q);
}

// An empty result means that WriteKey would throw for this key. The match is exact, including
// case.
std::string TSettingsStore::WriterOf(std::string_view key)
{
    for (const auto& w : kSingleWriters)
        if (key == w.key)
            return w.procedure;
    return std::string();
}

// Numbers are fitted to the procedure's parameter: 2.6 for an Integer key is sent as 3, and a
// whole 5 for a Number key as 5.0. Text is passed on unconverted whatever the kind.
void TSettingsStore::WriteKey(std::string_view key, const TProcValue& value)
{
    for (const auto& w : kSingleWriters) {
        if (key != w.key)
            continue;
        TProcValue arg = value;
        // A whole-number parameter takes a number rounded; a text parameter takes text.
        if (w.kind == TParamKind::Integer && std::holds_alternative<double>(value))
            arg = static_cast<long long>(std::llround(std::get<double>(value)));
        if (w.kind == TParamKind::Number && std::holds_alternative<long long>(value))
            arg = static_cast<double>(std::get<long long>(value));
        ExecuteProcedure(w.procedure, {arg});
        return;
    }
    throw TDatabaseError("No single-key writer for the setting " + std::string(key));
}

// The inverse of ReadLengthMm's conversion: with imperial units, 25.4 mm is written as 1. If the
// measurement system is changing too, write it first, or the length is stored in the old units.
void TSettingsStore::WriteLengthMm(std::string_view key, double mm)
{
    WriteKey(key, LengthFromMillimetres(mm, MeasurementSystem()));
}

// Never adds a row: false means that no row has this key. The value is bound before the key,
// following the statement.
bool TSettingsStore::UpdateValue(std::string_view key, double value)
{
    QSqlQuery q = Prepare(connection_, "UPDATE SETTINGS SET CURRENT_VALUE = ? WHERE VALUE_NAME = ?");
    q.addBindValue(value);
    q.addBindValue(Q(key));
    Exec(q);
    return q.numRowsAffected() > 0;
}

bool TSettingsStore::UpdateText(std::string_view key, std::string_view text)
{
    QSqlQuery q = Prepare(connection_, "UPDATE SETTINGS SET CURRENT_VALUE_STR = ? WHERE VALUE_NAME = ?");
    q.addBindValue(Q(text));
    q.addBindValue(Q(key));
    Exec(q);
    return q.numRowsAffected() > 0;
}

// The keys that StoreValue and StoreText accept. Other keys must already have a row or go through
// their procedure.
const std::vector<std::string>& DialogOnlyKeys()
{
    static const std::vector<std::string> keys = {
        "LAYOUT_SPACING", "INITIAL_CUT", "FINAL_CUT", "SHARED_CUTTING_LAYER", "SHAPED_CONTOURS",
        "LABELS_ALL_ON_ONE_PAGE", "G_O_ROTATION_SPEED_VALUE", "G_V_ROTATION_SPEED_VALUE", "G_U_ROTATION_SPEED_VALUE",
        "PROFILE_BAR_CHOSEN"};
    return keys;
}

namespace {
// Stops a mistyped key from being inserted silently as a new row.
void RequireDialogOnlyKey(std::string_view key)
{
    for (const std::string& k : DialogOnlyKeys())
        if (k == key)
            return;
    throw TDatabaseError("No settings key " + std::string(key) + " may be added");
}
} // namespace

// MATCHING makes the name decide between update and insert, so repeated calls keep one row. On an
// update only CURRENT_VALUE changes and the row's text stays.
void TSettingsStore::StoreValue(std::string_view key, double value)
{
    RequireDialogOnlyKey(key);
    QSqlQuery q = Prepare(connection_, "UPDATE OR INSERT INTO SETTINGS (VALUE_NAME, CURRENT_VALUE) VALUES (?, ?) "
                                       "MATCHING (VALUE_NAME)");
    q.addBindValue(Q(key));
    q.addBindValue(value);
    Exec(q);
}

void TSettingsStore::StoreText(std::string_view key, std::string_view text)
{
    RequireDialogOnlyKey(key);
    QSqlQuery q = Prepare(connection_, "UPDATE OR INSERT INTO SETTINGS (VALUE_NAME, CURRENT_VALUE_STR) VALUES (?, ?) "
                                       "MATCHING (VALUE_NAME)");
    q.addBindValue(Q(key));
    q.addBindValue(Q(text));
    Exec(q);
}

// Pairs follow the table's ID order, not the control number. A NULL translation comes back as
// empty text, so the control is still listed.
std::vector<std::pair<int, std::string>> TSettingsStore::ReadLanguageTexts(int language) const
{
    const char* column = LanguageColumn(language);
    if (!column)
        throw TDatabaseError("Unknown interface language " + std::to_string(language));
    // The column name comes from the fixed table above, never from data.
    const std::string sql = std::string("SELECT CONTROL_ID, ") + column + " FROM LANGUAGE ORDER BY ID";
    QSqlQuery q = Prepare(connection_, sql.c_str());
    Exec(q);
    std::vector<std::pair<int, std::string>> texts;
    while (q.next())
        texts.emplace_back(q.value(0).toInt(), q.value(1).isNull() ? std::string() : q.value(1).toString().toStdString());
    return texts;
}

std::vector<std::pair<int, std::string>> TSettingsStore::ReadDefaultEnglishTexts() const
{
    QSqlQuery q = Prepare(connection_, "SELECT CONTROL_ID, ENGLISH_TEXT FROM LANGUAGE_DEFAULT ORDER BY CONTROL_ID");
    Exec(q);
    std::vector<std::pair<int, std::string>> texts;
    while (q.next())
        texts.emplace_back(q.value(0).toInt(), q.value(1).isNull() ? std::string() : q.value(1).toString().toStdString());
    return texts;
}

// The column is checked before anything is sent, then passed in the trimmed, upper-case form that
// the check compared.
void TSettingsStore::SetTranslation(int controlId, std::string_view column, std::string_view text)
{
    if (!IsLanguageColumn(column))
        throw TDatabaseError("Unknown language column " + std::string(column));
    ExecuteProcedure("SP_SET_TRANSLATION_LIST",
                     {static_cast<long long>(controlId), UpperText(TrimSpaces(column)), std::string(text)});
}
