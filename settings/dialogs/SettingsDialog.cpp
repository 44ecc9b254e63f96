/*
 * Runs the settings window and hands the chosen bars to the host's sheet list. The constructor
 * creates the table models, builds the pages on them, connects the handlers and loads the values;
 * each show then resets the per-show flags, and each activation refreshes language and mode. Ok
 * applies the grids, refills the sheet list and closes through done(), which saves first and stays
 * open when saving fails. FormClose() then settles the sheet list once per show, guarded by
 * disableFillDimensionsDropbox. listedBarRows_ ties the host's list entries to rows of the bar
 * list, and a small child dialog picks and edits bar lengths.
 */
#include "settings/dialogs/SettingsDialog.h"

#include <algorithm>

#include "platform/MessageReporter.h"
#include "platform/WindowTexts.h"
#include "settings/LoginPassword.h"
#include "settings/PostCodeTemplate.h"
#include "settings/SettingsHints.h"
#include "settings/dialogs/NumberEntry.h"
#include "settings/dialogs/SmallDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// An unknown name gives a null pointer and a control of another class fails the cast, so both end
// in the exception. Callers can therefore use the result without a null test, and a misspelled
// name shows at its first use.
template <class T>
T* Find(const QHash<QString, QWidget*>& controls, const char* name)
{
    auto* w = qobject_cast<T*>(controls.value(QLatin1String(name)));
    if (!w)
        throw std::logic_error(std::string("No settings control ") + name);
    return w;
}

TTableColumn Col(const char* field, const char* title, TColumnKind kind, int width = 0, bool readOnly = false,
                 bool hidden = false, int decimals = -1)
{
    TTableColumn c;
    c.field = QString::fromUtf8(field);
    c.title = QString::fromUtf8(title);
    c.kind = kind;
    c.width = width;
    c.readOnly = readOnly;
    c.hidden = hidden;
    c.decimals = decimals;
    return c;
}
} // namespace

TfrmSettings::TfrmSettings(TDatabaseConnection& connection, ISettingsHost& host, TMessageReporter& reporter,
                           QWidget* parent)
    : QDialog(parent), connection_(connection), host_(host), reporter_(reporter), store_(connection)
{
    setObjectName(QStringLiteral("frmSettings"));
    // The models must exist before the pages, because a grid is constructed with a reference to
    // its model.
    CreateTables();
    BuildPages();
    ConnectHandlers();
    ConnectTables();
    ConnectProfileHandlers();
    ConnectTemplateHandlers();
    ConnectImportHandlers();
    postCodeFolder = PostCodeTemplateFolder();
    PasswordForm = [](const QString& typed) { return LoginPasswordHashForm(typed.toStdString()); };
    LoadSettings();
    // The plasma fields are read at once: the cutting-parameters window, the simulation
    // and the G-code output use them before the dialog is ever shown. The second
    // connection is not kept open for the whole run (the close copies the database file).
    LoadPlasmaSettings();
    if (simConnection_)
        simConnection_->Close();
}

// A failure while checking is shown and counts as a refused login. When the check hands back a new
// stored form of the password, loginStoredForm_ follows it, so that the dialog does not go on
// holding the old form.
bool TfrmSettings::CheckSettingsLogin(const QString& typed)
{
    try {
        std::string rehashed;
        // The leading :: selects the free function; without it the name would mean this method.
        if (!::CheckSettingsLogin(store_, typed.toStdString(), &rehashed))
            return false;
        if (!rehashed.empty())
            loginStoredForm_ = rehashed;
        return true;
    } catch (const std::exception& e) {
        ReportError(e.what());
        return false;
    }
}

