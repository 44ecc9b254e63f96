// Loading every control from the settings store and saving it back, and the plasma and
// simulation keys over the dialog's second connection.
#include "settings/dialogs/SettingsDialog.h"

#include "platform/MessageReporter.h"
#include "settings/LoginPassword.h"
#include "settings/dialogs/NumberEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <cmath>

namespace {
// A stored text that should be a number and is not: ends the operation with this message.
class TConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text is decoded as UTF-8 by its stated length rather than up to a zero byte, so it comes
// back through S with the same bytes when the stored text is valid UTF-8.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }
long long Flag(bool on) { return on ? 1 : 0; }

// Throws instead of falling back to a default, so a bad text ends the running load or save with a
// message that quotes it. FillValues must not throw on a half-typed field and therefore parses on
// its own, reading such a text as 0.
double NumberOf(const QString& text)
{
    const auto d = ParseNumber(text);
    if (!d)
        throw TConversionError("'" + text.toStdString() + "' is not a valid floating point value");
    return *d;
}

// The whole-number twin of NumberOf, with the same rule: a text that does not parse throws
// TConversionError and never turns silently into 0.
long long IntegerOf(const QString& text)
{
    const auto n = ParseInteger(text);
    if (!n)
        throw TConversionError("'" + text.toStdString() + "' is not a valid integer value");
    return *n;
}

// The drill-cycle parameter order: suffix by suffix, O, V, U within a suffix.
const char* const kCycleSuffixes[] = {"BEFORE_COMMAND", "VALUE", "AFTER_COMMAND", "AXIS_Y", "AXIS_Z",
                                      "AXIS_BEFORE_COMMAND", "AXIS_COMMAND", "AXIS_AFTER_COMMAND", "AXIS_NEGATIVE",
                                      "AXIS_Z_BEFORE_COMMAND", "AXIS_R", "AXIS_E", "AXIS_SZ", "AXIS_FINAL",
                                      "ROTATION_SPEED"};
// The control of a drill-cycle suffix for offset letter L ("%1" stands for the letter).
const char* CycleControl(const std::string& suffix)
{
    // The callers replace "%1" with the offset letter, so AXIS_Y with letter V becomes cbxVAxisY.
    // The prefix of the name also tells the kind of control: AXIS_Y and AXIS_Z are combo boxes,
    // AXIS_NEGATIVE is a check box and the others are edits. The loops that load, save and collect
    // the values branch on the same three suffixes, so a change of kind here has to be made in
    // each of them.
    static const std::pair<const char*, const char*> map[] = {
        {"BEFORE_COMMAND", "ed%1BeforeCommand"}, {"VALUE", "ed%1Value"}, {"AFTER_COMMAND", "ed%1AfterCommand"},
        {"AXIS_Y", "cbx%1AxisY"}, {"AXIS_Z", "cbx%1AxisZ"}, {"AXIS_BEFORE_COMMAND", "ed%1AxisBeforeCommand"},
        {"AXIS_COMMAND", "ed%1AxisCommand"}, {"AXIS_AFTER_COMMAND", "ed%1AxisAfterCommand"},
        {"AXIS_NEGATIVE", "chk%1AxisNegative"}, {"AXIS_Z_BEFORE_COMMAND", "ed%1AxisZBeforeCommand"},
        {"AXIS_R", "ed%1AxisR"}, {"AXIS_E", "ed%1AxisE"}, {"AXIS_SZ", "ed%1AxisSZ"}, {"AXIS_FINAL", "ed%1AxisFinal"},
        {"ROTATION_SPEED", "ed%1RotationSpeed"}, {"COOLANT_OFF", "ed%1CoolantOff"}};
    // A linear search by exact text; the suffixes are unique, so the order of the map has no
    // effect on the result.
    for (const auto& [s, c] : map)
        if (suffix == s)
            return c;
    // The callers build the control name from the result without testing it, so each entry of
    // kCycleSuffixes needs its own entry in the map above.
    return nullptr;
}

// One row ties a settings key to its control, and the kind letter steers three places:
// LoadControls fills the control, SaveControls turns it into a procedure value and FillValues
// copies it as text. The kind decides, not the control's prefix: edPauseInitialCut and
// edPauseFinalCut are marked 'f' and are handled as check boxes.
struct TGCodeKey {
    const char* key;
    const char* control;
    char kind; // 'r' radio, 'f' flag box, 'x' extension index, 'm' memo, 't' edit text
};
// Table order of PR_SET_GCODE_SETTINGS.
const TGCodeKey kGCodeKeys[] = {
    {"G_JOB_SELECTION", "rgJobSelection", 'r'}, {"G_COMMENT_TYPE", "rgCommentType", 'r'},
    {"G_JOB_NAME", "chckJobName", 'f'}, {"G_PROFILE_TYPE", "chckProfileType", 'f'}, {"G_JOB_DATE", "chckJobDate", 'f'},
    {"G_FILE_EXTENSION", "cbxFileExtension", 'x'}, {"G_START_PROCESS_TEXT", "memStartProcess", 'm'},
    {"G_END_PROCESS_TEXT", "memEndProcess", 'm'}, {"G_PROFILE_CODE", "chkProfileCode", 'f'},
    {"G_TC_COMMENT", "edComment", 't'}, {"G_H_OFFSET", "edHOffsetTAG", 't'}, {"G_TOOL_CHANGE", "edToolChangeTAG", 't'},
    {"G_TOOL_CHANGE_GXKZ", "edToolChangeGXKZ", 't'}, {"G_LONG_AXIS", "edLongAxis", 't'},
    {"G_DRILL_BEFORE_COMMAND", "edDrillBeforeCommand", 't'}, {"G_DRILL_AFTER_COMMAND", "edDrillAfterCommand", 't'},
    {"G_BLADE_BEFORE_COMMAND", "edBladeBeforeCommand", 't'}, {"G_BLADE_AFTER_COMMAND", "edBladeAfterCommand", 't'},
    {"G_BLADE_BEFORE_M54", "edBladeBeforeCommandM54", 't'}, {"G_BLADE_AFTER_PAUSE_CUT", "edPauseCut", 't'},
    {"G_COMMENT_PATH", "chckCommentPath", 'f'}, {"G_PAUSE_INITIAL_CUT", "edPauseInitialCut", 'f'},
    {"G_PAUSE_FINAL_CUT", "edPauseFinalCut", 'f'}, {"G_JOB_TOOL_LIST", "chkJobToolList", 'f'},
    {"G_JOB_SHEET_USED_LENGTH", "chkUsedSheetLengthComment", 'f'},
    {"G_JOB_SHEET_LENGTH_COMMENT", "edUsedLengthComment", 't'},
};

// Each group holds a choice of 0 or 1. SaveControls passes the groups to SP_PROFILES_FILE_FORMAT
// by position in the order of this table, so moving a row here would store one group's choice
// under another key.
const char* const kPffRadios[][2] = {
    {"PFF_ENUMERATION", "rgEnumeration"}, {"PFF_CODE", "rgProfileCode"}, {"PFF_LENGTH", "rgProfileLength"},
    {"PFF_WIDTH", "rgProfileWidth"}, {"PFF_HEIGHT", "rgProfileHeight"}, {"PFF_RADIUS", "rgProfileRadius"},
    {"PFF_THICKNESS", "rgProfileThickness"}, {"PFF_LAYOUT_RADIUS_VALUE", "rgProfileLayoutRadiusValue"}};

// The speed values beside the rotation-speed prefixes of the drill cycle.
const std::pair<const char*, const char*> kSpeedValues[] = {
    {"Edit1", "G_O_ROTATION_SPEED_VALUE"}, {"Edit2", "G_V_ROTATION_SPEED_VALUE"}, {"Edit3", "G_U_ROTATION_SPEED_VALUE"}};

// Plasma boolean fields by key.
struct TPlasmaFlag {
    const char* key;
    // A pointer to member, so that one loop can read or write whichever field of values_ belongs
    // to the key that was found.
    bool TSettingsDialogValues::*field;
};
// Used in both directions: UpdatePlasmaControlsFromDB reads the stored text into the field and
// SavePlasmaControlsToDB writes it back. A key belongs in only one of the plasma tables, because
// the first table that knows a key settles it and the later ones are skipped.
const TPlasmaFlag kPlasmaFlags[] = {
    {"SIM_MIRROR_NC_FILE", &TSettingsDialogValues::FMirrorNCFile},
    {"CHANGE_CUT_DIRECTION_O_I", &TSettingsDialogValues::FChangeCutDirection_O_I},
    {"CHANGE_CUT_DIRECTION_V_I", &TSettingsDialogValues::FChangeCutDirection_V_I},
    {"CHANGE_CUT_DIRECTION_U_I", &TSettingsDialogValues::FChangeCutDirection_U_I},
    {"CHANGE_HOLES_CUT_DIRECTION_O_I", &TSettingsDialogValues::FChangeHolesCutDirection_O_I},
    {"CHANGE_HOLES_CUT_DIRECTION_V_I", &TSettingsDialogValues::FChangeHolesCutDirection_V_I},
    {"CHANGE_HOLES_CUT_DIRECTION_U_I", &TSettingsDialogValues::FChangeHolesCutDirection_U_I},
    {"CHANGE_CUT_DIRECTION_O_U", &TSettingsDialogValues::FChangeCutDirection_O_U},
    {"CHANGE_CUT_DIRECTION_V_U", &TSettingsDialogValues::FChangeCutDirection_V_U},
    {"CHANGE_CUT_DIRECTION_U_U", &TSettingsDialogValues::FChangeCutDirection_U_U},
    {"CHANGE_HOLES_CUT_DIRECTION_O_U", &TSettingsDialogValues::FChangeHolesCutDirection_O_U},
    {"CHANGE_HOLES_CUT_DIRECTION_V_U", &TSettingsDialogValues::FChangeHolesCutDirection_V_U},
    {"CHANGE_HOLES_CUT_DIRECTION_U_U", &TSettingsDialogValues::FChangeHolesCutDirection_U_U},
    {"ENABLE_LAYOUTS_GAP_WIDTH", &TSettingsDialogValues::FEnableLayoutsGapWidth},
    {"ENABLE_PART_QUANTITY", &TSettingsDialogValues::FEnablePartQuantity},
    {"ENABLE_HEADER_EXPORT", &TSettingsDialogValues::FEnableHeaderExport},
};
// Written in the shortest form that reads back as the same value: a value the user
// saves comes back unrounded.
struct TPlasmaNumber {
    const char* key;
    double TSettingsDialogValues::*field;
};
// These values have no control that is read in this table's loops; the field in values_ is the
// value itself between load and save. An empty stored text leaves the field as it was, and a text
// that is not a number ends the load through NumberOf.
const TPlasmaNumber kPlasmaNumbers[] = {
    {"SIM_TORCH_DIAMETER", &TSettingsDialogValues::FTorchDiameter},
    {"SIM_CUT_HEIGHT", &TSettingsDialogValues::FCutHeight},
    {"SIM_PIERCE_HEIGHT", &TSettingsDialogValues::FPierceHeight},
    {"SIM_PIERCING_DELAY", &TSettingsDialogValues::FPiercingDelay},
    {"SIM_MARK_HEIGHT", &TSettingsDialogValues::FMarkHeight},
    {"SIM_MARK_START_DELAY", &TSettingsDialogValues::FMarkStartDelay},
    {"SLOW_ON_WEB_RADIUS", &TSettingsDialogValues::FSlowOnWebRadius},
    {"SLOW_ON_HOLES_PERCENTAGE", &TSettingsDialogValues::FSlowOnHolesPercentage},
};
// Edits and memos whose text is the value; `trimmedNotEmpty` = loaded only then;
// `notEmpty` = loaded when the stored text has a character; otherwise always.
struct TPlasmaText {
    const char* key;
    const char* control;
    // The letter matters only when loading. A stored text of two blanks is skipped under 'T', so
    // the control keeps what it shows, but it is loaded under 'N' and 'A'. An empty text is loaded
    // under 'A' alone and then clears the control.
    char load;    // 'T' trimmed not empty, 'N' not empty, 'A' always
    bool trimWrite;
};
// The control may be an edit or a memo; load and save ask the control for its class, so the table
// needs no column for it. The rows with trimWrite lose the blanks around the text on saving, while
// the others, among them the G-code blocks, are stored exactly as typed.
const TPlasmaText kPlasmaTexts[] = {
    {"SIM_DEFAULT_DIRECTORY", "edDefaultDirectory", 'T', false}, {"SIM_FILE_NAME", "edFileName", 'T', false},
    {"SIM_POSTPROCESSOR", "edPostprocessor", 'A', false}, {"SIM_GCODE_HEADER", "memHeader", 'A', false},
    {"SIM_GCODE_NEW_PART", "memNewPart", 'A', false}, {"SIM_GCODE_START_NEW_PATH", "memStartNewPath", 'A', false},
    {"SIM_GCODE_END_PATH", "memEndPath", 'A', false}, {"SIM_GCODE_END_OF_PROGRAM", "memEndOfProgram", 'A', false},
    {"SIM_GCODE_MOVE_HOME", "memMoveHome", 'A', false}, {"SIM_GCODE_SAFE_Z_EXTENSION", "edSafeZExtension", 'T', false},
    {"SIM_GCODE_MOVE_FAST_Z", "edMoveFastZ", 'T', false}, {"SIM_FEED_RATE", "edFeedRate", 'N', true},
    {"SIM_MAX_FEED_RATE", "edMaxFeedRate", 'N', true},
    {"SIM_SAFE_TORCH_DISTANCE_FACTOR", "edSafeTorchDistanceFactor", 'N', true},
    {"SIM_TRIM_ON_FLANGE_EDGE_FACTOR", "edTrimOnFlangesEdge", 'N', true},
    {"SIM_MIN_HOLE_DIAMETER", "edMinHoleDiameter", 'N', true},
};
} // namespace

