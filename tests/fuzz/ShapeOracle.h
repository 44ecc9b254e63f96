#pragma once
// The shape oracle of the reader fuzz targets: for an input simple enough that its shapes
// can be told from its own text, the loaded contours must have the areas of the file's own
// vertices (the shoelace area, within the reader's tolerance), and no loaded part may have
// an outline of area 0.
//
// DXF: a single file whose ENTITIES section holds only closed LWPOLYLINEs of straight edges
// (closed flag 70 = 1 before the vertices, no bulge, no width or colour, layer "0"), every
// one of at least 3 vertices, simple, of area above 1, crossing no other, whose first
// vertices lie more than 1 apart (runs whose ends meet are chained into one) and that stays
// within the coordinate bounds. Each such polyline must be some loaded contour.
// NC1: a single plate (code B) with one AK block on face v of straight edges (no radius, no
// notch letters), at least five points and no other block, read without kerf or torch
// conversion: its outline is contour 0 of the part.
#include "import/ImportStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace shape_oracle {

struct TPt {
    double x, y;
};
using TRing = std::vector<TPt>;

inline double SignedArea(const TRing& r)
{
    double s = 0.0;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
        s += (r[j].x + r[i].x) * (r[j].y - r[i].y);
    return s / 2.0;
}

inline double Perimeter(const TRing& r)
{
    double s = 0.0;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
        s += std::hypot(r[i].x - r[j].x, r[i].y - r[j].y);
    return s;
}

template <class TContourT>
double ContourArea(const TContourT& c)
{
    double s = 0.0;
    const int n = c.Count();
    for (int i = 0, j = n - 1; i < n; j = i++)
        s += (c[j].X + c[i].X) * (c[j].Y - c[i].Y);
    return std::fabs(s / 2.0);
}

inline bool ParseValue(std::string_view s, double& out)
{
    if (s.empty() || s.size() > 30)
        return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out) && std::fabs(out) < 1e5;
}

// Proper crossing of segments a-b and c-d (touching and collinear overlaps count too, which
// only makes fewer inputs eligible).
inline bool SegmentsMeet(const TPt& a, const TPt& b, const TPt& c, const TPt& d)
{
    const auto orient = [](const TPt& p, const TPt& q, const TPt& r) {
        const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        return v > 1e-9 ? 1 : v < -1e-9 ? -1 : 0;
    };
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (o1 == 0 || o2 == 0 || o3 == 0 || o4 == 0)
        return std::min(a.x, b.x) <= std::max(c.x, d.x) && std::min(c.x, d.x) <= std::max(a.x, b.x) &&
               std::min(a.y, b.y) <= std::max(c.y, d.y) && std::min(c.y, d.y) <= std::max(a.y, b.y);
    return o1 != o2 && o3 != o4;
}

// No two edges of the rings meet, but the two edges at each vertex of one ring.
inline bool RingsApart(const std::vector<TRing>& rings)
{
    std::vector<std::pair<TPt, TPt>> edges;
    std::vector<std::pair<size_t, size_t>> owner; // ring, edge
    for (size_t r = 0; r < rings.size(); ++r)
        for (size_t i = 0; i < rings[r].size(); ++i) {
            edges.push_back({rings[r][i], rings[r][(i + 1) % rings[r].size()]});
            owner.push_back({r, i});
        }
    // Swept along X: only edges whose X ranges overlap are compared.
    std::vector<size_t> order(edges.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    const auto lo = [&](size_t k) { return std::min(edges[k].first.x, edges[k].second.x); };
    const auto hi = [&](size_t k) { return std::max(edges[k].first.x, edges[k].second.x); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lo(a) < lo(b); });
    for (size_t oi = 0; oi < order.size(); ++oi)
        for (size_t oj = oi + 1; oj < order.size() && lo(order[oj]) <= hi(order[oi]); ++oj) {
            const size_t i = std::min(order[oi], order[oj]), j = std::max(order[oi], order[oj]);
            if (owner[i].first == owner[j].first) {
                const size_t n = rings[owner[i].first].size();
                const size_t d = (owner[j].second + n - owner[i].second) % n;
                if (d == 1 || d == n - 1)
                    continue;
            }
            if (SegmentsMeet(edges[i].first, edges[i].second, edges[j].first, edges[j].second))
                return false;
        }
    return true;
}

