#include "parts/IdenticalParts.h"

#include "model/NestingSession.h"
#include "geometry/BoundingRect.h"
#include "geometry/Congruence.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Nearest integer, halves to the even neighbour; empty when it does not fit 32 bits.
std::optional<int32_t> RoundToInt32(double v)
{
    const double r = std::nearbyint(v);
    if (!std::isfinite(r) || r < static_cast<double>(std::numeric_limits<int32_t>::min())
        || r > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return static_cast<int32_t>(r);
}

double ClosedPerimeter(const TContour& c)
{
    const int n = c.Count();
    double sum = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        sum += UdaljenostDvajuTocaka(c[i].X, c[i].Y, c[i + 1].X, c[i + 1].Y);
    if (n > 1)
        sum += UdaljenostDvajuTocaka(c[n - 1].X, c[n - 1].Y, c[0].X, c[0].Y);
    return sum;
}

// The tolerances are inclusive: two figures exactly a tolerance apart are alike. The
// allowance keeps them so when rounding of the coordinates moves the difference a hair over.
bool WithinTolerance(double a, double b, double tolerance)
{
    const double allowance = 1e-6 + 1e-9 * (std::fabs(a) + std::fabs(b));
    return std::fabs(a - b) <= tolerance + allowance;
}

} // namespace

bool IsActivePart(const TNestingSession& session, int AIndex)
{
    if (AIndex < 0)
        return false;
    const auto ui = static_cast<size_t>(AIndex);
    return ui >= session.deletedPatternIndex.size() || session.deletedPatternIndex[ui] == -1;
}

TPartSignature PartSignature(const TNestingSession& session, int AIndex)
{
    TPartSignature s;
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= session.partsContoursList.size())
        return s;
    const TPartContours& part = session.partsContoursList[static_cast<size_t>(AIndex)];
    s.contourCount = static_cast<int>(part.size());
    TRectPoints partRect{};
    const bool haveRect = nadjiItemRect(session, AIndex, partRect);
    for (size_t k = 0; k < part.size(); ++k) {
        const TContour* c = part[k].get();
        if (c == nullptr)
            continue;
        s.L += ClosedPerimeter(*c);
        const double area = AreaAboutFirstPoint(*c);
        s.A += area;
        if (k == 0) {
            s.A0 = area;
            s.N0 = c->Count();
        }
        TRectPoints r{};
        if (haveRect && nadjiSubItemRect(session, AIndex, static_cast<int>(k), r))
            s.D += UdaljenostDvajuTocaka(partRect.BottomLeft.X, partRect.BottomLeft.Y, r.BottomLeft.X,
                                         r.BottomLeft.Y);
    }
    return s;
}

bool SignaturesIdentical(const TPartSignature& r, const TPartSignature& c)
{
    if (r.contourCount != c.contourCount)
        return false;
    if (!WithinTolerance(r.L, c.L, 200.0) || !WithinTolerance(r.D, c.D, 200.0))
        return false;
    const bool pointsAgree = r.N0 == c.N0 || (r.N0 > 10 && std::abs(r.N0 - c.N0) <= 5);
    if (!pointsAgree)
        return false;
    return WithinTolerance(r.A0, c.A0, 5000.0) && WithinTolerance(r.A, c.A, 5000.0);
}

