// Settings across a restart: what the user saves in the settings dialog or the
// cutting-parameters window is shown again after the database was closed and opened
// anew, and a save of values nobody touched changes no stored row.
#include "FakeSettingsHost.h"
#include "settings/dialogs/CuttingParameters.h"
#include "settings/dialogs/RadioGroup.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// Every row of SETTINGS as text, the in-use mark left out (opening sets it).
std::vector<std::string> SettingsRows(TDatabaseConnection& c)
{
    return QueryRows(c, QStringLiteral("SELECT ID, VALUE_NAME, CURRENT_VALUE, CURRENT_VALUE_STR, CURRENT_VALUE_DEC "
                                       "FROM SETTINGS WHERE VALUE_NAME <> 'DATABASE_IN_USE' ORDER BY ID"));
}

// What a control shows, by its object name: the text, the state or the item index.
using TShown = std::map<std::string, std::string>;

std::string Shown(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text().toStdString();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText().toStdString();
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->isChecked() ? "on" : "off";
    if (auto* r = qobject_cast<TRadioGroup*>(w))
        return std::to_string(r->ItemIndex());
    if (auto* b = qobject_cast<QComboBox*>(w))
        return b->isEditable() ? b->currentText().toStdString() : std::to_string(b->currentIndex());
    return {};
}

bool IsValueControl(QWidget* w)
{
    if (w->objectName().isEmpty() || qobject_cast<QComboBox*>(w->parentWidget()))
        return false;
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
           qobject_cast<TRadioGroup*>(w) || qobject_cast<QComboBox*>(w);
}

// A value other than the one shown, valid for the control.
void Change(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const QString t = e->text().trimmed();
        if (const auto n = ParseNumber(t))
            e->setText(t.contains(QLatin1Char('.')) ? FormatGeneral(*n + 1.25) : QString::number(std::llround(*n) + 3));
        else
            e->setText(t.isEmpty() ? QStringLiteral("T7") : t + QStringLiteral(" 7"));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        m->setPlainText(m->toPlainText() + QStringLiteral("\nM99"));
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        c->setChecked(!c->isChecked());
    } else if (auto* r = qobject_cast<TRadioGroup*>(w)) {
        r->SetItemIndex((r->ItemIndex() + 1) % r->Count());
    } else if (auto* b = qobject_cast<QComboBox*>(w)) {
        if (b->isEditable())
            b->setEditText(b->itemText((b->findText(b->currentText()) + 1) % b->count()));
        else {
            const int index = (b->currentIndex() + 1) % b->count();
            b->setCurrentIndex(index);
            emit b->activated(index); // as the user's choice
        }
    }
}

// A control's value as given in a table: "on"/"off", an item index, or the text.
void Set(QWidget* w, const std::string& value)
{
    const QString v = QString::fromStdString(value);
    if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setChecked(value == "on");
    else if (auto* r = qobject_cast<TRadioGroup*>(w))
        r->SetItemIndex(v.toInt());
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(v);
}

// Rows of `after` that `before` lacks, so that a failure names only what changed.
std::vector<std::string> Changed(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    std::vector<std::string> out;
    for (const std::string& r : after)
        if (std::find(before.begin(), before.end(), r) == before.end())
            out.push_back(r);
    return out;
}

// Two shown values are the same setting: equal texts, or texts of equal numbers
// ("0.0" loads as "0.00" where the edit shows two decimals).
bool SameSetting(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    const auto x = ParseNumber(QString::fromStdString(a)), y = ParseNumber(QString::fromStdString(b));
    return x && y && *x == *y;
}

