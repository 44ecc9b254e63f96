// The "Print" command without a window: the sheet prepared for the picture and put back, the
// part list of sheet layouts (with and without nested parts, none for profile layouts), the
// header line, the Print folder's safety, and a failure at every step leaving the session,
// the numbering box and the alert line as they were.
#include "ExportTestSupport.h"

#include "export/PrintPicture.h"
#include "export/ProgramText.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/ExportFile.h"
#include "platform/MessageReporter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace exporttest;
namespace fs = std::filesystem;

namespace {

TPartContours Square(double x, double y, double side)
{
    auto c = NewContour();
    c->Add(x, y);
    c->Add(x + side, y);
    c->Add(x + side, y + side);
    c->Add(x, y + side);
    c->Add(x, y);
    return {c};
}

// The window's side of the command, recorded; the picture is a few fixed bytes.
class TFakePrintHost final : public TPrintPictureHost {
public:
    explicit TFakePrintHost(TNestingSession& s) : s_(s) {}

    bool PartsNumeration() override { return s_.settingsMirror->ckckEnablePartsNumeration; }
    void SetPartsNumeration(bool on) override { s_.settingsMirror->ckckEnablePartsNumeration = on; }
    void Repaint() override { ++repaints; }
    void Wait(int ms) override { waits.push_back(ms); }
    std::string Caption() override { return "Veltrop"; }
    std::string NestingTime() override { return "0 : 0 : 12"; }
    QDateTime Now() override { return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)); }
    std::string CapturePicture(const std::string& header) override
    {
        headerAtCapture = header;
        // What the view would draw at the copy.
        toolAtCapture = s_.CurrFunction;
        numerationAtCapture = s_.settingsMirror->ckckEnablePartsNumeration;
        alertAtCapture = s_.AlertLines().line111;
        for (int p = 0; p < s_.AllLoadedPartsCount; ++p)
            tableIdsAtCapture.push_back(s_.partsContoursListDXFParams[static_cast<size_t>(p)].tableID);
        if (failCapture)
            throw std::runtime_error("no picture");
        return "BMpicture";
    }
    bool OpenFile(const std::string& path) override
    {
        opened.push_back(path);
        return desktopOpens;
    }
    // The window works the figures out for the sheet as it lies: here the line given, with
    // the sheets of the parts at that moment.
    void RefreshFigures() override
    {
        std::vector<int> tableIds;
        for (int p = 0; p < s_.AllLoadedPartsCount; ++p)
            tableIds.push_back(s_.partsContoursListDXFParams[static_cast<size_t>(p)].tableID);
        tableIdsAtRefresh.push_back(tableIds);
        if (!figuresLine.empty())
            s_.ShowAlertInfo_111(figuresLine);
    }

    std::string figuresLine;
    std::vector<std::vector<int>> tableIdsAtRefresh;
    bool failCapture = false;
    bool desktopOpens = true;
    std::string headerAtCapture;
    int repaints = 0;
    std::vector<int> waits;
    std::vector<std::string> opened;
    std::string toolAtCapture, alertAtCapture;
    bool numerationAtCapture = false;
    std::vector<int> tableIdsAtCapture;

private:
    TNestingSession& s_;
};

// A 1000 x 500 sheet (currTableID 2) with five 50 mm squares apart:
//   0 nested on the sheet, 1 nested on the sheet but flagged outside it, 2 deleted,
//   3 of another sheet, 4 nested on the sheet.
class PrintPictureTest : public ::testing::Test {
public:
    void SetUp() override
    {
        s().currTableID = 2;
        s().NESTING_TYPE = "COMPLEX MIX";
        for (int i = 0; i < 5; ++i) {
            const int p = layout.AddPart(Square(0, 0, 50), 50 + 150 * i, 100);
            s().cbxPartsList[static_cast<size_t>(p)] = std::to_string(p + 1) + ". part " + std::to_string(p) + ".dxf";
            s().partsContoursListDXFParams[static_cast<size_t>(p)].tableID = 2;
            s().nestedItemsNF[static_cast<size_t>(p)] = true;
        }
        s().outOfSheetPatternIndex[1] = true;
        s().deletedPatternIndex[2] = 5;
        s().partsContoursListDXFParams[3].tableID = 1;
        s().settingsMirror->ckckEnablePartsNumeration = false;
        s().ShowAlertInfo_111("Utilisation 12 %");
        s().CurrFunction = "Move";
    }
    TNestingSession& s() { return *layout.session; }
    std::string Folder() const { return dir.File("Veltrop/Print"); }
    TPrintResult Run() { return RunPrintPicture(s(), host, layout.reporter, Folder()); }

