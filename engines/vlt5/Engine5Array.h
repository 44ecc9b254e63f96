#pragma once
// Engine 5's array run: the parts of the nest order, unit by unit, into columns filled
// bottom-up from the left edge of the sheet, then every column pushed left as far as its
// members stay free. One run context per call, on the worker's run state.
//
// Identical parts are paired with their partner where the shapes allow it: vertical mirror
// pairs (the partner flipped upside down beside the part) and pocket pairs (the partner as
// a reflected copy seated in the part's pocket, possibly turned by 45 degrees as a pair).
#include "engines/core/EngineRun.h"
#include "engines/core/OverlapTests.h"
#include "engines/vlt5/Engine5Classes.h"
#include "engines/vlt5/Engine5Order.h"

#include <string>
#include <vector>

class TNestingSession;

// ---- Pairs: types ----
// How the array run pairs a part; only apsVerticalMirrorPair is assigned, the other
// members keep their places for the order of the table.
enum class TArrayPairStrategy {
    apsNone,
    apsRectangleColumn,
    apsTrianglePair,
    apsConcavePair,
    apsGenericPair,
    apsVerticalMirrorPair
};

// The frame of a placed pair: the union of its two parts' kerf boxes. Stored under both
// parts. First is the part the pair was built on (the anchor, committed first), Second
// its partner.
struct TArrayPairFrame {
    bool Valid = false;     // Width > 0 and Height > 0
    int First = -1;
    int Second = -1;
    bool Concave = false;   // the pair of a concave-pocket part
    bool Turned = false;    // built for a turned trial
    double Angle = 0.0;     // the pair's turn in degrees: 0, 45 or -45
    TRectPoints Rect{};     // BottomLeft = (minX, minY), TopRight = (maxX, maxY); the other corners zero
    double CentreX = 0.0;
    double CentreY = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    double Area = 0.0;
    int Rows = 0;           // copies of the frame along the usable height
    int Across = 0;         // copies along the usable width
    int Capacity = 0;       // Rows x Across
};

// Whether candidate packs better than best: larger capacity, then more rows, then an area
// smaller than (1 - tolerance) x best's, then an area within 0.001 and a narrower frame.
// A frame that is not valid never wins; any valid frame beats one that is not.
bool IsBetterPairFrame(const TArrayPairFrame& candidate, const TArrayPairFrame& best, double tolerance);

// The saved state of one part: deep copies of its contours in both sets, both centres, its
// record and, when asked for, its turn sum and placement flag. Owns its copies (freed when
// it goes out of scope); TArrayRun::RestorePartState puts the part back exactly.
struct TArrayPartState {
    int part = -1;
    TPartContours kerf;
    TPartContours original;
    TTocka kerfCentre{};
    TTocka originalCentre{};
    PartPlacementRecord record{};
    bool withRotation = false;
    double rotation = 0.0;
    bool withFlag = false;
    bool flag = false;

    TArrayPartState() = default;
    TArrayPartState(TArrayPartState&&) noexcept = default;
    TArrayPartState& operator=(TArrayPartState&&) noexcept = default;
    TArrayPartState(const TArrayPartState&) = delete;
    TArrayPartState& operator=(const TArrayPartState&) = delete;
    ~TArrayPartState();
};
// ---- end Pairs: types ----

// One column of the array run.
struct TArrayColumnFrame {
    bool Valid = false;            // at least one committed member
    int Index = 0;                 // position in the column table
    TRectPoints Rect{};            // BottomLeft = (minX, minY), TopRight = (maxX, maxY) of the members' kerf boxes
    double CentreX = 0.0;
    double CentreY = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    double Area = 0.0;
    TDynIntArray Members;
};

// The figures of one array run, for tools and tests.
struct TArrayRunStats {
    int placed = 0;        // parts committed, fixed remnant parts included
    int rejected = 0;      // parts that found no place
    int columns = 0;       // column frames at the end
    long long freeTests = 0;
    int turns = 0;         // turns applied to parts
    bool stopped = false;  // the stop flag ended the placement early
    // Pairs placed, counted by the pair placement.
    int pairsDirect = 0;   // vertical mirror pairs placed directly
    int pairsPocket = 0;   // pocket partners seated
    int pairsTurned = 0;   // pocket pairs kept turned by 45 degrees
    // Gravity moves that stood (every step of a part slide, one per pair slide) and units
    // put into a gap of an earlier column.
    long long gravityMoves = 0;
    int gapFits = 0;
};

class TArrayRun {
public:
    // partners: per part its partner (-1 none), from the identical-part grouping.
    TArrayRun(EngineRunState& state, TNestingSession& session, std::vector<int32_t> partners);

