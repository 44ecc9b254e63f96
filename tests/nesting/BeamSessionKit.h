#pragma once
// Profile layout sessions for the tests and the benchmark: a small builder of pieces (a
// frame rectangle as contour 0, a face outline, holes, markers, two-point contours, each
// with its role) parked left of the stock as loaded layouts are, and a checker of the
// result written apart from the nesting routine: it reads the raw points and the role
// tables only.
#include "model/NestingSession.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

class TBeamSessionBuilder {
public:
    explicit TBeamSessionBuilder(TNestingSession& s, double stockLength = 10000.0, double stockHeight = 400.0) : s_(s)
    {
        s_.NESTING_TYPE = "PROFILES";
        s_.IsBeamLayoutNestingType = true;
        s_.sheetWidth = stockLength;
        s_.sheetHeight = stockHeight;
    }

    // A piece of length L and height H with its frame at (x0, y0) (default: parked left of
    // the stock, as loaded) and a face outline 10 mm inside the frame. Returns its index.
    int AddPiece(double L, double H, double x0 = -1.0e5, double y0 = 0.0, const std::string& type = "I")
    {
        const int p = static_cast<int>(s_.partsContoursList.size());
        s_.partsContoursList.emplace_back();
        s_.deletedPatternIndex.push_back(-1);
        s_.cbxPartsList.push_back("piece-" + std::to_string(p + 1) + ".nc1");
        s_.profileTypesListExportDXF[static_cast<size_t>(p)] = type;
        AddRect(p, x0, y0, x0 + L, y0 + H);
        AddRect(p, x0 + 10.0, y0 + 10.0, x0 + L - 10.0, y0 + H - 10.0);
        ++s_.AllLoadedPartsCount;
        return p;
    }
    // A piece of one contour only (a plain part).
    int AddPlainPart(double L, double H)
    {
        const int p = AddPiece(L, H);
        s_.partsContoursList.back().pop_back();
        return p;
    }
    // A closed rectangle contour; returns its index.
    int AddRect(int p, double x0, double y0, double x1, double y1)
    {
        auto c = NewContour();
        for (const TTocka q : {TTocka{x0, y0}, TTocka{x1, y0}, TTocka{x1, y1}, TTocka{x0, y1}, TTocka{x0, y0}})
            c->Add(q);
        return Append(p, c);
    }
    // Offsets from the piece's frame corner (contour 0's first point).
    int AddHole(int p, double dx0, double dy0, double dx1, double dy1)
    {
        const int c = AddRelative(p, dx0, dy0, dx1, dy1);
        s_.partsBOContoursListExportDXF[static_cast<size_t>(p)][static_cast<size_t>(c)] = true;
        return c;
    }
    int AddInner(int p, double dx0, double dy0, double dx1, double dy1)
    {
        const int c = AddRelative(p, dx0, dy0, dx1, dy1);
        s_.partsIKContoursListExportDXF[static_cast<size_t>(p)][static_cast<size_t>(c)] = true;
        return c;
    }
    int AddMarker(int p, double dx0, double dy0, double dx1, double dy1)
    {
        const int c = AddRelative(p, dx0, dy0, dx1, dy1);
        s_.partsContoursListMarkerExportDXF[static_cast<size_t>(p)][static_cast<size_t>(c)] = true;
        return c;
    }
    int AddTwoPoint(int p, double dx0, double dy0, double dx1, double dy1)
    {
        const TTocka o = Origin(p);
        auto c = NewContour();
        c->Add(o.X + dx0, o.Y + dy0);
        c->Add(o.X + dx1, o.Y + dy1);
        return Append(p, c);
    }

private:
    TTocka Origin(int p) const { return s_.partsContoursList[static_cast<size_t>(p)][0]->First(); }
    int AddRelative(int p, double dx0, double dy0, double dx1, double dy1)
    {
        const TTocka o = Origin(p);
        return AddRect(p, o.X + dx0, o.Y + dy0, o.X + dx1, o.Y + dy1);
    }
    int Append(int p, const PContour& c)
    {
        auto& part = s_.partsContoursList[static_cast<size_t>(p)];
        part.push_back(c);
        return static_cast<int>(part.size()) - 1;
    }
    TNestingSession& s_;
};

struct TBeamBox {
    double minX = std::numeric_limits<double>::infinity(), maxX = -std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity(), maxY = -std::numeric_limits<double>::infinity();
};

inline TBeamBox BoxOf(const TContour& c)
{
    TBeamBox b;
    for (const TTocka& q : c) {
        b.minX = std::min(b.minX, q.X);
        b.maxX = std::max(b.maxX, q.X);
        b.minY = std::min(b.minY, q.Y);
        b.maxY = std::max(b.maxY, q.Y);
    }
    return b;
}

inline TBeamBox FrameBox(const TNestingSession& s, int p) { return BoxOf(*s.partsContoursList[static_cast<size_t>(p)][0]); }

// What the checker found wrong, one line a finding; empty when the layout holds.
// Placed pieces (those whose frame ends right of 0), in nestingOrderIndex order, each start
// `gap` after the previous one's right end (the first at `start`) and end before
// `usableEnd`; parked pieces lie wholly left of the stock; every contour flagged as a cut
// line has two points and exactly one of the three cut-line flags.
inline std::vector<std::string> CheckBeamLayout(const TNestingSession& s, double start, double gap, double usableEnd)
{
    std::vector<std::string> bad;
    const double eps = 1e-6;
    bool first = true;
    double previousMaxX = 0.0;
    bool parkedSeen = false;
    for (const int p : s.nestingOrderIndex) {
        const TBeamBox b = FrameBox(s, p);
        const std::string name = "piece " + std::to_string(p);
        if (b.maxX <= 0.0) {
            parkedSeen = true;
            if (!(b.maxX < 0.0))
                bad.push_back(name + " parked but not left of the stock");
            continue;
        }
        if (parkedSeen)
            bad.push_back(name + " placed after a parked piece");
        const double expected = first ? start : previousMaxX + gap;
        if (std::abs(b.minX - expected) > eps)
            bad.push_back(name + " starts at " + std::to_string(b.minX) + ", not " + std::to_string(expected));
        if (!(b.maxX < usableEnd))
            bad.push_back(name + " ends at " + std::to_string(b.maxX) + ", not before " + std::to_string(usableEnd));
        previousMaxX = b.maxX;
        first = false;
    }
    for (size_t p = 0; p < s.partsContoursList.size(); ++p) {
        const auto& part = s.partsContoursList[p];
        for (size_t c = 0; c < static_cast<size_t>(MAX_CONTOURS); ++c) {
            const int flags = int(s.partsContoursListInitialCutLinesExportDXF[p][c])
                              + int(s.partsContoursListCommonCutLinesExportDXF[p][c])
                              + int(s.partsContoursListFinalCutLinesExportDXF[p][c]);
            if (flags == 0)
                continue;
            const std::string name = "cut line " + std::to_string(p) + "/" + std::to_string(c);
            if (flags != 1)
                bad.push_back(name + " has " + std::to_string(flags) + " flags");
            if (c >= part.size() || !part[c] || part[c]->Count() != 2)
                bad.push_back(name + " is not a two-point contour");
        }
    }
    return bad;
}