namespace {

// A part's contours as the outline comparison needs them: each contour's walk table and
// its centre of area.
struct TPartOutline {
    std::vector<TCongruenceTable> tables;
    std::vector<TTocka> centres;
    std::vector<const TContour*> contours;
};

TTocka CentreOfArea(const TContour& c)
{
    const int n = c.Count();
    double a2 = 0.0, cx = 0.0, cy = 0.0, mx = 0.0, my = 0.0;
    for (int i = 0; i < n; ++i) {
        const TTocka& p = c[i];
        const TTocka& q = c[(i + 1) % n];
        const double cross = p.X * q.Y - q.X * p.Y;
        a2 += cross;
        cx += (p.X + q.X) * cross;
        cy += (p.Y + q.Y) * cross;
        mx += p.X;
        my += p.Y;
    }
    if (std::fabs(a2) > 1e-9 && std::isfinite(a2))
        return TTocka{cx / (3.0 * a2), cy / (3.0 * a2)};
    return n > 0 ? TTocka{mx / n, my / n} : TTocka{0.0, 0.0};
}

TPartOutline OutlineOf(const TNestingSession& session, int part)
{
    TPartOutline o;
    if (part < 0 || static_cast<size_t>(part) >= session.partsContoursList.size())
        return o;
    for (const PContour& c : session.partsContoursList[static_cast<size_t>(part)]) {
        o.contours.push_back(c.get());
        o.tables.push_back(c ? CongruenceTableOf(*c) : TCongruenceTable{});
        o.centres.push_back(c ? CentreOfArea(*c) : TTocka{0.0, 0.0});
    }
    return o;
}

// How far a hole's centre may lie from where the outline's turn puts it (millimetres).
constexpr double kHoleCentreTolerance = 0.5;

// The same part: the outline of b is that of a moved and turned, never mirrored (an L part
// and its mirror image are two parts), within the congruence tolerance, and b's holes are
// a's, each the same shape, lying where that move and turn put a's.
bool SameOutline(const TPartOutline& a, const TPartOutline& b)
{
    if (a.tables.empty() || a.tables.size() != b.tables.size() || !a.contours[0] || !b.contours[0])
        return false;
    const std::vector<TTocka>& outerA = a.tables[0].points;
    const std::vector<TTocka>& outerB = b.tables[0].points;
    const int n = static_cast<int>(outerA.size());
    const auto holesFollow = [&](int direction, int offset) {
        if (a.tables.size() == 1)
            return true;
        // The turn: from a's outer centre to its farthest point, against the same in b.
        int far = 0;
        double farDist = -1.0;
        for (int j = 0; j < n; ++j) {
            const TTocka& p = outerA[static_cast<size_t>(j)];
            const double d = std::hypot(p.X - a.centres[0].X, p.Y - a.centres[0].Y);
            if (d > farDist) {
                farDist = d;
                far = j;
            }
        }
        const TTocka& pb = outerB[static_cast<size_t>(((offset + direction * far) % n + n) % n)];
        const TTocka& pa = outerA[static_cast<size_t>(far)];
        const double ax = pa.X - a.centres[0].X, ay = pa.Y - a.centres[0].Y;
        const double bx = pb.X - b.centres[0].X, by = pb.Y - b.centres[0].Y;
        const double angle = std::atan2(ax * by - ay * bx, ax * bx + ay * by);
        const double cs = std::cos(angle), sn = std::sin(angle);
        std::vector<char> used(b.tables.size(), 0);
        for (size_t i = 1; i < a.tables.size(); ++i) {
            if (!a.contours[i])
                return false;
            const double hx = a.centres[i].X - a.centres[0].X, hy = a.centres[i].Y - a.centres[0].Y;
            const double wx = b.centres[0].X + hx * cs - hy * sn, wy = b.centres[0].Y + hx * sn + hy * cs;
            bool found = false;
            for (size_t k = 1; k < b.tables.size() && !found; ++k) {
                if (used[k] || !b.contours[k]
                    || std::hypot(b.centres[k].X - wx, b.centres[k].Y - wy) > kHoleCentreTolerance)
                    continue;
                if (CongruentWalk(a.tables[i], b.tables[k], false)) {
                    used[k] = 1;
                    found = true;
                }
            }
            if (!found)
                return false;
        }
        return true;
    };
    return CongruentWalk(a.tables[0], b.tables[0], false, holesFollow);
}

// The points of all active parts, capped at the largest Integer.
int32_t ActivePointCount(const TNestingSession& session)
{
    const int n = static_cast<int>(session.partsContoursList.size());
    int64_t points = 0;
    for (int p = 0; p < n; ++p)
        if (IsActivePart(session, p))
            for (const PContour& c : session.partsContoursList[static_cast<size_t>(p)])
                if (c)
                    points += c->Count();
    return static_cast<int32_t>(std::min<int64_t>(points, std::numeric_limits<int32_t>::max()));
}

// The quick comparison (sessions of at least 250000 points) takes contour count, outer
// point count and outer area from the candidate and the rest from the reference.
TPartSignature QuickCandidate(const TPartSignature& ref, const TPartSignature& own)
{
    TPartSignature cand = ref;
    cand.contourCount = own.contourCount;
    cand.N0 = own.N0;
    cand.A0 = own.A0;
    return cand;
}

// Records in rec the candidates (ascending part numbers) identical to ref; returns how many.
// candidate(c) gives the signature part c is compared with.
// sameOutline(c) tells whether part c has the reference's outline (SameOutline).
template <class Candidates, class CandidateOf, class SameOutlineAs>
int RecordIdenticalParts(const TNestingSession& session, TQuantityItems& rec, const TPartSignature& ref,
                         const Candidates& candidates, CandidateOf candidateOf, SameOutlineAs sameOutline)
{
    int found = 0;
    for (int c : candidates) {
        if (found >= MAX_PARTS)
            break;
        const TPartSignature cand = candidateOf(c);
        if (!SignaturesIdentical(ref, cand) || !sameOutline(c))
            continue;
        const auto L = RoundToInt32(ref.L);
        const auto D = RoundToInt32(ref.D);
        if (!L || !D)
            break; // a sum that does not fit the record: the matches recorded so far stay
        TRectPoints r{};
        double w = 0.0, h = 0.0;
        if (nadjiItemRect(session, c, r)) {
            w = std::nearbyint(r.TopRight.X - r.BottomLeft.X);
            h = std::nearbyint(r.TopRight.Y - r.BottomLeft.Y);
        }
        rec.itemsDuplicates[static_cast<size_t>(found)] = c;
        rec.numOfSubitems = cand.contourCount;
        rec.rectLinesLength = 2.0 * (w + h);
        rec.lengthOfAllLines = *L;
        rec.lengthStratPointsAllSubitems = *D;
        rec.numPointsMainContour = cand.N0;
        rec.areaMainContour = RoundToInt32(ref.A0).value_or(1000000);
        rec.areaSubitems = RoundToInt32(ref.A).value_or(500000);
        ++found;
    }
    return found;
}

// Every part with duplicates gets the number of such parts as originalItemsCount.
void CountGroups(TNestingSession& session)
{
    const int n = std::min(static_cast<int>(session.partsContoursList.size()), MAX_PARTS);
    int groups = 0;
    for (int p = 0; p < n; ++p)
        if (session.quantityPatternIndex[static_cast<size_t>(p)].itemDuplicatesCount > 0)
            ++groups;
    for (int p = 0; p < n; ++p)
        if (session.quantityPatternIndex[static_cast<size_t>(p)].itemDuplicatesCount > 0)
            session.quantityPatternIndex[static_cast<size_t>(p)].originalItemsCount = groups;
}

// The parts that may be identical to a reference, found by their measures: parts are
// bucketed by contour count and by their perimeter sum and outer area quantised to a step
// no smaller than the comparison's tolerance (allowance included), so every part within
// tolerance of the reference lies in the reference's bucket or a neighbouring one. A part
// with a measure the buckets cannot hold (not finite, or too large) is kept in a list that
// every search includes, and a reference with such a measure is compared with every part;
// SignaturesIdentical decides in all cases, so the buckets only narrow the scan.
class TSignatureTable {
public:
    TSignatureTable(const std::vector<TPartSignature>& own, const std::vector<char>& active, bool quick)
        : quick_(quick)
    {
        double maxL = 0.0, maxA = 0.0;
        for (size_t c = 0; c < own.size(); ++c) {
            if (std::isfinite(own[c].L))
                maxL = std::max(maxL, std::fabs(own[c].L));
            if (std::isfinite(own[c].A0))
                maxA = std::max(maxA, std::fabs(own[c].A0));
        }
        // The tolerance and WithinTolerance's allowance at the largest figures, and a margin.
        stepL_ = (200.0 + 1e-6 + 1e-9 * 2.0 * maxL) * (1.0 + 1e-9) + 1e-9;
        stepA_ = (5000.0 + 1e-6 + 1e-9 * 2.0 * maxA) * (1.0 + 1e-9) + 1e-9;
        for (size_t c = 0; c < own.size(); ++c) {
            if (!active[c])
                continue;
            TKey key;
            if (KeyOf(own[c], key))
                buckets_[key].push_back(static_cast<int>(c));
            else
                wild_.push_back(static_cast<int>(c));
        }
    }

