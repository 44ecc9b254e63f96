// The profile layout writer and its tube and pipe variant.
#include "export/DxfLayoutCommon.h"
#include "geometry/ProfileShapedFrames.h"
#include "geometry/BoundingRect.h"
#include "geometry/CuttingOrder.h"
#include "geometry/KerfOffset.h"
#include "geometry/LayoutServices.h"
#include "geometry/PartFill.h"
#include "geometry/PointList.h"
#include "geometry/PolygonTests.h"
#include "geometry/ProfileKerf.h"
#include "geometry/Primitives.h"
#include "model/RotarySections.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

using namespace dxfexport;

namespace {

// A profile circle of this radius or less is left out (tube layouts keep every circle).
constexpr double kSmallestProfileCircle = 0.5;
// A BO hole whose box sides differ by more than this is a slot, cut as an IK contour.
constexpr double kBoSlotDifference = 1.0;
constexpr const char* kKerfZeroMessage = "Kerf width = 0, Offset cannot be created!";

// The settings the writers read, with the defaults of an absent mirror.
struct TProfileSettings {
    double kerfWidth = 0.0;      // as entered: inches when the measurement system is imperial
    bool fullLayout = false;     // "Saw / blade / plasma cutting (full layout)"
    bool shapedContours = false;
    bool cutLayer = false;       // "Enable cut path layer"
    bool plasma = false;         // cut layer tool "Plasma" (else "Saw, blade")
    bool doubleSawLayer = false; // "Double layer (2,6)" chosen and enabled
    bool initialCut = false;
    bool finalCut = false;
};

TProfileSettings ReadProfileSettings(const TNestingSession& s)
{
    TProfileSettings ps;
    if (const TSettingsMirror* m = s.settingsMirror) {
        ps.kerfWidth = m->edKerfWidth;
        ps.fullLayout = m->chckSawBladePlasmaCutting;
        ps.shapedContours = m->chckShapedContours;
        ps.cutLayer = m->chckEnableCuttingLayer;
        ps.plasma = m->rgCutLayerTool == 1;
        ps.doubleSawLayer = m->rgSharedCuttingLayerEnabled && m->rgSharedCuttingLayer == 1;
        ps.initialCut = m->chkInitalCut;
        ps.finalCut = m->chckFinalCut;
    }
    return ps;
}

bool IsProfiles(const TNestingSession& s) { return UpperAscii(s.NESTING_TYPE) == "PROFILES"; }

void ShowKerfZero(const TNestingSession& s)
{
    if (s.reporter)
        s.reporter->Show(TMsgKind::Warning, std::string(), kKerfZeroMessage);
}

// Kerf width in millimetres.
double KerfMillimetres(const TNestingSession& s, const TProfileSettings& ps)
{
    return UpperAscii(s.MeasurementSystem) == "IMPERIAL" ? ps.kerfWidth * 25.4 : ps.kerfWidth;
}

bool PlasmaShaped(const TProfileSettings& ps) { return ps.fullLayout && ps.plasma && ps.shapedContours; }

// The middle in Y of the web's band of an I beam of the full perimeter layout: its third face
// rectangle. None for a part without one (the face layout draws no face rectangles).
std::optional<double> WebBandMiddleY(const TNestingSession& s, int p)
{
    for (int c = 0, found = 0; c < MAX_CONTOURS; ++c)
        if (Role(s.partsContoursListUVOHRectanglesExportDXF, p, c) && found++ == 2) {
            TRectPoints r{};
            if (!nadjiSubItemRect(s, p, c, r))
                return std::nullopt;
            return (r.BottomLeft.Y + r.TopRight.Y) / 2.0;
        }
    return std::nullopt;
}

// The progress window as the kerf tool paths report to it.
class TKerfProgress final : public TSavingItemsProgress {
public:
    explicit TKerfProgress(TDxfWriteHost* host) : host_(host) {}
    void SetCaption(const std::string& caption) override
    {
        if (host_)
            host_->ProgressCaption(caption);
    }
    void StepIt() override
    {
        if (host_)
            host_->ProgressBarStep();
    }

private:
    TDxfWriteHost* host_;
};

// The kerf offset of the preparation: the kerf tool paths of shaped plasma contours.
double ApplyKerf(TNestingSession& s, const TProfileSettings& ps, const TProfileLayoutSteps& steps,
                 TDxfWriteHost* host)
{
    const double kerf = KerfMillimetres(s, ps);
    // A layout holding a tube or a pipe takes the kerf on its cut lines (WriteProfilesLayoutDXF).
    if (!JobHoldsTubesOrPipes(s) && kerf > 0 && PlasmaShaped(ps)) {
        if (steps.kerfToolPaths) {
            steps.kerfToolPaths(s, kerf / 2.0);
        } else {
            TKerfProgress progress(host);
            scalePolygonToolPathKerf_BEAMLAYERS(s, kerf / 2.0, &progress);
        }
    }
    if (kerf == 0)
        ShowKerfZero(s);
    s.layoutBeamNestingDXFExport = true;
    s.cuttOrderIndex.clear();
    return kerf;
}

// The roles of one contour.
struct TContourRoles {
    bool marker, strip, radius, initial, final_, excluded, face, frame, mainAK, webLeft, webRight, ik, bo, boPoint;
};

TContourRoles RolesOf(const TNestingSession& s, int p, int c)
{
    return {Role(s.partsContoursListMarkerExportDXF, p, c),
            Role(s.partsContoursListStripExportDXF, p, c),
            Role(s.partsContoursListRadiusExportDXF, p, c),
            Role(s.partsContoursListInitialCutLinesExportDXF, p, c) ||
                Role(s.partsContoursListCommonCutLinesExportDXF, p, c),
            Role(s.partsContoursListFinalCutLinesExportDXF, p, c),
            Role(s.partsExcludedCutLinesExportDXF, p, c),
            Role(s.partsContoursListUVOHRectanglesExportDXF, p, c),
            Role(s.partsLayoutFrameExportDXF, p, c),
            Role(s.partsMainAKContoursListExportDXF, p, c),
            Role(s.vLT, p, c),
            Role(s.vRT, p, c),
            Role(s.partsIKContoursListExportDXF, p, c),
            Role(s.partsBOContoursListExportDXF, p, c),
            Role(s.partsBOControlPointsListExportDXF, p, c)};
}

// Layer and colour pairs of a LINE of contour c; tubes carry no AK layers and no colour of
// the outer contour.
TDxfStyle LineStyle(const TContourRoles& r, int c, const TProfileSettings& ps, bool tube, double startX,
                    double frameMiddle, double w, double h)
{
    TDxfStyle st;
    auto layer = [&](bool on, const char* name) {
        if (on)
            st.layers.emplace_back(name);
    };
    auto colour = [&](bool on, const char* line) {
        if (on)
            st.colours.emplace_back(line);
    };
    const bool outer = c == 0 || r.mainAK;
    const bool plasmaLayer = ps.cutLayer && ps.plasma && !r.frame;
    layer(r.marker, "Markers");
    layer(r.strip, "Segments");
    layer(r.initial, "Initial cut");
    layer(r.final_, "Final cut");
    layer(c == 0 || r.frame, "Layout frame");
    if (!tube) {
        layer((!ps.cutLayer || !ps.plasma) && !r.frame && outer, "AK contours");
        layer(plasmaLayer && outer && startX < frameMiddle, "AK initial contours");
        layer(plasmaLayer && outer && startX > frameMiddle, "AK final contours");
        layer(plasmaLayer && r.webLeft, "AK initial web contours");
        layer(plasmaLayer && r.webRight, "AK final web contours");
    }
    layer(!r.mainAK && !r.marker && r.ik, "IK contours");
    layer(c > 0 && r.bo && !r.boPoint && std::fabs(w - h) > kBoSlotDifference, "IK contours");

    const char* sawColour = ps.doubleSawLayer ? dxfcolour::Magenta : dxfcolour::Yellow;
    colour(r.marker, dxfcolour::Blue);
    colour(r.strip, dxfcolour::Frame);
    colour(r.radius, dxfcolour::Frame);
    colour(ps.cutLayer && !ps.plasma && r.initial, sawColour);
    colour(ps.cutLayer && ps.plasma && r.initial, dxfcolour::Yellow);
    colour(ps.cutLayer && !ps.plasma && r.final_, sawColour);
    colour(ps.cutLayer && ps.plasma && r.final_, dxfcolour::Yellow);
    if (!tube)
        colour(outer, dxfcolour::Yellow);
    colour(!r.mainAK && !r.marker && !r.boPoint && r.ik, dxfcolour::Yellow);
    colour(c == 0 || r.frame, dxfcolour::Frame);
    return st;
}

// Layer and colour pairs of a CIRCLE of contour c of width w.
TDxfStyle CircleStyle(const TContourRoles& r, int c, double w)
{
    TDxfStyle st;
    if (r.marker)
        st.layers.emplace_back("Markers");
    else if (r.strip)
        st.layers.emplace_back("Segments");
    else if (r.radius)
        st.layers.emplace_back("Radiuses");
    else if (c == 0 || r.mainAK)
        st.layers.emplace_back("AK contours");
    else if (c > 0 && r.ik)
        st.layers.emplace_back("IK contours");
    if (c > 0 && r.bo && !r.boPoint) {
        st.layers.push_back("BO contours " + DxfNumber(RoundToDecimals(w, 2)));
        st.colours.emplace_back(dxfcolour::Yellow);
    }
    return st;
}

// True when every point of every contour of part p is finite.
bool PartPointsFinite(const TNestingSession& s, int p)
{
    for (int c = 0; c < ContourCount(s, p); ++c)
        if (const TContour* contour = ContourAt(s.partsContoursList, p, c))
            for (const TTocka& pt : *contour)
                if (!std::isfinite(pt.X) || !std::isfinite(pt.Y))
                    return false;
    return true;
}

// Throws EDxfGeometryError for the present parts on the layout side (not out of the sheet)
// with a point that is not finite: the nesting order cannot place such a piece (its box is
// not a number), so it would be left out of the file without a word.
void CheckPiecesFinite(const TNestingSession& s)
{
    TUnwritable unwritable;
    const int parts = std::min<int>(static_cast<int>(s.partsContoursList.size()), MAX_PARTS);
    for (int p = 0; p < parts; ++p)
        if (!s.outOfSheetPatternIndex[static_cast<size_t>(p)] && IsPresent(s, p) && !PartPointsFinite(s, p))
            unwritable.Add(p);
    unwritable.ThrowIfAny();
}

// Writes the pieces of nestingOrderIndex (common to both writers); fills takenOut for the
// tube writer. Returns the file text; throws EDxfGeometryError for pieces with a value that
// is not finite.
std::string ProfileLayoutText(TNestingSession& s, const TProfileSettings& ps, bool tube, TDxfWriteHost* host,
                              std::vector<TTakenOut>* takenOut)
{
    TDxfFile file(TDxfForm::Tables);
    TUnwritable unwritable;
    std::string body;
    double frameLeft = 0.0, frameWidth = 0.0;
    const int last = static_cast<int>(s.nestingOrderIndex.size()) - 1;
    for (int k = 0; k <= last; ++k) {
        const int p = s.nestingOrderIndex[static_cast<size_t>(k)];
        if (!ValidPartIndex(p) || s.outOfSheetPatternIndex[static_cast<size_t>(p)] || !IsPresent(s, p))
            continue;
        if (Role(s.partsLayoutFrameExportDXF, p, 0)) {
            const TRectPoints r0 = ContourRect(s, p, 0);
            frameLeft = r0.BottomLeft.X;
            frameWidth = r0.TopRight.X - r0.BottomLeft.X;
        }
        const double frameMiddle = frameLeft + frameWidth / 2.0;
        TDxfLines block;
        bool complete = true;
        for (int c = ContourCount(s, p) - 1; c >= 0; --c) {
            const TRectPoints rect = ContourRect(s, p, c);
            const double w = rect.TopRight.X - rect.BottomLeft.X;
            const double h = rect.TopRight.Y - rect.BottomLeft.Y;
            if (host)
                host->ProgressStep(k + 1);
            const TContour* contour = ContourAt(s.partsContoursList, p, c);
            if (!contour)
                continue;
            const int n = contour->Count() - 1;
            if (n <= 0 || (n == 1 && !s.IsBeamLayoutNestingType))
                continue;
            const TContourRoles roles = RolesOf(s, p, c);
            const bool circle = (tube ? n > 50 : n >= 50) && DaLiJeKruznica(s, s.partsContoursList, p, c);
            if (circle) {
                const double radius = w / 2.0;
                if (!tube && !(radius > kSmallestProfileCircle))
                    continue;
                complete &= AddDxfCircle(block, file, CircleStyle(roles, c, w), rect.TopRight.X - w / 2.0,
                                         rect.TopRight.Y - h / 2.0, radius);
                continue;
            }
            if (roles.face || roles.excluded || roles.boPoint)
                continue;
            if (ps.cutLayer && ((roles.initial && k == 0 && !ps.initialCut) || (roles.final_ && k == last && !ps.finalCut)))
                continue;
            const TContour& pts = *contour;
            for (int i = 0; i < n; ++i)
                complete &= AddDxfLine(block, file, LineStyle(roles, c, ps, tube, pts[i].X, frameMiddle, w, h),
                                       pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y);
        }
        if (!complete)
            unwritable.Add(p);
        if (takenOut)
            takenOut->push_back({p, p});
        AppendDxfBlock(body, block, false);
    }
    unwritable.ThrowIfAny();
    AppendDxfBlock(body, DxfEndLines(), true);
    std::string text;
    AppendDxfBlock(text, DxfHeader(file), true);
    return text + body;
}

// The least and greatest X of every point of part p; false for a part without points.
bool PartXRange(const TNestingSession& s, int p, double& lo, double& hi)
{
    bool any = false;
    for (int c = 0; c < ContourCount(s, p); ++c)
        if (const TContour* contour = ContourAt(s.partsContoursList, p, c))
            for (const TTocka& q : *contour) {
                lo = any ? std::min(lo, q.X) : q.X;
                hi = any ? std::max(hi, q.X) : q.X;
                any = true;
            }
    return any;
}

// After the pieces were closed up against one another: the pieces of a shaped plasma layout
// keep the torch's room between neighbouring frames (their frames are as long as the pieces,
// so the closing-up would put two end cuts on one line, the second in the kerf of the
// first), and no piece reaches over the bar's start. A piece and all after it move along the
// bar together, so no two overlap. The room is kept only where the layout then still ends
// on the bar; else the pieces stay closed up (and still on it).
void KeepTorchRoomOnTheBar(TNestingSession& s, double room)
{
    std::vector<int> order;
    for (const int p : s.nestingOrderIndex)
        if (IsPresent(s, p) && !BeamOutOfTable(s, s.irregularSheet, p, 0) && ContourAt(s.partsContoursList, p, 0))
            order.push_back(p);
    if (order.empty())
        return;
    std::vector<double> moves(order.size(), 0.0);
    double lo = 0.0, hi = 0.0, end = 0.0;
    double shift = PartXRange(s, order.front(), lo, hi) && lo < 0.0 ? -lo : 0.0;
    moves.front() = shift;
    for (size_t k = 1; k < order.size(); ++k) {
        const TRectPoints before = ContourRect(s, order[k - 1], 0);
        const TRectPoints frame = ContourRect(s, order[k], 0);
        const double gap = frame.BottomLeft.X - before.TopRight.X;
        if (room > 0.0 && std::isfinite(gap) && gap < room)
            shift += room - gap;
        moves[k] = shift;
    }
    for (size_t k = 0; k < order.size(); ++k)
        if (PartXRange(s, order[k], lo, hi))
            end = std::max(end, hi + moves[k]);
    // Without the room when it would take the layout beyond the bar: only the bar's start.
    if (room > 0.0 && s.sheetWidth > 0.0 && end > s.sheetWidth)
        std::fill(moves.begin() + 1, moves.end(), moves.front());
    for (size_t k = 0; k < order.size(); ++k)
        if (moves[k] != 0.0 && std::isfinite(moves[k]))
            PatternTranslation(s, s.partsContoursList, order[k], moves[k], 0.0);
}

} // namespace

