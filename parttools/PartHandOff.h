#pragma once
// The part hand-off: the steps by which a part made by a creation window (a parametric
// shape, a tube or pipe design) enters the session exactly as a loaded part does. GUI-free:
// the window side (the part's buttons, the parts panel, the after-load timers, the repaint,
// the "added" mark) is reached through hooks the main window fills. GUI thread only.
#include "model/DesignerPart.h"
#include "model/GeometryTypes.h"

#include <functional>
#include <string>
#include <vector>

class TNestingSession;

// What the hand-off asks of the window; every hook may be empty (headless use).
struct TPartHandOffHooks {
    // Part slot p with its parts-list entry exists: create its part button and mirror
    // button (AddItemButton's widget side; only p's mirror flag is set).
    std::function<void(int)> partAdded;
    // The part buttons' panel enabled, shown and coloured, the buttons' box enabled.
    std::function<void()> showPartButtons;
    // The two one-shot timers that follow a file load: the preparation and the repaint.
    std::function<void()> startAfterLoadTimers;
    // The sheet view repainted at once.
    std::function<void()> repaint;
    // The creation window's "added" mark.
    std::function<void()> showAdded;
};

// The refusal of a part beyond the session's tables.
inline constexpr const char* HandOffPartsLimitText = "You can have max. 2000 parts! The part was not added.";
// The refusal of a part with more contours than a part holds.
inline constexpr const char* HandOffContoursLimitText =
    "A part can have max. 200 contours! The part was not added.";
// The most contours a created part may have (a load keeps the same limit).
inline constexpr int HandOffMaxContours = 200;

enum class THandOffResult { Added, PartsLimit, ContoursLimit, NoContours };

// The roles a created part's contour carries into the tube and pipe layout export: each is
// the session's role table of the name in the comment, set for this contour.
struct TCreatedContourRoles {
    bool layoutFrame = false;            // partsLayoutFrameExportDXF
    bool strip = false;                  // partsContoursListStripExportDXF
    bool excludedBrokenSegments = false; // partsExcludedBrokenSegmentsExportDXF
    bool mainAK = false;                 // partsMainAKContoursListExportDXF
    bool initialCut = false;             // partsContoursListInitialCutLinesExportDXF
    bool finalCut = false;               // partsContoursListFinalCutLinesExportDXF
    bool hole = false;                   // partsBOContoursListExportDXF
    bool innerContour = false;           // partsIKContoursListExportDXF
    bool Any() const
    {
        return layoutFrame || strip || excludedBrokenSegments || mainAK || initialCut || finalCut || hole ||
               innerContour;
    }
};

// A part a creation window has fully built: its contours in final point order, their roles
// (empty: none; otherwise one entry per contour), the most contours it may have, and the
// session fields the window sets with the part (called once the part's buttons are shown,
// before the after-load timers; it must not throw).
struct TCreatedPart {
    std::vector<TockePatternsLayouts> contours;
    std::vector<TCreatedContourRoles> roles;
    int maxContours = HandOffMaxContours;
    // The wall of a tube or pipe (mm), which its weight is figured with; 0: the sheet's.
    double wallThickness = 0.0;
    // What the designer made (kind None for a shape): stored with the part.
    TDesignerPart designer;
    std::function<void(TNestingSession&)> sessionFields;
};

// Hands a part over: contours[0] is the outer contour, the holes follow, each in its final
// point order (millimetres, the part frame of the session). Steps: the part slot n = the
// current part count (prevAllLoadedPartsCount := n, as a load sets it to the count before
// it; its tables set up as a loaded part's, its entry "uniqueNO. itemName",
// deletedPatternIndex -1, its mirror flag the program-wide permission), AllLoadedPartsCount,
// the contours copied into new owning lists (a contour of more than two points whose last
// point is not its first gets its first point once more, as the part preparation would add
// it), then the hooks in order (partAdded right after
// the slot, then showPartButtons, startAfterLoadTimers, loadingItemsDraw := 3 and repaint,
// showAdded).
// A 2001st part, a part of more than HandOffMaxContours contours and a part without
// contours are refused before anything changes: the first two with a message through
// session.reporter, and no hook is called. Never throws for bad geometry (the caller checks
// it); allocation failures propagate.
THandOffResult HandOffPart(TNestingSession& session, const std::string& itemName,
                           const std::vector<TockePatternsLayouts>& contours, const TPartHandOffHooks& hooks);
// The distance by which a created part's holes and inner contours are handed over inside
// their drawn edge, so that the part holds the torch path of each opening as a loaded NC1
// piece does: half the settings' kerf width with the cut path layer on and the plasma torch
// as the cut layer's tool, else 0 (no settings, a saw or blade, a kerf of 0 or not a number).
double OpeningHalfKerf(const TNestingSession& session);

// The same with the part's roles, its own contour limit (at most MAX_CONTOURS, the size of
// the role tables; a larger limit counts as MAX_CONTOURS), its designer's record (stored in
// designerParts with the part slot) and its session fields, all in one step: the roles are
// written after the part slot's tables are cleared and before any hook of the tail. A
// contour with the role hole or inner contour is stored offset inwards by OpeningHalfKerf
// (the opening offset NC1 holes get, geometry/OpeningOffset.h); every other contour with a
// role is stored as drawn (a cut line stays open), and the caller's contours stay as they are. A
// roles list whose length differs from the contours' is refused like a part without
// contours (NoContours), before anything changes. The refusal above the limit names it.
THandOffResult HandOffCreatedPart(TNestingSession& session, const std::string& itemName, const TCreatedPart& part,
                                  const TPartHandOffHooks& hooks);
