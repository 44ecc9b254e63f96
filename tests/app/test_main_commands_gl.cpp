// The main window's small commands on the real window: the help documents and pages (through
// a recording opener), the small windows of the menus, the arc point distance window, the
// deletion of the focused part and of the irregular sheet, the window's click, and drawings
// dropped on the window.
#include "../canvas/CanvasTestUtil.h"
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "app/HelpDocuments.h"
#include "app/PartToolsActions.h"
#include "app/UtilisationWindows.h"
#include "canvas/ToolButtons.h"
#include "geometry/LayoutServices.h"
#include "platform/UrlOpener.h"
#include "settings/dialogs/SmallDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using canvas_test::Rect;

// Creates or overwrites a file. The short default text is enough where only the presence of the
// file matters. A failed ASSERT leaves this helper only, not the calling test, which then runs on
// without the file.
void WriteFile(const QString& path, const QByteArray& text = "<html></html>")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class MainCommandsGL : public TShownTestWindow {
protected:
    // Finds the action by its object name and triggers it as a click in the menu would. The call
    // returns only when the command is done, so for a modal window AnswerModal must be called
    // first. As in any void helper, the ASSERT ends only this function.
    void Trigger(const char* action)
    {
        QAction* a = w->findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // Answers the next modal window once it shows: the check sees it first.
    void AnswerModal(std::function<void(QDialog&)> answer)
    {
        // The timer fires inside the event loop that the modal window runs, which is why it is set
        // before the command. The answer is captured by copy because this function has returned by
        // then, and with the window as context the call is dropped if the window is destroyed
        // first. If no dialog is modal after 50 ms the answer is never run, so a test should note
        // that it was.
        QTimer::singleShot(50, w.get(), [answer] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                answer(*d);
        });
    }

    // Keeps the addresses the commands ask to open, in order; its answer field is what the command
    // is told about success.
    TRecordingUrlOpener opener;
};

// ------------------------------------------------------------------------- help documents

struct THelpEntryCase {
    const char* name;
    // Object name of the menu action; an empty string makes the test call the handler of the help
    // button instead.
    const char* action;
    const char* document;  // the name the command asks for
    const char* page;      // the file of ours that answers it
};

class HelpEntryGL : public MainCommandsGL, public ::testing::WithParamInterface<THelpEntryCase> {};

