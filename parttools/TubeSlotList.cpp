#include "parttools/TubeSlotList.h"

#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"

#include <algorithm>

TockePatternsLayouts TubeFaceRectangle(int face, double kerfWidth, double tubeLength, double Q,
                                       const TRectangularTube& layout, TTocka& zero)
{
    const double x0 = kerfWidth / 2.0, x1 = kerfWidth / 2.0 + tubeLength;
    const auto middle = [&](int k) { return layout.SegmentLines(k).middleLine; };
    TockePatternsLayouts r;
    switch (face) {
    case FaceU:
        r = {{x0, -Q / 2.0}, {x1, -Q / 2.0}, {x1, middle(1).P2.Y}, {x0, middle(1).P1.Y}};
        zero = r[0];
        break;
    case FaceV:
        r = {{x0, middle(1).P1.Y}, {x1, middle(1).P1.Y}, {x1, middle(2).P2.Y}, {x0, middle(2).P1.Y}};
        zero = r[0];
        break;
    case FaceO:
        r = {{x0, middle(2).P1.Y}, {x1, middle(2).P1.Y}, {x1, middle(3).P2.Y}, {x0, middle(3).P1.Y}};
        zero = r[3];
        break;
    default:
        r = {{x0, middle(3).P1.Y}, {x1, middle(3).P1.Y}, {x1, middle(4).P2.Y}, {x0, middle(4).P1.Y}};
        zero = r[3];
        break;
    }
    r.push_back(r.front());
    return r;
}

TockePatternsLayouts TubeFacePolygon(int face, const TRectangularTube& layout)
{
    const TLine start = face == FaceU ? layout.firstSegmentLine : layout.SegmentLines(face).topLine;
    const TLine end = layout.SegmentLines(std::clamp(face, 0, 3) + 1).bottomLine;
    return {start.P1, start.P2, end.P2, end.P1, start.P1};
}

std::string SlotLimitMessage(int limit)
{
    return "A tube part holds at most " + std::to_string(limit) + " slots, holes and rectangles!";
}

int TTubeSlotList::SlotLimit(bool rotary) { return MAX_CONTOURS - (rotary ? TubePreviewContours : 1); }

void TTubeSlotList::SetLayout(const TRectangularTube& layout, const TockePatternsLayouts& mainContour,
                              std::shared_ptr<const TPartContours> previewPart, double kerfWidth, double tubeLength,
                              double arcLength, double tubeEdgeRadius)
{
    SetOutlines(mainContour, std::move(previewPart));
    layout_ = layout;
    kerfWidth_ = kerfWidth;
    tubeLength_ = tubeLength;
    arcLength_ = arcLength;
    tubeEdgeRadius_ = tubeEdgeRadius;
}

void TTubeSlotList::CalculateNPRectanglesNPPoints(TSlotFrameFields& frameSlot)
{
    const TockePatternsLayouts none(5, TTocka{});
    TockePatternsLayouts* rects[4] = {&rectangleU, &rectangleV, &rectangleO, &rectangleH};
    TTocka* zeros[4] = {&NP_U, &NP_V, &NP_O, &NP_H};
    const int face = std::clamp(currentSectionPlacement, 0, 3);
    for (int f = 0; f < 4; ++f)
        if (f != face)
            *rects[f] = none;
    *rects[face] = TubeFaceRectangle(face, kerfWidth_, tubeLength_, arcLength_, layout_, *zeros[face]);
    frameSlot.NP_Point = *zeros[face];
    frameSlot.tubeEdgeRadius = tubeEdgeRadius_;
    frameSlot.edgeRadiusArcLength = arcLength_;
    frameSlot.currentSection = face;
}

void TTubeSlotList::CreatePlacementWarningPolygons(const TRectangularTube& /*ALayoutContours*/, bool /*AFrontView*/)
{
    for (int f = 0; f < 4; ++f)
        currentSegmentPolygon[static_cast<size_t>(f)] = TubeFacePolygon(f, layout_);
}

bool TTubeSlotList::SlotWrongPlacementValidation(const TockePatternsLayouts& ASlotsDraw, int ASlotIndex) const
{
    if (!previewPart_ || ASlotsDraw.empty())
        return false;
    return WrongPlacement(ASlotsDraw, ASlotIndex, RoundedBoxes());
}

bool TTubeSlotList::WrongPlacement(const TockePatternsLayouts& ASlotsDraw, int ASlotIndex,
                                   const std::vector<TRectPoints>& boxes) const
{
    if (!previewPart_ || ASlotsDraw.empty())
        return false;
    if (CrossesPartOrLeavesOutline(ASlotsDraw))
        return true;
    const TRectPoints own = SlotBoundingRectRounded(ASlotsDraw);
    for (size_t i = 0; i < slotsDraw.size(); ++i)
        if (static_cast<int>(i) != ASlotIndex && !slotsDraw[i].slotPoints.empty() && RectsOverlapStrict(own, boxes[i]))
            return true;
    const TockePatternsLayouts& face = currentSegmentPolygon[static_cast<size_t>(std::clamp(currentSectionPlacement, 0, 3))];
    for (const TTocka& p : ASlotsDraw)
        if (!PtInPolygon(face, p.X, -p.Y))
            return true;
    return false;
}

TSlotListReport TTubeSlotList::Add(const TockePatternsLayouts& slotArray)
{
    return AppendOutline(slotArray, currentSectionPlacement, SlotLimit(), SlotLimitMessage,
                         [this](const TockePatternsLayouts& outline, int index, const std::vector<TRectPoints>&) {
                             CreatePlacementWarningPolygons(layout_, false);
                             return dstvMode && SlotWrongPlacementValidation(outline, index);
                         });
}

TSlotListReport TTubeSlotList::UpdateMatrixData(const TSlots& dialogSlots)
{
    return ReplaceOutlines(dialogSlots, SlotLimit(), SlotLimitMessage, dstvMode, currentSectionPlacement,
                           [this](const TockePatternsLayouts& outline, int index,
                                  const std::vector<TRectPoints>& boxes) { return WrongPlacement(outline, index, boxes); });
}

int TTubeSlotList::PickFace(double x, double y)
{
    CreatePlacementWarningPolygons(layout_, false);
    for (int f = 0; f < 4; ++f)
        if (PtInPolygon(currentSegmentPolygon[static_cast<size_t>(f)], x, -y))
            return f;
    return -1;
}
