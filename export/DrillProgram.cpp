#include "export/DrillProgram.h"

#include "export/DxfText.h"
#include "export/ProgramText.h"
#include "export/SawProgram.h"
#include "geometry/BoundingRect.h"
#include "geometry/PolygonTests.h"
#include "model/NestingSession.h"
#include "platform/PlainText.h"
#include "platform/SafeFileName.h"
#include "settings/SettingsDialogValues.h"

#include <algorithm>
#include <cmath>

namespace {

// A level rounded to two decimals, halves to even, in general form.
std::string LevelText(double value)
{
    // With the default rounding mode 2.125 becomes 212.5, then 212, and is written as 2.12.
    return DxfNumber(std::nearbyint(value * 100.0) / 100.0);
}

std::string Trimmed(const TSettingsDialogValues& v, const std::string& key)
{
    return std::string(TrimControl(GCodeSetting(v, key)));
}

// Must name the same types as DrillCycleLevels handles, because GatherDrillReferences reads that
// function's result without a test once a type has passed here.
bool IsDrilledType(const std::string& type) { return type == "I" || type == "U"; }

// Only the exact text "1" means down; an empty or different setting means the profile is not down.
bool UProfileDown(const TSettingsDialogValues& v) { return GCodeSetting(v, "G_BEAM_DRILL_POSITION") == "1"; }

// An index outside the table reads as "not flagged", so callers can ask about any part or contour
// number.
bool Flag(const ContourFlagTable& table, int32_t p, size_t c)
{
    return ValidPartIndex(p) && c < static_cast<size_t>(MAX_CONTOURS) && table[static_cast<size_t>(p)][c];
}

// The contours of a piece the role tables cover; empty for a part the session lacks.
size_t PieceContourCount(const TNestingSession& s, int32_t p)
{
    if (!ValidPartIndex(p) || static_cast<size_t>(p) >= s.partsContoursList.size())
        return 0;
    return std::min(s.partsContoursList[static_cast<size_t>(p)].size(), static_cast<size_t>(MAX_CONTOURS));
}

// Does no range check: c has to be below PieceContourCount, which is 0 for a missing part. The
// result can be null, and callers test for that.
const TContour* ContourOf(const TNestingSession& s, int32_t p, size_t c)
{
    return s.partsContoursList[static_cast<size_t>(p)][c].get();
}

std::string PieceName(const TNestingSession& s, int32_t p)
{
    // Part numbers start at 0 but are shown from 1, so part 0 without a mark reads "part 1".
    const std::string& mark = JobPieceRecord(s, p).profilePieceMarkCode;
    return mark.empty() ? "part " + std::to_string(p + 1) : mark;
}

// The first `n` points of contour c of piece p, or EDrillProgramError.
TockePatternsLayouts FirstPoints(const TNestingSession& s, int32_t p, size_t c, int n, const char* what)
{
    const TContour* contour = ContourOf(s, p, c);
    if (contour == nullptr || contour->Count() < n)
        throw EDrillProgramError("The " + std::string(what) + " (contour " + std::to_string(c) + ") of piece "
                                 + PieceName(s, p) + " has fewer than " + std::to_string(n) + " points.");
    return TockePatternsLayouts(contour->begin(), contour->begin() + n);
}

// A normal-layout zone: the strip's first two points, made a rectangle over A's length down
// (or up) to boundY.
void RebuildStripZone(TockePatternsLayouts& zone, const TockePatternsLayouts& A, double boundY)
{
    // Corners 0 and 1 keep the Y of the strip line, and corners 2 and 3 take boundY. Corners 0 and
    // 3 form one end of the piece, 1 and 2 the other.
    zone[0].X = zone[3].X = A[0].X;
    zone[1].X = zone[2].X = A[1].X;
    zone[2].Y = zone[3].Y = boundY;
}

// The settings of one face, after the exchange of the work offset and the Y sign between
// the faces U and O of a U profile lying "Down".
struct TFaceSettings {
    std::string axisY, axisZ, before, value, after, yBefore, yAfter, rotation, coolantOn, coolantOff, drillOff;
    bool negative = false;
};

TFaceSettings FaceSettings(const TSettingsDialogValues& v, const std::string& face, bool exchangeUO)
{
    const auto key = [](const std::string& f, const char* suffix) { return "G_" + f + "_" + suffix; };
    // Only the before, value, after and sign settings follow the exchanged face. With the
    // exchange, face U reads G_O_VALUE but still G_U_AXIS_Y; V is never exchanged.
    const std::string offsetFace = exchangeUO && face == "U" ? "O" : exchangeUO && face == "O" ? "U" : face;
    TFaceSettings f;
    f.axisY = Trimmed(v, key(face, "AXIS_Y"));
    f.axisZ = Trimmed(v, key(face, "AXIS_Z"));
    f.before = Trimmed(v, key(offsetFace, "BEFORE_COMMAND"));
    f.value = Trimmed(v, key(offsetFace, "VALUE"));
    f.after = Trimmed(v, key(offsetFace, "AFTER_COMMAND"));
    f.negative = GCodeFlag(v, key(offsetFace, "AXIS_NEGATIVE"));
    f.yBefore = Trimmed(v, key(face, "AXIS_BEFORE_COMMAND"));
    f.yAfter = Trimmed(v, key(face, "AXIS_AFTER_COMMAND"));
    f.rotation = Trimmed(v, key(face, "ROTATION_SPEED"));
    f.coolantOn = Trimmed(v, key(face, "AXIS_Z_BEFORE_COMMAND"));
    f.coolantOff = Trimmed(v, key(face, "COOLANT_OFF"));
    f.drillOff = Trimmed(v, key(face, "AXIS_FINAL"));
    return f;
}

const TFaceLevels& LevelsOf(const TDrillCycleLevels& l, const std::string& face)
{
    // A face other than U or V gets the levels of O.
    return face == "U" ? l.U : face == "V" ? l.V : l.O;
}

// Serves for both diameters and X positions. Diameters are whole numbers by then, so a real change
// always shows, while X 100.00 and 100.08 count as the same position.
bool DiffersBy(double a, double b) { return std::fabs(a - b) > 0.1; }

} // namespace

