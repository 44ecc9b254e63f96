#include "export/NestingList.h"

#include "export/DxfText.h"
#include "export/ProgramText.h"
#include "export/SawProgram.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/PlainText.h"
#include "platform/SafeFileName.h"
#include "settings/SettingsDialogValues.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace {

double MaterialDensity(const TSettingsDialogValues& v)
{
    const auto d = ReadNumberText(v.materialDensityText);
    // Only a missing result counts as a failure, so zero or a negative number passes through and
    // goes into the weights.
    if (!d)
        throw ESawJobValueError("'" + std::string(TrimControl(v.materialDensityText))
                                + "' is not a valid floating point value");
    return *d;
}

// The session's own record of part p, null when it has none (it then weighs 0).
TProfileLayoutParameters* SessionRecord(TNestingSession& s, int32_t p)
{
    if (p < 0 || static_cast<size_t>(p) >= s.profilesLayoutsParameters.size())
        return nullptr;
    return s.profilesLayoutsParameters[static_cast<size_t>(p)].get();
}

// The X extent of contour 0 of part p; 0 when it has none.
double JobOutlineLength(const TNestingSession& s, int32_t p)
{
    const TContour* outer = ContourAt(s.partsContoursList, p, 0);
    if (!outer || outer->Count() == 0)
        return 0.0;
    // Starting from the first point rather than 0 keeps the extent right for an outline that lies
    // away from the origin.
    double lo = (*outer)[0].X, hi = lo;
    for (const TTocka& pt : *outer) {
        lo = std::min(lo, pt.X);
        hi = std::max(hi, pt.X);
    }
    // An infinite coordinate, or a first point that is not a number, would make the extent
    // unusable, so it becomes 0 and can't spoil the weight total.
    return std::isfinite(hi - lo) ? hi - lo : 0.0;
}

// The parts-list name of part p without its running number ("3. Tube" gives "Tube").
std::string JobListName(const TNestingSession& s, int32_t p)
{
    if (p < 0 || static_cast<size_t>(p) >= s.cbxPartsList.size())
        return std::string();
    std::string_view name = TrimSpaces(s.cbxPartsList[static_cast<size_t>(p)]);
    // Only a prefix made wholly of digits is dropped: "12. Tube" gives "Tube", while "A1. Tube"
    // and "12.5 Tube" stay whole.
    const size_t dot = name.find(". ");
    if (dot != std::string_view::npos && dot > 0
        && std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dot),
                       [](char c) { return c >= '0' && c <= '9'; }))
        name.remove_prefix(dot + 2);
    return std::string(TrimSpaces(name));
}

// Steel area in m2 of a hollow section H x W of wall t, and of a pipe D of wall t (mm).
double HollowSectionArea(double H, double W, double t)
{
    // A wall that leaves no hollow gives 0. For 100 x 50 with a 5 mm wall: 2 * 5 * (150 - 10) =
    // 1400 mm2, so 0.0014 m2.
    return t > 0 && H > 2 * t && W > 2 * t ? 2.0 * t * (H + W - 2.0 * t) / 1.0e6 : 0.0;
}

// The wall times the circumference at its middle: D 100 and t 5 give pi * 5 * 95, about 1492 mm2
// or 0.001492 m2.
double PipeSectionArea(double D, double t) { return t > 0 && D > t ? std::numbers::pi * t * (D - t) / 1.0e6 : 0.0; }

} // namespace

TJobPiece JobPieceOf(const TNestingSession& s, int32_t p, double density)
{
    TJobPiece piece;
    const TProfileLayoutParameters* record =
        p >= 0 && static_cast<size_t>(p) < s.profilesLayoutsParameters.size()
            ? s.profilesLayoutsParameters[static_cast<size_t>(p)].get()
            : nullptr;
    if (record) {
        piece.mark = record->profilePieceMarkCode;
        piece.length = record->profileLength;
        const double metres = record->profileLength / 1000.0;
        const std::string& type = record->profileType;
        if (record->massPerMetre > 0.0) {
            // The file's own mass per metre comes first.
            piece.weight = record->massPerMetre * metres;
        } else if (type == "I" || type == "U") {
            // ComputeProfileWeight writes into its argument, and the session is read-only here, so
            // it works on a copy.
            TProfileLayoutParameters copy = *record;
            ComputeProfileWeight(copy, density);
            piece.weight = copy.profileWeight;
        } else if (type == "M") {
            piece.weight = HollowSectionArea(record->profileHeight, record->profileWidth, record->thicknessWeb)
                           * metres * density;
        } else if (type == "RO") {
            // The pipe's own fields win when they are above 0; otherwise the general section
            // fields stand in, with the width as the diameter.
            const double t = record->pipeTubeThickness > 0 ? record->pipeTubeThickness : record->thicknessWeb;
            const double D = record->pipeDiameter > 0 ? record->pipeDiameter : record->profileWidth;
            piece.weight = PipeSectionArea(D, t) * metres * density;
        } else {
            // This weight is taken as stored: neither the length nor the density given here
            // changes it.
            piece.weight = record->profileWeight;
        }
        return piece;
    }
    // A designer's piece: its outline holds the kerf the designer added to its length.
    piece.mark = JobListName(s, p);
    const double kerf = s.settingsMirror ? s.settingsMirror->edKerfWidth : 0.0;
    // An outline of 1003 mm with a kerf of 3 gives 1000 mm. A kerf of 0 or less is ignored, and
    // the length never drops below 0.
    piece.length = std::max(0.0, JobOutlineLength(s, p) - (kerf > 0 ? kerf : 0.0));
    const double metres = piece.length / 1000.0;
    // Each weighs as the section its designer recorded with it (a pipe's diameter in width).
    if (p < 0 || p >= MAX_PARTS)
        return piece;
    const TDesignerPart& d = s.designerParts[static_cast<size_t>(p)];
    if (d.kind == TDesignerKind::Pipe)
        piece.weight = PipeSectionArea(d.width, d.thickness) * metres * density;
    else if (d.kind == TDesignerKind::RectTube)
        piece.weight = HollowSectionArea(d.height, d.width, d.thickness) * metres * density;
    return piece;
}

