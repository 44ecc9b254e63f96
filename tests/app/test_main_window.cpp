// The main window against a fresh database: caption, layout, translated controls after a
// language switch, first activation, close with workers stopped and the backup written.
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "ViewPixels.h"
#include "WindowTextRoom.h"
#include "app/LanguageApply.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "settings/dialogs/SettingsDialog.h"
#include "settings/SettingsStore.h"
#include "platform/MessageReporter.h"
#include "platform/VltThread.h"
#include "nesting/RunControl.h"
#include "../settings/SettingsTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

namespace {

// German for a few text numbers, nothing for the rest (English fallback).
class TFakeLanguage final : public ILanguageSource {
public:
    // Tests write this number directly and then call SetLanguage(); changing it alone leaves the
    // captions on screen as they are. 7 selects the German rows, and any other value leaves the
    // English ones.
    int language = 0;
    int CurrentLanguage() override { return language; }
    std::vector<TLanguageRow> Rows(int lang) override
    {
        std::vector<TLanguageRow> rows = {
            {200, std::string(), "Open .dxf"},
            {201, std::string(), "Settings"},
            {209, std::string(), "Autonest"},
            {210, std::string(), "Delete nested parts"},
            {222, std::string(), "Sheet Dimensions"},
            {230, std::string(), "Check for update"},
            {220, std::string(), "Triangular\nRectangular\nComplex mix\nProfiles\nProfiles (full layout)"},
            {221, std::string(), "Nest parts in holes\nExclude parts in holes"},
        };
        // The German texts are put in by position, not by text number, so the order of the table
        // above matters: text 230 stands before 220, which makes rows[5] the update text and
        // rows[6] the nesting types. A row inserted in the middle would shift the texts after it
        // onto wrong numbers.
        if (lang == 7) {
            rows[0].text = "Öffnen .dxf";
            rows[1].text = "Einstellungen";
            rows[2].text = "Automatisch";
            rows[3].text = "Verschachtelte Teile löschen";
            rows[4].text = "Blechformate";
            rows[5].text = "Nach Updates suchen";
            rows[6].text = "Dreieckig\nRechteckig\nKomplex\nProfile\nProfile (voll)";
            rows[7].text = "Teile in Löcher\nKeine Teile in Löcher";
        }
        return rows;
    }
};

// The title the X server holds for a window (_NET_WM_NAME, as the window manager shows it),
// empty when it cannot be read.
QString ShownTitle(QWidget* w)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // The native interface is null when Qt does not run on its X11 platform, and windowHandle() is
    // null until the widget has a native window. Both give an empty title, which a caller waiting
    // for a real caption sees as not yet shown.
    if (!x11 || !w->windowHandle())
        return QString();
    xcb_connection_t* c = x11->connection();
    // The second argument 0 lets the server create the atom if it does not exist yet. The reply is
    // allocated by xcb with malloc and is released with free; a failed request gives a null reply
    // and so XCB_ATOM_NONE.
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
        std::free(r);
        return a;
    };
    const xcb_atom_t netWmName = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING");
    // The call waits for the server's answer. The first 0 keeps the property in place after
    // reading, and the length 1024 counts 32-bit units, so up to 4096 bytes of title come back.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(w->winId()), netWmName, utf8, 0, 1024), nullptr);
    QString title;
    if (r) {
        // The property bytes carry no terminating null, so the length has to be passed along. A
        // property that is absent or of another type has length 0 and yields an empty title.
        title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
    }
    return title;
}

// Searches the whole tree below root and returns null if no child has that name and type. The
// caller here uses the result without a check, so a renamed control ends the test run instead of
// failing one expectation.
template <typename T>
T* Child(QObject* root, const char* name)
{
    return root->findChild<T*>(QString::fromLatin1(name));
}

// Gives each test its own temporary directory, reporter and fake language. The window options
// refer to these members, so a test deletes its window before it returns. A directory declared
// first is also destroyed last, after the other two.
class MainWindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    TRecordingReporter reporter_;
    TFakeLanguage language_;

    // Each call names the same directory, so a second window, or a settings database opened on its
    // own in the same test, works on the same stored data.
    TMainWindowOptions Options()
    {
        TMainWindowOptions o = DatabaseTestWindowOptions(reporter_, dir_.path());
        // Only the address is handed over: a later change of language_.language reaches a window
        // that already exists. Tests that want the texts of the settings database set this pointer
        // to null after the call.
        o.languageSource = &language_;
        return o;
    }
    QString BackupPath() const { return dir_.filePath(QStringLiteral("backup/VELTROP.FDB")); }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no window is
        // built on a directory that could not be made.
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("work")));
    }
};

} // namespace

