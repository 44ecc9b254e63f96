// The change, click and exit handlers of the settings dialog's controls.
#include "settings/dialogs/SettingsDialog.h"

#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "platform/WindowTexts.h"
#include "settings/dialogs/NumberEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>

namespace {
// Replaces the widget's whole style sheet, so a rule set on that widget earlier is lost and the
// last colour wins.
void Colour(QWidget* w, int r, int g, int b)
{
    w->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);").arg(r).arg(g).arg(b));
}
void Black(QWidget* w) { Colour(w, 0, 0, 0); }
void Grey(QWidget* w) { Colour(w, 128, 128, 128); }
void Navy(QWidget* w) { Colour(w, 0, 0, 128); }
} // namespace

// Runs one store write for a change that does not wait for Ok. A TDatabaseError goes to the user
// and stops here, and the control that raised the change keeps its new state. Other exceptions
// pass through to the caller.
void TfrmSettings::ImmediateWrite(const std::function<void()>& write)
{
    try {
        write();
    } catch (const TDatabaseError& e) {
        ReportError(e.what());
    }
    // Runs after a failed write too, so Values() and the mirror are refreshed from the dialog in
    // either case.
    FillValues();
}

// Keeps a numeric edit convertible at each change. With "12x" the text becomes "12", which raises
// the change and runs this method again inside setText; the outer run then goes on with the
// shortened text. With "x" the text becomes empty and then `defaultText`, which has to convert or
// the nesting would not end. After a correction `own` therefore runs more than once, so it must
// bear repetition.
void TfrmSettings::NumericFilter(QLineEdit* edit, const QString& defaultText, bool check,
                                 const std::function<void()>& own)
{
    const QString text = edit->text();
    if (!ParseNumber(text)) {
        // Replacing the text raises the change again: characters go one at a time until
        // the text converts or is empty and takes the default.
        edit->setText(text.isEmpty() ? defaultText : text.left(text.size() - 1));
    }
    if (own)
        own();
    // Reads the edit again because the correction above or `own` may have replaced the text since
    // `text` was taken. Loading skips the check, so stored values raise no messages.
    if (check && !loading_)
        CheckNumberEntry(edit->text(), reporter_);
}

