/*
 * Answers which parts lie inside which contours of the current sheet, and runs the overlap check
 * over that sheet. The constructor of the index measures every contour's box, every outer area and
 * each part's standing on the sheet; the queries then loop over the sheet partners and leave the
 * geometry to LiesIn. They differ only in which part is the inner one and which contours are
 * tried. The free functions build an index for a single question, so a caller with several
 * questions does better to keep one index. The overlap check uses no index and writes its results
 * into the session.
 */
#include "geometry/Containment.h"

#include "model/NestingSession.h"
#include "geometry/KerfKernelDeps.h"
#include "platform/MessageReporter.h"

#include <cmath>
#include <exception>

// All tables are sized here from the part set, so no part or contour may be added while the index
// lives. An absent or empty contour keeps an invalid box, and nothing lies in it.
TContainmentIndex::TContainmentIndex(TNestingSession& session) : s_(session)
{
    const auto& set = s_.partsContoursList;
    boxes_.resize(set.size());
    outerArea_.assign(set.size(), 0.0);
    partner_.assign(set.size(), 0);
    for (size_t p = 0; p < set.size(); ++p) {
        boxes_[p].resize(set[p].size());
        for (size_t k = 0; k < set[p].size(); ++k) {
            const TContour* c = set[p][k].get();
            if (c == nullptr || c->Empty())
                continue;
            const TRectPoints r = kdep::ContourRect(*c);
            boxes_[p][k] = TBox{r.BottomLeft.X, r.BottomLeft.Y, r.TopRight.X, r.TopRight.Y, true};
        }
        if (!set[p].empty())
            outerArea_[p] = kdep::PolygonArea(set[p][0].get());
        // Any entry other than -1 marks the part as deleted; a part beyond the end of the list
        // counts as present.
        const bool deleted = p < s_.deletedPatternIndex.size() && s_.deletedPatternIndex[p] != -1;
        // A part numbered MAX_PARTS or higher has no record to read and stays out of the partners.
        if (p < static_cast<size_t>(MAX_PARTS)) {
            const auto& rec = s_.partsContoursListDXFParams[p];
            partner_[p] = !deleted && rec.tableID == s_.currTableID && !rec.FileName.empty();
        }
    }
}

// The stored flag depends on part i alone, so the part asked about is excluded here.
bool TContainmentIndex::IsSheetPartner(int t, int i) const
{
    return i != t && i >= 0 && static_cast<size_t>(i) < partner_.size() && partner_[static_cast<size_t>(i)];
}

// The queries index the part set and outerArea_ with t directly, so this must pass first.
bool TContainmentIndex::Queryable(int t) const
{
    return t >= 0 && ValidPartIndex(t) && static_cast<size_t>(t) < s_.partsContoursList.size() &&
           !s_.partsContoursList[static_cast<size_t>(t)].empty();
}

bool TContainmentIndex::LiesIn(int p, int owner, int k) const
{
    const TContour* outer = ContourAt(s_.partsContoursList, p, 0);
    const TContour* C = ContourAt(s_.partsContoursList, owner, k);
    if (outer == nullptr || outer->Empty() || C == nullptr || !ValidPartIndex(p))
        return false;
    // Reached only with an existing contour, which keeps the box lookup within the sizes taken at
    // construction.
    const TBox& b = boxes_[static_cast<size_t>(owner)][static_cast<size_t>(k)];
    if (!b.valid)
        return false;
    const TTocka c = s_.centerPartsRotation[static_cast<size_t>(p)];
    const TTocka f = outer->First();
    auto inBox = [&](const TTocka& q) { return q.X >= b.minX && q.X <= b.maxX && q.Y >= b.minY && q.Y <= b.maxY; };
    if (!inBox(c) || !inBox(f))
        return false;
    // The polygon test compares negated Y, while the box holds Y as it stands: a point (30, 20) is
    // checked against the box with 20 and against the polygon with -20.
    return kdep::PtInPolygonList(C, c.X, -c.Y) && kdep::PtInPolygonList(C, f.X, -f.Y);
}