    // The state every way out of the command leaves.
    void ExpectRestored()
    {
        EXPECT_EQ(s().CurrFunction, "Select");
        EXPECT_FALSE(s().settingsMirror->ckckEnablePartsNumeration);
        EXPECT_EQ(s().AlertLines().line111, "Utilisation 12 %");
        EXPECT_EQ(s().partsContoursListDXFParams[1].tableID, 2);
        EXPECT_EQ(s().partsContoursListDXFParams[3].tableID, 1);
        EXPECT_FALSE(s().nestedItemsNF[1]);
    }

    TLayoutSession layout;
    TTempFolder dir;
    TFakePrintHost host{*layout.session};
};

TEST_F(PrintPictureTest, NestedSheetGivesThePictureAndTheListOfTheSheetsNestedParts)
{
    const TPrintResult r = Run();
    ASSERT_EQ(r.outcome, TPrintOutcome::Written) << ::testing::PrintToString(layout.reporter.Texts());

    // At the copy the view drew the print look, with numbers and the header line, and the
    // part outside the sheet had left it.
    EXPECT_EQ(host.toolAtCapture, "Print");
    EXPECT_TRUE(host.numerationAtCapture);
    EXPECT_EQ(host.alertAtCapture, "Veltrop  07-03-2026 09:05:04     Nesting time: 0 : 0 : 12    Utilisation 12 %");
    EXPECT_EQ(host.headerAtCapture, host.alertAtCapture);
    EXPECT_EQ(host.tableIdsAtCapture, (std::vector<int>{2, -1, 2, 1, 2}));
    EXPECT_EQ(host.waits, (std::vector<int>{kPrintRepaintWaitMs, kPrintRepaintWaitMs}));
    EXPECT_EQ(s().loadingItemsDraw, 2);
    EXPECT_EQ(s().CurrIndex, -1);

    EXPECT_EQ(ReadText(r.picturePath), "BMpicture");
    EXPECT_EQ(ReadText(r.listPath), "1. part 0.dxf\r\n5. part 4.dxf\r\n");
    EXPECT_EQ(host.opened, (std::vector<std::string>{Folder() + "/NestPrint.bmp", Folder() + "/NestList.txt"}));
    ExpectRestored();
    EXPECT_EQ(layout.reporter.Count(), 0u);
}

// The header's figure is the one worked out for the sheet as printed (the figures under the
// sheet are of that sheet too), not what the alert line held before; after the command the
// figures follow the sheet as it is back.
TEST_F(PrintPictureTest, HeaderCarriesTheFiguresOfTheSheetAsPrinted)
{
    host.figuresLine = "Utilisation: 46 %   ";
    const TPrintResult r = Run();
    ASSERT_EQ(r.outcome, TPrintOutcome::Written) << ::testing::PrintToString(layout.reporter.Texts());
    EXPECT_EQ(host.headerAtCapture, "Veltrop  07-03-2026 09:05:04     Nesting time: 0 : 0 : 12    Utilisation: 46 %   ");
    ASSERT_EQ(host.tableIdsAtRefresh.size(), 2u);
    EXPECT_EQ(host.tableIdsAtRefresh[0], (std::vector<int>{2, -1, 2, 1, 2})) << "worked out for the printed sheet";
    EXPECT_EQ(host.tableIdsAtRefresh[1], (std::vector<int>{2, 2, 2, 1, 2})) << "and again for the sheet as it is back";
    EXPECT_EQ(s().AlertLines().line111, "Utilisation: 46 %   ");
}

