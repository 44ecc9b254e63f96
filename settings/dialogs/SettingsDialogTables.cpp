// The grids of the settings dialog: sheets, kerf widths, drill tools, file extensions,
// profile layouts, the profile layout list and the beam lengths.
#include "settings/dialogs/SettingsDialog.h"

#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "settings/ProfileLayoutHeight.h"
#include "settings/dialogs/NumberEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// A null size reads as 0, so callers that must not show a 0 have to check for null first.
QString NameOf(const QVariant& width, const QVariant& height)
{
    return FormatShownSize(width.toDouble()) + QStringLiteral(" x ") + FormatShownSize(height.toDouble());
}
} // namespace

// Sets the reactions of the models and grids. The handlers hold references to the model objects
// that exist at this moment, so this must run after the models are created, and a model replaced
// later would need its handlers set again.
void TfrmSettings::ConnectTables()
{
    for (TDbGrid* g : grids_)
        g->OnError = [this](const std::string& m) { ReportError(m); };
    // Reports a failed apply here, so that the exception does not leave an event handler. The
    // handlers below take a copy of this lambda, because the local one is gone when they run.
    auto applyGuarded = [this](TDbTableModel& m) {
        try {
            m.Apply();
        } catch (const TDatabaseError& e) {
            ReportError(e.what());
        }
    };

    // Sheets: NAME is rebuilt from the two sizes at every post; posts and deletes apply.
    TDbTableModel& sheets = *sdsInsertTableDimensions_;
    // Returning false refuses the post. Only null is refused, a size of 0 passes, and the first
    // empty field is the one named. NAME is therefore built from two sizes that are present.
    sheets.BeforePost = [this, &sheets](int row, bool) {
        for (const char* f : {"WIDTH", "HEIGHT"})
            if (sheets.Value(row, QLatin1String(f)).isNull()) {
                ReportError(InterfaceFormat(std::string("Field '%1' must have a value"), {f}));
                return false;
            }
        sheets.SetValue(row, QStringLiteral("NAME"),
                        NameOf(sheets.Value(row, QStringLiteral("WIDTH")), sheets.Value(row, QStringLiteral("HEIGHT"))));
        return true;
    };
    sheets.AfterPost = [applyGuarded, &sheets](int, bool) { applyGuarded(sheets); };
    sheets.AfterDelete = [applyGuarded, &sheets] { applyGuarded(sheets); };

    // Kerf widths: a post rebuilds the choice list; leaving the grid applies first.
    TDbTableModel& kerf = *sdsKerfList_;
    // A post alone does not apply the kerf widths to the database. That happens when the grid is
    // left: open edits are posted, then applied, and the choice list is rebuilt from the result.
    kerf.AfterPost = [this](int, bool) { RebuildKerfList(); };
    Grid("dbgKerfList")->OnExit = [this, &kerf, applyGuarded] {
        kerf.PostAll();
        applyGuarded(kerf);
        RebuildKerfList();
    };

    TDbTableModel& spindle = *sdsSpindleFeed_;
    spindle.AfterPost = [applyGuarded, &spindle](int, bool) { applyGuarded(spindle); };
    spindle.AfterDelete = [applyGuarded, &spindle] { applyGuarded(spindle); };

    // File extensions: no dot; every change refills the extension choice list.
    TDbTableModel& ext = *sdsNCFileExtensions_;
    ext.BeforePost = [this, &ext](int row, bool) {
        if (ext.Value(row, QStringLiteral("EXTENSION")).toString().contains(QLatin1Char('.'))) {
            reporter_.Message("Please delete \".\"");
            return false;
        }
        return true;
    };
    // Applies the change and reopens the model, so the list is filled from what is stored. The
    // refill and the return to the first entry also run after a database error, which keeps the
    // grid and the choice list in step. An empty choice list is left without a selection.
    auto extChanged = [this, &ext] {
        try {
            ext.Apply();
            ext.Open();
        } catch (const TDatabaseError& e) {
            ReportError(e.what());
        }
        FillExtensionList();
        Grid("DBGrid1")->SetCurrentRow(0);
        if (Cb("cbxFileExtension")->count() > 0)
            Cb("cbxFileExtension")->setCurrentIndex(0);
    };
    ext.AfterPost = [extChanged](int, bool) { extChanged(); };
    ext.AfterDelete = extChanged;

    // Profile layouts.
    TDbTableModel& layouts = *sdBeamSheetDimensions_;
    // Gives the fields the starting values of a new layout. They are more than display: the
    // AfterPost handler copies the fields into the new row, so values left from the previous
    // layout would otherwise end up in it.
    layouts.BeforeInsert = [this] {
        Cb("cbxProfileType")->setCurrentIndex(0);
        for (const char* n : {"edWebThickness", "edFlangeThickness", "edBeamHeight", "edBeamWidth", "edWebRadius"})
            Ed(n)->setText(QStringLiteral("0"));
        Ed("edFlangeOuterRadius")->setText(QStringLiteral("0.5"));
    };
    // Stays set until the row's first post. Meanwhile btnCalcBeamLayoutHeightClick returns at
    // once, and AfterPost knows from it that the fields still have to be copied.
    layouts.AfterInsert = [this](int) { beamLayoutParametersInsert = true; };
    layouts.BeforePost = [this, &layouts](int row, bool isNew) {
        // A layout is chosen by its code in the sheet list: a row without one is not stored.
        if (layouts.Value(row, QStringLiteral("CODE")).toString().trimmed().isEmpty()) {
            ReportError(InterfaceFormat(std::string("Field '%1' must have a value"), {"CODE"}));
            return false;
        }
        // HEIGHT gets a definite 0 before NAME is built from it. The real height follows in
        // AfterPost, once the section is in the row.
        if (isNew) {
            layouts.SetValue(row, QStringLiteral("PROFILE_TYPE"), Cb("cbxProfileType")->currentText());
            layouts.SetValue(row, QStringLiteral("FLANGE_RADIUS"), 0.5);
            layouts.SetValue(row, QStringLiteral("HEIGHT"), 0.0);
        }
        layouts.SetValue(row, QStringLiteral("NAME"),
                         NameOf(layouts.Value(row, QStringLiteral("WIDTH")), layouts.Value(row, QStringLiteral("HEIGHT"))));
        return true;
    };
    // A new layout is stored in steps: the row itself, then the section from the fields, then the
    // height computed from that section. For a row that was merely edited only the apply runs.
    layouts.AfterPost = [this, &layouts, applyGuarded](int row, bool) {
        applyGuarded(layouts);
        if (beamLayoutParametersInsert) {
            // Cleared before the posts below, since they lead back into this handler. With the
            // flag already false those passes only apply; left set, they would copy and post again
            // without end.
            beamLayoutParametersInsert = false;
            // The profile parameters of the fields go into the new row.
            const std::pair<const char*, const char*> params[] = {
                {"THICKNESS_WEB", "edWebThickness"}, {"THICKNESS_FLANGE", "edFlangeThickness"},
                {"BEAM_HEIGHT", "edBeamHeight"}, {"BEAM_WIDTH", "edBeamWidth"},
                {"WEB_RADIUS", "edWebRadius"}, {"FLANGE_RADIUS", "edFlangeOuterRadius"}};
            for (const auto& [field, edit] : params)
                layouts.SetValue(row, QLatin1String(field), ParseNumber(Ed(edit)->text()).value_or(0.0));
            layouts.SetValue(row, QStringLiteral("PROFILE_TYPE"), Cb("cbxProfileType")->currentText());
            layouts.Post(row);
            // The new layout's height follows from the section it was saved with.
            if (LayoutHeightFromSection(row))
                layouts.Post(row);
        }
    };
    layouts.AfterDelete = [applyGuarded, &layouts] { applyGuarded(layouts); };
    TDbGrid* layoutGrid = Grid("dbgBeamLayouts");
    layoutGrid->AfterScroll = [this](int row) { FollowProfileLayout(row); };
    layoutGrid->OnDoubleClick = [this](int) { dbgBeamLayoutsDblClick(true); };
    for (const char* n : {"edCodeFilter", "edWidthFilter", "edHeightFilter"})
        connect(Ed(n), &QLineEdit::textChanged, this, [this] { FilterProfileLayouts(); });
    connect(Bt("btnResetFilter"), &QPushButton::clicked, this, [this] { ResetProfileFilter(); });

    // The profile layout list.
    TDbGrid* listGrid = Grid("dbgSheetDimensionsList");
    listGrid->OnDoubleClick = [this](int) { dbgSheetDimensionsListDblClick(); };
    // A click refreshes the height in any case, while scrolling does so only when
    // disableDatasetScroll is off. dbgBeamLayoutsDblClick switches it on while it selects the bar
    // in the list by code.
    listGrid->OnCellClick = [this](int row) { RefreshListRowHeight(row); };
    listGrid->AfterScroll = [this](int row) {
        if (!disableDatasetScroll)
            RefreshListRowHeight(row);
    };
    connect(Bt("btnClearDimensionsList"), &QPushButton::clicked, this, [this] { ClearDimensionsList(); });
}