// Wires the controls to their handlers. They are looked up by name, so the pages must be built
// first, and it must run once: a second call would connect the handlers twice and double their
// messages and writes.
void TfrmSettings::ConnectHandlers()
{
    // One filtered edit: its name, the text it takes when emptied, whether CheckNumberEntry judges
    // the result, and an extra rule run after the filter.
    struct TFiltered { const char* edit; const char* def; bool check; std::function<void()> own; };
    auto enableSave = [this] { Bt("btnSaveParameters")->setEnabled(true); };
    // Edits with `check` false get the character filter alone here. The three cycle edits among
    // them have their minimum applied on leaving the field, in CycleExit. The profile dimensions
    // carry a rule that enables the save button, since a change there makes the shown parameters
    // differ from the stored row.
    const TFiltered filtered[] = {
        {"edItemsDistance", "0.0", true, nullptr},
        {"edMaterialThickness", "0.0", true, nullptr},
        {"edMaterialDensity", "0.0", true, nullptr},
        {"edItemsSheetEdgeDistance", "0.0", true, nullptr},
        {"edArcPointsDistance", "0.1", false, [this] { edArcPointsDistanceOwn(); }},
        {"edWebThickness", "0.0", true, enableSave},
        {"edFlangeThickness", "0.0", true, enableSave},
        {"edBeamHeight", "0.0", true, enableSave},
        {"edBeamWidth", "0.0", true, enableSave},
        {"edWebRadius", "0.0", true, enableSave},
        {"edFlangeOuterRadius", "0.0", true, [this] { edFlangeOuterRadiusOwn(); }},
        {"edMinWebRadius", "0.0", true, nullptr},
        {"edKerfWidth", "0.0", true, nullptr},
        {"edLayoutSpacing", "0.0", true, nullptr},
        {"edInitialScrapDistance", "0.0", true, [this] { ScrapDistanceOwn(Ed("edInitialScrapDistance")); }},
        {"edFinalScrapDistance", "0.0", true, [this] { ScrapDistanceOwn(Ed("edFinalScrapDistance")); }},
        {"edTrimLineToDegrees", "0.0", true, [this] { edTrimLineToDegreesOwn(); }},
        {"edCycleR", "0.0", false, nullptr},
        {"edCycleE", "0.0", false, nullptr},
        {"edCycleSZ", "0.0", false, nullptr},
        {"edMaxUsageCount", "0.0", false, nullptr},
    };
    for (const TFiltered& f : filtered) {
        QLineEdit* e = Ed(f.edit);
        const QString def = QLatin1String(f.def);
        const bool check = f.check;
        const auto own = f.own;
        // Captured by value, since the table and the loop variable end with this function while
        // the connections last as long as the controls.
        connect(e, &QLineEdit::textChanged, this, [this, e, def, check, own] { NumericFilter(e, def, check, own); });
    }
    for (const char* n : {"edCycleR", "edCycleE", "edCycleSZ"}) {
        QLineEdit* e = Ed(n);
        connect(e, &QLineEdit::editingFinished, this, [this, e] { CycleExit(e); });
    }
    // The factor is passed on while no parts are loaded; with parts loaded the slider moves
    // without effect on the host. A distance typed in "edArcPointsDistance" comes through here
    // too, because its rule moves the slider.
    connect(trbPointsDensity_, &QSlider::valueChanged, this, [this](int position) {
        if (host_.AllLoadedPartsCount() == 0)
            host_.SetPointsDensityFactor(position);
    });

    // Preview edits of the cutting parameters: their change rules act as setters.
    connect(Ed("edMinHoleDiameter"), &QLineEdit::textChanged, this, [this](const QString& t) {
        const auto v = ParseNumber(t);
        if (!v) {
            ReportError(NotANumberMessage(t, false, "Min. hole diameter"));
            return;
        }
        // The replacement raises the change again with "5.0", which passes, so one low entry gives
        // one warning. An entry of 4 becomes 5.0 before the warning is shown.
        if (*v < 5) {
            Ed("edMinHoleDiameter")->setText(QStringLiteral("5.0"));
            reporter_.Show(TMsgKind::Warning, std::string(), "Min. hole diameter has to be >= 5 mm");
        }
    });
    connect(Ed("edSafeTorchDistanceFactor"), &QLineEdit::textChanged, this, [this](const QString& t) {
        const auto v = ParseNumber(t);
        if (!v) {
            ReportError(NotANumberMessage(t, false, "Safe torch distance factor"));
            return;
        }
        // An entry above the limit goes to 2.0, not to the limit itself: 6 gives the warning and
        // then 2.0, while 5 is accepted.
        if (*v > 5) {
            reporter_.Show(TMsgKind::Warning, std::string(), "Safe torch distance has to be <= 5 mm");
            Ed("edSafeTorchDistanceFactor")->setText(QStringLiteral("2.0"));
        }
    });
    connect(Ed("edTrimOnFlangesEdge"), &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString trimmed = t.trimmed();
        // A lone sign, separator or space is the start of an entry such as "-2", so it is passed
        // over without an error and the factor in values_ stays as it was.
        if (t.size() == 1 && (trimmed.isEmpty() || QStringLiteral("-+.,").contains(trimmed)))
            return;
        const auto v = ParseNumber(trimmed);
        if (!v) {
            ReportError(NotANumberMessage(t, false, "Trim on flanges edge"));
            return;
        }
        // The limits themselves are accepted. For "-4" the edit is set to "1.0", whose nested
        // change stores 1.0 in values_; the return below then keeps the outer run from storing -4
        // over it.
        if (*v > 3 || *v < -3) {
            reporter_.Show(TMsgKind::Warning, std::string(), "Trim on flange edge factor has to be >= -3 and <= 3 mm");
            Ed("edTrimOnFlangesEdge")->setText(QStringLiteral("1.0"));
            return;
        }
        values_.FTrimOnFlangeEdgeFactor = *v;
    });
    connect(Ed("edMaxFeedRate"), &QLineEdit::textChanged, this, [this](const QString& t) {
        const auto v = ParseInteger(t.trimmed());
        if (!v) {
            ReportError(NotANumberMessage(t.trimmed(), true, "Max. feed rate"));
            return;
        }
        // Reached by a whole number alone; after an unreadable entry the last good feed rate stays
        // in force.
        values_.FMaxFeedRate = static_cast<int>(*v);
    });

    connect(Ed("edMarkersLayerName"), &QLineEdit::textChanged, this, [this](const QString& t) {
        // Written at each change of the text, so the stored layer name follows the typing without
        // waiting for Ok.
        ImmediateWrite([&] { store_.WriteKey("DXF_MARKERS_LAYER", t.trimmed().toStdString()); });
    });
    const std::pair<const char*, const char*> speeds[] = {
        {"edORotationSpeed", "Edit1"}, {"edVRotationSpeed", "Edit2"}, {"edURotationSpeed", "Edit3"}};
    for (const auto& [prefix, value] : speeds) {
        QLineEdit* p = Ed(prefix);
        // A spindle prefix left empty gets "M3 S" back. The check hangs on the prefix and on its
        // number edit, so typing a speed also restores a missing prefix.
        auto restore = [p] {
            if (p->text().isEmpty())
                p->setText(QStringLiteral("M3 S"));
        };
        connect(p, &QLineEdit::textChanged, this, restore);
        connect(Ed(value), &QLineEdit::textChanged, this, restore);
    }
    // `activated` comes from a choice by the user and not from setCurrentIndex, so showing the
    // stored language while loading does not write it back.
    connect(Cb("cbxLanguage"), &QComboBox::activated, this, [this](int index) {
        ImmediateWrite([&] { store_.WriteKey("LANGUAGE", static_cast<long long>(index)); });
        // The new index must be in values_ and in the mirror before the host is called, because
        // the host's handlers read the mirror. The dialog's own captions follow last.
        values_.language = index;
        SyncMirror();
        host_.SetLanguage();
        ApplySettingsLanguage();
    });
    connect(Cb("cbxFileExtension"), &QComboBox::activated, this, [this](int) {
        host_.SetExportGCodeCaption(QStringLiteral(".") + Cb("cbxFileExtension")->currentText());
    });
    connect(Cb("cbxKerfWidth"), &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        // Marks the choice as the user's. Selecting an entry from code does not raise `activated`,
        // so the restore in chckEnableCuttingLayerClick leaves this flag alone.
        kerfChoiceTouched_ = true;
        Ed("edKerfWidth")->setText(Cb("cbxKerfWidth")->itemData(index).toString());
        host_.SetKerfWidthIndex(index);
    });
    connect(Cb("cbxProfileType"), &QComboBox::activated, this, [this](int) { Bt("btnSaveParameters")->setEnabled(true); });
    for (const char* L : {"O", "V", "U"}) {
        QComboBox* axis = Cb(("cbx" + std::string(L) + "AxisY").c_str());
        QCheckBox* negative = Ck(("chk" + std::string(L) + "AxisNegative").c_str());
        connect(axis, &QComboBox::editTextChanged, this, [negative](const QString& t) {
            // The box mirrors the sign of the axis text: "-Y" ticks it and "Y" clears it.
            negative->setChecked(t.startsWith(QLatin1Char('-')));
            negative->update();
        });
    }
    QCheckBox* mm = Ck("chkLoadDXFMillimeters");
    QCheckBox* inch = Ck("chkLoadDXFInches");
    connect(mm, &QCheckBox::toggled, this, [this, mm] { chkLoadDXFUnitsClick(mm); });
    connect(inch, &QCheckBox::toggled, this, [this, inch] { chkLoadDXFUnitsClick(inch); });
    connect(Ck("chkOnlyProfileNesting"), &QCheckBox::toggled, this, [this] { chkOnlyProfileNestingClick(); });
    connect(Ck("chckTurboBoostedCPU"), &QCheckBox::toggled, this, [this](bool on) { host_.SetTurboBoostedCPU(on); });
    connect(Ck("chckCodeClassification"), &QCheckBox::toggled, this, [this] { ApplyCodeClassificationColumns(); });
    connect(Ck("chkEnablePartsColor"), &QCheckBox::toggled, this, [this](bool on) { Ck("chbxEnableColor")->setChecked(on); });
    connect(Ck("chkEnableHeaderExport"), &QCheckBox::toggled, this, [this](bool on) { values_.FEnableHeaderExport = on; });
    connect(Ck("chkEnablePartQuantity"), &QCheckBox::toggled, this, [this](bool on) { values_.FEnablePartQuantity = on; });
    connect(Ck("chkAllAtOnePagePrint"), &QCheckBox::toggled, this, [this](bool on) {
        // Unticking leaves the margins as they are; the values they had before ticking are not
        // kept.
        if (!on)
            return;
        Ed("edLeftMargine")->setText(QStringLiteral("5"));
        Ed("edTopMargine")->setText(QStringLiteral("25"));
        Ed("edDistanceBetweenLabels")->setText(QStringLiteral("40"));
    });
    connect(Rg("rgPaperPrintOrientation"), &TRadioGroup::Clicked, this, [this](int index) {
        if (index == 0) {
            Ed("edLeftMargine")->setText(QStringLiteral("60"));
            Ed("edTopMargine")->setText(QStringLiteral("85"));
        } else if (index == 1) {
            Ed("edLeftMargine")->setText(QStringLiteral("5"));
            Ed("edTopMargine")->setText(QStringLiteral("25"));
        } else {
            return;
        }
        // Both orientations set the label distance to 0, replacing the 40 that
        // "chkAllAtOnePagePrint" sets. Another index returns above and changes nothing.
        Ed("edDistanceBetweenLabels")->setText(QStringLiteral("0"));
    });
    connect(Ck("chkEnableCustomDXFFileFormat"), &QCheckBox::toggled, this, [this] { chkEnableCustomDXFFileFormatClick(); });
    connect(Bt("btnCreateHolesMatrix"), &QPushButton::clicked, this, [this] { btnCreateHolesMatrixClick(); });
    connect(Bt("btnTranslationList"), &QPushButton::clicked, this, [this] { host_.ShowTranslationEditor(); });
    connect(Ck("chckLoginPassword"), &QCheckBox::toggled, this, [this](bool on) { Ed("edLoginPassword")->setVisible(on); });
    connect(Rg("RadioGroupMeasurements"), &TRadioGroup::Clicked, this, [this] { RadioGroupMeasurementsClick(); });
    connect(Ck("chckSawBladePlasmaCutting"), &QCheckBox::toggled, this, [this] { chckSawBladePlasmaCuttingClick(); });
    connect(Ck("chckEnableCuttingLayer"), &QCheckBox::toggled, this, [this] { chckEnableCuttingLayerClick(); });
    connect(Rg("rgCutLayerTool"), &TRadioGroup::Clicked, this, [this] { rgCutLayerToolClick(); });
    // The shared-cutting group uses the tool's handler, so a click there also refreshes the trim
    // angle text from the tool in force.
    connect(Rg("rgSharedCuttingLayer"), &TRadioGroup::Clicked, this, [this] { rgCutLayerToolClick(); });
    // `clicked` and not `toggled`: setChecked from code raises `toggled` alone, so this flag
    // records the user's own clicks and lets a save tell them from a stored state put into the
    // box.
    connect(Ck("chckApplyToSheetDimensionsMenu"), &QCheckBox::clicked, this, [this] { applyToSheetTouched_ = true; });
    connect(Bt("ButtonOK"), &QPushButton::clicked, this, [this] { ButtonOKClick(); });
}

