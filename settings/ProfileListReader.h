#pragma once
// Readers of profile lists: delimited text (csv, txt) and spreadsheets (xlsx, xls), each
// giving the import records of the profile table, one per line or sheet row.
//
// The input is untrusted: any bytes give a list of records or a loading error, never a
// crash, a hang or unbounded memory (zip entries and sheet sizes are capped). Stages: bytes
// → decoded text or cells → records with their line (or sheet row) number. Plain C++ with
// libzip, pugixml and FreeXL only, so that the fuzz target links these sources alone. The
// readers run only in the sheet reader child (settings/ProfileListChild.h); the record
// functions (settings/ProfileRecord.cpp) are the program's too.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The nine texts of a record, in this order.
enum TProfileField { pfCode, pfType, pfLength, pfTw, pfTf, pfHeight, pfWidth, pfWR, pfFr, kProfileFieldCount };
using TProfileRecord = std::array<std::string, kProfileFieldCount>;

// Which column holds which field (1-based; several fields may share a column) and the field
// delimiter of text lists (a delimiter of other than one character never matches, so the
// whole line is column 1).
struct TProfileColumns {
    std::array<int, kProfileFieldCount> order{1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::string delimiter = ",";
};

struct TProfileListRow {
    int line = 0;           // line of a text list, or row of the sheet (both from 1)
    TProfileRecord record;  // texts as read, defaults applied (Type "I", Length "1000", fr "0.5")
    bool blank = false;     // every text was empty before the defaults
};

struct TProfileList {
    bool loaded = true;     // false: the file could not be read as its kind
    std::string error;      // why not
    std::vector<TProfileListRow> rows;
};

enum class TProfileListKind { None, Text, Xls, Xlsx };
// The kind of a file by its suffix, compared in lower case (".csv" and ".txt" are text).
TProfileListKind ProfileListKindOf(std::string_view fileName);

// Fills the defaults of an empty Type, Length and fr.
void ApplyProfileDefaults(TProfileRecord& record);

// A text list: the byte-order mark gives the encoding (UTF-8, UTF-16 LE or BE); without one
// the bytes are UTF-8 when valid, else Latin-1. Lines end at CR LF, LF or CR. Quotes have no
// meaning. Every line gives a record.
TProfileList ReadDelimitedProfileList(std::string_view bytes, const TProfileColumns& columns);

// A spreadsheet's first sheet: every row from the first to the last gives a record (a record keeps the texts of fields whose column lies beyond the
// sheet's width from the row before). Numbers are given in their shortest "." form.
TProfileList ReadXlsxProfileList(std::string_view bytes, const TProfileColumns& columns);
TProfileList ReadXlsProfileList(const std::string& path, const TProfileColumns& columns);

// The shortest text that reads back as `value` ("." decimal, no grouping).
std::string ShortestNumber(double value);

// The nine values of a record as the insert takes them. A record converts when its code
// (trimmed) is not empty and each of the seven numbers (trimmed) is a finite number;
// otherwise `why` says what failed: "no code", the empty numbers ("tw, tf are missing"),
// or the first text that is no number ("tw 'x' is not a number"). `why` is made of a fixed
// text with "%1", "%2" for the names and texts it gives; `format` puts them in (the import
// puts them into the text of the language in use), by default into the English text.
struct TProfileValues {
    std::string code, type;
    double length = 0, tw = 0, tf = 0, height = 0, width = 0, wR = 0, fr = 0;
};
using TProfileReasonFormat = std::function<std::string(const char* format, const std::vector<std::string>& args)>;
bool ConvertProfileRecord(const TProfileRecord& record, TProfileValues& values, std::string& why,
                          const TProfileReasonFormat& format = {});