TEST_F(PrintPictureTest, WithoutNestedPartsTheListHoldsEveryLivePartOnTheSheetArea)
{
    for (int p = 0; p < 5; ++p)
        s().nestedItemsNF[static_cast<size_t>(p)] = false;
    const TPrintResult r = Run();
    ASSERT_EQ(r.outcome, TPrintOutcome::Written);
    EXPECT_EQ(s().loadingItemsDraw, 3);
    // Part 3 lies on another sheet and is listed all the same; 1 (outside) and 2 (deleted) are not.
    EXPECT_EQ(ReadText(r.listPath), "1. part 0.dxf\r\n4. part 3.dxf\r\n5. part 4.dxf\r\n");
}

TEST_F(PrintPictureTest, PartsBesideTheSheetAreNotListed)
{
    // After a run every part carries the sheet's name and number, those parked beside the
    // sheet too: part 4 lies left of the sheet.
    MovePart(s().partsContoursList[4], -1000, 0);
    MovePart(s().PartsContoursListKERF_CHECK[4], -1000, 0);
    const TPrintResult r = Run();
    ASSERT_EQ(r.outcome, TPrintOutcome::Written);
    EXPECT_EQ(ReadText(r.listPath), "1. part 0.dxf\r\n");
}

TEST_F(PrintPictureTest, WithoutAProgramToOpenThemTheFolderIsNamed)
{
    host.desktopOpens = false;
    ASSERT_EQ(Run().outcome, TPrintOutcome::Written);
    EXPECT_EQ(layout.reporter.Texts(), std::vector<std::string>{kPrintFilesSavedText + Folder()});
}

TEST_F(PrintPictureTest, ProfileLayoutGivesThePictureOnly)
{
    s().NESTING_TYPE = "Profiles";
    const TPrintResult r = Run();
    ASSERT_EQ(r.outcome, TPrintOutcome::Written);
    EXPECT_TRUE(r.listPath.empty());
    EXPECT_FALSE(fs::exists(Folder() + "/NestList.txt"));
    EXPECT_EQ(host.opened, (std::vector<std::string>{Folder() + "/NestPrint.bmp"}));
}

TEST_F(PrintPictureTest, NoLoadedPartDoesNothing)
{
    s().AllLoadedPartsCount = 0;
    s().CurrIndex = 3;
    EXPECT_EQ(Run().outcome, TPrintOutcome::NoParts);
    EXPECT_EQ(s().CurrIndex, -1);
    EXPECT_EQ(s().CurrFunction, "Move");
    EXPECT_FALSE(fs::exists(Folder()));
    EXPECT_TRUE(host.opened.empty());
}

TEST_F(PrintPictureTest, OverlappingPartBecomesTheCurrentPart)
{
    // Part 4 moved onto part 0.
    MovePart(s().partsContoursList[4], -580, 10);
    MovePart(s().PartsContoursListKERF_CHECK[4], -580, 10);
    ASSERT_EQ(Run().outcome, TPrintOutcome::Written);
    EXPECT_EQ(s().CurrIndex, 4);
    EXPECT_GE(host.repaints, 3);
}

TEST_F(PrintPictureTest, NumberingAlreadyOnStaysOn)
{
    s().settingsMirror->ckckEnablePartsNumeration = true;
    ASSERT_EQ(Run().outcome, TPrintOutcome::Written);
    EXPECT_TRUE(s().settingsMirror->ckckEnablePartsNumeration);
}

TEST_F(PrintPictureTest, ListIsWindows1252WithCrLf)
{
    s().cbxPartsList[0] = "1. Fl\xC3\xA4" "che \xE2\x82\xAC.dxf";
    const TPrintResult r = Run();
    ASSERT_EQ(r.outcome, TPrintOutcome::Written);
    EXPECT_EQ(ReadText(r.listPath), "1. Fl\xE4" "che \x80.dxf\r\n5. part 4.dxf\r\n");
}

