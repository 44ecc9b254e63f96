#pragma once
// The DXF reader. Its input is untrusted: every file may be truncated, binary, hostile or
// simply not DXF. Whatever the text, a load ends with true and parts, or with false, an
// empty part set and the causes in the store's diagnostics; it never throws.
//
// Stages: the lines of a file are classified once (tokens: group codes and keywords that
// the reader reacts to, plus the look-around links its scans need); a line-driven walk turns
// the entities into point runs with their marker state (records); chaining joins the runs
// into closed contours and groups them into parts (ContourChaining.h).
#include "import/ImportStore.h"

#include <string>
#include <string_view>
#include <vector>

class TMessageReporter;

namespace vltp {

class TImportDialogs;

// What the reader takes from the program besides the store.
struct TDxfEnvironment {
    std::string nestingType;  // the session's NESTING_TYPE
    int insUnits = 0;         // the session's DXF_PARSER_INSUNITS: 0 ask, 1 inches, 4 millimetres
    TMessageReporter* reporter = nullptr; // not owned; null logs to the debug output
    TImportDialogs* dialogs = nullptr;    // not owned; null answers every dialog as closed
    // Points a load may generate before it fails; bounds the memory a hostile file can take
    // (about 1.6 GB at the default, twice the program's memory guard).
    long long maxPoints = 50'000'000;
};

// Upper bounds that keep a hostile file from exhausting memory.
inline constexpr int kMaxRunsPerFile = 1'000'000;

// Splits file text into lines as the program reads files: at every line feed, each line
// trimmed of blanks and control characters at both ends (carriage returns vanish, empty
// lines stay). Text after the last line feed forms a last line.
std::vector<std::string> SplitDxfLines(std::string_view text);
// The same lines as views into text (which must outlive them): no copy of the text.
std::vector<std::string_view> SplitDxfLineViews(std::string_view text);

// Reads the files (one list of lines per file, one name per file) into the store's part
// set and marker table. See the header comment for the failure contract.
bool LoadDxfFiles(TImportStore& store, const TDxfEnvironment& env, const std::vector<std::vector<std::string>>& files,
                  const std::vector<std::string>& names);
// The same load over lines held as views into the caller's text (one buffer per drawing
// instead of a string per line); the views stay the caller's and are only read.
bool LoadDxfFileViews(TImportStore& store, const TDxfEnvironment& env,
                      const std::vector<std::vector<std::string_view>>& files, const std::vector<std::string>& names);

} // namespace vltp