class SettingsRestartTest : public TTempDatabaseTest {
protected:
    void SetUp() override
    {
        TTempDatabaseTest::SetUp();
        db_ = OpenSeededDatabase();
        ASSERT_TRUE(db_->IsOpen());
        host_.SetConnection(&db_->Connection());
    }
    void TearDown() override
    {
        cutting_.reset();
        dialog_.reset();
        if (db_)
            db_->CloseAtEnd();
    }
    // The settings dialog as the main window makes it at start-up: built, not shown.
    TfrmSettings& Create()
    {
        dialog_ = std::make_unique<TfrmSettings>(db_->Connection(), host_, reporter_);
        return *dialog_;
    }
    TfrmSettings& Show()
    {
        Create().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
        return *dialog_;
    }
    TfrmCuttingParameters& ShowCutting()
    {
        cutting_ = std::make_unique<TfrmCuttingParameters>(*dialog_, reporter_);
        cutting_->SetRectTubeDefaultContour();
        cutting_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(cutting_.get()));
        return *cutting_;
    }
    // Ends the run: the windows go, the database is closed and opened again.
    void Restart()
    {
        cutting_.reset();
        dialog_.reset();
        db_->CloseAtEnd();
        db_.reset();
        db_ = OpenDatabase(WorkingPath());
        ASSERT_TRUE(db_->IsOpen());
        host_.SetConnection(&db_->Connection());
    }

    std::unique_ptr<TSettingsDatabase> db_;
    TFakeSettingsHost host_;
    std::unique_ptr<TfrmSettings> dialog_;
    std::unique_ptr<TfrmCuttingParameters> cutting_;
};

// The cutting-parameters window's controls.
TShown ShownCutting(const TfrmCuttingParameters& w)
{
    TShown shown;
    for (QWidget* c : w.findChildren<QWidget*>())
        if (IsValueControl(c))
            shown[c->objectName().toStdString()] = Shown(c);
    return shown;
}

// Neither stored nor meant to be: every start begins with "Outer" and without lead-out.
const std::set<std::string> kCuttingNotStored = {"chkCreateLeadOut", "rgTubeContourMode"};

TEST_F(SettingsRestartTest, CuttingParametersSavedWithOkComeBackAfterARestart)
{
    Create();
    TfrmCuttingParameters& w = ShowCutting();
    const std::pair<const char*, const char*> edits[] = {
        {"edFeedRate", "2600"}, {"edMaxFeedRate", "4100"}, {"edSafeZExtension", "25"},
        {"edSafeTorchDistanceFactor", "2.5"}, {"edTrimOnFlangesEdge", "1.5"}, {"edMinHoleDiameter", "6.5"},
        {"edCutHeight", "1.25"}, {"edPierceHeight", "3.75"}, {"edPiercingDelay", "0.35"},
        {"edCuttingLineLength", "25000"}, {"edTorchDiameter", "42.5"}, {"edMarkHeight", "2.75"},
        {"edMarkSpeed", "900"}, {"edMarkStartDelay", "0.65"}, {"edSlowOnWebRadius", "17.5"},
        {"edSlowOnHolesPercentage", "40"}};
    for (const auto& [name, text] : edits)
        w.Ed(name)->setText(QLatin1String(text));
    w.Rg("rgLeadInOut")->SetItemIndex(1);
    for (QCheckBox* c : w.findChildren<QCheckBox*>())
        if (!kCuttingNotStored.count(c->objectName().toStdString()))
            c->setChecked(true);
    const TShown saved = ShownCutting(w);
    ASSERT_EQ(saved.at("rgLeadInOut"), "1");
    QTest::mouseClick(w.Bt("Button1"), Qt::LeftButton);
    ASSERT_TRUE(reporter_.Texts().empty()) << ::testing::PrintToString(reporter_.Texts());

    Restart();
    Create();
    const TShown after = ShownCutting(ShowCutting());
    for (const auto& [name, text] : saved) {
        if (kCuttingNotStored.count(name))
            continue;
        EXPECT_EQ(after.at(name), text) << name;
    }
    EXPECT_EQ(after.at("rgTubeContourMode"), "0");
    EXPECT_EQ(after.at("chkCreateLeadOut"), "off");
    const TSettingsDialogValues& v = dialog_->Values();
    EXPECT_EQ(v.FMaxFeedRate, 4100);
    EXPECT_DOUBLE_EQ(v.FCutHeight, 1.25);
    EXPECT_EQ(v.FLeadInOutIndex, 1);
    EXPECT_TRUE(reporter_.Texts().empty()) << ::testing::PrintToString(reporter_.Texts());
}

