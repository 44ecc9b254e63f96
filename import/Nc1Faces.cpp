/*
 * Turns the AK, IK and BO blocks of a part into contours in the store, one pass over all block
 * lines for each of the faces u, v, o and h, in that order. The passes share a running contour
 * index that the caller owns, so each pass continues in the slots where the one before stopped.
 * Each face's outline gives its corner rectangle, and the finished layout is shifted in X once at
 * the end. A second variant then flips outlines and holes in Y about the middle of their face. Two
 * helpers work apart from this: one rotates the v lines of the first AK block in the text, the
 * other builds one circle from a short list.
 */
#include "import/Nc1Faces.h"

#include "import/ImportGeometry.h"
#include "import/Nc1File.h"
#include "platform/DebugOutput.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace vltp {

namespace {

bool Has(std::string_view s, char ch) { return s.find(ch) != std::string_view::npos; }
bool Contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

// Without a reporter the text goes to the debug output, so a load with no user interface still
// runs on instead of stopping at a message.
void Show(TNc1Build& b, const std::string& text)
{
    if (b.reporter != nullptr)
        b.reporter->Show(TMsgKind::Warning, std::string(), text, TMsgButtons::Ok);
    else
        DebugOutput(text);
}

// Asks for part + 1 rows before indexing, so the flag can be set for a part whose row did not
// exist yet. An index out of range is ignored without an error.
void SetRole(TImportStore& store, TRole role, int part, int contour, bool on = true)
{
    // CreateContourAt has already refused anything beyond the tables.
    if (ValidPartIndex(part) && contour >= 0 && contour < MAX_CONTOURS) {
        const auto p = static_cast<size_t>(part);
        store.RoleRows(role, p + 1)[p][static_cast<size_t>(contour)] = on;
    }
}

// A new hole contour at index with the hole flag and, when asked, the warning flag.
void AddHole(TNc1Build& b, int part, int index, const TockePatternsLayouts& pts, bool warn)
{
    // The budget is charged before the slot is created, so running out throws with the contour
    // table still unchanged.
    ChargePoints(b.env, pts.size());
    TContour& c = CreateContourAt(b.store.parts, part, index);
    // The slot may already hold a contour, because round holes are written at the running index
    // whether or not it is in use. Without the clear the new points would be appended to the old
    // ones.
    c.Clear();
    AppendPointsToContour(c, pts);
    SetRole(b.store, TRole::BOHoles, part, index);
    if (warn)
        SetRole(b.store, TRole::HolesWarning, part, index);
}

// One past the last slot of the part, counting empty slots too; 0 when the part does not exist
// yet.
int NextFreeIndex(const PartsContoursList& parts, int part)
{
    if (part < 0 || static_cast<size_t>(part) >= parts.size())
        return 0;
    return static_cast<int>(parts[static_cast<size_t>(part)].size());
}

// How one face is placed in the common layout. Outline points use yOffset and, when mirror is set,
// mirrorBase; holes use holeBase, with holeSign 0 adding their y to it and any other sign
// subtracting it. The o face counts holes downwards: with OffsetO 500 and WidthO 200, a hole at y
// 50 lands at 650.
struct TFacePlan {
    char letter;
    double yOffset;
    bool mirror;
    double mirrorBase;
    double holeBase;
    int holeSign;
    double warnAbove;
    double warnBelow;
};

// Contour indexes made by one face pass, kept so that the mirrored variant can flip inner contours
// and holes separately after the walk. The h face is not recorded.
struct TRecorded {
    std::vector<int> inner, holes;
};

// Walks the whole list once per face and picks out that face's blocks by the letter at the start
// of the line after the header. On return contourIndex stands on the last contour, or one past it
// when the last pass ended in a BO block. outer receives the outline index of each face, -1 where
// none was found.
void BuildFaces(TNc1Build& b, const std::vector<std::string>& lines, int part, int& contourIndex,
                const TNc1FaceLayout& L, TNc1FaceRects& rects, bool mirroredVariant,
                std::array<TRecorded, 3>* recorded, std::array<int, 4>& outer)
{
    const std::array<TFacePlan, 4> plans{{
        {'u', L.OffsetU, false, 0.0, L.OffsetU, 0, L.OffsetV, L.HoleArgU},
        {'v', L.OffsetV - L.T, false, 0.0, L.OffsetV - L.T, 0, L.OffsetO, L.HoleArgV},
        {'o', L.OffsetO, true, L.OffsetO + L.WidthO, L.OffsetO + L.WidthO, 1, L.OffsetH, L.HoleArgO},
        {'h', L.OffsetH, false, 0.0, L.OffsetH, 0, L.TopH, L.HoleArgO},
    }};
    std::array<TRectPoints*, 4> faceRects{&rects.U, &rects.V, &rects.O, &rects.H};
    static const char* kErrors[] = {"AKu block, create contour error", "AKv block, create contour error",
                                    "AKo block, create contour error", "AKh block, create contour error"};
    const int n = static_cast<int>(lines.size());
    // Carries over to the next face whether contourIndex already stands on an unused slot.
    bool prevEndedInHoles = false;
    outer.fill(-1);
    for (int f = 0; f < 4; ++f) {
        if (f == 3 && L.SkipH)
            continue;
        const TFacePlan& plan = plans[static_cast<size_t>(f)];
        // At most one of these is true at a time. They are declared outside the try block because
        // inHoles is still needed after a pass that was given up. Another face's header does not
        // reset them; its data lines are kept out by the letter test instead.
        bool inOuter = false, inInner = false, inHoles = false;
        bool walked = false;
        try {
            for (int k = kNc1FirstBlockLine; k < n; ++k) {
                walked = true;
                const std::string& s = lines[static_cast<size_t>(k)];
                // The bend block follows every face block: its lines also begin with a face
                // letter but are neither outline points nor holes.
                if (TrimControl(s) == "KA")
                    break;
                const bool nextIsFace = FirstCharOfLine(lines, k + 1) == plan.letter;
                if (Contains(s, "AK") && nextIsFace) {
                    // The u outline goes into the slot the caller chose, and v moves on only when
                    // the layout asks for it. After a BO block the index is already one past the
                    // last hole: with the last hole in slot 3 it is 4, and advancing again would
                    // leave slot 4 empty.
                    const bool advance = f == 0 ? false : (f == 1 ? L.AdvanceV : true);
                    if (advance && !prevEndedInHoles)
                        ++contourIndex;
                    TContour& c = CreateContourAt(b.store.parts, part, contourIndex);
                    c.Clear();
                    SetRole(b.store, TRole::MainAK, part, contourIndex);
                    if (f == 1)
                        SetRole(b.store, TRole::AKV, part, contourIndex);
                    inOuter = true;
                    inInner = inHoles = false;
                    outer[static_cast<size_t>(f)] = contourIndex;
                    continue;
                }
                if (inOuter && IsNc1DataLine(s) && s.front() == plan.letter) {
                    ReadContourLine(b.store.parts, lines, part, contourIndex, k, plan.yOffset, plan.mirror,
                                    plan.mirrorBase, b.env);
                    continue;
                }
                if (Contains(s, "IK") && nextIsFace) {
                    inOuter = inHoles = false;
                    ++contourIndex;
                    TContour& c = CreateContourAt(b.store.parts, part, contourIndex);
                    c.Clear();
                    SetRole(b.store, TRole::IK, part, contourIndex);
                    // The entry names the outline this inner contour was found under, so the AK
                    // block of a face has to come before its IK blocks for the link to be set.
                    b.contourLines.push_back({contourIndex, k, outer[static_cast<size_t>(f)]});
                    if (recorded != nullptr && f < 3)
                        (*recorded)[static_cast<size_t>(f)].inner.push_back(contourIndex);
                    inInner = true;
                    continue;
                }
                if (inInner && IsNc1DataLine(s) && s.front() == plan.letter) {
                    ReadContourLine(b.store.parts, lines, part, contourIndex, k, plan.yOffset, plan.mirror,
                                    plan.mirrorBase, b.env);
                    continue;
                }
                if (Contains(s, "BO") && nextIsFace) {
                    // From here on contourIndex means the next slot to fill, not the last one
                    // filled; BuildHoleContour advances it after each hole.
                    ++contourIndex;
                    inOuter = inInner = false;
                    inHoles = true;
                    continue;
                }
                if (inHoles && IsNc1DataLine(s) && s.front() == plan.letter) {
                    const std::string next = k + 1 < n ? lines[static_cast<size_t>(k + 1)] : std::string();
                    const int before = contourIndex;
                    const int countBefore = NextFreeIndex(b.store.parts, part);
                    // BuildHoleContour copies this into the contourLines entries it makes, which
                    // ties each hole to the outline of its face.
                    b.faceOutline = outer[static_cast<size_t>(f)];
                    BuildHoleContour(b, s, next, part, 0.0, plan.holeBase, plan.warnAbove, contourIndex, L.WarnHoles,
                                     plan.holeSign, mirroredVariant ? 1 : 0, plan.warnBelow, k);
                    b.faceOutline = -1;
                    if (recorded != nullptr && f < 3) {
                        for (int c = before; c < contourIndex; ++c)
                            (*recorded)[static_cast<size_t>(f)].holes.push_back(c);
                        // Slots go after the part's last contour, which may lie beyond index.
                        for (int c = std::max(countBefore, contourIndex); c < NextFreeIndex(b.store.parts, part); ++c)
                            (*recorded)[static_cast<size_t>(f)].holes.push_back(c);
                    }
                    continue;
                }
                // Without this, data lines of an SI block that begin with v would still be read as
                // outline points or holes of the block before it.
                if (f == 1 && Contains(s, "SI") && nextIsFace)
                    inOuter = inInner = inHoles = false;

            }
        } catch (const ENc1Limit&) {
            throw;
        } catch (const ENc1Bound&) {
            throw;
        } catch (const std::exception&) {
            Show(b, kErrors[f]);
        }
        prevEndedInHoles = inHoles;
        if (walked && outer[static_cast<size_t>(f)] >= 0) {
            ContourCorners(b.store.parts, part, outer[static_cast<size_t>(f)], b.store.Role(TRole::Strips),
                           b.store.Role(TRole::UVOHRectangles), b.store.Role(TRole::InitialCutLines),
                           *faceRects[static_cast<size_t>(f)]);
            const TContour* first = ContourAt(b.store.parts, part, 0);
            const TContour* face = ContourAt(b.store.parts, part, outer[static_cast<size_t>(f)]);
            if (first != nullptr && !first->Empty() && face != nullptr && !face->Empty())
                rects.filled[f] = true;
        }
    }
    // Runs after all four passes because the hole positions and warning limits above are computed
    // in the unshifted layout. The rectangles move along with the contours so that the two stay
    // aligned.
    ShiftLayoutX(b.store.parts, part, b.store.Role(TRole::Strips), b.store.Role(TRole::UVOHRectangles),
                 b.store.Role(TRole::InitialCutLines), rects.U, rects.V, rects.O, rects.H, L.DX);
}

double MidY(const TRectPoints& r) { return r.BottomLeft.Y + (r.TopLeft.Y - r.BottomLeft.Y) / 2.0; }

} // namespace

