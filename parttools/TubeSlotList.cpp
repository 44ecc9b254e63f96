#include "parttools/TubeSlotList.h"

#include "geometry/BoundingRect.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"
#include "parttools/SlotPlacementChecks.h"

#include <algorithm>
#include <cmath>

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

TRectPoints SlotBoundingRectRounded(const TockePatternsLayouts& outline)
{
    if (outline.empty())
        return {};
    const TRectPoints b = BoundingRectOfPoints(outline.data(), static_cast<int>(outline.size()));
    const double l = std::nearbyint(b.BottomLeft.X), r = std::nearbyint(b.TopRight.X);
    const double bo = std::nearbyint(b.BottomLeft.Y), t = std::nearbyint(b.TopRight.Y);
    return {{l, bo}, {r, bo}, {r, t}, {l, t}};
}

bool RectsOverlapStrict(const TRectPoints& a, const TRectPoints& b)
{
    return a.BottomLeft.X < b.TopRight.X && b.BottomLeft.X < a.TopRight.X && a.BottomLeft.Y < b.TopRight.Y &&
           b.BottomLeft.Y < a.TopRight.Y;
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
    layout_ = layout;
    mainContour_ = mainContour;
    previewPart_ = std::move(previewPart);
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

std::vector<TRectPoints> TTubeSlotList::RoundedBoxes() const
{
    std::vector<TRectPoints> boxes;
    boxes.reserve(slotsDraw.size());
    for (const TSlot& s : slotsDraw)
        boxes.push_back(SlotBoundingRectRounded(s.slotPoints));
    return boxes;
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

bool TTubeSlotList::CrossesPartOrLeavesOutline(const TockePatternsLayouts& outline) const
{
    if (!previewPart_ || outline.empty())
        return false;
    return SlotCrossesPartOrLeavesOutline(*previewPart_, mainContour_, outline);
}

TSlotListReport TTubeSlotList::Add(const TockePatternsLayouts& slotArray)
{
    TSlotListReport report;
    if (slotArray.empty())
        return report;
    if (static_cast<int>(slotsDraw.size()) >= SlotLimit()) {
        report.refusal = SlotLimitMessage(SlotLimit());
        return report;
    }
    slotsDraw.push_back(TSlot{slotArray, currentSectionPlacement, false});
    slotsCounter = static_cast<int>(slotsDraw.size());
    CreatePlacementWarningPolygons(layout_, false);
    LRedSlotIndex = -1;
    const int index = slotsCounter - 1;
    if (dstvMode && SlotWrongPlacementValidation(slotsDraw.back().slotPoints, index)) {
        LRedSlotIndex = index;
        slotsDraw.back().misplaced = true;
        deleteSlot = true;
        report.misplaced = true;
    }
    firstSlot = slotsDraw.back();
    report.changed = true;
    return report;
}

bool TTubeSlotList::Undo()
{
    if (!slotsDraw.empty())
        slotsDraw.pop_back();
    slotsCounter = static_cast<int>(slotsDraw.size());
    if (LRedSlotIndex >= slotsCounter)
        LRedSlotIndex = -1;
    return slotsDraw.empty();
}

void TTubeSlotList::Reset()
{
    slotsDraw.clear();
    slotsCounter = 0;
    LRedSlotIndex = -1;
}

TSlotListReport TTubeSlotList::UpdateMatrixData(const TSlots& dialogSlots)
{
    TSlotListReport report;
    if (static_cast<int>(dialogSlots.size()) > SlotLimit()) {
        report.refusal = SlotLimitMessage(SlotLimit());
        return report;
    }
    slotsDraw.clear();
    slotsDraw.reserve(dialogSlots.size());
    for (const TSlot& s : dialogSlots)
        slotsDraw.push_back(TSlot{s.slotPoints, s.tubeSegment, false});
    if (LRedSlotIndex >= static_cast<int>(slotsDraw.size()))
        LRedSlotIndex = -1;
    if (dstvMode) {
        const std::vector<TRectPoints> boxes = RoundedBoxes();
        for (size_t i = 0; i < slotsDraw.size(); ++i) {
            TSlot& s = slotsDraw[i];
            if (s.tubeSegment != currentSectionPlacement || !WrongPlacement(s.slotPoints, static_cast<int>(i), boxes))
                continue;
            s.misplaced = true;
            LRedSlotIndex = static_cast<int>(i);
            report.misplaced = true;
        }
        if (report.misplaced)
            deleteSlot = false;
    }
    report.changed = true;
    return report;
}

int TTubeSlotList::PickFace(double x, double y)
{
    CreatePlacementWarningPolygons(layout_, false);
    for (int f = 0; f < 4; ++f)
        if (PtInPolygon(currentSegmentPolygon[static_cast<size_t>(f)], x, -y))
            return f;
    return -1;
}