void TfrmSettings::edArcPointsDistanceOwn()
{
    const auto v = ParseNumber(Ed("edArcPointsDistance")->text());
    if (!v)
        return;
    const double mm = Rg("RadioGroupMeasurements")->ItemIndex() == 1 ? *v * kMillimetresPerInch : *v;
    const long long position = 10 - RoundHalfEven(10.0 * mm);
    // Clamped before the narrowing to int, so distances over 1 mm end at 0 and negative ones at
    // 10.
    trbPointsDensity_->setValue(static_cast<int>(std::clamp<long long>(position, 0, 10)));
}

void TfrmSettings::edFlangeOuterRadiusOwn()
{
    QLineEdit* e = Ed("edFlangeOuterRadius");
    const auto v = ParseNumber(e->text());
    if (v && *v < 0.5) {
        e->setText(QStringLiteral("0.5"));
        // Painted at once so that the corrected 0.5 is on screen before the message appears.
        e->repaint();
        if (!loading_)
            reporter_.Message("Minimum flange radius is 0.5 mm");
    }
    // The text is read again because `v` still holds the value from before the correction. The
    // host may have no such dialog, and then the radius stays in this window.
    if (ICreateNC1Dialog* nc1 = host_.CreateNC1Dialog())
        nc1->SetFlangeEdgeRadius(ParseNumber(e->text()).value_or(0.5));
    Bt("btnSaveParameters")->setEnabled(true);
}

