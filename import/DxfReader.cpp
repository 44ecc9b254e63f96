#include "import/DxfReader.h"

#include "geometry/ArcTessellation.h"
#include "geometry/ContourEdgeIndex.h"
#include "geometry/Tolerances.h"
#include "import/ContourChaining.h"
#include "import/ImportDialogs.h"
#include "import/ImportGeometry.h"
#include "import/Splines.h"
#include "geometry/PointList.h"
#include "geometry/Primitives.h"
#include "platform/DebugOutput.h"
#include "platform/PlainText.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace vltp {
namespace {

// The lines of one file: views into the caller's text, each trimmed as SplitDxfLines trims.
using TLines = std::vector<std::string_view>;

// ---------------------------------------------------------------------------------------
// Failures

// A failure of the file being read, with the line it concerns (0-based, -1 for none): the
// file is refused, the other files of the call load.
class EDxfData : public std::runtime_error {
public:
    EDxfData(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

// The refusal of a profiles-layout file: the call ends, earlier files' parts stay.
struct EProfilesRefused {};

const char* const kProfilesRefusedText =
    "Re-loading profile layer(s) created for SheetCam rotary plugin is not supported yet!";
const char* const kVertexLimitText = "Maximum number of vertices reached.";

// ---------------------------------------------------------------------------------------
// Text helpers

bool IsBlankOrControl(unsigned char ch) { return ch <= 32 || ch == 127; }

std::string_view Trimmed(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlankOrControl(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && IsBlankOrControl(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

char Lower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool ContainsNoCase(std::string_view hay, std::string_view needle)
{
    if (needle.empty())
        return true;
    if (hay.size() < needle.size())
        return false;
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && Lower(hay[i + k]) == Lower(needle[k]))
            ++k;
        if (k == needle.size())
            return true;
    }
    return false;
}

bool Contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

// A decimal number with "." whatever the locale; the whole text must be the number and it
// must be finite.
bool ParseNumber(std::string_view s, double& out)
{
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool ParseWhole(std::string_view s, int& out)
{
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    int v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size())
        return false;
    out = v;
    return true;
}

// The index of the first line that shows the file is not DXF text, -1 when it is: DXF text
// is a sequence of pairs, a group code line (a whole number from -5 to 1071) and its value,
// and holds no control bytes anywhere. The codes of the first 64 pairs are looked at, which
// decides for any file that is something else (a program, an image, random bytes, a text).
int FirstNonDxfLine(const TLines& lines)
{
    size_t first = 0;
    while (first < lines.size() && Trimmed(lines[first]).empty())
        ++first;
    if (first == lines.size())
        return 0;
    for (size_t i = first; i < lines.size(); ++i)
        for (const char ch : lines[i]) {
            const auto u = static_cast<unsigned char>(ch);
            if ((u < 0x20 && u != '\t') || u == 0x7F)
                return static_cast<int>(i);
        }
    const size_t end = std::min(lines.size(), first + 128);
    for (size_t i = first; i < end; ++i) {
        if ((i - first) % 2 != 0)
            continue;
        std::string_view code = Trimmed(lines[i]);
        if (i == first && code.starts_with("\xEF\xBB\xBF"))
            code.remove_prefix(3);
        int v = 0;
        if (!ParseWhole(code, v) || v < -5 || v > 1071)
            return static_cast<int>(i);
    }
    return -1;
}

bool IsIntegerText(std::string_view s)
{
    if (!s.empty() && (s.front() == '-' || s.front() == '+'))
        s.remove_prefix(1);
    if (s.empty())
        return false;
    return std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// ---------------------------------------------------------------------------------------
// Tokens: the whole lines the reader reacts to.

enum K : uint8_t {
    kOther,
    k0,
    k1,
    k4,
    k5,
    k8,
    k10,
    k11,
    k20,
    k21,
    k30,
    k40,
    k41,
    k42,
    k50,
    k51,
    k62,
    k70,
    k71,
    k72,
    k73,
    k74,
    k210,
    kZeroDotZero,
    kENTITIES,
    kINSERT,
    kVERTEX,
    kSEQEND,
    kAcDbPolyline,
    kAcDbLine,
    kENDSEC,
    kCIRCLE,
    kARC,
    kLINE,
    kPOLYLINE,
    kLWPOLYLINE,
    kSPLINE,
    kVIEWPORT,
    kBYBLOCK,
    kSECTION,
    kOBJECTS,
    kTEXT,
    kENDBLK,
    kINSUNITS,
    kOutside, // look-around beyond the file
};

struct TKeyword {
    const char* text;
    K kind;
};

constexpr TKeyword kKeywords[] = {
    {"0", k0},
    {"1", k1},
    {"4", k4},
    {"5", k5},
    {"8", k8},
    {"10", k10},
    {"11", k11},
    {"20", k20},
    {"21", k21},
    {"30", k30},
    {"40", k40},
    {"41", k41},
    {"42", k42},
    {"50", k50},
    {"51", k51},
    {"62", k62},
    {"70", k70},
    {"71", k71},
    {"72", k72},
    {"73", k73},
    {"74", k74},
    {"210", k210},
    {"0.0", kZeroDotZero},
    {"ENTITIES", kENTITIES},
    {"INSERT", kINSERT},
    {"VERTEX", kVERTEX},
    {"SEQEND", kSEQEND},
    {"AcDbPolyline", kAcDbPolyline},
    {"AcDbLine", kAcDbLine},
    {"ENDSEC", kENDSEC},
    {"CIRCLE", kCIRCLE},
    {"ARC", kARC},
    {"LINE", kLINE},
    {"POLYLINE", kPOLYLINE},
    {"LWPOLYLINE", kLWPOLYLINE},
    {"SPLINE", kSPLINE},
    {"VIEWPORT", kVIEWPORT},
    {"BYBLOCK", kBYBLOCK},
    {"SECTION", kSECTION},
    {"OBJECTS", kOBJECTS},
    {"TEXT", kTEXT},
    {"ENDBLK", kENDBLK},
    {"$INSUNITS", kINSUNITS},
};

bool IsCodeKind(K k) { return k >= k0 && k <= k210 && k != k1 && k != k4 && k != k5; }

// Group codes are matched on code lines only and keywords and values on value lines only,
// so that a value such as "10" or "20" is never taken for a group code.
K Classify(std::string_view s, bool codeLine)
{
    static const std::unordered_map<std::string_view, K> kByText = [] {
        std::unordered_map<std::string_view, K> m;
        for (const auto& kw : kKeywords)
            m.emplace(kw.text, kw.kind);
        return m;
    }();
    if (s.empty() || s.size() > 12)
        return kOther;
    const auto it = kByText.find(s);
    if (it == kByText.end())
        return kOther;
    return IsCodeKind(it->second) == codeLine ? it->second : kOther;
}

// Per-line flags beside the kind.
enum : uint8_t {
    fMarkerLayer = 1,  // equals the marker layer name ignoring case
    fPairStart = 2,    // "10" with "20" two lines after
    fPairEnd = 4,      // "20" with "10" two lines before
    fOtherEntity = 8,  // the name of an entity the reader does not read, after a "0" line
    fEntityName = 16,  // any text after a "0" line that is not a group code
    fCode = 32,        // a group-code line
};

bool IsReadEntity(K k)
{
    switch (k) {
    case kLINE: case kPOLYLINE: case kLWPOLYLINE: case kARC: case kCIRCLE: case kSPLINE:
    case kVERTEX: case kSEQEND: case kENDSEC: case kSECTION:
        return true;
    default:
        return false;
    }
}

bool IsStopWord(K k)
{
    switch (k) {
    case kVIEWPORT: case kBYBLOCK: case kENDSEC: case kSECTION: case kOBJECTS: case kTEXT:
        return true;
    default:
        return false;
    }
}

bool IsEntityKeyword(K k)
{
    return k == kLINE || k == kPOLYLINE || k == kLWPOLYLINE || k == kARC || k == kCIRCLE || k == kSPLINE;
}

// The classified file with the links of its look-around scans.
class TTokens {
public:
    TTokens(const TLines& lines, const std::string& markersLayer) : lines_(lines)
    {
        const int n = Count();
        // One byte of kind and one of flags per line, allocated once at the file's size.
        kind_.resize(static_cast<size_t>(n));
        flags_.assign(static_cast<size_t>(n), 0);
        // Lines come in pairs of a group code and its value; a line where a code is due
        // but which is no whole number is a stray and skipped, which resynchronises.
        bool codeDue = true;
        for (int i = 0; i < n; ++i) {
            const std::string_view s = lines_[static_cast<size_t>(i)];
            bool code = false;
            if (codeDue) {
                if (IsIntegerText(s)) {
                    code = true;
                    codeDue = false;
                }
            } else {
                codeDue = true;
            }
            kind_[static_cast<size_t>(i)] = Classify(s, code);
            if (code)
                flags_[static_cast<size_t>(i)] |= fCode;
            if (!markersLayer.empty() && EqualsNoCase(s, markersLayer))
                flags_[static_cast<size_t>(i)] |= fMarkerLayer;
        }
        for (int i = 0; i < n; ++i) {
            uint8_t& f = flags_[static_cast<size_t>(i)];
            if (At(i) == k10 && At(i + 2) == k20)
                f |= fPairStart;
            if (At(i) == k20 && At(i - 2) == k10)
                f |= fPairEnd;
            if (At(i - 1) == k0 && !lines_[static_cast<size_t>(i)].empty() &&
                !IsIntegerText(lines_[static_cast<size_t>(i)])) {
                f |= fEntityName;
                const K k = At(i);
                if (!IsReadEntity(k))
                    f |= fOtherEntity;
            }
        }
        BuildLinks();
    }

    int Count() const { return static_cast<int>(lines_.size()); }
    K At(int i) const { return (i < 0 || i >= Count()) ? kOutside : kind_[static_cast<size_t>(i)]; }
    bool Has(int i, uint8_t flag) const
    {
        return i >= 0 && i < Count() && (flags_[static_cast<size_t>(i)] & flag) != 0;
    }
    std::string_view Line(int i) const { return lines_[static_cast<size_t>(i)]; }

    // Nearest line at or before i that the bulge start walk stops at or reads; -1 if none.
    int PrevBulgeStart(int i) const { return Before(back_, i); }
    // Nearest line at or after i that the bulge end walk stops at or reads; Count() if none.
    int NextBulgeEnd(int i) const { return After(fwd_, i); }
    // Nearest line at or after i that ends the closed-polyline scan; Count() if none.
    int NextPolylineStop(int i) const { return After(stop_, i); }
    // Last "0" line at or before i; -1 if none.
    int LastZero(int i) const { return Before(zero_, i); }
    int NextPairStart(int i) const { return After(pairStart_, i); }
    int NextPairEnd(int i) const { return After(pairEnd_, i); }

    bool BackStop(int i) const
    {
        const K k = At(i);
        return IsEntityKeyword(k) || k == kENDSEC || k == kENDBLK || Has(i, fOtherEntity);
    }
    bool ForwardStop(int i) const { return BackStop(i) || At(i) == kSEQEND || At(i) == kVIEWPORT; }
    bool PolylineStop(int i) const
    {
        const K k = At(i);
        return IsEntityKeyword(k) || k == kSEQEND || IsStopWord(k) || Has(i, fOtherEntity);
    }

private:
    // The links are the ascending numbers of the lines of each kind the scans look for,
    // searched by bisection: a few bytes for each such line instead of an entry for every
    // line of the file. Each list is counted first and allocated once at its size.
    void BuildLinks()
    {
        const int n = Count();
        const auto isBack = [this](int i) { return BackStop(i) || Has(i, fPairStart) || Has(i, fPairEnd); };
        const auto isFwd = [this](int i) { return ForwardStop(i) || Has(i, fPairStart) || Has(i, fPairEnd); };
        const auto isStop = [this](int i) { return PolylineStop(i); };
        const auto isZero = [this](int i) { return At(i) == k0; };
        const auto isPairStart = [this](int i) { return Has(i, fPairStart); };
        const auto isPairEnd = [this](int i) { return Has(i, fPairEnd); };
        const auto fill = [n](std::vector<int32_t>& list, const auto& member) {
            size_t count = 0;
            for (int i = 0; i < n; ++i)
                count += member(i) ? 1 : 0;
            list.reserve(count);
            for (int i = 0; i < n; ++i)
                if (member(i))
                    list.push_back(i);
        };
        fill(back_, isBack);
        fill(fwd_, isFwd);
        fill(stop_, isStop);
        fill(zero_, isZero);
        fill(pairStart_, isPairStart);
        fill(pairEnd_, isPairEnd);
    }

    // The last listed line at or before i, -1 if none (i beyond the file counts as its last line).
    int Before(const std::vector<int32_t>& list, int i) const
    {
        if (i < 0)
            return -1;
        const auto it = std::upper_bound(list.begin(), list.end(), std::min(i, Count() - 1));
        return it == list.begin() ? -1 : *(it - 1);
    }
    // The first listed line at or after i, Count() if none.
    int After(const std::vector<int32_t>& list, int i) const
    {
        if (i >= Count())
            return Count();
        const auto it = std::lower_bound(list.begin(), list.end(), i);
        return it == list.end() ? Count() : *it;
    }

    const TLines& lines_;
    std::vector<K> kind_;
    std::vector<uint8_t> flags_;
    std::vector<int32_t> back_, fwd_, stop_, zero_, pairStart_, pairEnd_;
};

// ---------------------------------------------------------------------------------------
// The reader of one call.

class TDxfLoad {
public:
    TDxfLoad(TImportStore& store, const TDxfEnvironment& env) : store_(store), env_(env)
    {
        apd_ = store.ArcPointsDistance;
        if (!std::isfinite(apd_) || apd_ <= 0.0)
            apd_ = 0.1;
        apd_ = std::max(apd_, tol::MinArcPointDistance);
    }

    bool Run(const std::vector<TLines>& files, const std::vector<std::string>& names);

private:
    // Per-file pieces.
    void ReadFile(const TLines& lines, const std::string& name);
    void ResetFileState();
    int FirstRunLine() const;
    void CheckHolesWithinOutlines(size_t from, const std::vector<int>& partLines);
    int DropOpenOutlines(size_t from, std::vector<int>& partLines, const std::string& name);
    void FindEntityRange(const TLines& lines);
    void ChooseTolerance();
    // Sets the unit where the session or the file decides it; else the number of times the
    // user may be asked (a unitless file; a file that says "$INSUNITS 0" is asked again when
    // the first question is closed), which ReadFile does once the file is known to load.
    int UnitQuestionDue(const TLines& lines);
    void ReadFileAskingLast(const TLines& lines, const std::string& name);
    bool AnyPartKept(size_t from) const;
    bool AskUnit(const std::string& name, bool& decided);
    void Walk();
    void ProcessLine(int c);

    // Run handling.
    TRun* Current() { return curIdx_ >= 0 ? &runs_[static_cast<size_t>(curIdx_)] : nullptr; }
    TRun* Previous() { return curIdx_ >= 1 ? &runs_[static_cast<size_t>(curIdx_ - 1)] : nullptr; }
    bool PreviousHasPoints() { return Previous() != nullptr && Previous()->Usable(); }
    void StartRun(int line);
    void AddPoint(const TTocka& p);
    void AddPoints(const TockePatternsLayouts& pts);
    void RecordRun(bool markerOnlySets);
    void ClosingTest();

    // Entity rules.
    double ReadNumber(int line) const;
    double ReadUnscaled(int line) const;
    void StartPointSteps(int c);
    void AcceptPoint();
    void CircleSteps(int c);
    void ArcSteps(int c);
    void BulgeSteps(int c);
    void ClosedPolylineStart(int c);
    void ClosedPolylineClose();
    void SplineHeader(int c);
    void SplineCollect(int c);
    void EvaluateSpline(int c);

    void Diagnose(int line, const std::string& text)
    {
        store_.diagnostics.push_back(TLoadDiagnostic{fileNo_, line + 1, text});
    }
    void Message(const std::string& text, TMsgKind kind)
    {
        if (unitQuestion_) {
            heldMessages_.emplace_back(text, kind); // shown once the file is read in its unit
            return;
        }
        if (env_.reporter != nullptr)
            env_.reporter->Show(kind, std::string(), text, TMsgButtons::Ok);
        else
            DebugOutput(text);
    }

    TImportStore& store_;
    const TDxfEnvironment& env_;
    double apd_ = 0.1;
    int fileNo_ = 0;
    long long pointsInLoad_ = 0;
    TWorkBudget work_;
    bool vertexLimitShown_ = false;
    // The file being read is unitless and its unit is asked once it is known to load; its
    // messages wait until then. unitChosen_: the file is read again in the unit chosen.
    bool unitQuestion_ = false;
    int unitQuestions_ = 0;
    bool unitChosen_ = false;
    std::vector<std::pair<std::string, TMsgKind>> heldMessages_;

    // Per-file state.
    const TTokens* tok_ = nullptr;
    int n_ = 0;
    bool ownFile_ = false;
    bool frontBeam_ = false;
    int rangeStart_ = 1;
    int rangeEnd_ = 1'000'000;
    bool rangeStartFound_ = false;
    bool entitiesSeen_ = false;  // the file has an ENTITIES section
    bool entitiesEnded_ = false; // and an ENDSEC after it
    bool insertSeen_ = false;    // a block reference (INSERT) among the entities read
    TRuns runs_;
    TPartsSegmentsListInfo info_;
    int curIdx_ = -1;
    // The line of the outline of the file's first part that was left out, or of the
    // first run of a file that gives no part; -1 when there is none.
    int openLine_ = -1;
    bool inEntities_ = false;
    bool insert_ = false; // also set for every other entity the reader does not read
    bool spline_ = false;
    bool marker_ = false;
    long long closeAt_ = 1'000'000'000;
    int degree_ = 0;
    bool splineClosed_ = false; // the closed flag of the spline being read
    std::vector<double> knots_;
    std::vector<double> weights_;
    TockePatternsLayouts controlPoints_;
    TockePatternsLayouts fitPoints_;
    double bulge_ = 0.0;
    int bulgeLine_ = -1;
    TTocka bulgeStart_{};
    TTocka bulgeEnd_{};

    // State kept from file to file within the call.
    double t_ = 0.0;
    bool circle_ = false;
    bool vertex_ = false;
    // Inside an LWPOLYLINE every 10/20 pair is a vertex, the origin included (the entity
    // has no placeholder point, unlike POLYLINE), whether or not subclass markers stand.
    bool lwPolyline_ = false;
    // Inside an LWPOLYLINE or a POLYLINE with its VERTEX entities: the run closes by the
    // closed flag or at its last vertex only, never because a vertex comes near the first
    // (densely sampled curves have vertices closer than the chaining tolerance).
    bool polylineRun_ = false;
    bool runClosed_ = false;
    bool circleAfterPoints_ = false;
    TSegmentEnds arcJoin_{};
    bool closedPolyline_ = false;
    TTocka firstVertex_{};
    double curX_ = 0.0;
    double curY_ = 0.0;
    double radius_ = 0.0;
    double startAngle_ = 0.0;
};

bool TDxfLoad::Run(const std::vector<TLines>& files, const std::vector<std::string>& names)
{
    store_.FreeLoadedPartsContours();
    store_.ApplyUnitToAllFiles = false;
    store_.UnitSystem.clear();
    store_.diagnostics.clear();
    if (files.size() != names.size()) {
        Diagnose(-1, "the file list and the name list differ in length");
        return false;
    }
    store_.InchFactor = 25.4;
    store_.ClearRoleTables();
    store_.ClearProfileTypes();

    for (size_t i = 0; i < files.size(); ++i) {
        fileNo_ = static_cast<int>(i) + 1;
        if (files[i].empty()) {
            Diagnose(-1, "the file is empty");
            continue;
        }
        const size_t before = store_.parts.size();
        try {
            ReadFileAskingLast(files[i], names[i]);
            store_.partFiles.resize(before);
            store_.partFiles.resize(store_.parts.size(), fileNo_);
            if (store_.parts.size() == before) {
                if (before >= static_cast<size_t>(MAX_PARTS))
                    Diagnose(-1, "left out: the files before it gave the " + std::to_string(MAX_PARTS) +
                                     " parts a load may hold");
                else if (openLine_ >= 0)
                    Diagnose(openLine_, "no closed contour found (open lines and arcs are no parts); the first "
                                        "open outline begins at this line");
                else if (insertSeen_)
                    Diagnose(-1, "no closed contour found: the file's entities are block references (INSERT), "
                                 "and blocks are not read; explode the blocks in the drawing program first");
                else
                    Diagnose(-1, "no closed contour found: the file holds no line, arc, circle, polyline or "
                                 "spline in its entities section");
            }
        } catch (const EProfilesRefused&) {
            return false;
        } catch (const EDxfData& e) {
            // A fault of this file refuses this file alone: its parts are taken back and the
            // other files of the call load.
            Diagnose(e.Line(), e.what());
            auto& markers = store_.RoleRows(TRole::Markers, store_.parts.size());
            for (size_t p = before; p < store_.parts.size() && p < markers.size(); ++p)
                markers[p].fill(false);
            if (store_.parts.size() > before)
                store_.parts.resize(before);
        } catch (const std::bad_alloc&) {
            Diagnose(-1, "out of memory");
            store_.FreeLoadedPartsContours();
            return false;
        } catch (const std::exception& e) {
            Diagnose(-1, e.what());
            store_.FreeLoadedPartsContours();
            return false;
        }
    }
    if (store_.parts.empty() && store_.diagnostics.empty())
        Diagnose(-1, "no part found in the files");
    return !store_.parts.empty();
}

void TDxfLoad::ResetFileState()
{
    ownFile_ = false;
    frontBeam_ = false;
    rangeStart_ = 1;
    rangeEnd_ = 1'000'000;
    rangeStartFound_ = false;
    entitiesSeen_ = entitiesEnded_ = insertSeen_ = false;
    runs_.clear();
    info_.clear();
    curIdx_ = -1;
    openLine_ = -1;
    inEntities_ = false;
    insert_ = false;
    spline_ = false;
    marker_ = false;
    closeAt_ = 1'000'000'000;
    degree_ = 0;
    splineClosed_ = false;
    knots_.clear();
    weights_.clear();
    controlPoints_.clear();
    fitPoints_.clear();
    bulge_ = 0.0;
    bulgeStart_ = {};
    bulgeEnd_ = {};
    polylineRun_ = false;
}

void TDxfLoad::ReadFile(const TLines& lines, const std::string& name)
{
    ResetFileState();
    if (Trimmed(lines.front()).starts_with("AutoCAD Binary DXF"))
        throw EDxfData(0, "binary DXF files are not read");
    if (const int bad = FirstNonDxfLine(lines); bad >= 0)
        throw EDxfData(bad, "not a DXF file (" +
                                (bad < static_cast<int>(lines.size()) ? QuotedBytes(lines[static_cast<size_t>(bad)], 16)
                                                                      : std::string("no text")) +
                                " where DXF text has a group code)");

    const bool profiles = env_.nestingType == "PROFILES";
    for (const auto& s : lines)
        if (Contains(s, "Veltrop")) {
            ownFile_ = true;
            t_ = 0.0;
            break;
        }
    if (ownFile_ && profiles) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (Contains(lines[i], "[Profiles-layout]") || Contains(lines[i], "Segments")) {
                Diagnose(static_cast<int>(i), kProfilesRefusedText);
                Message(kProfilesRefusedText, TMsgKind::Warning);
                throw EProfilesRefused{};
            }
        for (const auto& s : lines)
            if (Contains(s, "Front beam")) {
                frontBeam_ = true;
                break;
            }
    }
    FindEntityRange(lines);
    if (entitiesSeen_ && !entitiesEnded_)
        throw EDxfData(static_cast<int>(lines.size()) - 1,
                              "the file ends early: its ENTITIES section has no ENDSEC (the file is cut off?)");
    ChooseTolerance();
    if (!unitChosen_)
        unitQuestions_ = UnitQuestionDue(lines);
    unitQuestion_ = unitQuestions_ > 0;

    {
        // The tokens go before the chaining, whose points are the load's largest memory.
        const TTokens tokens(lines, std::string(Trimmed(store_.MarkersLayer)));
        tok_ = &tokens;
        n_ = tokens.Count();
        Walk();
        tok_ = nullptr;
    }

    if (curIdx_ + 1 < static_cast<int>(runs_.size()))
        runs_.resize(static_cast<size_t>(curIdx_ + 1));
    const size_t partsBefore = store_.parts.size();
    const int firstRun = FirstRunLine();
    std::vector<int> partLines;
    // The chaining stores at most one part per run, and marks rows of those parts only.
    auto& markers = store_.RoleRows(TRole::Markers, store_.parts.size() + runs_.size());
    try {
        createPartContours(runs_, info_, t_, store_.parts, markers, &work_, true, &partLines);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        throw EDxfData(-1, e.what()); // the chaining of the whole file: no line applies
    }
    // A contour whose ends meet within the join distance (an arc's computed end on a line's
    // end) ends on its first point exactly: it is closed, not a contour left open.
    for (size_t p = partsBefore; p < store_.parts.size(); ++p)
        for (auto& c : store_.parts[p])
            if (c && c->Count() >= 3 && !(c->First() == c->Last()) &&
                TockaDistance(c->First(), c->Last()) <= tol::DxfReaderJoin)
                (*c)[c->Count() - 1] = c->First();
    openLine_ = DropOpenOutlines(partsBefore, partLines, name);
    if (store_.parts.size() == partsBefore && openLine_ < 0)
        openLine_ = firstRun; // every run of the file was open or loose
    // No part measures more than kMaxPartExtent either way, over all its contours: a hole
    // the chaining gave a part counts too (each coordinate is bounded when read).
    for (size_t p = partsBefore; p < store_.parts.size(); ++p) {
        const auto& part = store_.parts[p];
        if (part.empty() || !part[0] || part[0]->Empty())
            continue;
        double minX = part[0]->First().X, maxX = minX, minY = part[0]->First().Y, maxY = minY;
        for (const auto& c : part) {
            if (!c)
                continue;
            for (const auto& q : *c) {
                minX = std::min(minX, q.X), maxX = std::max(maxX, q.X);
                minY = std::min(minY, q.Y), maxY = std::max(maxY, q.Y);
            }
        }
        if (maxX - minX > kMaxPartExtent || maxY - minY > kMaxPartExtent)
            throw EDxfData(p - partsBefore < partLines.size() ? partLines[p - partsBefore] : -1,
                           "a part measures " + std::to_string(static_cast<long long>(std::max(maxX - minX, maxY - minY))) +
                                   " mm across, more than the 1000000 mm a part may measure");
    }
    CheckHolesWithinOutlines(partsBefore, partLines);
    tok_ = nullptr;
    runs_.clear();
    runs_.shrink_to_fit();
    info_.clear();
    knots_.clear();
    weights_.clear();
    controlPoints_.clear();
    fitPoints_.clear();
}

// A hole (any contour after a part's outline but a marker) that crosses its outline would
// be cut through the part's edge and nested as if the part were whole: the file is refused
// at the line of that part's outline.
void TDxfLoad::CheckHolesWithinOutlines(size_t from, const std::vector<int>& partLines)
{
    const auto& markers = store_.Role(TRole::Markers);
    for (size_t p = from; p < store_.parts.size(); ++p) {
        const auto& part = store_.parts[p];
        if (part.size() < 2 || !part[0] || part[0]->Count() < 3)
            continue;
        const TContourEdgeIndex outline(*part[0]);
        for (size_t k = 1; k < part.size(); ++k) {
            if (!part[k] || part[k]->Count() < 3 || (p < markers.size() && k < markers[p].size() && markers[p][k]))
                continue;
            work_.Spend(part[k]->Count());
            if (ContourCrossesOutline(*part[k], outline))
                throw EDxfData(p - from < partLines.size() ? partLines[p - from] : -1,
                                      "a hole crosses the outline of its part (the outline begins at this line)");
        }
    }
    // A hole whose first point lies outside its outline becomes a part of its own, which
    // then crosses the outline it was drawn in: outlines of one file never cross.
    struct TOutlineBox {
        double minX, minY, maxX, maxY;
    };
    std::vector<TOutlineBox> boxes;
    for (size_t p = from; p < store_.parts.size(); ++p) {
        TOutlineBox b{0, 0, -1, -1};
        const auto& part = store_.parts[p];
        if (!part.empty() && part[0] && part[0]->Count() >= 3) {
            b = {part[0]->First().X, part[0]->First().Y, part[0]->First().X, part[0]->First().Y};
            for (const auto& q : *part[0])
                b = {std::min(b.minX, q.X), std::min(b.minY, q.Y), std::max(b.maxX, q.X), std::max(b.maxY, q.Y)};
        }
        boxes.push_back(b);
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].maxX < boxes[i].minX)
            continue;
        std::unique_ptr<TContourEdgeIndex> index;
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const TOutlineBox &a = boxes[i], &b = boxes[j];
            work_.Spend(1);
            if (b.maxX < b.minX || b.minX > a.maxX || a.minX > b.maxX || b.minY > a.maxY || a.minY > b.maxY)
                continue;
            if (!index)
                index = std::make_unique<TContourEdgeIndex>(*store_.parts[from + i][0]);
            const TContour& other = *store_.parts[from + j][0];
            work_.Spend(other.Count());
            if (ContourCrossesOutline(other, *index))
                throw EDxfData(j < partLines.size() ? partLines[j] : -1,
                                      "this outline crosses the outline of another part of the file");
        }
    }
}

// A file whose unit is to be asked is read first in the unit in force: a file that is then
// refused (no entities, a coordinate out of bounds, a hole across its outline) or that
// gives no part the open command keeps is refused or loaded without a question. Otherwise
// the user is asked, and a file whose answer changes the unit is read again in it.
void TDxfLoad::ReadFileAskingLast(const TLines& lines, const std::string& name)
{
    const size_t partsBefore = store_.parts.size();
    const size_t diagnosticsBefore = store_.diagnostics.size();
    const long long pointsBefore = pointsInLoad_;
    const bool vertexLimitBefore = vertexLimitShown_;
    const std::string unitBefore = store_.UnitSystem;
    // The state kept from file to file, as it was before this file.
    const auto kept = std::make_tuple(t_, circle_, vertex_, lwPolyline_, polylineRun_, runClosed_, circleAfterPoints_,
                                      arcJoin_, closedPolyline_, firstVertex_, curX_, curY_, radius_, startAngle_);
    unitQuestion_ = unitChosen_ = false;
    unitQuestions_ = 0;
    heldMessages_.clear();
    struct TEnd {
        TDxfLoad& load;
        ~TEnd()
        {
            load.unitQuestion_ = load.unitChosen_ = false;
            load.unitQuestions_ = 0;
        }
    } end{*this};
    ReadFile(lines, name);
    if (!unitQuestion_)
        return;
    bool decided = false;
    if (AnyPartKept(partsBefore))
        for (int q = 0; q < unitQuestions_ && !decided; ++q)
            AskUnit(name, decided);
    unitQuestion_ = false;
    unitQuestions_ = 0;
    if (store_.UnitSystem == unitBefore) {
        for (const auto& [text, kind] : heldMessages_)
            Message(text, kind);
        heldMessages_.clear();
        return;
    }
    heldMessages_.clear();
    auto& markers = store_.RoleRows(TRole::Markers, store_.parts.size());
    for (size_t p = partsBefore; p < store_.parts.size() && p < markers.size(); ++p)
        markers[p].fill(false);
    store_.parts.resize(partsBefore);
    store_.diagnostics.resize(diagnosticsBefore);
    pointsInLoad_ = pointsBefore;
    vertexLimitShown_ = vertexLimitBefore;
    std::tie(t_, circle_, vertex_, lwPolyline_, polylineRun_, runClosed_, circleAfterPoints_, arcJoin_, closedPolyline_,
             firstVertex_, curX_, curY_, radius_, startAngle_) = kept;
    unitChosen_ = true;
    ReadFile(lines, name);
}


// Whether a part from `from` on is one the open command keeps: an outline of more than
// 5 mm² that does not cross itself.
bool TDxfLoad::AnyPartKept(size_t from) const
{
    for (size_t p = from; p < store_.parts.size(); ++p) {
        const auto& part = store_.parts[p];
        if (part.empty() || !part[0] || part[0]->Count() < 3)
            continue;
        double a = 0.0;
        const TContour& c = *part[0];
        for (int i = 0, j = c.Count() - 1; i < c.Count(); j = i++)
            a += (c[j].X + c[i].X) * (c[j].Y - c[i].Y);
        // 5 mm² in either unit the answer may give.
        if (std::fabs(a) / 2.0 > 5.0 / (25.4 * 25.4) && !OutlineCrossesItself(c))
            return true;
    }
    return false;
}

// The line of the file's first run that holds points, -1 when no run does.
int TDxfLoad::FirstRunLine() const
{
    for (const auto& r : runs_)
        if (r.Usable() && r.line >= 0)
            return r.line;
    return -1;
}

// A part whose outline does not close is a set of loose lines and arcs, not a part: it is
// taken out (its marker row and its entry of partLines with it), and the user is told how
// many went and where the first of them begins. When nothing of the file is left, the
// load's own message says that no closed contour was found. Returns the line of the first
// outline taken out (the lowest), -1 when none was or its line is unknown.
int TDxfLoad::DropOpenOutlines(size_t from, std::vector<int>& partLines, const std::string& name)
{
    auto& parts = store_.parts;
    auto& markers = store_.RoleRows(TRole::Markers, parts.size());
    const auto closes = [&](const TPartContours& part) {
        if (part.empty() || !part[0] || part[0]->Count() < 3)
            return false;
        const TContour& c = *part[0];
        const double gap = TockaDistance(c.First(), c.Last());
        if (gap <= std::max(t_, tol::DxfReaderJoin))
            return true;
        if (c.Count() < 8)
            return false;
        double longest = 0.0;
        for (int i = 1; i < c.Count(); ++i)
            longest = std::max(longest, TockaDistance(c[i - 1], c[i]));
        return gap <= longest * 1.01;
    };
    partLines.resize(parts.size() - from, -1);
    const auto lineOf = [&](size_t p) { return partLines[p - from]; };
    int firstOpen = -1;
    size_t kept = from;
    for (size_t p = from; p < parts.size(); ++p) {
        if (!closes(parts[p])) {
            if (lineOf(p) >= 0 && (firstOpen < 0 || lineOf(p) < firstOpen))
                firstOpen = lineOf(p);
            continue;
        }
        if (kept != p) {
            parts[kept] = std::move(parts[p]);
            partLines[kept - from] = partLines[p - from];
            if (p < markers.size())
                markers[kept] = markers[p];
        }
        ++kept;
    }
    const size_t dropped = parts.size() - kept;
    for (size_t p = kept; p < parts.size() && p < markers.size(); ++p)
        markers[p].fill(false);
    parts.resize(kept);
    partLines.resize(kept - from);
    if (dropped > 0 && kept > from)
        Message(name + (firstOpen >= 0 ? ", line " + std::to_string(firstOpen + 1) : std::string()) + ": " +
                    std::to_string(dropped) + (dropped == 1 ? " outline is" : " outlines are") +
                    " not closed (open lines or arcs) and " + (dropped == 1 ? "was" : "were") + " left out" +
                    (firstOpen < 0 ? std::string() : dropped == 1 ? " (it begins at that line)"
                                                                  : " (the first begins at that line)"),
                TMsgKind::Warning);
    return firstOpen;
}

void TDxfLoad::FindEntityRange(const TLines& lines)
{
    const std::string layer(Trimmed(store_.MarkersLayer));
    bool seen = false;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const std::string_view s = lines[static_cast<size_t>(i)];
        if (!seen) {
            seen = s == "ENTITIES";
            continue;
        }
        // The marker layer marks the start of the read range only in the system's own
        // files; in a foreign file it would hide every entity drawn before the first marker.
        const bool markerLine = ownFile_ && !layer.empty() && EqualsNoCase(s, layer);
        if ((ContainsNoCase(s, "SHAPES") || markerLine) && !rangeStartFound_) {
            for (int k = i; k >= std::max(0, i - 10); --k)
                if (lines[static_cast<size_t>(k)] == "0") {
                    rangeStart_ = k;
                    break;
                }
            rangeStartFound_ = true;
        }
        if (Contains(s, "ENDSEC")) {
            rangeEnd_ = i;
            entitiesEnded_ = true;
            break;
        }
    }
    entitiesSeen_ = seen;
}

