/*
 * Sorts a part's contours onto three faces (U, V, O) by role flags and outlines, and measures,
 * turns and directs the resulting paths. ClassifyShapedContours tests points from
 * partsContoursListCOPY against the outlines, while CopyContourAs fills the slots from
 * partsContoursList, so both lists must number contours alike. Slot j belongs to contour j. Kinds
 * are found by adding the face number to a _U kind, which ties the code to the order of
 * TToolpathOrderSHAPED.
 */
#include "toolpaths/ShapedProfileHelpers.h"

#include "geometry/BoundingRect.h"
#include "geometry/PolygonTests.h"
#include "model/NestingSession.h"
#include "toolpaths/Geometry3D.h"
#include "toolpaths/RangeHelpers.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace toolpaths {

bool TryGetShapedProfileCenterX(const TNestingSession& session, int partIndex, double& centreX)
{
    centreX = 0.0;
    if (partIndex < 0 || static_cast<size_t>(partIndex) >= session.partsContoursList.size())
        return false;
    // partsContoursList can be longer than the role table, whose row is taken unchecked below.
    if (partIndex >= MAX_PARTS)
        return false;
    const TPartContours& part = session.partsContoursList[static_cast<size_t>(partIndex)];
    const auto& faces = session.partsMainAKContoursListExportDXF[static_cast<size_t>(partIndex)];
    bool any = false;
    double lo = 0.0, hi = 0.0;
    for (size_t j = 1; j < part.size() && j < static_cast<size_t>(MAX_CONTOURS); ++j) {
        const TContour* c = part[j].get();
        if (!faces[j] || c == nullptr)
            continue;
        for (const VLTTocka& q : *c) {
            if (!any) {
                lo = hi = q.X;
                any = true;
            } else {
                lo = std::min(lo, q.X);
                hi = std::max(hi, q.X);
            }
        }
    }
    if (!any)
        return false;
    // Middle of the extent, not the mean of the points: X values 10, 10 and 110 give 60, so a
    // densely drawn edge does not pull the centre.
    centreX = (lo + hi) * 0.5;
    return true;
}

double MidYOfPoints(const TPointList3D* points)
{
    if (points == nullptr || points->empty())
        return 0.0;
    double lo = points->front().Y, hi = lo;
    for (const TPoint3D& p : *points) {
        lo = std::min(lo, p.Y);
        hi = std::max(hi, p.Y);
    }
    return (lo + hi) / 2.0;
}

bool IsCutKind(TToolpathOrderSHAPED kind)
{
    return kind >= TToolpathOrderSHAPED::toInitial_U && kind <= TToolpathOrderSHAPED::toFinal_O;
}

void OrientCutDirection(TPointList3D* points, int position, TToolpathOrderSHAPED kind)
{
    if (points == nullptr || points->size() < 2 || !IsCutKind(kind))
        return;
    const TPoint3D& F = points->front();
    const TPoint3D& La = points->back();
    // U and O cuts swap direction from one position to the next: toInitial_U running from Y 0 to Y
    // 50 is kept at position 2 and reversed at position 3.
    const bool even = position % 2 == 0;
    bool runsRight = true;
    using K = TToolpathOrderSHAPED;
    switch (kind) {
    case K::toInitial_U: runsRight = even ? La.Y >= F.Y : La.Y <= F.Y; break;
    case K::toFinal_U: runsRight = even ? La.Y <= F.Y : La.Y >= F.Y; break;
    case K::toInitial_O: runsRight = even ? La.Y <= F.Y : La.Y >= F.Y; break;
    case K::toFinal_O: runsRight = even ? La.Y >= F.Y : La.Y <= F.Y; break;
    case K::toInitial_V: runsRight = La.X <= F.X; break;
    case K::toFinal_V: runsRight = La.X >= F.X; break;
    default: break;
    }
    // F and La refer to the list's own elements and hold each other's values once it is reversed,
    // so the comparisons must come before this step.
    if (!runsRight)
        std::reverse(points->begin(), points->end());
}

void RotX90(TToolpathsArray& t) { RotateToolpathPoints(t, 0, 0, 0, 90.0, 1, 0, 0); }
void RotY90(TToolpathsArray& t) { RotateToolpathPoints(t, 0, 0, 0, 90.0, 0, 1, 0); }
void RotZ(TToolpathsArray& t, double deg) { RotateToolpathPoints(t, 0, 0, 0, deg, 0, 0, 1); }
void MirrorY(TToolpathsArray& t, double about) { MirrorToolpathPoints(t, TAxisSet{false, true, false}, 0, about, 0); }

bool IsProfilesLayout(const std::string& nestingType)
{
    std::string upper = nestingType;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "PROFILES";
}

bool ContourFlagAt(const ContourFlagTable& table, int p, int j)
{
    return p >= 0 && p < MAX_PARTS && j >= 0 && j < MAX_CONTOURS && table[static_cast<size_t>(p)][static_cast<size_t>(j)];
}

bool HasToolpathPoints(const TToolpathsArray& t) { return t.toolpathsPoints && !t.toolpathsPoints->empty(); }

int FaceOfPlacedKind(TToolpathOrderSHAPED kind)
{
    using K = TToolpathOrderSHAPED;
    const int v = static_cast<int>(kind);
    if (v < static_cast<int>(K::toBO_U) || v > static_cast<int>(K::toCONTROL_O))
        return -1;
    // Works because the kinds from toBO_U on come in threes in the order U, V, O: an offset of 5
    // gives 5 % 3 = 2, the O face.
    return (v - static_cast<int>(K::toBO_U)) % 3;
}