// Runs the same command twice, first over an empty help folder and then with the page in it, so
// both outcomes are seen with nothing else changed between them.
TEST_P(HelpEntryGL, OpensTheResolvedAbsoluteFileAndNamesAMissingOne)
{
    const THelpEntryCase& c = GetParam();
    QTemporaryDir dir;
    // Redirects the help folder for the length of the test. Declared after the temporary folder,
    // it is destroyed before it, so the override never points to a folder already removed.
    const THelpDocumentsFolderScope folder(dir.path());
    const auto run = [&] {
        if (*c.action)
            Trigger(c.action);
        else
            w->tbntHelpClick();
    };
    // Missing: a message naming the document, nothing opened.
    run();
    EXPECT_TRUE(opener.opened.empty());
    ASSERT_EQ(reporter.Count(), 1u);
    // The message must carry the name the command asks for, such as DragAndDropParts.png, and not
    // that of the page which stands in for it.
    EXPECT_TRUE(reporter.Contains(c.document)) << reporter.Texts().front();
    // Installed: the absolute path of our page goes to the opener.
    WriteFile(dir.filePath(QLatin1String(c.page)));
    // Only the page has been written, so for the entries that ask for a .png or .pdf this run also
    // goes through the replacement by the .html of the same name.
    run();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_TRUE(opener.opened[0].isLocalFile());
    EXPECT_TRUE(QFileInfo(opener.opened[0].toLocalFile()).isAbsolute());
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(QDir(dir.path()).absoluteFilePath(QLatin1String(c.page))));
    // The count is still the 1 from the first run: a document that opens adds no message.
    EXPECT_EQ(reporter.Count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    MenuPictures, HelpEntryGL,
    ::testing::Values(
        THelpEntryCase{"DeleteSelectedParts", "Howtodeleteselectedparts1", "DeleteOnlySelectedParts.png",
                       "DeleteOnlySelectedParts.html"},
        THelpEntryCase{"CutLargeParts", "miHowToCutLargeParts", "HowTo-Cut-Trim-LargeParts.png",
                       "HowTo-Cut-Trim-LargeParts.html"},
        THelpEntryCase{"IrregularSheet", "miIrregularsheetnesting", "IrregularSheetNesting.png",
                       "IrregularSheetNesting.html"},
        THelpEntryCase{"DragAndDrop", "Draganddropparts1", "DragAndDropParts.png", "DragAndDropParts.html"},
        THelpEntryCase{"KeyboardAndMouse", "miKeyboardAndMouse", "KeyboardAndMouse.html", "KeyboardAndMouse.html"},
        // With no web page configured, our own page on preparing drawings.
        THelpEntryCase{"PrepareDrawings", "HowtopreparedxfforNestingandCAMCNC1", "PrepareDrawings.html",
                       "PrepareDrawings.html"},
        // The toolbar's Help button (no action): the manual.
        THelpEntryCase{"Manual", "", "Veltrop-Manual.pdf", "Veltrop-Manual.html"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TNameCase {
    const char* name;
    const char* asked;
    const char* expected;  // file name in the folder, or "" for refused / not found
};

class HelpDocumentPathTest : public ::testing::TestWithParam<TNameCase> {};

// Each case asks for one name in a folder with the same contents, and gets either the absolute
// path of a file directly in it or an empty string.
TEST_P(HelpDocumentPathTest, ResolvesOnlyPlainNamesInTheHelpFolder)
{
    QTemporaryDir dir;
    const THelpDocumentsFolderScope folder(dir.path());
    WriteFile(dir.filePath(QStringLiteral("Page.html")));
    // Picture exists both as .png and as .html, so asking for the .png shows that the file itself
    // comes before its page; Page has only the .html and shows the replacement.
    WriteFile(dir.filePath(QStringLiteral("Picture.png")));
    WriteFile(dir.filePath(QStringLiteral("Picture.html")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    // This file really exists, so the empty answer for "sub/Inner.html" comes from the folder in
    // the name and not from a missing file.
    WriteFile(dir.filePath(QStringLiteral("sub/Inner.html")));
    const TNameCase& c = GetParam();
    // An empty expectation becomes a null QString, which compares equal to any empty string, so
    // refused and not found are checked alike.
    const QString expected = *c.expected ? QDir(dir.path()).absoluteFilePath(QLatin1String(c.expected)) : QString();
    EXPECT_EQ(HelpDocumentPath(QString::fromUtf8(c.asked)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HelpDocumentPathTest,
    ::testing::Values(TNameCase{"Plain", "Page.html", "Page.html"},
                      TNameCase{"PictureItselfWhenPresent", "Picture.png", "Picture.png"},
                      TNameCase{"PageStandsInForAMissingPicture", "Page.png", "Page.html"},
                      TNameCase{"PageStandsInForAMissingManual", "Page.pdf", "Page.html"},
                      TNameCase{"Missing", "Nothing.png", ""}, TNameCase{"Empty", "", ""},
                      TNameCase{"SubFolder", "sub/Inner.html", ""}, TNameCase{"Parent", "../Page.html", ""},
                      TNameCase{"DotDotInside", "Page..html", ""}, TNameCase{"Backslash", "sub\\Inner.html", ""},
                      TNameCase{"AbsolutePath", "/etc/passwd", ""}, TNameCase{"Dot", ".", ""},
                      TNameCase{"FolderItself", "sub", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpDocuments, ABareNameIsNeverResolvedAgainstTheCurrentFolder)
{
    QTemporaryDir current, help;
    // The file lies only in the current folder while the help folder is empty, so any path
    // returned would have to come from a lookup in the wrong place.
    WriteFile(QDir(current.path()).filePath(QStringLiteral("Only.html")));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    const THelpDocumentsFolderScope folder(help.path());
    EXPECT_TRUE(HelpDocumentPath(QStringLiteral("Only.html")).isEmpty());
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow, and before the temporary folder is removed at the end of the scope.
    QDir::setCurrent(previous);
}

TEST(HelpDocuments, TheBuildTreeHoldsEveryDocumentTheMenusOpen)
{
    // No override: the folder beside the program (the test runs from the program's folder).
    EXPECT_EQ(HelpDocumentsFolder(), QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("help")));
    // Names as the commands ask for them; a .png or .pdf here counts as found when its .html page
    // is there. The entries of HelpFileEntries are added below from the table itself, so a new row
    // in it is checked without a change here.
    std::vector<QString> names = {QStringLiteral("DeleteOnlySelectedParts.png"),
                                  QStringLiteral("HowTo-Cut-Trim-LargeParts.png"),
                                  QStringLiteral("IrregularSheetNesting.png"),
                                  QStringLiteral("DragAndDropParts.png"),
                                  QStringLiteral("PrepareDrawings.html"),
                                  QStringLiteral("ChainNesting.png"),
                                  QStringLiteral("CuttingPreview.png"),
                                  QStringLiteral("SheetCamTNGManual.pdf"),
                                  QStringLiteral("6-Steps-nesting.png"),
                                  QString::fromLatin1(ManualFileName)};
    for (const THelpFileEntry& e : HelpFileEntries)
        names.push_back(QString::fromLatin1(e.fileName));
    // EXPECT and not ASSERT, so one run names every document that is missing.
    for (const QString& n : names)
        EXPECT_FALSE(HelpDocumentPath(n).isEmpty()) << n.toStdString();
}

// The help menu as the user opens it: each entry opens the installed page about what its
// caption names (or the section of a page about it).
TEST_F(MainCommandsGL, HelpMenuEntriesOpenThePagesTheyName)
{
    // One case has no section and one has, which gives the two ways of finding the heading further
    // down. The caption is compared letter for letter with the text of the menu entry.
    struct TMenuCase {
        const char* caption;
        const char* page;
        const char* section; // the anchor of the section, or ""
        const char* about;   // words of the page's or section's heading
    };
    const TMenuCase cases[] = {
        {"Keyboard and mouse", "KeyboardAndMouse.html", "", "Keyboard and mouse"},
        {"Veltrop / SheetCam (Rotary Plasma plugin) - Manual", "Veltrop-Profiles-module-Manual.html", "rotary-plasma",
         "rotary plasma plugin"},
    };
    for (const TMenuCase& c : cases) {
        // Only the actions directly in the user guide menu are searched, not those of submenus. A
        // changed caption leaves this null and fails with the caption in the message.
        QAction* entry = nullptr;
        for (QAction* a : w->pmUserGuide->actions())
            if (a->text() == QLatin1String(c.caption))
                entry = a;
        ASSERT_NE(entry, nullptr) << c.caption;
        // Cleared for each case, so that a size of 1 below means one address from this entry
        // alone.
        opener.opened.clear();
        entry->trigger();
        ASSERT_EQ(opener.opened.size(), 1u) << c.caption << ": " << ::testing::PrintToString(reporter.Texts());
        const QUrl url = opener.opened[0];
        EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), QLatin1String(c.page)) << c.caption;
        // The section travels as the fragment of the address, apart from the path, so the file
        // name above is compared without it.
        EXPECT_EQ(url.fragment(), QLatin1String(c.section)) << c.caption;
        QFile f(url.toLocalFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << url.toString().toStdString();
        const QString page = QString::fromUtf8(f.readAll());
        // The heading of the section the address names (the page's title without a section).
        const QString tag = *c.section ? QStringLiteral("id=\"%1\"").arg(QLatin1String(c.section)) : QStringLiteral("<h1");
        const qsizetype at = page.indexOf(tag);
        ASSERT_GE(at, 0) << c.caption << ": no " << tag.toStdString();
        // Takes the text from the tag up to the next '<'. The search starts at at + 1 because
        // without a section the text found is "<h1", whose own '<' would otherwise end the piece
        // at length 0. Markup inside the heading cuts it short, so the expected words must come
        // before it.
        const QString heading = page.mid(at, page.indexOf(QLatin1Char('<'), at + 1) - at);
        EXPECT_TRUE(heading.contains(QLatin1String(c.about), Qt::CaseInsensitive)) << heading.toStdString();
    }
    EXPECT_EQ(reporter.Count(), 0u) << ::testing::PrintToString(reporter.Texts());
}

// The page exists and its address reaches the opener, which answers false. The message must then
// name the .png the command asked for, although the .html was the file handed over.
TEST_F(MainCommandsGL, DesktopRefusingADocumentIsReported)
{
    QTemporaryDir dir;
    const THelpDocumentsFolderScope folder(dir.path());
    WriteFile(dir.filePath(QStringLiteral("DragAndDropParts.html")));
    opener.answer = false;
    Trigger("Draganddropparts1");
    EXPECT_EQ(opener.opened.size(), 1u);
    EXPECT_TRUE(reporter.Contains("DragAndDropParts.png"));
}

TEST_F(MainCommandsGL, WebPagesOpenOnlyHttpAddresses)
{
    // A configured address takes the place of the local page that the same command opens in the
    // help entry cases.
    w->prepareDrawingsAddress = QStringLiteral("https://help.example.com/prepare-dxf");
    Trigger("HowtopreparedxfforNestingandCAMCNC1");
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].toString(), QStringLiteral("https://help.example.com/prepare-dxf"));
    // The default download page of the free CAD program.
    Trigger("DraftSight1");
    ASSERT_EQ(opener.opened.size(), 2u);
    // Only the scheme is checked, so the default address can change without touching this test.
    EXPECT_EQ(opener.opened[1].scheme(), QStringLiteral("https"));
    // A configured address that is no web page is refused and named.
    w->cadDownloadAddress = QStringLiteral("file:///etc/passwd");
    Trigger("DraftSight1");
    // Still 2: the address is turned down before it reaches the opener, and not merely reported
    // after a failed attempt.
    EXPECT_EQ(opener.opened.size(), 2u);
    EXPECT_TRUE(reporter.Contains("file:///etc/passwd"));
}

// ------------------------------------------------------------------------- small windows

struct TWindowCase {
    const char* name;
    const char* action;
    // A function and not a pointer, because the parameters are built before any test has made its
    // main window; it is called once that window exists.
    std::function<QWidget*(TfrmNestingTable&)> window;
};

class MenuWindowGL : public MainCommandsGL, public ::testing::WithParamInterface<TWindowCase> {};

TEST_P(MenuWindowGL, EntryShowsItsWindowNotModal)
{
    QWidget* window = GetParam().window(*w);
    ASSERT_NE(window, nullptr);
    // Without this check a window already showing would make the test pass even if the command did
    // nothing.
    ASSERT_FALSE(window->isVisible());
    // No answer is prepared for a modal window here. A command that ran its window modally would
    // not return from this call, so reaching the next line already says something about it.
    Trigger(GetParam().action);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    window->hide();
}

INSTANTIATE_TEST_SUITE_P(
    Menus, MenuWindowGL,
    ::testing::Values(
        TWindowCase{"Feedback", "miFeedback", [](TfrmNestingTable& t) -> QWidget* { return t.partTools->frmFeedback; }},
        TWindowCase{"DuplicateType", "miDuplicateMode",
                    [](TfrmNestingTable& t) -> QWidget* { return t.partTools->frmDuplicateType; }},
        TWindowCase{"NestingAreaReport", "sbmNestingarea",
                    [](TfrmNestingTable& t) -> QWidget* { return t.frmUtilisationReport; }},
        TWindowCase{"SheetAreaReport", "sbmTotalSheet",
                    [](TfrmNestingTable& t) -> QWidget* { return t.frmUtilisationReport; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------------- arc point distance

struct TArcCase {
    const char* name;
    const char* system;
    double before;       // ARC_POINTS_DISTANCE, mm
    const char* shown;   // the window's field when it opens
    const char* label;
    const char* typed;   // nullptr: Cancel
    double after;        // mm
};

class ArcDistanceGL : public MainCommandsGL, public ::testing::WithParamInterface<TArcCase> {};

// The field shows the distance in the unit of the measurement system while ARC_POINTS_DISTANCE
// stays in millimetres, so each case goes through the conversion when the window opens and, with
// OK, once more on the way back.
TEST_P(ArcDistanceGL, OkTakesTheValueAndCancelKeepsIt)
{
    const TArcCase& c = GetParam();
    w->MeasurementSystem = c.system;
    w->ARC_POINTS_DISTANCE = c.before;
    QString shown, label;
    bool answered = false;
    // Capturing the locals by reference works because Trigger below does not return before the
    // dialog is closed, so they are still alive when the answer runs.
    AnswerModal([&](QDialog& d) {
        auto* dialog = dynamic_cast<TfrmPointsDistanceLoadingDXF*>(&d);
        if (!dialog) {
            // Any other modal dialog is closed at once, so that Trigger returns and the test fails
            // on answered instead of hanging.
            d.reject();
            return;
        }
        answered = true;
        shown = dialog->edit->text();
        label = dialog->label->text();
        if (c.typed) {
            dialog->edit->setText(QLatin1String(c.typed));
            // Clicking the button sends the typed text through the window's own reading of the
            // field, which a direct accept() might pass by.
            dialog->btnOk->click();
        } else {
            dialog->reject();
        }
    });
    Trigger("miArcCirclepointsdistance");
    ASSERT_TRUE(answered);
    EXPECT_EQ(shown, QLatin1String(c.shown));
    EXPECT_EQ(label, QLatin1String(c.label));
    // For ImperialOk, 2.54 mm shows as 0.1 in, and the typed 0.02 in comes back as 0.02 × 25.4 =
    // 0.508 mm. The margin covers only the rounding of that product. After Cancel the value must
    // be the one from before.
    EXPECT_NEAR(w->ARC_POINTS_DISTANCE, c.after, 1e-12);
    EXPECT_EQ(reporter.Count(), 0u);
    // The window is freed with the command.
    EXPECT_EQ(w->findChild<QDialog*>(QStringLiteral("frmPointsDistanceLoadingDXF")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ArcDistanceGL,
    ::testing::Values(TArcCase{"MetricOk", "METRIC", 0.7, "0.7", "Points distance (mm)", "0.25", 0.25},
                      TArcCase{"MetricCancelKeeps", "METRIC", 0.7, "0.7", "Points distance (mm)", nullptr, 0.7},
                      TArcCase{"ImperialOk", "IMPERIAL", 2.54, "0.1", "Points distance (inches)", "0.02", 0.508},
                      TArcCase{"ImperialCancelKeeps", "IMPERIAL", 2.54, "0.1", "Points distance (inches)", nullptr,
                               2.54}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainCommandsGL, ArcDistanceReaderWithoutDatabaseGivesTheSessionsValueOrItsFloor)
{
    w->ARC_POINTS_DISTANCE = 0.35;
    EXPECT_EQ(w->GetCirclePointsDistanceParameter(), 0.35);
    // A distance of zero gives the floor of 0.1 instead.
    w->ARC_POINTS_DISTANCE = 0.0;
    EXPECT_EQ(w->GetCirclePointsDistanceParameter(), 0.1);
    // Every ordered comparison with NaN is false, so a plain "less than 0.1" test would let it
    // through; the reader has to catch it and give the floor as well.
    w->ARC_POINTS_DISTANCE = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(w->GetCirclePointsDistanceParameter(), 0.1);
}

// ------------------------------------------------------------------------- deletions

// What a deletion may change, to compare before and after.
struct TDeletionState {
    int loaded = 0;
    int nestingCount = 0;
    std::vector<int32_t> deleted;
    std::vector<std::string> list;
    QStringList labels;
    std::vector<bool> buttonsEnabled;
    // The defaulted comparison goes through every member, so a field added here is compared
    // without further work, as long as DeletionState fills it.
    bool operator==(const TDeletionState&) const = default;
};

// Takes copies of the values, so the state from before a command is not altered by it.
TDeletionState DeletionState(TfrmNestingTable& w)
{
    TDeletionState s;
    s.loaded = w.AllLoadedPartsCount;
    s.nestingCount = w.itemsNestingCount;
    s.deleted = w.deletedPatternIndex;
    // The cast makes the name lookup start in TNestingSession, so this is the session's
    // cbxPartsList, a list of strings.
    s.list = static_cast<TNestingSession&>(w).cbxPartsList;
    s.labels = {w.lblApproximateArea->text(), w.lblApproximateItemsWeight->text(), w.lblScrapMaterial->text()};
    // The button of a deleted part is disabled, so these flags show a deletion even where the
    // counts stay the same.
    for (QPushButton* b : w.buttonPatternsLayouts)
        s.buttonsEnabled.push_back(b->isEnabled());
    return s;
}

struct TNoFocusCase {
    const char* name;
    int parts;
    int focused;
};

class DeleteFocusedNothingGL : public MainCommandsGL, public ::testing::WithParamInterface<TNoFocusCase> {};

// Each case gives a focus index that names no part: -1, 0 with no parts loaded, and 5 where only 0
// and 1 exist. The command must notice this before it uses the index.
TEST_P(DeleteFocusedNothingGL, ChangesNothing)
{
    // Each part is moved on by 300, so part 0 runs from 100 to 300 and part 1 from 400 to 600, and
    // they do not touch.
    for (int i = 0; i < GetParam().parts; ++i)
        AddTestPart(*w, Rect(100 + 300 * i, 100, 300 + 300 * i, 200), "plate" + std::to_string(i));
    // Set after the parts are added, so that the case alone decides the focus.
    w->CurrIndex = GetParam().focused;
    // Made-up texts that no count would give for these parts: a report recalculated by the command
    // would replace them and show up in the comparison.
    w->lblApproximateArea->setText(QStringLiteral("Area: 1 m2"));
    w->lblApproximateItemsWeight->setText(QStringLiteral("Weight: 2 kg"));
    w->lblScrapMaterial->setText(QStringLiteral("Scrap: 3 %"));
    const TDeletionState before = DeletionState(*w);
    Trigger("miDeleteFocusedPart");
    EXPECT_TRUE(DeletionState(*w) == before);
    EXPECT_EQ(w->CurrIndex, GetParam().focused);
    EXPECT_EQ(reporter.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteFocusedNothingGL,
                         ::testing::Values(TNoFocusCase{"NoneFocused", 2, -1}, TNoFocusCase{"NoPartAtAll", 0, 0},
                                           TNoFocusCase{"FocusBeyondTheParts", 2, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainCommandsGL, DeleteFocusedPartDeletesItAndRecountsTheReport)
{
    AddTestPart(*w, Rect(100, 100, 300, 200), "first");
    AddTestPart(*w, Rect(400, 100, 600, 200), "second");
    // The second part is focused, so a command that took the first one, or index 0 by default,
    // would be caught by the two checks on deletedPatternIndex.
    w->CurrIndex = 1;
    const QString stale = QStringLiteral("Area: 1 m2");
    w->lblApproximateArea->setText(stale);
    w->lblUtilisation->setText(QStringLiteral("99"));
    Trigger("miDeleteFocusedPart");
    // A deleted part is marked by its own index in its place of the list, and one still in use by
    // -1.
    EXPECT_EQ(w->deletedPatternIndex[1], 1);
    EXPECT_EQ(w->deletedPatternIndex[0], -1);
    EXPECT_FALSE(w->buttonPatternsLayouts[1]->isEnabled());
    // The part is only marked and not taken out, so the count stays 2 and the indices of the other
    // parts remain valid.
    EXPECT_EQ(w->AllLoadedPartsCount, 2);
    // The figures are those of the layout after the deletion, at once.
    const QString area = w->lblApproximateArea->text(), utilisation = w->lblUtilisation->text();
    EXPECT_NE(area, stale);
    EXPECT_NE(utilisation, QStringLiteral("99"));
    // Asks for the report again and expects the same texts. If the deletion had left figures from
    // an earlier state, this fresh calculation would change them.
    w->ShowAreaReport("NESTING AREA", false);
    EXPECT_EQ(w->lblApproximateArea->text(), area);
    EXPECT_EQ(w->lblUtilisation->text(), utilisation);
}

TEST_F(MainCommandsGL, DeleteIrregularSheetWithoutOneChangesNothing)
{
    // The mode is on but no outline has been created. IrregularSheetCreated decides here, so the
    // command must also leave the mode as it is.
    w->IsIrregularSheetNesting = true;
    w->IrregularSheetCreated = false;
    Trigger("miDeleteirregularsheet");
    EXPECT_TRUE(w->IsIrregularSheetNesting);
    EXPECT_FALSE(w->IrregularSheetCreated);
    EXPECT_TRUE(w->irregularSheet.empty());
}

TEST_F(MainCommandsGL, DeleteIrregularSheetDropsTheOutlineAndTakesTheModeFromTheSheet)
{
    // The first point is repeated at the end, so the outline is closed.
    const TockePatternsLayouts outline{{0, 0}, {1000, 0}, {1000, 800}, {0, 0}};
    // One code without the word and one with it in lower case. After the deletion the mode follows
    // the code of the chosen sheet, so it goes off for "S3000" and stays on for "irregular
    // remnant".
    for (const char* code : {"S3000", "irregular remnant"}) {
        SCOPED_TRACE(code);
        w->sheetRows = {TSheetRow{1, QStringLiteral("sheet"), 3000, 1500, QString::fromLatin1(code), -1, -1}};
        // With its signals blocked the combo can be refilled without running the change handler,
        // which sets the irregular mode itself. They are released again before the command, which
        // needs entry 0 of the combo to match the single row of sheetRows.
        w->cbxTableDimensions->blockSignals(true);
        w->cbxTableDimensions->clear();
        w->cbxTableDimensions->addItem(QStringLiteral("sheet"));
        w->cbxTableDimensions->setCurrentIndex(0);
        w->cbxTableDimensions->blockSignals(false);
        // Filled anew in each round, because the deletion in the round before has emptied all
        // three lists.
        w->irregularSheetOriginal = outline;
        w->irregularSheet = outline;
        w->irregularAdjustmentPoints = {{0, 0}, {1000, 0}};
        w->IrregularSheetCreated = true;
        w->IsIrregularSheetNesting = true;
        Trigger("miDeleteirregularsheet");
        EXPECT_TRUE(w->irregularSheetOriginal.empty());
        EXPECT_TRUE(w->irregularSheet.empty());
        EXPECT_TRUE(w->irregularAdjustmentPoints.empty());
        EXPECT_FALSE(w->IrregularSheetCreated);
        // True for the second code only, as the two codes are the only difference between the
        // rounds.
        EXPECT_EQ(w->IsIrregularSheetNesting, std::string(code) != "S3000");
    }
}

// ------------------------------------------------------------------------- window events

TEST_F(MainCommandsGL, ClickEndsTheTransientModes)
{
    w->duplicateMode = true;
    w->mouseWheelActive = true;
    w->buttonDoubleClick = true;
    // No events are handled between here and FormClick, so neither timer can run out on its own;
    // if they are inactive afterwards, the click has stopped them.
    w->timerRotation->start(1000);
    w->TimerAfterFileOpen->start(1000);
    w->CurrIndex = -1;
    w->lboxFocusedParts->setVisible(true);
    // Disabled by hand, so that finding it enabled below is the work of the click.
    w->cbxNestingType->setEnabled(false);
    w->FormClick();
    EXPECT_FALSE(w->duplicateMode);
    EXPECT_FALSE(w->mouseWheelActive);
    EXPECT_FALSE(w->buttonDoubleClick);
    EXPECT_FALSE(w->timerRotation->isActive());
    EXPECT_FALSE(w->TimerAfterFileOpen->isActive());
    EXPECT_FALSE(w->lboxFocusedParts->isVisible());
    EXPECT_TRUE(w->cbxNestingType->isEnabled());
    EXPECT_EQ(w->loadingItemsDraw, 3);
    EXPECT_TRUE(w->checkOverlapedScrapSheet);
}

class DropGL : public MainCommandsGL {
protected:
    // Drags the files over the window and drops them; true when the window took the drop.
    bool Drop(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        const QPoint at = w->rect().center();
        // The three events go out in the order of a real drag: enter, move, drop. A window that
        // refuses the enter event would get no drop, so the helper stops there with false.
        // sendEvent handles each event before it returns, so the data and the events may live on
        // the stack.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &drop);
        // Tells only that the window took the drop, not that a drawing was opened; files of
        // another kind are taken too and then refused with a message.
        return drop.isAccepted();
    }
    int dialogCalls = 0;
};

TEST_F(DropGL, ADroppedDrawingOpensThroughTheOpenCommand)
{
    // Stands in for the file dialog, counts its calls and answers like a cancelled one, with no
    // files. The test can thus tell whether the drop ever asked for it.
    w->openDrawingFilesDialog = [this](QWidget*, const QString&, const QString&, const QString&) {
        ++dialogCalls;
        return QStringList{};
    };
    EXPECT_TRUE(w->acceptDrops());
    ASSERT_TRUE(Drop({DxfFixture("lines_square_r12.dxf")}));
    // The parts are not taken to be loaded when the drop returns, so the test waits for the count,
    // for up to 5 seconds.
    VLT_WAIT_VERIFY(w->AllLoadedPartsCount == 1, 5000);
    ASSERT_EQ(w->buttonPatternsLayouts.size(), 1u);
    EXPECT_EQ(w->buttonPatternsLayouts[0]->toolTip(), QStringLiteral("1. lines_square_r12.dxf - Part"));
    // The drop answered the command's dialog; the window's own dialog is back afterwards.
    EXPECT_EQ(dialogCalls, 0);
    // If the drop had left its own answer in place of the dialog, this click would open the
    // dropped file again and the counter would stay at 0.
    w->tbtnFile->click();
    EXPECT_EQ(dialogCalls, 1);
    // A second drop appends after the parts already loaded.
    ASSERT_TRUE(Drop({DxfFixture("arc_slot.dxf")}));
    VLT_WAIT_VERIFY(w->AllLoadedPartsCount == 2, 5000);
}

TEST_F(DropGL, OtherFilesAreRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    // The text begins like a drawing but has another extension, and a folder is dropped with it,
    // so neither counts as a .dxf file.
    WriteFile(text, "0\nSECTION\n");
    ASSERT_TRUE(Drop({text, dir.path()}));
    // Gives an opening that was put off to the event loop time to start, so that the count of 0 is
    // not merely read too early.
    QTest::qWait(50);
    EXPECT_EQ(w->AllLoadedPartsCount, 0);
    // Two refused paths give one message together, not one for each.
    EXPECT_EQ(reporter.Count(), 1u);
    EXPECT_TRUE(reporter.Contains(".dxf"));
}

} // namespace