void TDxfLoad::ChooseTolerance()
{
    const double gt = store_.GeometryTolerance;
    if (!ownFile_ && gt == 0.0)
        t_ = tol::DxfDefaultChaining;
    if (gt > 0.0 && std::isfinite(gt))
        t_ = gt;
    if (frontBeam_)
        t_ = tol::DxfDefaultChaining;
    if (t_ < tol::DxfDefaultChaining)
        t_ = 2.0 * apd_;
}

bool TDxfLoad::AskUnit(const std::string& name, bool& decided)
{
    TUnitChoice choice;
    TImportDialogs* dialogs = env_.dialogs;
    if (dialogs == nullptr || !dialogs->ChooseDxfUnit(name, choice))
        return false;
    store_.UnitSystem = choice.unitIndex == 1 ? "IMPERIAL" : "METRIC";
    decided = true;
    if (!store_.ApplyUnitToAllFiles)
        store_.ApplyUnitToAllFiles = choice.applyToAll;
    return true;
}

int TDxfLoad::UnitQuestionDue(const TLines& lines)
{
    bool decided = false;
    if (env_.insUnits == 4) {
        store_.UnitSystem = "METRIC";
        decided = true;
    } else if (env_.insUnits == 1) {
        store_.UnitSystem = "IMPERIAL";
        decided = true;
    }
    if (!store_.ApplyUnitToAllFiles) {
        for (size_t i = 0; i + 2 < lines.size() && !decided; ++i) {
            if (lines[i] == "$INSUNITS" && lines[i + 2] == "0") {
                return 2;
            } else if (Trimmed(lines[i]) == "$INSUNITS" && Trimmed(lines[i + 2]) == "1") {
                store_.UnitSystem = "IMPERIAL";
                decided = true;
            } else if (lines[i] == "$INSUNITS" && lines[i + 2] == "4") {
                store_.UnitSystem = "METRIC";
                decided = true;
            }
        }
    }
    return !store_.ApplyUnitToAllFiles && !decided ? 1 : 0;
}