// Holds a scrap distance between 0 and 1000 mm, whatever unit is shown. In inches an entry of 40
// is 1016 mm and is replaced by 39.37, which is 999.998 mm, so the change raised by the
// replacement passes the limit and the nesting ends.
void TfrmSettings::ScrapDistanceOwn(QLineEdit* edit)
{
    const auto v = ParseNumber(edit->text());
    if (!v)
        return;
    const bool imperial = Rg("RadioGroupMeasurements")->ItemIndex() == 1;
    const double mm = imperial ? *v * kMillimetresPerInch : *v;
    if (mm < 0)
        edit->setText(QStringLiteral("0"));
    else if (mm > 1000)
        // In inches the limit of 1000 mm is written in the user's unit.
        edit->setText(imperial ? FormatFixed(1000.0 / kMillimetresPerInch, 2) : QStringLiteral("1000"));
}

void TfrmSettings::edTrimLineToDegreesOwn()
{
    QLineEdit* e = Ed("edTrimLineToDegrees");
    const auto v = ParseNumber(e->text());
    // This is an upper limit alone; the 37.5 that rgCutLayerToolClick fills in for plasma stays
    // under it.
    if (v && *v > 38)
        e->setText(QStringLiteral("38"));
}

// Applies the cycle minimums when the edit is left, so that the first digits of a longer number
// can be typed undisturbed. Unreadable text counts as 0. The replacement is not always the limit:
// R below 5 becomes 5, E below 0 becomes 5, and SZ below 10 becomes 20.
void TfrmSettings::CycleExit(QLineEdit* edit)
{
    const double v = ParseNumber(edit->text()).value_or(0.0);
    if (edit == Ed("edCycleR") && v < 5) {
        edit->setText(QStringLiteral("5"));
        reporter_.Message("Min. R cycle = 5");
    } else if (edit == Ed("edCycleE") && v < 0) {
        edit->setText(QStringLiteral("5"));
        reporter_.Message("Min. E cycle = 0");
    } else if (edit == Ed("edCycleSZ") && v < 10) {
        edit->setText(QStringLiteral("20"));
        reporter_.Message("Min. SZ cycle = 10");
    }
}