TNc1HoleValues ReadHoleValues(std::string_view line, int lineIndex)
{
    size_t from[6] = {}, to[6] = {};
    int count = 0;
    size_t skipFrom = std::string_view::npos, skipTo = std::string_view::npos;
    if (const size_t l = line.find('l'); l != std::string_view::npos) {
        // The window covers the "l" and the five characters before it, cut off at the start of the
        // line.
        skipFrom = l >= 5 ? l - 5 : 0;
        skipTo = l;
    }
    size_t start = std::string_view::npos;
    // The extra step at i == line.size() closes a run that reaches the end of the line; without it
    // the last number would be lost.
    for (size_t i = 0; i <= line.size() && count < 6; ++i) {
        const bool skipped = skipFrom != std::string_view::npos && i >= skipFrom && i <= skipTo;
        const bool num = i < line.size() && !skipped && IsNumberChar(line[i]);
        if (num) {
            if (start == std::string_view::npos)
                start = i;
        } else if (start != std::string_view::npos) {
            from[count] = start;
            to[count++] = i;
            start = std::string_view::npos;
        }
    }
    TNc1HoleValues h;
    double* out[] = {&h.X, &h.y, &h.D, &h.L1, &h.L2, &h.A};
    for (int k = 0; k < count; ++k)
        *out[k] = Nc1RunValue(line, from[k], to[k], lineIndex);
    return h;
}