// Returns false when a control could not be loaded, after showing the message. The controls filled
// before the error keep their new contents and the rest keep their old ones.
bool TfrmSettings::LoadSettings()
{
    // Raised for the whole fill, because setting controls from code emits change signals just as a
    // user's edit does. It has to drop again on the error path too, which is why the catch
    // swallows the exception instead of passing it on.
    loading_ = true;
    bool ok = true;
    try {
        LoadControls();
    } catch (const std::exception& e) {
        ReportError(e.what());
        ok = false;
    }
    loading_ = false;
    // Runs after a failed load as well, so that values_ and the mirror agree with what the
    // controls show at that moment.
    FillValues();
    return ok;
}

// Only index 1 means inches. Every other index, including -1 for no selection, gives the metric
// labels. The labels change alone; no number in the fields is converted.
void TfrmSettings::SetUnitLabels(int system)
{
    const QString length = system == 1 ? QStringLiteral("inches") : QStringLiteral("mm");
    for (const char* n : {"lblSheetSizeUnit", "lblItemsDistanceUnit", "lblPointsDistanceUnit", "lblMaterialThicknessUnit",
                          "lblSheetEdgeDistanceUnit"})
        Lb(n)->setText(length);
    Lb("lblMaterialDensityUnit")->setText(system == 1 ? QStringLiteral("lb/ft3") : QStringLiteral("kg/m3"));
}

void TfrmSettings::FillExtensionList()
{
    QComboBox* cb = Cb("cbxFileExtension");
    // Clearing and refilling a combo box moves its current index several times; with the signals
    // blocked, no handler sees these passing states.
    const QSignalBlocker block(cb);
    cb->clear();
    for (int r = 0; r < sdsNCFileExtensions_->RecordCount(); ++r)
        cb->addItem(sdsNCFileExtensions_->Value(r, QStringLiteral("EXTENSION")).toString());
    // Adding the first item to an empty combo box selects it, so the selection is taken away again
    // here. LoadControls sets the stored index later, when it reaches G_FILE_EXTENSION.
    cb->setCurrentIndex(-1);
}

// Rebuilds the box from the dataset rows as they are now, so rows edited in the grid but not yet
// in the database count too if the dataset holds them. Each item shows the name of the tool and
// carries its kerf value as item data.
void TfrmSettings::RebuildKerfList()
{
    QComboBox* cb = Cb("cbxKerfWidth");
    const QSignalBlocker block(cb);
    // The tool chosen stays chosen by its name (Enter, a posted kerf row or leaving the kerf
    // grid rebuilds the list behind it); a tool no longer listed leaves none chosen.
    const QString chosen = cb->currentIndex() >= 0 ? cb->currentText() : QString();
    cb->clear();
    for (int r = 0; r < sdsKerfList_->RecordCount(); ++r) {
        const QVariant v = sdsKerfList_->Value(r, QStringLiteral("VALUE"));
        // kerfWidthStr: the kerf value as text, never with grouping.
        const QString kerfWidthStr = v.isNull() ? QString() : FormatGeneral(v.toDouble());
        // A kerf row without a value still gets an item, with an empty text as its data, so the
        // items stay in step with the rows: item 3 belongs to row 3.
        cb->addItem(sdsKerfList_->Value(r, QStringLiteral("NAME")).toString(), kerfWidthStr);
    }
    // findText matches the whole name with upper and lower case and returns -1 when the name is
    // gone, which clears the selection. With two tools of the same name the first one is chosen.
    cb->setCurrentIndex(chosen.isEmpty() ? -1 : cb->findText(chosen));
}

// Selects the first item whose name equals the stored one and tells the host its index. When no
// item matches, nothing is changed and the host is not called; the stored name stays in
// kerfNameStored_, and SaveControls writes it back as long as the user has chosen nothing else.
void TfrmSettings::SelectStoredKerfName()
{
    QComboBox* cb = Cb("cbxKerfWidth");
    for (int i = 0; i < cb->count(); ++i) {
        if (cb->itemText(i) == Q(kerfNameStored_)) {
            cb->setCurrentIndex(i);
            host_.SetKerfWidthIndex(i);
            return;
        }
    }
}

void TfrmSettings::ApplyCodeClassificationColumns()
{
    TDbGrid* g = Grid("dbgSheetDimmensions");
    const bool on = Ck("chckCodeClassification")->isChecked();
    // The code is always shown and editable: a code holding IRREGULAR marks the sheet whose
    // outline the next lone part gives. The size flags belong to the code classification.
    g->SetColumnHidden(QStringLiteral("CODE"), false);
    // The flag columns are hidden when the classification is off, and the widths below are set in
    // both cases, so the method can be called again after each change of the box and gives the
    // same layout whatever was shown before.
    for (const char* f : {"SHOW_WIDTH", "SHOW_HEIGHT"})
        g->SetColumnHidden(QLatin1String(f), !on);
    g->SetColumnWidth(QStringLiteral("CODE"), on ? 70 : 90);
    g->SetColumnWidth(QStringLiteral("WIDTH"), on ? 60 : 80);
    g->SetColumnWidth(QStringLiteral("HEIGHT"), on ? 60 : 80);
}

