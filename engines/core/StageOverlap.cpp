#include "engines/core/StageOverlap.h"

#include "engines/core/CorePrimitives.h"
#include "engines/core/OverlapTests.h"
#include "geometry/BoundingRect.h"
#include "geometry/ContourEdgeIndex.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace stage {
namespace {

constexpr double kBoxOverlap = 1e-6;

const TContour* Outer(const PartsContoursList& set, int i)
{
    return PartSlotInRange(set, i) ? OuterContour(set, i) : nullptr;
}

int ContourCount(const PartsContoursList& set, int i) { return static_cast<int>(set[static_cast<size_t>(i)].size()); }

// The same point bit for bit (so every computation gives the same for either).
bool SamePoint(const TTocka& a, const TTocka& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

double Side(const TTocka& s, const TTocka& e, const TTocka& q)
{
    return (e.X - s.X) * (q.Y - s.Y) - (e.Y - s.Y) * (q.X - s.X);
}

// The ends of edge (c, d) lie on different sides of edge (a, b): exactly one side >= 0.
bool Straddles(const TTocka& a, const TTocka& b, const TTocka& c, const TTocka& d)
{
    return (Side(a, b, c) >= 0.0) != (Side(a, b, d) >= 0.0);
}

// The box the contour keeps (the kernel's, measured now when none is kept), when every
// bound lies strictly inside the kernel scan's start values: it then holds the contour's
// own smallest and largest coordinates and no point is NaN.
bool KeptContourBox(const TContour& c, TRectPoints& box)
{
    if (c.Count() <= 0)
        return false;
    box = BoundingRectOfContour(c);
    constexpr double s = tol::RectScanStart;
    return box.BottomLeft.X > -s && box.BottomLeft.X < s && box.BottomLeft.Y > -s && box.BottomLeft.Y < s &&
           box.TopRight.X > -s && box.TopRight.X < s && box.TopRight.Y > -s && box.TopRight.Y < s;
}

double ContourBoxArea(const PartsContoursList& set, int i, int k)
{
    const TContour* c = ContourAt(set, i, k);
    if (!c)
        return 0.0;
    TRectPoints r{};
    // A kept box within the scan's start values holds the points' own smallest and largest
    // coordinates (no NaN): those of ContourRect's scan.
    if (!KeptContourBox(*c, r))
        ContourRect(set, i, k, r);
    return RectArea(r);
}

// The box of points [0, count) of c; false when a coordinate is NaN (the window tests
// below then cannot be narrowed by boxes).
bool PointsBox(const TContour& c, int count, double& minX, double& minY, double& maxX, double& maxY)
{
    TRectPoints kept{};
    if (count == c.Count() && KeptContourBox(c, kept)) {
        // Both scans take the same points once their start values have gone.
        minX = kept.BottomLeft.X, minY = kept.BottomLeft.Y, maxX = kept.TopRight.X, maxY = kept.TopRight.Y;
        return true;
    }
    minX = minY = INFINITY;
    maxX = maxY = -INFINITY;
    for (int k = 0; k < count; ++k) {
        const TTocka& q = c[k];
        if (std::isnan(q.X) || std::isnan(q.Y))
            return false;
        minX = std::min(minX, q.X), maxX = std::max(maxX, q.X);
        minY = std::min(minY, q.Y), maxY = std::max(maxY, q.Y);
    }
    return true;
}

struct TBounds {
    double minX, minY, maxX, maxY;
};

TBounds EdgeBounds(const TTocka& a, const TTocka& b)
{
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

bool Meet(const TBounds& u, const TBounds& v, double slack)
{
    return u.minX <= v.maxX + slack && v.minX <= u.maxX + slack && u.minY <= v.maxY + slack &&
           v.minY <= u.maxY + slack;
}

// The edges (k, k + 1) of a contour's points taken in runs of kRunEdges: a run's box, that
// of its edges' ends, holds every edge's box, so a box test that fails for the run's box
// fails for each of its edges (every bound of an edge lies inside the run's, and adding the
// same slack keeps the order). Only for contours without a NaN point.
constexpr int kRunEdges = 16;

// The box of points [first, last] of c.
TBounds PointsBounds(const std::vector<TTocka>& c, int first, int last)
{
    TBounds b{c[static_cast<size_t>(first)].X, c[static_cast<size_t>(first)].Y, c[static_cast<size_t>(first)].X,
              c[static_cast<size_t>(first)].Y};
    for (int k = first + 1; k <= last; ++k) {
        const TTocka& q = c[static_cast<size_t>(k)];
        b.minX = std::min(b.minX, q.X), b.maxX = std::max(b.maxX, q.X);
        b.minY = std::min(b.minY, q.Y), b.maxY = std::max(b.maxY, q.Y);
    }
    return b;
}
TBounds PointsBounds(const TContour& c, int first, int last) { return PointsBounds(c.Points(), first, last); }

// The run boxes of the edges (k, k + 1), k < edges, of c: run r holds the edges from
// r * kRunEdges to RunEnd(r, edges).
void RunBounds(const TContour& c, int edges, std::vector<TBounds>& out)
{
    out.clear();
    for (int first = 0; first < edges; first += kRunEdges)
        out.push_back(PointsBounds(c, first, std::min(first + kRunEdges, edges)));
}

int RunEnd(int run, int edges) { return std::min((run + 1) * kRunEdges, edges); }

// What the tests of one position of a part keep about the contours they look at: run boxes
// (contours without a NaN point and of at least two points; runs over the edges (k, k + 1))
// and, for the inside tests, edge indexes. The tested part's run boxes are measured when
// first asked for, for this position only (it moves between tests), and its inside tests
// walk its edges; every other part's run boxes and indexes are kept in the worker's memo
// from test to test, over a copy of the contour's points, and made anew once a contour's
// points are no longer bit for bit those of the copy. An index answers each inside test as
// PointInContour does (TContourEdgeIndex::PtIn, the same crossing rule edge by edge).
class TTestShapes {
public:
    explicit TTestShapes(int tested) : tested_(tested) { ++Memo().position; }

    const std::vector<TBounds>& Runs(int part, int k, const TContour& c)
    {
        TMemo& memo = Memo();
        if (part == tested_) {
            TOwn& own = Slot(memo.tested, static_cast<size_t>(k));
            if (own.position != memo.position) {
                RunBounds(c, c.Count() - 1, own.runs);
                own.position = memo.position;
            }
            return own.runs;
        }
        TKept& kept = KeptFor(part, k, c);
        if (!kept.runsMeasured) {
            RunBounds(kept.points, kept.points.Count() - 1, kept.runs);
            kept.runsMeasured = true;
        }
        return kept.runs;
    }

    // The boxes of the tested part's edges (k, k + 1) of contour k, each bound widened by w
    // (minus w below, plus w above), measured once for this position.
    const std::vector<TBounds>& WindowedEdges(int k, const TContour& c, double w)
    {
        TMemo& memo = Memo();
        TOwn& own = Slot(memo.tested, static_cast<size_t>(k));
        if (own.edgesPosition != memo.position || !(own.edgesWindow == w)) {
            own.edges.clear();
            for (int i = 0; i + 1 < c.Count(); ++i) {
                const TTocka& a = c[i];
                const TTocka& b = c[i + 1];
                own.edges.push_back(TBounds{std::min(a.X, b.X) - w, std::min(a.Y, b.Y) - w, std::max(a.X, b.X) + w,
                                            std::max(a.Y, b.Y) + w});
            }
            own.edgesPosition = memo.position;
            own.edgesWindow = w;
        }
        return own.edges;
    }

    // A number that stays the same while the points of every contour of the part (another
    // part than the tested one) stay bit for bit the same, and is never handed out again
    // once they change; 0 when a contour slot is empty (such a part is not followed).
    uint64_t PartVersion(int part, const TPartContours& contours)
    {
        for (size_t k = 0; k < contours.size(); ++k) {
            if (!contours[k])
                return 0;
            KeptFor(part, static_cast<int>(k), *contours[k]);
        }
        TMemo& memo = Memo();
        return static_cast<size_t>(part) < memo.version.size() ? memo.version[static_cast<size_t>(part)] : 0;
    }

    // PointInContour(&c, X, negY) for contour k of part `part`.
    bool Inside(int part, int k, const TContour& c, double X, double negY)
    {
        if (part == tested_)
            return PointInContour(&c, X, negY);
        TKept& kept = KeptFor(part, k, c);
        if (!kept.index)
            kept.index = std::make_unique<TContourEdgeIndex>(kept.points, TEdgeIndexParts::InsideTestOnly);
        return kept.index->PtIn(X, negY);
    }

private:
    struct TOwn {
        uint64_t position = 0;
        std::vector<TBounds> runs;
        uint64_t edgesPosition = 0;
        double edgesWindow = 0.0;
        std::vector<TBounds> edges;   // WindowedEdges
    };
    struct TKept {
        uint64_t checkedAt = 0;   // the position whose test compared the points last
        TContour points;          // the points the runs and the index were made from
        bool runsMeasured = false;
        std::vector<TBounds> runs;
        std::unique_ptr<TContourEdgeIndex> index;   // over `points`
    };
    struct TMemo {
        uint64_t position = 0;                                  // grows with every tested position
        std::vector<TOwn> tested;                               // per contour of the tested part
        std::vector<std::vector<std::unique_ptr<TKept>>> kept;  // [part][contour]
        uint64_t versions = 0;                                  // versions handed out so far
        std::vector<uint64_t> version;                          // [part]: see PartVersion
    };
    static TMemo& Memo()
    {
        thread_local TMemo memo;
        return memo;
    }
    template <class T>
    static T& Slot(std::vector<T>& list, size_t at)
    {
        if (list.size() <= at)
            list.resize(at + 1);
        return list[at];
    }
    // The kept entry of contour k of part `part`, its points compared with c's once per
    // position (the set does not change during the tests of one position).
    TKept& KeptFor(int part, int k, const TContour& c)
    {
        TMemo& memo = Memo();
        std::unique_ptr<TKept>& entry = Slot(Slot(memo.kept, static_cast<size_t>(part)), static_cast<size_t>(k));
        if (!entry)
            entry = std::make_unique<TKept>();
        TKept& kept = *entry;
        if (kept.checkedAt == memo.position)
            return kept;
        kept.checkedAt = memo.position;
        const std::vector<TTocka>& was = std::as_const(kept.points).Points();
        const std::vector<TTocka>& now = c.Points();
        if (was.size() == now.size() &&
            (now.empty() || std::memcmp(was.data(), now.data(), now.size() * sizeof(TTocka)) == 0))
            return kept;
        kept.index.reset();
        kept.runsMeasured = false;
        kept.points.Points().assign(now.begin(), now.end());
        Slot(memo.version, static_cast<size_t>(part)) = ++memo.versions;
        return kept;
    }
    int tested_;
};

// Candidates known to lie apart from the tested part along a straight motion of it.
//
// The slides move a part in small steps along a line and test it after every step. Where a
// candidate lies apart from the part (the edge scan and the exact check both false) and
// the two boundaries stay farther than kApartMargin from each other over the part's straight
// path from there, both answers stay false at every position on that path: no edge crosses
// another, every tolerance of the exact check (kTouch, kInteriorProbe) lies far inside the
// margin, and two regions apart, or one in a hole of the other, cannot come to share area
// without their boundaries meeting. So the two tests are left out for such a candidate
// while the part has moved less than the path's clear length, and the answers are the ones
// the tests give.
//
// The motion is followed from an anchor: the tested part's contours as they were at a test.
// A later test of the same part whose contours are the anchor's translated (every point by
// the same offset within kRigid) lies at distance s along the anchor's direction, the
// direction of the first offset seen; any other position, a turn or another part starts a
// new anchor. A candidate's entry holds the distance `from` of its last full test that found
// it apart and, once the part has moved on from there, the clear length of the path beyond.
// Candidates are followed by their contours' version (TTestShapes::PartVersion).
constexpr double kApartMargin = 1e-2;
constexpr double kRigid = 1e-7;

// The points of a contour closed (the first point repeated at the end) in the frame whose x
// axis is a motion's direction, and the boxes of its edges in runs of kRunEdges.
struct TFramed {
    std::vector<TTocka> points;
    std::vector<TBounds> runs;
};

// Frames n points (n >= 1) along unit direction v, moved by `shift` along it.
void Frame(const TTocka* pts, size_t n, const TTocka& v, double shift, TFramed& out)
{
    out.points.clear();
    out.runs.clear();
    if (n == 0)
        return;
    for (size_t i = 0; i <= n; ++i) {
        const TTocka& q = pts[i % n];
        out.points.push_back(TTocka{q.X * v.X + q.Y * v.Y + shift, q.Y * v.X - q.X * v.Y});
    }
    const int edges = static_cast<int>(n);   // (i, i + 1) for i < n, the last one closing
    for (int first = 0; first < edges; first += kRunEdges)
        out.runs.push_back(PointsBounds(out.points, first, std::min(first + kRunEdges, edges)));
}

// The x range [lo, hi] of the points of segment (a, b) widened by the square of half side m,
// at height y; false when the widened segment does not reach that height.
bool Band(double y, const TTocka& a, const TTocka& b, double m, double& lo, double& hi)
{
    const double dy = b.Y - a.Y;
    double s0 = 0.0, s1 = 1.0;
    if (dy == 0.0) {
        if (!(std::fabs(y - a.Y) <= m))
            return false;
    } else {
        s0 = (y - m - a.Y) / dy;
        s1 = (y + m - a.Y) / dy;
        if (s0 > s1)
            std::swap(s0, s1);
        s0 = std::max(s0, 0.0);
        s1 = std::min(s1, 1.0);
        if (!(s0 <= s1))
            return false;
    }
    const double xa = a.X + s0 * (b.X - a.X), xb = a.X + s1 * (b.X - a.X);
    lo = std::min(xa, xb) - m;
    hi = std::max(xa, xb) + m;
    return true;
}

// The first shift t >= 0 along +x at which edge (p0, p1), shifted by t, comes within m of
// edge (q0, q1) in the maximum norm (which never exceeds the Euclidean distance); +inf
// when it never does. Two segments apart are nearest at an end of one of them, so the
// first time they come that near is the first time one end comes that near the other
// segment. An edge may be a single point (p0 = p1).
double EnterShift(const TTocka& p0, const TTocka& p1, const TTocka& q0, const TTocka& q1, double m)
{
    double t = INFINITY, lo = 0.0, hi = 0.0;
    for (const TTocka* p : {&p0, &p1})   // an end of the moving edge runs into (q0, q1)
        if (Band(p->Y, q0, q1, m, lo, hi) && p->X <= hi)
            t = std::min(t, std::max(0.0, lo - p->X));
    for (const TTocka* q : {&q0, &q1})   // the moving edge runs onto an end of (q0, q1)
        if (Band(q->Y, p0, p1, m, lo, hi) && q->X - lo >= 0.0)
            t = std::min(t, std::max(0.0, q->X - hi));
    return t;
}

// The smallest of `clear` and the shift along +x after which some edge of the moving
// contour P, placed `shiftP` further along +x, comes within m of some edge of the fixed
// contour J (both framed); 0 when they lie that near already.
double FramedClearLength(const TFramed& P, const TFramed& J, double m, double clear, double shiftP = 0.0)
{
    const int nP = static_cast<int>(P.points.size()) - 1, nJ = static_cast<int>(J.points.size()) - 1;
    for (size_t rp = 0; rp < P.runs.size(); ++rp) {
        const TBounds& R = P.runs[rp];
        const TBounds A{R.minX + shiftP, R.minY, R.maxX + shiftP, R.maxY};
        for (size_t rj = 0; rj < J.runs.size(); ++rj) {
            const TBounds& B = J.runs[rj];
            // Apart across the motion, behind the moving run, or farther ahead than the clear
            // length found so far: no pair of their edges shortens it.
            if (B.minY > A.maxY + m || B.maxY < A.minY - m || B.maxX < A.minX - m || B.minX - A.maxX - m >= clear)
                continue;
            const int pEnd = std::min(static_cast<int>(rp + 1) * kRunEdges, nP);
            const int jEnd = std::min(static_cast<int>(rj + 1) * kRunEdges, nJ);
            for (int i = static_cast<int>(rp) * kRunEdges; i < pEnd; ++i) {
                const TTocka& u0 = P.points[static_cast<size_t>(i)];
                const TTocka& u1 = P.points[static_cast<size_t>(i) + 1];
                const TTocka p0{u0.X + shiftP, u0.Y}, p1{u1.X + shiftP, u1.Y};
                const TBounds e = EdgeBounds(p0, p1);
                if (B.minY > e.maxY + m || B.maxY < e.minY - m || B.maxX < e.minX - m || B.minX - e.maxX - m >= clear)
                    continue;
                for (int k = static_cast<int>(rj) * kRunEdges; k < jEnd; ++k) {
                    const TTocka& q0 = J.points[static_cast<size_t>(k)];
                    const TTocka& q1 = J.points[static_cast<size_t>(k) + 1];
                    const TBounds f = EdgeBounds(q0, q1);
                    if (f.minY > e.maxY + m || f.maxY < e.minY - m || f.maxX < e.minX - m ||
                        f.minX - e.maxX - m >= clear)
                        continue;
                    clear = std::min(clear, EnterShift(p0, p1, q0, q1, m));
                    if (clear <= 0.0)
                        return 0.0;
                }
            }
        }
    }
    return clear;
}

// The smallest of `clear` and the clear length of each framed moving contour, placed
// `shiftP` further along the motion, against each framed fixed one.
double ClearLengthAgainst(const std::vector<TFramed>& moving, const std::vector<TFramed>& fixed, double m,
                          double clear, double shiftP = 0.0)
{
    for (const TFramed& J : fixed)
        for (const TFramed& P : moving) {
            clear = FramedClearLength(P, J, m, clear, shiftP);
            if (clear <= 0.0)
                return 0.0;
        }
    return clear;
}

// Every point of every contour of the part is finite (no contour slot empty).
bool AllFinite(const TPartContours& part)
{
    for (const PContour& c : part) {
        if (!c)
            return false;
        for (const TTocka& q : std::as_const(*c).Points())
            if (!std::isfinite(q.X) || !std::isfinite(q.Y))
                return false;
    }
    return true;
}

// The contours of part j framed along v, kept per worker for the few directions the slides
// move in while j's contours stay bit for bit the same.
const std::vector<TFramed>& FramedPart(TTestShapes& shapes, const PartsContoursList& set, int j, const TTocka& v)
{
    struct TKeptFrame {
        uint64_t version = 0;
        TTocka v{};
        std::vector<TFramed> frames;
    };
    constexpr size_t kDirections = 6;   // as many as the slide probes have
    thread_local std::vector<std::array<TKeptFrame, kDirections>> kept;
    thread_local std::vector<TFramed> scratch;
    const TPartContours& part = set[static_cast<size_t>(j)];
    const auto frame = [&](std::vector<TFramed>& out) {
        out.resize(part.size());
        for (size_t k = 0; k < part.size(); ++k)
            Frame(std::as_const(*part[k]).data(), static_cast<size_t>(part[k]->Count()), v, 0.0, out[k]);
        return std::cref(out);
    };
    const uint64_t version = shapes.PartVersion(j, part);
    if (version == 0)
        return frame(scratch);
    if (kept.size() <= static_cast<size_t>(j))
        kept.resize(static_cast<size_t>(j) + 1);
    std::array<TKeptFrame, kDirections>& slots = kept[static_cast<size_t>(j)];
    TKeptFrame* free = nullptr;
    for (TKeptFrame& e : slots) {
        if (e.version == version && SamePoint(e.v, v))
            return e.frames;
        if (!free && e.version != version)
            free = &e;   // made for contours that are no longer there
    }
    TKeptFrame& e = free ? *free : slots[static_cast<size_t>(version % kDirections)];
    e.version = version;
    e.v = v;
    return frame(e.frames);
}

// Every point of part j is finite (kept per worker while j's contours stay the same).
bool FinitePart(TTestShapes& shapes, const PartsContoursList& set, int j)
{
    thread_local std::vector<std::pair<uint64_t, bool>> kept;   // [part]: version, answer
    const TPartContours& part = set[static_cast<size_t>(j)];
    const uint64_t version = shapes.PartVersion(j, part);
    if (version == 0)
        return AllFinite(part);
    if (kept.size() <= static_cast<size_t>(j))
        kept.resize(static_cast<size_t>(j) + 1);
    std::pair<uint64_t, bool>& e = kept[static_cast<size_t>(j)];
    if (e.first != version)
        e = {version, AllFinite(part)};
    return e.second;
}

class TMotionMemo {
public:
    struct TMotion {
        bool known = false;   // the part's position along its anchor's motion is known
        double s = 0.0;       // its distance from the anchor along the motion
    };

    static TMotionMemo& Get()
    {
        thread_local TMotionMemo memo;
        return memo;
    }

    // Where the tested part p lies along the anchor's motion; starts a new anchor when it
    // is not a translation of it along its direction.
    TMotion Locate(const TPartContours& part, int p)
    {
        TTocka d{};
        if (anchor_.part == p && Translated(part, d)) {
            if (!anchor_.directed) {
                const double len = std::hypot(d.X, d.Y);
                if (len <= 10.0 * kRigid)
                    return {true, 0.0};
                anchor_.directed = true;
                anchor_.v = TTocka{d.X / len, d.Y / len};
                return {true, len};
            }
            const TTocka& v = anchor_.v;
            const double along = d.X * v.X + d.Y * v.Y;
            const double across = std::fabs(d.X * v.Y - d.Y * v.X);
            if (across <= kRigid && along >= -kRigid)
                return {true, along};
        }
        return NewAnchor(part, p) ? TMotion{true, 0.0} : TMotion{};
    }

    // Both tests of candidate j (contours `partJ`, version `version`) would say apart with
    // the tested part where Locate found it.
    bool KnownApart(const TMotion& m, int j, uint64_t version, const TPartContours& partJ, TTestShapes& shapes,
                    const PartsContoursList& set)
    {
        if (!m.known || version == 0 || static_cast<size_t>(j) >= entries_.size())
            return false;
        TEntry& e = entries_[static_cast<size_t>(j)];
        if (e.anchor != anchor_.id || e.version != version || e.contours != partJ.size() || m.s < e.from - kRigid)
            return false;
        if (!anchor_.directed)
            return false;   // no motion seen yet: no path to measure
        if (!e.swept) {
            if (!anchor_.framed) {
                anchor_.frame.resize(anchor_.points.size());
                for (size_t k = 0; k < anchor_.points.size(); ++k)
                    Frame(anchor_.points[k].data(), anchor_.points[k].size(), anchor_.v, 0.0, anchor_.frame[k]);
                anchor_.framed = true;
            }
            e.clear = ClearLengthAgainst(anchor_.frame, FramedPart(shapes, set, j, anchor_.v), kApartMargin, INFINITY,
                                         e.from);
            e.swept = true;
        }
        return e.clear > 0.0 && m.s <= e.from + e.clear;
    }

    // Both tests found candidate j apart from the tested part where Locate found it.
    void FoundApart(const TMotion& m, int j, uint64_t version, const TPartContours& partJ)
    {
        if (!m.known || version == 0 || j < 0)
            return;
        if (entries_.size() <= static_cast<size_t>(j))
            entries_.resize(static_cast<size_t>(j) + 1);
        entries_[static_cast<size_t>(j)] = TEntry{anchor_.id, version, partJ.size(), m.s, false, 0.0};
    }

private:
    struct TEntry {
        uint64_t anchor = 0;
        uint64_t version = 0;
        size_t contours = 0;
        double from = 0.0;    // distance along the motion of the last full test that found it apart
        bool swept = false;   // clear measured
        double clear = 0.0;   // clear length of the path beyond `from`
    };
    struct TAnchor {
        uint64_t id = 0;
        int part = -1;
        std::vector<std::vector<TTocka>> points;   // per contour, as they were at the anchor
        bool directed = false;
        TTocka v{};                                 // the motion's direction (unit length)
        bool framed = false;
        std::vector<TFramed> frame;                 // `points` in the motion's frame
    };

    // part's contours are those of the anchor translated by d.
    bool Translated(const TPartContours& part, TTocka& d) const
    {
        if (part.size() != anchor_.points.size() || part.empty() || !part[0] || part[0]->Empty() ||
            anchor_.points[0].empty())
            return false;
        const TTocka& first = std::as_const(*part[0])[0];
        d = TTocka{first.X - anchor_.points[0][0].X, first.Y - anchor_.points[0][0].Y};
        for (size_t k = 0; k < part.size(); ++k) {
            const std::vector<TTocka>& was = anchor_.points[k];
            if (!part[k] || static_cast<size_t>(part[k]->Count()) != was.size())
                return false;
            const TTocka* now = std::as_const(*part[k]).data();
            for (size_t i = 0; i < was.size(); ++i)
                // Written so that a NaN anywhere fails the comparison.
                if (!(std::fabs(now[i].X - was[i].X - d.X) <= kRigid && std::fabs(now[i].Y - was[i].Y - d.Y) <= kRigid))
                    return false;
        }
        return true;
    }

    bool NewAnchor(const TPartContours& part, int p)
    {
        anchor_.id = ++anchors_;
        anchor_.part = -1;
        anchor_.directed = false;
        anchor_.framed = false;
        if (part.empty() || !part[0] || part[0]->Empty())
            return false;
        anchor_.points.resize(part.size());
        for (size_t k = 0; k < part.size(); ++k) {
            if (!part[k])
                return false;
            const std::vector<TTocka>& points = std::as_const(*part[k]).Points();
            for (const TTocka& q : points)
                if (!std::isfinite(q.X) || !std::isfinite(q.Y))
                    return false;
            anchor_.points[k].assign(points.begin(), points.end());
        }
        anchor_.part = p;
        return true;
    }

    uint64_t anchors_ = 0;
    TAnchor anchor_;
    std::vector<TEntry> entries_;   // [candidate part]
};

// Some pair of edges, one of q's (k, k + 1) and one of P's (i, i + 1), lies within the window
// w of each other (their boxes, each bound widened by w) and straddles. Neither contour has a
// NaN point; p* is P's box and edgesP the boxes of P's edges widened by w. The runs skip only
// pairs that the window rules out: a pair's box test fails whenever that of their runs fails.
bool PairsStraddle(const TContour& outerP, int n, const std::vector<TBounds>& runsP,
                   const std::vector<TBounds>& edgesP, const TContour& q, const std::vector<TBounds>& runsQ,
                   double pMinX, double pMinY, double pMaxX, double pMaxY, double w, int& edgeQ, int& edgeP)
{
    thread_local std::vector<int> nearRuns;   // P's runs within the window of q's run
    const int m = q.Count() - 1;              // q's edges (k, k + 1)
    for (int r = 0; r < static_cast<int>(runsQ.size()); ++r) {
        const TBounds& B = runsQ[static_cast<size_t>(r)];
        if (B.maxX < pMinX - w || B.minX > pMaxX + w || B.maxY < pMinY - w || B.minY > pMaxY + w)
            continue;
        nearRuns.clear();
        for (int t = 0; t < static_cast<int>(runsP.size()); ++t) {
            const TBounds& C = runsP[static_cast<size_t>(t)];
            if (!(B.maxX < C.minX - w || B.minX > C.maxX + w || B.maxY < C.minY - w || B.minY > C.maxY + w))
                nearRuns.push_back(t);
        }
        if (nearRuns.empty())
            continue;
        for (int k = r * kRunEdges; k < RunEnd(r, m); ++k) {
            const TTocka& a = q[k];
            const TTocka& b = q[k + 1];
            const double jMinX = std::min(a.X, b.X), jMaxX = std::max(a.X, b.X);
            const double jMinY = std::min(a.Y, b.Y), jMaxY = std::max(a.Y, b.Y);
            if (jMaxX < pMinX - w || jMinX > pMaxX + w || jMaxY < pMinY - w || jMinY > pMaxY + w)
                continue;
            for (const int t : nearRuns) {
                const TBounds& C = runsP[static_cast<size_t>(t)];
                if (jMaxX < C.minX - w || jMinX > C.maxX + w || jMaxY < C.minY - w || jMinY > C.maxY + w)
                    continue;
                // The side of P's point `sided` of the line through (a, b), when known: an
                // edge's end is the next edge's start.
                int sided = -1;
                bool sideOfSided = false;
                for (int i = t * kRunEdges; i < RunEnd(t, n); ++i) {
                    const TBounds& E = edgesP[static_cast<size_t>(i)];
                    if (jMaxX < E.minX || jMinX > E.maxX || jMaxY < E.minY || jMinY > E.maxY)
                        continue;
                    const TTocka& c = outerP[i];
                    const TTocka& d = outerP[i + 1];
                    const bool sideC = sided == i ? sideOfSided : Side(a, b, c) >= 0.0;
                    const bool sideD = Side(a, b, d) >= 0.0;
                    sided = i + 1;
                    sideOfSided = sideD;
                    if (sideC != sideD && Straddles(c, d, a, b)) {   // Straddles(a, b, c, d) as well
                        edgeQ = k;
                        edgeP = i;
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// A pair of edges found straddling each other: edge (edgeJ, edgeJ + 1) of contour `contour`
// of part j and edge (edgeP, edgeP + 1) of the tested part p's outer contour.
struct TCrossing {
    int p = -1, j = -1, contour = -1, edgeJ = -1, edgeP = -1;
};

// Step 5: the edges of j's contours against the edges of P's outer contour. A pair of
// edges is compared only when their boxes lie within kEdgeWindow of each other; an edge of
// one part farther than that from the other's whole box meets no edge of it in the window,
// so both sides are first narrowed by the boxes (the same pairs are compared). A pair found
// by the runs is written to `found`.
bool EdgeScan(const TContour& outerP, const TPartContours& contoursJ, int p, int j, TTestShapes& shapes,
              TCrossing& found)
{
    const int n = outerP.Count() - 1;   // index of P's last point
    if (n < 1)
        return false;
    constexpr double w = kEdgeWindow;
    double pMinX, pMinY, pMaxX, pMaxY;
    const bool pBoxed = PointsBox(outerP, n + 1, pMinX, pMinY, pMaxX, pMaxY);
    // An edge whose ends are the same point crosses nothing (both ends lie on the same side
    // of every line): a contour that repeats its first point has such a closing edge.
    const bool pClosed = SamePoint(outerP[0], outerP[n]);
    for (size_t k = 0; k < contoursJ.size(); ++k) {
        const PContour& cj = contoursJ[k];
        if (!cj || cj->Count() < 2)
            continue;
        const TContour& q = *cj;
        const int m = q.Count();
        double jMinX0, jMinY0, jMaxX0, jMaxY0;
        const bool boxed = pBoxed && PointsBox(q, m, jMinX0, jMinY0, jMaxX0, jMaxY0);
        const bool qClosed = SamePoint(q[m - 1], q[0]);
        // A closed contour beyond the window of P's box meets no edge of P in the window,
        // and neither closing edge crosses anything: nothing below can answer true.
        if (boxed && pClosed && qClosed &&
            (jMaxX0 < pMinX - w || jMinX0 > pMaxX + w || jMaxY0 < pMinY - w || jMinY0 > pMaxY + w))
            continue;
        if (boxed) {
            // No NaN point in either contour: the pairs within the window by runs of edges.
            int edgeJ = -1, edgeP = -1;
            if (PairsStraddle(outerP, n, shapes.Runs(p, 0, outerP), shapes.WindowedEdges(0, outerP, w), q,
                              shapes.Runs(j, static_cast<int>(k), q), pMinX, pMinY, pMaxX, pMaxY, w, edgeJ, edgeP)) {
                found = TCrossing{p, j, static_cast<int>(k), edgeJ, edgeP};
                return true;
            }
            if (!pClosed)
                for (int k = 0; k + 1 < m; ++k)
                    if (EdgesCross(q[k], q[k + 1], outerP[0], outerP[n]))
                        return true;
        } else {
            // Every pair, the window test taking what the NaN coordinates leave to compare.
            for (int k = 0; k + 1 < m; ++k) {
                const TTocka& a = q[k];
                const TTocka& b = q[k + 1];
                const double jMinX = std::min(a.X, b.X), jMaxX = std::max(a.X, b.X);
                const double jMinY = std::min(a.Y, b.Y), jMaxY = std::max(a.Y, b.Y);
                for (int i = 0; i < n; ++i) {
                    const TTocka& c = outerP[i];
                    const TTocka& d = outerP[i + 1];
                    if (jMaxX < std::min(c.X, d.X) - w || jMinX > std::max(c.X, d.X) + w ||
                        jMaxY < std::min(c.Y, d.Y) - w || jMinY > std::max(c.Y, d.Y) + w)
                        continue;
                    if (Straddles(a, b, c, d) && Straddles(c, d, a, b))
                        return true;
                }
                if (!pClosed && EdgesCross(a, b, outerP[0], outerP[n]))
                    return true;
            }
        }
        // j's closing edge against every edge of P, as P's closing edge meets every edge of j.
        if (qClosed)
            continue;
        const TTocka& a = q[m - 1];
        const TTocka& b = q[0];
        for (int i = 0; i < n; ++i)
            if (EdgesCross(a, b, outerP[i], outerP[i + 1]))
                return true;
        if (EdgesCross(a, b, outerP[0], outerP[n]))
            return true;
    }
    return false;
}

// The exact check behind the rules: do the two parts' regions (outer contour less holes)
// share area? Contact along an edge or at a vertex is no overlap; a boundary that lies
// within kTouch of the other's boundary counts as contact.
//
// Each edge of one part (every contour, open contours closed) is cut where the other's
// boundary meets it; a piece whose midpoint lies strictly in the other's body is an
// overlap. When no piece of either boundary lies strictly inside the other, the two regions
// are either apart or the same region (one region's interior is connected and meets no
// boundary of the other, so it lies wholly inside or wholly outside it): a point just
// inside one part's region then tells which.
constexpr double kTouch = 1e-6;
// The distance from a boundary at which the last step probes a region's interior: clear of
// kTouch, and far below any part's size.
constexpr double kInteriorProbe = 1e-3;

// Calls f(a, b) for every edge of the contour, the closing edge included when the contour
// does not repeat its first point.
template <class F>
void ForEachEdge(const TContour& c, F&& f)
{
    const int m = c.Count();
    for (int k = 0; k + 1 < m; ++k)
        f(c[k], c[k + 1]);
    if (m >= 3 && (c[m - 1].X != c[0].X || c[m - 1].Y != c[0].Y))
        f(c[m - 1], c[0]);
}

// ForEachEdge over a contour without a NaN point, where a run of edges whose run box does
// not meet `box` (Meet with `slack`) is passed over: skipped() is called once for it instead
// (none of its edges' boxes meets `box`). f returns true to stop.
template <class F, class S>
void ForEachEdgeNear(const TContour& c, const std::vector<TBounds>& runs, const TBounds& box, double slack, F&& f,
                     S&& skipped)
{
    const int m = c.Count();
    for (int first = 0; first + 1 < m; first += kRunEdges) {
        const int last = std::min(first + kRunEdges, m - 1);
        if (!Meet(runs[static_cast<size_t>(first / kRunEdges)], box, slack)) {
            skipped();
            continue;
        }
        for (int k = first; k < last; ++k)
            if (f(c[k], c[k + 1]))
                return;
    }
    if (m >= 3 && (c[m - 1].X != c[0].X || c[m - 1].Y != c[0].Y))
        f(c[m - 1], c[0]);
}

// Whether pred(a, b) holds for some edge of the contour (taken in ForEachEdge's order).
template <class P>
bool AnyEdge(const TContour& c, P&& pred)
{
    const int m = c.Count();
    for (int k = 0; k + 1 < m; ++k)
        if (pred(c[k], c[k + 1]))
            return true;
    return m >= 3 && (c[m - 1].X != c[0].X || c[m - 1].Y != c[0].Y) && pred(c[m - 1], c[0]);
}

double SegmentDistance(const TTocka& q, const TTocka& a, const TTocka& b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((q.X - a.X) * dx + (q.Y - a.Y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.X + t * dx - q.X, ey = a.Y + t * dy - q.Y;
    return std::sqrt(ex * ex + ey * ey);
}

// q lies farther than twice kTouch outside the box: no edge inside the box comes within
// kTouch of q, the rounding of SegmentDistance included (far below 1e-6 for coordinates
// inside the box scan's start values, which a kept contour box and every edge box inside
// it respect).
bool FarFromBounds(const TBounds& b, const TTocka& q)
{
    constexpr double m = 2.0 * kTouch;
    return q.X < b.minX - m || q.X > b.maxX + m || q.Y < b.minY - m || q.Y > b.maxY + m;
}

// Some edge of contour k of part i lies within kTouch of q.
bool NearContour(const TContour& c, int i, int k, TTestShapes& shapes, const TTocka& q)
{
    TRectPoints box{};
    // Off a kept box, no edge of the contour is near; within it, nor is an edge whose own
    // box lies that far off.
    const bool bounded = KeptContourBox(c, box);
    if (bounded && FarFromBounds(TBounds{box.BottomLeft.X, box.BottomLeft.Y, box.TopRight.X, box.TopRight.Y}, q))
        return false;
    const auto nearEdge = [&](const TTocka& a, const TTocka& b) {
        return !(bounded && FarFromBounds(EdgeBounds(a, b), q)) && SegmentDistance(q, a, b) <= kTouch;
    };
    if (!bounded)
        return AnyEdge(c, nearEdge);
    // A run of edges whose box lies that far off holds no near edge either.
    bool near = false;
    ForEachEdgeNear(
        c, shapes.Runs(i, k, c), TBounds{q.X, q.Y, q.X, q.Y}, 2.0 * kTouch,
        [&](const TTocka& a, const TTocka& b) { return near = nearEdge(a, b); }, [] {});
    return near;
}

// PointInPartBody(set, b, X, Y), the contours' inside tests taken through `shapes`.
bool InBody(const PartsContoursList& set, int b, double X, double Y, TTestShapes& shapes)
{
    const TContour* outer = Outer(set, b);
    if (!outer || outer->Count() < 3 || !shapes.Inside(b, 0, *outer, X, -Y))
        return false;
    for (int h = 1; h < ContourCount(set, b); ++h) {
        const TContour* hole = ContourAt(set, b, h);
        if (hole && hole->Count() >= 3 && shapes.Inside(b, h, *hole, X, -Y))
            return false;
    }
    return true;
}

// In the part's body and farther than kTouch from each of its boundaries.
bool StrictlyInBody(const PartsContoursList& set, int i, const TTocka& q, TTestShapes& shapes)
{
    const TPartContours& part = set[static_cast<size_t>(i)];
    for (size_t k = 0; k < part.size(); ++k)
        if (part[k] && part[k]->Count() >= 2 && NearContour(*part[k], i, static_cast<int>(k), shapes, q))
            return false;
    return InBody(set, i, q.X, q.Y, shapes);
}

// The parameters along edge (s, e) at which edge (u, v) meets it: the crossing point of
// the two lines when it lies on both edges, and the ends of (u, v) that lie on (s, e).
void CutPoints(const TTocka& s, const TTocka& e, const TTocka& u, const TTocka& v, std::vector<double>& ts)
{
    const double dx = e.X - s.X, dy = e.Y - s.Y;
    const double len2 = dx * dx + dy * dy;
    if (len2 <= 0.0)
        return;
    const auto along = [&](const TTocka& q) {
        if (SegmentDistance(q, s, e) <= kTouch)
            ts.push_back(std::clamp(((q.X - s.X) * dx + (q.Y - s.Y) * dy) / len2, 0.0, 1.0));
    };
    along(u);
    along(v);
    const double fx = v.X - u.X, fy = v.Y - u.Y;
    const double den = dx * fy - dy * fx;
    if (std::fabs(den) <= 1e-12 * std::sqrt(len2 * (fx * fx + fy * fy)))
        return;   // parallel: only the ends above cut
    const double t = ((u.X - s.X) * fy - (u.Y - s.Y) * fx) / den;
    const double w = ((u.X - s.X) * dy - (u.Y - s.Y) * dx) / den;
    if (t > 0.0 && t < 1.0 && w >= 0.0 && w <= 1.0)
        ts.push_back(t);
}

struct TEdge {
    TTocka a, b;
    TBounds box;
    bool bounded;   // of a contour whose kept box holds it (FarFromBounds applies)
};

// Edge e lies within kTouch of q.
bool NearEdge(const TEdge& e, const TTocka& q)
{
    return !(e.bounded && FarFromBounds(e.box, q)) && SegmentDistance(q, e.a, e.b) <= kTouch;
}

// In b's body and farther than kTouch from its boundary; near holds b's edges that can lie
// within kTouch of a point of the common box.
bool StrictlyInBodyNear(const PartsContoursList& set, int b, const TTocka& q, const std::vector<TEdge>& near,
                        const TBounds& common, TTestShapes& shapes)
{
    if (q.X < common.minX - kTouch || q.X > common.maxX + kTouch || q.Y < common.minY - kTouch ||
        q.Y > common.maxY + kTouch)
        return false;   // outside b's box
    if (!InBody(set, b, q.X, q.Y, shapes))
        return false;
    return std::none_of(near.begin(), near.end(), [&q](const TEdge& e) { return NearEdge(e, q); });
}

// Some piece of a's boundary lies strictly in b's body. Along a contour the answer changes
// only where the two boundaries meet, so an edge that meets none of b's edges takes the
// answer of the edge before it; an edge outside the common box lies outside b.
bool BoundaryPieceInside(const PartsContoursList& set, int a, int b, const TBounds& common, TTestShapes& shapes)
{
    thread_local std::vector<TEdge> near;
    thread_local std::vector<double> ts;
    near.clear();
    // A contour whose box misses the common box (with the slack of the test) has no edge
    // that meets it: its edges lie in its box.
    const auto missesCommon = [&common](const TContour& c, double slack) {
        TRectPoints box{};
        return KeptContourBox(c, box) &&
               !Meet(TBounds{box.BottomLeft.X, box.BottomLeft.Y, box.TopRight.X, box.TopRight.Y}, common, slack);
    };
    const TPartContours& partB = set[static_cast<size_t>(b)];
    for (size_t k = 0; k < partB.size(); ++k) {
        const PContour& c = partB[k];
        if (!c || c->Count() < 2 || missesCommon(*c, 2.0 * kTouch))
            continue;
        TRectPoints box{};
        const bool bounded = KeptContourBox(*c, box);
        const auto keep = [&](const TTocka& u, const TTocka& v) {
            const TBounds eb = EdgeBounds(u, v);
            if (Meet(eb, common, 2.0 * kTouch))
                near.push_back({u, v, eb, bounded});
            return false;
        };
        if (bounded)
            ForEachEdgeNear(*c, shapes.Runs(b, static_cast<int>(k), *c), common, 2.0 * kTouch, keep, [] {});
        else
            ForEachEdge(*c, keep);
    }
    const TPartContours& partA = set[static_cast<size_t>(a)];
    for (size_t k = 0; k < partA.size(); ++k) {
        const PContour& c = partA[k];
        // Every edge of a contour outside the common box lies outside b: nothing found.
        if (!c || c->Count() < 2 || missesCommon(*c, kTouch))
            continue;
        TRectPoints box{};
        const bool bounded = KeptContourBox(*c, box);
        bool outside = false;   // the previous piece is known to lie outside b
        bool found = false;
        // An edge outside the common box leaves the piece after it outside b, as does a run
        // of such edges.
        const auto leftOutside = [&outside] { outside = true; };
        const auto piece = [&](const TTocka& s, const TTocka& e) {
            if (found)
                return true;
            const TBounds eb = EdgeBounds(s, e);
            if (!Meet(eb, common, kTouch)) {
                leftOutside();
                return false;
            }
            ts.assign({0.0, 1.0});
            bool contact = false;
            for (const TEdge& q : near) {
                if (!Meet(eb, q.box, kTouch))
                    continue;
                const size_t before = ts.size();
                CutPoints(s, e, q.a, q.b, ts);
                contact = contact || ts.size() > before || NearEdge(q, s) || NearEdge(q, e);
            }
            if (!contact && outside)
                return false;   // still outside
            std::sort(ts.begin(), ts.end());
            bool lastOutside = false;
            for (size_t k = 0; k + 1 < ts.size() && !found; ++k) {
                if (ts[k + 1] - ts[k] <= 0.0)
                    continue;
                const double t = 0.5 * (ts[k] + ts[k + 1]);
                const TTocka mid{s.X + t * (e.X - s.X), s.Y + t * (e.Y - s.Y)};
                found = StrictlyInBodyNear(set, b, mid, near, common, shapes);
                // A piece neither inside nor on b's boundary lies outside it.
                lastOutside = !found && std::none_of(near.begin(), near.end(),
                                                     [&mid](const TEdge& q) { return NearEdge(q, mid); });
            }
            outside = lastOutside;
            return found;
        };
        if (bounded)
            ForEachEdgeNear(*c, shapes.Runs(a, static_cast<int>(k), *c), common, kTouch, piece, leftOutside);
        else
            ForEachEdge(*c, piece);
        if (found)
            return true;
    }
    return false;
}

// A point just inside a's region, beside the middle of the longest edge of its outer
// contour; false when neither side of that edge is strictly inside a (a sliver).
bool InteriorPoint(const PartsContoursList& set, int a, TTocka& out, TTestShapes& shapes)
{
    const TContour* outer = OuterContour(set, a);
    if (!outer)
        return false;
    double best = 0.0;
    TTocka s{}, e{};
    ForEachEdge(*outer, [&](const TTocka& u, const TTocka& v) {
        const double l = (v.X - u.X) * (v.X - u.X) + (v.Y - u.Y) * (v.Y - u.Y);
        if (l > best) {
            best = l;
            s = u;
            e = v;
        }
    });
    const double len = std::sqrt(best);
    if (len <= 4.0 * kInteriorProbe)
        return false;
    const double nx = -(e.Y - s.Y) / len * kInteriorProbe, ny = (e.X - s.X) / len * kInteriorProbe;
    const TTocka mid{0.5 * (s.X + e.X), 0.5 * (s.Y + e.Y)};
    for (const TTocka q : {TTocka{mid.X + nx, mid.Y + ny}, TTocka{mid.X - nx, mid.Y - ny}})
        if (StrictlyInBody(set, a, q, shapes)) {
            out = q;
            return true;
        }
    return false;
}

TBounds PartBounds(const PartsContoursList& set, int i)
{
    TRectPoints r{};
    PartBoundingBox(set, i, r);
    return {r.BottomLeft.X, r.BottomLeft.Y, r.TopRight.X, r.TopRight.Y};
}

// InteriorPoint of a part, found once for the tests of one position of it.
struct TInteriorPoint {
    bool known = false;
    bool found = false;
    TTocka point{};
};

// pointOfP, when given, holds or receives InteriorPoint(set, p) for p as it lies now.
bool RegionsShareAreaExact(const PartsContoursList& set, int p, int j, TTestShapes& shapes,
                           TInteriorPoint* pointOfP = nullptr)
{
    const TBounds bp = PartBounds(set, p), bj = PartBounds(set, j);
    const TBounds common{std::max(bp.minX, bj.minX), std::max(bp.minY, bj.minY), std::min(bp.maxX, bj.maxX),
                         std::min(bp.maxY, bj.maxY)};
    if (common.maxX - common.minX <= kTouch || common.maxY - common.minY <= kTouch)
        return false;   // the boxes at most touch
    if (BoundaryPieceInside(set, p, j, common, shapes) || BoundaryPieceInside(set, j, p, common, shapes))
        return true;
    TInteriorPoint own;
    TInteriorPoint& ofP = pointOfP ? *pointOfP : own;
    if (!ofP.known) {
        ofP.found = InteriorPoint(set, p, ofP.point, shapes);
        ofP.known = true;
    }
    if (ofP.found)
        return StrictlyInBody(set, j, ofP.point, shapes);
    TTocka inside{};
    return InteriorPoint(set, j, inside, shapes) && StrictlyInBody(set, p, inside, shapes);
}

} // namespace

bool PartRegionsShareArea(const PartsContoursList& set, int p, int j)
{
    const TContour* outerP = Outer(set, p);
    const TContour* outerJ = Outer(set, j);
    if (!outerP || outerP->Empty() || !outerJ || outerJ->Empty())
        return false;
    TTestShapes shapes(p);
    return RegionsShareAreaExact(set, p, j, shapes);
}

namespace {

// Rule 6: P's centre lies inside the outer contour of a larger candidate with holes and P
// does not sit in a hole of it that is large enough.
bool InsidePartWithHoles(const PartsContoursList& set, const TcenterPartsRotation& centres,
                         const TPlacementRecords& records, const TOverlapedRectItems& candidates, int p, double areaP,
                         TTestShapes& shapes)
{
    const TTocka& cP = centres[static_cast<size_t>(p)];
    const TTocka& firstP = OuterContour(set, p)->First();
    for (int i : candidates) {
        const TContour* outerI = Outer(set, i);
        if (!outerI || ContourCount(set, i) <= 1 || records[static_cast<size_t>(i)].isCentreOutside ||
            !(ContourBoxArea(set, i, 0) > areaP) || !shapes.Inside(i, 0, *outerI, cP.X, -cP.Y))
            continue;
        int hole = -1;
        for (int h = 1; h < ContourCount(set, i) && hole < 0; ++h) {
            const TContour* c = ContourAt(set, i, h);
            if (c && shapes.Inside(i, h, *c, cP.X, -cP.Y) && shapes.Inside(i, h, *c, firstP.X, -firstP.Y))
                hole = h;
        }
        if (hole < 0 || ContourBoxArea(set, i, hole) < areaP)
            return true;
    }
    return false;
}

// The candidate j takes part in the rule chain of part p.
bool ChainTakes(const TEngineInput& input, const PartsContoursList& set, const TPlacementRecords& records, int p,
                int j)
{
    if (!input.TakesPart(j) || records[static_cast<size_t>(j)].tableID != input.currTableID || j == p)
        return false;
    const TContour* outerJ = Outer(set, j);
    return outerJ && !outerJ->Empty();
}

// The pair of edges that last made the edge scan of a part say overlap (per worker). Moved a
// little, a part often still crosses its neighbour there; the chain's answer is whether any
// candidate overlaps, so a pair that still straddles answers it.
TCrossing& LastCrossing()
{
    thread_local TCrossing crossing;
    return crossing;
}

// The last crossing of part p still straddles, its candidate among `candidates` and taken by
// the chain: the edge scan of that candidate would say overlap.
bool StillCrosses(const TEngineInput& input, const PartsContoursList& set, const TPlacementRecords& records, int p,
                  const TOverlapedRectItems& candidates, const TCrossing& x)
{
    if (x.p != p || std::find(candidates.begin(), candidates.end(), x.j) == candidates.end() ||
        !ChainTakes(input, set, records, p, x.j))
        return false;
    const TContour* q = ContourAt(set, x.j, x.contour);
    const TContour* outerP = Outer(set, p);
    if (!q || !outerP || x.edgeJ + 1 >= q->Count() || x.edgeP + 1 >= outerP->Count())
        return false;
    const TTocka& a = (*q)[x.edgeJ];
    const TTocka& b = (*q)[x.edgeJ + 1];
    const TTocka& c = (*outerP)[x.edgeP];
    const TTocka& d = (*outerP)[x.edgeP + 1];
    return Straddles(a, b, c, d) && Straddles(c, d, a, b);
}

// The rule chain over the candidates of part p (the box pass's list).
bool OverlapsACandidate(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, int p, const TOverlapedRectItems& candidates)
{
    if (candidates.empty())
        return false;
    const TContour* outerP = Outer(set, p);
    TRectPoints boxP{};
    PartBoundingBox(set, p, boxP);
    const double areaP = RectArea(boxP);
    const PartPlacementRecord& recP = records[static_cast<size_t>(p)];
    const TTocka& cP = centres[static_cast<size_t>(p)];
    const bool plainP = ContourCount(set, p) == 1;
    int insideWithHoles = -1;   // rule 6 does not depend on the candidate: evaluated once
    TInteriorPoint interiorP;   // nor does the exact check's point inside P
    TTestShapes shapes(p);      // the tests' run boxes and inside tests
    TMotionMemo& motions = TMotionMemo::Get();
    TMotionMemo::TMotion motion;   // where p lies along the followed motion, found when first needed
    bool motionKnown = false;

    TCrossing& crossing = LastCrossing();
    if (StillCrosses(input, set, records, p, candidates, crossing))
        return true;
    for (int j : candidates) {
        if (!ChainTakes(input, set, records, p, j))
            continue;
        const TContour* outerJ = Outer(set, j);
        const PartPlacementRecord& recJ = records[static_cast<size_t>(j)];
        const TTocka& cJ = centres[static_cast<size_t>(j)];
        const bool plainJ = ContourCount(set, j) == 1;

        if (recP.isMostlyRectangular && recJ.isMostlyRectangular && plainP && plainJ) {   // 1
            TRectPoints boxJ{};
            PartBoundingBox(set, j, boxJ);
            if (boxP.BottomLeft.X < boxJ.TopRight.X - kBoxOverlap && boxP.TopRight.X > boxJ.BottomLeft.X + kBoxOverlap &&
                boxP.BottomLeft.Y < boxJ.TopRight.Y - kBoxOverlap && boxP.TopRight.Y > boxJ.BottomLeft.Y + kBoxOverlap)
                return true;
        }
        if (recP.isMostlyRectangular && recJ.isCentreOutside && InBody(set, j, cP.X, cP.Y, shapes))   // 2
            return true;
        if (recJ.isMostlyRectangular && recP.isCentreOutside && PointInPartBody(set, p, cJ.X, cJ.Y))   // 3
            return true;
        if (recP.isCircular && recJ.isCircular) {                                                       // 4
            const double rP = core_math::PointDistance(outerP->First(), cP);
            const double rJ = core_math::PointDistance(outerJ->First(), cJ);
            if (core_math::PointDistance(cP, cJ) < rP + rJ && !shapes.Inside(j, 0, *outerJ, cP.X, -cP.Y))
                return true;
        }
        if (!recJ.isCentreOutside && plainJ && areaP < ContourBoxArea(set, j, 0) &&                    // 5
            shapes.Inside(j, 0, *outerJ, cP.X, -cP.Y))
            return true;
        if (insideWithHoles < 0)                                                                       // 6
            insideWithHoles = InsidePartWithHoles(set, centres, records, candidates, p, areaP, shapes) ? 1 : 0;
        if (insideWithHoles == 1)
            return true;
        const TPartContours& partJ = set[static_cast<size_t>(j)];
        if (!motionKnown) {
            motion = motions.Locate(set[static_cast<size_t>(p)], p);
            motionKnown = true;
        }
        const uint64_t versionJ = motion.known ? shapes.PartVersion(j, partJ) : 0;
        if (motions.KnownApart(motion, j, versionJ, partJ, shapes, set))
            continue;   // both tests below would say apart
        if (EdgeScan(*outerP, partJ, p, j, shapes, crossing))                                             // edges
            return true;
        if (RegionsShareAreaExact(set, p, j, shapes, &interiorP))                                         // exact
            return true;
        motions.FoundApart(motion, j, versionJ, partJ);
    }
    return false;
}

// The tested part is there to be tested: present with an outer contour of some points.
bool Testable(const PartsContoursList& set, int p)
{
    if (set.empty())
        return false;
    const TContour* outerP = Outer(set, p);
    return outerP && !outerP->Empty();
}

} // namespace

namespace {

// A point in the framed form of a contour of one point (a single degenerate edge).
const TFramed& FramedPoint(const TTocka& q, const TTocka& v, TFramed& out)
{
    Frame(&q, 1, v, 0.0, out);
    return out;
}

// The four corners of a box as a contour.
std::vector<TTocka> BoxCorners(const TRectPoints& b)
{
    return {b.BottomLeft, TTocka{b.TopRight.X, b.BottomLeft.Y}, b.TopRight, TTocka{b.BottomLeft.X, b.TopRight.Y}};
}

// Two areas the rules compare lie so near that a translation's rounding could swap them.
bool AreasNear(double a, double b) { return std::fabs(a - b) <= 1e-9 * (std::fabs(a) + std::fabs(b)) + 1e-9; }

} // namespace

// The box, in the frame along unit direction v, of the axis box b: the box of its corners
// framed, which holds every point inside b framed.
TBounds FramedBox(const TRectPoints& b, const TTocka& v)
{
    const TTocka corners[] = {b.BottomLeft, TTocka{b.TopRight.X, b.BottomLeft.Y}, b.TopRight,
                              TTocka{b.BottomLeft.X, b.TopRight.Y}};
    TBounds out{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const TTocka& q : corners) {
        const double x = q.X * v.X + q.Y * v.Y, y = q.Y * v.X - q.X * v.Y;   // as Frame frames
        out.minX = std::min(out.minX, x), out.maxX = std::max(out.maxX, x);
        out.minY = std::min(out.minY, y), out.maxY = std::max(out.maxY, y);
    }
    return out;
}

// A part's centre lies in its box (the rules take the centre as a point of the part's box).
bool CentreInBox(const PartsContoursList& set, int i, const TTocka& c)
{
    TRectPoints b{};
    PartBoundingBox(set, i, b);
    return c.X >= b.BottomLeft.X && c.X <= b.TopRight.X && c.Y >= b.BottomLeft.Y && c.Y <= b.TopRight.Y;
}

double ClearPathLength(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                       const TPlacementRecords& records, TIndexedPartBoxes& boxes, int partIndex, const TTocka& v,
                       double maxLength, double minLength)
{
    constexpr double m = kApartMargin;
    const int p = partIndex;
    if (!(maxLength > 0.0) || !std::isfinite(maxLength) || !Testable(set, p) ||
        !(std::fabs(std::hypot(v.X, v.Y) - 1.0) < 1e-9))
        return 0.0;
    const TPartContours& partP = set[static_cast<size_t>(p)];
    if (!AllFinite(partP))
        return 0.0;
    TRectPoints boxP{};
    PartBoundingBox(set, p, boxP);
    const double areaP = RectArea(boxP);
    const PartPlacementRecord& recP = records[static_cast<size_t>(p)];
    const bool plainP = ContourCount(set, p) == 1;
    const TTocka& cP = centres[static_cast<size_t>(p)];
    const TTocka firstP = std::as_const(*partP[0]).First();
    if (!std::isfinite(cP.X) || !std::isfinite(cP.Y))
        return 0.0;

    // Every part that can become a candidate of the box pass on the way: its box within 1
    // of the part's box swept along the path.
    const double far = 1.0 + 2.0 * m;
    const double ex = v.X * maxLength, ey = v.Y * maxLength;
    const TIndexedPartBoxes::TBox swept{std::min(boxP.BottomLeft.X, boxP.BottomLeft.X + ex) - far,
                                        std::min(boxP.BottomLeft.Y, boxP.BottomLeft.Y + ey) - far,
                                        std::max(boxP.TopRight.X, boxP.TopRight.X + ex) + far,
                                        std::max(boxP.TopRight.Y, boxP.TopRight.Y + ey) + far};
    boxes.Refresh(set);
    // Each with its box in the motion's frame; the nearest ahead first, so that the clear
    // length shrinks early and passes over the parts beyond it.
    struct TNear {
        int j;
        TBounds box;
    };
    thread_local std::vector<TNear> near;
    near.clear();
    const TBounds frameP = FramedBox(boxP, v);
    const bool centreInBoxP = CentreInBox(set, p, cP);
    TTestShapes shapes(p);
    for (const int j : boxes.Near(swept)) {
        if (!ChainTakes(input, set, records, p, j))
            continue;
        if (!FinitePart(shapes, set, j) || !std::isfinite(centres[static_cast<size_t>(j)].X) ||
            !std::isfinite(centres[static_cast<size_t>(j)].Y))
            return 0.0;
        TRectPoints boxJ{};
        PartBoundingBox(set, j, boxJ);
        near.push_back({j, FramedBox(boxJ, v)});
    }
    std::sort(near.begin(), near.end(), [](const TNear& a, const TNear& b) { return a.box.minX < b.box.minX; });

    thread_local std::vector<TFramed> framedP;
    thread_local TFramed point, rectP, rectJ;
    thread_local TOverlapedRectItems close;   // the parts whose chain is asked where the part lies
    close.clear();
    bool framed = false, rectFramed = false;   // framedP, rectP made for this call
    double clear = maxLength;
    for (const TNear& n : near) {
        const int j = n.j;
        const PartPlacementRecord& recJ = records[static_cast<size_t>(j)];
        const bool plainJ = ContourCount(set, j) == 1;
        const bool holesJ = ContourCount(set, j) > 1;
        const TTocka& cJ = centres[static_cast<size_t>(j)];

        // Rule 1 compares the axis boxes: apart now, and staying apart.
        if (recP.isMostlyRectangular && recJ.isMostlyRectangular && plainP && plainJ) {
            TRectPoints boxJ{};
            PartBoundingBox(set, j, boxJ);
            if (boxP.BottomLeft.X < boxJ.TopRight.X - kBoxOverlap && boxP.TopRight.X > boxJ.BottomLeft.X + kBoxOverlap &&
                boxP.BottomLeft.Y < boxJ.TopRight.Y - kBoxOverlap && boxP.TopRight.Y > boxJ.BottomLeft.Y + kBoxOverlap)
                return 0.0;
            if (!rectFramed) {
                const std::vector<TTocka> cornersP = BoxCorners(boxP);
                Frame(cornersP.data(), cornersP.size(), v, 0.0, rectP);
                rectFramed = true;
            }
            const std::vector<TTocka> cornersJ = BoxCorners(boxJ);
            Frame(cornersJ.data(), cornersJ.size(), v, 0.0, rectJ);
            clear = FramedClearLength(rectP, rectJ, m, clear);
        }
        // Rule 4: the centres stay farther apart than the two radii (or the part's centre
        // stays inside j's outer contour, which the side test below keeps).
        const bool rule4 = recP.isCircular && recJ.isCircular;
        bool sideOfCentre = false;   // rule 4 needs the part's centre kept on its side of j's outline
        if (rule4) {
            const TContour* outerP = Outer(set, p);
            const TContour* outerJ = Outer(set, j);
            const double R = core_math::PointDistance(outerP->First(), cP) +
                             core_math::PointDistance(outerJ->First(), cJ) + m;
            const double wx = cP.X - cJ.X, wy = cP.Y - cJ.Y;
            const double b = wx * v.X + wy * v.Y;
            const double c = wx * wx + wy * wy - R * R;
            if (c < 0.0) {
                if (!shapes.Inside(j, 0, *outerJ, cP.X, -cP.Y))
                    return 0.0;
                sideOfCentre = true;
            } else if (b < 0.0 && b * b - c >= 0.0) {
                clear = std::min(clear, -b - std::sqrt(b * b - c));
            }
        }
        if (clear <= 0.0 || clear < minLength)
            return 0.0;

        // A part whose box lies farther than the margin across the path, behind the part, or
        // ahead beyond the clear length: no edge, centre or first point of either comes near
        // the other's boundary before that (each lies inside its part's box), and where the
        // part lies now none of its other rules holds (those ask about points inside the
        // boxes, or about boxes, kept apart by the margin).
        const TBounds& B = n.box;
        const bool apart = B.minY > frameP.maxY + m || B.maxY < frameP.minY - m || B.maxX < frameP.minX - m ||
                           B.minX - frameP.maxX - m >= clear;
        if (apart && !sideOfCentre && centreInBoxP && CentreInBox(set, j, cJ))
            continue;
        close.push_back(j);
        if (!framed) {
            framedP.resize(partP.size());
            for (size_t k = 0; k < partP.size(); ++k)
                Frame(std::as_const(*partP[k]).data(), static_cast<size_t>(partP[k]->Count()), v, 0.0, framedP[k]);
            framed = true;
        }
        const std::vector<TFramed>& framedJ = FramedPart(shapes, set, j, v);
        const auto against = [&](const TFramed& moving, const std::vector<TFramed>& fixed) {
            for (const TFramed& f : fixed)
                clear = FramedClearLength(moving, f, m, clear);
        };
        // The edge scan and the exact check: the boundaries stay apart.
        clear = ClearLengthAgainst(framedP, framedJ, m, clear);
        // Rules 2, 4, 5 and 6 ask on which side of j's boundaries the part's centre lies,
        // rule 6 its first point too: they stay on their sides.
        const bool rule2 = recP.isMostlyRectangular && recJ.isCentreOutside;
        const bool rule5 = !recJ.isCentreOutside && plainJ;
        const bool rule6 = holesJ && !recJ.isCentreOutside;
        if (rule2 || rule4 || rule5 || rule6)
            against(FramedPoint(cP, v, point), framedJ);
        if (rule6)
            against(FramedPoint(firstP, v, point), framedJ);
        // Rules 5 and 6, for a part whose centre lies inside j's outer contour (where it
        // stays), compare box areas, which the rounding of a move may change a little.
        if ((rule5 || rule6) && shapes.Inside(j, 0, *Outer(set, j), cP.X, -cP.Y)) {
            if (AreasNear(areaP, ContourBoxArea(set, j, 0)))
                return 0.0;
            if (rule6)
                for (int h = 1; h < ContourCount(set, j); ++h)
                    if (AreasNear(areaP, ContourBoxArea(set, j, h)))
                        return 0.0;
        }
        // Rule 3: j's centre stays on its side of the part's boundaries (it moves the other way).
        if (recJ.isMostlyRectangular && recP.isCentreOutside) {
            FramedPoint(cJ, v, point);
            for (const TFramed& f : framedP)
                clear = FramedClearLength(f, point, m, clear);
        }
        if (clear <= 0.0 || clear < minLength)
            return 0.0;
    }
    // Where the part lies now, no rule of the chain holds for the near parts (rule 6 looks
    // at all of them together).
    std::sort(close.begin(), close.end());
    if (!close.empty() && OverlapsACandidate(input, set, centres, records, p, close))
        return 0.0;
    return clear;
}

bool PartOverlapsNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, int partIndex)
{
    if (!Testable(set, partIndex))
        return false;
    return OverlapsACandidate(input, set, centres, records, partIndex,
                              CollectOverlappedRects(input, set, centres, records, partIndex));
}

bool PartOverlapsNested(const TEngineInput& input, const PartsContoursList& set, const TcenterPartsRotation& centres,
                        const TPlacementRecords& records, TIndexedPartBoxes& boxes, int partIndex)
{
    if (!Testable(set, partIndex))
        return false;
    return OverlapsACandidate(input, set, centres, records, partIndex,
                              CollectOverlappedRects(input, set, centres, records, boxes, partIndex));
}

} // namespace stage
