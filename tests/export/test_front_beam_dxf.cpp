// The front contour DXF of I and U profiles: elements, text, names and the file write.
#include "export/FrontBeamDxf.h"
#include "model/NestingSession.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const TFrontBeamSection kI{10, 15, 200, 170, 18, 5, 200, 200};
// In both sections the fourth value is the last less twice the second: 200 - 2 x 11.5 = 177 here
// and 200 - 2 x 15 = 170 above. Change them together.
const TFrontBeamSection kU{8.5, 11.5, 75, 177, 11, 6, 75, 200};

// The expected counts belong to the shape: 24 elements with 4 clockwise arcs for the I, 16 with 2
// for the U.
struct SectionCase {
    std::string name;
    bool u;
    TFrontBeamSection s;
    size_t elements;
    int negativeBulges;
};

class FrontBeamSection : public ::testing::TestWithParam<SectionCase> {};

TEST_P(FrontBeamSection, ElementsFormOneClosedCounterClockwiseChain)
{
    const SectionCase& c = GetParam();
    const TArrayOfElements e = c.u ? MakeFront_U_BeamElements(c.s) : MakeFront_I_BeamElements(c.s);
    ASSERT_EQ(e.size(), c.elements);
    int negative = 0;
    double area = 0.0;
    for (size_t i = 0; i < e.size(); ++i) {
        // The modulo pairs the last element with the first, so the same check also proves that the
        // chain closes.
        const TElement& next = e[(i + 1) % e.size()];
        EXPECT_NEAR(e[i].point2.X, next.point1.X, 1e-9) << i;
        EXPECT_NEAR(e[i].point2.Y, next.point1.Y, 1e-9) << i;
        if (e[i].bulgeFactor != 0.0) {
            // A DXF bulge is the tangent of a quarter of the arc's angle. For a quarter circle
            // that is tan 22.5 degrees = sqrt 2 - 1, about 0.4142, so each arc has to turn by 90
            // degrees.
            EXPECT_NEAR(std::abs(e[i].bulgeFactor), std::sqrt(2.0) - 1.0, 1e-9) << i;
        }
        // A negative bulge is an arc that runs clockwise, against the sense of the contour, as in
        // the concave fillets.
        negative += e[i].bulgeFactor < 0.0;
        // The shoelace sum gives twice the signed area of the polygon through the end points. The
        // arcs are left out, which is enough because only the sign is used.
        area += e[i].point1.X * e[i].point2.Y - e[i].point2.X * e[i].point1.Y;
    }
    EXPECT_EQ(negative, c.negativeBulges);
    EXPECT_GT(area, 0.0); // counter-clockwise
    // Centred on the origin: the bounding box is symmetric.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    // Reading the first point of each element covers all the corners, since the loop above ties
    // each second point to the next first point.
    for (const TElement& el : e) {
        x0 = std::min(x0, el.point1.X), x1 = std::max(x1, el.point1.X);
        y0 = std::min(y0, el.point1.Y), y1 = std::max(y1, el.point1.Y);
    }
    EXPECT_NEAR(x0 + x1, 0.0, 1e-9);
    EXPECT_NEAR(y0 + y1, 0.0, 1e-9);
    // Swapped axes would show only on a section whose H and b differ, so keep such a case in the
    // table.
    EXPECT_NEAR(x1 - x0, c.s.H, 1e-9); // the height lies along X after the quarter turn
    EXPECT_NEAR(y1 - y0, c.s.b, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrontBeamSection,
                         ::testing::Values(SectionCase{"I", false, kI, 24, 4}, SectionCase{"U", true, kU, 16, 2}),
                         [](const auto& info) { return info.param.name; });

// Splits at CR LF and adds no empty line for the final line end: "0\r\nEOF\r\n" gives "0" and
// "EOF". A last line without a line end is kept, because substr cuts the oversized count to the
// rest of the text. A lone LF stays inside its line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        out.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return out;
}

TEST(FrontBeamDxf, ITextHasFortyEightVerticesAndTheInnerFlangeLength)
{
    TFrontBeamLengths l;
    const std::string text = FrontBeamDxfText(MakeFront_I_BeamElements(kI), false, l);
    // Compares the first LF with the first CR LF. A text without line ends fails too, since npos +
    // 1 wraps to 0.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1); // CR LF line ends
    const auto lines = Lines(text);
    EXPECT_EQ(lines.front(), "999");
    EXPECT_EQ(lines.back(), "EOF");
    int vertices = 0, bulges = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Group codes are compared with their leading blank, so a change in the padding would
        // bring these counts to 0.
        vertices += lines[i] == " 10";
        bulges += lines[i] == " 42";
        if (lines[i] == "AcDbPolyline") {
            EXPECT_EQ(lines[i + 1], "90");
            // The polyline states its own vertex count, which has to agree with the vertices
            // written: 24 elements give 48, two for each element.
            EXPECT_EQ(lines[i + 2], "48");
        }
    }
    EXPECT_EQ(vertices, 48);
    // Only 12 of the 48 vertices come with a bulge line.
    EXPECT_EQ(bulges, 12);
    EXPECT_NEAR(l.reducedInnerFlangeLength, 72.0, 1e-9);
    EXPECT_EQ(l.bulgeReduceFactor, 1.0);
}