// The closed straight polylines of an eligible DXF file (see the header), empty when the
// file is not eligible.
inline std::vector<TRing> DxfEligibleRings(const std::vector<std::string_view>& lines)
{
    std::vector<TRing> rings;
    const size_t n = lines.size();
    // Strict pairs: every code line a whole number, so that no line is read out of turn.
    const auto whole = [](std::string_view s) {
        if (!s.empty() && s.front() == '-')
            s.remove_prefix(1);
        return !s.empty() && s.size() < 8 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    for (size_t k = 0; k < n; k += 2)
        if (!whole(lines[k]))
            return {};
    for (const auto l : lines)
        for (const char* bad : {"Veltrop", "SHAPES", "shapes", "Shapes"})
            if (l.find(bad) != std::string_view::npos)
                return {};
    size_t i = 0;
    while (i < n && lines[i] != "ENTITIES")
        ++i;
    if (i == n || i == 0 || lines[i - 1] != "2")
        return {};
    ++i;
    bool inPolyline = false, closed = false, ended = false;
    TRing ring;
    size_t lastVertexValue = 0;
    const auto finish = [&] {
        if (!inPolyline)
            return true;
        if (!closed || ring.size() < 3)
            return false;
        rings.push_back(ring);
        ring.clear();
        inPolyline = closed = false;
        return true;
    };
    for (; i + 1 < n; i += 2) {
        const std::string_view code = lines[i], value = lines[i + 1];
        if (code == "0") {
            if (!finish())
                return {};
            if (value == "ENDSEC") {
                ended = true;
                break;
            }
            if (value != "LWPOLYLINE")
                return {};
            inPolyline = true;
            continue;
        }
        if (!inPolyline)
            return {};
        if (code == "5" || code == "330" || code == "90" || code == "43") {
            const auto hexOrNumber = [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == '.';
            };
            if (value.empty() || !std::all_of(value.begin(), value.end(), hexOrNumber) || value == "0.0")
                return {};
            continue;
        }
        if (code == "100") {
            if (value != "AcDbEntity" && value != "AcDbPolyline")
                return {};
            continue;
        }
        if (code == "8") {
            if (value != "0")
                return {};
            continue;
        }
        if (code == "70") {
            if (value != "1" || !ring.empty())
                return {};
            closed = true;
            continue;
        }
        if (code == "10") {
            double x = 0.0, y = 0.0;
            if (i + 3 >= n || lines[i + 2] != "20" || !ParseValue(value, x) || !ParseValue(lines[i + 3], y))
                return {};
            if (ring.empty() || ring.back().x != x || ring.back().y != y)
                ring.push_back({x, y});
            lastVertexValue = i + 3;
            i += 2;
            continue;
        }
        return {};
    }
    if (!ended || lastVertexValue + 4 >= n || rings.empty())
        return {};
    size_t points = 0;
    for (auto& r : rings) {
        if (r.size() >= 2 && r.front().x == r.back().x && r.front().y == r.back().y)
            r.pop_back();
        if (r.size() < 3 || std::fabs(SignedArea(r)) <= 1.0)
            return {};
        points += r.size();
    }
    if (points > 20000)
        return {};
    for (size_t a = 0; a < rings.size(); ++a)
        for (size_t b = a + 1; b < rings.size(); ++b)
            if (std::hypot(rings[a][0].x - rings[b][0].x, rings[a][0].y - rings[b][0].y) <= 1.0)
                return {};
    if (!RingsApart(rings))
        return {};
    return rings;
}

// The straight outline of an eligible NC1 plate (see the header), empty when not eligible.
inline TRing Nc1EligibleOutline(const std::vector<std::string>& raw)
{
    std::vector<std::string_view> lines;
    for (const auto& l : raw)
        if (l.find("**") == std::string::npos)
            lines.push_back(l);
    if (lines.size() < 21 || lines[0] != "ST" || lines[8] != "B")
        return {};
    TRing ring;
    int akBlocks = 0, akLines = 0;
    bool inAk = false;
    for (size_t i = 20; i < lines.size(); ++i) {
        const std::string_view s = lines[i];
        if (s.size() == 2 && s[0] >= 'A' && s[0] <= 'Z' && s[1] >= 'A' && s[1] <= 'Z') {
            if (s != "AK" && s != "EN")
                return {};
            inAk = s == "AK";
            akBlocks += inAk ? 1 : 0;
            continue;
        }
        if (!inAk) {
            // The reader takes a line that holds a block's name as that block ("?AK" is an
            // outline): such a line makes the file one whose outline the oracle cannot tell.
            for (const char* name : {"AK", "IK", "BO", "SI", "KO", "PU", "KA", "EN", "ST"})
                if (s.find(name) != std::string_view::npos)
                    return {};
            continue;
        }
        if (s.empty() || s[0] != 'v')
            return {};
        double v[3] = {0, 0, 0};
        int count = 0;
        size_t k = 1;
        while (k < s.size()) {
            while (k < s.size() && (s[k] == ' ' || s[k] == '\t'))
                ++k;
            if (k == s.size())
                break;
            size_t e = k;
            while (e < s.size() && s[e] != ' ' && s[e] != '\t')
                ++e;
            if (count == 3 || !ParseValue(s.substr(k, e - k), v[count]))
                return {};
            ++count;
            k = e;
        }
        if (count != 3 || v[2] != 0.0)
            return {};
        ++akLines;
        if (ring.empty() || ring.back().x != v[0] || ring.back().y != v[1])
            ring.push_back({v[0], v[1]});
    }
    if (akBlocks != 1 || akLines < 5 || ring.size() < 3)
        return {};
    if (ring.front().x == ring.back().x && ring.front().y == ring.back().y)
        ring.pop_back();
    if (ring.size() < 3 || std::fabs(SignedArea(ring)) <= 1.0)
        return {};
    return ring;
}

// The loaded contour matches the ring scaled by unit: the same area within the reader's
// moves of its points (tolerance per unit of perimeter).
template <class TContourT>
bool AreaMatches(const TContourT& c, const TRing& ring, double unit, double tolerance)
{
    const double expected = std::fabs(SignedArea(ring)) * unit * unit;
    const double slack = 1e-6 * expected + Perimeter(ring) * unit * tolerance + 1e-3;
    return std::fabs(ContourArea(c) - expected) <= slack;
}

// Every loaded part's outline has an area above 0.
inline bool NoPartOfAreaZero(const vltp::TImportStore& store)
{
    for (const auto& part : store.parts)
        if (part.empty() || !part[0] || !(ContourArea(*part[0]) > 0.0))
            return false;
    return true;
}

} // namespace shape_oracle