void BuildNestingOrderIndex(TNestingSession& s)
{
    s.nestingOrderIndex.clear();
    std::vector<std::pair<int, double>> order;
    const int parts = static_cast<int>(s.partsContoursList.size());
    for (int j = 0; j < parts; ++j) {
        if (!IsPresent(s, j) || ContourCount(s, j) == 0)
            continue;
        TRectPoints r{};
        nadjiItemRect(s, j, r);
        if (!BeamOutOfTable(s, s.irregularSheet, j, 0))
            order.emplace_back(j, r.BottomLeft.X);
    }
    // Bubble sort: neighbours swap only when the left X is greater, so pieces of equal X
    // keep their part order (and a NaN X stays where it is).
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            if (order[i].second > order[i + 1].second) {
                std::swap(order[i], order[i + 1]);
                swapped = true;
            }
        }
    }
    for (const auto& e : order)
        s.nestingOrderIndex.push_back(e.first);
}

bool WriteProfilesLayoutDXF(TNestingSession& s, const std::string& fileName, TDxfWriteHost* host,
                            const TProfileLayoutSteps& steps)
{
    const TProfileSettings ps = ReadProfileSettings(s);
    const bool profiles = IsProfiles(s);
    s.deletedPatternIndex.resize(s.partsContoursList.size(), -1);
    CheckPiecesFinite(s);
    s.IsBeamLayoutNestingType = false;

    if (profiles && steps.simulationLayouts)
        CopyProfileLayoutsToSimulation(s.profilesLayoutsParameters, *steps.simulationLayouts);

    double kerf = 0.0;
    if (profiles) {
        if (s.partsContoursListCOPY.empty())
            s.partsContoursListCOPY = DeepCopyParts(s.partsContoursList);
        s.IsBeamLayoutNestingType = true;
        kerf = ApplyKerf(s, ps, steps, host);
        BuildNestingOrderIndex(s);
    }
    if (profiles && ps.shapedContours && JobHoldsTubesOrPipes(s)) {
        bool told = kerf == 0; // the message of ApplyKerf was shown already
        for (const int p : s.nestingOrderIndex) {
            if (!IsPresent(s, p))
                continue;
            for (int c = 1; c < ContourCount(s, p); ++c) {
                if (kerf > 0 && PlasmaShaped(ps)) {
                    TContour* contour = ContourAt(s.partsContoursList, p, c);
                    if (Role(s.partsContoursListInitialCutLinesExportDXF, p, c))
                        OffsetOpenPolyline(contour, false, kerf / 2.0);
                    if (Role(s.partsContoursListFinalCutLinesExportDXF, p, c))
                        OffsetOpenPolyline(contour, false, kerf / 2.0);
                } else if (kerf == 0 && !told) {
                    ShowKerfZero(s);
                    told = true;
                }
            }
        }
        s.layoutBeamNestingDXFExport = true;
        s.cuttOrderIndex.clear();
    }
    auto listName = [&](int p) {
        return static_cast<size_t>(p) < s.cbxPartsList.size() ? s.cbxPartsList[static_cast<size_t>(p)] : std::string();
    };
    if (profiles && ps.shapedContours) {
        int previous = -1;
        bool previousTurned = false;
        TRectPoints previousRect{};
        for (size_t k = 0; k < s.nestingOrderIndex.size(); ++k) {
            const int p = s.nestingOrderIndex[k];
            if (!IsPresent(s, p) || BeamOutOfTable(s, s.irregularSheet, p, 0))
                continue;
            s.partsContoursListDXFParams[static_cast<size_t>(p)].FileName = listName(p);
            s.partsContoursListDXFParams[static_cast<size_t>(p)].tableID = 0;
            const std::string type = UpperAscii(TrimSpaces(s.profileTypesListExportDXF[static_cast<size_t>(p)]));
            if (type == "I") {
                if (steps.shapedFrameI)
                    steps.shapedFrameI(s, p);
                else
                    ReplaceWithShapedFrame_I_AFTER(s, p);
            }
            if (type == "U") {
                if (steps.shapedFrameU)
                    steps.shapedFrameU(s, p);
                else
                    ReplaceWithShapedFrame_U_AFTER(s, p);
            }
            bool turned = false;
            const TProfileLayoutParameters* described =
                static_cast<size_t>(p) < s.profilesLayoutsParameters.size()
                    ? s.profilesLayoutsParameters[static_cast<size_t>(p)].get()
                    : nullptr;
            if (described && !described->convertedToLProfile && k % 2 == 1) {
                // The cut lines part the bar at the joints, whichever way a piece lies: they
                // keep their places while the piece turns.
                std::vector<std::pair<size_t, TContour>> cutLines;
                const TPartContours& contours = s.partsContoursList[static_cast<size_t>(p)];
                for (size_t c = 0; c < contours.size() && c < static_cast<size_t>(MAX_CONTOURS); ++c)
                    if (contours[c] && (Role(s.partsContoursListInitialCutLinesExportDXF, p, static_cast<int>(c))
                                        || Role(s.partsContoursListCommonCutLinesExportDXF, p, static_cast<int>(c))
                                        || Role(s.partsContoursListFinalCutLinesExportDXF, p, static_cast<int>(c))))
                        cutLines.emplace_back(c, *contours[c]);
                // An I beam of the full perimeter layout turns about the middle of its web's
                // band (its third face rectangle): its section is laid out about that line,
                // while the part's rotation centre follows the box of everything it holds (the
                // stock's cut lines reach further at one end than at the other).
                const auto pivots = std::make_unique<TcenterPartsRotation>(s.centerPartsRotation);
                if (type == "I")
                    if (const std::optional<double> web = WebBandMiddleY(s, p))
                        (*pivots)[static_cast<size_t>(p)].Y = *web;
                PatternRotationNTWithKerf(s, *pivots, p, 180.0, 0.0);
                for (const auto& [c, line] : cutLines)
                    if (contours[c])
                        *contours[c] = line;
                turned = true;
                int left = -1, right = -1;
                for (int c = 0; c < MAX_CONTOURS; ++c) {
                    if (s.vLT[static_cast<size_t>(p)][static_cast<size_t>(c)])
                        left = c;
                    if (s.vRT[static_cast<size_t>(p)][static_cast<size_t>(c)])
                        right = c;
                }
                if (left >= 0 && right >= 0) {
                    s.vLT[static_cast<size_t>(p)][static_cast<size_t>(left)] = false;
                    s.vRT[static_cast<size_t>(p)][static_cast<size_t>(right)] = false;
                    s.vLT[static_cast<size_t>(p)][static_cast<size_t>(right)] = true;
                    s.vRT[static_cast<size_t>(p)][static_cast<size_t>(left)] = true;
                }
            }
            if (steps.adjustProfilePiece)
                steps.adjustProfilePiece(s, previous, turned, previousTurned, previousRect, p);
            nadjiItemRect(s, p, previousRect);
            previous = p;
            previousTurned = turned;
        }
        KeepTorchRoomOnTheBar(s, kerf > 0 && PlasmaShaped(ps) ? ShapedFrameTorchRoom : 0.0);
    }
    for (const int p : s.nestingOrderIndex) {
        if (!ValidPartIndex(p))
            continue;
        s.partsContoursListDXFParams[static_cast<size_t>(p)].FileName = listName(p);
        s.partsContoursListDXFParams[static_cast<size_t>(p)].tableID = 0;
    }
    if (s.nestingOrderIndex.empty())
        return false;

    const std::string text = ProfileLayoutText(s, ps, false, host, nullptr);
    CommitLayoutFile(s, fileName, text, {}, host);
    s.show3DSimulator = true;
    s.dxfProfileFileSavedWithDlg = true;
    BuildCutOrderIndex(s);
    FillNestedPartsWithColor(s);
    s.layoutBeamNestingPassed = true;
    return true;
}