// Keeps at most one of the two unit boxes ticked; both may be off. Unticking the partner runs this
// handler again for the partner, but by then both boxes have their final state, so the nested and
// the outer run write the same unit.
void TfrmSettings::chkLoadDXFUnitsClick(QCheckBox* clicked)
{
    QCheckBox* mm = Ck("chkLoadDXFMillimeters");
    QCheckBox* inch = Ck("chkLoadDXFInches");
    if (clicked->isChecked())
        (clicked == mm ? inch : mm)->setChecked(false);
    // Millimetres are stored as 4, inches as 1, and neither box as 0.
    const int units = mm->isChecked() ? 4 : (inch->isChecked() ? 1 : 0);
    if (loading_)
        return; // loading shows the stored unit; nothing to write
    dxfUnitsTouched_ = true;
    ImmediateWrite([&] { store_.WriteKey("DXF_PARSER_INSUNITS", static_cast<long long>(units)); });
    host_.SetDxfParserInsUnits(units);
}

void TfrmSettings::chkOnlyProfileNestingClick()
{
    const bool on = Ck("chkOnlyProfileNesting")->isChecked();
    // The user's switch asks the job first; a refused switch puts the box back unheard.
    if (!loading_ && !host_.ConfirmProfilesModeChange(on)) {
        // Without the blocker, putting the box back would raise `toggled` and ask the host again.
        // Nothing else has been changed at this point, so returning leaves the mode, the mirror
        // and the store as they were.
        const QSignalBlocker block(Ck("chkOnlyProfileNesting"));
        Ck("chkOnlyProfileNesting")->setChecked(!on);
        return;
    }
    pcSettings_->setTabVisible(pcSettings_->indexOf(tsNesting_), !on);
    // The main window offers the nesting types of the new mode at once, either way.
    SyncMirror();
    host_.FillNestingTypeList();
    host_.cbxNestingTypeChange();
    if (on) {
        // The bar list choice of profile nesting, as stored, unless the user changed it in
        // this session: a profile session started from plate nesting lists the bars as one
        // started in profiles mode does.
        ShowStoredProfileListChoice();
        // Synchronised a second time because the call above may have changed the
        // apply-to-sheet-list box, and the host is called next.
        SyncMirror();
        host_.ClearSheetList();
    }
    else
        host_.cbxTableDimensionsEnter(); // the plate sheets come back with the plate types
    if (!loading_)
        host_.ProfilesModeSwitched(on);
    // Stored last, so a refused switch never gets here. The write also republishes the values.
    ImmediateWrite([&] { store_.WriteKey("PROFILES_NESTING_VISIBLE", static_cast<long long>(on ? 1 : 0)); });
}