std::vector<TProfilesQuantitesList> ProfileQuantities(const std::vector<std::string>& marks)
{
    std::vector<TProfilesQuantitesList> list;
    for (const std::string& mark : marks) {
        if (mark.empty())
            continue;
        // Marks are compared exactly, so two that differ in case or blanks are counted apart.
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const TProfilesQuantitesList& e) { return e.profilePieceMarkCode == mark; });
        if (it == list.end())
            list.push_back(TProfilesQuantitesList{mark, 1});
        else
            ++it->quantity;
    }
    return list;
}

bool ComputeProfileWeight(TProfileLayoutParameters& piece, double d)
{
    const bool i = piece.profileType == "I", u = piece.profileType == "U";
    if (!i && !u)
        return false;
    // Metres.
    const double B = piece.profileWidth / 1000.0, H = piece.profileHeight / 1000.0;
    const double tw = piece.thicknessWeb / 1000.0, tf = piece.thicknessFlange / 1000.0;
    const double r = piece.webRadius / 1000.0, L = piece.profileLength / 1000.0;
    // The web runs between the flanges, hence H less both thicknesses. B 100, H 200, tf 10, tw 6
    // and L 1000 mm give 0.002 + 0.00108 = 0.00308 m3.
    const double flangesAndWeb = B * L * tf * 2.0 + (H - tf * 2.0) * L * tw;
    // The web roots: three half squares of the radius for an I, a sixteenth square for a U.
    const double roots = i ? (r * r / 2.0) * L * 3.0 : ((r / 4.0) * r / 4.0) * L;
    piece.profileWeight = (flangesAndWeb + roots) * d;
    return true;
}

void AddNestingListBlock(TNestingSession& s, const TSettingsDialogValues& v, TSawJobRun& run)
{
    run.listLines = run.programLines;
    const std::string first = run.Comment("This profile nesting list is created by Veltrop");
    if (run.listLines.empty())
        run.listLines.push_back(first);
    else
        run.listLines.front() = first;
    run.AddToBoth(std::string());
    run.AddToBoth(run.Comment("PROFILES NESTING LIST"));

    double weightSum = 0.0;
    std::vector<std::string> marks;
    std::vector<TJobPiece> pieces;
    run.labels.clear();
    for (const int32_t p : run.jobPieceOrder) {
        const double density = MaterialDensity(v);
        // The stored weight comes from the dimensions even when the record has a mass per metre,
        // which the listed weight prefers, so the two can differ.
        if (TProfileLayoutParameters* stored = SessionRecord(s, p))
            ComputeProfileWeight(*stored, density);
        const TJobPiece piece = JobPieceOf(s, p, density);
        // Labels are added in piece order, so label k belongs to list line k + 1. The mark goes in
        // uncleaned, unlike in the comment lines.
        run.labels.push_back(TLabelData{v.labelSupplier, v.labelCustomer, v.labelOrder, piece.mark});
        weightSum += piece.weight;
        marks.push_back(piece.mark);
        pieces.push_back(piece);
    }
    for (size_t k = 0; k < pieces.size(); ++k)
        run.AddToBoth(run.Comment(std::to_string(k + 1) + ". " + CleanCommentText(pieces[k].mark)
                                  + "  L = " + DxfNumber(RoundDecimalHalfAway(pieces[k].length, 2))));
    run.AddToBoth(std::string());
    // Counting uses the raw marks and cleaning comes only at printing, so different marks that
    // clean to the same text still get separate lines.
    for (const TProfilesQuantitesList& e : ProfileQuantities(marks))
        run.AddToBoth(run.Comment(CleanCommentText(e.profilePieceMarkCode) + " QUANTITY: " + std::to_string(e.quantity)));
    run.AddToBoth(std::string());
    // Pieces without a mark count here too, so this total can exceed the sum of the quantity
    // lines.
    run.AddToBoth(run.Comment("QUANTITY TOTAL: " + std::to_string(run.jobPieceOrder.size())));
    // The sum is rounded once, at the end, so rounding errors of single pieces don't add up.
    run.AddToBoth(run.Comment("APROX. WEIGHT TOTAL: " + DxfNumber(RoundDecimalHalfAway(weightSum, 2)) + " Kg"));
    run.AddToBoth(std::string());
}
