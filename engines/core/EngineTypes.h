#pragma once
// The data model of the shared engine core of the irregular-part engines (vlt1, vlt4,
// vlt5): the per-part tables an engine run keeps, the input it reads, the layout it
// changes and the control object through which it reports progress and sees a stop.
//
// Every engine library links its own copy of the core (hidden symbols), so no two
// engines share a table or a global. Part indices run 0 .. MAX_PARTS - 1; a part set with
// more parts than that is outside the model and its extra parts are ignored by the core.
#include "model/GeometryTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

class TMessageReporter;
class TSettingsMirror;
class TNestingSession;
struct TCooperativeSession;

// A list of part indices.
using TDynIntArray = std::vector<int32_t>;

// The indices of the parts nested in a run, in nesting order.
using TnestedItemsAllNestingSegments_TN = TDynIntArray;

// Vertex angle table: per part one TKut per point of its outer contour as it stood when
// the table was built (Kut 0 and empty Gravity for a point not taken as a vertex).
using TVertexAngleTable = std::array<std::vector<TKut>, MAX_PARTS>;

// True where the part is to be mirrored.
using TMirrorFlags = std::array<bool, MAX_PARTS>;

// The per-part record of an engine run. The classification fields are written by the
// shared set-up; partIndex, rotationSum, mirrored and the stage fields (starChoice,
// skippedSmall, failCount, failCount2, stageMark) belong to the placement passes.
struct PartPlacementRecord {
    int32_t partIndex = 0;          // written when the part is committed to a nested list
    double rotationSum = 0.0;       // degrees; every turn of the part adds its angle
    bool mirrored = false;          // toggled by every mirror of the part
    int32_t tableID = 0;            // sheet the part belongs to
    bool isTriangular = false;
    bool isMostlyRectangular = false;
    bool isCentreOutside = false;   // the centre lies outside the part's own outer contour
    bool isCircular = false;
    int32_t starChoice = 0;         // 0 untested, 1 tested, 2 star part
    int32_t orientationMode = 1;    // rotation choice: 2 when ChooseRotationMirror accepts the part
    bool isSlotShaped = false;
    bool isRectangular = false;
    bool skippedSmall = false;      // passed over as small in the stage
    double bboxWidth = 0.0;         // KERF outer-contour box when parked
    double bboxHeight = 0.0;
    double area = 0.0;              // KERF outer-contour area, 0 until classified
    int32_t failCount = 0;
    int32_t failCount2 = 0;
    bool stageMark = false;
};

using TPlacementRecords = std::array<PartPlacementRecord, MAX_PARTS>;

// What an engine run reads: a snapshot of the session fields the core uses, taken on the
// calling thread before the run, plus the engine's private copies of the outline arrays.
// A worker never reads the live session for these, so the GUI thread may change the
// session while the run goes on.
struct TEngineInput {
    double edgeDistance = 0.0;     // margin between parts and the sheet edge, mm
    double itemsDistance = 0.0;    // gap kept between parts, mm
    double sheetWidth = 0.0;
    double sheetHeight = 0.0;
    int32_t currTableID = 0;
    std::vector<int32_t> deletedPatternIndex;   // -1: the part takes part; a missing entry excludes
    TMirrorFlags reflectionPatternIndex{};
    TockePatternsLayouts irregularSheet;        // empty for a rectangular sheet
    TockePatternsLayouts initialCentres;

    // Run switches and counters read at the entry of a run.
    bool drawTest = false;                 // progress drawing wanted (DRAW_TEST)
    int32_t excludeSubitemsChoice = 0;     // 1: the holes of nested parts take parts
    bool halfNestingStarts = false;        // a half start keeps the left half of the layout
    bool nestRemain = false;               // the parts on the sheet stay
    bool partsReducedKerf = false;         // parts below the start index have reduced kerf contours
    int32_t partsReducedKerfStartIndex = 0;
    int32_t allItemsPointsCount = 0;       // point total of the loaded parts
    double rotationStep = 0.0;             // NestingProcessRotationAngle: 0, 45, 90 or 180

    // Read by the rectangular and triangular engines.
    bool nestRemainFillGaps = false;       // the fill-gaps mode of the remain run
    std::string nestingType;               // NESTING_TYPE as the session holds it
    int32_t allLoadedPartsCount = 0;       // number of loaded parts
    int32_t allRectangularPartsCount = 0;  // nearly rectangular parts counted so far (0: not yet)
    // Per part the part numbers of its copies (the quantity records' duplicates, as many as
    // their count names; entries outside 0 .. MAX_PARTS - 1 dropped).
    std::vector<std::vector<int32_t>> quantityCopies;
    // The marker contours of the parts (null: none known).
    std::shared_ptr<const ContourFlagTable> markerContours;