void TDxfLoad::Walk()
{
    for (int c = 0; c < n_; ++c) {
        const K k = tok_->At(c);
        if (k == kENTITIES)
            inEntities_ = true;
        if (inEntities_ && (!rangeStartFound_ || c > rangeEnd_) && IsStopWord(k))
            break;
        if (inEntities_ && c > rangeStart_ && c < rangeEnd_)
            ProcessLine(c);
    }
}

void TDxfLoad::ProcessLine(int c)
{
    const TTokens& tk = *tok_;
    const K k = tk.At(c);

    if (tk.Has(c, fMarkerLayer))
        marker_ = true;
    if (k == k8 && c + 1 < n_)
        marker_ = tk.Has(c + 1, fMarkerLayer);
    if (k == kINSERT)
        insertSeen_ = true;
    if (k == kINSERT || tk.Has(c, fOtherEntity)) {
        // An entity that is not read: its coordinates must not join the current run.
        insert_ = true;
        spline_ = circle_ = marker_ = lwPolyline_ = polylineRun_ = false;
    }
    if (k == kVERTEX)
        vertex_ = true;
    if (k == kSEQEND || k == kENDSEC) {
        vertex_ = lwPolyline_ = polylineRun_ = false;
        marker_ = false;
    }
    if (k == kAcDbPolyline || k == kAcDbLine)
        vertex_ = true;
    if (k == kCIRCLE || k == kARC || k == kLINE || k == kPOLYLINE || k == kLWPOLYLINE || k == kSPLINE) {
        insert_ = spline_ = circle_ = vertex_ = runClosed_ = circleAfterPoints_ = false;
        lwPolyline_ = k == kLWPOLYLINE;
        polylineRun_ = k == kLWPOLYLINE || k == kPOLYLINE;
        if (k == kCIRCLE)
            circle_ = true;
        if (k == kARC)
            arcJoin_ = TSegmentEnds{0, 1, 0};
        if (k == kSPLINE)
            spline_ = true;
        // A LINE's start point is a real point even at the origin.
        if (k == kLINE)
            vertex_ = true;
        StartRun(c);
    }
    if (tk.At(c + 1) == k62 && tk.At(c + 2) == k5)
        marker_ = true;
    if (k == k70 && tk.At(c + 1) == k1)
        ClosedPolylineStart(c);
    if (c >= closeAt_ && Current() != nullptr && Current()->pts.size() >= 2)
        ClosedPolylineClose();
    if (!spline_ && !insert_) {
        if (k == k10 && tk.At(c + 2) == k20)
            curX_ = ReadNumber(c + 1);
        if (k == k20 && tk.At(c - 2) == k10 && c + 1 < n_) {
            curY_ = ReadNumber(c + 1);
            StartPointSteps(c);
        }
        if (k == k11 && tk.At(c + 2) == k21)
            curX_ = ReadNumber(c + 1);
        if (k == k21 && tk.At(c - 2) == k11 && c + 1 < n_) {
            curY_ = ReadNumber(c + 1);
            AcceptPoint();
        }
        if (k == k40)
            CircleSteps(c);
        if (k == k50 && tk.At(c + 2) == k51)
            startAngle_ = WrapAngleOnce(ReadUnscaled(c + 1));
    }
    if (k == k51 && tk.At(c - 2) == k50 && c + 1 < n_)
        ArcSteps(c);
    if (k == k42 && !runClosed_ && !spline_ && !insert_)
        BulgeSteps(c);
    if (k == k70 && tk.At(c + 2) == k71 && tk.At(c + 4) == k72 && tk.At(c + 6) == k73 && tk.At(c + 8) == k74 &&
        c + 9 < n_)
        SplineHeader(c);
    if (spline_)
        SplineCollect(c);
}

