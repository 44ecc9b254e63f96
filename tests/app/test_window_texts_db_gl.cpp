// Every window in every language, over a seeded settings database: each visible text
// (window titles, labels, buttons, check and radio boxes, group boxes, tabs, column headers)
// is translated, unless it is a word that language writes as English does, and it fits its
// control; a page in a scroll area shows every control without scrolling and a column its
// title (WindowTextRoom.h).
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "ViewPixels.h"
#include "WindowTextRoom.h"
#include "../support/SameWords.h"
#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "app/SettingsCommands.h"
#include "parttools/CreateMatrixPipe.h"
#include "parttools/CreateMatrixTube.h"
#include "parttools/CreateNC1.h"
#include "parttools/DesignerNotices.h"
#include "parttools/Pipe1.h"
#include "parttools/ShapeBuilders.h"
#include "parttools/ShapeWindows.h"
#include "parttools/ShapesGallery.h"
#include "parttools/TubeDesigner.h"
#include "app/ExportQuestion.h"
#include "engines/vlt41/StageRun.h"
#include "export/DxfExportCommand.h"
#include "export/GCodeExportChecks.h"
#include "export/SawJob.h"
#include "export/SawJobFiles.h"
#include "export/SawProgram.h"
#include "export/PrintPicture.h"
#include "simulation/ProfileGCodeExport.h"
#include "app/GapLengthWindow.h"
#include "app/ImportDialogsQt.h"
#include "app/ProgressWindow.h"
#include "app/UtilisationWindows.h"
#include "canvas/AreaReport.h"
#include "canvas/ToolButtons.h"
#include "canvas/SheetRotation.h"
#include "settings/dialogs/SmallDialogs.h"
#include "platform/InterfaceTexts.h"
#include "platform/MemoryGuard.h"
#include "platform/QtMessageReporter.h"
#include "settings/SettingsHints.h"
#include "settings/SettingsStore.h"
#include "settings/dialogs/CuttingParameters.h"
#include "settings/dialogs/RadioGroup.h"
#include "settings/dialogs/SettingsDialog.h"
#include "settings/dialogs/SettingsLogin.h"
#include "settings/dialogs/TranslationEditor.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFormLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

constexpr int kWindowTextLanguages = 8;
const char* const kWindowTextLanguageNames[kWindowTextLanguages] = {"English", "Italian", "Chinese", "French",
                                                                     "Spanish", "Portuguese", "Russian", "German"};

// One visible text of a control: the slot names what of the control shows it.
struct TShownText {
    QPointer<QWidget> control;
    QString slot;
    QString text;
};

bool ShownInItsWindow(QWidget* w, QWidget* window)
{
    // A page a tab widget keeps behind another counts as shown.
    for (QWidget* x = w; x && x != window; x = x->parentWidget()) {
        if (!x->isHidden())
            continue;
        if (!qobject_cast<QStackedWidget*>(x->parentWidget()))
            return false;
    }
    return true;
}

bool IsDataShowingLabel(const QLabel* l)
{
    // A label without words or with rich text (a link) is data or a picture.
    return l->textFormat() == Qt::RichText || !l->pixmap().isNull() || l->text().startsWith(QLatin1Char('<'));
}

std::vector<TShownText> ShownTexts(QWidget* window)
{
    std::vector<TShownText> out;
    auto add = [&](QWidget* w, const QString& slot, const QString& text) {
        if (!text.trimmed().isEmpty())
            out.push_back({w, slot, text});
    };
    add(window, QStringLiteral("title"), window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!ShownInItsWindow(w, window) || w->property("vltKeepTexts").toBool())
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (!IsDataShowingLabel(l))
                add(w, QStringLiteral("text"), l->text());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            add(w, QStringLiteral("text"), b->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            add(w, QStringLiteral("title"), g->title());
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                add(w, QStringLiteral("tab %1").arg(i), t->tabText(i));
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            if (h->orientation() != Qt::Horizontal || !h->model())
                continue;
            for (int c = 0; c < h->model()->columnCount(); ++c)
                if (!h->isSectionHidden(c))
                    add(w, QStringLiteral("column %1").arg(c), h->model()->headerData(c, Qt::Horizontal).toString());
        }
    }
    return out;
}

QString Describe(QWidget* window, QWidget* w, const QString& slot)
{
    QString path;
    for (QWidget* x = w; x && x != window; x = x->parentWidget())
        if (!x->objectName().isEmpty()) {
            path = x->objectName();
            break;
        }
    return QStringLiteral("%1 / %2 (%3, %4)")
        .arg(window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName(),
             path, QString::fromLatin1(w->metaObject()->className()), slot);
}

int LongestLine(const QFontMetrics& fm, QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// The width the control's text needs inside it, and the width it has; 0, 0 for a control
// that does not cut its text (a word-wrapped label is measured by its longest word).
std::pair<int, int> NeededAndGiven(QWidget* w)
{
    const QFontMetrics fm = w->fontMetrics();
    QStyle* st = w->style();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (IsDataShowingLabel(l) || l->text().isEmpty())
            return {0, 0};
        int need = 0;
        if (l->wordWrap()) {
            // The widest piece between two places where a line may break (blanks; any
            // character of Chinese).
            const QString text = l->text();
            QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
            qsizetype from = 0;
            for (qsizetype at = breaks.toNextBoundary(); at > 0; at = breaks.toNextBoundary()) {
                need = std::max(need, fm.horizontalAdvance(text.mid(from, at - from).trimmed()));
                from = at;
            }
        } else {
            need = LongestLine(fm, l->text());
        }
        return {need + 2 * l->margin() + std::max(0, l->indent()), l->contentsRect().width()};
    }
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton o;
        o.initFrom(c);
        const int need = st->sizeFromContents(QStyle::CT_CheckBox, &o, QSize(LongestLine(fm, c->text()), fm.height()), c).width();
        return {need, c->width()};
    }
    if (auto* r = qobject_cast<QRadioButton*>(w)) {
        QStyleOptionButton o;
        o.initFrom(r);
        const int need = st->sizeFromContents(QStyle::CT_RadioButton, &o, QSize(LongestLine(fm, r->text()), fm.height()), r).width();
        return {need, r->width()};
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        if (b->text().isEmpty())
            return {0, 0};
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        // The margins QCommonStyle gives a push button's contents: the button margin once,
        // the frame on both sides.
        const int need = LongestLine(fm, b->text()) + icon + st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                         2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        return {need, b->width()};
    }
    if (auto* t = qobject_cast<QToolButton*>(w)) {
        // "Icon only" is the default style: a button without an icon shows its text all the same.
        if (t->text().isEmpty() || (t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull()))
            return {0, 0};
        const int icon = t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !t->icon().isNull() ? t->iconSize().width() + 4 : 0;
        // The style's own room for the text (its margins and frame), as the button asks for it.
        QStyleOptionToolButton o;
        o.initFrom(t);
        o.text = t->text();
        o.toolButtonStyle = t->toolButtonStyle();
        const QSize content(LongestLine(fm, t->text()) + icon, fm.height());
        return {st->sizeFromContents(QStyle::CT_ToolButton, &o, content, t).width(), t->width()};
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title().isEmpty())
            return {0, 0};
        const int indicator = g->isCheckable() ? st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, g) + 6 : 0;
        return {LongestLine(fm, g->title()) + indicator + 12, g->width()};
    }
    return {0, 0};
}

