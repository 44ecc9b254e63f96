/*
 * Keeps the focused part, its button, its parts-list entry and the rotation dials in step whenever
 * a part is added, clicked or reached by Prev/Next. Adding a part first grows the session's
 * tables, then has the host build the buttons from them. Navigation steps the session's CurrIndex
 * and normally ends in the same click routine a mouse click uses, then sets the bold face and the
 * Prev/Next state itself. State lives in the session and widgets are reached only through the
 * host, so the order of session writes and host calls matters.
 */
#include "canvas/PartButtons.h"

#include "canvas/GeometryScan.h"
#include "geometry/LayoutServices.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "parts/IdenticalParts.h"

#include <algorithm>
#include <cmath>

namespace {

bool InParts(const TNestingSession& s, int p) { return p >= 0 && p < s.AllLoadedPartsCount; }

// An entry of -1 marks a live part; an index beyond the table counts as not live, so callers may
// pass any number, including a negative focus.
bool LivePart(const TNestingSession& s, int p)
{
    return p >= 0 && static_cast<size_t>(p) < s.deletedPatternIndex.size()
           && s.deletedPatternIndex[static_cast<size_t>(p)] == -1;
}

// The focus moved to part p: its button is clicked when enabled, its entry selected and its
// number shown.
void FocusMovedTo(TNestingSession& s, TPartButtonsHost& host, int p)
{
    if (!LivePart(s, p))
        return;
    if (host.PartButtonEnabled(p))
        PartButtonClick(s, host, p);
    // Repeats what the click does, because a disabled button gets no click and the click returns
    // early while parts are loading.
    host.SelectPartsListEntry(p);
    host.ShowPartNumber(p + 1);
}

// The rotation dials follow the focus: F1, the Rotate wheel, the Rotate button's angle and
// the rotation timer turn the focused part about them, so a new focus puts them on the new
// part's rotation centre.
void PutDialsOn(TNestingSession& s, int p)
{
    // Both bounds are tested before the centre table is read; an index outside them leaves the
    // dials where they were.
    if (p < 0 || p >= MAX_PARTS || static_cast<size_t>(p) >= s.partsContoursList.size())
        return;
    s.RotationCircleCenterX = s.centerPartsRotation[static_cast<size_t>(p)].X;
    s.RotationCircleCenterY = s.centerPartsRotation[static_cast<size_t>(p)].Y;
}

bool NavigationLocked(const TNestingSession& s)
{
    return s.CurrFunction == "Processing items" || s.CurrFunction == "Rotate";
}

} // namespace

std::string TPartButtonsHost::PartsListText(const TNestingSession& s) const
{
    if (s.CurrIndex >= 0 && static_cast<size_t>(s.CurrIndex) < s.cbxPartsList.size())
        return s.cbxPartsList[static_cast<size_t>(s.CurrIndex)];
    return std::string();
}

TPartButtonGeometry PartButtonGeometry(int index, int createWindowHeight, int previousRight)
{
    TPartButtonGeometry g;
    const int n = index + 1;
    // For a height of 1080, k = 11: index 98 (n = 99) is 31 wide, while index 99 (n = 100) is 36.
    const int k = static_cast<int>(std::nearbyint(createWindowHeight * 0.01));
    g.width = n < 100 ? k + 20 : (n <= 999 ? k + 25 : k + 35);
    g.left = index == 0 ? 0 : previousRight;
    return g;
}

int PartPanelWidth(const TPartButtonGeometry& last) { return last.left + last.width + 50; }