// Switches the file format group, its radio groups and the colours of the folder line. The folder
// edit and its label are recoloured but not disabled, and "chkCreateSubfolder" is disabled in both
// cases.
void TfrmSettings::chkEnableCustomDXFFileFormatClick()
{
    const bool on = Ck("chkEnableCustomDXFFileFormat")->isChecked();
    gbxCustomDXFFileFormat_->setEnabled(on);
    for (const char* n : {"rgEnumeration", "rgProfileCode", "rgProfileLength", "rgProfileWidth", "rgProfileHeight",
                          "rgProfileRadius", "rgProfileThickness", "rgProfileLayoutRadiusValue"})
        Rg(n)->setEnabled(on);
    if (on) {
        Black(Lb("lblDefaultDXFSaveFolder"));
        Colour(Ed("edDefaultDXFSaveFolder"), 0, 0, 255);
    } else {
        Grey(Lb("lblDefaultDXFSaveFolder"));
        Grey(Ed("edDefaultDXFSaveFolder"));
    }
    Ck("chkCreateSubfolder")->setEnabled(false);
}

void TfrmSettings::btnCreateHolesMatrixClick()
{
    ICreateNC1Dialog* nc1 = host_.CreateNC1Dialog();
    if (!nc1)
        return;
    const bool cancelled = nc1->ShowModalCancelled();
    // The host's flag counts only when the dialog was cancelled, but it is cleared after each
    // showing, so a request from one showing cannot close the settings after a later one.
    const bool closeAll = cancelled && host_.Nc1CloseSettings();
    host_.SetNc1CloseSettings(false);
    if (closeAll)
        reject();
}

// Changes the unit labels and refreshes what depends on them; stored numbers are not converted.
// The labels change before the database work, so they show the new system even when that work
// fails.
void TfrmSettings::RadioGroupMeasurementsClick()
{
    // The flag marks one click as raised by activation and not by the user. It is used up here, so
    // the next click is handled normally.
    if (onActivateEvent) {
        onActivateEvent = false;
        return;
    }
    reporter_.Show(TMsgKind::Information, "Measurement units change", "There is no automatic conversion!");
    const int system = Rg("RadioGroupMeasurements")->ItemIndex();
    SetUnitLabels(system);
    try {
        TDbTableModel& sheets = *sdsInsertTableDimensions_;
        sheets.Open();
        for (int r = 0; r < sheets.RecordCount(); ++r) {
            sheets.SetValue(r, QStringLiteral("NAME"), QString()); // rebuilt by the post
            sheets.Post(r);
        }
        // Sends the posted rows to the database together, after the loop has cleared the names.
        sheets.Apply();
        // Two decimals and no grouping, so the text reads back as the stored number.
        Ed("edItemsDistance")->setText(FormatFixed(store_.ReadNumber("ITEMS_DISTANCE"), 2));
        Ed("edItemsSheetEdgeDistance")->setText(FormatFixed(store_.ReadNumber("ITEMS_SHEET_EDGE_DISTANCE"), 2));
    } catch (const TDatabaseError& e) {
        ReportError(e.what());
    }
    gbxArcCircleImport_->hide();
    gbxArcCircleImport_->show();
    pcSettings_->setCurrentIndex(0);
}

void TfrmSettings::SetTrimAngleEnabled(bool enabled)
{
    Ed("edTrimLineToDegrees")->setEnabled(enabled);
    for (const char* n : {"lblTrimLineToDegrees", "lblDegrees"})
        enabled ? Black(Lb(n)) : Grey(Lb(n));
}

