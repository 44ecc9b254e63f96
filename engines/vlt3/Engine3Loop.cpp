// The placement loop of engine 3: for each part of the order list, the candidate points of
// its triangle kind are tried in order; at each the part is oriented against its neighbour,
// slides towards Y = 0 in steps of 1 mm and is accepted where it lies inside the sheet
// without crossing a placed part. A part without a place is parked left of the sheet.
#include "engines/core/CorePrimitives.h"
#include "engines/vlt3/Engine3Candidates.h"
#include "engines/vlt3/Engine3Geometry.h"
#include "engines/vlt3/Engine3Run.h"
#include "engines/vlt3/Engine3RunSteps.h"
#include "engines/vlt3/Engine3Triangles.h"
#include "platform/PlainText.h"

#include <string>

namespace vlt3 {

namespace {

// Limits one slide to 101 steps of 1 mm. A part that has met nothing by then stays where it is and
// gets its final test there.
constexpr int kSlideSteps = 101;
constexpr double kSlideStep = 1.0;
constexpr double kFirstRowSearchStart = -10000.0;
constexpr int kPauseAtCandidate = 100;
constexpr int kPauseAfterFirstTest = 10;
constexpr int kPauseAfterPlacing = 300;

// Guards the half turn in Orient: two equal words count as a clash with the neighbour only when
// they name one of the four sides, so two equal empty words turn nothing.
bool IsSideWord(const std::string& w)
{
    return w == kWordLeft || w == kWordRight || w == kWordUp || w == kWordDown;
}

void Apply(Engine3RunState& s, int p, TOrientAction a)
{
    switch (a) {
    case TOrientAction::None: break;
    case TOrientAction::Turn: TurnBoth(s, p, 180.0); break;
    case TOrientAction::Mirror: MirrorBoth(s, p); break;
    // Mirroring and then turning by 180 degrees swaps up and down but keeps the side: up-left
    // becomes up-right, then down-left.
    case TOrientAction::MirrorThenTurn:
        MirrorBoth(s, p);
        TurnBoth(s, p, 180.0);
        break;
    case TOrientAction::TurnThenMirror:
        TurnBoth(s, p, 180.0);
        MirrorBoth(s, p);
        break;
    }
}

class TPlacementLoop {
public:
    explicit TPlacementLoop(Engine3RunState& s) : s_(s), L_(*s.layout) {}

    void Run()
    {
        const bool triangular = UpperText(s_.input.nestingType) == "TRIANGULAR";
        // A stop already seen before the loop ends it at the first part's first poll, after
        // its candidate points were asked for.
        for (size_t k = 0; k < s_.orderList.size(); ++k) {
            Place(s_.orderList[k], triangular);
            if (s_.stop)
                break;
        }
    }

private:
    Engine3RunState& s_;
    TEngineLayout& L_;

    const std::string& Kind(int p) const { return s_.records[static_cast<size_t>(p)].triangleKind; }
    // Top edge of the last placed part's kerf box, as Place stored it on acceptance. The end rules
    // of Slide measure against it.
    double T() const { return s_.lastPlaced.corners.TopRight.Y; }

    bool PollStop()
    {
        // The stop is latched: once seen it stays set in the run state, so each later poll in
        // Place and the check in Run agree, even if the request itself is withdrawn.
        if (s_.StopRequested())
            s_.stop = true;
        return s_.stop;
    }

    void Candidates(int p)
    {
        // The frame holds references to the kerf set and placed list, so it is built for each call
        // and must not outlive it. A kind that matches no branch below leaves the candidate list
        // as it was.
        const TCandidateFrame frame{L_.kerf, s_.placedList, s_.sheetWidth, s_.sheetHeight, s_.edge, s_.gap,
                                    s_.input.irregularSheet, s_.testView.get()};
        // The kind is read afresh for every test, as the kinds are tested in this order.
        if (Kind(p).empty() || Kind(p) == kKindEquilateral)
            PlaceTrianglesEquilateral(frame, p, s_.candidates);
        else if (Kind(p) == kKindShallow)
            PlaceTrianglesShallow(frame, p, s_.candidates);
        else if (Kind(p) == kKindAcute)
            PlaceTrianglesAcute(frame, p, s_.candidates);
        else if (Kind(p) == kKindRight)
            PlaceTrianglesRightAngled(frame, p, s_.candidates);
    }

    // The first test at a candidate and the last test after the slide.
    bool Test(int p)
    {
        // The flag keeps the result of the latest Test only. Slide calls Overlaps directly, so its
        // trial steps do not change the flag.
        const bool overlap = Overlaps(s_, p);
        s_.overlapFlags[static_cast<size_t>(p)] = overlap;
        return !overlap;
    }