    // The whole run; the utilisation of the sheet (%) by the committed parts.
    long double Run();

    // A position is free when the part lies inside the sheet and overlaps no nested part;
    // unless the run lets the holes of nested parts take parts, neither it nor a nested part
    // may sit in a hole of the other.
    bool IsArrayPartFree(int part);
    // Moves the part (both sets) so that its kerf-box centre lies at (x, y).
    void MoveArrayPartCentreTo(int part, double x, double y);
    void MarkArrayPartNested(int part);
    // The part found no place: it is parked off the sheet again, so that it neither lies on
    // the sheet over nested parts nor is taken as fixed by a later remnant run.
    void MarkArrayPartRejected(int part);

    // Turns both sets of the part about its centre (degrees, RotatePart's sense) and adds
    // the angle to its turn sums; an angle of 1e-4 or less does nothing.
    void RotateArrayPart(int part, double angle);
    // Turns the part so that more copies fit along the column height (a quarter turn), or a
    // pocket part so that its opening points along +x or +y; only by angles the rotation
    // setting allows (none with the setting 0).
    void OrientArrayPart(int part);
    TArrayConcavityClass ClassOf(int part) const;
    // The part's box (part set) fits the usable rectangle of the empty sheet as it lies.
    bool FitsUsableSheet(int part) const;

    void EnsureColumn(int k);
    void RecomputeColumnFrame(int k);
    void RemoveFromColumns(int part);
    void AddToColumn(int k, int part);
    void LayoutRemnantColumns();
    void CloseColumnGap();
    // After the columns: the parts left off are offered to the free area the columns leave
    // (engines/core/GapFill.h), through the run's own moves, turns and free test.
    void FillFreeAreaWithLeftOffParts();
    // Reports (trace) nested parts whose two centres differ; changes nothing.
    int CheckContourSetsSync();

    // ---- Mirror (definitions in Engine5Mirror.cpp) ----
    // Mirror both sets about the vertical (X) or horizontal (Y) line through the part's
    // centre and toggle its mirrored flag; false (nothing changed) for a part outside the
    // set or one that may not be mirrored.
    bool MirrorArrayPartX(int part);
    bool MirrorArrayPartY(int part);
    // A vertical mirror part is turned upright-wide: by 90 degrees when its kerf box is
    // narrower than tall and the rotation setting allows a quarter turn.
    void OrientVerticalMirrorPart(int part);
    // Turns or mirrors second into the upside-down image of first (point k against point
    // k about each part's centre). transform receives "mirror-y",
    // "rotate-180-after-mirror-x", "already-mirror-y", "mirror-x-after-rotate-180" or
    // "invalid"; true when second is then the image (relation 2).
    bool ClassifyVerticalMirrorRelation(int first, int second, std::string& transform);
    // Outside remnant mode: mirrors partners so that each pair has opposite windings.
    void NormalizePair();
    TArrayPairStrategy StrategyOf(int part) const;
    // ---- end Mirror ----

    // ---- Pairs (definitions in Engine5Pairs.cpp) ----
    // The frame of parts a and b from their kerf boxes; not valid for a missing part.
    TArrayPairFrame BuildPairFrame(int a, int b, bool concave, double angle, bool turned) const;
    // A valid frame is stored under First and under Second.
    void StorePairFrame(const TArrayPairFrame& frame);
    // The frame stored under the part (a frame that is not valid when none or outside).
    const TArrayPairFrame& PairFrameOf(int part) const;
    // Rebuilds the frame stored under the part from its own First, Second, Concave, Angle
    // and Turned, and stores it.
    void RefreshPairFrame(int part);
    // Places the partner of a vertical mirror part flipped, one gap right of the part and
    // slid left; false with the partner exactly as it was.
    bool PlaceVerticalMirrorPairDirect(int part);
    // Seats the partner of a concave-pocket part, as a reflected copy, in its pocket;
    // false with the partner exactly as it was.
    bool PlacePocketPartner(int part);
    // Keeps a just placed pocket pair turned by 45 or -45 degrees when that packs better
    // and the rotation setting allows it; false with both parts as they were.
    bool ImprovePairByRotation(int a, int b);
    bool PairDone(int part) const;
    // The run's steps before the unit order: sheet values, tables, classes, vertical mirror
    // marks, first orientation and (full sheet) pair windings. False when the sheet has no
    // usable room; nothing moves then.
    bool BeginArrayRun();
    TArrayPartState SavePartState(int part, bool withRotation, bool withFlag) const;
    void RestorePartState(const TArrayPartState& saved);
    // ---- end Pairs ----