bool IsDrillHole(const TNestingSession& s, int32_t p, size_t c)
{
    // Control points are excluded because they give the reference positions that hole distances
    // are measured from, and are not drilled themselves.
    return Flag(s.partsBOContoursListExportDXF, p, c) && !Flag(s.partsBOControlPointsListExportDXF, p, c);
}

std::string ToolNotDefinedText(double diameter)
{
    return "Tool number for the hole " + DxfNumber(diameter) + " mm diameter is not defined!";
}

std::optional<TDrillCycleLevels> DrillCycleLevels(const std::string& type, double tw, double tf, double h, double b,
                                                  bool uDown, const TCycleDistances& d)
{
    const double R = d.R, E = d.E, SZ = d.SZ;
    TDrillCycleLevels l;
    if (type == "I") {
        // With h 200, tf 10, R 5 and E 3 this gives 205, 187 and 218: the drill starts 5 above the
        // flange and goes 3 beyond its inner side at 190.
        l.O = {h + R, h - tf - E, h + R + tf + E};
        // The web lies in the middle of the width. With b 100, tw 6, R 5, E 3 and SZ 50 the levels
        // are 58, 44 and 103.
        l.V = {b / 2 + tw / 2 + R, b / 2 - tw / 2 - E, b / 2 + tw / 2 + SZ};
        l.U = {R, -(tf + E), SZ};
    } else if (type == "U" && !uDown) {
        l.O = {h + R, h - tf - E, h + SZ};
        l.V = {tw + R, -E, tw + SZ};
        l.U = {R, -(tf + E), SZ};
    } else if (type == "U") {
        // Lying down, the profile swaps the levels of U and O, and its web is reached from the far
        // side of the width: with b 80, tw 8, R 5 and E 3 drilling runs from 85 to 69, instead of
        // from 13 to -3.
        l.O = {R, -(tf + E), SZ};
        l.V = {b + R, b - tw - E, b + SZ};
        l.U = {h + R, h - tf - E, h + SZ};
    } else {
        return std::nullopt;
    }
    return l;
}