// Keeps two rules: the full layout needs the cut layer, and the simple layout is cut by the saw.
// Changing the other controls here runs their own handlers inside this one, so the steps below
// read the controls again and do not rely on earlier values.
void TfrmSettings::chckSawBladePlasmaCuttingClick()
{
    QCheckBox* F = Ck("chckSawBladePlasmaCutting");
    QCheckBox* C = Ck("chckEnableCuttingLayer");
    TRadioGroup* T = Rg("rgCutLayerTool");
    QLabel* mode = Lb("lblLayoutMode");
    if (F->isChecked()) {
        // If the cut layer was off, this runs chckEnableCuttingLayerClick first, which can also
        // bring back the kerf that was set aside.
        C->setChecked(true);
        mode->setText(QStringLiteral("Full layout"));
        Colour(mode, 255, 0, 255);
    } else {
        mode->setText(QStringLiteral("Simple layout"));
        Navy(mode);
        if (T->ItemIndex() == 1) {
            // The tool the user chose changes with the mode: said, not done behind their back.
            if (!loading_ && !hollowRefusal_)
                reporter_.Message(kSimpleLayoutSawOnlyText);
            // The box is already unticked and the index is now 0, so the tool's handler gives no
            // second message; it sets the trim angle to 0.0 and enables shared cutting.
            T->SetItemIndex(0);
        }
    }
    // The heading follows the mode at once, in the language in use.
    TranslateWidgetTexts(mode);
    ApplyShapedContoursRule();
    const bool full = F->isChecked();
    Ed("edWebRadius")->setEnabled(full);
    Ed("edFlangeOuterRadius")->setEnabled(full);
    for (const char* n : {"lblWebRadius", "lblFlangeOuterRadius"}) {
        Lb(n)->setEnabled(full);
        full ? Navy(Lb(n)) : Grey(Lb(n));
    }
    SetTrimAngleEnabled(C->isChecked() && full);
    // The layout changes with the mode; loading and activation only show stored values.
    const QString tw = Ed("edWebThickness")->text().trimmed();
    if (!loading_ && !tw.isEmpty() && tw != QLatin1String("0"))
        btnCalcBeamLayoutHeightClick();
    // Must stay last. A refusal unticks the box and runs this whole handler again for the simple
    // layout, including the height, and steps placed after it would work with a `full` that no
    // longer holds.
    if (full)
        RefuseFullLayoutOfHollowBar();
}

bool TfrmSettings::RefuseFullLayoutOfHollowBar()
{
    QCheckBox* full = Ck("chckSawBladePlasmaCutting");
    // Stops a nested call while a refusal is under way, and leaves the simple layout alone.
    if (hollowRefusal_ || !full->isChecked())
        return false;
    // The settings are for the bar in force: the main window's bar list entry, or without
    // the list the row on show (as the open command reads them).
    QString code, type;
    if (!host_.BarInForce(code, type)) {
        const int row = CurrentProfileRow();
        if (row < 0)
            return false;
        code = sdBeamSheetDimensions_->Value(row, QStringLiteral("CODE")).toString();
        type = sdBeamSheetDimensions_->Value(row, QStringLiteral("PROFILE_TYPE")).toString();
    }
    // Case and surrounding blanks do not matter: " m " is refused like "M".
    if (type.trimmed().toUpper() != QLatin1String("M"))
        return false;
    // Both states are read before the untick, because the handler it runs resets the tool and
    // clears the shaped box; read later, they would pick the wrong message.
    const bool plasma = Rg("rgCutLayerTool")->ItemIndex() == 1;
    const bool shaped = Ck("chckShapedContours")->isChecked();
    // While this is set, the mode handler leaves out its own saw-only message, so the user gets
    // the one below, which names the bar as well.
    hollowRefusal_ = true;
    full->setChecked(false); // its handler sets the saw back and unticks "Shaped contours"
    hollowRefusal_ = false;
    // The widest change is tested first: a ticked shaped box takes the text naming all three
    // changes, plasma without it the text naming two, and the saw the plain one. While loading,
    // the box is unticked without a message.
    if (!loading_)
        reporter_.Message(InterfaceFormat(std::string(shaped   ? HollowBarFullLayoutShapedText
                                                      : plasma ? HollowBarFullLayoutSawText
                                                               : HollowBarFullLayoutText),
                                          {code.trimmed().toStdString()}));
    return true;
}