// Copies the stored section of the row into the fields; a row out of range changes nothing. A null
// value is shown as 0.
void TfrmSettings::ShowProfileParameters(int row)
{
    TDbTableModel& l = *sdBeamSheetDimensions_;
    if (row < 0 || row >= l.RecordCount())
        return;
    const QString type = l.Value(row, QStringLiteral("PROFILE_TYPE")).toString().trimmed();
    // A stored type that is not in the choice list leaves the previous choice standing.
    const int index = Cb("cbxProfileType")->findText(type);
    if (index >= 0)
        Cb("cbxProfileType")->setCurrentIndex(index);
    const std::pair<const char*, const char*> params[] = {
        {"THICKNESS_WEB", "edWebThickness"}, {"THICKNESS_FLANGE", "edFlangeThickness"}, {"BEAM_HEIGHT", "edBeamHeight"},
        {"BEAM_WIDTH", "edBeamWidth"}, {"WEB_RADIUS", "edWebRadius"}, {"FLANGE_RADIUS", "edFlangeOuterRadius"}};
    // The stored values are shown, not entered: the fields' entry rules apply without a
    // message (a flange radius below the minimum shows the minimum).
    const bool wasLoading = loading_;
    loading_ = true;
    for (const auto& [field, edit] : params)
        Ed(edit)->setText(FormatGeneral(l.Value(row, QLatin1String(field)).toDouble()));
    loading_ = wasLoading;
}

