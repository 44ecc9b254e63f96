#include "canvas/ToolButtons.h"

#include "canvas/AreaReport.h"
#include "canvas/MouseInput.h"
#include "canvas/PartTransforms.h"
#include "canvas/SheetView.h"
#include "geometry/BoundingRect.h"
#include "geometry/Overlap.h"
#include "geometry/PartScaling.h"
#include "geometry/ToolPathKerf.h"
#include "model/NestingSession.h"
#include "model/RotarySections.h"
#include "parts/PartPlacement.h"
#include "platform/PlainText.h"
#include "view/ZoomController.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

bool Focused(const TNestingSession& s)
{
    return s.CurrIndex >= 0 && s.CurrIndex < MAX_PARTS && static_cast<size_t>(s.CurrIndex) < s.partsContoursList.size();
}

bool Profiles(const TNestingSession& s) { return UpperText(s.NESTING_TYPE) == "PROFILES"; }

} // namespace

bool RotationRefused(const TNestingSession& s) { return Profiles(s) && !JobHoldsDesignerPart(s); }

void EnterRotateTool(TNestingSession& s)
{
    s.CurrFunction = "Rotate";
    s.CurrZoomState.clear();
    s.zoomState.clear();
    s.PartRotationAngle = 1.0;
}

void RotateFocusedPartBy(TNestingSession& s, double angle)
{
    if (!Focused(s) || !std::isfinite(angle))
        return;
    s.PartRotationAngle = angle;
    PatternRotationCIRCLE(s, s.partsContoursList, s.centerPartsRotation, s.PartsContoursListKERF_CHECK,
                          s.centerPartsRotationKERF, s.vertexPartsList, s.CurrIndex, s.RotationCircleCenterX,
                          s.RotationCircleCenterY, true, true);
}

void InverseFocusedPart(TNestingSession& s)
{
    s.CurrFunction = "Mirror";
    const int p = s.CurrIndex;
    if (Focused(s)) {
        PatternMirror(s, s.partsContoursList, p, true, false, true);
        PatternMirror(s, s.PartsContoursListKERF_CHECK, p, true, false, true);
    }
    s.CurrFunction = "Move";
    if (Focused(s))
        CheckIfPartOverlaped_KERF(s, s.PartsContoursListKERF_CHECK, p);
}

void ZoomStep(TNestingSession& s)
{
    s.CurrFunction = "Zoom";
    s.zoomDelta = s.zoomingState == 0.0f ? ZoomButtonDelta : -ZoomButtonDelta;
    worldCoordinate(s, s.currentMousePos.X, s.currentMousePos.Y);
    if (!s.zoomController)
        return;
    s.zoomController->UpdateMousePosition(0.0f, 0.0f);
    s.zoomController->Zoom(static_cast<float>(s.zoomDelta / 120.0 * WheelZoomPerNotch), MinZoomLevel, MaxZoomLevel);
    s.RequestRepaint();
}

void ShowAllItems(TNestingSession& s, const std::function<void()>& prepare)
{
    s.CurrFunction = "Select";
    s.loadingItemsDraw = s.loadingItemsDraw == 2 || s.loadingItemsDraw == 5 ? 3 : 2;
    const bool profiles = Profiles(s);
    if (!profiles && prepare) {
        try {
            prepare();
        } catch (const std::exception&) {
            // The command completes; the parts keep what preparation did.
        }
    }
    if (s.zoomController && !FitSheetInView(s))
        s.zoomController->SetInitialPosition(1600.0f, profiles ? -500.0f : -600.0f, 0.0008f);
}