namespace {

void CreateButtonPair(TNestingSession& s, TPartButtonsHost& host, int p, TMirrorReset flags)
{
    // The tables only grow here, so adding at a lower index never drops the entries of later
    // parts.
    const auto size = static_cast<size_t>(p) + 1;
    if (s.partsContoursList.size() < size)
        s.partsContoursList.resize(size);
    if (s.deletedPatternIndex.size() < size)
        s.deletedPatternIndex.resize(size, -1);
    s.deletedPatternIndex[static_cast<size_t>(p)] = -1;
    if (s.cbxPartsList.size() < size)
        s.cbxPartsList.resize(size);
    const TPartButtonGeometry g = PartButtonGeometry(p, s.CreateWindow_Height, p > 0 ? host.PartButtonRight(p - 1) : 0);
    // Every part gets the program-wide permission; each mirror button shows its own part's
    // state afterwards.
    if (s.settingsMirror)
        s.canItemsInverse = s.settingsMirror->chbxInverseItem;
    // Filling the whole table discards every choice made with MirrorButtonClick; the other branch
    // writes part p alone.
    if (flags == TMirrorReset::EveryPart)
        s.reflectionPatternIndex.fill(s.canItemsInverse);
    else
        s.reflectionPatternIndex[static_cast<size_t>(p)] = s.canItemsInverse;
    host.PartsListEntryAdded(p);
    host.CreatePartButtons(p, g, s.cbxPartsList[static_cast<size_t>(p)], s.canItemsInverse);
    // Stops before p, whose mirror state was already handed over with CreatePartButtons.
    for (int i = 0; i < p; ++i)
        if (host.HasPartButton(i))
            host.ShowMirrorState(i, s.reflectionPatternIndex[static_cast<size_t>(i)]);
    s.partButtonsCount = std::max<int32_t>(s.partButtonsCount, p + 1);
    host.SetPartPanelWidth(PartPanelWidth(g));
    host.SetAutonestEnabled(p >= 1);
}

} // namespace

void AddItemButton(TNestingSession& s, TPartButtonsHost& host, int p, const std::string& name)
{
    if (!ValidPartIndex(p))
        return;
    if (s.cbxPartsList.size() <= static_cast<size_t>(p))
        s.cbxPartsList.resize(static_cast<size_t>(p) + 1);
    // The entry must be written before CreateButtonPair, which passes it on as the button's hint.
    // With uniqueNO 7 and the name "plate" it reads "7. plate", whatever p is.
    s.cbxPartsList[static_cast<size_t>(p)] = std::to_string(s.uniqueNO) + ". " + name;
    s.uniqueNO += 1;
    CreateButtonPair(s, host, p, TMirrorReset::EveryPart);
}

void AddItemButtonForEntry(TNestingSession& s, TPartButtonsHost& host, int p, TMirrorReset flags)
{
    if (ValidPartIndex(p))
        CreateButtonPair(s, host, p, flags);
}

void PartButtonClick(TNestingSession& s, TPartButtonsHost& host, int p)
{
    if (s.CurrFunction == LoadingItemsFunction || !InParts(s, p)
        || static_cast<size_t>(p) >= s.partsContoursList.size())
        return;
    // Set before the item count below, since the default PartsListText looks up the entry through
    // CurrIndex.
    s.CurrIndex = p;
    host.SelectPartsListEntry(p);
    host.ShowPartNumber(p + 1);
    // The centres are recomputed before PutDialsOn, which copies the part's centre from the table.
    NadjiSredisteRotacije(s, s.partsContoursList, p);
    NadjiSredisteRotacijeKERF(s, s.PartsContoursListKERF_CHECK, p);
    PutDialsOn(s, p);
    host.FocusHiddenEdit();
    BoldajButton(s, host);
    host.ShowItemCount(KalkulirajBrojItema(s, false, host.PartsListText(s), "SELECTED", p));
    s.CanColorItems = false;
    if (!s.buttonDoubleClick)
        host.SelectMoveTool();
    // Comes after SelectMoveTool so that the scan is the function left in force.
    if (s.selectedPartsList.empty() && s.settingsMirror && s.settingsMirror->chckPartsGeometryCheck
        && !s.buttonDoubleClick)
        s.CurrFunction = kScanningPartGeometry;
    host.Repaint();
    host.ShowFocusPanel(p);
    // The single part counts as the first: Next on, Prev off.
    const int last = static_cast<int>(s.partsContoursList.size()) - 1;
    bool prev = true, next = true;
    if (p == last) {
        next = false;
        prev = true;
    }
    if (p == 0) {
        next = true;
        prev = false;
    }
    host.SetNavigationEnabled(prev, next);
    // With a window 1200 wide, a button at 1500 scrolls the box to 1500; a later click on one at
    // 300 lies left of that and scrolls back to 0. Anything between leaves the scroll alone.
    const int left = host.PartButtonLeft(p);
    if (left > host.WindowWidth())
        host.SetButtonScrollPosition(left);
    else if (left < host.ButtonScrollPosition())
        host.SetButtonScrollPosition(0);
}

