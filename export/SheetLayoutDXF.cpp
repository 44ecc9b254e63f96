// The sheet layout writer.
#include "export/DxfLayoutCommon.h"
#include "geometry/BoundingRect.h"
#include "geometry/CuttingOrder.h"
#include "geometry/PolygonTests.h"
#include "geometry/Primitives.h"
#include "platform/ExportFile.h"

namespace dxfexport {

// The file is written before the session is touched, so an exception from the write leaves the
// deletion marks and the sheet counter unchanged.
void CommitLayoutFile(TNestingSession& s, const std::string& fileName, const std::string& text,
                      const std::vector<TTakenOut>& takenOut, TDxfWriteHost* host)
{
    WriteExportFile(fileName, text);
    for (const TTakenOut& t : takenOut) {
        // A part outside the mark table gets no mark, yet the host is still told about it.
        if (t.part >= 0 && static_cast<size_t>(t.part) < s.deletedPatternIndex.size())
            s.deletedPatternIndex[static_cast<size_t>(t.part)] = t.mark;
        if (host)
            host->PartTakenOut(t.part);
    }
    ++s.nestingSaveSheetCount;
}

TRectPoints ContourRect(const TNestingSession& s, int p, int c)
{
    TRectPoints r{};
    nadjiSubItemRect(s, p, c, r);
    return r;
}

// Tries a circle fitted to the points first. Otherwise the bounding rectangle serves: x from 10 to
// 30 and y from 5 to 25 give centre 20, 15 and radius 10. The radius comes from the width alone.
TContourCircle ContourCircle(const TNestingSession& s, int p, int c)
{
    const TContour* contour = ContourAt(s.partsContoursList, p, c);
    TTocka centre{};
    double radius = 0.0;
    if (contour && FitCircleToPoints(contour->data(), contour->Count(), centre, radius))
        return {centre.X, centre.Y, radius};
    const TRectPoints r = ContourRect(s, p, c);
    const double minX = r.BottomLeft.X, minY = r.BottomLeft.Y, maxX = r.TopRight.X, maxY = r.TopRight.Y;
    return {maxX - (maxX - minX) / 2.0, maxY - (maxY - minY) / 2.0, (maxX - minX) / 2.0};
}

} // namespace dxfexport

using namespace dxfexport;

// Collects the entities of all present parts, then the sheet outline, and commits only when
// everything could be written. An empty cutting order returns false without a file.
bool WriteSheetLayoutDXF(TNestingSession& s, const std::string& fileName, TDxfWriteHost* host)
{
    BuildCutOrderIndex(s);
    if (s.cuttOrderIndex.empty())
        return false;

    TDxfFile file(TDxfForm::Tables);
    TUnwritable unwritable;
    std::string body;
    // Contours with kerf or lead-ins are drawn as they run, without a line from the last point
    // back to the first.
    const bool closeContours = !(s.isPartListKerf || s.isLeadInInserted);
    std::vector<TTakenOut> takenOut;
    for (size_t i = 0; i < s.cuttOrderIndex.size(); ++i) {
        const int p = s.cuttOrderIndex[i];
        if (!ValidPartIndex(p) || s.outOfSheetPatternIndex[static_cast<size_t>(p)] || !IsPresent(s, p))
            continue;
        TDxfLines block;
        bool complete = true;
        // Runs backwards so that contour 0 is written last in the part's block.
        for (int c = ContourCount(s, p) - 1; c >= 0; --c) {
            if (host)
                host->ProgressStep(static_cast<int>(i) + 1);
            const TContour* contour = ContourAt(s.partsContoursList, p, c);
            if (!contour)
                continue;
            // The number of segments between successive points; contours of fewer than three
            // points are dropped below.
            const int n = contour->Count() - 1;
            if (n <= 1)
                continue;
            const char* colour = Role(s.partsContoursListMarkerExportDXF, p, c) ? dxfcolour::Blue
                                 : c == 0                                      ? dxfcolour::White
                                                                               : dxfcolour::Yellow;
            const TDxfStyle style = DxfStyle("Shapes", colour);
            // Only contours of at least 52 points are tested for a circle; shorter ones stay line
            // segments.
            if (n > 50 && DaLiJeKruznica(s, s.partsContoursList, p, c)) {
                const TContourCircle circle = ContourCircle(s, p, c);
                // The &= keeps an earlier failure while the remaining entities are still tried.
                complete &= AddDxfCircle(block, file, style, circle.cx, circle.cy, circle.radius);
                continue;
            }
            const TContour& pts = *contour;
            for (int k = 0; k < n; ++k)
                complete &= AddDxfLine(block, file, style, pts[k].X, pts[k].Y, pts[k + 1].X, pts[k + 1].Y);
            // Four points give the segments 0-1, 1-2 and 2-3 above, and 3-0 here.
            if (closeContours)
                complete &= AddDxfLine(block, file, style, pts[n].X, pts[n].Y, pts[0].X, pts[0].Y);
        }
        // Collected instead of thrown at once, so one error can cover all the affected parts.
        if (!complete)
            unwritable.Add(p);
        takenOut.push_back({p, p});
        AppendDxfBlock(body, block, false);
    }

    TDxfLines end;
    const auto& sheet = s.irregularSheet;
    if (sheet.size() >= 2) {
        if (host)
            host->ProgressStep(static_cast<int>(s.cuttOrderIndex.size()) + 1);
        const TDxfStyle style = DxfStyle("IrregularSheet", dxfcolour::Black);
        bool complete = true;
        for (size_t k = 0; k + 1 < sheet.size(); ++k)
            complete &= AddDxfLine(end, file, style, sheet[k].X, sheet[k].Y, sheet[k + 1].X, sheet[k + 1].Y);
        complete &= AddDxfLine(end, file, style, sheet.back().X, sheet.back().Y, sheet.front().X, sheet.front().Y);
        unwritable.sheetOutline = !complete;
    }
    // Must come before the commit: a throw here leaves no file written and no part marked.
    unwritable.ThrowIfAny();
    const TDxfLines tail = DxfEndLines();
    end.insert(end.end(), tail.begin(), tail.end());
    AppendDxfBlock(body, end, true);

    std::string text;
    // The header is built last because every entity above was added with the same file object it
    // is made from.
    AppendDxfBlock(text, DxfHeader(file), true);
    text += body;
    CommitLayoutFile(s, fileName, text, takenOut, host);
    return true;
}