namespace {

// Builds the hole contours of one BO line; the reason when its values give none, else empty.
std::string BuildHoleContours(TNc1Build& b, std::string_view line, std::string_view nextLine, int part, double xShift,
                              double yBase, double warnAbove, int& contourIndex, bool warnHoles, int ySign, int side,
                              double warnBelow, int lineIndex)
{
    const double u = b.env.unit;
    const double apd = b.env.arcPointsDistance;
    // Lengths are scaled by the unit before the face base is added, since the base is already in
    // layout units. A is an angle and stays unscaled. With unit 25.4 a diameter of 1 gives a
    // radius of 12.7.
    auto read = [&](std::string_view s, int index, double& x, double& y, double& r, TNc1HoleValues& h) {
        h = ReadHoleValues(s, index);
        x = h.X * u;
        y = ySign == 0 ? yBase + h.y * u : yBase - h.y * u;
        r = h.D * u / 2.0;
        h.L1 *= u;
        h.L2 *= u;
    };
    // Side 0 warns for holes at or past the upper limit of the face, side 1, used by the mirrored
    // variant, for holes at or below the lower limit.
    auto warnFor = [&](double y) {
        return warnHoles && ((side == 0 && y >= warnAbove) || (side == 1 && y <= warnBelow));
    };
    TNc1HoleValues h;
    double x = 0.0, y = 0.0, r = 0.0;
    read(line, lineIndex, x, y, r, h);
    // Written as a negated comparison so that a value that is not a number is refused too.
    // ENc1Bound passes through BuildFaces, so one such hole refuses the whole file.
    if (!(h.D > 0.0))
        throw ENc1Bound(lineIndex, "a hole of diameter " + std::string(h.D == 0.0 ? "0" : "below 0") +
                                       " mm: a hole's diameter must be above 0");

    const bool slot = Has(line, 'l');
    const size_t sPos = line.find('s');
    const bool hasS = sPos != std::string_view::npos;

    // Round hole. Trailing lengths or an angle are accepted only when the line has an "s". The
    // position tests use x before xShift, and they exclude only 0, while slots need x and y above
    // 0.
    if (!slot && x != 0.0 && y != 0.0 && r > 0.0 && ((h.L1 == 0.0 && h.L2 == 0.0 && h.A == 0.0) || hasS)) {
        x += xShift;
        AddHole(b, part, contourIndex, ArcToPoints(apd, 0.0, 0.1, r, x, y, 360.0, 0.0), warnFor(y));
        ++contourIndex;
        if (!hasS)
            return std::string();
        // Only an "s" after index 15 asks for a second circle, whose values come from the next
        // line. An "s" directly behind the x value, as in "v 100.00s 50.00", stands earlier and
        // does not count.
        if (sPos > 15 && !TrimControl(nextLine).empty()) {
            TNc1HoleValues h2;
            double x2 = 0.0, y2 = 0.0, r2 = 0.0;
            read(nextLine, lineIndex < 0 ? -1 : lineIndex + 1, x2, y2, r2, h2);
            if (!Has(nextLine, 'l') && x2 > 0.0 && y2 > 0.0 && r2 > 0.0 && h.L1 > 0.0 && h.L2 == 0.0 && h.A == 0.0) {
                AddHole(b, part, contourIndex, ArcToPoints(apd, 0.0, 0.1, r2, x2 + xShift, y2, 360.0, 0.0), false);
                ++contourIndex;
            }
        }
        return std::string();
    }
    const bool sBlocks = hasS && sPos > 15;
    if (slot && !sBlocks && x > 0.0 && y > 0.0 && r > 0.0 && h.L1 > 0.0 && h.L2 == 0.0) {
        x += xShift;
        // A slot is put behind the part's last contour, so it overwrites nothing. With
        // contourIndex 3 and six slots in the part it goes to slot 6, and contourIndex becomes 7.
        contourIndex = std::max(contourIndex, NextFreeIndex(b.store.parts, part));
        AddHole(b, part, contourIndex, SlotToPoints(apd, h.A, 0.0, h.L1, 0.0, 0.1, r, x, y, 360.0, 0.0), warnFor(y));
        ++contourIndex;
        return std::string();
    }
    // Rounded rectangle: x, y is the arc centre of the first corner, L1 and L2 are the distances
    // between arc centres, and r is the corner radius. With D 20, L1 30 and L2 40 it measures 50
    // by 60.
    if (slot && !hasS && x > 0.0 && y > 0.0 && r > 0.0 && h.L1 > 0.0 && h.L2 > 0.0) {
        x += xShift;
        const double L1 = h.L1, L2 = h.L2;
        TockePatternsLayouts pts;
        auto quarter = [&](double cx, double cy, double from) {
            const auto a = ArcToPoints(apd, 0.0, 0.1, r, cx, cy, 90.0, from);
            pts.insert(pts.end(), a.begin(), a.end());
        };
        // The points run along the lower edge first and then around through the corner arcs
        // starting at 270, 0, 90 and 180 degrees. The first point is repeated to close the contour
        // before everything is turned about x, y.
        pts.push_back({x, y - r});
        pts.push_back({x + L1, y - r});
        quarter(x + L1, y, 270.0);
        pts.push_back({x + L1 + r, y});
        pts.push_back({x + L1 + r, y + L2});
        quarter(x + L1, y + L2, 0.0);
        pts.push_back({x + L1, y + L2 + r});
        pts.push_back({x, y + L2 + r});
        quarter(x, y + L2, 90.0);
        pts.push_back({x - r, y + L2});
        pts.push_back({x - r, y});
        quarter(x, y, 180.0);
        pts.push_back(pts.front());
        RotatePoints(pts, TTocka{x, y}, -h.A);
        contourIndex = std::max(contourIndex, NextFreeIndex(b.store.parts, part));
        AddHole(b, part, contourIndex, pts, warnFor(y));
        ++contourIndex;
        return std::string();
    }
    // Nothing built: say which value kept it out.
    if (!slot) {
        if (x == 0.0 || y == 0.0)
            return "it lies at x 0 or at y 0 of the layout";
        return "it has a slot length or angle but no slot mark \"l\"";
    }
    if (!(x > 0.0) || !(y > 0.0))
        return "a slot needs x and y above 0";
    if (!(h.L1 > 0.0))
        return "a slot needs a length above 0";
    if (hasS)
        return "a slot with a second circle (\"s\") is not laid out";
    return "a slot needs a width of 0 or above";
}

} // namespace