// Fills the slots in the order the points come, and a slot is free while both its coordinates are
// 0. Once two are filled, each further point goes to the third, so a fourth replaces the third.
void AddHoleReferencePoint(std::array<TTocka, 3>& referenceSlots, const TTocka& point)
{
    const auto empty = [](const TTocka& t) { return t.X == 0.0 && t.Y == 0.0; };
    if (empty(referenceSlots[0]))
        referenceSlots[0] = point;
    else if (empty(referenceSlots[1]))
        referenceSlots[1] = point;
    else
        referenceSlots[2] = point;
}

// Builds one four-corner zone for each face, from the flagged face rectangles in the full layout
// or from strip lines otherwise. PieceHoles uses the zones to decide on which face a hole lies.
TFaceZones PieceFaceZones(const TNestingSession& s, int32_t p, const std::string& type, bool fullLayout)
{
    TFaceZones z;
    const size_t contours = PieceContourCount(s, p);
    if (contours == 0)
        throw EDrillProgramError("Piece " + PieceName(s, p) + " has no outline.");
    z.A = FirstPoints(s, p, 0, 4, "outline");
    // Starts with four corners for each zone, because the code below writes to corners by index
    // even if a face found no contour.
    z.U = z.V = z.O = TockePatternsLayouts(4, TTocka{0.0, 0.0});
    const bool isI = type == "I";
    // The zones in the order their contours come: I U, V, O; U O, V, U.
    TockePatternsLayouts* order[3] = {isI ? &z.U : &z.O, &z.V, isI ? &z.O : &z.U};
    int n = 0;
    // Contour 0 is the outline already read into A, so the search starts at 1.
    for (size_t c = 1; c < contours; ++c) {
        if (fullLayout) {
            if (!Flag(s.partsContoursListUVOHRectanglesExportDXF, p, c))
                continue;
            ++n;
            // An I profile's face rectangles are U, a web edge, V, a web edge, O.
            const int slot = isI ? (n % 2 == 1 ? (n - 1) / 2 : -1) : n - 1;
            if (slot >= 0)
                *order[slot] = FirstPoints(s, p, c, 4, "face rectangle");
            if (slot == 2)
                break;
        } else {
            if (!Flag(s.partsContoursListStripExportDXF, p, c))
                continue;
            const TockePatternsLayouts strip = FirstPoints(s, p, c, 2, "strip");
            TockePatternsLayouts& zone = *order[n];
            zone[0] = strip[0];
            zone[1] = strip[1];
            if (++n == 3)
                break;
        }
    }
    if (fullLayout) {
        // Moves the far end of each face to the end of the outline, so that holes near the end
        // still fall inside a zone that was drawn shorter.
        for (TockePatternsLayouts* zone : order)
            (*zone)[1].X = (*zone)[2].X = z.A[1].X;
    } else {
        // Each zone reaches from its own strip line back to the one before, so the three calls
        // must keep this order. With the outline at Y 0 and strips at 150, 350 and 500 the zones
        // cover 0 to 150, 150 to 350 and 350 to 500.
        RebuildStripZone(*order[0], z.A, z.A[0].Y);
        RebuildStripZone(*order[1], z.A, (*order[0])[0].Y);
        RebuildStripZone(*order[2], z.A, (*order[1])[0].Y);
    }
    return z;
}

