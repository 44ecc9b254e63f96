#include "parttools/PartHandOff.h"

#include "geometry/OpeningOffset.h"
#include "geometry/PointList.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "parts/PartLoading.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

void Refuse(TNestingSession& s, const char* text)
{
    if (s.reporter)
        s.reporter->Show(TMsgKind::Warning, std::string(), text);
}

} // namespace

double OpeningHalfKerf(const TNestingSession& s)
{
    const TSettingsMirror* m = s.settingsMirror;
    if (m == nullptr || !m->chckEnableCuttingLayer || m->rgCutLayerTool != 1 || !std::isfinite(m->edKerfWidth) ||
        m->edKerfWidth <= 0.0)
        return 0.0;
    return m->edKerfWidth / 2.0;
}

THandOffResult HandOffPart(TNestingSession& s, const std::string& itemName,
                           const std::vector<TockePatternsLayouts>& contours, const TPartHandOffHooks& hooks)
{
    TCreatedPart part;
    part.contours = contours;
    part.maxContours = HandOffMaxContours;
    return HandOffCreatedPart(s, itemName, part, hooks);
}

THandOffResult HandOffCreatedPart(TNestingSession& s, const std::string& itemName, const TCreatedPart& created,
                                  const TPartHandOffHooks& hooks)
{
    const std::vector<TockePatternsLayouts>& contours = created.contours;
    if (contours.empty() || (!created.roles.empty() && created.roles.size() != contours.size()))
        return THandOffResult::NoContours;
    const int n = static_cast<int>(s.partsContoursList.size());
    if (n >= MAX_PARTS) {
        Refuse(s, HandOffPartsLimitText);
        return THandOffResult::PartsLimit;
    }
    const int limit = std::min(created.maxContours, MAX_CONTOURS);
    if (static_cast<int>(contours.size()) > limit) {
        if (limit == HandOffMaxContours)
            Refuse(s, HandOffContoursLimitText);
        else
            Refuse(s, ("A part can have max. " + std::to_string(limit) + " contours! The part was not added.").c_str());
        return THandOffResult::ContoursLimit;
    }
    // The contours are made first, so that nothing of the session changes when memory runs out.
    const double halfKerf = OpeningHalfKerf(s);
    TPartContours part;
    part.reserve(contours.size());
    for (size_t c = 0; c < contours.size(); ++c) {
        auto list = std::make_shared<TContour>();
        CopyArrayToList(*list, contours[c]);
        // Stored closed: the part preparation closes an open contour itself, but tells the
        // user of an open contour they never drew (a full circle of the arc sampling has
        // no closing repeat). A contour with a role is a line of the layout as drawn.
        const bool role = !created.roles.empty() && created.roles[c].Any();
        if (!role && list->Count() > 2 && (*list)[0] != (*list)[list->Count() - 1])
            list->Add((*list)[0].X, (*list)[0].Y);
        // A hole or inner contour becomes its torch path, as an NC1 piece's does at load.
        if (role && halfKerf > 0.0 && (created.roles[c].hole || created.roles[c].innerContour))
            opening::OffsetContour(*list, false, halfKerf);
        part.push_back(std::move(list));
    }

    // Head: the part slot, as the open command makes one. The parts before it are the job
    // the part joins (the preparation after it keeps those a run placed where they lie).
    const auto un = static_cast<size_t>(n);
    s.prevAllLoadedPartsCount = n;
    s.partsContoursList.emplace_back();
    if (s.deletedPatternIndex.size() < un + 1)
        s.deletedPatternIndex.resize(un + 1, -1);
    s.deletedPatternIndex[un] = -1;
    s.cbxPartsList.resize(un);
    s.cbxPartsList.push_back(std::to_string(s.uniqueNO) + ". " + itemName);
    ++s.uniqueNO;
    ResetPartSlotTables(s, n);
    if (s.profilesLayoutsParameters.size() > un)
        s.profilesLayoutsParameters[un].reset();
    if (s.settingsMirror)
        s.canItemsInverse = s.settingsMirror->chbxInverseItem;
    s.reflectionPatternIndex[un] = s.canItemsInverse;
    s.partsWallThickness[un] = created.wallThickness > 0.0 ? created.wallThickness : 0.0;
    s.designerParts[un] = created.designer;
    if (hooks.partAdded)
        hooks.partAdded(n);
    s.AllLoadedPartsCount = static_cast<int32_t>(s.partsContoursList.size());

    // Contours and their roles.
    s.partsContoursList[un] = std::move(part);
    for (size_t c = 0; c < created.roles.size(); ++c) {
        const TCreatedContourRoles& r = created.roles[c];
        s.partsLayoutFrameExportDXF[un][c] = r.layoutFrame;
        s.partsContoursListStripExportDXF[un][c] = r.strip;
        s.partsExcludedBrokenSegmentsExportDXF[un][c] = r.excludedBrokenSegments;
        s.partsMainAKContoursListExportDXF[un][c] = r.mainAK;
        s.partsContoursListInitialCutLinesExportDXF[un][c] = r.initialCut;
        s.partsContoursListFinalCutLinesExportDXF[un][c] = r.finalCut;
        s.partsBOContoursListExportDXF[un][c] = r.hole;
        s.partsIKContoursListExportDXF[un][c] = r.innerContour;
    }

    // Tail.
    if (hooks.showPartButtons)
        hooks.showPartButtons();
    if (created.sessionFields)
        created.sessionFields(s);
    if (hooks.startAfterLoadTimers)
        hooks.startAfterLoadTimers();
    s.loadingItemsDraw = 3;
    if (hooks.repaint)
        hooks.repaint();
    if (hooks.showAdded)
        hooks.showAdded();
    return THandOffResult::Added;
}