    // The candidates for ref in ascending part numbers, without self.
    void Candidates(const TPartSignature& ref, int self, std::vector<int>& out) const
    {
        out.clear();
        TKey key;
        if (!KeyOf(ref, key)) {
            for (const auto& [k, list] : buckets_)
                out.insert(out.end(), list.begin(), list.end());
        } else {
            for (int64_t dl = quick_ ? 0 : -1; dl <= (quick_ ? 0 : 1); ++dl)
                for (int64_t da = -1; da <= 1; ++da) {
                    const auto it = buckets_.find(TKey{key.contours, key.l + dl, key.a + da});
                    if (it != buckets_.end())
                        out.insert(out.end(), it->second.begin(), it->second.end());
                }
        }
        out.insert(out.end(), wild_.begin(), wild_.end());
        std::sort(out.begin(), out.end());
        out.erase(std::remove(out.begin(), out.end(), self), out.end());
    }

private:
    struct TKey {
        int contours;
        int64_t l, a;
        bool operator==(const TKey& o) const { return contours == o.contours && l == o.l && a == o.a; }
    };
    struct THashKey {
        size_t operator()(const TKey& k) const
        {
            uint64_t h = static_cast<uint64_t>(k.contours) * 0x9E3779B97F4A7C15ULL;
            h ^= static_cast<uint64_t>(k.l) + 0x7F4A7C159E3779B9ULL + (h << 6) + (h >> 2);
            h ^= static_cast<uint64_t>(k.a) + 0x94D049BB133111EBULL + (h << 6) + (h >> 2);
            return static_cast<size_t>(h);
        }
    };
    static bool Quantise(double v, double step, int64_t& q)
    {
        if (!std::isfinite(v))
            return false;
        const double f = std::floor(v / step);
        // Far beyond any part; there the quotient's rounding could reach the margin.
        if (!(std::fabs(f) < 1e6))
            return false;
        q = static_cast<int64_t>(f);
        return true;
    }
    // The quick comparison does not compare perimeters (they are the reference's own).
    bool KeyOf(const TPartSignature& s, TKey& key) const
    {
        key.contours = s.contourCount;
        key.l = 0;
        if (!quick_ && !Quantise(s.L, stepL_, key.l))
            return false;
        return Quantise(s.A0, stepA_, key.a);
    }