// Switching the cut layer off clears the kerf and disables the cutting controls; switching it on
// undoes that. For example, a kerf of "3.2" with its tool becomes "0.0" with no tool, and both
// return at the next tick.
void TfrmSettings::chckEnableCuttingLayerClick()
{
    QCheckBox* F = Ck("chckSawBladePlasmaCutting");
    QCheckBox* C = Ck("chckEnableCuttingLayer");
    TRadioGroup* T = Rg("rgCutLayerTool");
    QLineEdit* kerfWidth = Ed("edKerfWidth");
    QComboBox* kerfTool = Cb("cbxKerfWidth");
    const QString clearedKerf = QStringLiteral("0.0");
    if (C->isChecked()) {
        // Restores only while the fields still show the cleared state. A kerf entered or chosen in
        // the meantime wins, and the one set aside is dropped below.
        if (kerfAside_ && kerfWidth->text() == clearedKerf && kerfTool->currentIndex() < 0) {
            const auto& [text, tool] = *kerfAside_;
            kerfWidth->setText(text);
            // By name: the kerf list may have been rebuilt in between.
            const int index = tool.isEmpty() ? -1 : kerfTool->findText(tool);
            // A tool that has left the list gives -1, and then the width text returns alone.
            // Selecting from code does not raise `activated`, so the host is told here directly.
            if (index >= 0) {
                kerfTool->setCurrentIndex(index);
                host_.SetKerfWidthIndex(index);
            }
        }
        // Cleared after the restore, not before, because `text` and `tool` refer into it.
        kerfAside_.reset();
        Ck("chkInitalCut")->setEnabled(true);
        Ck("chckFinalCut")->setEnabled(true);
        T->setEnabled(true);
        Rg("rgSharedCuttingLayer")->setEnabled(T->ItemIndex() == 0);
        Black(Lb("lblDegrees"));
        Black(Lb("lblSharedCutting"));
        if (F->isChecked())
            SetTrimAngleEnabled(true);
    } else {
        // The full layout cannot stand without the cut layer. Its handler also sets plasma back to
        // the saw, so the tool is settled before the groups below are disabled.
        F->setChecked(false);
        // A kerf that is already clear is not set aside, as there would be nothing to bring back.
        // An empty tool name means that the width was typed without choosing a tool.
        if (!(kerfWidth->text() == clearedKerf && kerfTool->currentIndex() < 0))
            kerfAside_ = std::pair{kerfWidth->text(), kerfTool->currentIndex() >= 0 ? kerfTool->currentText() : QString()};
        kerfWidth->setText(clearedKerf);
        kerfTool->setCurrentIndex(-1);
        Ck("chkInitalCut")->setEnabled(false);
        Ck("chckFinalCut")->setEnabled(false);
        T->setEnabled(false);
        Rg("rgSharedCuttingLayer")->setEnabled(false);
        Ed("edLayoutSpacing")->setEnabled(true);
        Grey(Lb("lblSharedCutting"));
        SetTrimAngleEnabled(false);
    }
}

void TfrmSettings::rgCutLayerToolClick()
{
    TRadioGroup* T = Rg("rgCutLayerTool");
    // Plasma without the full layout is turned back to the saw, the same rule
    // chckSawBladePlasmaCuttingClick applies when the mode changes; here it catches a change of
    // the tool.
    if (!Ck("chckSawBladePlasmaCutting")->isChecked() && T->ItemIndex() == 1) {
        if (!loading_)
            reporter_.Message(kSimpleLayoutSawOnlyText);
        T->SetItemIndex(0); // runs this handler again for the saw
        return;
    }
    Rg("rgSharedCuttingLayer")->setEnabled(T->ItemIndex() == 0);
    if (T->ItemIndex() == 1) {
        double degrees = 0.0;
        try {
            degrees = store_.ReadNumber("TRIM_TO_DEGREES");
        } catch (const TDatabaseError& e) {
            ReportError(e.what());
        }
        // A stored 0 and a failed read both leave `degrees` at 0 and give 37.5. Other values pass
        // through the edit's own limit, so a stored 45 ends as 38.
        Ed("edTrimLineToDegrees")->setText(degrees == 0.0 ? QStringLiteral("37.5") : FormatGeneral(degrees));
    } else {
        Ed("edTrimLineToDegrees")->setText(QStringLiteral("0.0"));
    }
    ApplyShapedContoursRule();
}

// Called after a change of the mode and after a change of the tool, since either can end the
// permission. When the box becomes allowed again it is enabled but stays unticked until someone
// ticks it.
void TfrmSettings::ApplyShapedContoursRule()
{
    QCheckBox* shaped = Ck("chckShapedContours");
    const bool allowed = Ck("chckSawBladePlasmaCutting")->isChecked() && Rg("rgCutLayerTool")->ItemIndex() == 1;
    shaped->setEnabled(allowed);
    if (!allowed)
        shaped->setChecked(false);
}