// Hands the layout to the NC1 dialog. Code and length come from the grid row but the section comes
// from the fields, so the fields must already show that row. Without a dialog or a row nothing is
// done.
void TfrmSettings::PrepareNc1ForCurrentRow(bool resetDialog)
{
    ICreateNC1Dialog* nc1 = host_.CreateNC1Dialog();
    TDbTableModel& l = *sdBeamSheetDimensions_;
    const int current = Grid("dbgBeamLayouts")->CurrentRow();
    const int row = current >= 0 ? current : (l.RecordCount() > 0 ? 0 : -1);
    if (!nc1 || row < 0)
        return;
    auto num = [&](const char* e) { return ParseNumber(Ed(e)->text()).value_or(0.0); };
    nc1->SetQuantityText(QStringLiteral("1"));
    nc1->SetCodeName(l.Value(row, QStringLiteral("CODE")).toString().trimmed());
    nc1->SetLengthText(FormatGeneral(l.Value(row, QStringLiteral("WIDTH")).toDouble()));
    // Chosen by position in the choice list, not by its text, so the order of the entries matters.
    // The third entry is passed as "M" only with resetDialog; otherwise the dialog keeps the type
    // it has.
    const int type = Cb("cbxProfileType")->currentIndex();
    if (type == 0)
        nc1->SetProfileType(QStringLiteral("I"));
    else if (type == 1)
        nc1->SetProfileType(QStringLiteral("U"));
    else if (type == 2 && resetDialog)
        nc1->SetProfileType(QStringLiteral("M"));
    nc1->SetProfileDimensions(num("edBeamHeight"), num("edBeamWidth"), num("edFlangeThickness"), num("edWebThickness"),
                              num("edWebRadius"));
    if (resetDialog) {
        nc1->SetFlangeEdgeRadius(num("edFlangeOuterRadius"));
        nc1->btnResetAllClick();
    }
}