    bool quick_;
    double stepL_ = 0.0, stepA_ = 0.0;
    std::unordered_map<TKey, std::vector<int>, THashKey> buckets_;
    std::vector<int> wild_;
};

} // namespace

int KalkulirajBrojItema(TNestingSession& session, bool ACompute, const std::string& AListText,
                        const std::string& AReason, int APartIndex)
{
    const int n = static_cast<int>(session.partsContoursList.size());
    if (session.AllLoadedPartsCount < 1 || APartIndex < 0 || APartIndex >= n || APartIndex >= MAX_PARTS)
        return 0;
    TQuantityItems& rec = session.quantityPatternIndex[static_cast<size_t>(APartIndex)];
    rec = TQuantityItems{};
    if (!ACompute && (AListText.empty() || AListText == "----" || AReason == "DELETED"))
        return 0;

    session.allItemsPointsCount = ActivePointCount(session);
    const bool quick = session.allItemsPointsCount >= 250000;

    const TPartSignature ref = PartSignature(session, APartIndex);
    std::vector<int> candidates;
    for (int c = 0; c < n; ++c)
        if (c != APartIndex && IsActivePart(session, c))
            candidates.push_back(c);
    const TPartOutline refOutline = OutlineOf(session, APartIndex);
    const int found = RecordIdenticalParts(
        session, rec, ref, candidates,
        [&](int c) { return quick ? QuickCandidate(ref, PartSignature(session, c)) : PartSignature(session, c); },
        [&](int c) { return SameOutline(refOutline, OutlineOf(session, c)); });
    rec.itemDuplicatesCount = found;
    CountGroups(session);
    return found + 1;
}