    // B is the box at the candidate point, taken before any turn. Parts of other kinds are turned
    // when they point the same way as their neighbour; right-angled ones are matched by corner
    // word through the action tables.
    void Orient(int p, const TRectPoints& B)
    {
        // The limit leaves room for candidates that start above the bottom edge. With an edge
        // distance of 10, a gap of 5 and a neighbour's bottom at 10, a right-angled candidate
        // starts with its bottom at 10 + 10 + 5 = 25, within the limit of 40.
        const bool firstRow = B.BottomLeft.Y <= 4.0 * s_.edge;
        if (Kind(p) != kKindRight) {
            TrianglePositionOf(L_.original, p, s_.currentWord.position);
            const std::string& reference =
                firstRow ? s_.firstRowWord.position : s_.lastPlaced.trianglePosition.position;
            if (reference == s_.currentWord.position && IsSideWord(s_.currentWord.position))
                TurnBoth(s_, p, 180.0);
        }
        Repaint(s_);
        Pause(s_, kPauseAtCandidate);
        if (Kind(p) != kKindRight)
            return;

        TriangleCornerPositionOf(L_.original, p, s_.currentWord.position, s_.messages);
        if (!firstRow) {
            Apply(s_, p, RightAngledUpperRowAction(s_.lastPlaced.trianglePosition.position, s_.currentWord.position));
            return;
        }
        std::string& F = s_.firstRowWord.position;
        if (s_.placedList.empty()) {
            // The first part has no neighbour, so its own corner serves as the first-row word.
            // Clearing the current word keeps the first-row table below from matching and acting
            // on the part a second time.
            if (F.empty()) {
                TriangleCornerPositionOf(L_.original, p, F, s_.messages);
                s_.currentWord.position.clear();
            }
            Apply(s_, p, RightAngledFirstPartAction(F));
        } else if (F.empty()) {
            // Takes the corner from the bottom-row part reaching furthest right. On equal right
            // edges the part placed earlier wins; if none qualifies, firstRowSource keeps its
            // former value.
            double right = kFirstRowSearchStart;
            for (int q : s_.placedList) {
                const TRectPoints b = KerfBox(s_, q);
                if (b.BottomLeft.Y < 4.0 * s_.edge && b.TopRight.X > right) {
                    right = b.TopRight.X;
                    s_.firstRowSource = q;
                }
            }
            TriangleCornerPositionOf(L_.original, s_.firstRowSource, F, s_.messages);
        }
        Apply(s_, p, RightAngledFirstRowAction(F, s_.currentWord.position));
    }

    // Slides the part towards Y = 0 until a test stops it or its kind's end rule holds.
    void Slide(int p)
    {
        const std::string kind = Kind(p);
        for (int step = 0; step < kSlideSteps; ++step) {
            StepBoth(s_, p, 0.0, kSlideStep);
            Repaint(s_);
            // The step is taken first and tested afterwards, so a blocked part is put back by one
            // step and ends at its last free position, which may be the start.
            if (!InsideSheet(s_, p) || Overlaps(s_, p)) {
                StepBoth(s_, p, 0.0, -kSlideStep);
                return;
            }
            // Shallow and acute parts stop as soon as their bottom is no more than 1 mm above the
            // last part's top, or anywhere below it. With that top at 100, a bottom at 60 ends the
            // slide after one step. Equilateral parts have no such rule and slide until blocked or
            // out of steps.
            const double bottom = KerfBox(s_, p).BottomLeft.Y;
            if ((kind == kKindShallow || kind == kKindAcute) && bottom <= T() + 1.0)
                return;
            // The lower bound lets a right-angled part standing beside the last one slide on: with
            // the top at 100, a bottom at 100.5 stops, one at 60 does not.
            if (kind == kKindRight && T() < bottom && bottom <= T() + 1.0)
                return;
        }
    }

    // The word of the part as the kind wants it, into the given variable.
    void WordOf(int p, std::string& word)
    {
        if (Kind(p) == kKindRight)
            TriangleCornerPositionOf(L_.original, p, word, s_.messages);
        else
            TrianglePositionOf(L_.original, p, word);
    }

