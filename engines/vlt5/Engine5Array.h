#pragma once
// Engine 5's array run: the parts of the nest order, unit by unit, into columns filled
// bottom-up from the left edge of the sheet, then every column pushed left as far as its
// members stay free. One run context per call, on the worker's run state.
//
// Pair placement, gravity and the gap fits are hooks that do nothing yet: every part is
// placed alone into the open column.
#include "engines/core/EngineRun.h"
#include "engines/vlt5/Engine5Classes.h"
#include "engines/vlt5/Engine5Order.h"

#include <vector>

class TNestingSession;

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
    // Pairs placed, counted by the pair placement: a vertical mirror pair set directly, a
    // pocket partner seated, a pair kept turned by the rotation trial.
    int pairsDirect = 0;
    int pairsPocket = 0;
    int pairsTurned = 0;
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

    // A position is free when the part lies inside the sheet and overlaps no nested part.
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

    void EnsureColumn(int k);
    void RecomputeColumnFrame(int k);
    void RemoveFromColumns(int part);
    void AddToColumn(int k, int part);
    void LayoutRemnantColumns();
    void CloseColumnGap();
    // Reports (trace) nested parts whose two centres differ; changes nothing.
    int CheckContourSetsSync();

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

    const std::vector<TArrayColumnFrame>& Columns() const { return columns_; }
    const TArrayRunStats& Stats() const { return stats_; }

private:
    bool InSet(int part) const;
    bool Nested(int part) const;
    TRectPoints KerfRect(int part) const;
    void PlacePart(int part);
    void OpenNextColumn(int fromIndex, double advance);
    bool TrialShift(const TDynIntArray& members, double d);

    EngineRunState& state_;
    TNestingSession& session_;
    TEngineLayout& layout_;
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
};