bool WriteProfilesLayoutDXFTubes(TNestingSession& s, const std::string& fileName, TDxfWriteHost* host,
                                 const TProfileLayoutSteps& steps)
{
    const TProfileSettings ps = ReadProfileSettings(s);
    CheckPiecesFinite(s);
    s.IsBeamLayoutNestingType = false;
    if (IsProfiles(s)) {
        s.IsBeamLayoutNestingType = true;
        ApplyKerf(s, ps, steps, host);
        BuildNestingOrderIndex(s);
    }
    if (s.nestingOrderIndex.empty())
        return false;
    if (IsProfiles(s) && steps.simulationLayouts)
        CopyProfileLayoutsToSimulation(s.profilesLayoutsParameters, *steps.simulationLayouts);
    std::vector<TTakenOut> takenOut;
    const std::string text = ProfileLayoutText(s, ps, true, host, &takenOut);
    CommitLayoutFile(s, fileName, text, takenOut, host);
    // The G-code command and the 3D button wait for a written layout file, as after the
    // profile writer.
    s.show3DSimulator = true;
    s.dxfProfileFileSavedWithDlg = true;
    s.layoutBeamNestingPassed = true;
    return true;
}

struct TProfileLayoutDxfState::TSaved {
    TDeletedPatternIndex deletedPatternIndex;
    bool IsBeamLayoutNestingType = false;
    PartsContoursList partsContoursListCOPY;
    bool layoutBeamNestingDXFExport = false;
    TCuttOrderIndex cuttOrderIndex;
    std::vector<int32_t> nestingOrderIndex;
    std::array<TPatternDXFParameters, MAX_PARTS> partsContoursListDXFParams{};
    TPartsContoursListColorTriangles partsContoursListColor;
    bool show3DSimulator = false;
    bool dxfProfileFileSavedWithDlg = false;
    bool layoutBeamNestingPassed = false;
    int32_t nestingSaveSheetCount = 0;
};