// Adds a fault for each visible control under `page` whose text is wider than it.
void CheckWidths(QWidget* window, QWidget* page, const char* language, std::set<std::string>& faults)
{
    for (QWidget* x : page->findChildren<QWidget*>()) {
        if (!x->isVisible())
            continue;
        // A picture with captions drawn in (the slot sketch) shows whole, not cut by a
        // squeezed label.
        if (auto* l = qobject_cast<QLabel*>(x); l && !l->pixmap().isNull() && !l->hasScaledContents()) {
            const QSize need = l->pixmap().deviceIndependentSize().toSize(), given = l->contentsRect().size();
            if (need.width() > given.width() || need.height() > given.height())
                faults.insert(std::string(language) + ": " + Describe(window, x, QStringLiteral("picture")).toStdString() +
                              " needs " + std::to_string(need.width()) + " x " + std::to_string(need.height()) +
                              " px of " + std::to_string(given.width()) + " x " + std::to_string(given.height()));
        }
        const auto [need, given] = NeededAndGiven(x);
        if (need <= given)
            continue;
        const QString text = qobject_cast<QLabel*>(x)            ? static_cast<QLabel*>(x)->text()
                             : qobject_cast<QAbstractButton*>(x) ? static_cast<QAbstractButton*>(x)->text()
                                                                 : static_cast<QGroupBox*>(x)->title();
        faults.insert(std::string(language) + ": " + Describe(window, x, QStringLiteral("width")).toStdString() + " \"" +
                      text.toStdString() + "\" needs " + std::to_string(need) + " px of " + std::to_string(given));
    }
}

// Shows every page of every tab widget of `window` in turn and calls `check` with the
// controls then visible.
void ForEveryPage(QWidget* window, const std::function<void(QWidget*)>& check)
{
    check(window);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        // Bring the tab widget itself to the front of the tab widgets it lies on.
        for (QWidget* x = tabs; x && x != window; x = x->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(x->parentWidget()))
                if (auto* outer = qobject_cast<QTabWidget*>(stack->parentWidget()))
                    outer->setCurrentWidget(x);
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            check(tabs->widget(i));
        }
        tabs->setCurrentIndex(was);
    }
}

// One window of the check: how it is found and made visible.
struct TCheckedWindow {
    QString name;
    std::function<QWidget*()> show;
    bool widths = true;
};

class WindowTextsGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("work")));
        w_ = std::make_unique<TfrmNestingTable>(DatabaseTestWindowOptions(reporter_, dir_.path()));
        ASSERT_TRUE(ShowAndAwaitFirstActivation(*w_));
        ASSERT_NE(w_->Database(), nullptr);
        ASSERT_TRUE(w_->Database()->IsOpen());
    }
    void TearDown() override
    {
        if (w_) {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t != w_.get() && t->isVisible())
                    t->hide();
            w_->close();
        }
    }

    void SwitchTo(int language)
    {
        w_->Database()->Store().WriteKey("LANGUAGE", static_cast<long long>(language));
        w_->SetLanguage();
        QApplication::processEvents();
    }

    std::vector<TCheckedWindow> Windows()
    {
        TfrmNestingTable& w = *w_;
        std::vector<TCheckedWindow> list;
        auto shown = [](QWidget* x) {
            if (x && !x->isVisible()) {
                x->show();
                (void)QTest::qWaitForWindowExposed(x);
            }
            // The layout requests of texts given while hidden settle first.
            QTest::qWait(20);
            return x;
        };
        list.push_back({QStringLiteral("settings"), [&w, shown] { return shown(w.frmSettings); }});
        list.push_back({QStringLiteral("cutting parameters"),
                        [&w, shown] { return shown(w.settingsPeriphery->frmCuttingParameters); }});
        list.push_back({QStringLiteral("settings login"), [&w, shown] { return shown(w.settingsPeriphery->frmSettingsLogin); }});
        list.push_back({QStringLiteral("translation list"),
                        [&w, shown] { return shown(w.settingsPeriphery->frmTranslationList); }});
        list.push_back({QStringLiteral("shapes gallery"), [&w, shown] { return shown(w.partTools->frmVLShapes); }});
        for (int s = 0; s < 19; ++s)
            list.push_back({QStringLiteral("shape %1").arg(s + 1), [&w, shown, s] { return shown(w.partTools->frmVLShapes->frmShapes[s]); }});
        list.push_back({QStringLiteral("tube designer"), [&w, shown] { return shown(w.partTools->frmTube1); }});
        list.push_back({QStringLiteral("pipe designer"), [&w, shown] { return shown(w.partTools->frmPipe1); }});
        list.push_back({QStringLiteral("create NC1"), [&w, shown] { return shown(w.frmCreateNC1); }});
        list.push_back({QStringLiteral("profile lengths"), [&w, shown] { return shown(&w.frmSettings->BeamLengths()); }});
        list.push_back({QStringLiteral("gap length"), [&w, shown] { return shown(w.frmGapLength); }});
        list.push_back({QStringLiteral("utilisation report"), [&w, shown] { return shown(w.frmUtilisationReport); }});
        list.push_back({QStringLiteral("utilisation calculation"), [&w, shown] { return shown(w.frmUtilisationCalculation); }});
        list.push_back({QStringLiteral("saving parts"), [&w, shown] { return shown(w.frmSavingItems); }});
        list.push_back({QStringLiteral("delete nested parts"), [&w, shown] { return shown(w.frmDeleteNestedParts); }});
        list.push_back({QStringLiteral("pause blade"), [&w, shown] { return shown(w.frmPauseBlade); }});
        list.push_back({QStringLiteral("tube matrix"), [&w, shown] { return shown(w.partTools->frmTube1->frmCreateMatrixTube); }});
        list.push_back({QStringLiteral("pipe matrix"), [&w, shown] { return shown(w.partTools->frmPipe1->frmCreateMatrixPipe); }});
        // The import questions and the run's progress window, made as the commands make them.
        for (QWidget* made : std::initializer_list<QWidget*>{
                 new TfrmUnitMeasureDlg(&w), new TfrmRenamePieceMarkCodeDlg(&w), new TfrmTubePipeParameters(&w),
                 new TSDIAppForm_Veltrop(&w, w, TProgressWindowHooks{}), new TfrmImportParameters(reporter_, &w),
                 new TfrmFormatOrder(&w), new TfrmRenameFilename(&w)})
            list.push_back({QString::fromLatin1(made->metaObject()->className()), [made, shown] { return shown(made); }});
        TPartTools& tools = *w.partTools;
        for (QWidget* small : std::initializer_list<QWidget*>{
                 tools.frmScaleFactor, tools.frmToolPathsKerf, tools.QuantityDlg, tools.frmRotationAngle,
                 tools.frmDuplicateType, tools.frmToolsActions, tools.frmAboutSoftware, tools.frmFeedback})
            list.push_back({small ? QString::fromLatin1(small->metaObject()->className()) : QStringLiteral("?"),
                            [small, shown] { return shown(small); }});
        return list;
    }

    QTemporaryDir dir_;
    TRecordingReporter reporter_;
    std::unique_ptr<TfrmNestingTable> w_;
};

} // namespace

