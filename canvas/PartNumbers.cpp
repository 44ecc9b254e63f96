/*
 * Finds a point in the material of each part and writes the part's number there. The placed and
 * not-placed builders share one loop, which selects the parts, stores each label point in the
 * session's RotationCenterBroj pair and reads it back for the text, so building numbers overwrites
 * that pair. One drawing routine then paints item by item to contain failures, while the other
 * hands over its whole list at once.
 */
#include "canvas/PartNumbers.h"

#include "geometry/BoundingRect.h"
#include "model/NestingSession.h"
#include "platform/MessageReporter.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr TDrawColour kNumberPrint{0.1, 0.3, 0.3};
constexpr TDrawColour kNumber{0.9, 0.9, 0.9};

// The y values where the vertical line x = mx crosses the closed contour (an edge counts
// when its ends lie on different sides, an end on the line counting to the right side).
void Crossings(const TContour& c, double mx, std::vector<double>& ys)
{
    // The modulo joins the last point to the first, so the contour needs no repeated end point.
    const int n = c.Count();
    for (int i = 0; i < n; ++i) {
        const TTocka& a = c[i];
        const TTocka& b = c[(i + 1) % n];
        // Ends on different sides also mean that a.X and b.X differ, so the division below cannot
        // be by zero. For an edge from (0, 0) to (10, 20) and mx = 4, y is 0 + 4 * 20 / 10 = 8.
        if ((a.X < mx) == (b.X < mx))
            continue;
        const double y = a.Y + (mx - a.X) * (b.Y - a.Y) / (b.X - a.X);
        // Sorting needs a consistent order, which a NaN among the values would break.
        if (std::isfinite(y)) // a point that is not a number takes no part in the order
            ys.push_back(y);
    }
}

std::string NumberText(int p) { return std::to_string(p + 1) + "."; }

void Build(TNestingSession& s, TDrawList& out, bool placed)
{
    const TDrawColour colour = s.CurrFunction == "Print" ? kNumberPrint : kNumber;
    const int parts = std::min<int>(s.AllLoadedPartsCount, MAX_PARTS);
    for (int p = 0; p < parts; ++p) {
        const TPatternDXFParameters& d = s.partsContoursListDXFParams[static_cast<size_t>(p)];
        // Unlike in the fill drawing, a part beyond the end of the deletion table is skipped here.
        if (static_cast<size_t>(p) >= s.deletedPatternIndex.size() || s.deletedPatternIndex[static_cast<size_t>(p)] != -1)
            continue;
        if (placed ? (d.FileName.empty() || d.tableID != s.currTableID) : !d.FileName.empty())
            continue;
        SetRotationCenterBroj(s, p);
        out.Text(s.RotationCenterBrojX - 40.0, -s.RotationCenterBrojY, NumberText(p), colour);
    }
}

} // namespace

bool LabelPointInsidePart(const TNestingSession& s, int p, TTocka& point)
{
    if (p < 0 || static_cast<size_t>(p) >= s.partsContoursList.size())
        return false;
    const TPartContours& part = s.partsContoursList[static_cast<size_t>(p)];
    // Set before the early return, so a part without a usable outer contour still answers true
    // with this marker point.
    point = TTocka{-100.0, -100.0};
    if (part.empty() || !part[0] || part[0]->Count() < 3)
        return true;
    const TRectPoints box = BoundingRectOfContour(*part[0]);
    const double mx = box.TopRight.X - (box.TopRight.X - box.BottomLeft.X) / 2.0;
    std::vector<double> ys;
    for (const PContour& c : part)
        if (c && c->Count() >= 3)
            Crossings(*c, mx, ys);
    std::sort(ys.begin(), ys.end());
    // Even-odd: material lies between crossings 0 and 1, 2 and 3, ...
    double best = -1.0;
    // With an outer contour crossed at 0 and 100 and a hole at 30 and 50, the pairs are 0 to 30
    // and 50 to 100; the second is longer, so the label goes to y = 75. On equal lengths the lower
    // stretch stays, and a crossing left without a partner is ignored.
    for (size_t i = 0; i + 1 < ys.size(); i += 2) {
        const double length = ys[i + 1] - ys[i];
        if (length > best) {
            best = length;
            point = TTocka{mx, ys[i] + length / 2.0};
        }
    }
    return true;
}

void SetRotationCenterBroj(TNestingSession& s, int p)
{
    TTocka at;
    if (LabelPointInsidePart(s, p, at)) {
        s.RotationCenterBrojX = at.X;
        s.RotationCenterBrojY = at.Y;
    }
}

void BuildPartNumbers(TNestingSession& s, TDrawList& out) { Build(s, out, true); }

void BuildPartNumbersForNotNested(TNestingSession& s, TDrawList& out) { Build(s, out, false); }

void nacrtajBrojeve(TNestingSession& s, TPainter& p)
{
    TDrawList list;
    BuildPartNumbers(s, list);
    for (const TDrawItem& it : list.items) {
        // The try sits inside the loop so that one failing number does not stop the rest; building
        // the list happens outside it, so a failure there reaches the caller.
        try {
            p.SetColor(it.colour.r, it.colour.g, it.colour.b);
            const TVertex2& at = list.vertices[it.first];
            p.SetRasterPos(at.x, at.y);
            p.PrintText(list.texts[it.textIndex]);
        } catch (const std::exception& e) {
            if (s.reporter)
                s.reporter->Message(std::string("PrintText(): ") + e.what());
        }
    }
}

void nacrtajBrojeveForNotNested(TNestingSession& s, TPainter& p)
{
    TDrawList list;
    BuildPartNumbersForNotNested(s, list);
    SendDrawList(list, p);
}