void MirrorButtonClick(TNestingSession& s, TPartButtonsHost& host, int p)
{
    if (!ValidPartIndex(p))
        return;
    // A reference into the table, so the toggle is stored there; canItemsInverse stays as it is.
    bool& on = s.reflectionPatternIndex[static_cast<size_t>(p)];
    on = !on;
    host.ShowMirrorState(p, on);
}

void BoldajButton(const TNestingSession& s, TPartButtonsHost& host)
{
    for (int i = 0; i < s.AllLoadedPartsCount; ++i)
        if (LivePart(s, i))
            host.SetPartButtonBold(i, false);
}

namespace {

// One step of the focus by dir (+1 Next, -1 Prev): a negative focus starts at the first part
// (Next) or behind the second (Prev); at most one deleted part is skipped; at the end the
// step's own button is disabled and the repeat stops, the other button is enabled.
void StepFocus(TNestingSession& s, TPartButtonsHost& host, int dir)
{
    if (NavigationLocked(s) || s.AllLoadedPartsCount <= 0)
        return;
    host.SelectMoveTool();
    if (LivePart(s, s.CurrIndex))
        host.SetPartButtonBold(s.CurrIndex, false);
    // The step below still follows: with several live parts Next goes from 0 to 1, and Prev goes
    // from 1 to 0.
    if (s.CurrIndex < 0)
        s.CurrIndex = dir > 0 ? 0 : 1;
    const int last = s.AllLoadedPartsCount - 1;
    const auto canStep = [&](int from) { return dir > 0 ? from + 1 <= last : from - 1 >= 0; };
    if (canStep(s.CurrIndex)) {
        s.CurrIndex += dir;
        // With part 1 deleted, Next from 0 lands on 2. If no further step is possible, the focus
        // index stays on the deleted part and FocusMovedTo does nothing.
        if (!LivePart(s, s.CurrIndex) && canStep(s.CurrIndex))
            s.CurrIndex += dir;
        FocusMovedTo(s, host, s.CurrIndex);
        // Also when the part's button is disabled and no click recomputed the centre.
        PutDialsOn(s, s.CurrIndex);
    }
    // A lone part leaves no room to step, so Next focuses it again instead.
    if (dir > 0 && s.AllLoadedPartsCount == 1)
        FocusMovedTo(s, host, s.CurrIndex);
    // Must follow FocusMovedTo, because the click inside it sets every live button back to normal.
    if (LivePart(s, s.CurrIndex))
        host.SetPartButtonBold(s.CurrIndex, true);
    const bool atEnd = dir > 0 ? s.CurrIndex >= last : s.CurrIndex <= 0;
    if (atEnd)
        host.StopRepeatTimers();
    // Overrides the state set by the click. When Next reaches index 2 of three parts, Prev is on
    // and Next off.
    host.SetNavigationEnabled(dir > 0 || !atEnd, dir < 0 || !atEnd);
}

} // namespace

void btnNextClick(TNestingSession& s, TPartButtonsHost& host) { StepFocus(s, host, 1); }

void btnPrevClick(TNestingSession& s, TPartButtonsHost& host) { StepFocus(s, host, -1); }

TFormSize FormSizeFromWorkArea(bool normalState, int workAreaWidth, int workAreaHeight, int frameWidth,
                               int frameHeight, int minimumWidth, int minimumHeight)
{
    if (!normalState || workAreaWidth <= 0 || workAreaHeight <= 0)
        return {};
    // A negative frame size counts as 0, so it cannot enlarge the result. A 1920 x 1040 area with
    // a 16 x 40 frame gives 1904 x 1000, unless a minimum is larger; the minimum wins even over
    // the work area.
    return {std::max(minimumWidth, workAreaWidth - std::max(0, frameWidth)),
            std::max(minimumHeight, workAreaHeight - std::max(0, frameHeight))};
}
