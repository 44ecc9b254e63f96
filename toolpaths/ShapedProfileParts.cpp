/*
 * Walks the kept parts of a profile layout and hands those with enough face outlines to a builder,
 * together with their centre and shift. A part's position is the size of FToolpathsCollection when
 * it is reached, so BeginShapedProfileBuild has to empty the collection before the walk.
 * FAK_ContoursIndexes is shared by all parts and describes just the one being handled.
 */
#include "toolpaths/ShapedProfileParts.h"

#include "geometry/BoundingRect.h"
#include "geometry/LayoutServices.h"
#include "model/NestingSession.h"
#include "toolpaths/ShapedProfileHelpers.h"
#include "toolpaths/ToolpathEntry.h"
#include "toolpaths/ToolpathFrame.h"

#include <cmath>

namespace toolpaths {

bool BeginShapedProfileBuild(TToolpathFrame& frame, const TNestingSession& s)
{
    ClearToolpathsCollection(frame.FToolpathsCollection);
    ReadFrameEdits(frame);
    // Half the diagonal: width 60 and height 80 give sqrt(3600 + 6400) / 2 = 50.
    frame.FProfileDiagonalRadius =
        std::sqrt(frame.FProfileWidth * frame.FProfileWidth + frame.FProfileHeight * frame.FProfileHeight) / 2.0;
    return IsProfilesLayout(s.NESTING_TYPE);
}

void ForEachKeptLayoutPart(TToolpathBuildContext& context, const std::function<void(int)>& visit)
{
    const TNestingSession& s = context.session;
    if (!IsProfilesLayout(s.NESTING_TYPE))
        return;
    for (size_t k = 0; k < s.nestingOrderIndex.size(); ++k) {
        const int p = s.nestingOrderIndex[k];
        // A part number beyond deletedPatternIndex is passed over like a deleted part.
        if (p < 0 || static_cast<size_t>(p) >= s.deletedPatternIndex.size() ||
            s.deletedPatternIndex[static_cast<size_t>(p)] != -1)
            continue;
        if (k < 10)
            context.view.SetBusyCursor();
        visit(p);
    }
}

void RefreshPartFaceOutlines(TToolpathFrame& frame, TNestingSession& s, int p, int examined)
{
    NadjiSredisteRotacije(s, s.partsContoursList, p);
    frame.FAK_ContoursIndexes.clear();
    for (int j = 1; j < examined; ++j)
        if (ContourFlagAt(s.partsMainAKContoursListExportDXF, p, j))
            frame.FAK_ContoursIndexes.push_back(j);
}

std::vector<int> ForEachShapedProfilePart(TToolpathBuildContext& context,
                                          const std::function<void(const TShapedProfilePart&)>& build)
{
    TToolpathFrame& frame = context.frame;
    TNestingSession& s = context.session;
    std::vector<int> withoutFaces;
    bool baseFixed = false;
    double base = 0.0;
    ForEachKeptLayoutPart(context, [&](int p) {
        TShapedProfilePart part;
        part.position = static_cast<int>(frame.FToolpathsCollection.size());
        part.part = p;
        part.contours = static_cast<size_t>(p) < s.partsContoursList.size()
                            ? static_cast<int>(s.partsContoursList[static_cast<size_t>(p)].size())
                            : 0;
        // Added before the outline test, so a part without paths still takes a position and later
        // parts keep theirs in step with the layout.
        frame.FToolpathsCollection.emplace_back(static_cast<size_t>(part.contours) + 1);
        part.examined = ExaminedShapedContours(s, p, part.contours);

        RefreshPartFaceOutlines(frame, s, p, part.examined);
        if (frame.FAK_ContoursIndexes.size() < 2) {
            // No web outline: the part keeps its position and gets no paths.
            withoutFaces.push_back(p);
            return;
        }
        TRectPoints rect{};
        // Entry 1 is the second flagged outline; the size test above makes this index valid.
        nadjiSubItemRect(s, p, frame.FAK_ContoursIndexes[1], rect);
        part.length = static_cast<size_t>(p) < frame.FProfilesLayoutsParameters.size()
                          ? frame.FProfilesLayoutsParameters[static_cast<size_t>(p)].profileLength
                          : 0.0;
        double cX = 0.0;
        // Without outline points the centre comes from the length: length 200 and left edge 50
        // give 150.
        if (!TryGetShapedProfileCenterX(s, p, cX))
            cX = part.length / 2.0 + rect.BottomLeft.X;
        part.centre = TTocka{cX, rect.BottomLeft.Y + (rect.TopRight.Y - rect.BottomLeft.Y) / 2.0};
        // The first part that reaches this point fixes the base, and centre + shift equals it for
        // all parts. With a first centre of -40 the base is 40 and the shift 80; a later centre of
        // -100 gets 140.
        if (!baseFixed) {
            base = std::fabs(cX);
            baseFixed = true;
        }
        part.shift = base - cX;
        build(part);
    });
    return withoutFaces;
}

} // namespace toolpaths