void TDxfLoad::StartRun(int line)
{
    if (curIdx_ + 1 >= kMaxRunsPerFile)
        throw EDxfData(line, "more than 1,000,000 entities in one file");
    ++curIdx_;
    if (static_cast<size_t>(curIdx_) < runs_.size())
        runs_[static_cast<size_t>(curIdx_)] = TRun{};
    else
        runs_.emplace_back();
    runs_[static_cast<size_t>(curIdx_)].line = line;
}

void TDxfLoad::AddPoint(const TTocka& p)
{
    if (++pointsInLoad_ > env_.maxPoints)
        throw EDxfData(Current()->line, "more than " + std::to_string(env_.maxPoints) + " points in one load");
    Current()->Add(p);
}

// As AddPoint for each point in turn, the room taken once.
void TDxfLoad::AddPoints(const TockePatternsLayouts& pts)
{
    const auto count = static_cast<long long>(pts.size());
    if (count > env_.maxPoints - pointsInLoad_)
        throw EDxfData(Current()->line, "more than " + std::to_string(env_.maxPoints) + " points in one load");
    pointsInLoad_ += count;
    TRun* run = Current();
    run->Reserve(pts.size());
    for (const auto& p : pts)
        run->Grow(p);
    run->pts.insert(run->pts.end(), pts.begin(), pts.end());
}

