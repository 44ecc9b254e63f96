/*
 * Turns a session's layout into a simulation frame that is ready for its tool-path build, and
 * starts that build. SimulationLayoutRecords merges the session's own records with ones made for
 * designer parts, and the other functions index the resulting list by part number. One record
 * stands for the whole layout: FirstLayoutRecord picks it, SectionKindOf maps its texts to a
 * builder, and ShowSimulationFrame fills the frame from it. The frame is reset before the record
 * is looked up, so an early return leaves it without paths and with export off.
 */
#include "simulation/SimulationShow.h"

#include "model/NestingSession.h"
#include "simulation/FrontSections.h"
#include "settings/SettingsDialogValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace simulation {

using toolpaths::TToolpathBuilderKind;

std::string EditNumberText(double value)
{
    char buf[64];
    // Without a format or precision, to_chars writes the shortest digits that read back as the
    // same double. That is at most 24 characters, so the 64-byte buffer cannot run out and r.ec
    // needs no test.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string text(buf, r.ptr);
    // A whole number comes out bare, so 50 gives "50" and becomes "50.0". A text with an exponent
    // such as "1e+30" is complete already, and "inf" or "nan" must not get a decimal, hence the
    // isfinite test.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

void LoadFramePlasmaSettings(TSimulationFrameCore& frame, const TSettingsDialogValues& values)
{
    frame.rgLeadinOut = values.FLeadInOutIndex;
    frame.edCuttingLineLength = std::to_string(values.FCuttingLineLength);
    frame.edTorchDiameter = EditNumberText(values.FTorchDiameter);
    frame.edCutHeight = EditNumberText(values.FCutHeight);
    frame.edPierceHeight = EditNumberText(values.FPierceHeight);
    frame.FMinHoleDiameter = values.FMinHoleDiameter;
}

std::optional<TToolpathBuilderKind> SectionKindOf(const simulation3d::TProfileLayoutParameters& e)
{
    if (e.profileType == "I")
        return TToolpathBuilderKind::ProfileI;
    if (e.profileType == "U")
        return e.convertedToLProfile ? TToolpathBuilderKind::ProfileL : TToolpathBuilderKind::ProfileU;
    if (e.profileType == "B" && e.tubeType == "Rect.Tube")
        return TToolpathBuilderKind::RectTube;
    if (e.profileType == "B" && e.tubeType == "Pipe")
        return TToolpathBuilderKind::Pipe;
    return std::nullopt;
}

void CopyRecordsIntoFrame(TSimulationFrameCore& frame, const simulation3d::TProfilesLayoutsParameters& list,
                          int current, TToolpathBuilderKind kind)
{
    const bool profile = kind == TToolpathBuilderKind::ProfileI || kind == TToolpathBuilderKind::ProfileU
                         || kind == TToolpathBuilderKind::ProfileL;
    // The copies are emptied before `list` is read, so `list` must not be the frame's own
    // FProfilesLayoutsParameters.
    frame.FprofilesCurrProfileLength.clear();
    frame.FProfilesLayoutsParameters.clear();
    frame.FprofilesCurrProfileLength.reserve(list.size());
    frame.FProfilesLayoutsParameters.reserve(list.size());
    for (const simulation3d::TProfileLayoutParameters& e : list) {
        frame.FprofilesCurrProfileLength.push_back(e.profileLength);
        simulation3d::TProfileLayoutParameters c;
        // Every section copies these.
        c.profileCode = e.profileCode;
        c.profileLength = e.profileLength;
        c.thicknessWeb = e.thicknessWeb;
        c.thicknessFlange = e.thicknessFlange;
        c.profileHeight = e.profileHeight;
        c.profileWidth = e.profileWidth;
        c.webRadius = e.webRadius;
        c.edgeRadius = e.edgeRadius;
        // Just one of the two type texts is copied. A copied tube record therefore has an empty
        // profileType and SectionKindOf would find no section in it, so the kind must come from
        // the caller's list and not from these copies.
        if (profile)
            c.profileType = e.profileType;
        else
            c.tubeType = e.tubeType;
        if (kind == TToolpathBuilderKind::ProfileU || kind == TToolpathBuilderKind::ProfileL)
            c.convertedToLProfile = e.convertedToLProfile;
        if (kind == TToolpathBuilderKind::RectTube)
            c.profileFullLength = e.profileFullLength;
        if (kind == TToolpathBuilderKind::Pipe) {
            c.pipeDiameter = e.pipeDiameter;
            c.pipeTubeThickness = e.pipeTubeThickness;
        }
        frame.FProfilesLayoutsParameters.push_back(std::move(c));
    }

    const simulation3d::TProfileLayoutParameters& e = list[static_cast<size_t>(current)];
    frame.FCurPartIndex = current;
    frame.FProfileLength = e.profileLength;
    frame.FThicknessWeb = e.thicknessWeb;
    frame.FThicknessFlange = e.thicknessFlange;
    frame.FWebRadius = e.webRadius;
    frame.FEdgeRadius = e.edgeRadius;
    if (kind == TToolpathBuilderKind::Pipe) {
        // A pipe's diameter also stands in as width and height, so code that works from the
        // section's box, such as the console circle in the torch drawing, needs no case for pipes.
        frame.FProfileWidth = frame.FProfileHeight = frame.FPipeDiameter = e.pipeDiameter;
        frame.FPipeTubeThickness = e.pipeTubeThickness;
        return;
    }
    frame.FProfileWidth = e.profileWidth;
    frame.FProfileHeight = e.profileHeight;
    if (kind == TToolpathBuilderKind::RectTube) {
        frame.FProfileFullLength = e.profileFullLength;
        frame.FPipeTubeThickness = e.pipeTubeThickness;
    }
}

std::string NoToolpathSectionText(const std::string& profileType)
{
    const std::string what = profileType.empty()
                                 ? std::string("its pieces carry no profile description (tubes and pipes of the "
                                               "designers leave as the layout DXF for a rotary cutting program)")
                                 : "its pieces are of profile type \"" + profileType + "\"";
    return "No simulation and no plasma program for this layout: the plasma tool paths are built for I and U "
           "profiles and for rectangular tubes and pipes bent from plates, and " + what +
           ". Its saw and drill job is written with \"Blade/Drill\" (Settings -> M/G-code -> General -> "
           "Fabrication cutting method).";
}

int FirstLayoutRecord(const TNestingSession& session, const simulation3d::TProfilesLayoutsParameters& list)
{
    if (list.empty())
        return -1;
    for (const int32_t part : session.nestingOrderIndex) {
        // A part counts only while its deletedPatternIndex entry is -1; any other value, or an
        // index outside that vector, passes it over.
        if (part < 0 || static_cast<size_t>(part) >= session.deletedPatternIndex.size()
            || session.deletedPatternIndex[static_cast<size_t>(part)] != -1)
            continue;
        // The first part that passes settles the result, even without a record. With the order {4,
        // 1}, both taking part, and three records, part 4 gives entry 0; part 1 is not tried.
        return static_cast<size_t>(part) < list.size() ? part : 0;
    }
    return 0;
}

void SimulationLayoutRecords(const TNestingSession& s, simulation3d::TProfilesLayoutsParameters& target)
{
    CopyProfileLayoutsToSimulation(s.profilesLayoutsParameters, target);
    const size_t n = std::min(s.partsContoursList.size(), static_cast<size_t>(MAX_PARTS));
    for (size_t p = 0; p < n; ++p) {
        const TDesignerPart& d = s.designerParts[p];
        // A record that the session already holds for the part wins over the designer's section.
        if (d.kind == TDesignerKind::None || (p < s.profilesLayoutsParameters.size() && s.profilesLayoutsParameters[p]))
            continue;
        simulation3d::TProfileLayoutParameters designer;
        designer.profileType = "B";
        designer.profileLength = d.length;
        designer.pipeTubeThickness = d.thickness;
        if (d.kind == TDesignerKind::RectTube) {
            designer.tubeType = "Rect.Tube";
            designer.profileWidth = d.width;
            designer.profileHeight = d.height;
            designer.edgeRadius = d.radius;
        } else {
            designer.tubeType = "Pipe";
            // For a pipe the designer's width is the diameter.
            designer.profileWidth = designer.profileHeight = designer.pipeDiameter = d.width;
        }
        // The list grows to n at once, not to p + 1, so that it has an entry for each part below
        // n. Entries that are not filled stay blank records, for which SectionKindOf gives
        // nothing.
        if (target.size() < n)
            target.resize(n);
        target[p] = designer;
    }
}

std::optional<TToolpathBuilderKind> ShownSectionKind(const TNestingSession& session,
                                                     const simulation3d::TProfilesLayoutsParameters& list)
{
    const int first = FirstLayoutRecord(session, list);
    if (first < 0)
        return std::nullopt;
    return SectionKindOf(list[static_cast<size_t>(first)]);
}

std::optional<toolpaths::TToolpathBuildOutcome> ShowSimulationFrame(TSimulationFrameCore& frame,
                                                                    const simulation3d::TProfilesLayoutsParameters& list,
                                                                    TSimulationShowContext& ctx)
{
    frame.session = &ctx.session;
    LoadFramePlasmaSettings(frame, ctx.values);
    toolpaths::ClearToolpathsCollection(frame.FToolpathsCollection);
    toolpaths::ClearToolpathsCollection(frame.FToolpathsCollection_Pipe_Tube);
    frame.FFrontProfileElements.clear();
    frame.FILE_TRANSLATOR = false;
    frame.canSaveGcode = false; // no paths: nothing to export until a build runs to its end
    const int first = FirstLayoutRecord(ctx.session, list);
    if (first < 0)
        return std::nullopt;
    const simulation3d::TProfileLayoutParameters& e = list[static_cast<size_t>(first)];
    // Set before the section is tested, so a layout that starts no build still leaves its type in
    // the frame.
    frame.FProfileType = e.profileType;
    // ShownSectionKind repeats the FirstLayoutRecord lookup on the same arguments, so the kind and
    // `e` belong to the same record.
    const std::optional<TToolpathBuilderKind> kind = ShownSectionKind(ctx.session, list);
    if (!kind)
        return std::nullopt;
    BuildFrontSection(frame, e, *kind);
    CopyRecordsIntoFrame(frame, list, first, *kind);
    return toolpaths::CallToolpathCreation(frame, ctx.session, ctx.mirror, ctx.values, ctx.services);
}

} // namespace simulation