    // Without a fresh request the loop works on whatever the candidate list holds; when that is
    // empty, the part goes straight to the parking move.
    void Place(int p, bool triangular)
    {
        bool found = false;
        if (triangular && !InsideSheet(s_, p)) {
            RecordCentres(s_, p);
            Candidates(p);
            if (s_.drawProgress)
                PublishTestLists(s_);
        }
        if (PollStop())
            return;

        for (const TTocka& c : s_.candidates) {
            // A marked point causes no move, turn or first test, but the slide and final test
            // below still run from where the part stands.
            if (c.X > -1.0 && c.Y > -1.0) {
                MoveBoth(s_, p, c.X, c.Y);
                const TRectPoints B = KerfBox(s_, p);
                Orient(p, B);
                // This result matters only if the poll below ends the loop: it then decides
                // whether the part is parked. Otherwise the test after the slide replaces it.
                found = Test(p);
                RecordCentres(s_, p);
            }
            Repaint(s_);
            Pause(s_, kPauseAfterFirstTest);
            if (PollStop())
                break;
            Slide(p);
            // The sheet test comes first, so a part outside the sheet keeps the overlap flag of
            // its earlier test.
            found = InsideSheet(s_, p) && Test(p);
            if (found)
                break;
        }

        if (!found) {
            const TRectPoints b = KerfBox(s_, p);
            // Scaled by the part's own box: a part of 200 x 100 is sent to (-2000, -100).
            MoveBoth(s_, p, -10.0 * RectWidth(b), -RectHeight(b));
        }
        Repaint(s_);
        // After a stop the part is not entered in the placed list, even when its first test had
        // passed.
        if (PollStop())
            return;

        if (found) {
            s_.placedList.push_back(p);
            TPatternDXFParameters& r = s_.records[static_cast<size_t>(p)];
            r.itemID = p;
            r.tableID = s_.input.currTableID;
            const TRectPoints B = KerfBox(s_, p);
            // Replaces the first-row word with the one the part has after its turns and slide, so
            // the next bottom-row part is oriented against its real position.
            if (B.BottomLeft.Y <= 3.0 * s_.edge)
                WordOf(p, s_.firstRowWord.position);
            std::string& word = Kind(p) == kKindRight ? s_.lastCornerWord.position : s_.lastSideWord.position;
            WordOf(p, word);
            // The next part reads these values: the box top ends its slide and the word steers its
            // orientation in upper rows.
            s_.lastPlaced.corners = B;
            s_.lastPlaced.trianglePosition.position = word;
            Repaint(s_);
            Pause(s_, kPauseAfterPlacing);
        }
        if (PollStop())
            return;
        // Emptied so that a part which requests no candidates does not walk through the points of
        // the part before it.
        s_.candidates.clear();
        Repaint(s_);
    }
};

} // namespace

// The rows bring the part's corner to the last part's side but the opposite height. For a last
// part at up-left, up-left is mirrored and turned, up-right turned and down-right mirrored, and
// all three end at down-left. A part already there has no row and stays as it is.
TOrientAction RightAngledUpperRowAction(const std::string& last, const std::string& current)
{
    struct TRow {
        const char* last;
        const char* current;
        TOrientAction action;
    };
    static const TRow kRows[] = {
        {kWordUpLeft, kWordUpLeft, TOrientAction::MirrorThenTurn},
        {kWordUpLeft, kWordUpRight, TOrientAction::Turn},
        {kWordUpLeft, kWordDownRight, TOrientAction::Mirror},
        {kWordUpRight, kWordUpRight, TOrientAction::MirrorThenTurn},
        {kWordUpRight, kWordUpLeft, TOrientAction::Turn},
        {kWordUpRight, kWordDownLeft, TOrientAction::Mirror},
        {kWordDownLeft, kWordDownLeft, TOrientAction::MirrorThenTurn},
        {kWordDownLeft, kWordUpRight, TOrientAction::Mirror},
        {kWordDownLeft, kWordDownRight, TOrientAction::Turn},
        {kWordDownRight, kWordDownRight, TOrientAction::MirrorThenTurn},
        {kWordDownRight, kWordUpLeft, TOrientAction::Mirror},
        {kWordDownRight, kWordDownLeft, TOrientAction::Turn},
    };
    for (const TRow& r : kRows)
        if (last == r.last && current == r.current)
            return r.action;
    return TOrientAction::None;
}

// Brings the corner diagonally opposite the first-row word, so up-left and down-right alternate
// along the row: after up-left, a part at down-left is mirrored to down-right. Other first-row
// words have no rows and give None.
TOrientAction RightAngledFirstRowAction(const std::string& firstRow, const std::string& current)
{
    struct TRow {
        const char* firstRow;
        const char* current;
        TOrientAction action;
    };
    static const TRow kRows[] = {
        {kWordUpLeft, kWordUpLeft, TOrientAction::Turn},
        {kWordUpLeft, kWordUpRight, TOrientAction::MirrorThenTurn},
        {kWordUpLeft, kWordDownLeft, TOrientAction::Mirror},
        {kWordDownRight, kWordDownRight, TOrientAction::Turn},
        {kWordDownRight, kWordDownLeft, TOrientAction::MirrorThenTurn},
        {kWordDownRight, kWordUpRight, TOrientAction::Mirror},
    };
    for (const TRow& r : kRows)
        if (firstRow == r.firstRow && current == r.current)
            return r.action;
    return TOrientAction::None;
}

// Each action ends with the corner at up-left, one of the two words the first-row table has rows
// for. From down-left, the turn gives up-right and the mirror up-left.
TOrientAction RightAngledFirstPartAction(const std::string& firstRow)
{
    if (firstRow == kWordDownLeft)
        return TOrientAction::TurnThenMirror;
    if (firstRow == kWordDownRight)
        return TOrientAction::Turn;
    if (firstRow == kWordUpRight)
        return TOrientAction::Mirror;
    return TOrientAction::None;
}

void PlacementLoop(Engine3RunState& s) { TPlacementLoop(s).Run(); }

} // namespace vlt3