void TDxfLoad::RecordRun(bool markerOnlySets)
{
    if (curIdx_ < 0)
        return;
    if (info_.size() < static_cast<size_t>(curIdx_) + 1)
        info_.resize(static_cast<size_t>(curIdx_) + 1);
    auto& entry = info_[static_cast<size_t>(curIdx_)];
    if (marker_)
        entry.isMarker = 1;
    else if (!markerOnlySets)
        entry.isMarker = 0;
    marker_ = false;
}

void TDxfLoad::ClosingTest()
{
    TRun* run = Current();
    if (run == nullptr)
        return;
    const bool backAtFirst = run->pts.size() > 3 && TockaDistance(TTocka{curX_, curY_}, run->pts.front()) <= t_;
    if (polylineRun_) {
        // A polyline goes on to its last vertex; one on the marker layer that comes back to
        // its first point is a marker run even without the closed flag.
        if (backAtFirst && marker_) {
            if (info_.size() < static_cast<size_t>(curIdx_) + 1)
                info_.resize(static_cast<size_t>(curIdx_) + 1);
            info_[static_cast<size_t>(curIdx_)].isMarker = 1;
        }
        return;
    }
    if (backAtFirst) {
        RecordRun(true);
        runClosed_ = true;
    }
}

double TDxfLoad::ReadUnscaled(int line) const
{
    double v = 0.0;
    if (line < 0 || line >= n_ || !ParseNumber(Trimmed(tok_->Line(line)), v))
        throw EDxfData(line, "not a number: \"" +
                                 (line >= 0 && line < n_ ? std::string(tok_->Line(line).substr(0, 40)) : std::string()) +
                                 "\"");
    return v;
}