TEST_F(SettingsRestartTest, UntouchedValuesNeverChange)
{
    // A value that a one-decimal form would round, as a user may have stored it.
    ASSERT_TRUE(db_->Store().UpdateText("SIM_CUT_HEIGHT", "1.25"));
    const std::vector<std::string> before = SettingsRows(db_->Connection());
    Create();
    const TShown first = ShownCutting(ShowCutting());
    EXPECT_EQ(first.at("edCutHeight"), "1.25");
    EXPECT_EQ(first.at("edMaxFeedRate"), "4000");
    EXPECT_EQ(first.at("edMarkHeight"), "2.00");
    EXPECT_EQ(first.at("edMarkStartDelay"), "0.50");
    QTest::mouseClick(cutting_->Bt("Button1"), Qt::LeftButton);
    EXPECT_EQ(Changed(before, SettingsRows(db_->Connection())), std::vector<std::string>{})
        << "Ok in the cutting parameters";

    Restart();
    EXPECT_EQ(Changed(before, SettingsRows(db_->Connection())), std::vector<std::string>{});
    Show();
    QTest::mouseClick(dialog_->Bt("ButtonOK"), Qt::LeftButton);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(Changed(before, SettingsRows(db_->Connection())), std::vector<std::string>{})
        << "Ok in the settings dialog";

    Restart();
    Create();
    EXPECT_EQ(ShownCutting(ShowCutting()), first);
    EXPECT_TRUE(reporter_.Texts().empty()) << ::testing::PrintToString(reporter_.Texts());
}

// One page of the settings dialog: the preset controls take their values first, then
// every other enabled control on the page that holds a value is changed as a user would,
// saved with Ok and compared after a restart, except the controls named as skipped.
struct TPageCase {
    const char* name;
    int page;
    // Controls that hold no setting of their own (filters, the grid row's parameters, the
    // password entry, twins of another control).
    std::set<std::string> skipped;
    std::vector<std::pair<std::string, std::string>> preset;
    QString nestingType = QStringLiteral("RECTANGULAR");
};

std::ostream& operator<<(std::ostream& os, const TPageCase& c) { return os << c.name; }

class SettingsPageRestart : public SettingsRestartTest, public ::testing::WithParamInterface<TPageCase> {};

TShown ShownPage(QWidget* page, const std::set<std::string>& skipped)
{
    TShown shown;
    for (QWidget* c : page->findChildren<QWidget*>())
        if (IsValueControl(c) && !skipped.count(c->objectName().toStdString()))
            shown[c->objectName().toStdString()] = Shown(c);
    return shown;
}

TEST_P(SettingsPageRestart, EveryFieldKeepsWhatOkSaved)
{
    const TPageCase& c = GetParam();
    host_.nestingType = c.nestingType;
    TfrmSettings& d = Show();
    QWidget* page = d.Pages()->widget(c.page);
    d.Pages()->setCurrentIndex(c.page);
    const TShown original = ShownPage(page, c.skipped);
    ASSERT_FALSE(original.empty());
    std::set<std::string> preset;
    for (const auto& [name, value] : c.preset) {
        QWidget* w = page->findChild<QWidget*>(QString::fromStdString(name));
        ASSERT_NE(w, nullptr) << name;
        Set(w, value);
        preset.insert(name);
    }
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const std::string name = w->objectName().toStdString();
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (IsValueControl(w) && !c.skipped.count(name) && !preset.count(name) && w->isEnabled() &&
            !(edit && edit->isReadOnly()))
            Change(w);
    }
    const TShown saved = ShownPage(page, c.skipped);
    QTest::mouseClick(d.Bt("ButtonOK"), Qt::LeftButton);
    ASSERT_FALSE(d.isVisible()) << ::testing::PrintToString(reporter_.Texts());

    Restart();
    TfrmSettings& again = Show();
    // The activation a window manager delivers to the shown dialog (none under a bare Xvfb).
    again.FormActivate();
    const TShown after = ShownPage(again.Pages()->widget(c.page), c.skipped);
    for (const auto& [name, text] : saved)
        EXPECT_PRED2(SameSetting, after.at(name), text) << name << " (was " << original.at(name) << ")";
}