// Sets slots aside first, then goes through the faces U, V and O and collects the holes inside
// each zone. What neither step took goes to onNoFace. Both output lists may be null and are only
// appended to.
std::vector<THole> PieceHoles(const TNestingSession& s, int32_t p, const TFaceZones& zones, const TJobProfile& profile,
                              bool uDown, const std::array<TTocka, 3>& refs, std::vector<int>* onNoFace,
                              std::vector<int>* slotContours)
{
    std::vector<THole> holes;
    const size_t contours = PieceContourCount(s, p);
    std::vector<bool> taken(contours, false), slot(contours, false);
    for (size_t c = 0; c < contours; ++c) {
        const TContour* contour = ContourOf(s, p, c);
        if (!IsDrillHole(s, p, c) || contour == nullptr || contour->Empty())
            continue;
        TRectPoints r{};
        nadjiSubItemRect(s, p, static_cast<int>(c), r);
        // A round hole has a box about as wide as it is high, so a larger difference marks a slot.
        // Setting taken as well keeps the slot from being reported a second time as a hole on no
        // face.
        if (std::fabs((r.TopRight.X - r.BottomLeft.X) - (r.TopRight.Y - r.BottomLeft.Y)) > DrillSlotDifference) {
            slot[c] = taken[c] = true;
            if (slotContours)
                slotContours->push_back(static_cast<int>(c));
        }
    }
    const bool isI = profile.profileType == "I";
    const double b = profile.profileWidth, h = profile.profileHeight;
    const struct {
        const char* face;
        const TockePatternsLayouts* zone;
        // The reference slots belong to U, V and O in this order for both profile types, unlike
        // the zones, whose contours come in the opposite order for a U profile.
        double ref;
    } faces[] = {{"U", &zones.U, refs[0].Y}, {"V", &zones.V, refs[1].Y}, {"O", &zones.O, refs[2].Y}};
    for (const auto& f : faces) {
        bool first = true;
        double groupX = 0.0;
        for (size_t c = 0; c < contours; ++c) {
            const TContour* contour = ContourOf(s, p, c);
            if (!IsDrillHole(s, p, c) || contour == nullptr || contour->Empty() || slot[c])
                continue;
            const TTocka& q = contour->First();
            // The contour's first point decides, not its centre. Its Y is negated because the
            // zones have the opposite sign: a point at Y -200 is looked up at 200.
            if (!PtInPolygon(*f.zone, q.X, -q.Y))
                continue;
            taken[c] = true;
            TRectPoints r{};
            nadjiSubItemRect(s, p, static_cast<int>(c), r);
            const double minX = r.BottomLeft.X, minY = r.BottomLeft.Y, maxX = r.TopRight.X, maxY = r.TopRight.Y;
            const double cx = maxX - (maxX - minX) / 2.0, cy = maxY - (maxY - minY) / 2.0;
            const double ref = std::fabs(f.ref);
            double y = 0.0;
            const std::string face = f.face;
            if (isI)
                y = face == "U" ? std::fabs(cy + ref) : std::fabs(cy - ref);
            else if (!uDown)
                y = std::fabs(cy - ref);
            else
                y = (face == "V" ? h : b) - std::fabs(cy - ref);
            THole hole;
            // The box width serves as diameter, rounded to a whole number: 13.8 gives 14, and the
            // tool is looked up with that.
            hole.Diameter = static_cast<double>(RoundHalfEvenWhole(maxX - minX));
            hole.X = RoundDecimalHalfAway(std::fabs(cx), 2);
            hole.Y = RoundDecimalHalfAway(y, 2);
            hole.profileSection = face;
            hole.partIndex = p;
            if (first) {
                // The first hole found on a face sets the group value for all its holes: a first
                // hole at X 150.37 gives 150. As this is the first sort key, it keeps the holes of
                // a face together unless two faces have the same value.
                groupX = std::nearbyint(hole.X);
                first = false;
            }
            hole.MatrixGroupX = groupX;
            holes.push_back(hole);
        }
    }
    if (onNoFace)
        for (size_t c = 0; c < contours; ++c) {
            const TContour* contour = ContourOf(s, p, c);
            if (!taken[c] && IsDrillHole(s, p, c) && contour != nullptr && !contour->Empty())
                onNoFace->push_back(static_cast<int>(c));
        }
    return holes;
}

// Compares group, diameter, X and Y, and the first difference decides. Within a group a 14 mm hole
// at X 900 therefore comes before an 18 mm hole at X 100, which saves tool changes.
int CompareHoles(const THole& a, const THole& b)
{
    for (const auto& [x, y] : {std::pair{a.MatrixGroupX, b.MatrixGroupX}, std::pair{a.Diameter, b.Diameter},
                               std::pair{a.X, b.X}, std::pair{a.Y, b.Y}}) {
        // A NaN gives -1 whichever way round the holes are passed, which is no valid order for a
        // sort. SortHoles therefore refuses such values beforehand.
        if (std::isnan(x) || std::isnan(y))
            return -1;
        if (x < y)
            return -1;
        if (x > y)
            return 1;
    }
    return 0;
}