double TDxfLoad::ReadNumber(int line) const
{
    double v = ReadUnscaled(line);
    if (store_.UnitSystem == "IMPERIAL")
        v *= store_.InchFactor;
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate)
        throw EDxfData(line, "a coordinate or radius lies beyond 1e7 mm: \"" + std::string(tok_->Line(line).substr(0, 40)) +
                                 "\"");
    return v;
}

void TDxfLoad::StartPointSteps(int c)
{
    if (PreviousHasPoints())
        circleAfterPoints_ = circle_;
    if (circleAfterPoints_ || runClosed_ || c + 4 >= n_)
        return;
    if (tok_->At(c + 2) == k40 || tok_->At(c + 4) == k40)
        return;
    AcceptPoint();
}

void TDxfLoad::AcceptPoint()
{
    TRun* run = Current();
    if (run == nullptr)
        return;
    if (curX_ == 0.0 && curY_ == 0.0 && !vertex_ && !lwPolyline_)
        return;
    if (curX_ == 0.0)
        curX_ = 0.0001;
    if (curY_ == 0.0)
        curY_ = 0.0001;
    const TTocka p{curX_, curY_};
    // An entity that starts where the previous run ends continues that run. Only the
    // first point of a run may do so: a later point must never discard its own run.
    TRun* prev = Previous();
    if (run->pts.empty() && prev != nullptr && prev->Usable() && std::fabs(prev->pts.back().X - p.X) <= tol::DxfReaderJoin &&
        std::fabs(prev->pts.back().Y - p.Y) <= tol::DxfReaderJoin) {
        run->Free();
        --curIdx_;
    } else {
        AddPoint(p);
    }
    ClosingTest();
}