void BuildHoleContour(TNc1Build& b, std::string_view line, std::string_view nextLine, int part, double xShift,
                      double yBase, double warnAbove, int& contourIndex, bool warnHoles, int ySign, int side,
                      double warnBelow, int lineIndex)
{
    const int before = contourIndex;
    const int countBefore = NextFreeIndex(b.store.parts, part);
    // Noted before building, so a line whose values throw is still listed as read.
    b.holeLinesRead.push_back(lineIndex);
    std::string why = BuildHoleContours(b, line, nextLine, part, xShift, yBase, warnAbove, contourIndex, warnHoles,
                                        ySign, side, warnBelow, lineIndex);
    if (!why.empty())
        b.holesLeftOut.push_back({lineIndex, std::move(why)});
    // Two ranges cover what the line made: slots that existed before the call and were reused,
    // then slots added at the end of the part. The bound c < countBefore keeps them from
    // overlapping.
    for (int c = before; c < contourIndex && c < countBefore; ++c)
        b.contourLines.push_back({c, lineIndex, b.faceOutline});
    for (int c = countBefore; c < NextFreeIndex(b.store.parts, part); ++c)
        b.contourLines.push_back({c, lineIndex, b.faceOutline});
}

void BuildFaceContours(TNc1Build& b, const std::vector<std::string>& lines, int part, int& contourIndex,
                       const TNc1FaceLayout& layout, TNc1FaceRects& rects)
{
    std::array<int, 4> outer{};
    BuildFaces(b, lines, part, contourIndex, layout, rects, false, nullptr, outer);
}