// Runs when the current layout changes. The fields are filled first, because both the NC1 dialog
// and the height calculation read them and would otherwise work with the previous layout.
void TfrmSettings::FollowProfileLayout(int row)
{
    ShowProfileParameters(row);
    Bt("btnSaveParameters")->setEnabled(true);
    if (ICreateNC1Dialog* nc1 = host_.CreateNC1Dialog()) {
        PrepareNc1ForCurrentRow(true);
        // Read back from the dialog, so the picture text matches the type in force there. Anything
        // other than "U" or "M" shows the I-beam.
        const QString type = nc1->ProfileType();
        Lb("imgProfile")->setText(InterfaceText(type == QLatin1String("U")   ? QStringLiteral("U-Profile")
                                                : type == QLatin1String("M") ? QStringLiteral("M-Profile")
                                                                             : QStringLiteral("I-Beam-711x464")));
    }
    // A hollow-section bar has no full layout here: the bar in force chosen as one, or saved
    // as one, turns the full layout off (and with it the plasma tool), and says so.
    RefuseFullLayoutOfHollowBar();
    // A row with a complete cross-section gets its layout height again; while the dialog
    // shows its stored values nothing is computed or written.
    if (loading_)
        return;
    // All six values must be numbers above 0. Leaving quietly here spares the user the messages of
    // btnCalcBeamLayoutHeightClick when merely scrolling over an unfinished layout.
    for (const char* n : {"edWebThickness", "edFlangeThickness", "edBeamHeight", "edBeamWidth", "edWebRadius",
                          "edFlangeOuterRadius"}) {
        const auto v = ParseNumber(Ed(n)->text().trimmed());
        if (!v || !(*v > 0.0))
            return;
    }
    btnCalcBeamLayoutHeightClick();
}

void TfrmSettings::FilterProfileLayouts()
{
    // setText below fires textChanged, which is connected to this method. The flag stops that
    // inner call, so one key press leads to one query.
    if (insideFilter_)
        return;
    insideFilter_ = true;
    QVariantList binds;
    for (const char* n : {"edCodeFilter", "edWidthFilter", "edHeightFilter"}) {
        QLineEdit* e = Ed(n);
        // Turns each entry into a prefix search: " he" becomes "HE" and is bound as "HE%". An
        // empty field gives "%", which matches any value that is not null. Only leading spaces are
        // dropped.
        QString t = e->text();
        while (!t.isEmpty() && t.front().isSpace())
            t.remove(0, 1);
        t = t.toUpper();
        // Written back only when the text differs, since setText moves the caret; it is then
        // placed at the end.
        if (t != e->text()) {
            e->setText(t);
            e->setCursorPosition(static_cast<int>(t.size()));
        }
        binds << (t + QStringLiteral("%"));
    }
    try {
        // The question marks are filled by position, so the order of the fields in the loop above
        // must stay code, width, height.
        sdBeamSheetDimensions_->Close();
        sdBeamSheetDimensions_->SetSelectTail(
            QStringLiteral("WHERE CODE LIKE ? AND CAST(WIDTH AS VARCHAR(40)) LIKE ? AND CAST(HEIGHT AS VARCHAR(40)) LIKE ? "
                           "ORDER BY CODE ASC"),
            binds);
        sdBeamSheetDimensions_->Open();
        Grid("dbgBeamLayouts")->ApplyColumnLayout();
        Grid("dbgBeamLayouts")->SetCurrentRow(0);
    } catch (const TDatabaseError& e) {
        ReportError(e.what());
    }
    insideFilter_ = false;
}

// Clearing a filled field already runs FilterProfileLayouts through textChanged. The query is
// still set again here without a WHERE clause, which also brings back rows with a null in a
// filtered column.
void TfrmSettings::ResetProfileFilter()
{
    for (const char* n : {"edCodeFilter", "edWidthFilter", "edHeightFilter"})
        Ed(n)->clear();
    try {
        sdBeamSheetDimensions_->Close();
        sdBeamSheetDimensions_->SetSelectTail(QStringLiteral("ORDER BY CODE ASC"));
        sdBeamSheetDimensions_->Open();
        Grid("dbgBeamLayouts")->ApplyColumnLayout();
        Grid("dbgBeamLayouts")->SetCurrentRow(0);
    } catch (const TDatabaseError& e) {
        ReportError(e.what());
    }
}

