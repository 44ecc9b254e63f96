#include "parttools/PartHandOff.h"

#include "geometry/PointList.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "parts/PartLoading.h"
#include "platform/MessageReporter.h"

#include <memory>

namespace {

void Refuse(TNestingSession& s, const char* text)
{
    if (s.reporter)
        s.reporter->Show(TMsgKind::Warning, std::string(), text);
}

} // namespace

THandOffResult HandOffPart(TNestingSession& s, const std::string& itemName,
                           const std::vector<TockePatternsLayouts>& contours, const TPartHandOffHooks& hooks,
                           const std::vector<bool>& openContours)
{
    if (contours.empty())
        return THandOffResult::NoContours;
    const int n = static_cast<int>(s.partsContoursList.size());
    if (n >= MAX_PARTS) {
        Refuse(s, HandOffPartsLimitText);
        return THandOffResult::PartsLimit;
    }
    if (static_cast<int>(contours.size()) > HandOffMaxContours) {
        Refuse(s, HandOffContoursLimitText);
        return THandOffResult::ContoursLimit;
    }
    // The contours are made first, so that nothing of the session changes when memory runs out.
    TPartContours part;
    part.reserve(contours.size());
    for (size_t c = 0; c < contours.size(); ++c) {
        auto list = std::make_shared<TContour>();
        CopyArrayToList(*list, contours[c]);
        if (c < openContours.size() && openContours[c]) {
            part.push_back(std::move(list));
            continue;
        }
        // Stored closed: the part preparation closes an open contour itself, but tells the
        // user of an open contour they never drew (a full circle of the arc sampling has
        // no closing repeat).
        if (list->Count() > 2 && (*list)[0] != (*list)[list->Count() - 1])
            list->Add((*list)[0].X, (*list)[0].Y);
        part.push_back(std::move(list));
    }

    // Head: the part slot, as the open command makes one.
    const auto un = static_cast<size_t>(n);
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
    if (hooks.partAdded)
        hooks.partAdded(n);
    s.AllLoadedPartsCount = static_cast<int32_t>(s.partsContoursList.size());

    // Contours.
    s.partsContoursList[un] = std::move(part);

    // Tail.
    if (hooks.showPartButtons)
        hooks.showPartButtons();
    if (hooks.startAfterLoadTimers)
        hooks.startAfterLoadTimers();
    s.loadingItemsDraw = 3;
    if (hooks.repaint)
        hooks.repaint();
    if (hooks.showAdded)
        hooks.showAdded();
    return THandOffResult::Added;
}