// Builds the faces as usual, with holes checked against the lower warning limit, and then mirrors
// u, v and o in Y, each about the middle of its own rectangle. The h face stays as built.
void BuildFaceContoursMirrored(TNc1Build& b, const std::vector<std::string>& lines, int part, int& contourIndex,
                               const TNc1FaceLayout& layout, TNc1FaceRects& rects)
{
    std::array<int, 4> outer{};
    std::array<TRecorded, 3> rec;
    BuildFaces(b, lines, part, contourIndex, layout, rects, true, &rec, outer);
    auto& parts = b.store.parts;
    // Taken once, before anything is mirrored. Mirroring twice about the same line restores a
    // contour, and the step below that undoes a flip depends on that.
    const double mid[3] = {MidY(rects.U), MidY(rects.V), MidY(rects.O)};
    auto mirror = [&](int contour, double m) {
        if (contour >= 0)
            MirrorContourY(parts, part, contour, m);
    };
    for (int f = 0; f < 3; ++f)
        mirror(outer[static_cast<size_t>(f)], mid[f]);
    bool kept[3] = {true, true, true};
    if (static_cast<size_t>(part) < parts.size()) {
        const TPartContours& pc = parts[static_cast<size_t>(part)];
        // The flipped u and o outlines are compared with the flipped v outline. Where the first
        // segments do not match, the outline is mirrored back and its holes are left unflipped as
        // well, so that they stay in place relative to it.
        for (int f : {0, 2}) {
            const int o = outer[static_cast<size_t>(f)];
            if (o >= 0 && outer[1] >= 0 && FirstSegmentDiffers(pc, o, outer[1])) {
                mirror(o, mid[f]);
                kept[f] = false;
            }
        }
    }
    for (int f = 0; f < 3; ++f) {
        for (int c : rec[static_cast<size_t>(f)].inner)
            mirror(c, mid[f]);
        if (kept[f])
            for (int c : rec[static_cast<size_t>(f)].holes)
                mirror(c, mid[f]);
    }
}