TEST_F(MainWindowTest, StartsTranslatesAndClosesWithBackup)
{
    // The window lives on the heap and is deleted by hand at the end, because its threads and
    // database are still examined after close(). Closing must therefore not delete it.
    auto* w = new TfrmNestingTable(Options());
    ASSERT_NE(w->Database(), nullptr);
    EXPECT_TRUE(w->Database()->IsOpen()) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_TRUE(w->Database()->CreatedThisRun());

    ASSERT_TRUE(ShowAndAwaitFirstActivation(*w));

    // A normal window opens over its monitor's whole work area (less its frame), so the sheet,
    // the tool bars and the part panels are all on screen from the start.
    if (!(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && w->screen()) {
        const QRect area = w->screen()->availableGeometry();
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << frame.width() << " x " << frame.height();
        // The product is formed before the division to keep whole numbers exact enough: a work
        // area of 1920 x 1080 asks for a frame of at least 1824 x 1026. The remaining 5 percent
        // leaves room for rounding and frame differences between window managers.
        EXPECT_GE(frame.width(), area.width() * 95 / 100);
        EXPECT_GE(frame.height(), area.height() * 95 / 100);
    }

    // Caption with its two trailing blanks. Each window's title shows as it is set: the
    // program's name is not added to it again (the settings dialog reads "Veltrop", not
    // "Veltrop — Veltrop 3.2.3").
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Veltrop 3.2.3  "));
    ASSERT_NE(w->frmSettings, nullptr);
    w->frmSettings->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->frmSettings));
    // The title travels to the X server on its own time after the window is shown, so it is polled
    // for up to two seconds. The comparison is exact and includes the two trailing blanks of the
    // main caption.
    for (QWidget* shown : {static_cast<QWidget*>(w), static_cast<QWidget*>(w->frmSettings)}) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return ShownTitle(shown) == shown->windowTitle(); }, 2000))
            << "\"" << ShownTitle(shown).toStdString() << "\" for \"" << shown->windowTitle().toStdString() << "\"";
    }
    w->frmSettings->hide();

    // The session after start-up.
    EXPECT_EQ(w->AllLoadedPartsCount, 0);
    EXPECT_EQ(w->CurrIndex, -1);
    EXPECT_EQ(w->CurrFunction, "Select");
    EXPECT_EQ(w->MeasureSysCalculation, "METRIC");
    EXPECT_DOUBLE_EQ(w->ARC_POINTS_DISTANCE, 0.5) << "the stored arc distance of the seeded database, read at start";
    // -1 after the window's creation; the settings dialog's loading, which follows it,
    // selects the stored kerf entry (the first one in the seeded database).
    EXPECT_EQ(w->kerfWidthIndex, 0);
    EXPECT_NE(w->reporter, nullptr);
    for (TVltThread* t : {w->BMDThread1, w->BMDThread2, w->BMDThread3, w->BMDThreadPoredak}) {
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->Running());
    }
    EXPECT_EQ(w->BMDThread1->Priority(), TVltThreadPriority::Higher);
    EXPECT_EQ(w->BMDThread2->Priority(), TVltThreadPriority::Normal);
    EXPECT_EQ(w->BMDThreadPoredak->Name(), QStringLiteral("BMDThreadPoredak"));

    // First activation: colours, nesting types, sheet list from the fresh database.
    EXPECT_DOUBLE_EQ(w->canvasColourTable[0][0], 0.9);
    EXPECT_DOUBLE_EQ(w->canvasColourTable[25][2], 0.1);
    // The first three entries come from the lines of text 220, while entries 3 and 4 have fixed
    // captions. Index 2 is thus the line \"Complex mix\", and NESTING_TYPE holds a fixed English
    // word for it that the later switch to German must not touch.
    ASSERT_EQ(w->cbxNestingType->count(), 5);
    EXPECT_EQ(w->cbxNestingType->itemText(3), QStringLiteral("Experimental"));
    EXPECT_EQ(w->cbxNestingType->itemText(4), QStringLiteral("Array"));
    EXPECT_EQ(w->cbxNestingType->currentIndex(), 2);
    EXPECT_EQ(w->NESTING_TYPE, "COMPLEX MIX");
    EXPECT_GT(w->cbxTableDimensions->count(), 0);
    EXPECT_GT(w->sheetWidth, 0.0);
    EXPECT_TRUE(w->tbtnSelect->isChecked());
    EXPECT_FALSE(w->tbtnNFClient->isEnabled());
    EXPECT_TRUE(w->btnExportDXF->isVisible());
    EXPECT_FALSE(w->btnExportGCode->isVisible());

    // The view's OpenGL context: compatibility profile, double-buffered.
    TMainView* view = w->View();
    ASSERT_NE(view, nullptr);
    // Qt creates the context only once the widget is really shown, so the checks below wait for it
    // for up to five seconds.
    VLT_WAIT_VERIFY(view->HasContext(), 5000);
    EXPECT_EQ(view->format().profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_EQ(view->format().swapBehavior(), QSurfaceFormat::DoubleBuffer);
    EXPECT_EQ(w->RC, static_cast<void*>(view->context()));
    EXPECT_TRUE(view->EnableOpenGLContext());
    // The counter tells a real set-up from a call that finds the context already enabled. With n
    // set-ups so far, the repeated enable leaves n; disabling clears RC, and the next enable has
    // to do the work again and gives n + 1.
    const int setups = view->GLStateSetups();
    EXPECT_TRUE(view->EnableOpenGLContext());
    EXPECT_EQ(view->GLStateSetups(), setups) << "a second enable changes nothing";
    view->DisableOpenGLContext();
    EXPECT_EQ(w->RC, nullptr);
    EXPECT_TRUE(view->EnableOpenGLContext());
    EXPECT_EQ(view->GLStateSetups(), setups + 1);
    EXPECT_EQ(w->textFontSize, ViewFontSize(w->height()));
    view->DeactivateOpenGLContext();

    // English first, then German through the language source.
    EXPECT_EQ(w->tbtnFile->text(), QStringLiteral("Open .dxf"));
    // The number by itself changes nothing on screen. SetLanguage() asks the source again and then
    // fills the controls, so both steps are needed in this order.
    language_.language = 7;
    w->SetLanguage();
    EXPECT_EQ(w->LanguageText, "GERMAN_TEXT");
    EXPECT_EQ(w->tbtnFile->text(), QStringLiteral("Öffnen .dxf"));
    EXPECT_EQ(w->tbtnSettings->text(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(w->lblDeleteNestedParts->text(), QStringLiteral("Verschachtelte Teile löschen"));
    EXPECT_EQ(Child<QLabel>(w, "Label2")->text(), QStringLiteral("Blechformate"));
    EXPECT_EQ(w->miCheckForUpdate->text(), QStringLiteral("Nach Updates suchen"));
    EXPECT_EQ(w->cbxNestingType->itemText(0), QStringLiteral("Dreieckig"));
    EXPECT_EQ(w->cbxNestingType->itemText(3), QStringLiteral("Experimental")) << "no text of its own";
    EXPECT_EQ(w->cbxNestingType->currentIndex(), 2) << "the switch keeps the type chosen";
    EXPECT_EQ(w->NESTING_TYPE, "COMPLEX MIX");
    // No translation of text number 202: the design text stays; the caption stays.
    EXPECT_EQ(w->tlbShapes->text(), QStringLiteral("Shapes"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Veltrop 3.2.3  "));

    w->ShowAlertInfo_111("Veltrop");
    w->ShowAlertMessage_222("Sprache: Deutsch");
    w->RefreshView();
    // The alert texts and the refreshed view are painted by the event loop, so it runs for a
    // moment before the window is grabbed; otherwise the picture could show the earlier state.
    QTest::qWait(200);
    SaveArtefact(w->grab().toImage(), QStringLiteral("main_window.png"));

    // A second activation changes nothing.
    w->cbxNestingType->setCurrentIndex(1);
    w->FormActivate();
    EXPECT_EQ(w->cbxNestingType->currentIndex(), 1);

    // Close while a worker runs: it is stopped and joined before the session is reset.
    std::atomic<bool> workerSawStop{false};
    // The worker polls every 2 ms and sets the flag only after leaving its loop. Finding the flag
    // set right after close() therefore shows that the thread got past the loop before close()
    // returned. The lambda holds references to locals of this test, so the thread must have ended
    // before the test does.
    w->BMDThread1->OnExecute = [&](TVltThread& t) {
        while (!w->AllThreadsClosed && !t.Terminated())
            QThread::msleep(2);
        workerSawStop = true;
    };
    ASSERT_TRUE(w->BMDThread1->Start());
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(workerSawStop);
    EXPECT_FALSE(w->BMDThread1->Running());
    EXPECT_FALSE(w->Database()->IsOpen());
    EXPECT_TRUE(QFileInfo::exists(BackupPath())) << ::testing::PrintToString(reporter_.Texts());
    delete w;
}

TEST_F(MainWindowTest, DatabaseLanguageSwitchAndSecondStartTakesNoBackup)
{
    TMainWindowOptions o = Options();
    o.languageSource = nullptr; // the settings database
    auto* w = new TfrmNestingTable(o);
    ASSERT_TRUE(ShowAndAwaitFirstActivation(*w));
    EXPECT_EQ(w->tbtnNFClient->text(), QStringLiteral("Autonest"));
    EXPECT_EQ(w->cbxNestingType->count(), 5);

    // The settings dialog stores a language and a translation, then asks for the switch.
    TSettingsStore& store = w->Database()->Store();
    // The translation and the language number are both stored before SetLanguage(), since without
    // a language source of its own the window reads them from the database at that moment. Only
    // text 209 is replaced; the settings button shows that the other seeded German texts remain.
    store.SetTranslation(209, "GERMAN_TEXT", "Automatisch");
    store.WriteKey("LANGUAGE", 7LL);
    w->SetLanguage();
    EXPECT_EQ(w->LanguageText, "GERMAN_TEXT");
    EXPECT_EQ(w->LanguageTranslation, "GERMAN-TRANSL");
    EXPECT_EQ(w->tbtnNFClient->text(), QStringLiteral("Automatisch"));
    EXPECT_EQ(w->tbtnSettings->text(), QStringLiteral("Einstellungen")) << "the seeded German text";
    EXPECT_TRUE(w->close());
    // The first window is gone before the second is built, so two windows never have the same
    // database open at once.
    delete w;
    ASSERT_TRUE(QFileInfo::exists(BackupPath()));

    // The next start opens the same (used) database: the language is still German.
    auto* again = new TfrmNestingTable(o);
    EXPECT_FALSE(again->Database()->CreatedThisRun());
    EXPECT_FALSE(again->Database()->MigratedThisRun());
    ASSERT_TRUE(ShowTestWindow(*again));
    EXPECT_EQ(again->tbtnNFClient->text(), QStringLiteral("Automatisch"));
    EXPECT_TRUE(again->close());
    delete again;
    // Both windows were built from the same options and report to the same reporter, so a count of
    // 0 covers both starts and both closes.
    EXPECT_EQ(reporter_.Count(), 0u) << ::testing::PrintToString(reporter_.Texts());
}

namespace {

// What the job panel shows and what the next run takes from it.
struct TJobPanel {
    QStringList types;
    int typeEntry = -1;
    std::string nestingType;
    bool experimental = false, array = false;
    int holesEntry = -1;
    int excludeSubitems = -1;
    // Compares every field, so one EXPECT_EQ covers the list, the choices shown and the values a
    // run would use. The German state cannot be compared this way, as its entry texts differ; the
    // test checks that one field by field.
    bool operator==(const TJobPanel&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup and uses it when two panels differ.
// It has to stay in the namespace of TJobPanel. A rectangular choice with parts in holes ends in
// \"@1 RECTANGULAR holes @0 EXCLUDE_SUBITEMS 0\".
void PrintTo(const TJobPanel& p, std::ostream* os)
{
    *os << p.types.join(QLatin1Char('|')).toStdString() << " @" << p.typeEntry << " " << p.nestingType
        << (p.experimental ? " experimental" : "") << (p.array ? " array" : "") << " holes @" << p.holesEntry
        << " EXCLUDE_SUBITEMS " << p.excludeSubitems;
}

// This is not a pure read: it runs the combo box's exit handler, which carries the shown entry
// over into the window's nesting fields. NESTING_TYPE and the two flags are therefore read after
// that call, or they would still describe an earlier choice.
TJobPanel JobPanelOf(TfrmNestingTable& w)
{
    TJobPanel p;
    for (int i = 0; i < w.cbxNestingType->count(); ++i)
        p.types << w.cbxNestingType->itemText(i);
    p.typeEntry = w.cbxNestingType->currentIndex();
    // The run takes the type from the entry shown, as Autonest does before it starts.
    w.cbxNestingTypeExit();
    p.nestingType = w.NESTING_TYPE;
    p.experimental = w.EXPERIMENTAL_NESTING_1;
    p.array = w.ARRAY_NESTING_1;
    p.holesEntry = w.cbxExcludeSubitems->currentIndex();
    p.excludeSubitems = w.EXCLUDE_SUBITEMS;
    return p;
}

struct TLanguageSwitchCase {
    const char* name;
    // In this mode the type list has a single entry, so typeEntry must be 0.
    bool profileOnly;
    int typeEntry;        // chosen before the switch
    // Serves twice: as the entry to choose and as the value EXCLUDE_SUBITEMS is expected to take
    // from it.
    int holesEntry;
    const char* typeShownInGerman;
    // The word alone does not identify the entry: Array is expected to give \"COMPLEX MIX\" just
    // as entry 2 does. That is why the experimental and array flags are compared as well.
    const char* nestingType;
};

class LanguageSwitchKeepsTheJobPanel : public MainWindowTest,
                                       public ::testing::WithParamInterface<TLanguageSwitchCase> {};

} // namespace

TEST_P(LanguageSwitchKeepsTheJobPanel, AnotherLanguageAndBackLeaveEveryChoice)
{
    const TLanguageSwitchCase& c = GetParam();
    auto* w = new TfrmNestingTable(Options());
    // Has to be set before the window is shown, because the first activation fills the nesting
    // types and the sheet list according to it.
    w->Settings().chkOnlyProfileNesting = c.profileOnly;
    ASSERT_TRUE(ShowAndAwaitFirstActivation(*w));
    w->cbxNestingType->setCurrentIndex(c.typeEntry);
    w->cbxExcludeSubitems->setCurrentIndex(c.holesEntry);
    // Called directly because setCurrentIndex() sends no change signal when the index is already
    // the wanted one, as can happen with entry 0. The call makes sure EXCLUDE_SUBITEMS follows the
    // list in either case.
    w->cbxExcludeSubitemsChange();
    const TJobPanel before = JobPanelOf(*w);
    ASSERT_EQ(before.nestingType, c.nestingType);
    // The lists of the settings' Profiles page keep their entries and choice as well.
    ASSERT_NE(w->frmSettings, nullptr);
    // Puts the entries of both lists and the index of each into one string list, so a single
    // comparison notices a lost entry as well as a changed choice. Entries a and b with b chosen
    // give \"a\", \"b\", \"1\".
    const auto listsOfProfilesPage = [w] {
        QStringList shown;
        for (const char* name : {"cbxKerfWidth", "cbxProfileType"}) {
            QComboBox* c = w->frmSettings->Cb(name);
            for (int i = 0; i < c->count(); ++i)
                shown << c->itemText(i);
            shown << QString::number(c->currentIndex());
        }
        return shown;
    };
    // The choice is fixed before the snapshot is taken. On an empty list the index would stay -1
    // and the comparisons would prove little, hence the check of the count after it.
    w->frmSettings->Cb("cbxKerfWidth")->setCurrentIndex(0);
    const QStringList profilesPage = listsOfProfilesPage();
    ASSERT_GT(w->frmSettings->Cb("cbxKerfWidth")->count(), 0);
    ASSERT_EQ(before.excludeSubitems, c.holesEntry);

    // Setting the same language again still goes through the filling of the lists, so it must
    // restore the choices just as a real switch does.
    w->SetLanguage(); // the language already chosen
    EXPECT_EQ(JobPanelOf(*w), before);

    language_.language = 7;
    w->SetLanguage();
    const TJobPanel german = JobPanelOf(*w);
    EXPECT_EQ(w->cbxNestingType->currentText(), QLatin1String(c.typeShownInGerman));
    EXPECT_EQ(w->cbxExcludeSubitems->currentText(),
              c.holesEntry == 0 ? QStringLiteral("Teile in Löcher") : QStringLiteral("Keine Teile in Löcher"));
    EXPECT_EQ(german.types.size(), before.types.size());
    EXPECT_EQ(german.typeEntry, before.typeEntry);
    EXPECT_EQ(german.nestingType, before.nestingType);
    EXPECT_EQ(german.experimental, before.experimental);
    EXPECT_EQ(german.array, before.array);
    EXPECT_EQ(german.holesEntry, before.holesEntry);
    EXPECT_EQ(german.excludeSubitems, before.excludeSubitems);

    EXPECT_EQ(listsOfProfilesPage(), profilesPage);

    language_.language = 0;
    w->SetLanguage();
    EXPECT_EQ(JobPanelOf(*w), before);
    EXPECT_EQ(listsOfProfilesPage(), profilesPage);
    EXPECT_TRUE(w->close());
    delete w;
}

// The cases cover a translated entry, an entry without a translation and the one-entry profile
// list, whose German caption is the fourth line of text 220. The last argument builds the test
// names from the case names, which must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    JobPanel, LanguageSwitchKeepsTheJobPanel,
    ::testing::Values(TLanguageSwitchCase{"RectangularNestingInHoles", false, 1, 0, "Rechteckig", "RECTANGULAR"},
                      TLanguageSwitchCase{"ArrayExcludingHoles", false, 4, 1, "Array", "COMPLEX MIX"},
                      TLanguageSwitchCase{"ProfilesMode", true, 0, 0, "Profile", "PROFILES"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ImperialSettingsAreMirroredInMillimetres)
{
    {
        // The settings are changed through a database object of their own, opened in a block and
        // closed before the window is built. The window reads them while it is being constructed,
        // so changes made later would not reach the checks that precede showing it.
        TSettingsDatabase db(reporter_, Options().database);
        ASSERT_TRUE(db.OpenAtStart());
        for (const char* sql : {"UPDATE SETTINGS SET CURRENT_VALUE = 1 WHERE VALUE_NAME = 'MEASUREMENT_SYSTEM'",
                                "UPDATE SETTINGS SET CURRENT_VALUE = 1 WHERE VALUE_NAME = 'MATERIAL_DENSITY'",
                                "UPDATE SETTINGS SET CURRENT_VALUE = 2 WHERE VALUE_NAME = 'ITEMS_DISTANCE'",
                                "UPDATE SETTINGS SET CURRENT_VALUE = 1 WHERE VALUE_NAME = 'INVERSE'",
                                "UPDATE SETTINGS SET CURRENT_VALUE = 7 WHERE VALUE_NAME = 'ROTATION'",
                                "UPDATE SETTINGS SET CURRENT_VALUE = 2 WHERE VALUE_NAME = 'DXF_PARSER_INSUNITS'"})
            ExecSql(db.Connection(), QString::fromLatin1(sql));
        db.CloseAtEnd();
    }
    auto* w = new TfrmNestingTable(Options());
    EXPECT_EQ(w->MeasurementSystem, "IMPERIAL");
    EXPECT_NEAR(w->MaterialDensity, 16.018463, 1e-9);
    // The stored distance 2 is taken as inches: 2 x 25.4 = 50.8.
    EXPECT_NEAR(w->itemsDistance, 50.8, 1e-9);
    EXPECT_TRUE(w->canItemsInverse);
    // The first and the last of the indices checked stand for the whole range 0 to 1999.
    EXPECT_TRUE(w->reflectionPatternIndex[0] && w->reflectionPatternIndex[1999]) << "the reset follows INVERSE";
    EXPECT_EQ(w->anglesRange, "") << "ROTATION 7 leaves it as it was";
    EXPECT_EQ(w->DXF_PARSER_INSUNITS, 0) << "2 is not a unit";
    ASSERT_TRUE(ShowAndAwaitFirstActivation(*w));
    ASSERT_GT(w->cbxTableDimensions->count(), 0);
    EXPECT_TRUE(w->cbxTableDimensions->itemText(0).endsWith(QStringLiteral(" \"")))
        << w->cbxTableDimensions->itemText(0).toStdString();
    EXPECT_TRUE(w->close());
    delete w;
}

TEST_F(MainWindowTest, SettingsCommandShowsTheDialogAndReadsTheSettingsBack)
{
    auto* w = new TfrmNestingTable(Options());
    ASSERT_TRUE(ShowAndAwaitFirstActivation(*w));
    ASSERT_NE(w->frmSettings, nullptr) << "the settings dialog is created with the window";

    // A sheet added to the sheet table behind the dialog's back, and a new arc distance.
    {
        // The query lives in its own block so that it is finished with the connection before the
        // settings command and the closing of the database.
        QSqlQuery q(w->Database()->Connection().Database());
        ASSERT_TRUE(q.exec(QStringLiteral("insert into TABLE_DIMENSIONS (NAME, WIDTH, HEIGHT, CODE, SHOW_WIDTH, "
                                          "SHOW_HEIGHT) values ('Test', 4321, 1234, 'T1', -1, -1)")))
            << q.lastError().text().toStdString();
    }
    // The window has already read 0.5 at its start, so 0.25 can only show up if the command reads
    // the setting again.
    w->Database()->Store().WriteKey("ARC_POINTS_DISTANCE", TProcValue(0.25));
    // The new row is already in the table, but the list has not been refilled, so this is still
    // the old count and the command must raise it by one.
    const int sheetsBefore = w->cbxTableDimensions->count();

    // The dialog is modal: close it with Cancel as soon as it shows.
    QTimer::singleShot(200, w, [w] { if (w->frmSettings->isVisible()) w->frmSettings->reject(); });
    // The call returns only when the modal dialog is closed. The timer fires inside the dialog's
    // own event loop, so it has to be started before this line.
    w->tbtnSettingsClick();

    EXPECT_DOUBLE_EQ(w->ARC_POINTS_DISTANCE, 0.25) << "the settings command reads the arc distance back";
    EXPECT_EQ(w->cbxTableDimensions->count(), sheetsBefore + 1) << "the sheet list is refilled";
    QStringList texts;
    for (int i = 0; i < w->cbxTableDimensions->count(); ++i)
        texts << w->cbxTableDimensions->itemText(i);
    // The entry is made of the code, two blanks and the name. The size 4321 x 1234 does not
    // appear, since metric entries in this mode show the name.
    EXPECT_TRUE(texts.contains(QStringLiteral("T1  Test"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w->close());
    delete w;
}

TEST_F(MainWindowTest, ProfileOnlyNestingKeepsOneNestingTypeAndNoSheets)
{
    auto* w = new TfrmNestingTable(Options());
    // Set ahead of the first activation, which then fills one nesting type and leaves the sheet
    // list empty.
    w->Settings().chkOnlyProfileNesting = true;
    ASSERT_TRUE(ShowAndAwaitFirstActivation(*w));
    EXPECT_EQ(w->cbxNestingType->count(), 1);
    EXPECT_EQ(w->NESTING_TYPE, "PROFILES");
    EXPECT_FALSE(w->EXPERIMENTAL_NESTING_1);
    EXPECT_FALSE(w->ARRAY_NESTING_1);
    EXPECT_EQ(w->cbxTableDimensions->count(), 0);
    EXPECT_FALSE(w->btnLength->isVisible());
    EXPECT_FALSE(w->lblRenestRightHalf->isVisible());
    EXPECT_TRUE(w->lblDeleteNestedParts->isVisible());
    EXPECT_FALSE(w->Settings().chckApplyToSheetDimensionsMenu);
    // The reset applies the profile mode to the session, so the beam layout flag and the inverse
    // item setting are read after it.
    w->ResetNestingSession();
    EXPECT_TRUE(w->IsBeamLayoutNestingType);
    EXPECT_FALSE(w->Settings().chbxInverseItem);
    EXPECT_TRUE(w->close());
    delete w;
}

TEST(LanguageApply, ExactClassesOnly)
{
    QWidget root;
    auto* label = new QLabel(QStringLiteral("a"), &root);
    label->setProperty("Tag", 1);
    auto* bit = new QPushButton(QStringLiteral("caption"), &root);
    // A button marked as TBitBtn keeps its caption and takes the text as its tool tip.
    bit->setProperty("Tag", 146);
    bit->setProperty("VclClass", QStringLiteral("TBitBtn"));
    auto* panel = new QWidget(&root);
    panel->setProperty("Tag", 1);
    auto* combo = new QComboBox(&root);
    combo->setProperty("Tag", 2);
    // Without Q_OBJECT the class shares the meta-object of QLabel, so className() or qobject_cast
    // would take it for a plain label. Only its C++ type sets it apart, and its text must stay.
    class TDerivedLabel : public QLabel {
    public:
        using QLabel::QLabel;
    };
    auto* derived = new TDerivedLabel(QStringLiteral("keep"), &root);
    derived->setProperty("Tag", 1);
    auto* zero = new QLabel(QStringLiteral("z"), &root);
    zero->setProperty("Tag", 0);

    // The count covers the label, the marked button, the combo box and the label with number 0,
    // which is a valid text number. The plain widget and the derived label have a matching number
    // but are neither changed nor counted.
    const int given = ApplyLanguage(&root, {{1, "one"}, {2, "A\nB"}, {146, "hint"}, {0, "zero"}});
    EXPECT_EQ(given, 4);
    EXPECT_EQ(label->text(), QStringLiteral("one"));
    EXPECT_EQ(bit->text(), QStringLiteral("caption"));
    EXPECT_EQ(bit->toolTip(), QStringLiteral("hint"));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("A"));
    EXPECT_EQ(derived->text(), QStringLiteral("keep"));
    EXPECT_EQ(zero->text(), QStringLiteral("zero"));
}

// A text given to one control runs handlers that delete other tagged controls, before
// and after it in the walk: the walk passes over the deleted ones.
TEST(LanguageApply, SetterThatDeletesControlsIsSafe)
{
    QWidget root;
    auto* before = new QLabel(QStringLiteral("b"), &root);
    before->setProperty("Tag", 1);
    auto* combo = new QComboBox(&root);
    // Added before the handler is connected, so it does not trigger the deletion. The old entry
    // also makes sure that the refill changes the current index and sends the signal.
    combo->addItem(QStringLiteral("old"));
    combo->setProperty("Tag", 2);
    auto* after = new QLabel(QStringLiteral("a"), &root);
    after->setProperty("Tag", 1);
    auto* afterButton = new QPushButton(QStringLiteral("p"), after);
    afterButton->setProperty("Tag", 1);
    QPointer<QLabel> afterGuard(after);
    QPointer<QPushButton> afterButtonGuard(afterButton);
    // Refilling the list can send the signal more than once, for clearing and for the new first
    // entry. Resetting the captured pointer makes a second run delete null, which does nothing.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [&after] {
        delete after;   // and its child button with it
        after = nullptr;
    });
    // Number 1 also belongs to the deleted label and its button, but they are gone by the time the
    // walk would reach them, so they add nothing to the count.
    const int given = ApplyLanguage(&root, {{1, "one"}, {2, "A\nB"}});
    EXPECT_EQ(given, 2) << "the first label and the combo box";
    EXPECT_EQ(before->text(), QStringLiteral("one"));
    EXPECT_EQ(combo->count(), 2);
    EXPECT_TRUE(afterGuard.isNull());
    EXPECT_TRUE(afterButtonGuard.isNull());
}

TEST(LanguageApply, RegisteredWindowTakesItsCaption)
{
    QWidget dialog;
    dialog.setWindowTitle(QStringLiteral("Quantity"));
    dialog.setProperty("Tag", 125);
    // The third argument defaults to false, and then the root's own caption is neither changed nor
    // counted, even though its number matches.
    EXPECT_EQ(ApplyLanguage(&dialog, {{125, "Menge"}}), 0) << "no caption without the flag";
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Quantity"));
    EXPECT_EQ(ApplyLanguage(&dialog, {{125, "Menge"}}, true), 1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Menge"));
}

TEST(SheetList, EntryTexts)
{
    TSheetRow r;
    r.name = QStringLiteral("2000 x 1000");
    r.width = 2000;
    r.height = 1000;
    r.code = QStringLiteral("S2000");
    r.showWidth = -1;
    r.showHeight = 0;
    EXPECT_EQ(SheetListText(r, false, "METRIC"), QStringLiteral("S2000  2000 x 1000")) << "the code, where there is one";
    // In imperial the size is written from width and height with two decimals and an inch mark, in
    // place of the name. The numbers are printed as stored: 2000 becomes 2000.00, without
    // conversion.
    EXPECT_EQ(SheetListText(r, false, "IMPERIAL"), QStringLiteral("S2000  2000.00 x 1000.00 \""));
    // With the second argument true, only the dimensions marked -1 appear: here the width alone,
    // and both once the height is marked too.
    EXPECT_EQ(SheetListText(r, true, "METRIC"), QStringLiteral("S2000  2000"));
    EXPECT_EQ(SheetListText(r, true, "IMPERIAL"), QStringLiteral("S2000  2000.00 \""));
    r.showHeight = -1;
    EXPECT_EQ(SheetListText(r, true, "METRIC"), QStringLiteral("S2000  2000 x 1000"));
    r.showWidth = r.showHeight = 0;
    EXPECT_EQ(SheetListText(r, true, "METRIC"), QStringLiteral("S2000  2000 x 1000")) << "no -1 mark: the name";
    // Two sheets of one size, one of them irregular, read apart; a sheet without a code
    // shows its size alone.
    TSheetRow irregular = r;
    irregular.code = QStringLiteral("IRREGULAR1");
    EXPECT_EQ(SheetListText(irregular, false, "METRIC"), QStringLiteral("IRREGULAR1  2000 x 1000"));
    TSheetRow plain = r;
    // A code of blanks counts as no code, so the two separating blanks disappear with it.
    plain.code = QStringLiteral("  ");
    EXPECT_EQ(SheetListText(plain, false, "METRIC"), QStringLiteral("2000 x 1000"));
}

namespace {

// The caption a tagged control shows, by the classes the language table reaches.
QString ShownCaption(QObject* o, bool* known)
{
    *known = true;
    if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
        return w->windowTitle();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    // A picture button has an empty text and carries its translation as the tool tip, so that is
    // read instead.
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text().isEmpty() ? b->toolTip() : b->text();
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    if (auto* m = qobject_cast<QMenu*>(o))
        return m->title();
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        // Joined by line breaks, the entries have the same form as a list text in the language
        // table and can be compared with it directly.
        return items.join(QLatin1Char('\n'));
    }
    *known = false;
    return QString();
}

std::map<int, QString> TextsOf(const std::vector<std::pair<int, std::string>>& rows)
{
    std::map<int, QString> texts;
    // If a number occurs twice, emplace keeps the first text and ignores the later one.
    for (const auto& [id, text] : rows)
        texts.emplace(id, QString::fromStdString(text));
    return texts;
}

// Every tagged control under `root` (the root included) whose text number has a
// translation shows it, and a shown label or button is wide enough for its caption.
void ExpectTranslatedAndUncut(QWidget* root, const std::map<int, QString>& english, const std::map<int, QString>& texts,
                              const char* column, int* checked)
{
    QList<QObject*> objects = root->findChildren<QObject*>();
    // findChildren() does not return the root itself, whose caption is to be checked too.
    objects.prepend(root);
    for (QObject* o : objects) {
        const QVariant tag = o->property("Tag");
        if (!tag.isValid())
            continue;
        const int id = tag.toInt();
        const auto t = texts.find(id);
        const auto en = english.find(id);
        // Leaves out numbers without a translation and texts spelled alike in both languages; for
        // those, showing the English text is correct and the check below would fail for no reason.
        if (t == texts.end() || en == english.end() || t->second.isEmpty() || t->second == en->second)
            continue;
        bool known = false;
        const QString shown = ShownCaption(o, &known);
        if (!known)
            continue;
        // Counted before the tests for visibility, so controls on hidden pages count as well. The
        // caller demands a minimum, which keeps a walk that matches nothing from passing
        // unnoticed.
        ++*checked;
        const std::string where = std::string(column) + " on " + o->metaObject()->className() + " \"" +
                                  o->objectName().toStdString() + "\" (text number " + std::to_string(id) + ")";
        EXPECT_NE(shown, en->second) << where << " shows the English text";
        auto* w = qobject_cast<QWidget*>(o);
        // The width is checked only for visible controls, as the layout of hidden ones may not be
        // up to date. A window's caption is drawn by its frame, and a combo box holds several
        // texts, so neither is measured here.
        if (!w || w->isWindow() || !w->isVisible() || qobject_cast<QComboBox*>(o))
            continue;
        // A wrapping label can show its whole text on several lines while being narrower than its
        // size hint.
        auto* label = qobject_cast<QLabel*>(o);
        if (label && label->wordWrap())
            continue;
        // Buttons that show a picture only, their caption a hint, hold no text.
        if (auto* b = qobject_cast<QAbstractButton*>(o); b && b->text().isEmpty())
            continue;
        EXPECT_GE(w->width(), w->sizeHint().width())
            << where << ": \"" << shown.toStdString() << "\" is cut off (" << w->width() << " < "
            << w->sizeHint().width() << ")";
    }
}

} // namespace

TEST_F(MainWindowTest, EveryLanguageReachesTheMainWindowAndTheSettingsDialogUncut)
{
    TMainWindowOptions o = Options();
    o.languageSource = nullptr; // the seeded settings database
    auto* w = new TfrmNestingTable(o);
    ASSERT_TRUE(ShowAndAwaitFirstActivation(*w));
    ASSERT_NE(w->frmSettings, nullptr);
    TfrmSettings& d = *w->frmSettings;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto* languages = d.findChild<QComboBox*>(QStringLiteral("cbxLanguage"));
    ASSERT_NE(languages, nullptr);
    ASSERT_EQ(languages->count(), 8);
    TSettingsStore& store = w->Database()->Store();
    const std::map<int, QString> english = TextsOf(store.ReadLanguageTexts(0));
    // Language 0 is the reference itself: all its texts would equal the English ones and be
    // skipped.
    for (int language = 1; language < 8; ++language) {
        // The user picks the language in the settings dialog's list.
        languages->setCurrentIndex(language);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex(), so it
        // is sent by hand. The check after it shows that the dialog stored the number, which
        // equals the position in the list.
        emit languages->activated(language);
        QTest::qWait(50); // the layouts take the new captions

        ASSERT_EQ(store.ReadInteger("LANGUAGE"), language);
        const std::map<int, QString> texts = TextsOf(store.ReadLanguageTexts(language));
        int checked = 0;
        ExpectTranslatedAndUncut(w, english, texts, LanguageColumn(language), &checked);
        for (int page = 0; page < d.Pages()->count(); ++page) {
            // Each page is brought to the front in turn because the width check passes over
            // controls that are not visible. Captions on the other pages are looked at again each
            // time and add to the count.
            d.Pages()->setCurrentIndex(page);
            QTest::qWait(20);
            ExpectTranslatedAndUncut(&d, english, texts, LanguageColumn(language), &checked);
        }
        EXPECT_GE(checked, 30) << LanguageColumn(language) << ": tagged controls checked";
    }
    d.hide();
    EXPECT_TRUE(w->close());
    delete w;
}

// After a run, in every language of the translation table, at 1600 x 1000 and at the
// smallest size the window takes: every visible button, label and list of the main window
// shows its whole text, lies whole inside the window and overlaps no other control; the
// smallest size fits the screen.
TEST_F(MainWindowTest, AfterARunEveryControlKeepsRoomForItsTextInEveryLanguageAndSize)
{
    TMainWindowOptions o = Options();
    o.languageSource = nullptr; // the seeded settings database
    auto* w = new TfrmNestingTable(o);
    ASSERT_TRUE(ShowAndAwaitFirstActivation(*w));
    // Both values are fixed before the drawings are opened, so their sizes do not depend on the
    // settings in the seeded database.
    w->MeasurementSystem = "METRIC";
    w->DXF_PARSER_INSUNITS = 4;
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w, {DxfFixture("twenty_shop_parts.dxf")}));
    ASSERT_GT(w->AllLoadedPartsCount, 0);
    VLT_WAIT_VERIFY(w->tbtnNFClient->isEnabled(), 10000);
    w->tbtnNFClient->click();
    // The run counts as over only when both timers are idle, the thread has stopped and the run is
    // closed at the same moment; between two stages a single one of them may already be idle.
    VLT_WAIT_VERIFY(!w->TimerAfterNestingPoredak->isActive() && !w->PostRunStartPause->isActive()
                        && !w->BMDThreadPoredak->Running() && !w->RunControl().RunOpen(),
                    180000);
    QTest::qWait(300);
    // The labels filled by the run must hold text, or the layout checks below would measure empty
    // ones and pass too easily.
    ASSERT_FALSE(w->lblApproximateItemsWeight->text().isEmpty()) << "the run left its figures";

    ASSERT_NE(w->frmSettings, nullptr);
    TfrmSettings& d = *w->frmSettings;
    auto* languages = d.findChild<QComboBox*>(QStringLiteral("cbxLanguage"));
    ASSERT_NE(languages, nullptr);
    const QRect screen = w->screen()->availableGeometry();
    for (int language = 0; language < languages->count(); ++language) {
        // The dialog is shown only for the choice and hidden again before the main window is
        // measured.
        d.show();
        languages->setCurrentIndex(language);
        emit languages->activated(language);
        d.hide();
        QTest::qWait(50);
        for (const bool smallest : {false, true}) {
            // Brings a maximized window back to its normal state, since the sizes requested below
            // are meant for that state.
            w->showNormal();
            if (smallest)
                w->resize(1, 1); // the window takes its smallest size
            else
                w->resize(1600, 1000);
            QTest::qWait(100);
            // The message gives the size the window really took, which differs from the requested
            // 1 x 1 because its minimum size holds.
            const std::string where = std::string(LanguageColumn(language)) + (smallest ? " at the smallest size " : " at ") +
                                      std::to_string(w->width()) + " x " + std::to_string(w->height());
            if (smallest) {
                EXPECT_LE(w->width(), screen.width()) << where;
                EXPECT_LE(w->height(), screen.height()) << where;
            }
            if (language == 0 || language == 7)
                SaveArtefact(w->grab().toImage(), QStringLiteral("main_window_after_run_%1_%2.png")
                                                      .arg(QLatin1String(LanguageColumn(language)))
                                                      .arg(smallest ? QStringLiteral("smallest") : QStringLiteral("1600")));
            const std::vector<std::string> faults = window_text_room::TextRoomFaults(w, {w->View()});
            EXPECT_TRUE(faults.empty()) << where << ":\n" << ::testing::PrintToString(faults);
        }
    }
    // The run has left a layout behind; the flag is cleared so that close() is expected to succeed
    // here as it does in the tests without a run.
    w->layoutNotExported_ = false;
    EXPECT_TRUE(w->close());
    delete w;
}