TEST_F(WindowTextsGL, EveryWindowIsTranslatedInEveryLanguageAndItsTextsFit)
{
    std::vector<TCheckedWindow> windows = Windows();
    // The English of every text, by control and slot.
    std::map<std::pair<QWidget*, QString>, QString> english;
    auto remember = [&](QWidget* window) {
        for (const TShownText& t : ShownTexts(window))
            english[{t.control.data(), t.slot}] = t.text;
    };
    SwitchTo(0);
    remember(w_.get());
    for (TCheckedWindow& c : windows) {
        QWidget* x = c.show();
        ASSERT_NE(x, nullptr) << c.name.toStdString();
        remember(x);
        x->hide();
    }
    std::set<std::string> faults;
    QStringList englishQuestion;
    for (int language = 0; language < kWindowTextLanguages; ++language) {
        SwitchTo(language);
        auto checkTexts = [&](QWidget* window) {
            if (language == 0)
                return;
            for (const TShownText& t : ShownTexts(window)) {
                const auto it = english.find({t.control.data(), t.slot});
                if (it == english.end() || it->second != t.text || SameWordInLanguage(language, t.text))
                    continue;
                faults.insert(std::string(kWindowTextLanguageNames[language]) + ": " +
                              Describe(window, t.control, t.slot).toStdString() + " stays \"" + t.text.toStdString() + "\"");
            }
        };
        auto checkWidths = [&](QWidget* window, QWidget* page) {
            CheckWidths(window, page, kWindowTextLanguageNames[language], faults);
            // A page in a scroll area shows its controls without scrolling.
            std::vector<std::string> room = window_text_room::ScrolledOutFaults(window);
            for (const std::string& f : window_text_room::HeaderFaults(window))
                room.push_back(f);
            for (const std::string& f : room)
                faults.insert(std::string(kWindowTextLanguageNames[language]) + ": " + window_text_room::Name(window) +
                              ": " + f);
        };
        checkTexts(w_.get());
        // The close question, as the main window asks it through the program's reporter.
        {
            TQtMessageReporter asking;
            QStringList boxTexts;
            QTimer::singleShot(0, [&] {
                ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                QTest::qWait(20);
                boxTexts << box->text();
                for (QAbstractButton* b : box->buttons())
                    boxTexts << b->text();
                box->button(QMessageBox::No)->click();
            });
            EXPECT_EQ(asking.Show(TMsgKind::Question, std::string(), "The layout is not exported. Close anyway?",
                                  TMsgButtons::YesNo),
                      TMsgResult::No);
            EXPECT_EQ(boxTexts.size(), 3) << boxTexts.join(QLatin1Char('|')).toStdString();
            if (language == 0)
                englishQuestion = boxTexts;
            for (qsizetype i = 0; language > 0 && i < boxTexts.size() && i < englishQuestion.size(); ++i)
                if (boxTexts[i] == englishQuestion[i] && !SameWordInLanguage(language, boxTexts[i]))
                    faults.insert(std::string(kWindowTextLanguageNames[language]) + ": close question stays \"" +
                                  boxTexts[i].toStdString() + "\"");
        }
        for (TCheckedWindow& c : windows) {
            QWidget* x = c.show();
            // What a user of that language sees, for a look by eye.
            SaveArtefact(x->grab().toImage(), QStringLiteral("window_texts_%1_%2.png")
                                                  .arg(QString::fromLatin1(kWindowTextLanguageNames[language]), c.name)
                                                  .replace(QLatin1Char(' '), QLatin1Char('_')));
            checkTexts(x);
            if (c.widths)
                ForEveryPage(x, [&](QWidget* page) {
                    checkWidths(x, page);
                    // Each page of a tabbed window as it shows, for a look by eye too.
                    if (page != x && !page->objectName().isEmpty())
                        SaveArtefact(x->grab().toImage(),
                                     QStringLiteral("window_texts_%1_%2_%3.png")
                                         .arg(QString::fromLatin1(kWindowTextLanguageNames[language]), c.name, page->objectName())
                                         .replace(QLatin1Char(' '), QLatin1Char('_')));
                });
            x->hide();
        }
    }
    // Back in English, every control shows its English again.
    SwitchTo(0);
    std::vector<TCheckedWindow> again = windows;
    again.push_back({QStringLiteral("main window"), [this] { return static_cast<QWidget*>(w_.get()); }});
    for (TCheckedWindow& c : again) {
        QWidget* x = c.show();
        for (const TShownText& t : ShownTexts(x)) {
            const auto it = english.find({t.control.data(), t.slot});
            if (it != english.end() && it->second != t.text)
                faults.insert("English again: " + Describe(x, t.control, t.slot).toStdString() + " shows \"" +
                              t.text.toStdString() + "\" for \"" + it->second.toStdString() + "\"");
        }
        if (x != w_.get())
            x->hide();
    }
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

// The main window's own rows (the bottom buttons, the links over the sheet list, the status
// row) in every language: every caption fits its control.
TEST_F(WindowTextsGL, TheMainWindowsCaptionsFitInEveryLanguage)
{
    std::set<std::string> faults;
    for (int language = 0; language < kWindowTextLanguages; ++language) {
        SwitchTo(language);
        QTest::qWait(50);
        SaveArtefact(w_->grab().toImage(), QStringLiteral("window_texts_%1_main_window.png")
                                               .arg(QString::fromLatin1(kWindowTextLanguageNames[language])));
        ForEveryPage(w_.get(), [&](QWidget* page) { CheckWidths(w_.get(), page, kWindowTextLanguageNames[language], faults); });
    }
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

// The help menu's entries (those the window adds for the program's files too) and the
// loading line over the sheet speak every language; the loading line's figures stay as
// written, with "." and two decimals.
TEST_F(WindowTextsGL, TheHelpMenuAndTheLoadingLineSpeakEveryLanguage)
{
    ASSERT_NE(w_->pmUserGuide, nullptr);
    SwitchTo(0);
    std::vector<std::pair<QPointer<QAction>, QString>> english;
    for (QAction* a : w_->pmUserGuide->actions())
        if (!a->isSeparator() && !a->text().trimmed().isEmpty())
            english.emplace_back(a, a->text());
    for (const THelpFileEntry& e : HelpFileEntries) {
        QAction* a = w_->findChild<QAction*>(QLatin1String(e.objectName));
        ASSERT_NE(a, nullptr) << e.objectName;
        EXPECT_TRUE(w_->pmUserGuide->actions().contains(a)) << e.objectName;
    }
    const std::string englishLoading = LoadingAlertText(0.5, 0, InterfaceText(std::string(LoadingAlertKey)));
    EXPECT_EQ(englishLoading, "Loading parts...     Arc points distance: 0.50     Geometry tolerance: 0.00");
    std::set<std::string> faults;
    for (int language = 1; language < kWindowTextLanguages; ++language) {
        SwitchTo(language);
        const std::string name = kWindowTextLanguageNames[language];
        for (const auto& [a, text] : english)
            // A text starting with the program's name counts as the same in every language;
            // a help entry naming it is checked as the like entry naming SheetCam.
            if (a && a->text() == text &&
                !SameWordInLanguage(language, QString(text).replace(QStringLiteral("Veltrop"), QStringLiteral("SheetCam"))))
                faults.insert(name + ": help entry " + a->objectName().toStdString() + " stays \"" + text.toStdString() + "\"");
        const std::string loading = LoadingAlertText(0.5, 0, InterfaceText(std::string(LoadingAlertKey)));
        if (loading == englishLoading)
            faults.insert(name + ": the loading line stays English");
        if (loading.find(": 0.50") == std::string::npos && loading.find("：0.50") == std::string::npos)
            faults.insert(name + ": the loading line lost its first figure: " + loading);
        if (loading.find("0.00") == std::string::npos || loading.find('%') != std::string::npos)
            faults.insert(name + ": the loading line lost its second figure: " + loading);
    }
    SwitchTo(0);
    for (const auto& [a, text] : english)
        if (a && a->text() != text)
            faults.insert("English again: help entry " + a->objectName().toStdString() + " shows \"" + a->text().toStdString() + "\"");
    EXPECT_EQ(LoadingAlertText(0.5, 0, InterfaceText(std::string(LoadingAlertKey))), englishLoading);
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

// What the shape windows and the gallery say besides their captions, in every language: the
// shape windows' messages name each box as its label shows it, the gallery's tiles carry
// their captions, the tube tile's message, the tube designer's slot picture, the progress
// window's Stop panel and the language list are in the language in use; so are the settings
// windows' messages, the texts they set while shown (the layout mode heading, the login's
// refusal) and the fixed lines of messages that carry a name or a path.
TEST_F(WindowTextsGL, ShapeMessagesGalleryAndLanguageListSpeakTheLanguageInUse)
{
    TfrmVLShapes& gallery = *w_->partTools->frmVLShapes;
    // The label of a shape window's box, as the window shows it.
    auto labelOf = [&](int shape, const char* box) {
        TfrmShape& f = *gallery.frmShapes[static_cast<size_t>(shape - 1)];
        for (QLabel* l : f.findChildren<QLabel*>())
            if (l->buddy() == f.Box(box))
                return l->text();
        return QString();
    };
    struct TMessageCase {
        const char* name;
        std::function<std::string()> message;
        std::vector<std::pair<int, const char*>> boxes; // shape and box named
        std::vector<const char*> groups;                // the group titles of those boxes, if any
    };
    // The message the program's box shows for what `act` makes the windows say (the first one),
    // `undo` then putting the control back; empty when nothing was said.
    auto ShownAfter = [&](const std::function<void()>& act, const std::function<void()>& undo) {
        reporter_.Clear();
        act();
        const std::vector<std::string> said = reporter_.Texts();
        undo();
        reporter_.Clear();
        return said.empty() ? std::string() : InterfaceMessage(said.front());
    };
    const std::vector<TMessageCase> cases = {
        {"box rule", [] { return ShapeValuesFault(5, {0, 50}); }, {{5, "edWidth"}}, {}},
        {"box from 0", [] { return ShapeValuesFault(11, {100, 50, -1, 0}); }, {{11, "edBottomCut"}}, {}},
        {"range", [] { return ShapeCrossCheck(5, {200000, 50}); }, {{5, "edWidth"}}, {}},
        {"groups", [] { return ShapeCrossCheck(6, {100, 50, 120, 20}); }, {{6, "edInnerWidth"}, {6, "edOutterWidth"}}, {"Inner", "Outer"}},
        {"two boxes", [] { return ShapeCrossCheck(11, {100, 50, 30, 20}); }, {{11, "edBottomCut"}, {11, "edTopCut"}}, {}},
        {"holes", [] { return ShapeCrossCheck(16, {200, 100, 3, 10, 8, 3}); }, {{16, "edHolesLeftSideDistance"}}, {}},
        {"size", [] {
             TRecordingReporter r;
             TShapeBuild out;
             MakeShapeContours(3, {60000, 100, 360}, 1000.0, &r, out);
             return r.Texts().empty() ? std::string() : r.Texts().back();
         }, {{3, "edOutterRadius"}}, {}},
        {"no number", [&] {
             TfrmShape& f = *gallery.frmShapes[9];
             f.Box("edBottomWidth")->setText(QStringLiteral("1,5"));
             reporter_.Clear();
             f.btnRedrowClick();
             f.Box("edBottomWidth")->setText(QStringLiteral("0.0"));
             return reporter_.Texts().empty() ? std::string() : reporter_.Texts().back();
         }, {{10, "edBottomWidth"}}, {}},
        {"tube matrix no integer", [&] {
             TfrmCreateMatrixTube& m = *w_->partTools->frmTube1->frmCreateMatrixTube;
             const QString before = m.edColumns->text();
             reporter_.Clear();
             m.edColumns->setText(QStringLiteral("abc"));
             const std::vector<std::string> said = reporter_.Texts();
             m.edColumns->setText(before);
             return said.empty() || said.front().find("abc") == std::string::npos ? std::string() : said.front();
         }, {}, {}},
        // The settings windows' messages, with the value typed and the field it was typed
        // into, and the heading of the profile layout mode as ticking full layout shows it.
        {"settings number", [&] {
             QLineEdit* e = w_->frmSettings->Ed("edMinHoleDiameter");
             return ShownAfter([&] { e->setText(QStringLiteral("abc")); }, [&] { e->setText(QStringLiteral("5.0")); });
         }, {}, {}},
        {"cutting parameters number", [&] {
             QLineEdit* e = w_->settingsPeriphery->frmCuttingParameters->Ed("edCutHeight");
             const QString before = e->text();
             return ShownAfter([&] { e->setText(QStringLiteral("1,5")); }, [&] { e->setText(before); });
         }, {}, {}},
        {"quantity", [&] {
             TQuantityDlg& q = *w_->partTools->QuantityDlg;
             return ShownAfter([&] {
                 q.edQuantity->setText(QStringLiteral("x"));
                 q.OKBtnClick();
             }, [&] { q.edQuantity->setText(QStringLiteral("0")); });
         }, {}, {}},
        {"plasma in the simple layout", [&] {
             TfrmSettings& d = *w_->frmSettings;
             return ShownAfter([&] {
                 d.Ck("chckSawBladePlasmaCutting")->setChecked(false);
                 d.Ck("chckEnableCuttingLayer")->setChecked(true);
                 d.Rg("rgCutLayerTool")->SetItemIndex(1);
             }, [&] { d.Ck("chckEnableCuttingLayer")->setChecked(false); });
         }, {}, {}},
        {"wrong password", [&] {
             TfrmSettingsLogin& login = *w_->settingsPeriphery->frmSettingsLogin;
             const auto accepts = login.accepts;
             login.accepts = [](const QString&) { return false; };
             login.show();
             (void)QTest::qWaitForWindowExposed(&login);
             login.btnLoginClick();
             const QString said = login.lblMessage->text();
             login.lblMessage->clear();
             login.hide();
             login.accepts = accepts;
             return said.toStdString();
         }, {}, {}},
        {"full layout heading", [&] {
             TfrmSettings& d = *w_->frmSettings;
             d.show();
             (void)QTest::qWaitForWindowExposed(&d);
             d.Ck("chckEnableCuttingLayer")->setChecked(true);
             d.Ck("chckSawBladePlasmaCutting")->setChecked(true);
             const QString heading = d.Lb("lblLayoutMode")->text();
             d.Ck("chckSawBladePlasmaCutting")->setChecked(false);
             d.Ck("chckEnableCuttingLayer")->setChecked(false);
             d.hide();
             return heading.toStdString();
         }, {}, {}},
    };
    // A message format with the name put in for its "%s".
    auto WithName = [](const char* format, const std::string& name) {
        std::string text = format;
        text.replace(text.find("%s"), 2, name);
        return text;
    };
    // Messages of the run, the open command, the exports and the designers, shown as the
    // reporter's box shows them (whole, else line by line).
    const std::vector<std::string> messageKeys = {
        kRectangularPartsAdvisory,
        "Re-nesting is not allowed, please save and delete nested layouts!",
        "Nesting is still in progress, wait until is finished or restart the program",
        "Only drawing files (.dxf, .nc1, .nc) can be opened by dropping them on the window.",
        "Part was not loaded properly, decrease points distance in (arc/circle density dialog)!",
        "The NC1 reader could not process the selected files.",
        "Edge radius is 0!", "Web radius is 0!", "Beam width is 0!", "Beam height is 0!", "Sheet width has to be > 0!",
        "Toolpath contours are already created and saved, reload parts and do nesting again.",
        "Some parts might be overlapped.",
        "The last created dxf file name contain non valid enumeration.",
        "dxf file cannot be created. Please check default folder path in settings.",
        "dxf file cannot be created.",
        kDxfNothingToWrite,
        GCodeNotNestedText, GCodeSaveDxfFirstText,
        "Kerf width = 0, Offset cannot be created!",
        SawJobSetUpFailedText, SawNoCutLinesText,
        kSawCutLayerToolNotice, kSawCutLayerHint, kNoCutPathLayerText,
        "No part is focused: click a part's button or double click the part, then choose Quantity.",
        // The profile list import's report and its reasons.
        "%1 profile(s) added, %2 already in the table, %3 row(s) skipped.", "line %1: %2", "no code",
        "%1 is missing", "%1 are missing", "%1 '%2' is not a number", "%1 of %2 mm is already in the table",
        "Drill option is active!", "Please, disable \"Trim\" option",
        "Layout is higher than sheet for 12.5 mm. Select sheet in \"Sheet Dimensions\" dropdown menu, re-load layout(s) "
        "and repeat nesting.",
        "Front Beam contour cannot be saved!", SawJobEnumerationText, SawJobSavingErrorText,
        // The settings windows' own messages.
        "Invalid number entry!", "Minimum flange radius is 0.5 mm", "Min. R cycle = 5", "Min. E cycle = 0",
        "Min. SZ cycle = 10", "Min. hole diameter has to be >= 5 mm", "Safe torch distance has to be <= 5 mm",
        "Trim on flange edge factor has to be >= -3 and <= 3 mm", "There is no automatic conversion!",
        "Measurement units change",
        HollowBarFullLayoutText, HollowBarFullLayoutSawText, HollowBarFullLayoutShapedText,
        kSimpleLayoutSawOnlyText, "Error while loading excel file, try to \"Save as .csv\"!",
        "The file type is not known: choose a .csv, .txt, .xls or .xlsx file.",
        "One or more of the required values are missing!", "Sheet dimensions list is empty!", "Please delete \".\"",
        "File name is empty!", "The file name must not contain a path separator or \"..\"!",
        "Password must be >=4 and <=10 character long! The new password was refused; the previous login setting is kept.",
        "The value must be > 0!", "Web thickness value must be > 0!", "Flange thickness value must be > 0!",
        "Simple layout requires: Width and height values!", "Full layout requires: Width, height, R, r values!",
        "The translation was saved: 3 text(s) changed.", "Wrong password.",
        // A fixed line before or after a path, a name or a count: each line as the box shows it.
        std::string(simulation::GCodeSavedText) + "/home/user/Veltrop jobs/beam 1.nc",
        "4" + std::string(simulation::MarkingPathsNoteText), std::string(kPrintFilesSavedText) + "/home/user/print",
        "Front Beam contour cannot be saved!\nPermission denied",
        "Error: " + WithName(simulation::GCodeNameLeavesFolderFormat, "../x.nc"),
        WithName(simulation::ReplaceGCodeFileFormat, "/home/user/x.nc"),
        simulation::InvalidDirectoryText, simulation::NoDefaultDirectoryText,
        std::string(SawJobUnsafeNameText) + "\n/home/user/../job.nc", SheetEdgeMessage(6),
        "Part preparation failed:\r\nstd::bad_alloc: std::bad_alloc",
    };
    std::map<std::string, std::string> english;
    TSDIAppForm_Veltrop progress(w_.get(), *w_, TProgressWindowHooks{});
    QStringList englishCaptions;
    QImage englishSlotPicture;
    std::set<std::string> faults;
    for (int language = 0; language < kWindowTextLanguages; ++language) {
        SwitchTo(language);
        const std::string lang = kWindowTextLanguageNames[language];
        for (const TMessageCase& c : cases) {
            const std::string m = c.message();
            if (m.empty()) {
                faults.insert(lang + ": " + c.name + ": no message");
                continue;
            }
            if (language == 0)
                english[c.name] = m;
            else if (m == english[c.name])
                faults.insert(lang + ": " + c.name + " stays \"" + m + "\"");
            for (size_t b = 0; b < c.boxes.size(); ++b) {
                QString shown = labelOf(c.boxes[b].first, c.boxes[b].second);
                if (b < c.groups.size())
                    shown = InterfaceText(QString::fromLatin1(c.groups[b])) + QStringLiteral(" - ") + shown;
                if (shown.isEmpty() || m.find("\"" + shown.toStdString() + "\"") == std::string::npos)
                    faults.insert(lang + ": " + c.name + " \"" + m + "\" does not name \"" + shown.toStdString() + "\"");
            }
        }
        // The tiles' captions and the tube tile's message.
        QStringList captions;
        for (const std::string& key : messageKeys)
            captions << InterfaceMessage(QString::fromStdString(key));
        for (QToolButton* t : gallery.imgShapes)
            captions << t->text();
        captions << gallery.Image21->text() << gallery.Image22->text();
        // The language list names the languages.
        // The arc sampling's memory stop, which a shape's Add may show.
        captions << InterfaceLine(QString::fromLatin1(OutOfMemoryText)) << InterfaceText(QString::fromLatin1(OutOfMemoryCaption));
        // The nesting type list's added entries, the Open dialog's title and filter, and Qt's
        // own file dialog texts (Qt's translation of the language in use).
        ASSERT_GE(w_->cbxNestingType->count(), 5);
        captions << w_->cbxNestingType->itemText(3) << w_->cbxNestingType->itemText(4)
                 << InterfaceText(QStringLiteral("Open drawing files"))
                 << InterfaceText(QStringLiteral("Drawing files (*.dxf *.nc1 *.nc)"))
;
        {
            QFileDialog files(w_.get());
            files.setOption(QFileDialog::DontUseNativeDialog);
            for (QFileDialog::DialogLabel l : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType})
                captions << files.labelText(l);
        }
        // The progress window's Stop panel draws its caption itself.
        captions << progress.pnlStopNesting->ShownCaption();
        captions << w_->frmSettings->Cb("cbxPieceMarkSize")->itemText(0);
        QComboBox* languages = w_->frmSettings->Cb("cbxLanguage");
        for (int i = 0; i < languages->count(); ++i)
            captions << languages->itemText(i);
        // The slot picture of the tube designer names its marks as the edits' labels do.
        QWidget* tube = w_->partTools->frmTube1;
        tube->show();
        (void)QTest::qWaitForWindowExposed(tube);
        auto* slotPicture = tube->findChild<QLabel*>(QStringLiteral("imgSlot"));
        ASSERT_NE(slotPicture, nullptr);
        const QImage picture = slotPicture->pixmap().toImage();
        tube->hide();
        if (language == 0)
            englishSlotPicture = picture;
        else if (picture == englishSlotPicture)
            faults.insert(lang + ": the tube designer's slot picture keeps its English captions");
        // The designers' saw notice and the saw hints name the settings, their choices, their
        // group and the page's tab as the Settings screen shows them.
        {
            TfrmSettings& settings = *w_->frmSettings;
            // The title of the group a control lies in and the text of the tab of its page.
            auto wayTo = [&](QWidget* control) {
                QStringList way;
                bool groupSeen = false;
                for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
                    if (auto* g = qobject_cast<QGroupBox*>(up); g && !groupSeen && !g->title().isEmpty()) {
                        way << g->title();
                        groupSeen = true;
                    }
                    if (auto* tabs = qobject_cast<QTabWidget*>(up->parentWidget() ? up->parentWidget()->parentWidget() : nullptr);
                        tabs && tabs->indexOf(up) >= 0 && tabs->tabText(tabs->indexOf(up)).contains(
                                                              InterfaceText(QStringLiteral("Profiles nesting")))) {
                        way << tabs->tabText(tabs->indexOf(up)).remove(QLatin1Char('&'));
                        break;
                    }
                }
                return way;
            };
            auto checkText = [&](const char* name) {
                QCheckBox* box = settings.Ck(name);
                return box ? box->text().remove(QLatin1Char('&')) : QString();
            };
            auto* tool = settings.findChild<QGroupBox*>(QStringLiteral("rgCutLayerTool"));
            ASSERT_NE(tool, nullptr);
            // Its title, its group's title, the page's tab and its choices.
            QStringList toolNames = QStringList{tool->title()} + wayTo(tool);
            for (QAbstractButton* b : tool->findChildren<QAbstractButton*>())
                toolNames << b->text();
            QCheckBox* layer = settings.Ck("chckEnableCuttingLayer");
            ASSERT_NE(layer, nullptr);
            const QStringList hintNames =
                QStringList{checkText("chckEnableCuttingLayer"), checkText("chkInitalCut"), checkText("chckFinalCut")} +
                wayTo(layer);
            const struct {
                const char* name;
                QString message;
                QStringList names;
            } notices[] = {
                {"the saw notice", QString::fromStdString(SawCutLayerToolNotice()), toolNames},
                {"the saw program's refusal", QString::fromStdString(SawNoCutLinesRefusalText()), hintNames},
                {"the full layout's refusal", QString::fromStdString(NoCutPathLayerText()),
                 QStringList{checkText("chckSawBladePlasmaCutting"), checkText("chckEnableCuttingLayer")} + wayTo(layer)},
            };
            for (const auto& n : notices) {
                const QString shown = InterfaceMessage(n.message);
                captions << shown;
                if (wayTo(tool).size() < 2 || wayTo(layer).size() < 2)
                    faults.insert(lang + ": " + n.name + ": the group or the tab of a setting not found");
                for (const QString& text : n.names)
                    if (text.isEmpty() || !shown.contains(text))
                        faults.insert(lang + ": " + n.name + " \"" + shown.toStdString() + "\" does not name \"" +
                                      text.toStdString() + "\"");
            }
            // The other messages that send the user to a setting: each names the window, the
            // tabs, the group and the setting (its choices) as the screen shows them.
            auto named = [&](const char* name) -> QWidget* {
                auto* found = settings.findChild<QWidget*>(QString::fromLatin1(name));
                if (!found)
                    faults.insert(lang + ": the setting " + name + " not found");
                return found;
            };
            // The window's title, then the texts of the tabs the control lies on, outermost first.
            auto tabsTo = [&](QWidget* control) {
                QStringList tabs;
                for (QWidget* up = control; up && up != &settings; up = up->parentWidget())
                    if (auto* t = qobject_cast<QTabWidget*>(up))
                        for (int i = 0; i < t->count(); ++i)
                            if (t->widget(i)->isAncestorOf(control))
                                tabs.prepend(t->tabText(i).remove(QLatin1Char('&')));
                return QStringList{settings.windowTitle()} + tabs;
            };
            auto groupOf = [&](QWidget* control) {
                for (QWidget* up = control->parentWidget(); up; up = up->parentWidget())
                    if (auto* g = qobject_cast<QGroupBox*>(up); g && !g->title().isEmpty())
                        return g->title();
                return QString();
            };
            auto textOf = [&](const char* name) {
                QWidget* w = named(name);
                if (auto* b = qobject_cast<QAbstractButton*>(w))
                    return b->text().remove(QLatin1Char('&'));
                if (auto* g = qobject_cast<QGroupBox*>(w))
                    return g->title();
                return QString();
            };
            auto choiceOf = [&](const char* name, int item) {
                auto* r = qobject_cast<TRadioGroup*>(named(name));
                return r ? r->ItemText(item).remove(QLatin1Char('&')) : QString();
            };
            auto way = [&](const char* name) {
                QWidget* w = named(name);
                return w ? tabsTo(w) : QStringList{};
            };
            QWidget* toolChange = named("edToolChangeTAG");
            QWidget* codeSwitch = named("rgProfileCode");
            ASSERT_TRUE(toolChange && codeSwitch);
            const struct {
                const char* name;
                std::string message;
                QStringList names;
            } hints[] = {
                {"Blade/Drill on shaped contours", BladeOnShapedText(),
                 QStringList{choiceOf("rgJobSelection", 0), textOf("rgJobSelection"), choiceOf("rgJobSelection", 1)} +
                     way("rgJobSelection")},
                {"no cutting method", NoJobSelectionText(),
                 QStringList{textOf("rgJobSelection")} + way("rgJobSelection").mid(1)},
                {"no end cuts", NoEndCutsText(),
                 QStringList{textOf("chkInitalCut"), textOf("chckFinalCut"), groupOf(named("chkInitalCut"))} +
                     way("chkInitalCut")},
                {"incomplete tool change", ToolChangeIncompleteText(), QStringList{groupOf(toolChange)} + tabsTo(toolChange)},
                {"empty DXF name", DxfEmptyNameText(),
                 QStringList{textOf("rgProfileCode"), groupOf(codeSwitch), choiceOf("rgProfileCode", 0)} + tabsTo(codeSwitch)},
                {"the gallery's profile tiles", ProfilesNestingNeededText(),
                 QStringList{textOf("chkOnlyProfileNesting")} + way("chkOnlyProfileNesting")},
                {"shaped contours required", ShapedRequiredText(),
                 QStringList{textOf("chckShapedContours")} + way("chckShapedContours")},
                {"the profiles menu", ProfilesMenuActiveText(),
                 QStringList{textOf("chckApplyToSheetDimensionsMenu")} + way("chckApplyToSheetDimensionsMenu")},
                {"no profile code", NoProfileCodeText(), way("btnSaveParameters")},
                {"a bar left out", ZeroHighBarText("HEA100"),
                 QStringList{QStringLiteral("HEA100"), textOf("btnSaveParameters")} + way("btnSaveParameters")},
                {"the inverse parts hint", InverseHintText(),
                 QStringList{textOf("chbxInverseItem")} + way("chbxInverseItem")},
                {"a setting not a number", InvalidSettingText("Initial scrap"),
                 QStringList{QStringLiteral("Initial scrap"), settings.windowTitle()}},
            };
            for (const auto& h : hints) {
                const QString shown = InterfaceMessage(QString::fromStdString(h.message));
                captions << shown;
                if (h.names.size() < 2)
                    faults.insert(lang + ": " + h.name + ": the way to the setting not found");
                for (const QString& text : h.names)
                    if (text.isEmpty() || !shown.contains(text))
                        faults.insert(lang + ": " + h.name + " \"" + shown.toStdString() + "\" does not name \"" +
                                      text.toStdString() + "\"");
            }
        }
        if (language == 0)
            englishCaptions = captions;
        for (qsizetype i = 0; i < captions.size(); ++i)
            if (captions[i].trimmed().isEmpty() ||
                (language > 0 && i < englishCaptions.size() && captions[i] == englishCaptions[i] &&
                 !SameWordInLanguage(language, captions[i])))
                faults.insert(lang + ": gallery or language list text " + std::to_string(i) + " \"" +
                              captions[i].toStdString() + "\"");
    }
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

// The status row's point count of a shape part is the same in every language: the settings
// command (where the language is chosen) reads the stored arc point distance back, which the
// session has used from the start.
TEST_F(WindowTextsGL, AShapePartsPointCountDoesNotChangeWithTheLanguage)
{
    TfrmShape& shape8 = *w_->partTools->frmVLShapes->frmShapes[7];
    // The points of the part added, as the status row counts them (every contour's points).
    auto addShape8 = [&]() -> long long {
        reporter_.Clear();
        const int parts = w_->AllLoadedPartsCount;
        shape8.show();
        (void)QTest::qWaitForWindowExposed(&shape8);
        // A plate of 200 x 100 with four holes of 20 on centres 150 x 60.
        const char* values[] = {"200", "100", "150", "60", "20"};
        const TShapeDefinition& def = ShapeDefinition(8);
        for (size_t b = 0; b < def.boxes.size() && b < std::size(values); ++b)
            shape8.Box(def.boxes[b].name)->setText(QString::fromLatin1(values[b]));
        shape8.btnRedrowClick();
        shape8.hide();
        EXPECT_EQ(w_->AllLoadedPartsCount, parts + 1) << (reporter_.Texts().empty() ? std::string() : reporter_.Texts().back());
        if (w_->AllLoadedPartsCount != parts + 1 || w_->partsContoursList.size() <= static_cast<size_t>(parts))
            return 0;
        long long points = 0;
        for (const auto& c : w_->partsContoursList[static_cast<size_t>(parts)])
            if (c)
                points += c->Count();
        return points;
    };
    const long long english = addShape8();
    ASSERT_GT(english, 0) << "the shape part is added";

    // The user picks German in the settings and leaves them.
    w_->Database()->Store().WriteKey("LANGUAGE", static_cast<long long>(7));
    QTimer::singleShot(200, w_.get(), [this] {
        if (w_->frmSettings->isVisible())
            w_->frmSettings->reject();
    });
    w_->tbtnSettingsClick();
    w_->SetLanguage();
    QApplication::processEvents();
    ASSERT_EQ(InterfaceText(QStringLiteral("Points")), QStringLiteral("Punkte"));

    const long long german = addShape8();
    EXPECT_EQ(german, english) << "the same part has " << english << " points in English, " << german << " in German";
}

// A loaded drawing's entry of the parts list (and its button's hint) names "Part" in the
// language in use, while the entry the outputs write stays the program's own.
TEST_F(WindowTextsGL, ThePartsListNamesAPartInTheLanguageInUse)
{
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {DxfFixture("lines_square_r12.dxf")}));
    ASSERT_EQ(w_->cbxPartsList->count(), 1);
    const QString head = QStringLiteral("1. lines_square_r12.dxf - ");
    const struct {
        int language;
        const char* part;
    } cases[] = {{1, "Pezzo"}, {2, "\u96f6\u4ef6"}, {3, "Pi\u00e8ce"}, {4, "Pieza"},
                 {5, "Pe\u00e7a"}, {6, "\u0414\u0435\u0442\u0430\u043b\u044c"}, {7, "Teil"}, {0, "Part"}};
    for (const auto& c : cases) {
        SwitchTo(c.language);
        const QString shown = head + QString::fromUtf8(c.part);
        EXPECT_EQ(w_->cbxPartsList->itemText(0).toStdString(), shown.toStdString()) << "language " << c.language;
        ASSERT_EQ(w_->buttonPatternsLayouts.size(), 1u);
        EXPECT_EQ(w_->buttonPatternsLayouts[0]->toolTip().toStdString(), shown.toStdString()) << "language " << c.language;
        const auto& entries = static_cast<TNestingSession&>(*w_).cbxPartsList;
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0], "1. lines_square_r12.dxf - Part");
    }
}

