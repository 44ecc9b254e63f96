/*
 * Searches one part's contours for crossing edges and, in a separate step, draws that part with
 * marks at the place found. The two steps share the part's entry in tockeIntersectCheck: the
 * search writes it and the drawing reads it back, so marks appear only after a search has run.
 * Both steps leave at once for a part that is out of range or deleted. The window is reached
 * through optional hooks, each tested before it is called.
 */
#include "canvas/GeometryScan.h"

#include "canvas/DebugViews.h"
#include "geometry/Crossings.h"
#include "model/NestingSession.h"
#include "platform/MessageReporter.h"

#include <cctype>
#include <string>

namespace {

constexpr TTocka kCheckedClean{1000000.0, 1000000.0};

bool IsCrossing(const TTocka& t)
{
    // One matching coordinate is enough to reject an entry, so neither the reset value nor the one
    // stored for a part without crossings is drawn.
    return t.X != -1.0 && t.Y != -1.0 && t.X != kCheckedClean.X && t.Y != kCheckedClean.Y;
}

bool Scannable(const TNestingSession& s, int p)
{
    // The sign test must precede the casts, since a negative p would become a huge index. A
    // deletedPatternIndex of -1 means the part is not deleted.
    return p >= 0 && ValidPartIndex(p) && static_cast<size_t>(p) < s.partsContoursList.size() &&
           static_cast<size_t>(p) < s.deletedPatternIndex.size() && s.deletedPatternIndex[static_cast<size_t>(p)] == -1;
}

} // namespace

bool CaptionListsPart(const std::string& caption, int n)
{
    const std::string wanted = std::to_string(n);
    size_t i = 0;
    while (i < caption.size()) {
        // std::isdigit is undefined for negative values, hence the cast to unsigned char.
        if (!std::isdigit(static_cast<unsigned char>(caption[i]))) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < caption.size() && std::isdigit(static_cast<unsigned char>(caption[j]))) ++j;
        if (caption.compare(i, j - i, wanted) == 0 && j - i == wanted.size()) return true;
        // Jumping past the whole run keeps its tail from being tested alone: with n = 2 and " 12,
        // 2, " the run "12" fails and the later "2" matches.
        i = j;
    }
    return false;
}

bool ScanPartsSelfIntersection(TNestingSession& s, int p, bool checkOn, const TGeometryScanHooks& hooks)
{
    if (!Scannable(s, p)) return false;
    s.partPointsCount = 0;
    for (const PContour& c : s.partsContoursList[static_cast<size_t>(p)])
        if (c) s.partPointsCount += c->Count();
    // This reset comes before the checkOn test, so a call with the check off still clears the
    // marks of earlier scans.
    s.tockeIntersectCheck.fill(NoPoint);
    if (!checkOn) return false;

    if (hooks.enableBrowse) hooks.enableBrowse(false, false);
    if (s.partPointsCount > 100) s.ShowAlertInfo_111("Scanning part geometry...  ");
    TTocka found = NoPoint;
    try {
        FindPartSelfIntersection(s, p, found);
    } catch (const std::exception&) {
        if (s.reporter) s.reporter->Message("PartSelfIntersectCheck Error-8643");
        // Neither coordinate is -1, so a failed search takes the crossing branch below.
        found = TTocka{0.0, 0.0};
    }
    const bool crossing = found.X != -1.0 && found.Y != -1.0;
    auto& entry = s.tockeIntersectCheck[static_cast<size_t>(p)];
    if (crossing) {
        entry = found;
        if (hooks.beep) hooks.beep();
        if (hooks.caption && hooks.setCaption) {
            const std::string caption = hooks.caption();
            if (!CaptionListsPart(caption, p + 1)) hooks.setCaption(caption + " " + std::to_string(p + 1) + ", ");
        }
        // The second beep goes with the marks the next pass draws.
        if (IsCrossing(entry) && hooks.beep) hooks.beep();
    } else {
        entry = kCheckedClean;
    }
    // With three parts, part 0 enables only next, part 1 both and part 2 only prev.
    if (hooks.enableBrowse) hooks.enableBrowse(p < s.AllLoadedPartsCount - 1, p > 0);
    return crossing;
}

void BuildSelfIntersectionScan(TNestingSession& s, int p, const TCanvasColours& colours, TDrawList& out)
{
    if (!Scannable(s, p)) return;
    const bool overlapping = s.overlapedPatternIndex[static_cast<size_t>(p)];
    const TPartContours& part = s.partsContoursList[static_cast<size_t>(p)];
    for (size_t k = 0; k < part.size(); ++k) {
        const TContour* c = part[k].get();
        if (!c) continue;
        TDrawColour colour = k == 0 ? colours.focusedPart : (s.isSheetCamDXF ? colours.hole : colours.part);
        if (overlapping) colour = colours.overlapping;
        out.Begin(TPrimitive::LineStrip, colour, k == 0 ? 3.0 : 1.0);
        for (const VLTTocka& t : *c) out.Vertex(t.X, -t.Y);
        // Repeating the first vertex closes the outline, as a line strip does not join its ends.
        if (c->Count() >= 2) out.Vertex((*c)[0].X, -(*c)[0].Y);
        out.EndAtLeast(1);
    }
    const TTocka m = s.tockeIntersectCheck[static_cast<size_t>(p)];
    if (!IsCrossing(m)) return;
    BuildViewCircle(s, m.X, -m.Y, 100.0, TDrawColour{0.9, 0.2, 0.0}, out);
    BuildViewCircle(s, m.X, -m.Y, 50.0, TDrawColour{0.9, 0.6, 0.4}, out);
    BuildViewCircle(s, m.X, -m.Y, 10.0, TDrawColour{0.9, 0.8, 0.7}, out);
    out.Begin(TPrimitive::Lines, TDrawColour{0.8, 0.3, 0.3}, 1.0);
    // Each arm is its own pair of vertices, from the crossing outwards.
    for (const TTocka d : {TTocka{500, 0}, TTocka{-500, 0}, TTocka{0, -500}, TTocka{0, 500}}) {
        out.Vertex(m.X, -m.Y);
        out.Vertex(m.X + d.X, -m.Y + d.Y);
    }
}
