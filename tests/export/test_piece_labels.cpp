// The PDF piece labels: the placements of the one-page grid (a new page before a row would
// reach the lower margin), the portrait layout's line edges, the margin texts, and the three
// writers. The documents written here are read by pdf_labels_check.py with poppler's pdfinfo
// and pdftotext against labels.json, which this program writes beside them.
#include "export/PieceLabelsPdf.h"
#include "platform/ExportFile.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

// The writers need a QGuiApplication (fonts); the offscreen platform needs no display.
class GuiApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_saw_job_files";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QGuiApplication> app_;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

struct TempFolder {
    TempFolder()
    {
        path = fs::temp_directory_path() / ("vlt-labels-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        fs::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
    fs::path path;
    static inline int count = 0;
};

std::vector<TLabelData> Labels(int count)
{
    std::vector<TLabelData> labels;
    for (int i = 1; i <= count; ++i)
        labels.push_back({"Acme Steel", "Harbour Works", "PO-" + std::to_string(i), "B" + std::to_string(100 + i)});
    return labels;
}

TEST(PieceLabelPlacements, DefaultMarginsGiveFourColumnsTwelveRowsAPage)
{
    const auto places = OnePageLabelPlacements(50, TLabelMargins{10, 10});
    ASSERT_EQ(places.size(), 50u);
    const double columns[] = {10, 160, 310, 460};
    for (size_t i = 0; i < 48; ++i) {
        EXPECT_EQ(places[i].page, 0) << i;
        EXPECT_DOUBLE_EQ(places[i].x, columns[i % 4]) << i;
        EXPECT_DOUBLE_EQ(places[i].y, 832.0 - 70.0 * static_cast<double>(i / 4)) << i;
    }
    // The thirteenth row's last line would lie below the lower margin: a new page.
    EXPECT_EQ(places[48].page, 1);
    EXPECT_DOUBLE_EQ(places[48].x, 10.0);
    EXPECT_DOUBLE_EQ(places[48].y, 832.0);
    EXPECT_EQ(places[49].page, 1);
    EXPECT_DOUBLE_EQ(places[49].x, 160.0);
    // The last row of a page keeps its fourth line T or more above the lower edge.
    for (const auto& p : places)
        EXPECT_GE(p.y - 3 * 13.2, 10.0);
}

TEST(PieceLabelPlacements, WideLeftMarginStartsEveryLabelOnARowOfItsOwn)
{
    const auto places = OnePageLabelPlacements(3, TLabelMargins{298, 10});
    ASSERT_EQ(places.size(), 3u);
    EXPECT_DOUBLE_EQ(places[0].y, 842.0 - 10.0 - 70.0);
    EXPECT_DOUBLE_EQ(places[1].y, 842.0 - 10.0 - 140.0);
    for (const auto& p : places)
        EXPECT_DOUBLE_EQ(p.x, 298.0);
}

TEST(PieceLabelPlacements, HugeTopMarginStillTakesOneRowAPage)
{
    const auto places = OnePageLabelPlacements(6, TLabelMargins{10, 500});
    ASSERT_EQ(places.size(), 6u);
    EXPECT_EQ(places[3].page, 0);
    EXPECT_EQ(places[4].page, 1);
    EXPECT_DOUBLE_EQ(places[4].y, 342.0);
}

struct EdgeCase {
    const char* name;
    int left;
    std::vector<int> edges;
};

class PortraitEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(PortraitEdges, LinesStandOnTheLabel)
{
    const double cell = 12.0;
    const auto edges = PortraitLineEdges(TLabelMargins{GetParam().left, 10}, cell);
    EXPECT_EQ(edges, GetParam().edges);
    // 32 or 33 units apart, the first at the right, every cell on the page (113.3 units).
    for (size_t k = 0; k + 1 < edges.size(); ++k)
        EXPECT_NEAR(edges[k] - edges[k + 1], 32.4, 0.61);
    EXPECT_LE(edges.front(), 113.34);
    EXPECT_GE(edges.back() - cell, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Margins, PortraitEdges,
    ::testing::Values(EdgeCase{"FittingMarginKeepsThePositions", 25, {110, 78, 45, 13}},
                      // 95, 63, 30, -2: the last line would start off the label.
                      EdgeCase{"DefaultMarginMovesTheLinesRight", 10, {109, 77, 44, 12}},
                      // 145, 113, 80, 48: the first line would lie past the right edge.
                      EdgeCase{"PortraitPresetMovesTheLinesLeft", 60, {113, 81, 48, 16}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PieceLabelMargins, WholeNumbersOnly)
{
    const TLabelMargins m = LabelMarginsFromText(" 10 ", "+25");
    EXPECT_EQ(m.left, 10);
    EXPECT_EQ(m.top, 25);
    EXPECT_EQ(LabelMarginsFromText("-5", "0").left, -5);
    for (const char* bad : {"", " ", "1.5", "10mm", "x", "--1", "+", "99999999999"})
        EXPECT_THROW(LabelMarginsFromText(bad, "10"), ELabelMarginError) << bad;
    EXPECT_THROW(LabelMarginsFromText("10", "1,0"), ELabelMarginError);
}

TEST(PieceLabelLines, PrefixesStayForEmptyFields)
{
    EXPECT_EQ(LabelLines(TLabelData{"S", "", "", "M1"}),
              (std::vector<std::string>{"Supplier: S", "Customer: ", "Order: ", "Profile code: M1"}));
}

TEST(PieceLabelWriters, AFolderThatIsMissingGetsNoFile)
{
    TempFolder dir;
    const std::string file = dir.File("none/labels.pdf");
    EXPECT_THROW(WritePieceLabelsPdf(Labels(2), file, TLabelMargins{}), EExportFileError);
    EXPECT_FALSE(fs::exists(dir.path / "none"));
}

// The documents the outside check reads, and what it is to find in them.
TEST(PieceLabelWriters, WriteTheDocumentsForTheOutsideCheck)
{
    const char* out = std::getenv("VLT_LABELS_OUT");
    TempFolder scratch;
    const fs::path folder = out ? fs::path(out) : scratch.path;
    fs::create_directories(folder);

    std::vector<TLabelData> unicode = Labels(3);
    unicode[1].customer = "M\xC3\xBCller \xC5\xBD \xC4\x8C"; // Müller Ž Č
    unicode[2].order = "";
    std::vector<TLabelData> marks = Labels(2);
    marks[0].profilePieceMarkCode = "B1-IPE200-4738";
    marks[1].profilePieceMarkCode = "A-VERY-LONG-PIECE-MARK-OF-A-BAY-BEAM-0042";
    struct Doc {
        const char* file;
        const char* layout;
        TLabelLayout kind;
        std::vector<TLabelData> labels;
        TLabelMargins margins;
    };
    const Doc docs[] = {
        {"onepage.pdf", "onepage", TLabelLayout::OnePage, Labels(50), {10, 10}},
        {"onepage_preset.pdf", "onepage", TLabelLayout::OnePage, unicode, {5, 25}},
        {"landscape.pdf", "landscape", TLabelLayout::Landscape, unicode, {10, 10}},
        // The margins the settings set for this layout: with a top margin of 10 the turned lines
        // start 99 points down the page and run past its lower edge.
        {"portrait.pdf", "portrait", TLabelLayout::Portrait, unicode, {60, 85}},
        {"portrait_wide.pdf", "portrait", TLabelLayout::Portrait, Labels(2), {0, 80}},
        // The margins of a new settings database: every line, the piece mark's too, on the label.
        {"portrait_default.pdf", "portrait", TLabelLayout::Portrait, marks, {10, 10}},
        {"landscape_deep.pdf", "landscape", TLabelLayout::Landscape, marks, {10, 70}},
        {"onepage_empty.pdf", "onepage", TLabelLayout::OnePage, {}, {10, 10}},
        {"landscape_empty.pdf", "landscape", TLabelLayout::Landscape, {}, {10, 10}},
        {"portrait_empty.pdf", "portrait", TLabelLayout::Portrait, {}, {10, 10}},
    };
    QJsonArray manifest;
    for (const Doc& d : docs) {
        const std::string path = (folder / d.file).string();
        switch (d.kind) {
        case TLabelLayout::OnePage: WritePieceLabelsPdf(d.labels, path, d.margins); break;
        case TLabelLayout::Landscape: WritePieceLabelsPdfLandscape(d.labels, path, d.margins); break;
        case TLabelLayout::Portrait: WritePieceLabelsPdfPortrait(d.labels, path, d.margins); break;
        }
        std::ifstream in(path, std::ios::binary);
        char head[5] = {};
        in.read(head, 4);
        EXPECT_STREQ(head, "%PDF") << d.file;
        QJsonArray labels;
        for (const TLabelData& l : d.labels) {
            QJsonArray lines;
            for (const std::string& line : LabelLines(l))
                lines.append(QString::fromStdString(line));
            labels.append(lines);
        }
        manifest.append(QJsonObject{{"file", d.file},
                                    {"layout", d.layout},
                                    {"left", d.margins.left},
                                    {"top", d.margins.top},
                                    {"labels", labels}});
    }
    std::ofstream json(folder / "labels.json", std::ios::binary);
    json << QJsonDocument(manifest).toJson().toStdString();
}

} // namespace