// After a run the figures beside the sheet stand beside it, whole on the view, in Italian
// (its weight caption is the longest): none lies over the sheet.
TEST_F(WindowTextsGL, TheFiguresBesideTheSheetStayInTheirRoomAfterARun)
{
    {
        const int language = 1;
        SwitchTo(language);
        UseTestSheet(*w_);
        ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w_, {DxfFixture("lines_square_r12.dxf"), DxfFixture("arc_slot.dxf")}));
        ASSERT_TRUE(w_->tbtnNFClient->isEnabled());
        QTest::mouseClick(w_->tbtnNFClient, Qt::LeftButton);
        VLT_WAIT_VERIFY(w_->SDIAppForm_Veltrop == nullptr, 20000);
        QTest::qWait(100);
        VLT_WAIT_VERIFY(!w_->LastRepaintAfterNesting->isActive(), 5000);
        ASSERT_FALSE(w_->AproximateItemsWeightCaptionPrintStr.empty()) << "the run shows its figures";
        const TZoomController& z = w_->View()->ZoomController();
        double sheetRight = 0, unused = 0;
        ASSERT_TRUE(z.SceneToWindow(w_->sheetWidth, 0.0, sheetRight, unused));
        const int pixels = SheetInfoTextPixels(*w_);
        ASSERT_GT(pixels, 0);
        int shown = 0;
        for (const auto& t : RecordedPass(*w_).texts) {
            if (t.text.find_first_not_of(' ') == std::string::npos)
                continue;
            if (!(t.x > w_->sheetWidth * 0.5))
                continue; // the texts above and under the sheet
            double x = 0, y = 0;
            ASSERT_TRUE(z.SceneToWindow(t.x, t.y, x, y));
            if (y < 0 || y > z.FViewportHeight)
                continue;
            ++shown;
            EXPECT_GE(x, sheetRight) << "language " << language << ": \"" << t.text << "\" lies over the sheet";
            EXPECT_LE(x + pixels, z.FViewportWidth + 1.0) << "language " << language << ": \"" << t.text << "\"";
        }
        EXPECT_GE(shown, 6) << "language " << language;
    }
}