const std::set<std::string> kProfileRowControls = {
    "edCodeFilter", "edWidthFilter", "edHeightFilter", "cbxProfileType", "edBeamHeight", "edBeamWidth",
    "edFlangeThickness", "edWebThickness", "edWebRadius", "edFlangeOuterRadius", "chkEnablePartsColor"};

std::set<std::string> WithTrimAngle(std::set<std::string> names)
{
    names.insert("edTrimLineToDegrees");
    return names;
}
const std::set<std::string> kProfileRowControlsAndTrimAngle = WithTrimAngle(kProfileRowControls);

const TPageCase kPages[] = {
    {"Nesting", 0, {}, {}},
    {"ProfilesSimpleLayout", 1, kProfileRowControls,
     {{"chckSawBladePlasmaCutting", "off"}, {"chckEnableCuttingLayer", "on"}, {"rgCutLayerTool", "0"}},
     QStringLiteral("PROFILES")},
    {"ProfilesFullLayoutPlasma", 1, kProfileRowControls,
     {{"chckEnableCuttingLayer", "on"}, {"chckSawBladePlasmaCutting", "on"}, {"rgCutLayerTool", "1"}},
     QStringLiteral("PROFILES")},
    // The trim angle is the plasma torch's: with the saw the page shows 0.0 whatever is stored.
    {"ProfilesFullLayoutSaw", 1, kProfileRowControlsAndTrimAngle,
     {{"chckEnableCuttingLayer", "on"}, {"chckSawBladePlasmaCutting", "on"}, {"rgCutLayerTool", "0"}},
     QStringLiteral("PROFILES")},
    {"ProfilesWithoutCutLayer", 1, kProfileRowControls,
     {{"chckSawBladePlasmaCutting", "off"}, {"chckEnableCuttingLayer", "off"}},
     QStringLiteral("PROFILES")},
    {"DxfNc1", 2, {"chkCreateSubfolder"}, {}},
    {"MGCode", 3, {"edMaxUsageCount", "edPostCodeFileName"}, {}},
    {"Application", 4, {"chckLoginPassword", "edLoginPassword"}, {}},
};

// "Shaped contours" ticked last, with the saw as the cut-layer tool: the box shows after a
// restart (loaded and activated) what it showed when Ok stored it.
TEST_F(SettingsRestartTest, ShapedContoursShowAfterARestartWhatOkStored)
{
    host_.nestingType = QStringLiteral("PROFILES");
    TfrmSettings& d = Show();
    d.Pages()->setCurrentIndex(1);
    d.Ck("chckEnableCuttingLayer")->setChecked(true);
    d.Ck("chckSawBladePlasmaCutting")->setChecked(true);
    d.Rg("rgCutLayerTool")->SetItemIndex(0);
    d.Ck("chckShapedContours")->click();
    const bool ticked = d.Ck("chckShapedContours")->isChecked();
    QTest::mouseClick(d.Bt("ButtonOK"), Qt::LeftButton);
    ASSERT_FALSE(d.isVisible()) << ::testing::PrintToString(reporter_.Texts());

    Restart();
    TfrmSettings& again = Show();
    again.FormActivate();
    EXPECT_EQ(again.Ck("chckShapedContours")->isChecked(), ticked) << (ticked ? "ticked" : "not ticked");
}

INSTANTIATE_TEST_SUITE_P(EveryPage, SettingsPageRestart, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<TPageCase>& i) { return std::string(i.param.name); });

} // namespace