// The second argument asks for the reduction, and the factor used comes back in the lengths
// argument. The same elements are then written without it, to show that the factor returns to 1
// and the reduced number is gone.
TEST(FrontBeamDxf, SmallUFilletsAreWrittenWithAReducedBulge)
{
    TFrontBeamSection s = kU;
    s.R = 2.0;
    TFrontBeamLengths l;
    const std::string text = FrontBeamDxfText(MakeFront_U_BeamElements(s), true, l);
    EXPECT_EQ(l.bulgeReduceFactor, 0.7);
    EXPECT_GT(l.bulgeArcLength, 0.0);
    // 0.7 x 0.414213562 = 0.289949494; the minus sign is that of the clockwise fillet arcs.
    EXPECT_NE(text.find("-0.289949493661167"), std::string::npos); // 0.7 x (sqrt 2 - 1)
    TFrontBeamLengths full;
    const std::string plain = FrontBeamDxfText(MakeFront_U_BeamElements(s), false, full);
    EXPECT_EQ(full.bulgeReduceFactor, 1.0);
    EXPECT_EQ(plain.find("-0.289949493661167"), std::string::npos);
}

TEST(FrontBeamDxf, NumbersUseAPointWhateverTheLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because a later setlocale call may overwrite the buffer that the returned
    // pointer refers to.
    const std::string saved = old ? old : "C";
    // setlocale returns null where the German locale is not installed, and the test then runs with
    // the C locale.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "C");
    TFrontBeamLengths l;
    const std::string text = FrontBeamDxfText(MakeFront_U_BeamElements(kU), false, l);
    // The locale belongs to the whole process, so it is put back before the checks and the tests
    // that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_NE(text.find("0.414213562373095"), std::string::npos);
    EXPECT_EQ(text.find("0,414"), std::string::npos);
}

struct PathCase {
    std::string name;
    std::string chosen;
    std::string target;
};

class FrontBeamPath : public ::testing::TestWithParam<PathCase> {};