void SortHoles(std::vector<THole>& holes)
{
    // This check must finish before the sort, since std::stable_sort needs a consistent order.
    // Infinite values are refused as well, as they could not be written as coordinates.
    for (size_t i = 0; i < holes.size(); ++i) {
        const THole& h = holes[i];
        if (!std::isfinite(h.MatrixGroupX) || !std::isfinite(h.Diameter) || !std::isfinite(h.X)
            || !std::isfinite(h.Y))
            throw EDrillProgramError("Hole " + std::to_string(i + 1) + " of face " + h.profileSection + " of part "
                                     + std::to_string(h.partIndex + 1)
                                     + " has no valid position or diameter; the program is not written.");
    }
    std::stable_sort(holes.begin(), holes.end(), [](const THole& a, const THole& b) { return CompareHoles(a, b) < 0; });
}

// A missing table, a missing row and a row without a tool number all end in the same stop, so a
// caller always gets a usable number.
TToolRow RequireToolRow(TToolTable* tools, double d)
{
    std::optional<TToolRow> row = tools ? tools->ToolForDiameter(d) : std::nullopt;
    if (!row || row->toolNumber.empty())
        throw ESawJobStop(ToolNotDefinedText(d), TMsgKind::Warning);
    return std::move(*row);
}

THoleTool LookupHoleTool(TToolTable* tools, double d)
{
    const TToolRow row = RequireToolRow(tools, d);
    THoleTool t;
    t.toolNumber = row.toolNumber;
    // Speed and feed fall back separately to values by diameter: 15 mm gets 1200 and 300, 18 mm
    // gets 1100 and 250, 20 mm gets 1000 and 200. The blank at the end separates the number from
    // the comment that follows it in the program line.
    t.speed = row.spindleSpeed ? DxfNumber(*row.spindleSpeed) : (d <= 15 ? "1200 " : d < 20 ? "1100 " : "1000 ");
    t.feed = row.spindleFeed ? DxfNumber(*row.spindleFeed) : (d <= 15 ? "300 " : d < 20 ? "250 " : "200 ");
    return t;
}

// Covers the whole job at once: reference points are gathered from all pieces in job order, and
// one set of levels is worked out for all of them. Earlier points, levels and error text are
// cleared first.
void GatherDrillReferences(const TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run)
{
    TDrillState& drill = run.drill;
    drill.referencePoints = {};
    drill.levels = {};
    drill.levelsError.clear();
    const TProfileLayoutParameters* levelsPiece = nullptr;
    for (const int32_t p : run.jobPieceOrder) {
        const size_t contours = PieceContourCount(s, p);
        for (size_t c = 0; c < contours; ++c) {
            const TContour* contour = ContourOf(s, p, c);
            if (Flag(s.partsBOControlPointsListExportDXF, p, c) && contour != nullptr && !contour->Empty())
                AddHoleReferencePoint(drill.referencePoints, contour->First());
        }
        const TProfileLayoutParameters& record = JobPieceRecord(s, p);
        if (IsDrilledType(record.profileType))
            levelsPiece = &record;
    }
    if (levelsPiece == nullptr)
        return;
    TCycleDistances d;
    for (const auto& [key, value] : {std::pair{"G_CYCLE_R", &d.R}, {"G_CYCLE_E", &d.E}, {"G_CYCLE_SZ", &d.SZ}}) {
        const std::string text = GCodeSetting(v, key);
        const auto number = ReadNumberText(text);
        if (!number) {
            // The error is kept, not thrown, so a job that has no holes still gets its program.
            // AddPieceDrillingBlocks raises it at the first piece that has holes.
            drill.levelsError = "'" + std::string(TrimControl(text)) + "' is not a valid floating point value";
            return;
        }
        *value = *number;
    }
    const TProfileLayoutParameters& r = *levelsPiece;
    drill.levels = *DrillCycleLevels(r.profileType, r.thicknessWeb, r.thicknessFlange, r.profileHeight,
                                     r.profileWidth, UProfileDown(v), d);
}

