/*
 * Three in-memory hosts stand in for the window, so that the part routines run with no real
 * controls and a test reads the outcome from public fields. Calls that show something store their
 * last value or raise a counter, while the queries answer from that same state, so what a routine
 * sets early it can read back later. The button host keeps one record per part number, and its
 * queries and setters tolerate a number that has none. The duplication and deletion hosts can also
 * be told to throw from one step.
 */
#pragma once
// A window stand-in for the part routines: records what they ask the part buttons, the
// parts list and the labels to show.
#include "canvas/PartButtons.h"
#include "canvas/PartDeletion.h"
#include "canvas/PartDuplication.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace part_test {

struct TButtonRecord {
    TPartButtonGeometry g;
    std::string hint;
    bool mirrorOn = false;
    bool enabled = true;
    bool bold = false;
};

class TRecordingButtons : public TPartButtonsHost {
public:
    std::map<int, TButtonRecord> buttons;
    int panelWidth = 0;
    bool prev = true, next = true;
    // The -1 values here mean that nothing has been reported yet, which a test can tell from a
    // reported 0.
    int selectedEntry = -1;
    int shownNumber = -1;
    int itemCount = -1;
    int timerStops = 0;
    int moveTools = 0;
    int repaints = 0;
    int focusPanel = -1;
    int scroll = 0;
    int windowWidth = 1000;
    bool autonest = false;
    std::vector<int> entriesAdded;

    // Replaces the whole record, so creating buttons again for the same part also brings enabled
    // back to true and bold to false.
    void CreatePartButtons(int p, const TPartButtonGeometry& g, const std::string& hint, bool mirrorOn) override
    {
        buttons[p] = TButtonRecord{g, hint, mirrorOn, true, false};
    }
    // Drops the given part and those numbered above it, from the buttons and from the added
    // entries alike: with parts 0, 1 and 2, removing 1 leaves only 0.
    void RemovePartButtons(int p) override
    {
        buttons.erase(buttons.lower_bound(p), buttons.end());
        entriesAdded.erase(std::remove_if(entriesAdded.begin(), entriesAdded.end(), [p](int e) { return e >= p; }),
                           entriesAdded.end());
    }
    // Keeps the widest request: 800 followed by 500 stays 800, so a test can't see the panel
    // shrink here.
    void SetPartPanelWidth(int w) override { panelWidth = std::max(panelWidth, w); }
    // Left plus width, so 40 and 60 give 100; a part without a button gives 0.
    int PartButtonRight(int p) const override
    {
        const auto it = buttons.find(p);
        return it == buttons.end() ? 0 : it->second.g.left + it->second.g.width;
    }
    int PartButtonLeft(int p) const override
    {
        const auto it = buttons.find(p);
        return it == buttons.end() ? 0 : it->second.g.left;
    }
    bool HasPartButton(int p) const override { return buttons.count(p) != 0; }
    bool PartButtonEnabled(int p) const override
    {
        const auto it = buttons.find(p);
        return it != buttons.end() && it->second.enabled;
    }
    void SetPartButtonsEnabled(int p, bool on) override
    {
        // The check matters because the map's index operator would insert a default record, and
        // HasPartButton would then report a button that was never created.
        if (buttons.count(p))
            buttons[p].enabled = on;
    }
    void SetPartButtonBold(int p, bool bold) override
    {
        if (buttons.count(p))
            buttons[p].bold = bold;
    }
    void ShowMirrorState(int p, bool on) override
    {
        if (buttons.count(p))
            buttons[p].mirrorOn = on;
    }
    void ShowFocusPanel(int p) override { focusPanel = p; }
    int ButtonScrollPosition() const override { return scroll; }
    void SetButtonScrollPosition(int x) override { scroll = x; }
    int WindowWidth() const override { return windowWidth; }
    void SetNavigationEnabled(bool p, bool n) override
    {
        prev = p;
        next = n;
    }
    void StopRepeatTimers() override { ++timerStops; }
    void SelectMoveTool() override { ++moveTools; }
    void SelectPartsListEntry(int p) override { selectedEntry = p; }
    void PartsListEntryAdded(int p) override { entriesAdded.push_back(p); }
    void ShowPartNumber(int n) override { shownNumber = n; }
    void ShowItemCount(int n) override { itemCount = n; }
    void SetAutonestEnabled(bool on) override { autonest = on; }
    void Repaint() override { ++repaints; }
};

class TRecordingDuplication : public TDuplicationHost {
public:
    TDuplicateOptions options;
    int placements = 0;
    int relayouts = 0;
    std::vector<std::string> failures;
    // Thrown from FinishPlacement when set (a failure late in a copy).
    bool failPlacement = false;

    TDuplicateOptions Options() const override { return options; }
    void FinishPlacement() override
    {
        // Counted before the throw, so a failed placement still shows up in the count.
        ++placements;
        if (failPlacement)
            throw std::runtime_error("placement failed");
    }
    void RelayoutForPartCount() override { ++relayouts; }
    void ShowFailure(const std::string& text) override { failures.push_back(text); }
};

class TRecordingDeletion : public TDeletionHost {
public:
    int sheetSelections = 0;
    int prepares = 0;
    int paletteHides = 0;
    int questionHides = 0;
    std::string sheetSize;
    bool failPrepare = false;

    void SelectSheetAgain() override { ++sheetSelections; }
    void HideToolsPalette() override { ++paletteHides; }
    void HideDeleteQuestion() override { ++questionHides; }
    void PrepareParts() override
    {
        ++prepares;
        // A std::length_error is a logic_error, not a runtime_error, so only a handler for it or
        // one of its bases catches it.
        if (failPrepare)
            throw std::length_error("no room");
    }
    void ShowSheetSize(const std::string& text) override { sheetSize = text; }
};

} // namespace part_test