bool FitSheetInView(TNestingSession& s, bool withParts)
{
    TZoomController* z = s.zoomController;
    if (!z || z->FViewportWidth <= 0 || z->FViewportHeight <= 0 || !(s.sheetWidth > 0.0) || !(s.sheetHeight > 0.0)
        || !std::isfinite(s.sheetWidth) || !std::isfinite(s.sheetHeight))
        return false;
    // Scene coordinates (x, -y): the frame drawn 40 around the sheet, the used-length texts
    // up to 200 above it; 4 % of the view kept free on every side.
    double x0 = -40.0;
    double x1 = s.sheetWidth + 40.0;
    double y0 = -s.sheetHeight - 40.0, y1 = 220.0;
    if (withParts) {
        // Each part's box with a little room around it (its outline's line width).
        constexpr double room = 20.0;
        const int parts = std::min<int>(s.AllLoadedPartsCount, static_cast<int>(s.deletedPatternIndex.size()));
        for (int p = 0; p < parts; ++p) {
            TRectPoints r{};
            if (s.deletedPatternIndex[static_cast<size_t>(p)] != -1 || !nadjiItemRect(s, p, r)
                || !std::isfinite(r.BottomLeft.X) || !std::isfinite(r.BottomLeft.Y) || !std::isfinite(r.TopRight.X)
                || !std::isfinite(r.TopRight.Y))
                continue;
            x0 = std::min(x0, r.BottomLeft.X - room);
            x1 = std::max(x1, r.TopRight.X + room);
            y0 = std::min(y0, -r.TopRight.Y - room);
            y1 = std::max(y1, -r.BottomLeft.Y + room);
        }
    }
    const double usable = 0.92;
    // The figures beside the sheet: their gap in scene units, then their text, which keeps
    // its pixel size at any zoom (kept out when the view is too narrow for the text).
    double textPixels = 0.0;
    if (s.AllLoadedPartsCount > 0) {
        textPixels = SheetInfoTextPixels(s);
        if (textPixels > 0.0) {
            x1 = std::max(x1, std::max(s.ratioTableRight, s.sheetWidth) + SheetInfoTextGap);
            if (textPixels > 0.5 * usable * z->FViewportWidth)
                textPixels = 0.0;
        }
    }
    // The texts under the sheet likewise: the rows keep their pixel size at any zoom (kept out
    // when the view is too low for them).
    const TUnderSheetReach under = UnderSheetTextsReach(s);
    y1 = std::max(y1, under.scene);
    double rowPixels = under.pixels;
    if (rowPixels > 0.5 * usable * z->FViewportHeight)
        rowPixels = 0.0;
    const double w = x1 - x0, h = y1 - y0;
    // Scene units per pixel that fit both directions (the view may be turned by 180 degrees,
    // which keeps the extents).
    const double upp = std::max(w / (usable * z->FViewportWidth - textPixels), h / (usable * z->FViewportHeight - rowPixels));
    // The view shows 2 / zoom units over its height.
    z->FZoomLevel = static_cast<float>(2.0 / (upp * z->FViewportHeight));
    z->FTranslateX = static_cast<float>((x0 + x1 + textPixels * upp) / 2.0);
    z->FTranslateY = static_cast<float>((y0 + y1 + rowPixels * upp) / 2.0);
    return true;
}

bool ScalePartBy(TNestingSession& s, int p, double factor)
{
    if (p < 0 || p >= MAX_PARTS || static_cast<size_t>(p) >= s.partsContoursList.size() || !std::isfinite(factor)
        || factor <= 0.0)
        return false;
    scalePolygon(s, p, factor);
    s.reducedPatternsIndex[static_cast<size_t>(p)] = -1;
    return true;
}

double KerfWidthInMillimetres(const std::string& measurementSystem, double width)
{
    return UpperText(measurementSystem) == "IMPERIAL" ? width * 25.4 : width;
}

bool BuildToolPaths(TNestingSession& s, double kerfWidthMm)
{
    s.ClearAllColorTriangles();
    if (!std::isfinite(kerfWidthMm) || kerfWidthMm <= 0.0)
        return false;
    makePolygonToolPathKerf(s, kerfWidthMm / 2.0);
    return true;
}