// Adds the current layout to the list as a bar: open edits are stored, a height and a stock length
// are ensured, the length is chosen, and the row is added and selected. withSender decides whether
// the length picker is shown. A database error ends the sequence at that step and is reported.
void TfrmSettings::dbgBeamLayoutsDblClick(bool withSender)
{
    TDbTableModel& l = *sdBeamSheetDimensions_;
    const int current = Grid("dbgBeamLayouts")->CurrentRow();
    const int row = current >= 0 ? current : (l.RecordCount() > 0 ? 0 : -1);
    if (row < 0)
        return;
    try {
        // Done first so that the height check and the procedure below work with values that are
        // already stored.
        l.PostAll();
        l.Apply();
        // A bar is laid out at its layout height: a row without one (its section incomplete
        // or of a type whose height is not computed) never reaches the list, and the
        // message names what is missing.
        if (!(l.Value(row, QStringLiteral("HEIGHT")).toDouble() > 0.0) && LayoutHeightFromSection(row)) {
            l.Post(row);
            l.Apply();
        }
        if (const double height = l.Value(row, QStringLiteral("HEIGHT")).toDouble(); !(height > 0.0)) {
            const bool full = Ck("chckSawBladePlasmaCutting")->isChecked();
            auto text = [&](const char* field) { return FormatGeneral(l.Value(row, QLatin1String(field)).toDouble()).toStdString(); };
            std::string why = ProfileLayoutTextCheck(full, text("THICKNESS_WEB"), text("THICKNESS_FLANGE"), text("BEAM_WIDTH"),
                                                     text("BEAM_HEIGHT"), text("WEB_RADIUS"), text("FLANGE_RADIUS"));
            // The text check finds nothing missing, so the section is complete and the type itself
            // must be the reason named.
            if (why.empty())
                why = "no layout height is computed for a profile of type \"" +
                      l.Value(row, QStringLiteral("PROFILE_TYPE")).toString().trimmed().toStdString() + "\".";
            reporter_.Message("The bar \"" + l.Value(row, QStringLiteral("CODE")).toString().trimmed().toStdString() +
                              "\" is not added to the list: its field \"HEIGHT\" is 0. " + why);
            return;
        }
        const int id = l.Value(row, QStringLiteral("ID")).toInt();
        TDbTableModel& lengths = beamLengths_->Lengths();
        beamLengths_->ShowFor(id);
        // A layout without stock lengths gets one, taken from its own WIDTH, so there is a length
        // to choose from.
        if (lengths.RecordCount() == 0) {
            const int r = lengths.InsertRow();
            lengths.SetValue(r, QStringLiteral("LENGTH"), l.Value(row, QStringLiteral("WIDTH")));
            lengths.Post(r);
        }
        if (withSender)
            beamLengths_->exec();
        else if (beamLengths_->beamLength <= 0.0 && lengths.RecordCount() > 0)
            // No length was ever chosen in the picker: the bar takes the layout's first
            // stock length, never a length of 0.
            beamLengths_->beamLength = lengths.Value(0, QStringLiteral("LENGTH")).toDouble();
        TDbTableModel& list = *sdSheetDimensionsList_;
        // Narrowed to this ID only to see whether the bar is already listed. If it is, nothing is
        // added and its row keeps its stored length.
        list.SetSelectTail(QStringLiteral("WHERE ID = ?"), {id});
        list.Open();
        if (list.RecordCount() == 0) {
            // Keeps a null flag null instead of turning it into 0.
            auto flag = [&](const char* f) -> TProcValue {
                const QVariant v = l.Value(row, QLatin1String(f));
                return v.isNull() ? TProcValue{} : TProcValue{static_cast<long long>(v.toInt())};
            };
            store_.ExecuteProcedure("PR_ADD_TO_DIMENSIONS_LIST",
                                    {static_cast<long long>(id), l.Value(row, QStringLiteral("CODE")).toString().toStdString(),
                                     beamLengths_->beamLength, l.Value(row, QStringLiteral("HEIGHT")).toDouble(),
                                     flag("SHOW_WIDTH"), flag("SHOW_HEIGHT")});
        }
        // Undoes the narrowing to one ID, so the grid shows the whole list again before the row is
        // looked up.
        list.SetSelectTail(QStringLiteral("ORDER BY CODE DESC"));
        list.Open();
        TDbGrid* g = Grid("dbgSheetDimensionsList");
        g->ApplyColumnLayout();
        g->SetColumnWidth(QStringLiteral("CODE"), 120);
        // Selecting the row would otherwise run RefreshListRowHeight, which moves the layout grid
        // and writes to the list in the middle of this step.
        const bool was = disableDatasetScroll;
        disableDatasetScroll = true;
        g->SetCurrentRow(list.Locate(QStringLiteral("ID"), id));
        disableDatasetScroll = was;
    } catch (const TDatabaseError& e) {
        ReportError(e.what());
    }
}