// Fills the controls from the store in an order that matters in several places: lists are filled
// before an index into them is set, and a switch is loaded before the controls that depend on it.
// An exception leaves the method halfway and is reported by LoadSettings.
void TfrmSettings::LoadControls()
{
    // Must be emptied on every load. The list is only appended to and storedChoice takes the first
    // entry with a matching key, so entries of an earlier load would win over the fresh ones.
    choiceStored_.clear();
    // Shows a stored index and also remembers the raw value for SaveControls. For a group of three
    // buttons, a stored 1 selects the second one, a missing value selects the first, and a stored
    // 7 selects none. In the last case the 7 is still in choiceStored_, so a save without a new
    // choice writes 7 back and does not lose it.
    auto choice = [&](TRadioGroup* rg, const char* key) {
        const auto row = store_.ReadRow(key);
        const std::optional<double> v = row ? row->value : std::nullopt;
        choiceStored_.emplace_back(key, v);
        const int index = v ? static_cast<int>(std::llround(*v)) : 0;
        rg->SetItemIndex(index >= 0 && index < rg->Count() ? index : -1);
    };
    auto flag = [&](const char* box, const char* key, TFlagRule rule = TFlagRule::NonZero) {
        Ck(box)->setChecked(store_.ReadFlag(key, rule));
    };

    pcGCode_->setCurrentIndex(0);
    pcPlasma_->setCurrentIndex(0);
    disableDatasetScroll = true;
    disableFillDimensionsDropbox = true;
    onActivateEvent = true;

    sdsInsertTableDimensions_->Open();
    Grid("dbgSheetDimmensions")->ApplyColumnLayout();
    sdBeamSheetDimensions_->Open();
    Grid("dbgBeamLayouts")->ApplyColumnLayout();
    // The opened layouts show the first row's profile parameters.
    Grid("dbgBeamLayouts")->SetCurrentRow(0);

    Ed("edItemsDistance")->setText(Q(store_.ReadValueAsText("ITEMS_DISTANCE")));
    Ed("edItemsSheetEdgeDistance")->setText(Q(store_.ReadValueAsText("ITEMS_SHEET_EDGE_DISTANCE")));

    sdSheetDimensionsList_->SetSelectTail(QStringLiteral("ORDER BY CODE DESC"));
    sdSheetDimensionsList_->Open();
    Grid("dbgSheetDimensionsList")->ApplyColumnLayout();
    Grid("dbgSheetDimensionsList")->SetColumnWidth(QStringLiteral("CODE"), 120);

    choice(Rg("RadioGroupMeasurements"), "MEASUREMENT_SYSTEM");
    // Reads the index just set by the line before, so the two must stay in this order.
    SetUnitLabels(Rg("RadioGroupMeasurements")->ItemIndex());

    sdsNCFileExtensions_->Open();
    Grid("DBGrid1")->ApplyColumnLayout();
    // The extension list has to be filled before the G-code keys are loaded below, since the
    // stored index is checked against the number of items; with an empty list every index would be
    // out of range and none would be selected.
    FillExtensionList();

    choice(Rg("RadioGroupDXFExport"), "DFX_ARCS_EXPORT");
    Ed("edMaterialDensity")->setText(Q(store_.ReadValueAsText("MATERIAL_DENSITY")));
    Ed("edMaterialThickness")->setText(Q(store_.ReadValueAsText("MATERIAL_THICKINESS")));
    choice(Rg("rgNestingAngleRange"), "ROTATION");
    flag("chbxInverseItem", "INVERSE");
    flag("ckckEnablePartsNumeration", "ENABLE_PARTS_NUMERATION");
    flag("chbxEnableColor", "ENABLE_PARTS_COLOR");
    flag("chckTurboBoostedCPU", "TURBO_BOOSTED_CPU", TFlagRule::EqualsOne);
    flag("chckOverlappedAfterNestingCheck", "ENABLE_OVERLAPPED_CHECK");
    flag("chckPartsGeometryCheck", "ENABLE_GEOMETRY_CHECK");
    flag("chckKeepMaxDistance", "KEEP_MAX_DISTANCE");
    trbPointsDensity_->setValue(static_cast<int>(store_.ReadInteger("POINTS_DENSITY_FACTOR")));
    {
        // This setting is read from the decimal column of its row. A missing row or an empty
        // column leaves the field blank rather than showing 0.
        const auto row = store_.ReadRow("ARC_POINTS_DISTANCE");
        Ed("edArcPointsDistance")->setText(row && row->decimal ? FormatGeneral(*row->decimal) : QString());
    }
    Ed("edMarkersLayerName")->setText(Q(store_.ReadText("DXF_MARKERS_LAYER")));
    choice(Rg("rgMarkerPosition"), "MARKER_POSITION");
    flag("chkOnlyProfileNesting", "PROFILES_NESTING_VISIBLE", TFlagRule::EqualsOne);
    {
        // The box takes the sizes 0 to 5. Any other stored number, say 9, leaves the box without a
        // selection, and the entry added to choiceStored_ lets the save write the 9 back.
        const long long size = store_.ReadInteger("PIECE_MARK_SIZE");
        Cb("cbxPieceMarkSize")->setCurrentIndex(size >= 0 && size < 6 ? static_cast<int>(size) : -1);
        choiceStored_.emplace_back("PIECE_MARK_SIZE", static_cast<double>(size));
    }
    {
        // A stored 0 counts as not set and is shown as 18. FillValues uses the same 18 when the
        // field does not hold a whole number, so the two defaults must be changed together.
        const long long radius = store_.ReadInteger("MIN_WEB_RADIUS");
        Ed("edMinWebRadius")->setText(radius == 0 ? QStringLiteral("18") : QString::number(radius));
    }
    flag("chkMarkerMirror", "MARKER_MIRROR");
    Ed("edTrimLineToDegrees")->setText(FormatGeneral(store_.ReadNumber("TRIM_TO_DEGREES")));

    // The loaded unit of DXF files; written again only when the user changes it.
    dxfUnitsStored_ = static_cast<int>(store_.ReadInteger("DXF_PARSER_INSUNITS"));
    dxfUnitsTouched_ = false;
    // The code 4 ticks millimetres and 1 ticks inches. Any other code leaves both boxes empty; it
    // is kept in dxfUnitsStored_ so that a save can write it back unchanged.
    Ck("chkLoadDXFMillimeters")->setChecked(dxfUnitsStored_ == 4);
    Ck("chkLoadDXFInches")->setChecked(dxfUnitsStored_ == 1);
    choice(Rg("rgSplineType"), "SPLINE_TYPE");

    // Goes by the rows found, not by a fixed list, so a key without a row leaves its control as it
    // was. An unknown PFF_ name matches no group and is passed over.
    for (const TSettingRow& row : store_.ReadPrefix("PFF_")) {
        const int v = row.value ? static_cast<int>(std::llround(*row.value)) : 0;
        if (row.name == "PFF_ENABLE_FILE_FORMAT")
            Ck("chkEnableCustomDXFFileFormat")->setChecked(v != 0);
        else if (row.name == "PFF_DEFAULT_FOLDER")
            Ed("edDefaultDXFSaveFolder")->setText(Q(row.text.value_or(std::string())));
        else if (row.name == "PFF_ENABLE_NC1_TROCH_CONVERSION")
            Ck("chkNC1TorchConversion")->setChecked(v != 0);
        else
            for (const auto& pr : kPffRadios)
                if (row.name == pr[0]) {
                    // Only 0 and 1 are valid here, and a row without a value counts as 0. Another
                    // number selects nothing, while its raw value goes into choiceStored_ for the
                    // next save.
                    Rg(pr[1])->SetItemIndex(v == 0 || v == 1 ? v : -1);
                    choiceStored_.emplace_back(pr[0], row.value);
                }
    }
    // Setting a check box from code does not emit clicked, so the click handler is called
    // directly. It comes after the loop because only then is the box in its final state, in
    // whatever order the rows arrived.
    chkEnableCustomDXFFileFormatClick();

    for (const TGCodeKey& k : kGCodeKeys) {
        switch (k.kind) {
        case 'r': choice(Rg(k.control), k.key); break;
        case 'f': flag(k.control, k.key); break;
        case 'x': {
            // The index is checked against the items filled by FillExtensionList; one that no
            // longer fits, after extensions were removed for example, leaves the box empty.
            const long long index = store_.ReadInteger(k.key);
            QComboBox* cb = Cb(k.control);
            cb->setCurrentIndex(index >= 0 && index < cb->count() ? static_cast<int>(index) : -1);
            break;
        }
        case 'm': Mm(k.control)->setPlainText(Q(store_.ReadText(k.key))); break;
        default: Ed(k.control)->setText(Q(store_.ReadText(k.key))); break;
        }
    }
    Ed("edSupplier")->setText(Q(store_.ReadText("LABEL_SUPPLIER")));
    Ed("edCustomer")->setText(Q(store_.ReadText("LABEL_CUSTOMER")));
    Ed("edOrderData")->setText(Q(store_.ReadText("LABEL_ORDER")));
    // The orientation first: its handler presets the margins, which the stored margins
    // then replace, so loading keeps the stored values.
    choice(Rg("rgPaperPrintOrientation"), "LABELS_ORIENTATION");
    Ed("edLeftMargine")->setText(Q(store_.ReadValueAsText("LABEL_LEFT_MARGINE")));
    Ed("edTopMargine")->setText(Q(store_.ReadValueAsText("LABEL_TOP_MARGINE")));
    Ed("edDistanceBetweenLabels")->setText(Q(store_.ReadValueAsText("LABELS_DISTANCE")));

    sdsSpindleFeed_->Open();
    Grid("dbgSpindleFeed")->ApplyColumnLayout();

    for (const char* L : {"O", "V", "U"}) {
        for (const char* suffix : kCycleSuffixes) {
            const std::string s(suffix);
            if (s == "AXIS_COMMAND" || s == "AXIS_R" || s == "AXIS_E" || s == "AXIS_SZ")
                continue;
            const std::string key = std::string("G_") + L + "_" + s;
            // For letter O and suffix VALUE the key is G_O_VALUE and the control edOValue. The two
            // axis combo boxes take the stored text as edit text, so a value that is not among
            // their items is still shown.
            const QByteArray control = QString::fromLatin1(CycleControl(s)).arg(QLatin1String(L)).toLatin1();
            if (s == "AXIS_NEGATIVE")
                flag(control.constData(), key.c_str());
            else if (s == "AXIS_Y" || s == "AXIS_Z")
                Cb(control.constData())->setEditText(Q(store_.ReadText(key)));
            else
                Ed(control.constData())->setText(Q(store_.ReadText(key)));
        }
        // The coolant text is not part of kCycleSuffixes, because PR_SET_GCODE_DRILL_CYCLE takes
        // these three values at its end and not among the suffix groups. It is therefore loaded,
        // saved and collected by separate lines.
        const QByteArray coolant = QString::fromLatin1("ed%1CoolantOff").arg(QLatin1String(L)).toLatin1();
        Ed(coolant.constData())->setText(Q(store_.ReadText(std::string("G_") + L + "_COOLANT_OFF")));
    }
    Ed("edCycleR")->setText(Q(store_.ReadText("G_CYCLE_R")));
    Ed("edCycleE")->setText(Q(store_.ReadText("G_CYCLE_E")));
    Ed("edCycleSZ")->setText(Q(store_.ReadText("G_CYCLE_SZ")));
    choice(Rg("rgUProfileDrillPosition"), "G_BEAM_DRILL_POSITION");

    // Two decimals, never grouped: "1000.00" reads back as 1000.
    Ed("edKerfWidth")->setText(FormatFixed(store_.ReadNumber("TOOL_KERF_WIDTH"), 2));
    Ed("edInitialScrapDistance")->setText(FormatFixed(store_.ReadNumber("INITIAL_SCRAP_DISTANCE"), 2));
    Ed("edFinalScrapDistance")->setText(FormatFixed(store_.ReadNumber("FINAL_SCRAP_DISTANCE"), 2));
    flag("chckEnableCuttingLayer", "ENABLE_CUTTING_LAYER", TFlagRule::EqualsOne);
    flag("chckSawBladePlasmaCutting", "ENABLE_DRILL_BLADE_PLASMA", TFlagRule::EqualsOne);
    Rg("rgCutLayerTool")->SetItemIndex(store_.ReadInteger("CUT_LAYER_TOOL") == 1 ? 1 : 0);
    // The stored flag is remembered for every nesting type but shown only for PROFILES. For the
    // other types the box does not reflect the store, so SaveControls writes this remembered flag
    // unless the user has touched the box.
    applyToSheetStored_ = store_.ReadFlag("APPLY_TO_SHEET_DIMENSIONS_MENU", TFlagRule::EqualsOne);
    applyToSheetTouched_ = false;
    if (host_.NestingType() == QLatin1String("PROFILES"))
        Ck("chckApplyToSheetDimensionsMenu")->setChecked(applyToSheetStored_);

    {
        // The stored form of the password never goes into the edit; it is kept in loginStoredForm_
        // and the field starts empty. An empty field on saving can thus mean that the password was
        // not changed. Only a value of exactly 1 counts as switched on.
        const auto row = store_.ReadRow("LOGIN_PASSWORD");
        loginStoredOn_ = row && row->value && *row->value == 1.0;
        Ck("chckLoginPassword")->setChecked(loginStoredOn_);
        loginStoredForm_ = row && row->text ? *row->text : std::string();
        Ed("edLoginPassword")->clear();
        Ed("edLoginPassword")->setVisible(Ck("chckLoginPassword")->isChecked());
    }

    flag("chckCodeClassification", "CODE_CLASSIFICATION", TFlagRule::EqualsOne);
    // Needs the box loaded on the line before, as it reads the column layout from it.
    ApplyCodeClassificationColumns();

    sdsKerfList_->Open();
    Grid("dbgKerfList")->ApplyColumnLayout();
    // The list is built first and the stored name is selected afterwards, because
    // SelectStoredKerfName searches the items of the box.
    RebuildKerfList();
    kerfNameStored_ = store_.ReadText("TOOL_KERF_NAME");
    kerfChoiceTouched_ = false;
    SelectStoredKerfName();
    kerfAside_.reset();

    // These four controls only apply while the cutting layer is on. They are enabled from the box
    // loaded above, so the state is right without the user having clicked it.
    const bool cutting = Ck("chckEnableCuttingLayer")->isChecked();
    Ed("edTrimLineToDegrees")->setEnabled(cutting);
    Ck("chkInitalCut")->setEnabled(cutting);
    Ck("chckFinalCut")->setEnabled(cutting);
    Rg("rgCutLayerTool")->setEnabled(cutting);

    // Settings without a procedure of their own; a missing row reads as the default.
    // Their handlers preset other fields, so loading runs none of them.
    Ed("edLayoutSpacing")->setText(FormatAtLeast(store_.ReadNumber("LAYOUT_SPACING"), 1));
    Ck("chkInitalCut")->setChecked(store_.ReadFlag("INITIAL_CUT", TFlagRule::EqualsOne));
    Ck("chckFinalCut")->setChecked(store_.ReadFlag("FINAL_CUT", TFlagRule::EqualsOne));
    {
        const auto row = store_.ReadRow("SHARED_CUTTING_LAYER");
        // Unlike the choices above, a missing row gives -1 and selects nothing instead of the
        // first button. A save without a choice stores -1, which reads back as no selection here.
        const long long shared = row && row->value ? std::llround(*row->value) : -1;
        TRadioGroup* rg = Rg("rgSharedCuttingLayer");
        const QSignalBlocker quiet(rg);
        rg->SetItemIndex(shared >= 0 && shared < rg->Count() ? static_cast<int>(shared) : -1);
    }
    // Depends on two controls loaded earlier, so it has to stay behind them: the stored flag is
    // read only with plasma cutting on and the second cutting tool selected.
    if (Ck("chckSawBladePlasmaCutting")->isChecked() && Rg("rgCutLayerTool")->ItemIndex() == 1)
        Ck("chckShapedContours")->setChecked(store_.ReadFlag("SHAPED_CONTOURS", TFlagRule::EqualsOne));
    {
        QCheckBox* onePage = Ck("chkAllAtOnePagePrint");
        const QSignalBlocker quiet(onePage);
        onePage->setChecked(store_.ReadFlag("LABELS_ALL_ON_ONE_PAGE", TFlagRule::EqualsOne));
    }
    for (const auto& [edit, key] : kSpeedValues)
        Ed(edit)->setText(Q(store_.ReadText(key)));

    values_.language = static_cast<int>(store_.ReadInteger("LANGUAGE"));
    {
        QComboBox* cb = Cb("cbxLanguage");
        const QSignalBlocker block(cb);
        cb->setCurrentIndex(values_.language >= 0 && values_.language < cb->count() ? values_.language : -1);
    }
    // Stands after the G-code keys, since the caption shows the text of the extension selected
    // there. Without a selection in a fixed list the caption is the dot alone.
    host_.SetExportGCodeCaption(QStringLiteral(".") + Cb("cbxFileExtension")->currentText());
}