    // Gravity and gap fits
    // A unit slides down (or left) by steps of 20, 2 and 0.2, at most 10000 moves each, as
    // long as it stays free; a move that is not free is taken back. The pair slides move
    // both parts of the part's pair frame together and rebuild the frame; they do nothing
    // (false) without a valid frame. The pair slide left goes at most to the nearest box
    // beside it in y, in one trial of the whole distance and then 7 halvings.
    // Every slide and fit checks the stop flag before each trial and ends at once when it is
    // set: a trial in progress is taken back, so the unit stays at its last free position.
    void PartGravityDown(int part);
    void PartGravityLeft(int part);
    bool PairGravityDown(int part);
    bool PairGravityLeft(int part);
    // Puts the part into the lowest free place of an earlier column (never the last, open
    // one): the leftmost column first, then the lowest, then the leftmost place (0.01
    // tolerance). True with the chosen column in `column`.
    bool FitPartIntoColumnGap(int part, int& column);
    // The same for the pair of the part's pair frame, over the columns below columnLimit
    // (the array run passes its open column). Both parts stay where they were on failure.
    bool FitPairIntoColumnGap(int part, int columnLimit, int& column);
    // With test drawing on: publishes a snapshot for the view and pauses 100 ms, ending the
    // pause at once when the stop flag is set. Nothing otherwise.
    void PaintArrayTestView();
    // The run's stop flag; sets stats.stopped when it is set.
    bool ArrayStopRequested();
    // A part settles alone: down, left, down, left.
    void SettlePartAlone(int part);
    // Takes the working sheet size, gap, edge and remnant mode from the run state
    // (BeginArrayRun does it first).
    void TakeWorkingValues();
    // end Gravity and gap fits

    const std::vector<TArrayColumnFrame>& Columns() const { return columns_; }
    const TArrayRunStats& Stats() const { return stats_; }

private:
    bool InSet(int part) const;
    bool Nested(int part) const;
    TRectPoints KerfRect(int part) const;
    void PlacePart(int part);
    void OpenNextColumn(int fromIndex, double advance);
    bool TrialShift(const TDynIntArray& members, double d);
    // Gravity and gap fits: helpers. A unit is one part (first == second) or a pair.
    void ShiftUnit(int first, int second, double dx, double dy);
    bool IsUnitFree(int first, int second);
    // Slides the unit along (ux, uy) by the gravity steps; the distance moved.
    double SlideUnit(int first, int second, double ux, double uy);
    // A part's slide down or left with its trace line.
    void SlidePart(int part, bool left);
    // end Gravity and gap fits: helpers

    EngineRunState& state_;
    TNestingSession& session_;
    TEngineLayout& layout_;
    // The kerf boxes of the free test, kept in a grid so that a test visits only the parts
    // near the tested one. Every change of a part's kerf contours calls KerfChanged, so that
    // the next free test measures that part again and moves it in the grid: the grid hears of
    // nothing else.
    TIndexedPartBoxes kerfBoxes_;
    void KerfChanged(int part) { kerfBoxes_.Forget(part); }
    std::vector<int32_t> partners_;
    std::vector<TArrayColumnFrame> columns_;
    std::vector<TArrayConcavityClass> classes_;
    TArrayRunStats stats_;
    bool remnant_ = false;
    double gap_ = 0.0;
    double edge_ = 0.0;
    double sheetWidth_ = 0.0;
    double sheetHeight_ = 0.0;
    // Column cursor.
    int openColumn_ = 0;
    int currentColumn_ = 0;
    double columnLeft_ = 0.0;
    double columnWidth_ = 0.0;
    double nextFreeY_ = 0.0;
    // Pairs: private helpers (Engine5Pairs.cpp).
    void MovePairPartBy(int part, double dx, double dy);             // both sets
    void TurnPairPartCcw(int part, double angle, double cx, double cy); // both sets and centres
    TRectPoints UnionKerfRect(int a, int b) const;
    bool PairTurnAllowed(double angle) const;
    int PairPartnerOf(int part) const;                                // -1 for none or outside
    void OrientUnitPart(int part);                                    // a mirror part or any other
    void MirrorPass(int part, int partner, bool partnerPlaced);        // windings against a placed partner
    void SettleUnit(int part, bool gapFitted);                        // pairs, gravity, columns, cursor
    int ColumnOfPart(int part) const;                                 // -1 when in no column
    // Pairs: per-part tables of the run.
    std::vector<TArrayPairStrategy> strategies_;
    std::vector<TArrayPairFrame> pairFrames_;
    std::vector<bool> pairDone_;
};

// The figures of an array run by name, in a fixed order, for tools (TEngineWorker::figures).
std::vector<std::pair<std::string, double>> ArrayRunFigures(const TArrayRunStats& stats);