void TfrmSettings::dbgSheetDimensionsListDblClick()
{
    TDbTableModel& list = *sdSheetDimensionsList_;
    const int current = Grid("dbgSheetDimensionsList")->CurrentRow();
    const int row = current >= 0 ? current : (list.RecordCount() > 0 ? 0 : -1);
    if (row < 0)
        return;
    try {
        beamLengths_->ShowFor(list.Value(row, QStringLiteral("ID")).toInt());
        // WIDTH of a list row holds the length of the bar. A cancelled picker or a length of 0
        // leaves it unchanged.
        if (beamLengths_->exec() == QDialog::Accepted && beamLengths_->beamLength > 0) {
            list.SetValue(row, QStringLiteral("WIDTH"), beamLengths_->beamLength);
            list.Post(row);
            list.Apply();
        }
    } catch (const TDatabaseError& e) {
        ReportError(e.what());
    }
}

// Copies the height of the layout with the same ID into the list row and stores it. When that
// layout is not loaded, for example because it is filtered out, the row keeps its height.
void TfrmSettings::RefreshListRowHeight(int row)
{
    TDbTableModel& list = *sdSheetDimensionsList_;
    if (row < 0 || row >= list.RecordCount())
        return;
    const QVariant id = list.Value(row, QStringLiteral("ID"));
    const int layoutRow = sdBeamSheetDimensions_->Locate(QStringLiteral("ID"), id);
    if (layoutRow < 0)
        return;
    // Made current before the height is read: if the move runs FollowProfileLayout, the height may
    // be computed anew, and the list row then receives the new value.
    Grid("dbgBeamLayouts")->SetCurrentRow(layoutRow);
    try {
        list.SetValue(row, QStringLiteral("HEIGHT"), sdBeamSheetDimensions_->Value(layoutRow, QStringLiteral("HEIGHT")));
        list.Post(row);
        list.Apply();
    } catch (const TDatabaseError& e) {
        ReportError(e.what());
    }
}

void TfrmSettings::ClearDimensionsList()
{
    // Every row goes, without a question; a failure here is not reported.
    try {
        sdSheetDimensionsList_->Close();
        QSqlQuery q(connection_.Database());
        if (!q.exec(QStringLiteral("DELETE FROM BEAM_LAYOUT_DIMENSIONS_LIST")))
            throw TDatabaseError(q.lastError().text().toStdString());
        // The table is empty after the delete, so this query finds no rows whichever ID it uses;
        // it leaves the model open and empty. Without a current layout the ID is 0.
        const int current = Grid("dbgBeamLayouts")->CurrentRow();
        const QVariant id = current >= 0 ? sdBeamSheetDimensions_->Value(current, QStringLiteral("ID")) : QVariant(0);
        sdSheetDimensionsList_->SetSelectTail(QStringLiteral("WHERE ID = ?"), {id});
        sdSheetDimensionsList_->Open();
    } catch (const TDatabaseError&) {
    }
}