// True also when either contour is absent or has fewer than two points. A difference of exactly 25
// still counts as equal.
bool FirstSegmentDiffers(const TPartContours& part, int i, int j)
{
    auto get = [&](int k) -> const TContour* {
        return k >= 0 && static_cast<size_t>(k) < part.size() ? part[static_cast<size_t>(k)].get() : nullptr;
    };
    const TContour* a = get(i);
    const TContour* c = get(j);
    if (a == nullptr || c == nullptr || a->Count() < 2 || c->Count() < 2)
        return true;
    auto near = [](const TTocka& p, const TTocka& q) {
        return std::fabs(p.X - q.X) <= 25.0 && std::fabs(p.Y - q.Y) <= 25.0;
    };
    // The lengths are compared because two close end points can still hide a large difference: 0
    // to 100 against -20 to 120 is 20 off at each end but 40 in length, so the segments differ.
    const double la = std::hypot((*a)[1].X - (*a)[0].X, (*a)[1].Y - (*a)[0].Y);
    const double lc = std::hypot((*c)[1].X - (*c)[0].X, (*c)[1].Y - (*c)[0].Y);
    return !(near((*a)[0], (*c)[0]) && near((*a)[1], (*c)[1]) && std::fabs(la - lc) <= 25.0);
}

// Looks for the first large jump between neighbouring v lines of the first AK block and moves the
// lines after it to the front. With five v lines and a jump between the second and third, the
// order becomes 3, 4, 5, 1, 2. The list stays as it is when another block comes before AK.
void ReorderAKStartPoint(std::vector<std::string>& lines, double maxStepX)
{
    const int n = static_cast<int>(lines.size());
    int p = -1;
    for (int i = 0; i < n; ++i) {
        const std::string_view t = TrimControl(lines[static_cast<size_t>(i)]);
        if (t == "AK") {
            p = i;
            break;
        }
        if (t == "IK" || t == "BO" || t == "KA" || t == "EN")
            return;
    }
    if (p < 0)
        return;
    int q = n - 1;
    for (int i = p + 1; i < n; ++i) {
        const std::string_view t = TrimControl(lines[static_cast<size_t>(i)]);
        if (t == "AK" || t == "IK" || t == "BO" || t == "KA" || t == "EN") {
            q = i - 1;
            break;
        }
    }
    std::vector<int> vIdx;
    for (int i = p + 1; i <= q; ++i)
        if (TrimControl(lines[static_cast<size_t>(i)]).starts_with("v"))
            vIdx.push_back(i);
    // Returns the k-th piece between spaces with any "u" removed, so "100.00u" gives 100. A piece
    // that is missing or does not convert counts as 0 instead of throwing; one that converts but
    // exceeds the bound refuses the file.
    auto piece = [](std::string_view s, int k, int lineIndex) -> double {
        int idx = 0;
        size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && s[i] == ' ')
                ++i;
            const size_t b = i;
            while (i < s.size() && s[i] != ' ')
                ++i;
            if (b == i)
                break;
            if (++idx == k) {
                std::string t(s.substr(b, i - b));
                std::erase(t, 'u');
                double v = 0.0;
                const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
                if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
                    return 0.0;
                if (std::fabs(v) > kMaxCoordinate)
                    throw ENc1Bound(lineIndex, "a number lies beyond 1e7 mm: \"" + t.substr(0, 40) + "\"");
                return v;
            }
        }
        return 0.0;
    };
    int split = -1;
    double px = 0.0, py = 0.0;
    for (size_t k = 0; k < vIdx.size(); ++k) {
        const std::string_view s = TrimControl(lines[static_cast<size_t>(vIdx[k])]);
        const double x = piece(s, 2, vIdx[k]), y = piece(s, 3, vIdx[k]);
        if (k > 0 && !(std::fabs(x - px) <= maxStepX && std::fabs(y - py) <= 500.0)) {
            // Index of the last v line before the jump, not of the line that jumped.
            split = static_cast<int>(k) - 1;
            break;
        }
        px = x;
        py = y;
    }
    // Covers both no jump at all (-1) and a jump straight after the first v line (0); neither
    // changes the order.
    if (split <= 0)
        return;
    std::vector<std::string> v;
    for (int i : vIdx)
        v.push_back(lines[static_cast<size_t>(i)]);
    std::vector<std::string> reordered(v.begin() + split + 1, v.end());
    reordered.insert(reordered.end(), v.begin(), v.begin() + split + 1);
    // Erasing from the back keeps the remaining indexes in vIdx valid. Other lines of the block
    // keep their order and end up behind the v lines.
    for (auto it = vIdx.rbegin(); it != vIdx.rend(); ++it)
        lines.erase(lines.begin() + *it);
    lines.insert(lines.begin() + p + 1, reordered.begin(), reordered.end());
}