void TDxfLoad::CircleSteps(int c)
{
    if (!(tok_->At(c - 2) == k20 || tok_->At(c - 2) == k30) || c + 1 >= n_)
        return;
    radius_ = ReadNumber(c + 1);
    if (radius_ == 0.0)
        return;
    if (!(tok_->At(c + 2) == k0 || tok_->At(c + 2) == k210))
        return;
    if (Current() == nullptr)
        return;
    const auto pts = ArcToPoints(apd_, 0.0, 0.1, radius_, curX_, curY_, 360.0, 0.0);
    AddPoints(pts);
    RecordRun(false);
}

void TDxfLoad::ArcSteps(int c)
{
    double end = WrapAngleOnce(ReadUnscaled(c + 1));
    if (startAngle_ > end)
        end += 360.0;
    const double sweep = end - startAngle_;
    TockePatternsLayouts pts;
    if (radius_ != 0.0)
        pts = ArcToPoints(apd_, 0.0, 0.1, radius_, curX_, curY_, sweep, startAngle_);
    TRun* run = Current();
    if (pts.size() < 3 || run == nullptr)
        return;
    if (arcJoin_.joins != 1 && run->pts.size() > 3) {
        RecordRun(false);
        runClosed_ = true;
    }
    AddPoints(pts);
    curX_ = pts.back().X;
    curY_ = pts.back().Y;
    if (run->pts.size() > 3 && arcJoin_.joins == 1)
        ClosingTest();
}

void TDxfLoad::BulgeSteps(int c)
{
    const TTokens& tk = *tok_;
    // The bulge is followed by the next vertex, the next entity or, in a VERTEX entity, by
    // further groups of the same vertex (flags, tangent): any group code will do.
    if (!tk.Has(c + 2, fCode))
        return;
    if (tk.At(c + 1) != kZeroDotZero)
        bulge_ = ReadUnscaled(c + 1);
    bulgeLine_ = c + 1;

    // Start point: back to this vertex's own 10/20 pair.
    for (int l = tk.PrevBulgeStart(c - 1); l >= 0; l = tk.PrevBulgeStart(l - 1)) {
        if (tk.BackStop(l))
            break;
        if (tk.Has(l, fPairEnd))
            bulgeStart_.Y = ReadNumber(l + 1);
        if (tk.Has(l, fPairStart)) {
            bulgeStart_.X = ReadNumber(l + 1);
            break;
        }
    }
    // End point: on to the next vertex's 10/20 pair.
    for (int l = tk.NextBulgeEnd(c + 1); l < n_; l = tk.NextBulgeEnd(l + 1)) {
        if (tk.ForwardStop(l))
            break;
        if (tk.Has(l, fPairStart))
            bulgeEnd_.X = ReadNumber(l + 1);
        if (tk.Has(l, fPairEnd)) {
            bulgeEnd_.Y = ReadNumber(l + 1);
            break;
        }
    }
    vertex_ = false;

    NudgeBulgeEnds(bulgeStart_, bulgeEnd_);
    if (bulgeEnd_.X == 0.0 && bulgeEnd_.Y == 0.0)
        bulgeEnd_ = firstVertex_;

    const bool startSet = !(bulgeStart_.X == 0.0 && bulgeStart_.Y == 0.0);
    const bool endSet = !(bulgeEnd_.X == 0.0 && bulgeEnd_.Y == 0.0);
    TRun* run = Current();
    if (startSet && bulge_ != 0.0 && endSet && run != nullptr) {
        // A bulge above 1 is more than half a circle, of radius chord (1 + b^2) / 4b: one
        // beyond the coordinate bound is no arc of any part (a flat bulge is a straight edge).
        const double chord = TockaDistance(bulgeStart_, bulgeEnd_);
        const double b = std::fabs(bulge_);
        if (b > 1.0 && chord > 0.0 && !(chord * (1.0 / b + b) / 4.0 <= kMaxCoordinate))
            throw EDxfData(bulgeLine_, "a bulge of " + std::string(tok_->Line(bulgeLine_).substr(0, 40)) +
                                           " makes an arc of radius beyond 1e7 mm");
        auto pts = BulgeToArcPoints(apd_, bulgeStart_, bulgeEnd_, bulge_);
        if (pts.size() >= 3) {
            arcJoin_ = TSegmentEnds{0, 1, 0};
            if (run->pts.size() > 1) {
                arcJoin_ = CompareSegmentEndsReader(run->pts.back(), pts.front(), pts.back(), t_);
                if (arcJoin_.reverse)
                    pts = ReversedPointArrayCopy(pts);
            }
            if (arcJoin_.joins != 1 && run->pts.size() > 3)
                runClosed_ = true;
            AddPoints(pts);
            curX_ = pts.back().X;
            curY_ = pts.back().Y;
            if (PreviousHasPoints() && !run->pts.empty() &&
                TockaDistance(run->pts.front(), Previous()->pts.back()) <= t_)
                run->pts.erase(run->pts.begin());
            ClosingTest();
        }
    }
    bulge_ = 0.0;
    bulgeStart_ = {};
    bulgeEnd_ = {};
}

void TDxfLoad::ClosedPolylineStart(int c)
{
    const TTokens& tk = *tok_;
    closedPolyline_ = true;
    firstVertex_ = NoPoint;
    const int hi = std::min(tk.NextPolylineStop(c + 1) - 1, n_ - 2);
    if (hi < c + 1)
        return;
    const int zero = tk.LastZero(hi);
    if (zero >= c + 1)
        closeAt_ = zero;
    const int ps = tk.NextPairStart(c + 1);
    if (ps <= hi)
        firstVertex_.X = ReadNumber(ps + 1);
    const int pe = tk.NextPairEnd(c + 1);
    if (pe <= hi)
        firstVertex_.Y = ReadNumber(pe + 1);
}