// A unit sign stands on the row of its box in every language, never on a line of its own.
TEST_F(WindowTextsGL, TheDegreeSignStandsBesideItsBox)
{
    TfrmSettings& d = *w_->frmSettings;
    std::set<std::string> faults;
    for (int language = 0; language < kWindowTextLanguages; ++language) {
        SwitchTo(language);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QLineEdit* box = d.Ed("edTrimLineToDegrees");
        QLabel* sign = d.Lb("lblDegrees");
        // The box's page in front.
        for (QWidget* x = box; x && x != &d; x = x->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(x->parentWidget()))
                if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                    tabs->setCurrentWidget(x);
        QApplication::processEvents();
        const QRect b(box->mapTo(&d, QPoint(0, 0)), box->size());
        const QRect s(sign->mapTo(&d, QPoint(0, 0)), sign->size());
        if (!(s.center().y() >= b.top() && s.center().y() <= b.bottom() && s.left() >= b.right()))
            faults.insert(std::string(kWindowTextLanguageNames[language]) + ": \"" + sign->text().toStdString() +
                          "\" lies at (" + std::to_string(s.x()) + ", " + std::to_string(s.y()) + "), its box at (" +
                          std::to_string(b.x()) + ", " + std::to_string(b.y()) + ")");
        d.hide();
    }
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// The profile table keeps what was changed in it through Ok and the next opening of the
// Settings, in Russian as in English: a length typed into the table's cell and a web
// thickness stored with "Save parameters".
TEST_F(WindowTextsGL, AProfileTableEditSurvivesOkAndAReopeningInRussianAsInEnglish)
{
    TfrmSettings& s = *w_->frmSettings;
    // Opens the Settings as the main window's command does, runs `inside` in it and presses Ok.
    auto round = [&](const std::function<void()>& inside) {
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitFor([&] { return s.isVisible(); }, 5000));
            QTest::qWait(50);
            inside();
            QTest::mouseClick(s.Bt("ButtonOK"), Qt::LeftButton);
        });
        w_->tbtnSettingsClick();
    };
    struct TCase {
        int language;
        const char* length;
        const char* web;
    };
    for (const TCase& c : {TCase{0, "6000", "9.5"}, TCase{6, "7000", "8.25"}}) {
        SwitchTo(c.language);
        const std::string lang = kWindowTextLanguageNames[c.language];
        TDbTableModel& m = s.ProfileLayouts();
        round([&] {
            ASSERT_GE(m.RecordCount(), 2);
            QTableView* view = s.Grid("dbgBeamLayouts")->View();
            const QModelIndex at = m.index(0, m.FieldIndex(QStringLiteral("WIDTH")));
            view->setCurrentIndex(at);
            view->edit(at);
            QTest::qWait(20);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr) << lang;
            editor->selectAll();
            QTest::keyClicks(editor, QLatin1String(c.length));
            QTest::keyClick(editor, Qt::Key_Return);
            s.Grid("dbgBeamLayouts")->SetCurrentRow(1);
            s.Ed("edWebThickness")->setText(QLatin1String(c.web));
            QTest::mouseClick(s.Bt("btnSaveParameters"), Qt::LeftButton);
        });
        round([&] {
            EXPECT_EQ(m.Value(0, QStringLiteral("WIDTH")).toString().toStdString(), c.length) << lang;
            EXPECT_EQ(m.Value(1, QStringLiteral("THICKNESS_WEB")).toString().toStdString(), c.web) << lang;
            EXPECT_EQ(m.RecordCount(), 2) << lang;
        });
        EXPECT_TRUE(reporter_.Texts().empty()) << lang << ": " << ::testing::PrintToString(reporter_.Texts());
    }
}
