#include "geometry/CuttingOrder.h"

#include "model/NestingSession.h"
#include "geometry/Containment.h"
#include "geometry/KerfKernelDeps.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kBandWidth = 500.0;
constexpr int kRepetitions = 11;
constexpr int kMinYSortPasses = 11;

struct TPartRect {
    double minX = 0.0;
    double minY = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// Exchange sort by minY: a position keeps comparing with the minY of the part that stood
// there when the position was reached. A pass without exchanges ends the sort (later
// passes would change nothing).
void SortBandByMinY(std::vector<int>& band, const std::vector<TPartRect>& rects)
{
    for (int pass = 0; pass < kMinYSortPasses; ++pass) {
        bool exchanged = false;
        for (size_t i = 0; i < band.size(); ++i) {
            const double y = rects[static_cast<size_t>(band[i])].minY;
            for (size_t j = i + 1; j < band.size(); ++j) {
                if (rects[static_cast<size_t>(band[j])].minY < y) {
                    std::swap(band[i], band[j]);
                    exchanged = true;
                }
            }
        }
        if (!exchanged)
            break;
    }
}

// Ascending by rounded bounding-rectangle area, 10 x count + 1 passes of exchanging each
// position with the first later-or-equal one of smaller area.
void SortInnerByArea(std::vector<int32_t>& inner, const std::vector<TPartRect>& rects)
{
    auto area = [&](int32_t p) {
        const TPartRect& r = rects[static_cast<size_t>(p)];
        return std::nearbyint(r.width) * std::nearbyint(r.height);
    };
    const size_t passes = 10 * inner.size() + 1;
    for (size_t pass = 0; pass < passes; ++pass) {
        bool exchanged = false;
        for (size_t i = 0; i < inner.size(); ++i) {
            const double a = area(inner[i]);
            for (size_t j = i; j < inner.size(); ++j) {
                if (area(inner[j]) < a) {
                    std::swap(inner[i], inner[j]);
                    exchanged = true;
                    break;
                }
            }
        }
        if (!exchanged)
            break;
    }
}

} // namespace