// Blanks around the path are dropped, the endings at its end are removed and one is added:
// "/tmp/a.dxf.dxf" becomes "/tmp/a" and then "/tmp/a.dxf". In "/tmp/a.dxf.b" the inner ending is
// kept because the name does not end with it.
TEST_P(FrontBeamPath, OnlyTrailingExtensionsOfTheFileNameGo)
{
    EXPECT_EQ(FrontBeamTargetPath(GetParam().chosen), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrontBeamPath,
    ::testing::Values(PathCase{"Plain", "/tmp/a", "/tmp/a.dxf"}, PathCase{"WithExtension", "/tmp/a.dxf", "/tmp/a.dxf"},
                      PathCase{"Twice", "/tmp/a.dxf.dxf", "/tmp/a.dxf"},
                      PathCase{"FolderWithExtension", "/home/u/jobs.dxf/beam", "/home/u/jobs.dxf/beam.dxf"},
                      PathCase{"Inside", "/tmp/a.dxf.b", "/tmp/a.dxf.b.dxf"},
                      PathCase{"Blanks", "  /tmp/a.dxf  ", "/tmp/a.dxf"}),
    [](const auto& info) { return info.param.name; });

TEST(FrontBeamName, CustomNameIsCleanedOfPathCharacters)
{
    TFrontBeamNameParts p;
    p.withCode = p.withWidth = p.withHeight = p.withRadius = p.withThickness = true;
    // The code has both a leading ".." and slashes; neither may be left at the start of the name
    // or, for the slash, anywhere in it.
    p.code = "../HEA/200";
    p.width = "200";
    p.height = "190";
    p.radius = "18";
    p.thickness = "10";
    const std::string name = FrontBeamCustomName(p);
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_NE(name.find("W200 H190 R18 T10"), std::string::npos);
    EXPECT_NE(name.substr(0, 2), "..");
    // With no piece switched on the name is "_", so the caller does not get an empty file name.
    EXPECT_EQ(FrontBeamCustomName(TFrontBeamNameParts{}), "_");
}

// Tube and pipe layouts of the designers name the cross-section after their own values;
// a profile layout keeps the profile's and has no layout value piece.
struct TubeNameCase {
    const char* name;
    TDesignerKind kind; // of the layout's one part
    bool staleFlags;    // the session's tube modes left set by a part deleted since
    const char* expected;
};
class FrontBeamTubeName : public ::testing::TestWithParam<TubeNameCase> {};

// The layout's part keeps its own section; the session's tube and pipe fields hold those of
// another tube and pipe designed after it and deleted since (the session never writes a
// pipe's height).
TEST_P(FrontBeamTubeName, TakesThePartsCodeAndValues)
{
    TNestingSession s;
    s.partsContoursList.resize(1);
    s.deletedPatternIndex.assign(1, -1);
    TDesignerPart& d = s.designerParts[0];
    d.kind = GetParam().kind;
    if (d.kind == TDesignerKind::RectTube) {
        d.width = 120;
        d.height = 80;
        d.radius = 6;
        d.thickness = 4;
        d.layoutValue = 384.125; // 384.12 halves to even
    } else if (d.kind == TDesignerKind::Pipe) {
        d.width = d.height = 88.9;
        d.radius = 44.45;
        d.thickness = 3.2;
        // Written with three decimals, as 279.288, while the tube's value above gets two.
        d.layoutValue = 279.2876;
    }
    // In the rows without stale flags the tube and pipe modes stay false even for a tube or pipe
    // part, so the name has to follow the part's kind and not these modes.
    s.sheetCamTubesNesting = GetParam().kind != TDesignerKind::None || GetParam().staleFlags;
    s.rectTubeNesting = s.pipeNesting = GetParam().staleFlags;
    // These sizes differ from the part's, so a name built from the session's fields fails.
    s.rectTubeWidth = 200;
    s.rectTubeHeight = 100;
    s.rectTubeRadius = 10;
    s.rectTubeThickness = 5;
    s.recTubeLayoutRadiusValue = 15.708;
    s.pipeWidth = 60.3;
    s.pipeRadius = 30.15;
    s.pipeThickness = 2.9;
    s.pipeLayoutHeightValue = 189.4380;
    TFrontBeamNameParts p;
    p.withCode = p.withWidth = p.withHeight = p.withRadius = p.withThickness = p.withLayoutValue = true;
    p.code = "IPE200";
    p.width = "100";
    p.height = "200";
    p.radius = "18";
    p.thickness = "8.5";
    // Has to run before the name is built: for a tube or pipe part it replaces the profile's code
    // and values in p. For a part of no designer kind it leaves them, and no LRV piece appears
    // although it is switched on.
    UseTubeLayoutInFrontBeamName(s, p);
    EXPECT_EQ(FrontBeamCustomName(p), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrontBeamTubeName,
    ::testing::Values(TubeNameCase{"RectTube", TDesignerKind::RectTube, false, "RECT.TUBE W120 H80 R6 LRV384.12T4"},
                      TubeNameCase{"Pipe", TDesignerKind::Pipe, false, "PIPE W88.9 H88.9 R44.45 LRV279.288T3.2"},
                      TubeNameCase{"PipeWithTheTubeModeLeftSet", TDesignerKind::Pipe, true,
                                   "PIPE W88.9 H88.9 R44.45 LRV279.288T3.2"},
                      TubeNameCase{"NeitherKeepsTheProfile", TDesignerKind::None, false, "IPE200 W100 H200 R18 T8.5"},
                      TubeNameCase{"StaleTubeModesKeepTheProfile", TDesignerKind::None, true,
                                   "IPE200 W100 H200 R18 T8.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrontBeamName, ProfileLayoutHasNoLayoutValuePiece)
{
    // The session has no parts at all here, and the code still passes through unchanged.
    TNestingSession s; // a profile layout: not the designers'
    TFrontBeamNameParts p;
    p.withCode = p.withLayoutValue = true;
    p.code = "HEA200";
    UseTubeLayoutInFrontBeamName(s, p);
    EXPECT_EQ(FrontBeamCustomName(p), "HEA200");
}

TEST(FrontBeamFile, FailedWriteLeavesNoFile)
{
    QTemporaryDir dir;
    // The folders in this path do not exist, so the write has to return false, fill the error text
    // and create nothing.
    const std::string missing = (dir.path() + QStringLiteral("/no/such/folder/a.dxf")).toStdString();
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(missing, "x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
    const std::string ok = (dir.path() + QStringLiteral("/a.dxf")).toStdString();
    EXPECT_TRUE(WriteFileAtomically(ok, "0\r\nEOF\r\n", error)) << error;
    // Binary mode keeps the CR LF pairs as they are on disk, so the comparison is byte for byte.
    std::ifstream in(ok, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "0\r\nEOF\r\n");
}

// Writes the two fixtures of the outside check (the folder comes from CTest).
TEST(FrontBeamFile, WritesTheOutsideCheckFiles)
{
    const char* out = std::getenv("VLT_FRONT_BEAM_OUT");
    // Without the variable the test counts as skipped, not failed, and writes nothing.
    if (!out)
        GTEST_SKIP() << "VLT_FRONT_BEAM_OUT not set";
    // Creates the missing parent folders as well, because the write below does not make them.
    QDir().mkpath(QString::fromLocal8Bit(out));
    for (const auto& [name, u] : {std::pair{"front_I.dxf", false}, std::pair{"front_U.dxf", true}}) {
        TFrontBeamLengths l;
        const std::string text = FrontBeamDxfText(u ? MakeFront_U_BeamElements(kU) : MakeFront_I_BeamElements(kI), false, l);
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(std::string(out) + "/" + name, text, error)) << error;
    }
}

} // namespace