TEST_F(PrintPictureTest, PrintFolderIsThisUsersAloneAndItsFilesAreReplacedNotFollowed)
{
    fs::create_directories(Folder());
    ::chmod(Folder().c_str(), 0755);
    // A link planted where the list goes: it is replaced, its target left alone.
    const std::string target = dir.File("elsewhere.txt");
    { std::ofstream(target) << "keep"; }
    fs::create_symlink(target, Folder() + "/NestList.txt");
    ASSERT_EQ(Run().outcome, TPrintOutcome::Written);
    struct stat st {};
    ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(fs::is_symlink(Folder() + "/NestList.txt"));
    EXPECT_EQ(ReadText(target), "keep");
}

TEST_F(PrintPictureTest, FreshPrintFolderIsCreatedPrivate)
{
    ASSERT_EQ(Run().outcome, TPrintOutcome::Written);
    struct stat st {};
    ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A failure at one step of the command.
struct TFailureCase {
    const char* name;
    std::function<void(PrintPictureTest&, TFakePrintHost&, const std::string& folder)> arrange;
    bool pictureWritten;
};

void PrintTo(const TFailureCase& c, std::ostream* os) { *os << c.name; }

class PrintFailureTest : public PrintPictureTest, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(PrintFailureTest, RestoresEverythingAndReportsWithoutOpening)
{
    GetParam().arrange(*this, host, Folder());
    const std::string folder = std::string(GetParam().name) == "NoPrintFolder" ? std::string() : Folder();
    const TPrintResult r = RunPrintPicture(s(), host, layout.reporter, folder);
    EXPECT_EQ(r.outcome, TPrintOutcome::Failed);
    EXPECT_EQ(layout.reporter.Count(), 1u);
    EXPECT_TRUE(host.opened.empty());
    EXPECT_EQ(fs::is_regular_file(Folder() + "/NestPrint.bmp"), GetParam().pictureWritten);
    ExpectRestored();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PrintFailureTest,
    ::testing::Values(
        TFailureCase{"NoPrintFolder", [](PrintPictureTest&, TFakePrintHost&, const std::string&) {}, false},
        TFailureCase{"FolderIsAFile",
                     [](PrintPictureTest&, TFakePrintHost&, const std::string& folder) {
                         fs::create_directories(fs::path(folder).parent_path());
                         std::ofstream(folder) << "x";
                     },
                     false},
        TFailureCase{"FolderIsALink",
                     [](PrintPictureTest& t, TFakePrintHost&, const std::string& folder) {
                         fs::create_directories(fs::path(folder).parent_path());
                         fs::create_directory(t.dir.File("other"));
                         fs::create_directory_symlink(t.dir.File("other"), folder);
                     },
                     false},
        TFailureCase{"NoPicture", [](PrintPictureTest&, TFakePrintHost& h, const std::string&) { h.failCapture = true; },
                     false},
        TFailureCase{"PictureNotWritable",
                     [](PrintPictureTest&, TFakePrintHost&, const std::string& folder) {
                         fs::create_directories(folder + "/NestPrint.bmp/inside");
                     },
                     false},
        TFailureCase{"ListNotWritable",
                     [](PrintPictureTest&, TFakePrintHost&, const std::string& folder) {
                         fs::create_directories(folder + "/NestList.txt/inside");
                     },
                     true}),
    [](const ::testing::TestParamInfo<TFailureCase>& info) { return std::string(info.param.name); });

TEST(PrintHeaderText, DigitsArePaddedAndHoursRunTo24)
{
    EXPECT_EQ(PrintHeaderText("Veltrop 5", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 8)), "1 : 2 : 3", ""),
              "Veltrop 5  31-12-2026 23:59:08     Nesting time: 1 : 2 : 3    ");
}

TEST(PrintFolder, IsUnderTheUsersDataFolder)
{
    const std::string folder = PrintFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.ends_with("/Veltrop/Print")) << folder;
    EXPECT_EQ(folder.front(), '/');
}

} // namespace