TfrmSettings::~TfrmSettings()
{
    // The grids refer to the table models: the widgets go first, then the models.
    beamLengths_.reset();
    importParameters_.reset();
    // Members are destroyed only after this body, and QWidget would delete its children later
    // still, when the models are gone. A deleted child leaves its parent's list, so nothing is
    // deleted twice; beamLengths_, also a child, has already left it through the reset above.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

QLineEdit* TfrmSettings::Ed(const char* name) const { return Find<QLineEdit>(controls_, name); }
QCheckBox* TfrmSettings::Ck(const char* name) const { return Find<QCheckBox>(controls_, name); }
TRadioGroup* TfrmSettings::Rg(const char* name) const { return Find<TRadioGroup>(controls_, name); }
QComboBox* TfrmSettings::Cb(const char* name) const { return Find<QComboBox>(controls_, name); }
QPlainTextEdit* TfrmSettings::Mm(const char* name) const { return Find<QPlainTextEdit>(controls_, name); }
QLabel* TfrmSettings::Lb(const char* name) const { return Find<QLabel>(controls_, name); }
QPushButton* TfrmSettings::Bt(const char* name) const { return Find<QPushButton>(controls_, name); }
TDbGrid* TfrmSettings::Grid(const char* name) const
{
    TDbGrid* g = grids_.value(QLatin1String(name));
    if (!g)
        throw std::logic_error(std::string("No settings grid ") + name);
    return g;
}

void TfrmSettings::ReportError(const std::string& message)
{
    reporter_.Show(TMsgKind::Error, std::string(), message);
}

void TfrmSettings::CreateTables()
{
    using K = TColumnKind;
    sdsInsertTableDimensions_ = std::make_unique<TDbTableModel>(
        connection_, QStringLiteral("TABLE_DIMENSIONS"), QStringLiteral("GEN_TABLE_DIMENSIONS_ID"),
        std::vector<TTableColumn>{Col("ID", "ID", K::Integer, 0, true, true), Col("CODE", "Code", K::Text, 70),
                                  Col("SHOW_WIDTH", "W", K::Flag, 20), Col("WIDTH", "Width", K::Decimal, 100),
                                  Col("SHOW_HEIGHT", "H", K::Flag, 20), Col("HEIGHT", "Height", K::Decimal, 100),
                                  Col("NAME", "Name", K::Text, 0, true, true)});
    sdsInsertTableDimensions_->SetSelectTail(QStringLiteral("ORDER BY ID"));

    // VALUE is a keyword in SQL, so the field name carries its own double quotes.
    auto kerfValue = Col("\"VALUE\"", "Kerf", K::Decimal, 40);
    kerfValue.alignment = Qt::AlignRight | Qt::AlignVCenter;
    sdsKerfList_ = std::make_unique<TDbTableModel>(
        connection_, QStringLiteral("KERF_LIST"), QStringLiteral("GEN_KERF_LIST_ID"),
        std::vector<TTableColumn>{Col("ID", "ID", K::Integer, 0, true, true), Col("NAME", "Cutting tool", K::Text, 150),
                                  kerfValue});
    sdsKerfList_->SetSelectTail(QStringLiteral("ORDER BY ID"));

    sdsSpindleFeed_ = std::make_unique<TDbTableModel>(
        connection_, QStringLiteral("SPINDLE_FEED_DIAMETERS"), QStringLiteral("GEN_SPINDLE_FEED_DIAMETERS_ID"),
        std::vector<TTableColumn>{Col("ID", "ID", K::Integer, 0, true, true), Col("TOOL_NUMBER", "T - num.", K::Integer, 44),
                                  Col("DRILL_DIAMETER", "Tool \u2300", K::Decimal, 35, false, false, 1),
                                  Col("SPINDLE_SPEED", "Rot. speed", K::Decimal, 60),
                                  Col("SPINDLE_FEED", "Feed rate", K::Decimal, 50),
                                  Col("MAX_USAGE_COUNTER", "Max. usage count", K::Integer, 100),
                                  Col("USAGE_COUNTER", "Usage", K::Integer, 0, true, true)});
    sdsSpindleFeed_->SetSelectTail(QStringLiteral("ORDER BY DRILL_DIAMETER ASC"));

    sdsNCFileExtensions_ = std::make_unique<TDbTableModel>(
        connection_, QStringLiteral("NC_FILE_EXTENSIONS"), QStringLiteral("GEN_NC_FILE_EXTENSIONS_ID"),
        std::vector<TTableColumn>{Col("ID", "ID", K::Integer, 0, true, true), Col("EXTENSION", "Extension name", K::Text, 90)});
    sdsNCFileExtensions_->SetSelectTail(QStringLiteral("ORDER BY ID ASC"));

    // HEIGHT is read-only in the grid because FillSheetListFromLayoutList() refreshes it from the
    // section. The hidden columns from PROFILE_TYPE to FLANGE_RADIUS carry the profile data along
    // with each row.
    sdBeamSheetDimensions_ = std::make_unique<TDbTableModel>(
        connection_, QStringLiteral("BEAM_LAYOUT_DIMENSIONS"), QStringLiteral("GEN_BEAM_LAYOUT_DIMENSIONS_ID"),
        std::vector<TTableColumn>{
            Col("ID", "ID", K::Integer, 0, true, true), Col("CODE", "Code", K::Text, 70), Col("SHOW_WIDTH", "L", K::Flag, 20),
            Col("WIDTH", "Length", K::Decimal, 40), Col("SHOW_HEIGHT", "H", K::Flag, 20),
            Col("HEIGHT", "Height", K::Decimal, 50, true), Col("NAME", "Name", K::Text, 0, true, true),
            Col("PROFILE_TYPE", "Type", K::Text, 0, true, true), Col("THICKNESS_WEB", "tw", K::Decimal, 0, true, true),
            Col("THICKNESS_FLANGE", "tf", K::Decimal, 0, true, true), Col("BEAM_HEIGHT", "h", K::Decimal, 0, true, true),
            Col("BEAM_WIDTH", "b", K::Decimal, 0, true, true), Col("WEB_RADIUS", "R", K::Decimal, 0, true, true),
            Col("FLANGE_RADIUS", "r", K::Decimal, 0, true, true)});
    sdBeamSheetDimensions_->SetSelectTail(QStringLiteral("ORDER BY CODE ASC"));

    // No generator is named for this table: a row's ID is that of its layout row, and
    // FillSheetListFromLayoutList() finds the section by it.
    sdSheetDimensionsList_ = std::make_unique<TDbTableModel>(
        connection_, QStringLiteral("BEAM_LAYOUT_DIMENSIONS_LIST"), QString(),
        std::vector<TTableColumn>{Col("ID", "ID", K::Integer, 0, true, true), Col("CODE", "Code", K::Text, 120, true),
                                  Col("WIDTH", "Length", K::Decimal, 55), Col("HEIGHT", "Height", K::Decimal, 55, true),
                                  Col("SHOW_WIDTH", "L", K::Flag, 0, true, true),
                                  Col("SHOW_HEIGHT", "H", K::Flag, 0, true, true)});
    sdSheetDimensionsList_->SetSelectTail(QStringLiteral("ORDER BY CODE DESC"));

    beamLengths_ = std::make_unique<TfrmBeamLengths>(connection_, this);
    beamLengths_->OnError = [this](const std::string& m) { ReportError(m); };
}

// Runs on every activation, so also when the user comes back from another window, not only after a
// show.
bool TfrmSettings::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TfrmSettings::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. They must not reset the state of a session that is still running.
    if (!e->spontaneous())
        FormShow();
}