void KalkulirajBrojItemaAll(TNestingSession& session)
{
    const int n = static_cast<int>(session.partsContoursList.size());
    const int parts = std::min(n, MAX_PARTS);
    if (session.AllLoadedPartsCount < 1 || parts < 1)
        return;
    session.allItemsPointsCount = ActivePointCount(session);
    const bool quick = session.allItemsPointsCount >= 250000;

    std::vector<TPartSignature> own(static_cast<size_t>(n));
    std::vector<char> active(static_cast<size_t>(n), 0);
    for (int c = 0; c < n; ++c) {
        active[static_cast<size_t>(c)] = IsActivePart(session, c) ? 1 : 0;
        own[static_cast<size_t>(c)] = PartSignature(session, c);
    }
    const TSignatureTable table(own, active, quick);
    // Outlines are built when a part first reaches the comparison. Parts found to have one
    // outline join one class, so that each copy is walked against its part once rather than
    // against every other copy; pairs of classes found apart are kept too.
    std::vector<std::optional<TPartOutline>> outlines(static_cast<size_t>(n));
    const auto outlineOf = [&](int p) -> const TPartOutline& {
        std::optional<TPartOutline>& o = outlines[static_cast<size_t>(p)];
        if (!o)
            o = OutlineOf(session, p);
        return *o;
    };
    std::vector<int> classOf(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p)
        classOf[static_cast<size_t>(p)] = p;
    const auto find = [&](int p) {
        while (classOf[static_cast<size_t>(p)] != p) {
            classOf[static_cast<size_t>(p)] = classOf[static_cast<size_t>(classOf[static_cast<size_t>(p)])];
            p = classOf[static_cast<size_t>(p)];
        }
        return p;
    };
    std::unordered_set<uint64_t> apart;
    const auto sameOutline = [&](int a, int b) {
        const int ra = find(a), rb = find(b);
        if (ra == rb)
            return true;
        const uint64_t key = (static_cast<uint64_t>(std::min(ra, rb)) << 32) | static_cast<uint32_t>(std::max(ra, rb));
        if (apart.count(key) != 0)
            return false;
        if (!SameOutline(outlineOf(a), outlineOf(b))) {
            apart.insert(key);
            return false;
        }
        classOf[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
        return true;
    };
    std::vector<int> candidates;
    for (int k = 0; k < parts; ++k) {
        TQuantityItems& rec = session.quantityPatternIndex[static_cast<size_t>(k)];
        rec = TQuantityItems{};
        const TPartSignature& ref = own[static_cast<size_t>(k)];
        table.Candidates(ref, k, candidates);
        rec.itemDuplicatesCount = RecordIdenticalParts(
            session, rec, ref, candidates,
            [&](int c) { return quick ? QuickCandidate(ref, own[static_cast<size_t>(c)]) : own[static_cast<size_t>(c)]; },
            [&](int c) { return sameOutline(k, c); });
    }
    CountGroups(session);
}

namespace {
bool WithinInt(int32_t a, int32_t b, int64_t tolerance)
{
    return std::llabs(static_cast<int64_t>(a) - static_cast<int64_t>(b)) <= tolerance;
}
} // namespace

bool SignaturesAlike(const TQuantityItems& a, const TQuantityItems& b)
{
    return a.originalItemsCount == b.originalItemsCount && a.numOfSubitems == b.numOfSubitems && MeasuresAlike(a, b);
}

bool MeasuresAlike(const TQuantityItems& a, const TQuantityItems& b)
{
    return std::fabs(a.rectLinesLength - b.rectLinesLength) <= 5.0
           && WithinInt(a.lengthOfAllLines, b.lengthOfAllLines, 200)
           && WithinInt(a.lengthStratPointsAllSubitems, b.lengthStratPointsAllSubitems, 200)
           && WithinInt(a.numPointsMainContour, b.numPointsMainContour, 5)
           && WithinInt(a.areaMainContour, b.areaMainContour, 5000) && WithinInt(a.areaSubitems, b.areaSubitems, 5000);
}