// Returns the sorted holes of the piece at this position in the job order, which must be a valid
// index. Slots and holes on no face are noted in run.drill as text, where they add up over the
// pieces.
std::vector<THole> PieceDrillHoles(const TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run,
                                   int position)
{
    const TJobProfile& profile = run.jobProfile;
    if (!IsDrilledType(profile.profileType))
        return {};
    const int32_t p = run.jobPieceOrder[static_cast<size_t>(position)];
    const size_t contours = PieceContourCount(s, p);
    bool anyHole = false;
    for (size_t c = 0; c < contours && !anyHole; ++c)
        anyHole = IsDrillHole(s, p, c);
    // A piece without holes needs no zones, so its outline is not asked for.
    if (!anyHole)
        return {};
    const TFaceZones zones = PieceFaceZones(s, p, profile.profileType, v.sawBladePlasmaCutting);
    std::vector<int> onNoFace, slotIndices;
    std::vector<THole> holes =
        PieceHoles(s, p, zones, profile, UProfileDown(v), run.drill.referencePoints, &onNoFace, &slotIndices);
    for (const int c : onNoFace)
        run.drill.holesOnNoFace.push_back("piece " + PieceName(s, p) + ", contour " + std::to_string(c));
    for (const int c : slotIndices) {
        TRectPoints r{};
        nadjiSubItemRect(s, p, c, r);
        // Records size and middle of the slot: a box from X 280 to 320 and 20 high is noted as 40
        // by 20 at X 300.
        run.drill.slotsNotDrilled.push_back("piece " + PieceName(s, p) + ", contour " + std::to_string(c) + ": "
                                  + FixedNumber(r.TopRight.X - r.BottomLeft.X, 1) + " x "
                                  + FixedNumber(r.TopRight.Y - r.BottomLeft.Y, 1) + " mm at X "
                                  + FixedNumber(std::fabs((r.TopRight.X + r.BottomLeft.X) / 2.0), 2));
    }
    SortHoles(holes);
    return holes;
}