int ExaminedShapedContours(const TNestingSession& session, int p, int n)
{
    if (p < 0 || static_cast<size_t>(p) >= session.partsContoursList.size())
        return 0;
    const int own = static_cast<int>(session.partsContoursList[static_cast<size_t>(p)].size());
    return std::max(0, std::min({n, own, MAX_CONTOURS}));
}

void CopyContourAs(TToolpathsArray& slot, const TNestingSession& session, int p, int j, TToolpathOrderSHAPED kind)
{
    ContourToToolpath(slot, ContourAt(session.partsContoursList, p, j));
    slot.toolpathOrderSHAPED = kind;
}

void ClassifyShapedContours(const TNestingSession& s, int p, int n, TToolpaths& slots,
                            const std::function<void(int, TToolpathOrderSHAPED)>& onFirstFace,
                            const TContour* firstOutline)
{
    using K = TToolpathOrderSHAPED;
    constexpr int kFaces = 3;
    // slots is indexed without a check below, so n is cut to its size here.
    n = std::max(0, std::min(n, static_cast<int>(slots.size())));
    const auto kindOf = [](K first, int face) { return static_cast<K>(static_cast<int>(first) + face); };

    // Face outlines, as the copy holds them (a face without one contains no point).
    std::array<const TContour*, kFaces> outline{};
    int found = 0;
    // found advances even when the copy lacks the flagged contour, which keeps the later outlines
    // on their own faces.
    for (int j = 0; j < n && found < kFaces; ++j)
        if (ContourFlagAt(s.partsMainAKContoursListExportDXF, p, j))
            outline[static_cast<size_t>(found++)] = ContourAt(s.partsContoursListCOPY, p, j);
    if (firstOutline != nullptr)
        outline[0] = firstOutline;
    // The faces whose outline holds the contour's first point (of the copy), as bits.
    const auto facesOf = [&](int j) {
        const TContour* copy = ContourAt(s.partsContoursListCOPY, p, j);
        unsigned bits = 0;
        if (copy == nullptr || copy->Count() == 0)
            return bits;
        const TTocka t = copy->First();
        // Bit 0 stands for U, bit 1 for V and bit 2 for O; a point inside the U and O outlines
        // yields 5.
        for (int f = 0; f < kFaces; ++f)
            if (PtInPolygonList(outline[static_cast<size_t>(f)], t.X, -t.Y))
                bits |= 1u << f;
        return bits;
    };

    const ContourFlagTable& BO = s.partsBOContoursListExportDXF;
    const ContourFlagTable& CP = s.partsBOControlPointsListExportDXF;
    const ContourFlagTable& IK = s.partsIKContoursListExportDXF;
    const ContourFlagTable& MK = s.partsContoursListMarkerExportDXF;
    const ContourFlagTable& RECT = s.partsContoursListUVOHRectanglesExportDXF;
    const auto flag = [&](const ContourFlagTable& t, int j) { return ContourFlagAt(t, p, j); };

    // Control lines: the first three, U, V, O in contour order.
    int controls = 0;
    // Stopping at three keeps kindOf from running past toCONTROL_O.
    for (int j = 0; j < n && controls < kFaces; ++j) {
        if (!flag(CP, j) || !flag(BO, j) || flag(RECT, j) || flag(MK, j) || flag(IK, j))
            continue;
        TToolpathsArray& slot = slots[static_cast<size_t>(j)];
        CopyContourAs(slot, s, p, j, kindOf(K::toCONTROL_U, controls++));
        TRectPoints rect{};
        // Points are tested first because front() needs one; if no box is found the first point
        // stays. A box from (10, 4) to (30, 8) moves it to (20, 6), with Z unchanged.
        if (HasToolpathPoints(slot) && nadjiSubItemRect(s, p, j, rect)) {
            TPoint3D& first = slot.toolpathsPoints->front();
            first.X = (rect.BottomLeft.X + rect.TopRight.X) / 2.0;
            first.Y = (rect.BottomLeft.Y + rect.TopRight.Y) / 2.0;
        }
    }

    // Holes, inner contours and markings on the last face their test point lies in.
    for (int j = 0; j < n; ++j) {
        // Control lines carry the hole flag as well; without this test they would be given a hole
        // kind over their control kind.
        if (flag(RECT, j) || flag(CP, j))
            continue;
        // Inner contour wins over hole when both flags are set. A marking that is also a hole or
        // an inner contour matches no branch, and its slot is left alone.
        K first = K::toEmpty;
        if (flag(BO, j) && !flag(MK, j) && !flag(IK, j))
            first = K::toBO_U;
        else if (flag(IK, j) && !flag(MK, j))
            first = K::toIK_U;
        else if (flag(MK, j) && !flag(BO, j) && !flag(IK, j))
            first = K::toMARKER_U;
        if (first == K::toEmpty)
            continue;
        const unsigned faces = facesOf(j);
        if (faces == 0)
            continue;
        // The highest bit wins: 3 (U and V) gives V, 5 (U and O) gives O.
        const int face = (faces & 4u) ? 2 : (faces & 2u) ? 1 : 0;
        CopyContourAs(slots[static_cast<size_t>(j)], s, p, j, kindOf(first, face));
        // Tests the U bit and not the chosen face, so a contour placed on V or O is reported too
        // if the U outline also holds it. The slot is already filled when the callback runs.
        if ((faces & 1u) && onFirstFace)
            onFirstFace(j, first);
    }
}

} // namespace toolpaths