// Makes one full circle from the first three numbers of the first line. Nothing is built, and
// contourIndex and radius stay untouched, when the list has fewer than two lines or that line
// fewer than three numbers.
void CircleFromFirstLine(TNc1Build& b, const std::vector<std::string>& list, int part, int& contourIndex, double cx,
                         double cy, double& radius)
{
    if (list.size() < 2)
        return;
    const std::string_view s = list[0];
    size_t from[3] = {}, to[3] = {};
    int count = 0;
    size_t start = std::string_view::npos;
    for (size_t i = 0; i <= s.size() && count < 3; ++i) {
        if (i < s.size() && IsNumberChar(s[i])) {
            if (start == std::string_view::npos)
                start = i;
        } else if (start != std::string_view::npos) {
            from[count] = start;
            to[count++] = i;
            start = std::string_view::npos;
        }
    }
    if (count < 3)
        return;
    const double u = b.env.unit;
    const double x = Nc1RunValue(s, from[0], to[0], 0) * u, y = Nc1RunValue(s, from[1], to[1], 0) * u,
                 v = Nc1RunValue(s, from[2], to[2], 0) * u;
    // With x and y both 0 the third value is handed back as the radius and the centre moves by it:
    // cx 100 and a value of 30 put the centre at 70. Otherwise radius keeps the caller's value. cx
    // is a copy, so the caller does not see the move.
    if (x == 0.0 && y == 0.0) {
        radius = v;
        cx -= v;
    }
    // The sign of the third value affects only the shift and the returned radius; the circle
    // itself is drawn with its magnitude.
    const TockePatternsLayouts pts = ArcToPoints(b.env.arcPointsDistance, 0.0, 0.1, std::fabs(v), cx, cy, 360.0, 0.0);
    ChargePoints(b.env, pts.size());
    TContour& c = CreateContourAt(b.store.parts, part, contourIndex);
    c.Clear();
    AppendPointsToContour(c, pts);
    ++contourIndex;
}

} // namespace vltp
