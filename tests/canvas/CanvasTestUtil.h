#pragma once
// Sessions with parts for the sheet view's tests: rectangles and rings, a sheet, a view
// controller and stand-in context handles (the recording painter needs no context).
#include "geometry/LayoutServices.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "view/RecordingPainter.h"
#include "view/ZoomController.h"

#include <cmath>
#include <memory>

namespace canvas_test {

// A closed counter-clockwise rectangle.
inline PContour Rect(double x0, double y0, double x1, double y1)
{
    auto c = NewContour();
    c->Add(x0, y0);
    c->Add(x1, y0);
    c->Add(x1, y1);
    c->Add(x0, y1);
    c->Add(x0, y0);
    return c;
}

// A closed circle of n + 1 points.
inline PContour Circle(double cx, double cy, double r, int n)
{
    auto c = NewContour();
    for (int i = 0; i <= n; ++i) {
        const double t = 2.0 * 3.14159265358979323846 * (i % n) / n;
        c->Add(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return c;
}

struct TSessionFixture {
    std::unique_ptr<TNestingSession> s = std::make_unique<TNestingSession>();
    TSettingsMirror mirror;
    TZoomController zoom;
    int dc = 0, rc = 0;

    TSessionFixture()
    {
        s->sheetWidth = 3000.0;
        s->sheetHeight = 1500.0;
        s->MeasurementSystem = "METRIC";
        s->settingsMirror = &mirror;
        zoom.SetViewport(1000, 500);
        zoom.SetInitialPosition(1600.0f, -600.0f, 0.0008f);
        s->zoomController = &zoom;
        s->DC = &dc;
        s->RC = &rc;
        s->CurrFunction = "Select";
    }
    ~TSessionFixture() { s->zoomController = nullptr; }

    // Appends a part (active); placed: on the current sheet.
    int Add(TPartContours contours, bool placed = false)
    {
        s->partsContoursList.push_back(std::move(contours));
        s->deletedPatternIndex.push_back(-1);
        const int p = s->AllLoadedPartsCount++;
        if (placed) {
            s->partsContoursListDXFParams[static_cast<size_t>(p)].FileName = "part.dxf";
            s->partsContoursListDXFParams[static_cast<size_t>(p)].tableID = s->currTableID;
        }
        return p;
    }

    // Appends a placed part of one outer contour with a kerf-check copy and both centres.
    int AddWithKerf(const PContour& outer, TPartContours more = {})
    {
        TPartContours contours{outer};
        contours.insert(contours.end(), more.begin(), more.end());
        const int p = Add(std::move(contours), true);
        s->PartsContoursListKERF_CHECK.push_back({std::make_shared<TContour>(*outer)});
        NadjiSredisteRotacije(*s, s->partsContoursList, p);
        NadjiSredisteRotacijeKERF(*s, s->PartsContoursListKERF_CHECK, p);
        return p;
    }
};

inline bool SameColour(const TRecordedColour& a, double r, double g, double b)
{
    return std::fabs(a.r - r) < 1e-9 && std::fabs(a.g - g) < 1e-9 && std::fabs(a.b - b) < 1e-9;
}

} // namespace canvas_test
