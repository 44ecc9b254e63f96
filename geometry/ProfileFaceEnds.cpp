// The face ends of a profile layout piece (see ProfileFaceEnds in ProfileKerf.h).
#include "geometry/ProfileKerf.h"

#include "geometry/BoundingRect.h"
#include "geometry/KerfKernelDeps.h"
#include "geometry/KerfOffset.h"
#include "geometry/PointList.h"
#include "geometry/ProfileKerfRoles.h"
#include "geometry/Tolerances.h"
#include "model/NestingSession.h"
#include "platform/MessageReporter.h"

#include <array>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

using namespace profilekerf;

namespace {

constexpr int kFaces = 3; // u, v and o get rebuilt ends
constexpr const char* kFaceLetters = "uvo";

void Report(const TNestingSession& session, const std::string& text)
{
    if (session.reporter != nullptr)
        session.reporter->Message(text);
}

// The crossing of segment a-b with the horizontal ray from c to the right (far enough to
// cross the whole face) or, when there is none, with the short one to the left.
TTocka CutLineCrossing(const TTocka& a, const TTocka& b, const TTocka& c, double faceWidth, double h)
{
    const TTocka right = kdep::SegmentIntersectionPoint(a, b, c, TTocka{c.X + faceWidth + 2.0 * h, c.Y});
    if (!IsNoPoint(right))
        return right;
    return kdep::SegmentIntersectionPoint(a, b, c, TTocka{c.X - 2.0 * h, c.Y});
}

bool NearInserted(const TockePatternsLayouts& inserted, const TTocka& p)
{
    for (const TTocka& q : inserted)
        if (std::fabs(q.X - p.X) <= tol::FaceEndDuplicate && std::fabs(q.Y - p.Y) <= tol::FaceEndDuplicate)
            return true;
    return false;
}

// Inserts the cut points of the initial cut lines into face contour c; the points at the
// heights of the lines' first points go to left, those of their second points to right.
void InsertCutPoints(TContour& P, const std::vector<const TContour*>& cutLines, double faceWidth, double h,
                     TockePatternsLayouts* left, TockePatternsLayouts* right)
{
    TockePatternsLayouts inserted;
    for (int pass = 0; pass < tol::FaceEndPasses; ++pass) {
        bool found = false;
        for (int k = P.Count() - 1; k >= 0; --k) {
            const TTocka a = k == 0 ? P.Last() : P[k - 1];
            const TTocka b = P[k];
            for (const TContour* line : cutLines) {
                const TTocka I0 = CutLineCrossing(a, b, (*line)[0], faceWidth, h);
                if (!IsNoPoint(I0) && !NearInserted(inserted, I0)) {
                    const TTocka q{I0.X + tol::FaceEndShift, I0.Y};
                    P.Insert(k, q);
                    inserted.push_back(q);
                    found = true;
                    if (left != nullptr)
                        left->push_back(q);
                }
                const TTocka I1 = CutLineCrossing(a, b, (*line)[1], faceWidth, h);
                if (!IsNoPoint(I1) && !NearInserted(inserted, I1) && !found) {
                    const TTocka q{I1.X + tol::FaceEndShift, I1.Y};
                    P.Insert(k, q);
                    inserted.push_back(q);
                    if (right != nullptr)
                        right->push_back(q);
                }
            }
        }
    }
}

// A closed window of five points.
TockePatternsLayouts Window(std::initializer_list<TTocka> corners) { return TockePatternsLayouts(corners); }

// What the end windows of one face are built from.
struct TFaceEnd {
    bool usable = false;
    int contour = -1;
    TockePatternsLayouts snapshot; // the face contour after its cut points
    TRectPoints rect{};
    double W = 0.0, H = 0.0, yLow = 0.0, yHigh = 0.0;
    int direction = 0;
};

// The points of one end of a face: those of its kerf contour inside the window, in order.
PContour FaceEnd(const PartsContoursList& parts, int i, const TFaceEnd& e, const TockePatternsLayouts& window,
                 TContourSide side)
{
    TockePatternsLayouts points;
    kerfContour_ORDER(parts, i, e.contour, e.snapshot, points, window, e.H, e.direction, side);
    auto end = NewContour();
    CopyArrayToList(*end, points);
    return end;
}

// Contour k of part i is a rebuilt face end with new segments, and an end of its face.
void FlagFaceEnd(TNestingSession& s, int i, int k, ContourFlagTable& faceEnd)
{
    SetFlag(s.partsExcludedBrokenSegmentsExportDXF, i, k);
    SetFlag(s.partsNewCutLinesAndSegmentsExportDXF, i, k);
    SetFlag(faceEnd, i, k);
}

} // namespace

