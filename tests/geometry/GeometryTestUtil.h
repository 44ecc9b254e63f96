#pragma once
// Small builders shared by the geometry tests.
#include "model/NestingSession.h"
#include "model/GeometryTypes.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace gtu {

inline PContour Contour(std::initializer_list<TTocka> pts)
{
    auto c = NewContour();
    for (const auto& p : pts)
        c->Add(p);
    return c;
}

inline PContour Rect(double x0, double y0, double x1, double y1, bool closed = true)
{
    auto c = Contour({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    if (closed)
        c->Add(x0, y0);
    return c;
}

// n points on a circle, the first repeated at the end when closed.
inline PContour Circle(double cx, double cy, double r, int n, bool closed = true)
{
    auto c = NewContour();
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        c->Add(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    if (closed)
        c->Add(c->First());
    return c;
}

inline TockePatternsLayouts Array(const TContour& c) { return TockePatternsLayouts(c.begin(), c.end()); }

// Appends a part to the session's partsContoursList as an active part.
inline int AddPart(TNestingSession& s, TPartContours part)
{
    s.partsContoursList.push_back(std::move(part));
    s.deletedPatternIndex.push_back(-1);
    s.AllLoadedPartsCount = static_cast<int>(s.partsContoursList.size());
    return s.AllLoadedPartsCount - 1;
}

} // namespace gtu

namespace gtu {
// A session with a 1000 x 500 sheet whose parts are placed on the current sheet; the kerf
// set holds deep copies of the part contours (zero kerf) and both centre tables are current.
struct LayoutSession {
    std::unique_ptr<TNestingSession> s = std::make_unique<TNestingSession>();
    LayoutSession()
    {
        s->sheetWidth = 1000;
        s->sheetHeight = 500;
        s->currTableID = 0;
    }
    int Place(TPartContours part)
    {
        const int i = AddPart(*s, std::move(part));
        s->partsContoursListDXFParams[static_cast<size_t>(i)].FileName = "part";
        s->partsContoursListDXFParams[static_cast<size_t>(i)].tableID = 0;
        return i;
    }
    // Call after placing: copies the kerf set and recomputes the centres.
    void Prepare();
};
} // namespace gtu
