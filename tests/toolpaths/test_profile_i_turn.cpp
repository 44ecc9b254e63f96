// The I build of a turned beam: the profile layout writer turns every second kept piece half
// a turn about its frame's middle, and the builder places that piece's paths from the turned
// contours. Two equal NC1 pieces (holes on the web and on both flanges) are loaded, nested
// and written as the program does, in the face layout (where the band of face h lies above
// face o, so the frame's middle is not the web's) and in the full perimeter layout. The
// second piece's flange paths must lie as the first piece's, turned: on the other flange
// (X negated), at the same place across the flange (Y), mirrored along the piece (Z about
// the piece's middle), each the same size.
#include "Nc1LayoutRig.h"

#include "canvas/AreaReport.h"
#include "export/DxfLayoutWriters.h"
#include "model/NestingSession.h"
#include "model/ProfileLayout.h"
#include "model/SettingsMirror.h"
#include "nesting/BeamLayouts.h"
#include "parts/PartLoading.h"
#include "parts/PartPreparation.h"
#include "parts/VltpPartLibrary.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "toolpaths/ToolpathEntry.h"
#include "toolpaths/ToolpathFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace toolpaths;

namespace {

using KTurn = TToolpathOrderSHAPED;

struct TTurnCase {
    const char* name;
    bool fullLayout;
    bool stockCuts; // the initial and final cut of the stock
    // The piece laid twice; the IPE300 file with AK blocks unless named.
    const char* file = "i_beam_h300_holes_inner_contour_ccw.nc1";
    bool exportMode = false; // built as the G-code export builds (else as the simulation)
};
void PrintTo(const TTurnCase& c, std::ostream* os) { *os << c.name; }

// Two equal IPE300 pieces loaded, nested, written and built as toolpath_dump does.
struct TTurnedBeamLayout : nc1rig::TNc1ToolpathLayout {
    explicit TTurnedBeamLayout(const TTurnCase& c) : TNc1ToolpathLayout(Options(c)) {}
    static nc1rig::TNc1LayoutOptions Options(const TTurnCase& c)
    {
        const bool fullLayout = c.fullLayout, stockCuts = c.stockCuts;
        nc1rig::TNc1LayoutOptions o;
        o.profileType = "I";
        o.files = {c.file, c.file};
        o.exportMode = c.exportMode;
        o.placed = 2;
        o.fullLayout = fullLayout;
        o.stockCuts = stockCuts;
        return o;
    }
};

bool IsFeatureKind(KTurn k) { return k >= KTurn::toBO_U && k <= KTurn::toCONTROL_O; }
bool IsFlangeKind(KTurn k)
{
    return IsFeatureKind(k) && (static_cast<int>(k) - static_cast<int>(KTurn::toBO_U)) % 3 != 1;
}

struct TPathBox {
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300, z0 = 1e300, z1 = -1e300;
    void Add(const TPoint3D& p)
    {
        x0 = std::min(x0, p.X), x1 = std::max(x1, p.X);
        y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
        z0 = std::min(z0, p.Z), z1 = std::max(z1, p.Z);
    }
};

TPathBox PathBoxOf(const TToolpathsArray& t)
{
    TPathBox b;
    for (const TPoint3D& p : *t.toolpathsPoints)
        b.Add(p);
    return b;
}

// The middle along the bar of a position's holes, inner contours, markings and control lines.
double MiddleZ(const TToolpaths& slots)
{
    TPathBox all;
    for (const TToolpathsArray& t : slots)
        if (IsFeatureKind(t.toolpathOrderSHAPED) && t.toolpathsPoints && !t.toolpathsPoints->empty())
            for (const TPoint3D& p : *t.toolpathsPoints)
                all.Add(p);
    return (all.z0 + all.z1) / 2.0;
}

class TurnedBeam : public ::testing::TestWithParam<TTurnCase> {};

TEST_P(TurnedBeam, FlangePathsLieAsTheUnturnedPiecesMirrored)
{
    TTurnedBeamLayout layout(GetParam());
    const TToolpathsCollection& c = layout.frame.FToolpathsCollection;
    ASSERT_EQ(c.size(), 2u);
    const double z0 = MiddleZ(c[0]), z1 = MiddleZ(c[1]);
    constexpr double kTolerance = 0.05;
    int compared = 0;
    bool faces[2] = {false, false}; // U, O
    // The pieces' contours are alike up to their piece marks (which may differ in length).
    for (size_t j = 0; j < std::min(c[0].size(), c[1].size()); ++j) {
        const TToolpathsArray& a = c[0][j];
        const TToolpathsArray& b = c[1][j];
        if (!IsFlangeKind(a.toolpathOrderSHAPED) || !a.toolpathsPoints || a.toolpathsPoints->empty())
            continue;
        SCOPED_TRACE("slot " + std::to_string(j) + " kind " + std::to_string(static_cast<int>(a.toolpathOrderSHAPED)));
        ASSERT_EQ(b.toolpathOrderSHAPED, a.toolpathOrderSHAPED);
        ASSERT_TRUE(b.toolpathsPoints && !b.toolpathsPoints->empty());
        const TPathBox p = PathBoxOf(a), q = PathBoxOf(b);
        // The other flange.
        EXPECT_NEAR(q.x0, -p.x1, kTolerance);
        EXPECT_NEAR(q.x1, -p.x0, kTolerance);
        // The same place across the flange.
        EXPECT_NEAR(q.y0, p.y0, kTolerance);
        EXPECT_NEAR(q.y1, p.y1, kTolerance);
        // Mirrored along the piece.
        EXPECT_NEAR(q.z1 - z1, z0 - p.z0, kTolerance);
        EXPECT_NEAR(q.z0 - z1, z0 - p.z1, kTolerance);
        ++compared;
        faces[(static_cast<int>(a.toolpathOrderSHAPED) - static_cast<int>(KTurn::toBO_U)) % 3 == 0 ? 0 : 1] = true;
    }
    EXPECT_GE(compared, 4);
    EXPECT_TRUE(faces[0] && faces[1]) << "paths on both flanges";
}

// The web's holes and inner contours of both pieces lie across the web where the file draws
// them, measured from the web's middle (X 0, the flanges at X = +-H/2): X = H/2 - y for the
// file's y from the lower flange's outside, negated on the turned piece. The file's web
// openings of H 300: holes at y 80 and 150, the slot at y 200, the inner contour about y 100.
TEST_P(TurnedBeam, WebPathsLieAcrossTheWebAsTheFileDrawsThem)
{
    TTurnedBeamLayout layout(GetParam());
    const TToolpathsCollection& c = layout.frame.FToolpathsCollection;
    ASSERT_EQ(c.size(), 2u);
    for (size_t position = 0; position < 2; ++position) {
        SCOPED_TRACE("position " + std::to_string(position));
        const double sign = position == 0 ? 1.0 : -1.0;
        // The IPE200 file (H 200) has one web hole, at y 100.
        const bool ipe200 = std::string(GetParam().file) == "ipe200_no_ak_flange_holes_mid.nc1";
        const double half = ipe200 ? 100.0 : 150.0;
        const std::vector<double> ys = ipe200 ? std::vector<double>{100.0} : std::vector<double>{80.0, 150.0, 200.0, 100.0};
        std::vector<double> expected;
        for (const double y : ys)
            expected.push_back(sign * (half - y));
        std::vector<double> found;
        for (const TToolpathsArray& t : c[position])
            if ((t.toolpathOrderSHAPED == KTurn::toBO_V || t.toolpathOrderSHAPED == KTurn::toIK_V) && t.toolpathsPoints
                && !t.toolpathsPoints->empty()) {
                const TPathBox b = PathBoxOf(t);
                found.push_back((b.x0 + b.x1) / 2.0);
            }
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found.size(), expected.size());
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(found[i], expected[i], 0.05) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TurnedBeam,
                         ::testing::Values(TTurnCase{"FaceLayout", false, false}, TTurnCase{"FullLayout", true, false},
                                           TTurnCase{"FullLayoutStockCuts", true, true},
                                           TTurnCase{"Ipe200NoAkFaceLayout", false, false, "ipe200_no_ak_flange_holes_mid.nc1"},
                                           TTurnCase{"Ipe200NoAkFullLayout", true, false, "ipe200_no_ak_flange_holes_mid.nc1"},
                                           TTurnCase{"Ipe200NoAkFullLayoutExport", true, true,
                                                     "ipe200_no_ak_flange_holes_mid.nc1", true},
                                           TTurnCase{"FullLayoutStockCutsExport", true, true,
                                                     "i_beam_h300_holes_inner_contour_ccw.nc1", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