// Checks the listed fields in turn and stops at the first wrong one, so the user gets one message
// at a time. It only reads the fields and shows messages, which lets SaveSettings call it before
// anything is written.
bool TfrmSettings::ValidateNumberEntries()
{
    // The caption names the field in the message, and whole selects the integer parser. The fields
    // marked whole are those SaveControls reads with IntegerOf, so the two must agree; otherwise
    // an entry could pass here and throw in the middle of a save.
    struct TEntry { const char* edit; const char* caption; bool whole; };
    const TEntry entries[] = {
        {"edItemsDistance", "Parts distance", false}, {"edItemsSheetEdgeDistance", "Sheet edge distance", false},
        {"edMaterialDensity", "Material density", false}, {"edMaterialThickness", "Material thickness", false},
        {"edArcPointsDistance", "Points distance", false}, {"edKerfWidth", "Kerf width", false},
        {"edInitialScrapDistance", "Scrap distance: Initial", false},
        {"edFinalScrapDistance", "Scrap distance: Final", false}, {"edMinWebRadius", "Min.Radius", true},
        {"edTrimLineToDegrees", "Trim line to degrees", false}, {"edLeftMargine", "Left", true},
        {"edTopMargine", "Top", true}, {"edDistanceBetweenLabels", "Labels distance", false},
        {"edLayoutSpacing", "Layout spacing", false},
    };
    for (const TEntry& e : entries) {
        const QString text = Ed(e.edit)->text().trimmed();
        if (!CheckNumberEntry(text, reporter_) ||
            (e.whole ? !ParseInteger(text).has_value() : !ParseNumber(text).has_value())) {
            // Two cases end here. A text that parses but was refused by CheckNumberEntry has
            // already had its message. A text that is empty or does not parse gets the message
            // with the field's caption below.
            if (!text.isEmpty() && (e.whole ? ParseInteger(text).has_value() : ParseNumber(text).has_value()))
                return false; // the number check has shown its message
            reporter_.Show(TMsgKind::Error, std::string(), NotANumberMessage(text, e.whole, e.caption));
            return false;
        }
    }
    return true;
}

// Returns true only when SaveControls ran to its end. An exception is shown and gives false; the
// steps finished before it are not undone here. values_ is refreshed either way, so it follows the
// controls and not the outcome.
bool TfrmSettings::SaveSettings()
{
    // Every number is checked before the first write, so a wrong entry stores nothing.
    if (!ValidateNumberEntries())
        return false;
    try {
        SaveControls();
    } catch (const std::exception& e) {
        ReportError(e.what());
        FillValues();
        return false;
    }
    FillValues();
    return true;
}