TProfileLayoutDxfState::TProfileLayoutDxfState(const TNestingSession& s)
    : saved_(std::make_unique<TSaved>(TSaved{s.deletedPatternIndex, s.IsBeamLayoutNestingType,
                                             s.partsContoursListCOPY, s.layoutBeamNestingDXFExport, s.cuttOrderIndex,
                                             s.nestingOrderIndex, s.partsContoursListDXFParams,
                                             s.partsContoursListColor, s.show3DSimulator,
                                             s.dxfProfileFileSavedWithDlg, s.layoutBeamNestingPassed,
                                             s.nestingSaveSheetCount}))
{
}

TProfileLayoutDxfState::~TProfileLayoutDxfState() = default;

void TProfileLayoutDxfState::Restore(TNestingSession& s) const
{
    const TSaved& v = *saved_;
    s.deletedPatternIndex = v.deletedPatternIndex;
    s.IsBeamLayoutNestingType = v.IsBeamLayoutNestingType;
    s.partsContoursListCOPY = v.partsContoursListCOPY;
    s.layoutBeamNestingDXFExport = v.layoutBeamNestingDXFExport;
    s.cuttOrderIndex = v.cuttOrderIndex;
    s.nestingOrderIndex = v.nestingOrderIndex;
    s.partsContoursListDXFParams = v.partsContoursListDXFParams;
    s.partsContoursListColor = v.partsContoursListColor;
    s.show3DSimulator = v.show3DSimulator;
    s.dxfProfileFileSavedWithDlg = v.dxfProfileFileSavedWithDlg;
    s.layoutBeamNestingPassed = v.layoutBeamNestingPassed;
    s.nestingSaveSheetCount = v.nestingSaveSheetCount;
}