void ProfileFaceEnds(TNestingSession& s, int i, double h)
{
    if (!OnSheet(s, i))
        return;
    auto& parts = s.partsContoursList;
    TPartContours& part = parts[static_cast<size_t>(i)];
    const int contourCount = static_cast<int>(part.size());

    // 1. The faces, the inner contours and the cut lines.
    std::vector<int> mainList, initialList, finalList;
    for (int j = 1; j < contourCount; ++j)
        if (Flag(s.partsMainAKContoursListExportDXF, i, j))
            mainList.push_back(j);
    for (int j = 1; j < contourCount && j < MAX_CONTOURS; ++j) {
        const TContour* c = part[static_cast<size_t>(j)].get();
        if (c == nullptr || Flag(s.partsContoursListUVOHRectanglesExportDXF, i, j) ||
            Flag(s.partsMainAKContoursListExportDXF, i, j) || Flag(s.partsContoursListMarkerExportDXF, i, j) ||
            Flag(s.partsBOControlPointsListExportDXF, i, j) || kdep::DaLiJeKruznica(s, parts, i, j))
            continue;
        TRectPoints r{};
        if (!kdep::nadjiSubItemRect(s, i, j, r))
            continue;
        const double cx = r.BottomLeft.X + (r.TopRight.X - r.BottomLeft.X) / 2.0;
        const double cy = r.BottomLeft.Y + (r.TopRight.Y - r.BottomLeft.Y) / 2.0;
        if (kdep::PtInPolygonList(c, cx, -cy))
            SetFlag(s.partsIKContoursListExportDXF, i, j);
    }
    for (int j = 1; j < contourCount; ++j) {
        if (Flag(s.partsContoursListInitialCutLinesExportDXF, i, j))
            initialList.push_back(j);
        if (Flag(s.partsContoursListFinalCutLinesExportDXF, i, j))
            finalList.push_back(j);
        if (Flag(s.partsContoursListInitialCutLinesExportDXF, i, j) || Flag(s.partsContoursListFinalCutLinesExportDXF, i, j))
            SetFlag(s.partsExcludedCutLinesExportDXF, i, j);
    }
    // A cut line is read by its first two points; one with fewer has no height to cut at.
    std::vector<const TContour*> cutLines;
    for (const int j : initialList) {
        const TContour* c = part[static_cast<size_t>(j)].get();
        if (c != nullptr && c->Count() >= 2)
            cutLines.push_back(c);
    }

    // 2. Cut points.
    std::array<TockePatternsLayouts, kFaces> L, R;
    for (size_t f = 0; f < mainList.size(); ++f) {
        TContour* P = part[static_cast<size_t>(mainList[f])].get();
        TRectPoints r{};
        if (P == nullptr || !kdep::nadjiSubItemRect(s, i, mainList[f], r))
            continue;
        const double W = r.BottomRight.X - r.BottomLeft.X;
        const bool firstFaces = f < static_cast<size_t>(kFaces);
        InsertCutPoints(*P, cutLines, W, h, firstFaces ? &L[f] : nullptr, firstFaces ? &R[f] : nullptr);
    }

    // The snapshot of each face that gets ends, before its left end replaces it.
    const double m = tol::FaceEndMargin;
    std::array<TFaceEnd, kFaces> ends;
    for (int f = 0; f < kFaces && f < static_cast<int>(mainList.size()); ++f) {
        const TContour* P = part[static_cast<size_t>(mainList[static_cast<size_t>(f)])].get();
        if (P == nullptr || L[static_cast<size_t>(f)].size() < 2 || R[static_cast<size_t>(f)].size() < 2)
            continue;
        TFaceEnd& e = ends[static_cast<size_t>(f)];
        e.usable = true;
        e.contour = mainList[static_cast<size_t>(f)];
        CopyListToArray(e.snapshot, *P);
        nadjiSubItemRectSHAPE(e.snapshot, e.rect);
        e.W = e.rect.BottomRight.X - e.rect.BottomLeft.X;
        e.H = e.rect.TopRight.Y - e.rect.BottomRight.Y;
        e.yLow = FindMinY(L[static_cast<size_t>(f)]) - m;
        e.yHigh = FindMaxY(R[static_cast<size_t>(f)]) + m;
        e.direction = kdep::PolygonDirection(*P) == 1 ? 1 : 0;
    }

    // 3. Left ends in place of the faces' contours.
    ContourFlagTable* leftFlags[kFaces] = {&s.uLT, &s.vLT, &s.oLT};
    for (int f = 0; f < kFaces; ++f) {
        const TFaceEnd& e = ends[static_cast<size_t>(f)];
        if (!e.usable)
            continue;
        try {
            const double x0 = e.rect.BottomLeft.X - m;
            const double x1 = e.rect.BottomLeft.X + (f == 1 ? 0.45 : 0.5) * e.W;
            const TockePatternsLayouts window =
                f == 2 ? Window({{x0, e.yLow}, {x1, e.yLow}, {x1, e.yHigh}, {x0, e.yHigh}, {x0, e.yLow}})
                       : Window({{x0, e.yLow}, {x0, e.yHigh}, {x1, e.yHigh}, {x1, e.yLow}, {x0, e.yLow}});
            part[static_cast<size_t>(e.contour)] = FaceEnd(parts, i, e, window, TContourSide::csLeft);
            FlagFaceEnd(s, i, e.contour, *leftFlags[f]);
        } catch (const std::exception&) {
            // The face keeps what it had reached; the next face follows.
        }
    }

    // 4. Right ends, from the snapshots, as new contours.
    ContourFlagTable* rightFlags[kFaces] = {&s.uRT, &s.vRT, &s.oRT};
    for (int f = 0; f < kFaces; ++f) {
        const TFaceEnd& e = ends[static_cast<size_t>(f)];
        if (!e.usable)
            continue;
        try {
            const int index = static_cast<int>(part.size());
            if (index >= MAX_CONTOURS) {
                Report(s, std::string("Kerf - the right end of face ") + kFaceLetters[f] + " of piece " +
                              std::to_string(i) + " is not added: a piece has at most " +
                              std::to_string(MAX_CONTOURS) + " contours.");
                continue;
            }
            const double g = f == 1 ? 0.52 : 0.5;
            const double x0 = e.rect.BottomRight.X - g * e.W;
            const double x1 = e.rect.BottomRight.X + m;
            const double x1Top = e.rect.TopRight.X + m;
            const double x0Top = e.rect.TopRight.X - g * e.W;
            const TockePatternsLayouts window =
                Window({{x0, e.yLow}, {x1, e.yLow}, {x1Top, e.yHigh}, {x0Top, e.yHigh}, {x0, e.yLow}});
            part.push_back(FaceEnd(parts, i, e, window, TContourSide::csRight));
            SetFlag(s.partsMainAKContoursListExportDXF, i, index);
            FlagFaceEnd(s, i, index, *rightFlags[f]);
        } catch (const std::exception&) {
            // As for the left end.
        }
    }

    // 5. Open inner contours are closed.
    for (int j = 0; j < static_cast<int>(part.size()) && j < MAX_CONTOURS; ++j) {
        try {
            TContour* c = part[static_cast<size_t>(j)].get();
            if (c == nullptr || !Flag(s.partsIKContoursListExportDXF, i, j) ||
                Flag(s.partsExcludedBrokenSegmentsExportDXF, i, j) || c->Count() < 2)
                continue;
            if (std::fabs(c->Last().X - c->First().X) > tol::FaceEndClose ||
                std::fabs(c->Last().Y - c->First().Y) > tol::FaceEndClose)
                c->Add(c->First());
        } catch (const std::exception&) {
            Report(s, ProfileKerfCloseError + std::to_string(i) + "  " + std::to_string(j));
            break;
        }
    }

    // 6. The cut lines of an I profile keep no cut-line role.
    if (s.profileTypesListExportDXF[static_cast<size_t>(i)] == "I") {
        for (const int j : initialList)
            SetFlag(s.partsContoursListInitialCutLinesExportDXF, i, j, false);
        for (const int j : finalList)
            SetFlag(s.partsContoursListFinalCutLinesExportDXF, i, j, false);
    }
}