// Writes in numbered steps, and an exception in one of them skips all that follow, except in the
// G-code group, which catches its own. The procedures take their values by position, so the order
// inside each list is as binding as the order of a function's parameters.
void TfrmSettings::SaveControls()
{
    // Looks up the raw value remembered on loading. A key without a value, or one that was never
    // loaded, gives 0, the same default the load uses for a missing row.
    auto storedChoice = [&](const char* key) -> long long {
        for (const auto& [k, v] : choiceStored_)
            if (k == key)
                return v ? std::llround(*v) : 0;
        return 0;
    };
    // Index -1 means the load could not show the stored number or nothing is selected; the stored
    // number is then written again. With 7 stored for a group of three, the save writes 7 until
    // the user picks a button.
    auto choice = [&](const char* rg, const char* key) -> long long {
        const int i = Rg(rg)->ItemIndex();
        return i >= 0 ? i : storedChoice(key);
    };
    auto flag = [&](const char* box) { return Flag(Ck(box)->isChecked()); };
    auto number = [&](const char* edit) { return NumberOf(Ed(edit)->text().trimmed()); };
    auto trimmed = [&](const char* edit) { return S(Ed(edit)->text().trimmed()); };

    // 1. the login lock
    {
        long long login = flag("chckLoginPassword");
        std::string form = loginStoredForm_;
        const QString typed = Ed("edLoginPassword")->text();
        // An empty field with a one-way form in the store means no change, and the stored form is
        // written back as it is. With an empty field and a stored text that is not in that form,
        // the stored text itself goes through the length check and is converted, so it leaves this
        // step in the one-way form if it is accepted and PasswordForm is set.
        if (!(typed.isEmpty() && IsLoginPasswordHashForm(loginStoredForm_))) {
            const QString t = typed.isEmpty() ? Q(loginStoredForm_) : typed;
            const auto n = t.size();
            if (n >= kLoginPasswordMinLength && n <= kLoginPasswordMaxLength) {
                // The stored form is always the one-way form.
                if (PasswordForm)
                    form = PasswordForm(t.trimmed());
            } else if (login == 1) {
                // A refused new password leaves the lock as it was stored: a typing slip
                // must not open the settings to everybody.
                Ed("edLoginPassword")->clear();
                // The form still holds the stored value at this point, so flag and form go back to
                // the store as a matching pair.
                login = loginStoredOn_ ? 1 : 0;
                reporter_.Message("Password must be >=4 and <=10 character long! The new password was refused; "
                                  "the previous login setting is kept.");
            } else {
                // Reached only with the lock switched off and a text outside the length limits,
                // such as nothing typed and nothing stored. The form is emptied along with it.
                form.clear();
            }
        }
        store_.ExecuteProcedure("SP_SET_LOGIN_PASSWORD", {login, form});
        // The remembered copies follow only after the procedure has succeeded. A second save in
        // the same dialog then compares with what is really stored, and a failed call leaves them
        // at the old state.
        loginStoredForm_ = form;
        loginStoredOn_ = login == 1;
    }
    // 2. the sheet grid
    sdsInsertTableDimensions_->PostAll();
    sdsInsertTableDimensions_->Apply();
    // 3. single keys, in this order
    store_.WriteKey("CODE_CLASSIFICATION", flag("chckCodeClassification"));
    store_.WriteKey("ITEMS_DISTANCE", number("edItemsDistance"));
    store_.WriteKey("ITEMS_SHEET_EDGE_DISTANCE", number("edItemsSheetEdgeDistance"));
    store_.WriteKey("MEASUREMENT_SYSTEM", choice("RadioGroupMeasurements", "MEASUREMENT_SYSTEM"));
    store_.WriteKey("MATERIAL_DENSITY", number("edMaterialDensity"));
    store_.WriteKey("MATERIAL_THICKINESS", number("edMaterialThickness"));
    store_.WriteKey("ROTATION", choice("rgNestingAngleRange", "ROTATION"));
    store_.WriteKey("KEEP_MAX_DISTANCE", flag("chckKeepMaxDistance"));
    store_.WriteKey("POINTS_DENSITY_FACTOR", static_cast<long long>(trbPointsDensity_->value()));
    store_.WriteKey("ARC_POINTS_DISTANCE", number("edArcPointsDistance"));
    store_.WriteKey("INVERSE", flag("chbxInverseItem"));
    store_.WriteKey("TURBO_BOOSTED_CPU", flag("chckTurboBoostedCPU"));
    store_.WriteKey("ENABLE_PARTS_NUMERATION", flag("ckckEnablePartsNumeration"));
    store_.WriteKey("ENABLE_PARTS_COLOR", flag("chbxEnableColor"));
    store_.WriteKey("ENABLE_OVERLAPPED_CHECK", flag("chckOverlappedAfterNestingCheck"));
    store_.WriteKey("ENABLE_GEOMETRY_CHECK", flag("chckPartsGeometryCheck"));
    store_.WriteKey("DFX_ARCS_EXPORT", choice("RadioGroupDXFExport", "DFX_ARCS_EXPORT"));
    store_.WriteKey("DXF_MARKERS_LAYER", trimmed("edMarkersLayerName"));
    store_.WriteKey("MARKER_POSITION", choice("rgMarkerPosition", "MARKER_POSITION"));
    {
        const int size = Cb("cbxPieceMarkSize")->currentIndex();
        // Falls back to the number remembered on loading, so a size the box could not show
        // survives the save.
        store_.WriteKey("PIECE_MARK_SIZE", size >= 0 ? static_cast<long long>(size) : storedChoice("PIECE_MARK_SIZE"));
    }
    store_.WriteKey("SPLINE_TYPE", choice("rgSplineType", "SPLINE_TYPE"));
    // 4. the unit of loaded DXF files
    {
        // With code 6 stored and both boxes empty, an untouched setting writes 6 again. If the
        // user has touched the boxes and left both empty, 0 is written; with millimetres ticked it
        // is 4 in either case. If both were ticked, millimetres would win.
        const long long units = Ck("chkLoadDXFMillimeters")->isChecked() ? 4 : (Ck("chkLoadDXFInches")->isChecked() ? 1 : 0);
        store_.WriteKey("DXF_PARSER_INSUNITS", dxfUnitsTouched_ || units != 0 ? units : static_cast<long long>(dxfUnitsStored_));
    }
    // 5. the piece labels
    store_.ExecuteProcedure("SP_PDF_LABELS_ADJUSTMENT",
                            {trimmed("edSupplier"), trimmed("edCustomer"), trimmed("edOrderData"),
                             IntegerOf(Ed("edLeftMargine")->text()), IntegerOf(Ed("edTopMargine")->text()),
                             number("edDistanceBetweenLabels"), choice("rgPaperPrintOrientation", "LABELS_ORIENTATION")});
    // 6. the profile layout keys
    {
        QComboBox* kerf = Cb("cbxKerfWidth");
        // An empty box has two meanings. If the user did not touch it, the stored tool is simply
        // not in the list and its name is kept; if the user cleared the choice, the empty name is
        // written.
        const std::string kerfName =
            kerf->currentIndex() < 0 && !kerfChoiceTouched_ ? kerfNameStored_ : S(kerf->currentText().trimmed());
        // The box is believed when the user changed it or when the nesting type is PROFILES, where
        // LoadControls has shown the stored flag in it. Otherwise its state says nothing about the
        // store, and the remembered flag is written.
        const bool apply = applyToSheetTouched_ || host_.NestingType() == QLatin1String("PROFILES")
                               ? Ck("chckApplyToSheetDimensionsMenu")->isChecked()
                               : applyToSheetStored_;
        store_.ExecuteProcedure("PR_BEAM_LAYOUTS_PARAMETERS",
                                {number("edKerfWidth"), kerfName, flag("chckEnableCuttingLayer"),
                                 flag("chckSawBladePlasmaCutting"), Flag(apply), number("edInitialScrapDistance"),
                                 number("edFinalScrapDistance"),
                                 static_cast<long long>(Rg("rgCutLayerTool")->ItemIndex() == 1 ? 1 : 0),
                                 IntegerOf(Ed("edMinWebRadius")->text()), flag("chkMarkerMirror"),
                                 number("edTrimLineToDegrees")});
        // Updated after the procedure has succeeded, so that the next save falls back to the
        // values just stored and not to those of the last load.
        kerfNameStored_ = kerfName;
        applyToSheetStored_ = apply;
    }
    // 6a. the settings without a procedure of their own, in the order of their rows
    store_.StoreValue("LAYOUT_SPACING", number("edLayoutSpacing"));
    store_.StoreValue("INITIAL_CUT", static_cast<double>(flag("chkInitalCut")));
    store_.StoreValue("FINAL_CUT", static_cast<double>(flag("chckFinalCut")));
    // Stores the index as it stands, -1 for no selection included; the load treats -1 as no
    // selection, so the state survives.
    store_.StoreValue("SHARED_CUTTING_LAYER", Rg("rgSharedCuttingLayer")->ItemIndex());
    store_.StoreValue("SHAPED_CONTOURS", static_cast<double>(flag("chckShapedContours")));
    store_.StoreValue("LABELS_ALL_ON_ONE_PAGE", static_cast<double>(flag("chkAllAtOnePagePrint")));
    for (const auto& [edit, key] : kSpeedValues)
        store_.StoreText(key, trimmed(edit));
    // 7. the G-code group: its errors do not end the save
    try {
        // The grid is applied first inside the same try block, so an error in it also skips both
        // procedures below.
        sdsSpindleFeed_->PostAll();
        sdsSpindleFeed_->Apply();
        std::vector<TProcValue> g;
        // Fills one value per table row, 26 in all, and the procedure takes them by position. The
        // extension index goes out without a fallback: -1 is written when nothing is selected, and
        // the load reads it back as no selection.
        for (const TGCodeKey& k : kGCodeKeys) {
            switch (k.kind) {
            case 'r': g.emplace_back(choice(k.control, k.key)); break;
            case 'f': g.emplace_back(flag(k.control)); break;
            case 'x': g.emplace_back(static_cast<long long>(Cb(k.control)->currentIndex())); break;
            case 'm': g.emplace_back(S(Mm(k.control)->toPlainText().trimmed())); break;
            default: g.emplace_back(trimmed(k.control)); break;
            }
        }
        store_.ExecuteProcedure("PR_SET_GCODE_SETTINGS", g);
        std::vector<TProcValue> d;
        // The loops are nested the other way round than on loading: all three letters of a suffix
        // come before the next suffix. The list starts with the O, V and U values of
        // BEFORE_COMMAND, then those of VALUE. With 15 suffixes that makes 45 values, followed by
        // three cycle texts, the drill position and three coolant texts, 52 in total.
        for (const char* suffix : kCycleSuffixes) {
            for (const char* L : {"O", "V", "U"}) {
                const std::string s(suffix);
                const QByteArray control = QString::fromLatin1(CycleControl(s)).arg(QLatin1String(L)).toLatin1();
                if (s == "AXIS_NEGATIVE")
                    d.emplace_back(flag(control.constData()));
                else if (s == "AXIS_Y" || s == "AXIS_Z")
                    d.emplace_back(S(Cb(control.constData())->currentText().trimmed()));
                else
                    d.emplace_back(trimmed(control.constData()));
            }
        }
        d.emplace_back(trimmed("edCycleR"));
        d.emplace_back(trimmed("edCycleE"));
        d.emplace_back(trimmed("edCycleSZ"));
        d.emplace_back(choice("rgUProfileDrillPosition", "G_BEAM_DRILL_POSITION"));
        for (const char* L : {"O", "V", "U"}) {
            const QByteArray control = QString::fromLatin1("ed%1CoolantOff").arg(QLatin1String(L)).toLatin1();
            d.emplace_back(trimmed(control.constData()));
        }
        store_.ExecuteProcedure("PR_SET_GCODE_DRILL_CYCLE", d);
    } catch (const std::exception&) {
        // The text of the exception is dropped and the save goes on with step 8, so SaveSettings
        // can still return true after this message.
        reporter_.Message("Store procedure Error #8123");
    }
    // 8. the profile export file-name keys
    {
        // Eleven values by position: the switch, the folder, the eight groups in the order of
        // kPffRadios and the torch conversion flag.
        std::vector<TProcValue> p{flag("chkEnableCustomDXFFileFormat"), trimmed("edDefaultDXFSaveFolder")};
        for (const auto& pr : kPffRadios)
            p.emplace_back(choice(pr[1], pr[0]));
        p.emplace_back(flag("chkNC1TorchConversion"));
        store_.ExecuteProcedure("SP_PROFILES_FILE_FORMAT", p);
    }
    // 10. the plasma and simulation keys
    SavePlasmaSettings();
}