// Writes one complete set of blocks for each hole, but the tool change, the move along the piece
// and the face offset only when they differ from the hole before. It relies on the order made by
// SortHoles to keep such changes few.
void AddPieceDrillingBlocks(const TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run, int position,
                            const std::vector<THole>& holes)
{
    // Stands before the test of levelsError, so that a bad cycle setting does not stop a piece
    // without holes.
    if (holes.empty())
        return;
    TDrillState& drill = run.drill;
    if (!drill.levelsError.empty())
        throw EDrillProgramError(drill.levelsError);
    const bool uProfile = run.jobProfile.profileType == "U";
    const bool uDown = uProfile && UProfileDown(v);
    const int32_t piece = run.jobPieceOrder[static_cast<size_t>(position)];
    const std::string mark = CleanCommentText(JobPieceRecord(s, piece).profilePieceMarkCode);
    const std::string longAxis = Trimmed(v, "G_LONG_AXIS");
    auto& out = run.programLines;
    // Position and face start afresh for each piece, while the diameter is kept in run.drill, so
    // the next piece needs no tool change for the same drill. "XYZ" equals no face, so the first
    // hole always gets its offset block.
    double previousX = 0.0;
    std::string previousFace = "XYZ";
    for (const THole& hole : holes) {
        const std::string& face = hole.profileSection;
        const double d = std::nearbyint(hole.Diameter);
        // Looked up for every hole, even without a tool change, because the speed and feed are
        // written each time.
        const THoleTool tool = LookupHoleTool(run.tools, d);
        const TFaceSettings f = FaceSettings(v, face, uDown);
        const std::string dText = FixedNumber(d, 0);
        out.push_back(run.Comment("DRILL"));
        if (DiffersBy(d, drill.previousDiameter)) {
            out.push_back(run.Comment(GCodeSetting(v, "G_TC_COMMENT")));
            out.push_back(run.commentOpen + "TOOLCHANGE - DIAMETER " + FixedNumber(d, 1) + run.commentClose);
            out.push_back(Trimmed(v, "G_H_OFFSET") + " T" + tool.toolNumber + " " + Trimmed(v, "G_TOOL_CHANGE") + " "
                          + run.Comment("TOOLCHANGE"));
            out.push_back(Trimmed(v, "G_TOOL_CHANGE_GXKZ") + " " + run.Comment("TOOLCHANGE"));
        }
        out.push_back(run.pathPrefix + "$PATH=" + std::to_string(run.pathNumber) + " " + run.commentOpen + mark
                      + " - Path for drilling" + run.commentClose);
        ++run.pathNumber;
        // The speed number is appended directly to this setting, so it must contain the letter S:
        // "M3 S" and 1200 become "M3 S1200". Small and capital letters both count.
        if (UpperText(f.rotation).find('S') == std::string::npos)
            throw ESawJobStop(SpindleSpeedFormatText, TMsgKind::Information);
        if (DiffersBy(hole.X, previousX)) {
            out.push_back(run.Comment("BLOCK 2 - " + face));
            out.push_back(GCodeSetting(v, "G_DRILL_BEFORE_COMMAND") + " " + run.Comment("OPEN VISE"));
            std::string move = "G0 " + longAxis + FixedNumber(hole.X, 2) + " " + run.commentOpen + "BO D" + dText + " "
                               + face + run.commentClose;
            out.push_back(move);
            out.push_back(GCodeSetting(v, "G_DRILL_AFTER_COMMAND") + " " + run.Comment("CLOSE VISE"));
            // Keeps the latest move along the piece in the run after a copy has gone into the
            // program.
            run.gCommandMove = std::move(move);
        }
        // A new drill needs the offset lines again even on the same face, so the diameter is
        // tested here as well. previousDiameter must therefore not be updated before this point.
        if (face != previousFace || DiffersBy(d, drill.previousDiameter)) {
            // A channel lying "Down" has its flanges converted and no header on its web.
            if (!uDown)
                out.push_back(run.Comment("BLOCK 1 - " + face));
            else if (face != "V")
                out.push_back(run.Comment("BLOCK 1 - " + face + " CONVERTED"));
            out.push_back(f.before + run.Comment("BEFORE"));
            out.push_back(f.value + run.Comment("COMPARE"));
            out.push_back(f.after + run.Comment("AFTER"));
        }
        out.push_back(run.Comment("BLOCK 3 - " + face));
        out.push_back(f.yBefore + " " + run.Comment("MACRO"));
        // The sign is put in as text before the number: Y 45.5 on a negative axis is written as
        // Y-45.50.
        out.push_back("G0 " + f.axisY + (f.negative ? "-" : "") + FixedNumber(hole.Y, 2) + " " + run.commentOpen
                      + "BO D" + dText + " " + face + run.commentClose);
        out.push_back(f.yAfter + " " + run.Comment("MACRO"));
        out.push_back(f.rotation + tool.speed + run.Comment("SPINDLE SPEED"));
        out.push_back(f.coolantOn + run.Comment("COOLANT ON"));
        const TFaceLevels& l = LevelsOf(drill.levels, face);
        out.push_back(run.Comment("BLOCK 4 - " + face));
        // G0 moves quickly to the start level, G1 drills to depth at the tool's feed, and G0 then
        // returns before coolant and drill are switched off.
        out.push_back("G0 " + f.axisZ + LevelText(l.start) + " " + run.Comment("START DRILLING"));
        out.push_back("G1 " + f.axisZ + LevelText(l.depth) + " F" + tool.feed + run.Comment("Drill depth"));
        out.push_back("G0 " + f.axisZ + LevelText(l.ret) + " " + run.Comment("RETURN TO SAFE Z"));
        out.push_back(f.coolantOff + " " + run.Comment("COOLANT OFF"));
        out.push_back(f.drillOff + " " + run.Comment("DRILL OFF"));
        out.emplace_back();
        drill.previousDiameter = d;
        previousX = hole.X;
        previousFace = face;
    }
}

// Shows one message for all slots collected over the job. Without slots or without a reporter it
// does nothing.
void ReportSlotsNotDrilled(const TNestingSession& s, const TSawJobRun& run)
{
    const auto& slotList = run.drill.slotsNotDrilled;
    if (slotList.empty() || !s.reporter)
        return;
    std::string text = SlotsNotDrilledText;
    for (const std::string& slot : slotList)
        text += "\n" + slot;
    s.reporter->Show(TMsgKind::Warning, std::string(), text, TMsgButtons::Ok);
}

// Works like the slot report, but for holes whose first point lay in none of the three zones, so
// the operator learns what the program leaves out.
void ReportHolesOnNoFace(const TNestingSession& s, const TSawJobRun& run)
{
    const auto& holes = run.drill.holesOnNoFace;
    if (holes.empty() || !s.reporter)
        return;
    std::string text = "These holes lie on no face (U, V, O) and are not drilled:";
    for (const std::string& h : holes)
        text += "\n" + h;
    s.reporter->Show(TMsgKind::Warning, std::string(), text, TMsgButtons::Ok);
}