    // True when contour k of part i is a marker contour.
    bool IsMarkerContour(int i, int k) const
    {
        return markerContours && ValidPartIndex(i) && k >= 0 && k < MAX_CONTOURS &&
               (*markerContours)[static_cast<size_t>(i)][static_cast<size_t>(k)];
    }

    // True when part i takes part in nesting (its deletedPatternIndex entry is -1).
    bool TakesPart(int i) const
    {
        return i >= 0 && static_cast<size_t>(i) < deletedPatternIndex.size() &&
               deletedPatternIndex[static_cast<size_t>(i)] == -1;
    }
};

// The engines' hole choice (1: the holes of nested parts take parts, else 0) for an entry of
// the parts-in-holes list (EXCLUDE_SUBITEMS: 0 "Nest parts in holes", 1 "Exclude parts in
// holes"); an entry out of range excludes.
inline int32_t HolesTakePartsChoice(int32_t excludeSubitemsEntry) { return excludeSubitemsEntry == 0 ? 1 : 0; }

// Fills an input snapshot from the session (deep copies of both point arrays).
// Call on the thread that owns the session.
TEngineInput MakeEngineInput(const TNestingSession& session, const TockePatternsLayouts& irregularSheet,
                             const TockePatternsLayouts& initialCentres);

// What an engine run changes: its own copies of the two contour sets, their centre tables
// and the per-part tables of the run. Large: create it with NewEngineLayout.
struct TEngineLayout {
    PartsContoursList original;             // part contours as loaded and moved
    PartsContoursList kerf;                 // kerf-check contours, same index space
    TcenterPartsRotation originalCentres{};
    TcenterPartsRotation kerfCentres{};
    PartsContoursList vertexSet;            // one vertex contour per part, built on first use
    TVertexAngleTable angleTable;
    TMirrorFlags mirrorFlags{};
    TPlacementRecords records{};
    TnestedItemsAllNestingSegments_TN nestedList;
    TDynIntArray exclusionList;             // parts left out of the current step
};

// A layout owning the given sets (moved in); the tables start empty.
std::unique_ptr<TEngineLayout> NewEngineLayout(PartsContoursList original, PartsContoursList kerf);

// Set-up of the per-part tables: mirror flags from the input, every record reset with
// tableID = currTableID, and both centre tables recomputed for every part present.
void PrepareEngineLayout(TEngineLayout& layout, const TEngineInput& input);

// Progress and stop of one run, shared between the worker and the thread that watches it.
// Every member is atomic; the optional progress callback runs on the worker thread and
// must hand anything it shows to the GUI thread itself.
class TEngineControl {
public:
    // externalStop, when given, is a stop flag owned elsewhere (the session's stop flag);
    // it must outlive the control object.
    explicit TEngineControl(const std::atomic<bool>* externalStop = nullptr) : externalStop_(externalStop) {}

    void RequestStop() { stop_.store(true, std::memory_order_release); }
    bool StopRequested() const
    {
        return stop_.load(std::memory_order_acquire) ||
               (externalStop_ && externalStop_->load(std::memory_order_acquire));
    }

    // Progress: parts placed out of parts to place, and the best utilisation so far (%).
    void SetProgress(int placed, int total);
    void SetBestUtilisation(double percent) { bestUtilisation_.store(percent, std::memory_order_release); }
    int Placed() const { return placed_.load(std::memory_order_acquire); }
    int Total() const { return total_.load(std::memory_order_acquire); }
    double BestUtilisation() const { return bestUtilisation_.load(std::memory_order_acquire); }

    // Called by SetProgress on the worker thread; set before the run starts.
    std::function<void(int placed, int total)> onProgress;

private:
    std::atomic<bool> stop_{false};
    const std::atomic<bool>* externalStop_ = nullptr;
    std::atomic<int> placed_{0};
    std::atomic<int> total_{0};
    std::atomic<double> bestUtilisation_{0.0};
};

// The random generator of one worker; never shared between threads. Seed it for
// reproducible runs (tests); the default seed comes from std::random_device.
class TEngineRandom {
public:
    TEngineRandom();
    explicit TEngineRandom(uint64_t seed) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // Uniform in [0, 1).
    double Random();
    // Uniform integer in [0, n); 0 when n <= 0.
    int Random(int n);

private:
    std::mt19937_64 gen_;
};

// The one calling shape of the irregular-part engines: everything a run uses is passed in.
// cooperative is null for an engine without a cooperative session (engine 1);
// settings may be null in tests that need no setting.
struct TEngineContext {
    const TEngineInput& input;
    TEngineLayout& layout;
    TEngineControl& control;
    TEngineRandom& random;
    TMessageReporter& reporter;
    const TSettingsMirror* settings = nullptr;
    TCooperativeSession* cooperative = nullptr;
};