// --- plasma and simulation keys

void TfrmSettings::LoadPlasmaSettings()
{
    // Plasma values changed in the dialog but not yet saved live only in values_ and the controls.
    // Reading the store now would overwrite them, so they are kept and merely passed on to the
    // mirror.
    if (plasmaUnsaved_) {
        FillValues();
        return;
    }
    try {
        // The second connection is created on first use with the parameters of the main one and is
        // then reused by later loads and saves.
        if (!simConnection_)
            simConnection_ = std::make_unique<TDatabaseConnection>(connection_.Parameters());
        simConnection_->Open();
        TSettingsStore sim(*simConnection_);
        UpdatePlasmaControlsFromDB(sim.ReadAll());
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
    FillValues();
}

// Unlike the load, this lets exceptions through to SaveSettings, which reports them and returns
// false. plasmaUnsaved_ is cleared only after the write, so after a failure the next load still
// leaves the user's changes alone.
void TfrmSettings::SavePlasmaSettings()
{
    if (!simConnection_)
        simConnection_ = std::make_unique<TDatabaseConnection>(connection_.Parameters());
    simConnection_->Open();
    TSettingsStore sim(*simConnection_);
    // The rows are read afresh because they steer the save: they tell which keys exist and hold
    // the texts that unchanged values are compared with.
    SavePlasmaControlsToDB(sim, sim.ReadAll());
    plasmaUnsaved_ = false;
    simConnection_->Close();
}

// Looks each row up in the text, flag and number tables in turn and then among the few keys with a
// rule of their own; a row that matches nothing is ignored. A text that fails to convert throws,
// and then neither the remaining rows nor the defaults at the end are processed.
void TfrmSettings::UpdatePlasmaControlsFromDB(const std::vector<TSettingRow>& rows)
{
    TSettingsDialogValues& v = values_;
    for (const TSettingRow& row : rows) {
        const std::string& key = row.name;
        const QString text = Q(row.text.value_or(std::string()));
        bool done = false;
        for (const TPlasmaText& t : kPlasmaTexts) {
            if (key != t.key)
                continue;
            done = true;
            const bool load = t.load == 'A' || (t.load == 'N' && !text.isEmpty()) ||
                              (t.load == 'T' && !text.trimmed().isEmpty());
            // The key counts as handled although nothing is loaded: done is already set, so the
            // later tables are not searched, and the control keeps its present text.
            if (!load)
                break;
            if (controls_.value(QLatin1String(t.control))->inherits("QPlainTextEdit"))
                Mm(t.control)->setPlainText(text);
            else
                Ed(t.control)->setText(text);
            // The maximum feed rate is needed as a number besides its text. It is read back from
            // the edit just filled, and a text that is not a whole number throws here.
            if (key == "SIM_MAX_FEED_RATE")
                v.FMaxFeedRate = static_cast<int>(IntegerOf(Ed("edMaxFeedRate")->text().trimmed()));
            break;
        }
        if (done)
            continue;
        for (const TPlasmaFlag& f : kPlasmaFlags) {
            if (key != f.key)
                continue;
            done = true;
            if (!text.isEmpty())
                v.*f.field = IntegerOf(text) != 0;
            // This flag and the header export flag below also have a visible check box, which
            // follows the field. With an empty stored text the box shows the value the field
            // already had.
            if (key == "ENABLE_PART_QUANTITY")
                Ck("chkEnablePartQuantity")->setChecked(v.FEnablePartQuantity);
            if (key == "ENABLE_HEADER_EXPORT")
                Ck("chkEnableHeaderExport")->setChecked(v.FEnableHeaderExport);
        }
        if (done)
            continue;
        for (const TPlasmaNumber& n : kPlasmaNumbers) {
            if (key != n.key)
                continue;
            done = true;
            if (!text.isEmpty())
                v.*n.field = NumberOf(text);
        }
        if (done)
            continue;
        if (key == "SIM_FILE_EXTENSION") {
            // A missing number counts as index 0, and an index beyond the items leaves the
            // selection unchanged instead of clearing it.
            const long long index = row.value ? std::llround(*row.value) : 0;
            QComboBox* cb = Cb("cbxPlasmaFileExtension");
            if (index >= 0 && index < cb->count())
                cb->setCurrentIndex(static_cast<int>(index));
        } else if (key == "SIM_LEAD_IN_OUT") {
            const long long index = row.value ? std::llround(*row.value) : 0;
            if (index >= 0)
                v.FLeadInOutIndex = static_cast<int>(index);
        } else if (key == "SIM_CUTTING_LINE_LENGTH") {
            // A negative length is ignored and the field keeps its value. A stored 0 is taken
            // over, but it is replaced by the default after the loop.
            const long long length = IntegerOf(text);
            if (length >= 0)
                v.FCuttingLineLength = static_cast<int>(length);
        } else if (key == "SIM_MARK_SPEED") {
            if (!text.isEmpty())
                v.FMarkSpeed = static_cast<int>(IntegerOf(text));
        }
    }
    if (v.FLeadInOutIndex < 0)
        v.FLeadInOutIndex = 0;
    // For the fields from here on, 0 stands for not set, so a stored torch diameter of 0 comes out
    // as 50. The other plasma numbers, such as the mark height, have no such default and keep a 0.
    if (v.FCuttingLineLength == 0)
        v.FCuttingLineLength = 30000;
    if (v.FTorchDiameter == 0.0)
        v.FTorchDiameter = 50.0;
    if (v.FPierceHeight == 0.0)
        v.FPierceHeight = 3.0;
    if (v.FPiercingDelay == 0.0)
        v.FPiercingDelay = 1.0;
}

// Goes through the stored rows and updates those whose keys it knows. A key without a row is not
// added, and a row with an unknown key stays as it is.
void TfrmSettings::SavePlasmaControlsToDB(TSettingsStore& store, const std::vector<TSettingRow>& rows)
{
    const TSettingsDialogValues& v = values_;
    for (const TSettingRow& row : rows) {
        const std::string& key = row.name;
        bool done = false;
        for (const TPlasmaText& t : kPlasmaTexts) {
            if (key != t.key)
                continue;
            done = true;
            // The text is taken from the control itself and not from values_. A feed rate typed as
            // " 1200 " is stored as "1200", whereas a G-code header keeps its leading and trailing
            // blanks and line breaks.
            QString text = controls_.value(QLatin1String(t.control))->inherits("QPlainTextEdit")
                               ? Mm(t.control)->toPlainText()
                               : Ed(t.control)->text();
            store.UpdateText(key, S(t.trimWrite ? text.trimmed() : text));
        }
        // A stored text that already reads as the field's value is written as it stands, so
        // a save never changes what the user did not change.
        const QString stored = Q(row.text.value_or(std::string()));
        for (const TPlasmaFlag& f : kPlasmaFlags)
            if (!done && key == f.key) {
                done = true;
                const auto was = ParseInteger(stored);
                // With -1 stored and the field true, the text already reads as true and "-1" is
                // written again. Once the field is false, "0" is written. A text that is not a
                // whole number never counts as equal and is replaced by "1" or "0".
                store.UpdateText(key, was && (*was != 0) == v.*f.field ? S(stored) : (v.*f.field ? "1" : "0"));
            }
        for (const TPlasmaNumber& n : kPlasmaNumbers)
            if (!done && key == n.key) {
                done = true;
                const auto was = ParseNumber(stored);
                // The comparison is by value, so a stored "3.50" stays "3.50" while the field is
                // 3.5, and only a different value is formatted anew. Exact equality of the doubles
                // is right here, since an unchanged field came from parsing this very text.
                store.UpdateText(key, was && *was == v.*n.field ? S(stored) : S(FormatGeneral(v.*n.field)));
            }
        if (done)
            continue;
        if (key == "SIM_FILE_EXTENSION") {
            const int index = Cb("cbxPlasmaFileExtension")->currentIndex();
            // Without a selection nothing is written, so a stored index the box could not show
            // remains in the row.
            if (index >= 0)
                store.UpdateValue(key, index);
        } else if (key == "SIM_LEAD_IN_OUT") {
            if (v.FLeadInOutIndex >= 0)
                store.UpdateValue(key, v.FLeadInOutIndex);
        } else if (key == "SIM_CUTTING_LINE_LENGTH") {
            store.UpdateText(key, std::to_string(v.FCuttingLineLength));
        } else if (key == "SIM_MARK_SPEED") {
            store.UpdateText(key, std::to_string(v.FMarkSpeed));
        }
    }
}

// --- the GUI-free values

void TfrmSettings::SetSettingsMirror(TSettingsMirror* mirror)
{
    // The dialog keeps the bare pointer and writes through it on every FillValues. The mirror must
    // therefore live until another pointer, or null to stop the copying, is set here. It is filled
    // at once, from values_ as they are, without reading the controls again for most fields.
    mirror_ = mirror;
    FillMirror();
}

void TfrmSettings::SyncMirror()
{
    // Collects the controls first; FillMirror then runs at the end of FillValues, so one call
    // brings both copies up to date.
    FillValues();
}

// Copies mostly from values_, so it shows the state of the last FillValues. The page, the grid
// rows, two edit texts and the enabled state of one group are asked directly from the controls.
// Without a mirror it does nothing.
void TfrmSettings::FillMirror()
{
    if (!mirror_)
        return;
    TSettingsMirror& m = *mirror_;
    const TSettingsDialogValues& v = values_;
    m.chkOnlyProfileNesting = v.onlyProfileNesting;
    m.chckSawBladePlasmaCutting = v.sawBladePlasmaCutting;
    m.edFlangeOuterRadius = v.flangeOuterRadius;
    m.edWebRadius = v.webRadius;
    m.edBeamWidth = v.beamWidth;
    m.edBeamHeight = v.beamHeight;
    m.chbxEnableColor = v.enablePartsColor;
    m.edMaterialThickness = v.materialThickness;
    m.edMaterialDensity = v.materialDensity;
    m.chckTurboBoostedCPU = v.turboBoostedCPU;
    m.chckKeepMaxDistance = v.keepMaxDistance;
    m.chckCodeClassification = v.codeClassification;
    m.chckApplyToSheetDimensionsMenu = v.applyToSheetDimensionsMenu;
    m.sdSheetDimensionsListEmpty = sdSheetDimensionsList_->RecordCount() == 0;
    {
        // A grid without a current row gives a negative index; the type and the code are then
        // empty texts, and the dataset is not asked for a row it does not have.
        const int row = Grid("dbgBeamLayouts")->CurrentRow();
        m.sdBeamSheetDimensionsPROFILE_TYPE =
            row >= 0 ? sdBeamSheetDimensions_->Value(row, QStringLiteral("PROFILE_TYPE")).toString().trimmed().toStdString()
                     : std::string();
        m.sdBeamSheetDimensionsCODE =
            row >= 0 ? sdBeamSheetDimensions_->Value(row, QStringLiteral("CODE")).toString().trimmed().toStdString()
                     : std::string();
    }
    m.chckLoginPassword = v.loginPassword;
    m.chbxInverseItem = v.inverseItem;
    m.chkLoadDXFMillimeters = v.dxfParserInsUnits == 4;
    m.chkLoadDXFInches = v.dxfParserInsUnits == 1;
    m.rgSplineType = v.splineType;
    m.disableFillDimensionsDropbox = disableFillDimensionsDropbox;
    m.pcSettingsPage = pcSettings_->currentIndex();
    m.chckEnableCuttingLayer = v.enableCuttingLayer;
    m.chkInitalCut = v.initialCut;
    m.chckFinalCut = v.finalCut;
    m.ckckEnablePartsNumeration = v.partsNumeration;
    m.chckPartsGeometryCheck = v.partsGeometryCheck;
    m.cbxProfileType = v.profileType;
    m.chckShapedContours = v.shapedContours;
    m.chkMarkerMirror = v.markerMirror;
    m.chkNC1TorchConversion = v.nc1TorchConversion;
    m.edKerfWidth = v.kerfWidth;
    // Tells a kerf width of 0 apart from a text that is not a number, because the value itself is
    // 0 in both cases.
    m.edKerfWidthIsNumber = ParseNumber(Ed("edKerfWidth")->text()).has_value();
    m.edLayoutSpacing = v.layoutSpacing;
    m.FEnableLayoutsGapWidth = v.FEnableLayoutsGapWidth;
    m.edFinalScrapDistance = v.finalScrapDistance;
    m.edInitialScrapDistance = v.initialScrapDistance;
    m.RadioGroupMeasurements = v.measurementSystem;
    m.rgMarkerPosition = v.markerPosition;
    m.edTrimLineToDegrees = v.trimLineToDegrees;
    m.edMinWebRadius = v.minWebRadius;
    m.cbxPieceMarkSize = v.pieceMarkSize;
    m.rgCutLayerTool = v.cutLayerTool;
    m.FEnablePartQuantity = v.FEnablePartQuantity;
    m.FTubeContourMode = v.FTubeContourMode;
    m.cbxLanguage = v.language;
    m.rgPaperPrintOrientation = v.labelsOrientation;
    m.RadioGroupDXFExport = v.dxfArcsExport;
    {
        const auto job = v.gcode.find("G_JOB_SELECTION");
        // The choice is kept as text in the G-code map. Only "1" gives 1; a missing key, "0" and
        // the "-1" of an empty selection all give 0.
        m.rgJobSelection = job != v.gcode.end() && job->second == "1" ? 1 : 0;
    }
    m.rgSharedCuttingLayer = v.sharedCuttingLayer;
    m.rgSharedCuttingLayerEnabled = Rg("rgSharedCuttingLayer")->isEnabled();
    m.chkEnableCustomDXFFileFormat = v.customDxfFileFormat;
    m.edDefaultDXFSaveFolder = v.defaultDxfSaveFolder;
    // A group without a selection is held as -1 in the map. The mirror gets the fallback for it, 1
    // in every call below, so its readers see nothing but 0 or 1.
    auto pff = [&](const char* key, int fallback) {
        const auto it = v.profileFileFormat.find(key);
        return it != v.profileFileFormat.end() && (it->second == 0 || it->second == 1) ? it->second : fallback;
    };
    m.rgEnumeration = pff("PFF_ENUMERATION", 1);
    m.rgProfileCode = pff("PFF_CODE", 1);
    m.rgProfileLength = pff("PFF_LENGTH", 1);
    m.rgProfileWidth = pff("PFF_WIDTH", 1);
    m.rgProfileHeight = pff("PFF_HEIGHT", 1);
    m.rgProfileRadius = pff("PFF_RADIUS", 1);
    m.rgProfileLayoutRadiusValue = pff("PFF_LAYOUT_RADIUS_VALUE", 1);
    m.rgProfileThickness = pff("PFF_THICKNESS", 1);
    m.edFlangeThicknessText = S(Ed("edFlangeThickness")->text().trimmed());
    {
        const int row = Grid("dbgSheetDimensionsList")->CurrentRow();
        m.sdSheetDimensionsListCODE =
            row >= 0 ? sdSheetDimensionsList_->Value(row, QStringLiteral("CODE")).toString().toStdString()
                     : std::string();
    }
}

// The way back from mirror to controls, for the fields the main window may change. It only sets
// controls and refreshes values_; storing them is left to a later save.
void TfrmSettings::TakeMainWindowWrites()
{
    if (!mirror_)
        return;
    const TSettingsMirror& m = *mirror_;
    // The old state is put back afterwards instead of a plain false, so that a call made during a
    // load does not end the loading state too early.
    const bool wasLoading = loading_;
    loading_ = true; // the DXF unit boxes show the unit; nothing is written
    Ck("chbxInverseItem")->setChecked(m.chbxInverseItem);
    Ck("chkLoadDXFMillimeters")->setChecked(m.chkLoadDXFMillimeters);
    // The units exclude each other: if the mirror has both set, millimetres win and the inches box
    // is cleared.
    Ck("chkLoadDXFInches")->setChecked(m.chkLoadDXFInches && !m.chkLoadDXFMillimeters);
    loading_ = wasLoading;
    // An index outside the group is ignored, so the -1 of an empty selection does not clear the
    // group.
    if (m.rgSplineType >= 0 && m.rgSplineType < Rg("rgSplineType")->Count())
        Rg("rgSplineType")->SetItemIndex(m.rgSplineType);
    Ck("chckApplyToSheetDimensionsMenu")->setChecked(m.chckApplyToSheetDimensionsMenu);
    disableFillDimensionsDropbox = m.disableFillDimensionsDropbox;
    if (m.pcSettingsPage >= 0 && m.pcSettingsPage < pcSettings_->count())
        pcSettings_->setCurrentIndex(m.pcSettingsPage);
    // Ends by filling the mirror again, which corrects in it whatever the controls did not accept,
    // such as both DXF units being set.
    FillValues();
}

// Rebuilds the GUI-free copy from the controls and never throws on a bad entry. The plasma flags
// and numbers that are edited in values_ directly are not touched here, so their unsaved state is
// kept.
void TfrmSettings::FillValues()
{
    TSettingsDialogValues& v = values_;
    // An empty or half-typed number gives 0. Fields whose wording matters as well, such as the
    // scrap distances and the material density, are also copied as text below.
    auto num = [&](const char* e) { return ParseNumber(Ed(e)->text()).value_or(0.0); };
    auto on = [&](const char* c) { return Ck(c)->isChecked(); };
    v.measurementSystem = Rg("RadioGroupMeasurements")->ItemIndex();
    v.itemsDistance = num("edItemsDistance");
    v.itemsSheetEdgeDistance = num("edItemsSheetEdgeDistance");
    v.materialDensity = num("edMaterialDensity");
    v.materialThickness = num("edMaterialThickness");
    v.nestingAngleRange = Rg("rgNestingAngleRange")->ItemIndex();
    v.inverseItem = on("chbxInverseItem");
    v.partsNumeration = on("ckckEnablePartsNumeration");
    v.enablePartsColor = on("chbxEnableColor");
    v.keepMaxDistance = on("chckKeepMaxDistance");
    v.overlappedAfterNestingCheck = on("chckOverlappedAfterNestingCheck");
    v.partsGeometryCheck = on("chckPartsGeometryCheck");
    v.turboBoostedCPU = on("chckTurboBoostedCPU");
    v.codeClassification = on("chckCodeClassification");
    v.onlyProfileNesting = on("chkOnlyProfileNesting");
    v.applyToSheetDimensionsMenu = on("chckApplyToSheetDimensionsMenu");
    v.profileType = S(Cb("cbxProfileType")->currentText());
    v.beamHeight = num("edBeamHeight");
    v.beamWidth = num("edBeamWidth");
    v.flangeThickness = num("edFlangeThickness");
    v.webThickness = num("edWebThickness");
    v.webRadius = num("edWebRadius");
    v.flangeOuterRadius = num("edFlangeOuterRadius");
    v.kerfWidth = num("edKerfWidth");
    v.kerfName = S(Cb("cbxKerfWidth")->currentText());
    v.sawBladePlasmaCutting = on("chckSawBladePlasmaCutting");
    v.enableCuttingLayer = on("chckEnableCuttingLayer");
    v.shapedContours = on("chckShapedContours");
    v.cutLayerTool = Rg("rgCutLayerTool")->ItemIndex() == 1 ? 1 : 0;
    v.sharedCuttingLayer = Rg("rgSharedCuttingLayer")->ItemIndex();
    v.initialCut = on("chkInitalCut");
    v.finalCut = on("chckFinalCut");
    v.initialScrapDistance = num("edInitialScrapDistance");
    v.finalScrapDistance = num("edFinalScrapDistance");
    v.initialScrapDistanceText = S(Ed("edInitialScrapDistance")->text());
    v.finalScrapDistanceText = S(Ed("edFinalScrapDistance")->text());
    v.materialDensityText = S(Ed("edMaterialDensity")->text());
    v.trimLineToDegrees = num("edTrimLineToDegrees");
    v.layoutSpacing = num("edLayoutSpacing");
    v.markerPosition = Rg("rgMarkerPosition")->ItemIndex();
    v.pieceMarkSize = Cb("cbxPieceMarkSize")->currentIndex();
    // Falls back to 18 instead of 0, the same value LoadControls shows for a stored 0.
    v.minWebRadius = static_cast<int>(ParseInteger(Ed("edMinWebRadius")->text()).value_or(18));
    v.markerMirror = on("chkMarkerMirror");
    v.dxfArcsExport = Rg("RadioGroupDXFExport")->ItemIndex();
    v.pointsDensityFactor = trbPointsDensity_->value();
    v.arcPointsDistance = num("edArcPointsDistance");
    v.markersLayer = S(Ed("edMarkersLayerName")->text().trimmed());
    // The same rule as in SaveControls, except that an unknown stored code is not kept here: with
    // both boxes empty the value is 0.
    v.dxfParserInsUnits = on("chkLoadDXFMillimeters") ? 4 : (on("chkLoadDXFInches") ? 1 : 0);
    v.splineType = Rg("rgSplineType")->ItemIndex();
    v.customDxfFileFormat = on("chkEnableCustomDXFFileFormat");
    v.defaultDxfSaveFolder = S(Ed("edDefaultDXFSaveFolder")->text().trimmed());
    // An empty selection goes in as -1; FillMirror replaces it when it hands the values on.
    for (const auto& pr : kPffRadios)
        v.profileFileFormat[pr[0]] = Rg(pr[1])->ItemIndex();
    v.nc1TorchConversion = on("chkNC1TorchConversion");
    // All kinds end up as text in one map: a radio choice as its index such as "2", a flag as "1"
    // or "0". The texts are taken untrimmed here, while SaveControls trims them before storing.
    for (const TGCodeKey& k : kGCodeKeys) {
        switch (k.kind) {
        case 'r': v.gcode[k.key] = std::to_string(Rg(k.control)->ItemIndex()); break;
        case 'f': v.gcode[k.key] = on(k.control) ? "1" : "0"; break;
        case 'x': v.gcode[k.key] = std::to_string(Cb(k.control)->currentIndex()); break;
        case 'm': v.gcode[k.key] = S(Mm(k.control)->toPlainText()); break;
        default: v.gcode[k.key] = S(Ed(k.control)->text()); break;
        }
    }
    for (const char* L : {"O", "V", "U"}) {
        for (const char* suffix : kCycleSuffixes) {
            const std::string s(suffix);
            const std::string key = std::string("G_") + L + "_" + s;
            // The same key and control names as in LoadControls, but here every suffix is
            // collected.
            const QByteArray control = QString::fromLatin1(CycleControl(s)).arg(QLatin1String(L)).toLatin1();
            if (s == "AXIS_NEGATIVE")
                v.gcode[key] = on(control.constData()) ? "1" : "0";
            else if (s == "AXIS_Y" || s == "AXIS_Z")
                v.gcode[key] = S(Cb(control.constData())->currentText());
            else
                v.gcode[key] = S(Ed(control.constData())->text());
        }
        const QByteArray coolant = QString::fromLatin1("ed%1CoolantOff").arg(QLatin1String(L)).toLatin1();
        v.gcode[std::string("G_") + L + "_COOLANT_OFF"] = S(Ed(coolant.constData())->text());
    }
    v.gcode["G_CYCLE_R"] = S(Ed("edCycleR")->text());
    v.gcode["G_CYCLE_E"] = S(Ed("edCycleE")->text());
    v.gcode["G_CYCLE_SZ"] = S(Ed("edCycleSZ")->text());
    v.gcode["G_BEAM_DRILL_POSITION"] = std::to_string(Rg("rgUProfileDrillPosition")->ItemIndex());
    v.fileExtension = S(Cb("cbxFileExtension")->currentText());
    v.allLabelsOnOnePage = on("chkAllAtOnePagePrint");
    v.labelSupplier = S(Ed("edSupplier")->text());
    v.labelCustomer = S(Ed("edCustomer")->text());
    v.labelOrder = S(Ed("edOrderData")->text());
    v.labelLeftMargin = static_cast<int>(ParseInteger(Ed("edLeftMargine")->text()).value_or(0));
    v.labelTopMargin = static_cast<int>(ParseInteger(Ed("edTopMargine")->text()).value_or(0));
    v.labelLeftMarginText = S(Ed("edLeftMargine")->text());
    v.labelTopMarginText = S(Ed("edTopMargine")->text());
    v.labelsDistance = num("edDistanceBetweenLabels");
    v.labelsOrientation = Rg("rgPaperPrintOrientation")->ItemIndex();
    // Takes the index from the box, so a stored language the box does not list becomes -1 here,
    // replacing the number LoadControls had put in.
    v.language = Cb("cbxLanguage")->currentIndex();
    v.loginPassword = on("chckLoginPassword");
    v.simDefaultDirectory = S(Ed("edDefaultDirectory")->text());
    v.simFileName = S(Ed("edFileName")->text());
    v.simPostprocessor = S(Ed("edPostprocessor")->text());
    v.simFileExtension = Cb("cbxPlasmaFileExtension")->currentIndex();
    v.simFileExtensionText = S(Cb("cbxPlasmaFileExtension")->currentText());
    v.gcodeHeader = S(Mm("memHeader")->toPlainText());
    v.gcodeNewPart = S(Mm("memNewPart")->toPlainText());
    v.gcodeStartNewPath = S(Mm("memStartNewPath")->toPlainText());
    v.gcodeEndPath = S(Mm("memEndPath")->toPlainText());
    v.gcodeEndOfProgram = S(Mm("memEndOfProgram")->toPlainText());
    v.gcodeMoveHome = S(Mm("memMoveHome")->toPlainText());
    v.safeZExtension = S(Ed("edSafeZExtension")->text());
    v.moveFastZ = S(Ed("edMoveFastZ")->text());
    v.feedRate = S(Ed("edFeedRate")->text());
    v.maxFeedRateText = S(Ed("edMaxFeedRate")->text());
    v.safeTorchDistanceFactor = S(Ed("edSafeTorchDistanceFactor")->text());
    v.trimOnFlangesEdge = S(Ed("edTrimOnFlangesEdge")->text());
    v.minHoleDiameter = S(Ed("edMinHoleDiameter")->text());
    // Has to come last, because the mirror is copied from the values gathered above.
    FillMirror();
}