void TDxfLoad::ClosedPolylineClose()
{
    TRun* run = Current();
    const TTocka first = run->pts.front();
    AddPoint(first);
    if (closedPolyline_) {
        RecordRun(false);
        StartRun(static_cast<int>(std::min<long long>(closeAt_, n_)));
    }
    closedPolyline_ = false;
    closeAt_ = 1'000'000'000;
}

void TDxfLoad::SplineHeader(int c)
{
    knots_.clear();
    controlPoints_.clear();
    fitPoints_.clear();
    weights_.clear();
    int v[5];
    for (int i = 0; i < 5; ++i)
        if (!ParseWhole(Trimmed(tok_->Line(c + 1 + 2 * i)), v[i]))
            return;
    degree_ = v[1];
    splineClosed_ = (v[0] & 1) != 0;
    spline_ = true;
}

void TDxfLoad::SplineCollect(int c)
{
    const TTokens& tk = *tok_;
    const K k = tk.At(c);
    double v = 0.0;
    if (k == k40 && (tk.At(c + 2) == k40 || tk.At(c - 2) == k40) && c + 1 < n_ &&
        ParseNumber(Trimmed(tk.Line(c + 1)), v))
        knots_.push_back(v);
    if (k == k41 && c + 1 < n_ && ParseNumber(Trimmed(tk.Line(c + 1)), v))
        weights_.push_back(v);
    if (insert_)
        return;
    if (k == k10 && tk.At(c + 2) == k20 && c + 3 < n_) {
        if (static_cast<long long>(controlPoints_.size()) >= env_.maxPoints)
            throw EDxfData(c, "too many spline control points");
        controlPoints_.push_back(TTocka{ReadNumber(c + 1), ReadNumber(c + 3)});
    }
    if (k == k11 && tk.At(c + 2) == k21 && c + 3 < n_) {
        if (static_cast<long long>(fitPoints_.size()) >= env_.maxPoints)
            throw EDxfData(c, "too many spline fit points");
        fitPoints_.push_back(TTocka{ReadNumber(c + 1), ReadNumber(c + 3)});
    }
    // The spline ends at the next entity, whichever it is.
    if (k == k0 && tk.Has(c + 1, fEntityName))
        EvaluateSpline(c);
}

void TDxfLoad::EvaluateSpline(int c)
{
    TockePatternsLayouts pts;
    if (!controlPoints_.empty()) {
        if (weights_.size() != controlPoints_.size())
            weights_.assign(controlPoints_.size(), 1.0);
        try {
            if (store_.SplineType == 1) {
                pts = SampleUniformSpline(controlPoints_, [this] {
                    if (vertexLimitShown_)
                        return;
                    vertexLimitShown_ = true;
                    Message(kVertexLimitText, TMsgKind::Error);
                });
            } else {
                pts = EvaluateNurbsSpline(controlPoints_, NormalisedKnots(knots_), degree_, weights_);
            }
        } catch (const ESplineData& e) {
            // Named at the spline's own line rather than at the entity after it.
            throw EDxfData(Current() != nullptr && Current()->line >= 0 ? Current()->line : c, e.what());
        }
        weights_.clear();
    } else if (!fitPoints_.empty()) {
        // Without control points the curve is the one through the fit points, sampled as
        // densely as arcs are; its samples are not thinned.
        try {
            pts = InterpolateFitPoints(fitPoints_, splineClosed_, apd_, env_.maxPoints - pointsInLoad_);
        } catch (const ESplineData& e) {
            throw EDxfData(Current() != nullptr && Current()->line >= 0 ? Current()->line : c, e.what());
        }
    }
    for (auto& p : pts) {
        if (p.X == 0.0)
            p.X = 0.0001;
        if (p.Y == 0.0)
            p.Y = 0.0001;
    }
    const bool thinned = !controlPoints_.empty();
    TRun* run = Current();
    if (run != nullptr && (!controlPoints_.empty() || !pts.empty())) {
        bool added = false;
        TTocka last{}, firstNoted{};
        if (pts.size() >= 3) {
            const size_t n = pts.size() - 1;
            for (size_t i = 0; i <= n; ++i) {
                if (!thinned || i < 10 || i + 10 > n || TockaDistance(pts[i], last) > tol::SplineThinning) {
                    if (!added)
                        firstNoted = pts[i];
                    AddPoint(pts[i]);
                    last = pts[i];
                    added = true;
                }
            }
            curX_ = last.X;
            curY_ = last.Y;
        }
        TRun* prev = Previous();
        if (prev != nullptr && prev->Usable() && !run->pts.empty()) {
            if (TockaDistance(run->pts.front(), run->pts.back()) <= t_ &&
                TockaDistance(run->pts.front(), prev->pts.back()) <= t_ && prev->pts.size() > 3)
                run->pts.erase(run->pts.begin());
        }
        if (curIdx_ >= 1 && !run->pts.empty() && run->pts.front().X != -1.0 && run->pts.front().Y != -1.0) {
            TTocka before, after;
            try {
                before = FindNearestSegmentPoint(curIdx_, run->pts.front(), runs_, t_, &work_);
                after = FindNearestSegmentPoint(curIdx_, run->pts.back(), runs_, t_, &work_);
            } catch (const EWorkLimit& e) {
                throw EDxfData(c, e.what());
            }
            if (before.X != -1.0 && before.Y != -1.0) {
                run->pts.insert(run->pts.begin(), before);
                run->Grow(before);
            }
            if (after.X != -1.0 && after.Y != -1.0)
                AddPoint(after);
        }
        if (added && run->pts.size() > 3 && TockaDistance(last, firstNoted) <= t_) {
            RecordRun(true);
            runClosed_ = true;
        }
    }
    // The entity is over: the next entity's coordinates are not control points.
    spline_ = false;
}

} // namespace

std::vector<std::string_view> SplitDxfLineViews(std::string_view text)
{
    // Counted first: the list is allocated once at the file's line count.
    size_t count = 0;
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        ++count;
    if (!text.empty() && text.back() != '\n')
        ++count;
    std::vector<std::string_view> lines;
    lines.reserve(count);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = text.size();
        lines.push_back(Trimmed(text.substr(start, end - start)));
        start = end + 1;
        if (last)
            break;
    }
    return lines;
}

std::vector<std::string> SplitDxfLines(std::string_view text)
{
    const auto views = SplitDxfLineViews(text);
    return std::vector<std::string>(views.begin(), views.end());
}

bool LoadDxfFiles(TImportStore& store, const TDxfEnvironment& env, const std::vector<std::vector<std::string>>& files,
                  const std::vector<std::string>& names)
{
    std::vector<TLines> views;
    try {
        views.reserve(files.size());
        for (const auto& lines : files)
            views.emplace_back(lines.begin(), lines.end());
    } catch (...) {
        store.FreeLoadedPartsContours();
        store.diagnostics.push_back(TLoadDiagnostic{0, 0, "unexpected failure"});
        return false;
    }
    return LoadDxfFileViews(store, env, views, names);
}

bool LoadDxfFileViews(TImportStore& store, const TDxfEnvironment& env,
                      const std::vector<std::vector<std::string_view>>& files, const std::vector<std::string>& names)
{
    try {
        TDxfLoad load(store, env);
        return load.Run(files, names);
    } catch (...) {
        store.FreeLoadedPartsContours();
        store.diagnostics.push_back(TLoadDiagnostic{0, 0, "unexpected failure"});
        return false;
    }
}

} // namespace vltp