void BuildCutOrderIndex(TNestingSession& session)
{
    session.ShowAlertMessage_222("  Cutting path preview calculation, please wait...");
    session.cuttOrderIndex.clear();

    session.IsBeamLayoutNestingType = UpperText(session.NESTING_TYPE) == "PROFILES";
    const int count = std::clamp(session.AllLoadedPartsCount, 0, MAX_PARTS);
    session.nestedItems_TN.clear();
    for (int i = 0; i < count; ++i) {
        const size_t ui = static_cast<size_t>(i);
        session.nestedItemsNF[ui] = false;
        const bool deleted = ui < session.deletedPatternIndex.size() && session.deletedPatternIndex[ui] != -1;
        if (!deleted && !session.outOfSheetPatternIndex[ui])
            session.nestedItems_TN.push_back(i);
    }
    for (const int p : session.nestedItems_TN)
        session.nestedItemsNF[static_cast<size_t>(p)] = true;

    if (session.IsBeamLayoutNestingType) {
        session.cuttOrderIndex = session.nestedItems_TN;
        for (const int p : session.nestedItems_TN)
            if (static_cast<size_t>(p) < session.cbxPartsList.size())
                session.partsContoursListDXFParams[static_cast<size_t>(p)].FileName =
                    session.cbxPartsList[static_cast<size_t>(p)];
        session.ShowAlertMessage_222(std::string());
        return;
    }

    // Bounding rectangles of the outer contours; a part without one sorts as (0, 0).
    std::vector<TPartRect> rects(static_cast<size_t>(count));
    for (const int p : session.nestedItems_TN) {
        TRectPoints r;
        if (kdep::nadjiItemRect(session, p, r) && std::isfinite(r.BottomLeft.X) && r.TopRight.X >= r.BottomLeft.X)
            rects[static_cast<size_t>(p)] = {r.BottomLeft.X, r.BottomLeft.Y, r.TopRight.X - r.BottomLeft.X,
                                             r.TopRight.Y - r.BottomLeft.Y};
    }

    // Bands (0, 500], (500, 1000], ... while sheetWidth + 500 >= the upper bound.
    int bandCount = 0;
    for (double high = kBandWidth; session.sheetWidth + kBandWidth >= high; high += kBandWidth)
        ++bandCount;
    bandCount = std::max(bandCount, 1);
    std::vector<std::vector<int>> bands(static_cast<size_t>(bandCount));
    for (const int p : session.nestedItems_TN) {
        const double minX = rects[static_cast<size_t>(p)].minX;
        int b = static_cast<int>(std::ceil(minX / kBandWidth)) - 1;
        b = std::clamp(b, 0, bandCount - 1);
        bands[static_cast<size_t>(b)].push_back(p);
    }

    // Containment answers do not change while the order is built: ask each part once.
    const TContainmentIndex index(session);
    std::vector<char> asked(static_cast<size_t>(count), 0);
    std::vector<char> enclosed(static_cast<size_t>(count), 0);
    std::vector<TOverlapedRectItems> subparts(static_cast<size_t>(count));
    auto ask = [&](int p) {
        const size_t up = static_cast<size_t>(p);
        if (!asked[up]) {
            asked[up] = 1;
            // Parts off the current sheet are not compared with its parts.
            if (index.IsSheetPartner(-1, p)) {
                enclosed[up] = !index.HasSubpartsAbove(p).empty();
                subparts[up] = index.HasSubparts(p);
            }
        }
    };
    std::vector<char> ordered(static_cast<size_t>(count), 0);
    auto append = [&](int p) {
        if (ordered[static_cast<size_t>(p)])
            return false;
        ordered[static_cast<size_t>(p)] = 1;
        session.cuttOrderIndex.push_back(p);
        return true;
    };
    // Appends the parts in the holes of outer (smaller rectangle area first), then outer.
    // An inner part that holds parts of its own is preceded by them, so that a part is
    // never cut before what lies in its holes, also where overlapping outlines make the
    // containment answers disagree; a part already being placed is not entered again.
    std::vector<char> placing(static_cast<size_t>(count), 0);
    std::function<int(int)> appendGroup = [&](int outer) {
        int placed = 0;
        placing[static_cast<size_t>(outer)] = 1;
        std::vector<int32_t> inner = subparts[static_cast<size_t>(outer)];
        SortInnerByArea(inner, rects);
        for (const int32_t p : inner) {
            const size_t up = static_cast<size_t>(p);
            if (p >= count || !session.nestedItemsNF[up] || ordered[up] || placing[up])
                continue;
            ask(p);
            if (!subparts[up].empty())
                placed += appendGroup(p);
            else if (append(p))
                ++placed;
        }
        if (append(outer))
            ++placed;
        placing[static_cast<size_t>(outer)] = 0;
        return placed;
    };

    for (auto& band : bands) {
        SortBandByMinY(band, rects);
        for (const int p : band)
            ask(p);
        const int bandSize = static_cast<int>(band.size());
        for (int rep = 0; rep < kRepetitions; ++rep) {
            int placed = 0;
            int tries = 0;
            while (true) {
                int candidate = -1;
                for (const int p : band) {
                    const size_t up = static_cast<size_t>(p);
                    if (!ordered[up] && !enclosed[up] && !subparts[up].empty()) {
                        candidate = p;
                        break;
                    }
                }
                if (candidate >= 0)
                    placed += appendGroup(candidate);
                ++tries;
                if (placed > bandSize || tries > bandSize || candidate < 0)
                    break;
            }
            for (const int p : band) {
                const size_t up = static_cast<size_t>(p);
                if (!ordered[up] && !enclosed[up] && subparts[up].empty() && append(p))
                    ++placed;
            }
        }
        // Parts no rule placed (enclosed by a larger part without lying in its hole):
        // at the end of the band, each after the parts in its holes.
        for (const int p : band)
            if (!ordered[static_cast<size_t>(p)])
                appendGroup(p);
    }

    session.ShowAlertMessage_222(std::string());
}
