#include "parts/IdenticalParts.h"

#include "model/NestingSession.h"
#include "geometry/BoundingRect.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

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

// Thrown inside the candidate scan for a sum that does not fit the record.
struct TScanOverflow {};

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

    int64_t points = 0;
    for (int p = 0; p < n; ++p)
        if (IsActivePart(session, p))
            for (const PContour& c : session.partsContoursList[static_cast<size_t>(p)])
                if (c)
                    points += c->Count();
    session.allItemsPointsCount = static_cast<int32_t>(std::min<int64_t>(points, std::numeric_limits<int32_t>::max()));
    const bool quick = session.allItemsPointsCount >= 250000;

    const TPartSignature ref = PartSignature(session, APartIndex);
    int found = 0;
    try {
        for (int c = 0; c < n && found < MAX_PARTS; ++c) {
            if (c == APartIndex || !IsActivePart(session, c))
                continue;
            TPartSignature cand;
            if (quick) {
                const TContour* outer = ContourAt(session.partsContoursList, c, 0);
                cand = ref;
                cand.contourCount = static_cast<int>(session.partsContoursList[static_cast<size_t>(c)].size());
                cand.N0 = outer ? outer->Count() : 0;
                cand.A0 = outer ? AreaAboutFirstPoint(*outer) : 0.0;
            } else {
                cand = PartSignature(session, c);
            }
            if (!SignaturesIdentical(ref, cand))
                continue;
            const auto L = RoundToInt32(ref.L);
            const auto D = RoundToInt32(ref.D);
            if (!L || !D)
                throw TScanOverflow{};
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
    } catch (const TScanOverflow&) {
        // The matches recorded so far stay.
    }
    rec.itemDuplicatesCount = found;

    int groups = 0;
    for (int p = 0; p < n; ++p)
        if (session.quantityPatternIndex[static_cast<size_t>(p)].itemDuplicatesCount > 0)
            ++groups;
    for (int p = 0; p < n; ++p)
        if (session.quantityPatternIndex[static_cast<size_t>(p)].itemDuplicatesCount > 0)
            session.quantityPatternIndex[static_cast<size_t>(p)].originalItemsCount = groups;
    return found + 1;
}

namespace {
bool WithinInt(int32_t a, int32_t b, int64_t tolerance)
{
    return std::llabs(static_cast<int64_t>(a) - static_cast<int64_t>(b)) <= tolerance;
}
} // namespace

bool SignaturesAlike(const TQuantityItems& a, const TQuantityItems& b)
{
    return a.originalItemsCount == b.originalItemsCount && a.numOfSubitems == b.numOfSubitems
           && std::fabs(a.rectLinesLength - b.rectLinesLength) <= 5.0
           && WithinInt(a.lengthOfAllLines, b.lengthOfAllLines, 200)
           && WithinInt(a.lengthStratPointsAllSubitems, b.lengthStratPointsAllSubitems, 200)
           && WithinInt(a.numPointsMainContour, b.numPointsMainContour, 5)
           && WithinInt(a.areaMainContour, b.areaMainContour, 5000) && WithinInt(a.areaSubitems, b.areaSubitems, 5000);
}
