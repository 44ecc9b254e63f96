// The parts a load gives for the fixture drawings, pinned by a hash over everything a caller
// reads: the load's result, the diagnostics, every contour's points (their exact bits) in
// their order, and the role flags of every contour. Any change of the reader's work that
// changes a single point, the order of contours or parts, or a flag shows here.
#include "DxfTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <tuple>

using namespace vltp;

namespace {

class THash {
public:
    void Bytes(const void* p, size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= b[i];
            h_ *= 0x100000001b3ULL;
        }
    }
    void Int(long long v) { Bytes(&v, sizeof v); }
    void Double(double v)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
    void Text(const std::string& s)
    {
        Int(static_cast<long long>(s.size()));
        Bytes(s.data(), s.size());
    }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

uint64_t HashOfLoad(const test::TLoad& l)
{
    THash h;
    h.Int(l.ok ? 1 : 0);
    h.Text(l.store->UnitSystem);
    h.Int(static_cast<long long>(l.store->diagnostics.size()));
    for (const auto& d : l.store->diagnostics) {
        h.Int(d.file);
        h.Int(d.line);
        h.Text(d.text);
    }
    const auto& parts = l.Parts();
    h.Int(static_cast<long long>(parts.size()));
    for (size_t p = 0; p < parts.size(); ++p) {
        h.Int(static_cast<long long>(parts[p].size()));
        for (size_t c = 0; c < parts[p].size(); ++c) {
            const PContour& contour = parts[p][c];
            if (!contour) {
                h.Int(-1);
                continue;
            }
            h.Int(contour->Count());
            for (const auto& q : *contour) {
                h.Double(q.X);
                h.Double(q.Y);
            }
            for (int r = 0; r < kRoleCount; ++r) {
                const auto& table = l.store->Role(static_cast<TRole>(r));
                h.Int(p < table.size() && c < table[p].size() && table[p][c] ? 1 : 0);
            }
        }
    }
    return h.Value();
}

std::string Hex(uint64_t v)
{
    std::ostringstream s;
    s << "0x" << std::hex << std::setw(16) << std::setfill('0') << v;
    return s.str();
}

struct THashCase {
    const char* file;
    uint64_t usual;  // arc point distance 0.1, no tolerance, marker layer "MARKERS", rational splines
    uint64_t coarse; // arc point distance 0.5, tolerance 0.05, no marker layer, uniform splines
};

class LoadedPartsHash : public ::testing::TestWithParam<THashCase> {};

TEST_P(LoadedPartsHash, LoadedPartsAreTheSameAsBefore)
{
    const auto& c = GetParam();
    const auto lines = test::ReadFixture(c.file);
    ASSERT_FALSE(lines.empty()) << c.file;
    {
        test::TLoad l;
        l.Run(lines);
        EXPECT_EQ(Hex(HashOfLoad(l)), Hex(c.usual)) << c.file << " (usual settings)";
    }
    {
        test::TLoad l;
        l.store->ArcPointsDistance = 0.5;
        l.store->GeometryTolerance = 0.05;
        l.store->MarkersLayer.clear();
        l.store->SplineType = 1;
        l.env.insUnits = 1;
        l.Run(lines);
        EXPECT_EQ(Hex(HashOfLoad(l)), Hex(c.coarse)) << c.file << " (coarse settings, inches)";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LoadedPartsHash,
    ::testing::Values(
        // Its arcs' computed ends meet their lines within the join distance: it ends on its first point.
        THashCase{"arc_slot.dxf", 0x111594cb416f0f80, 0x59a58b8b279807f5},
        THashCase{"bulged_lwpolyline_rounded_rect.dxf", 0x1bd1d1ef26e78305, 0x0cd8791d935b5036},
        THashCase{"colour5_marker_circle.dxf", 0xfefe35248c2b0407, 0x69099f3073484a40},
        THashCase{"foreign_r2007_circle_in_circle_loose_lines.dxf", 0x75b00da168b953d3, 0xbeb6cb69d561227d},
        THashCase{"foreign_r2007_lines_crossing_the_outline.dxf", 0x75b00da168b953d3, 0xbeb6cb69d561227d},
        THashCase{"inches_square.dxf", 0x7fe32b32e260f2bf, 0xe8323dc14491d870},
        THashCase{"insert_is_ignored.dxf", 0xed098949a7fb5583, 0xda58136da23d4de4},
        THashCase{"lines_square_r12.dxf", 0xed098949a7fb5583, 0xda58136da23d4de4},
        THashCase{"lwpolyline_plate_with_circle_hole.dxf", 0x4a359a3a1a690a3d, 0x27317d227d80d3e1},
        THashCase{"marker_layer_circle_in_square.dxf", 0xfefe35248c2b0407, 0x102364550c5a45e1},
        THashCase{"polyline_vertex_bulges.dxf", 0x1bd1d1ef26e78305, 0x0cd8791d935b5036},
        THashCase{"spline_closed_blob.dxf", 0x4ab10df3f3a59438, 0xc4516a17ecf6bfb5},
        THashCase{"square_no_final_line_end.dxf", 0xed098949a7fb5583, 0xda58136da23d4de4},
        THashCase{"square_with_square_hole.dxf", 0x2d07478ddcbf52c5, 0xb0e02b34e70d0802},
        THashCase{"twenty_shop_parts.dxf", 0xe15428da99dbba85, 0x92615f939697a0a6},
        THashCase{"two_separate_parts.dxf", 0x84155afacfd7b4a2, 0x80de9220d3ee6ed9}),
    [](const auto& info) {
        std::string n = info.param.file;
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// A drawing of every entity the reader reads, many times over: plates of LINEs with ARC
// corners and CIRCLE holes, bulged LWPOLYLINEs with a hole on the marker layer, POLYLINE
// vertices with bulges, splines and loose lines, with or without the subclass markers.
std::vector<std::string> MixedDrawing(bool subclass)
{
    test::TDxfText d(subclass);
    d.Header(4).BeginEntities();
    for (int i = 0; i < 24; ++i) {
        const double x = 10.0 + 260.0 * (i % 6), y = 10.0 + 200.0 * (i / 6);
        switch (i % 4) {
        case 0:
            d.Line(x + 10, y, x + 190, y).Arc(x + 190, y + 10, 10, 270, 360).Line(x + 200, y + 10, x + 200, y + 140);
            d.Arc(x + 190, y + 140, 10, 0, 90).Line(x + 190, y + 150, x + 10, y + 150).Arc(x + 10, y + 140, 10, 90, 180);
            d.Line(x, y + 140, x, y + 10).Arc(x + 10, y + 10, 10, 180, 270);
            d.Circle(x + 50, y + 50, 12.5).Circle(x + 150, y + 100, 3.3, "MARKERS");
            break;
        case 1:
            d.LwPolyline({{x, y, 0.0}, {x + 180, y, 0.4142}, {x + 200, y + 20, 0.0}, {x + 200, y + 150, 0.0},
                          {x, y + 150, -0.3}},
                         true);
            d.LwPolyline({{x + 40, y + 40, 1.0}, {x + 80, y + 40, 1.0}}, true, "MARKERS");
            d.Circle(x + 150, y + 75, 20.0, "0", 5);
            break;
        case 2:
            d.Polyline({{x, y, 0.0}, {x + 200, y, 0.5}, {x + 200, y + 150, 0.0}, {x, y + 150, 0.0}}, true);
            d.Line(x + 20, y + 20, x + 60, y + 20).Line(x + 60.03, y + 20, x + 60, y + 60);
            d.Line(x + 60, y + 60, x + 20, y + 60).Line(x + 20, y + 60, x + 20.02, y + 20.01);
            break;
        default:
            d.Spline({{x + 100, y}, {x + 200, y}, {x + 200, y + 150}, {x, y + 150}, {x, y}, {x + 100, y}}, 3);
            d.Line(x + 300, y + 300, x + 310, y + 305);
            break;
        }
    }
    d.EndEntities();
    return d.Lines();
}

class GeneratedLoadHash : public ::testing::TestWithParam<std::tuple<bool, uint64_t, uint64_t>> {};

TEST_P(GeneratedLoadHash, LoadedPartsAreTheSameAsBefore)
{
    const auto [subclass, usual, coarse] = GetParam();
    const auto lines = MixedDrawing(subclass);
    {
        test::TLoad l;
        EXPECT_TRUE(l.Run(lines));
        EXPECT_EQ(l.PartCount(), 24);
        EXPECT_EQ(Hex(HashOfLoad(l)), Hex(usual)) << "usual settings";
    }
    {
        test::TLoad l;
        l.store->ArcPointsDistance = 0.5;
        l.store->GeometryTolerance = 0.05;
        l.store->MarkersLayer.clear();
        l.store->SplineType = 1;
        l.env.insUnits = 1;
        l.Run(lines);
        EXPECT_EQ(Hex(HashOfLoad(l)), Hex(coarse)) << "coarse settings, inches";
    }
}

// The closed two-bulge polyline on the marker layer (the second drawing of each four) is a
// marker hole: a polyline's run ends at its closed flag, where its layer is recorded. A
// contour whose computed arc end meets its first point within the join distance ends on
// that point exactly.
INSTANTIATE_TEST_SUITE_P(Mixed, GeneratedLoadHash,
                         ::testing::Values(std::make_tuple(true, 0x3790843d3105b1b5ULL, 0xe528ccfd4bb93e99ULL),
                                           std::make_tuple(false, 0x3790843d3105b1b5ULL, 0xe528ccfd4bb93e99ULL)),
                         [](const auto& info) { return std::get<0>(info.param) ? "subclass" : "plain"; });

} // namespace