void TfrmSettings::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter applies the kerf grid and rebuilds the kerf choices; it never closes.
        try {
            sdsKerfList_->PostAll();
            sdsKerfList_->Apply();
            RebuildKerfList();
        } catch (const TDatabaseError& err) {
            ReportError(err.what());
        }
        // The key is not passed on, as QDialog would answer it by clicking its default button.
        return;
    }
    QDialog::keyPressEvent(e);
}

// Sets the caption of the dialog and of every descendant with a nonzero "Tag" property. A null
// text from `lookup` leaves the caption alone, whereas an empty text that is not null would blank
// it. Radio buttons and check boxes are covered by QAbstractButton, radio groups by QGroupBox.
void TfrmSettings::Translate(const std::function<QString(int tag)>& lookup)
{
    auto apply = [&](QObject* o) {
        const QVariant tag = o->property("Tag");
        if (!tag.isValid() || tag.toInt() == 0)
            return;
        const QString text = lookup(tag.toInt());
        if (text.isNull())
            return;
        if (o == this)
            setWindowTitle(text);
        else if (auto* l = qobject_cast<QLabel*>(o))
            l->setText(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            b->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            g->setTitle(text);
    };
    // findChildren() does not include the dialog itself, so its title is handled separately.
    apply(this);
    for (QObject* o : findChildren<QObject*>())
        apply(o);
}

void TfrmSettings::ApplySettingsLanguage()
{
    try {
        const int language = static_cast<int>(store_.ReadInteger("LANGUAGE"));
        // A language number without a text column leaves all captions as they are.
        if (!LanguageColumn(language))
            return;
        QHash<int, QString> texts;
        // The first row of a text number wins, as the scan in table order finds it first.
        // A text not translated yet gives the English one; a number without any text
        // leaves its caption, so no control is blanked.
        const auto chosen = store_.ReadLanguageTexts(language);
        const auto english = language == 0 ? chosen : store_.ReadLanguageTexts(0);
        QHash<int, QString> englishTexts;
        for (const auto& [id, text] : english)
            if (!englishTexts.contains(id) && !text.empty())
                englishTexts.insert(id, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        // The first row decides even when its text is empty. With chosen rows (12, "") and (12,
        // "B") and the English row (12, "Width"), number 12 becomes "Width": the empty first row
        // takes the English text and the second row is skipped.
        for (const auto& [id, text] : chosen)
            if (!texts.contains(id))
                texts.insert(id, text.empty() ? englishTexts.value(id)
                                              : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        Translate([&](int tag) {
            const QString t = texts.value(tag);
            // Empty becomes null here, since Translate() keeps a caption only for a null text.
            return t.isEmpty() ? QString() : t;
        });
    } catch (const TDatabaseError& e) {
        ReportError(e.what());
    }
}

// Prepares one session of the dialog. Clearing disableFillDimensionsDropbox arms FormClose()
// again, which otherwise returns at once after its first run.
void TfrmSettings::FormShow()
{
    disableDatasetScroll = false;
    disableFillDimensionsDropbox = false;
    // The rotation choice keeps the stored value: showing the dialog never replaces a
    // choice the user did not make.
    const int kerfIndex = host_.KerfWidthIndex();
    QComboBox* kerf = Cb("cbxKerfWidth");
    // The host's index may be negative or beyond the present kerf choices; the box then keeps its
    // selection.
    if (kerfIndex >= 0 && kerfIndex < kerf->count())
        kerf->setCurrentIndex(kerfIndex);
    Bt("btnSaveParameters")->setEnabled(false);
    beamLayoutParametersInsert = false;
    Ck("chkEnablePartsColor")->setChecked(Ck("chbxEnableColor")->isChecked());
    PrepareNc1ForCurrentRow(false);
    LoadPlasmaSettings();
}

// Brings captions, language box and cutting mode in line with the stored and loaded values. It can
// run many times during one show, so it must not overwrite entries the user is still making.
void TfrmSettings::FormActivate()
{
    onActivateEvent = false;
    ApplySettingsLanguage();
    try {
        const int language = static_cast<int>(store_.ReadInteger("LANGUAGE"));
        QComboBox* cb = Cb("cbxLanguage");
        if (language >= 0 && language < cb->count() && cb->currentIndex() != language) {
            // The box only displays the stored language here; without the blocker its change
            // signal would fire as if the user had picked one.
            const QSignalBlocker block(cb);
            cb->setCurrentIndex(language);
        }
    } catch (const TDatabaseError& e) {
        ReportError(e.what());
    }
    {
        // Activation shows the mode of the loaded values; it computes no layout height
        // and shows no message of that calculation.
        const bool wasLoading = loading_;
        loading_ = true;
        chckSawBladePlasmaCuttingClick();
        loading_ = wasLoading;
    }
    // Comes after the click handler so that the radius fields end up disabled whenever the box is
    // unticked.
    if (!Ck("chckSawBladePlasmaCutting")->isChecked()) {
        Ed("edWebRadius")->setEnabled(false);
        Lb("lblWebRadius")->setEnabled(false);
        Ed("edFlangeOuterRadius")->setEnabled(false);
        Lb("lblFlangeOuterRadius")->setEnabled(false);
    }
    if (Rg("rgCutLayerTool")->ItemIndex() == 0)
        Ck("chckShapedContours")->setChecked(false);
    Grid("dbgKerfList")->SetCurrentRow(0);
}

void TfrmSettings::ApplyBeamSheetDimensions()
{
    try {
        sdBeamSheetDimensions_->PostAll();
        sdBeamSheetDimensions_->Apply();
    } catch (const TDatabaseError& e) {
        ReportError(e.what());
    }
}

// Applies the grids and refills the host's sheet list before the dialog closes. Layout edits go to
// the database first, because the refill reads heights from that table. With profile nesting, a
// ticked box and at least one listed bar, the bars are offered; in any other case the host fills
// its list through its own Enter handler.
void TfrmSettings::ButtonOKClick()
{
    ApplyBeamSheetDimensions();
    disableDatasetScroll = true;
    const bool profiles = host_.NestingType() == QLatin1String("PROFILES");
    const bool useList = Ck("chckApplyToSheetDimensionsMenu")->isChecked() && sdSheetDimensionsList_->RecordCount() > 0;
    // Begin and end must stay paired around every change of the list, including the branches that
    // only clear it.
    host_.BeginSheetListUpdate();
    if (profiles && useList) {
        host_.SetSheetListEnabled(false);
        Grid("dbgSheetDimensionsList")->setEnabled(false);
        FillSheetListFromLayoutList();
        Grid("dbgSheetDimensionsList")->setEnabled(true);
        host_.SetSheetListEnabled(true);
    }
    // An empty bar list clears the sheet list first and then still takes the branch below, since
    // useList is false.
    if (profiles && sdSheetDimensionsList_->RecordCount() == 0)
        host_.ClearSheetList();
    // Plate nesting types nest on the plate sheets, whatever the bar list holds.
    if (!profiles || !useList) {
        SyncMirror();
        host_.cbxTableDimensionsEnter();
    }
    host_.EndSheetListUpdate();
    // The bar in force is taken again from the refilled list: a layout height that changed
    // with the settings (the full layout ticked or unticked) holds from this Ok on.
    if (profiles && useList)
        host_.cbxTableDimensionsChange();
    try {
        if (sdsKerfList_->IsOpen()) {
            sdsKerfList_->PostAll();
            sdsKerfList_->Apply();
        }
    } catch (const TDatabaseError& e) {
        ReportError(e.what());
    }
    // Text that is not a number counts as 0 here, without a message.
    values_.FTrimOnFlangeEdgeFactor = ParseNumber(Ed("edTrimOnFlangesEdge")->text()).value_or(0.0);
    // accept() leads to done(), where the fields are saved. If that save is refused the dialog
    // stays open, although the sheet list has already been refilled.
    accept();
}

// QDialog sends accept(), reject() and the closing of a visible window through here, so leaving
// with Escape saves as well. The save comes before FormClose(), which must not run while the
// dialog stays open.
void TfrmSettings::done(int result)
{
    if (!SaveSettings())
        return; // the message is shown; the user corrects the field and closes again
    FormClose();
    QDialog::done(result);
}

// Works in two passes. The first brings the heights up to date in the layout table and then in the
// bar list, posting row by row and applying each table once at the end. The second offers the bars
// to the host and records in listedBarRows_ which row each entry stands for. Callers place the
// call between BeginSheetListUpdate() and EndSheetListUpdate().
void TfrmSettings::FillSheetListFromLayoutList()
{
    host_.ClearSheetList();
    TDbTableModel& list = *sdSheetDimensionsList_;
    // A bar is as high as its layout is now: a listed profile whose section is complete
    // takes the height of its section in the layout mode in force (ticking or unticking
    // the full layout changes it for every bar, not only the row on show), and a height
    // computed after the bar was listed reaches the list row before the bar is offered.
    bool heightsChanged = false, layoutsChanged = false;
    for (int r = 0; r < list.RecordCount(); ++r) {
        // A listed bar whose layout row is gone keeps the height it has.
        const int layoutRow = sdBeamSheetDimensions_->Locate(QStringLiteral("ID"), list.Value(r, QStringLiteral("ID")));
        if (layoutRow < 0)
            continue;
        const double before = sdBeamSheetDimensions_->Value(layoutRow, QStringLiteral("HEIGHT")).toDouble();
        // While any layout row is being edited nothing is recalculated, so the user's unfinished
        // edit is not posted from here; the height already in the row is used. An unchanged result
        // is cancelled below rather than posted, which spares a database write.
        if (!sdBeamSheetDimensions_->AnyEditing() && LayoutHeightFromSection(layoutRow)) {
            if (sdBeamSheetDimensions_->Value(layoutRow, QStringLiteral("HEIGHT")).toDouble() != before)
                layoutsChanged = sdBeamSheetDimensions_->Post(layoutRow) || layoutsChanged;
            else
                sdBeamSheetDimensions_->Cancel(layoutRow);
        }
        const QVariant height = sdBeamSheetDimensions_->Value(layoutRow, QStringLiteral("HEIGHT"));
        // With 300 in the layout row and 280 in the list, the list row takes 300; equal or missing
        // layout heights leave it alone.
        if (height.isNull() || height.toDouble() == list.Value(r, QStringLiteral("HEIGHT")).toDouble())
            continue;
        list.SetValue(r, QStringLiteral("HEIGHT"), height);
        // Post() stands on the left so that it runs for each changed row; behind the || it would
        // be skipped once the flag is true.
        heightsChanged = list.Post(r) || heightsChanged;
    }
    try {
        if (layoutsChanged)
            sdBeamSheetDimensions_->Apply();
        if (heightsChanged)
            list.Apply();
    } catch (const TDatabaseError& e) {
        ReportError(e.what());
    }
    // Each bar by its code, length and layout height, as the sheet list shows a chosen bar.
    // A bar 0 high cannot be nested on: it is left out, and the user is told once which row
    // to complete.
    listedBarRows_.clear();
    for (int r = 0; r < list.RecordCount(); ++r) {
        const QString code = list.Value(r, QStringLiteral("CODE")).toString();
        // Written as a negated comparison so that NaN is left out too; a null height reads as 0.
        if (!(list.Value(r, QStringLiteral("HEIGHT")).toDouble() > 0.0)) {
            const QString key = code.trimmed();
            // The set outlives this call, so later refills leave out the same bar without
            // repeating the message.
            if (!zeroHighBarsSaid_.contains(key)) {
                zeroHighBarsSaid_.insert(key);
                reporter_.Message(ZeroHighBarText(key.toStdString()));
            }
            continue;
        }
        TStringObject object;
        object.dimensionIDStr = list.Value(r, QStringLiteral("ID")).toString();
        const QString width = FormatShownSize(list.Value(r, QStringLiteral("WIDTH")).toDouble());
        const QString height = FormatShownSize(list.Value(r, QStringLiteral("HEIGHT")).toDouble());
        // A bar "A" with length 2500.5 and height 300.456 is listed as "A 2500.5 x 300.46". All
        // three texts are inserted in one arg() call, so a "%1" inside a code is not taken for a
        // placeholder.
        host_.AddSheetListItem(QStringLiteral("%1 %2 x %3").arg(code, width, height), object);
        // If row 1 of three rows is left out, the vector holds 0 and 2, and entry 1 of the sheet
        // list means row 2.
        listedBarRows_.push_back(r);
    }
    if (!listedBarRows_.empty())
        host_.SelectSheetListItem(ChosenBarEntry());
}

// Turns the stored ID of the chosen bar into its position in the sheet list, by way of its row in
// the bar list. With listedBarRows_ holding 0 and 2, a bar in row 2 gives entry 1. A bar that was
// left out or is no longer listed gives 0, as does a failed read. The result is valid only for the
// latest fill and only if that fill listed something.
int TfrmSettings::ChosenBarEntry()
{
    try {
        const int row = sdSheetDimensionsList_->Locate(QStringLiteral("ID"), store_.ReadInteger("PROFILE_BAR_CHOSEN"));
        const auto entry = std::find(listedBarRows_.begin(), listedBarRows_.end(), row);
        return entry != listedBarRows_.end() ? static_cast<int>(entry - listedBarRows_.begin()) : 0;
    } catch (const TDatabaseError& e) {
        ReportError(e.what());
    }
    return 0;
}

// Leaves the sheet list and the host's selection matching the settings just saved. The flag set at
// the end makes further calls return at once until FormShow() clears it.
void TfrmSettings::FormClose()
{
    if (disableFillDimensionsDropbox)
        return;
    const bool profiles = host_.NestingType() == QLatin1String("PROFILES");
    const bool listEmpty = sdSheetDimensionsList_->RecordCount() == 0;
    // The bar list stands in the sheet list only for profile nesting.
    const bool useList = profiles && Ck("chckApplyToSheetDimensionsMenu")->isChecked() && !listEmpty;
    if (useList) {
        host_.BeginSheetListUpdate();
        FillSheetListFromLayoutList();
        host_.EndSheetListUpdate();
    }
    if (profiles && listEmpty)
        host_.ClearSheetList();
    if (!useList) {
        SyncMirror();
        host_.cbxTableDimensionsEnter();
    }
    if (profiles && !listEmpty) {
        try {
            sdsKerfList_->PostAll();
            sdsKerfList_->Apply();
        } catch (const TDatabaseError& e) {
            ReportError(e.what());
        }
        Grid("dbgBeamLayouts")->setEnabled(false);
        // The bar chosen last stays chosen (the first bar when it left the list).
        const int entry = useList ? ChosenBarEntry() : 0;
        // The entry is selected before the host's change handler is called, so that the handler
        // meets the new choice.
        host_.SetTableDimensionsItemIndex(entry);
        host_.SelectSheetListItem(entry);
        SyncMirror();
        host_.cbxTableDimensionsChange();
        Grid("dbgBeamLayouts")->setEnabled(true);
    }
    disableFillDimensionsDropbox = true;
}

// Ticks the box as stored, but only for profile nesting and only until the user has touched it;
// from then on the user's choice stands.
void TfrmSettings::ShowStoredProfileListChoice()
{
    if (host_.NestingType() != QLatin1String("PROFILES") || applyToSheetTouched_)
        return;
    Ck("chckApplyToSheetDimensionsMenu")->setChecked(applyToSheetStored_);
}

// The nesting type is not tested, so true does not mean that profile nesting is on.
bool TfrmSettings::ProfileListApplied() const
{
    return Ck("chckApplyToSheetDimensionsMenu")->isChecked() && sdSheetDimensionsList_->RecordCount() > 0;
}

// Refills the sheet list by the same rules as Ok, but without saving the fields or closing the
// dialog, and without calling the host's change handler afterwards.
void TfrmSettings::PopulateDimensionSheet()
{
    ApplyBeamSheetDimensions();
    disableDatasetScroll = true;
    host_.BeginSheetListUpdate();
    const bool profiles = host_.NestingType() == QLatin1String("PROFILES");
    const bool checked = Ck("chckApplyToSheetDimensionsMenu")->isChecked();
    const bool listEmpty = sdSheetDimensionsList_->RecordCount() == 0;
    if (profiles && checked && !listEmpty) {
        host_.SetSheetListEnabled(false);
        FillSheetListFromLayoutList();
        host_.SetSheetListEnabled(true);
    }
    if (profiles && listEmpty)
        host_.ClearSheetList();
    if (!profiles || !checked || listEmpty) {
        SyncMirror();
        host_.cbxTableDimensionsEnter();
    }
    host_.EndSheetListUpdate();
}

// Turns the part colors off without waiting for the save at closing. Check box, stored key and
// host change together so that none of them still says on; FillValues() comes after the box is
// cleared.
void TfrmSettings::DisableSettingsColor()
{
    Ck("chbxEnableColor")->setChecked(false);
    ImmediateWrite([&] { store_.WriteKey("ENABLE_PARTS_COLOR", 0LL); });
    host_.SetEnablePartsColor(false);
    FillValues();
}

// --- beam length picker

TfrmBeamLengths::TfrmBeamLengths(TDatabaseConnection& connection, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBeamLengths"));
    setWindowTitle(QStringLiteral("Profile/Beam lengths"));
    // The designed size, wider where the navigator's captions of another language need it.
    FitFixedSizeToTexts(this, QSize(258, 442));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    TTableColumn id;
    id.field = QStringLiteral("ID");
    id.kind = TColumnKind::Integer;
    id.hidden = true;
    id.readOnly = true;
    TTableColumn length;
    length.field = QStringLiteral("LENGTH");
    length.title = QStringLiteral("Length");
    length.kind = TColumnKind::Decimal;
    TTableColumn fk;
    fk.field = QStringLiteral("FK_LAYOUT_DIMENSIONS_ID");
    fk.kind = TColumnKind::Integer;
    fk.hidden = true;
    fk.readOnly = true;
    // The model is not opened here: which rows it holds depends on the bar, which ShowFor()
    // supplies.
    sdSheetLengths_ = std::make_unique<TDbTableModel>(connection, QStringLiteral("BEAM_LENGTH"),
                                                      QStringLiteral("GEN_BEAM_LENGTH_ID"),
                                                      std::vector<TTableColumn>{id, length, fk});
    auto* layout = new QVBoxLayout(this);
    grid_ = new TDbGrid(QStringLiteral("dbgBeamLengths"), *sdSheetLengths_,
                        navInsert | navDelete | navEdit | navPost | navCancel | navRefresh);
    layout->addWidget(grid_);
    auto* ok = new QPushButton(QStringLiteral("Ok"));
    ok->setObjectName(QStringLiteral("btnOk"));
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The window keeps its size, wide enough for every navigator button's caption.
    setFixedSize(std::max(width(), layout->sizeHint().width()), height());
    // OnError is tested when an error occurs, because the owner assigns it only after this
    // constructor has returned.
    grid_->OnError = [this](const std::string& m) { if (OnError) OnError(m); };
    grid_->OnCellClick = [this](int) { TakeCurrentLength(); };
    grid_->OnEnter = [this] { TakeCurrentLength(); };
    // Ties every posted row to the bar given to ShowFor(). The key column is hidden, so the user
    // could not fill it in, and a row without it would not match the picker's query.
    sdSheetLengths_->BeforePost = [this](int row, bool) {
        sdSheetLengths_->SetValue(row, QStringLiteral("FK_LAYOUT_DIMENSIONS_ID"), beamID);
        return true;
    };
    // The length is taken before the write, so the row just entered is the chosen one even if the
    // database refuses it; that error goes to OnError.
    sdSheetLengths_->AfterPost = [this](int row, bool) {
        beamLength = sdSheetLengths_->Value(row, QStringLiteral("LENGTH")).toDouble();
        try {
            sdSheetLengths_->Apply();
        } catch (const TDatabaseError& e) {
            if (OnError)
                OnError(e.what());
        }
    };
    sdSheetLengths_->AfterDelete = [this] {
        try {
            sdSheetLengths_->Apply();
        } catch (const TDatabaseError& e) {
            if (OnError)
                OnError(e.what());
        }
    };
}

TfrmBeamLengths::~TfrmBeamLengths()
{
    // The grid refers to the model, a member destroyed after this body, so the widgets have to go
    // first.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TfrmBeamLengths::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Gives beamLength a value at once, so that Ok without a click in the grid still returns the
    // row on show.
    TakeCurrentLength();
}

// Has to run before the picker is shown: it loads the lengths of one bar and sets beamID, which
// later posts write into their rows. The ID is passed as a query parameter, not put into the SQL
// text.
void TfrmBeamLengths::ShowFor(int layoutId)
{
    sdSheetLengths_->SetSelectTail(QStringLiteral("WHERE FK_LAYOUT_DIMENSIONS_ID = ? ORDER BY LENGTH ASC"), {layoutId});
    sdSheetLengths_->Open();
    grid_->ApplyColumnLayout();
    beamID = layoutId;
}

// Without a current row the first one is taken, which is the shortest length because of the sort
// order in ShowFor(). With no rows at all beamLength keeps its previous value, so the caller may
// see the length of an earlier bar.
void TfrmBeamLengths::TakeCurrentLength()
{
    const int row = grid_->CurrentRow() >= 0 ? grid_->CurrentRow() : (sdSheetLengths_->RecordCount() > 0 ? 0 : -1);
    if (row >= 0)
        beamLength = sdSheetLengths_->Value(row, QStringLiteral("LENGTH")).toDouble();
}