bool TContainmentIndex::PartInSubitem(int t) const
{
    if (!Queryable(t))
        return false;
    bool result = false;
    const auto& set = s_.partsContoursList;
    for (int i = 0; i < static_cast<int>(set.size()); ++i) {
        if (!IsSheetPartner(t, i))
            continue;
        // Contour 0 is the outer one, so the holes start at 1.
        for (int k = 1; k < static_cast<int>(set[static_cast<size_t>(i)].size()); ++k)
            if (LiesIn(t, i, k))
                result = true;
    }
    return result;
}

TOverlapedRectItems TContainmentIndex::HasSubparts(int t) const
{
    TOverlapedRectItems out;
    if (!Queryable(t))
        return out;
    const auto& set = s_.partsContoursList;
    // This counts the outer contour too: a part with 3 contours has holes 1 and 2.
    const int holes = static_cast<int>(set[static_cast<size_t>(t)].size());
    for (int i = 0; i < static_cast<int>(set.size()); ++i) {
        if (!IsSheetPartner(t, i))
            continue;
        // The roles are the reverse of PartInSubitem: here the partner is the inner part and t
        // owns the hole.
        for (int k = 1; k < holes; ++k)
            if (LiesIn(i, t, k))
                out.push_back(i);
    }
    return out;
}

TOverlapedRectItems TContainmentIndex::HasSubpartsAbove(int t) const
{
    TOverlapedRectItems out;
    if (!Queryable(t))
        return out;
    const double A = outerArea_[static_cast<size_t>(t)];
    const auto& set = s_.partsContoursList;
    for (int i = 0; i < static_cast<int>(set.size()); ++i) {
        if (!IsSheetPartner(t, i))
            continue;
        const double Ai = outerArea_[static_cast<size_t>(i)];
        // The cheap area comparison comes first. For an area of 400, a partner of 400 is passed
        // over and one of 900 is tested. An area that is NaN cannot be compared, so the geometry
        // alone decides. Contour 0 is the one tried, so lying in a hole of the partner counts as
        // well.
        if ((Ai > A || std::isnan(Ai) || std::isnan(A)) && LiesIn(t, i, 0))
            out.push_back(i);
    }
    return out;
}

bool CheckIfPartInSubitem_REAL_CHECK(TNestingSession& session, int ACurrentIndex)
{
    return TContainmentIndex(session).PartInSubitem(ACurrentIndex);
}

TOverlapedRectItems CheckIfPartHasSubparts(TNestingSession& session, int ACurrentIndex)
{
    return TContainmentIndex(session).HasSubparts(ACurrentIndex);
}

TOverlapedRectItems CheckIfPartHasSubparts_ABOVE(TNestingSession& session, int ACurrentIndex)
{
    return TContainmentIndex(session).HasSubpartsAbove(ACurrentIndex);
}

void CheckIfNestedPartsAreOverlapped(TNestingSession& session)
{
    if (!session.chckOverlappedAfterNestingCheck)
        return;
    session.ShowAlertInfo_111("Checking for overlapped parts...  ");
    // The limit keeps the index within the part records even when more parts are loaded.
    const int count = std::min(session.AllLoadedPartsCount, MAX_PARTS);
    for (int i = 0; i < count; ++i) {
        const size_t ui = static_cast<size_t>(i);
        const auto& rec = session.partsContoursListDXFParams[ui];
        const bool deleted = ui < session.deletedPatternIndex.size() && session.deletedPatternIndex[ui] != -1;
        if (rec.FileName.empty() || rec.tableID != session.currTableID || deleted)
            continue;
        // The try block stands inside the loop so that one failing part does not keep the rest
        // from being checked, and the alert is still hidden afterwards. Without a reporter the
        // failure passes silently.
        try {
            session.overlapedPatternIndex[ui] = kdep::CheckIfPartIntersectOrOverlapped(session, i);
        } catch (const std::exception&) {
            if (session.reporter != nullptr)
                session.reporter->Show(TMsgKind::Warning, std::string(), "Overlapped parts check error!",
                                       TMsgButtons::Ok);
        }
    }
    session.HideAlertInfo_111();
    session.HideAlertMessage_222();
}
