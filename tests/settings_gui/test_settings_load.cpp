// After creation and showing, every control of the settings dialog shows the value stored
// for its key. One database with distinctive values, one dialog, one case per control.
#include "FakeSettingsHost.h"

namespace {

// One row of the table: `kind` picks the accessor that Shown uses on `control`, and `expected` is
// compared as text, so numbers must be written exactly as the control formats them.
struct TLoadCase {
    const char* name;
    const char* control;
    char kind; // e edit, c check, r radio index, b combo index, t combo text, m memo, l label, s slider
    const char* expected;
};

// GoogleTest prints a parameter through this operator, so a failing case is reported by its name
// instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const TLoadCase& c) { return os << c.name; }

// One database and one shown dialog for every test of this file.
class TLoadEnvironment : public ::testing::Environment {
public:
    // The order matters: every row must be written before the dialog is built and shown, because
    // the cases compare its controls with these rows. An ASSERT that fails returns from here at
    // once and leaves the later pointers null.
    void SetUp() override
    {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        QDir(dir_->path()).mkpath(QStringLiteral("work"));
        reporter_ = new TRecordingReporter;
        db_ = new TSettingsDatabase(*reporter_, {dir_->filePath(QStringLiteral("work/VELTROP.FDB")),
                                                 QStringLiteral(VLT_SOURCE_DIR "/db"), dir_->filePath(QStringLiteral("backup"))});
        ASSERT_TRUE(db_->OpenAtStart());
        TSettingsStore& s = db_->Store();
        // Numeric settings, chosen so that a wrong conversion shows. For instance 1234.5 for
        // TOOL_KERF_WIDTH is above a thousand, so a grouping separator would appear in the edit,
        // where "1234.50" is expected.
        const std::pair<const char*, double> values[] = {
            {"ITEMS_DISTANCE", 7.5}, {"ITEMS_SHEET_EDGE_DISTANCE", 3.25}, {"MATERIAL_DENSITY", 7860},
            {"MATERIAL_THICKINESS", 12}, {"MEASUREMENT_SYSTEM", 1}, {"ROTATION", 1}, {"INVERSE", 1},
            {"ENABLE_PARTS_NUMERATION", 0}, {"ENABLE_PARTS_COLOR", 0}, {"TURBO_BOOSTED_CPU", 1},
            {"ENABLE_OVERLAPPED_CHECK", 1}, {"ENABLE_GEOMETRY_CHECK", 1}, {"KEEP_MAX_DISTANCE", 1},
            {"CODE_CLASSIFICATION", 1}, {"DFX_ARCS_EXPORT", 1}, {"MARKER_POSITION", 2}, {"PIECE_MARK_SIZE", 3},
            {"MIN_WEB_RADIUS", 22}, {"MARKER_MIRROR", 1}, {"SPLINE_TYPE", 1}, {"DXF_PARSER_INSUNITS", 1},
            {"PFF_ENABLE_FILE_FORMAT", 1}, {"PFF_CODE", 1}, {"PFF_ENABLE_NC1_TROCH_CONVERSION", 1},
            {"G_JOB_SELECTION", 1}, {"G_COMMENT_TYPE", 3}, {"G_JOB_NAME", 1}, {"G_FILE_EXTENSION", 2},
            {"G_PAUSE_FINAL_CUT", 1}, {"LABEL_LEFT_MARGINE", 12}, {"LABEL_TOP_MARGINE", 14}, {"LABELS_DISTANCE", 3},
            {"LABELS_ORIENTATION", 1}, {"G_V_AXIS_NEGATIVE", 1}, {"G_BEAM_DRILL_POSITION", 1},
            {"TOOL_KERF_WIDTH", 1234.5}, {"INITIAL_SCRAP_DISTANCE", 15}, {"ENABLE_CUTTING_LAYER", 1},
            {"ENABLE_DRILL_BLADE_PLASMA", 1}, {"CUT_LAYER_TOOL", 1}, {"TRIM_TO_DEGREES", 30},
            {"LANGUAGE", 0}, {"SIM_FILE_EXTENSION", 2}};
        for (const auto& [key, v] : values)
            ASSERT_TRUE(s.UpdateValue(key, v)) << key;
        // Text settings, some of them edge cases: the apostrophe in "Mach'4" has to survive being
        // stored, the empty G_U_ROTATION_SPEED is expected to show as "M3 S", and the torch
        // diameter "0.0" is expected to load as 50.
        const std::pair<const char*, const char*> texts[] = {
            {"DXF_MARKERS_LAYER", "LABELS"}, {"PFF_DEFAULT_FOLDER", "/tmp/out/"}, {"G_LONG_AXIS", "Y"},
            {"G_JOB_SHEET_LENGTH_COMMENT", "Used"}, {"LABEL_SUPPLIER", "ACME"}, {"G_O_BEFORE_COMMAND", "M8"},
            {"G_V_AXIS_Y", "-Y"}, {"G_CYCLE_R", "25"}, {"G_U_ROTATION_SPEED", ""}, {"TOOL_KERF_NAME", "Saw blade 3.0"},
            {"SIM_POSTPROCESSOR", "Mach'4"}, {"SIM_FEED_RATE", "2500"}, {"ENABLE_PART_QUANTITY", "1"},
            {"SIM_TORCH_DIAMETER", "0.0"}, {"CHANGE_CUT_DIRECTION_O_I", "2"}};
        for (const auto& [key, t] : texts)
            ASSERT_TRUE(s.UpdateText(key, t)) << key;
        // Written straight into the decimal column, past the store's update methods. Two cases
        // depend on this one row: the edit shows "0.02" and the density slider stands at 5.
        ExecSql(db_->Connection(), QStringLiteral("UPDATE SETTINGS SET CURRENT_VALUE_DEC = 0.02 WHERE VALUE_NAME = 'ARC_POINTS_DISTANCE'"));
        // The host gets a pointer to the connection and the dialog gets references to the
        // connection, host and reporter, so these are created first and deleted after the dialog.
        host_ = new TFakeSettingsHost(&db_->Connection());
        dialog_ = new TfrmSettings(db_->Connection(), *host_, *reporter_);
        dialog_->show();
        // Runs the event loop until the window is exposed, so that work done on showing is
        // finished before a case reads a control. It returns false on a timeout.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_));
    }
    // Deletes in the reverse order of creation. It also has to cope with a SetUp that stopped
    // early, when some pointers are still null.
    void TearDown() override
    {
        delete dialog_;
        delete host_;
        // Deleting a null pointer is harmless, but calling a method through one is not, hence the
        // check for this call alone.
        if (db_)
            db_->CloseAtEnd();
        delete db_;
        delete reporter_;
        delete dir_;
        dialog_ = nullptr;
    }

    // Static, because the tests reach these objects through the class name and hold no pointer to
    // the environment object.
    static QTemporaryDir* dir_;
    static TRecordingReporter* reporter_;
    static TSettingsDatabase* db_;
    static TFakeSettingsHost* host_;
    static TfrmSettings* dialog_;
};
QTemporaryDir* TLoadEnvironment::dir_ = nullptr;
TRecordingReporter* TLoadEnvironment::reporter_ = nullptr;
TSettingsDatabase* TLoadEnvironment::db_ = nullptr;
TFakeSettingsHost* TLoadEnvironment::host_ = nullptr;
TfrmSettings* TLoadEnvironment::dialog_ = nullptr;
// The variable exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment and deletes it, so nothing here may do so.
[[maybe_unused]] ::testing::Environment* const kLoadEnvironment =
    ::testing::AddGlobalTestEnvironment(new TLoadEnvironment);

class SettingsDialogLoad : public ::testing::TestWithParam<TLoadCase> {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the body can dereference
    // the dialog without a check of its own.
    void SetUp() override { ASSERT_NE(TLoadEnvironment::dialog_, nullptr); }
};

// Turns what a control shows into text, so that one comparison serves every kind of control.
QString Shown(const TfrmSettings& d, const TLoadCase& c)
{
    switch (c.kind) {
    case 'e': return d.Ed(c.control)->text();
    // Uses "1" and "0" rather than words, so the expected text reads like the stored number.
    case 'c': return d.Ck(c.control)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case 'r': return QString::number(d.Rg(c.control)->ItemIndex());
    // Kind 'b' checks the position in the list and 't' the visible text. With 't', the stored
    // FILE_EXTENSION index 2 is checked as "tap".
    case 'b': return QString::number(d.Cb(c.control)->currentIndex());
    case 't': return d.Cb(c.control)->currentText();
    case 'm': return d.Mm(c.control)->toPlainText();
    case 'l': return d.Lb(c.control)->text();
    // Kind 's' lands here, and so would any letter without a case above. `control` is not
    // consulted, so a second slider would need its own case.
    default: return QString::number(d.trbPointsDensity()->value());
    }
}

TEST_P(SettingsDialogLoad, ControlShowsItsStoredValue)
{
    const TLoadCase& c = GetParam();
    EXPECT_EQ(Shown(*TLoadEnvironment::dialog_, c).toStdString(), c.expected);
}

// Many rows repeat a value from SetUp, but some are derived: DXF_PARSER_INSUNITS 1 ticks the
// inches box and leaves the millimetres box clear, and ENABLE_PARTS_COLOR 0 is checked on two
// boxes. Others, such as StartProcess and FileNameDefault, expect values SetUp never writes, so
// they depend on what the database holds once opened.
const TLoadCase kCases[] = {
    {"ItemsDistance", "edItemsDistance", 'e', "7.5"},
    {"SheetEdgeDistance", "edItemsSheetEdgeDistance", 'e', "3.25"},
    {"MaterialDensity", "edMaterialDensity", 'e', "7860"},
    {"MaterialThickness", "edMaterialThickness", 'e', "12"},
    {"MeasurementSystem", "RadioGroupMeasurements", 'r', "1"},
    {"LengthUnitLabel", "lblItemsDistanceUnit", 'l', "inches"},
    {"DensityUnitLabel", "lblMaterialDensityUnit", 'l', "lb/ft3"},
    {"Rotation", "rgNestingAngleRange", 'r', "1"},
    {"Inverse", "chbxInverseItem", 'c', "1"},
    {"PartsNumeration", "ckckEnablePartsNumeration", 'c', "0"},
    {"PartsColor", "chbxEnableColor", 'c', "0"},
    {"PartsColorTwin", "chkEnablePartsColor", 'c', "0"},
    {"TurboBoost", "chckTurboBoostedCPU", 'c', "1"},
    {"OverlappedCheck", "chckOverlappedAfterNestingCheck", 'c', "1"},
    {"GeometryCheck", "chckPartsGeometryCheck", 'c', "1"},
    {"KeepMaxDistance", "chckKeepMaxDistance", 'c', "1"},
    {"CodeClassification", "chckCodeClassification", 'c', "1"},
    {"ArcsExport", "RadioGroupDXFExport", 'r', "1"},
    {"ArcPointsDistance", "edArcPointsDistance", 'e', "0.02"},
    {"PointsDensityFollowsDistanceInMm", "trbPointsDensity", 's', "5"},
    {"MarkersLayer", "edMarkersLayerName", 'e', "LABELS"},
    {"MarkerPosition", "rgMarkerPosition", 'r', "2"},
    {"PieceMarkSize", "cbxPieceMarkSize", 'b', "3"},
    {"MinWebRadius", "edMinWebRadius", 'e', "22"},
    {"MarkerMirror", "chkMarkerMirror", 'c', "1"},
    {"SplineType", "rgSplineType", 'r', "1"},
    {"DxfUnitsInches", "chkLoadDXFInches", 'c', "1"},
    {"DxfUnitsMillimetres", "chkLoadDXFMillimeters", 'c', "0"},
    {"CustomFileFormat", "chkEnableCustomDXFFileFormat", 'c', "1"},
    {"DefaultDxfFolder", "edDefaultDXFSaveFolder", 'e', "/tmp/out/"},
    {"ProfileCodeInName", "rgProfileCode", 'r', "1"},
    {"ProfileEnumerationInName", "rgEnumeration", 'r', "0"},
    {"Nc1TorchConversion", "chkNC1TorchConversion", 'c', "1"},
    {"JobSelection", "rgJobSelection", 'r', "1"},
    {"CommentType", "rgCommentType", 'r', "3"},
    {"JobName", "chckJobName", 'c', "1"},
    {"FileExtension", "cbxFileExtension", 't', "tap"},
    {"StartProcess", "memStartProcess", 'm', "G21\nG90"},
    {"LongAxis", "edLongAxis", 'e', "Y"},
    {"PauseFinalCut", "edPauseFinalCut", 'c', "1"},
    {"UsedLengthComment", "edUsedLengthComment", 'e', "Used"},
    {"LabelSupplier", "edSupplier", 'e', "ACME"},
    {"LabelLeftMarginSurvivesOrientation", "edLeftMargine", 'e', "12"},
    {"LabelTopMargin", "edTopMargine", 'e', "14"},
    {"LabelsDistance", "edDistanceBetweenLabels", 'e', "3"},
    {"LabelsOrientation", "rgPaperPrintOrientation", 'r', "1"},
    {"OBeforeCommand", "edOBeforeCommand", 'e', "M8"},
    {"VAxisY", "cbxVAxisY", 't', "-Y"},
    {"VAxisNegative", "chkVAxisNegative", 'c', "1"},
    {"OAxisRDisplayKeepsItsText", "edOAxisR", 'e', "G0 Z 195"},
    {"CycleR", "edCycleR", 'e', "25"},
    {"EmptyRotationSpeedGetsPrefix", "edURotationSpeed", 'e', "M3 S"},
    {"DrillPosition", "rgUProfileDrillPosition", 'r', "1"},
    {"KerfWidthWithoutGrouping", "edKerfWidth", 'e', "1234.50"},
    {"InitialScrap", "edInitialScrapDistance", 'e', "15.00"},
    {"CuttingLayer", "chckEnableCuttingLayer", 'c', "1"},
    {"FullLayout", "chckSawBladePlasmaCutting", 'c', "1"},
    {"CutLayerTool", "rgCutLayerTool", 'r', "1"},
    {"TrimDegreesForPlasma", "edTrimLineToDegrees", 'e', "30"},
    {"KerfName", "cbxKerfWidth", 't', "Saw blade 3.0"},
    {"LayoutModeLabel", "lblLayoutMode", 'l', "Full layout"},
    {"LoginLockOff", "chckLoginPassword", 'c', "0"},
    {"ProfilesNestingMode", "chkOnlyProfileNesting", 'c', "0"},
    {"Language", "cbxLanguage", 'b', "0"},
    {"PlasmaExtension", "cbxPlasmaFileExtension", 't', "nc"},
    {"Postprocessor", "edPostprocessor", 'e', "Mach'4"},
    {"FeedRate", "edFeedRate", 'e', "2500"},
    {"PlasmaHeader", "memHeader", 'm', "G21\nG90\nG40"},
    {"PartQuantity", "chkEnablePartQuantity", 'c', "1"},
    {"FileNameDefault", "edFileName", 'e', "Plasma-"},
};

// The row's name becomes the test's suffix, so it must be unique in the table and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryControl, SettingsDialogLoad, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TLoadCase>& i) { return std::string(i.param.name); });

TEST(SettingsDialogLoadFields, PlasmaFieldsFollowTheirRules)
{
    // A plain TEST has no fixture to check the dialog, so it does so itself.
    ASSERT_NE(TLoadEnvironment::dialog_, nullptr);
    const TSettingsDialogValues& v = TLoadEnvironment::dialog_->Values();
    EXPECT_DOUBLE_EQ(v.FTorchDiameter, 50.0);      // stored "0.0"
    EXPECT_DOUBLE_EQ(v.FCutHeight, 1.5);
    EXPECT_EQ(v.FCuttingLineLength, 30000);
    EXPECT_TRUE(v.FChangeCutDirection_O_I);       // stored "2"
    EXPECT_TRUE(v.FEnablePartQuantity);
    EXPECT_EQ(v.FMaxFeedRate, 4000);
    EXPECT_EQ(v.measurementSystem, 1);
    EXPECT_DOUBLE_EQ(v.kerfWidth, 1234.5);
    EXPECT_EQ(TLoadEnvironment::host_->kerfWidthIndex, 1);
    // The combo shows "tap" for the same setting, while the host's caption carries the leading
    // dot.
    EXPECT_EQ(TLoadEnvironment::host_->exportCaption.toStdString(), ".tap");
    // The reporter is shared by the whole run, so this holds only while no other test leaves such
    // a message behind.
    EXPECT_FALSE(TLoadEnvironment::reporter_->Contains("Invalid number entry!"));
}

// The exports refuse a scrap distance or density that is not a number, so the values carry
// the edits' texts (as the number filter leaves them) beside their numbers.
TEST(SettingsDialogLoadFields, ScrapDistancesAndDensityCarryTheirTexts)
{
    TfrmSettings* d = TLoadEnvironment::dialog_;
    ASSERT_NE(d, nullptr);
    // Bound once and read again after the edits change, so the test relies on Values() referring
    // to the dialog's live values and not to a copy.
    const TSettingsDialogValues& v = d->Values();
    EXPECT_EQ(v.initialScrapDistanceText, d->Ed("edInitialScrapDistance")->text().toStdString());
    EXPECT_DOUBLE_EQ(v.initialScrapDistance, 15.0);
    const char* edits[] = {"edInitialScrapDistance", "edFinalScrapDistance", "edMaterialDensity"};
    // The dialog is shared with the table's cases, so the original texts are kept and put back.
    // The checks in between are EXPECTs, which let the restoring loop run even after a mismatch.
    QString kept[3];
    for (int i = 0; i < 3; ++i)
        kept[i] = d->Ed(edits[i])->text();
    // A leading space and a decimal comma: what remains is up to the number filter, so the check
    // below compares with the edit's own text. The plain "2.5" is compared literally.
    d->Ed("edInitialScrapDistance")->setText(QStringLiteral(" 1,5"));
    d->Ed("edFinalScrapDistance")->setText(QStringLiteral("2.5"));
    d->Ed("edMaterialDensity")->setText(QStringLiteral("7850 kg"));
    // Called directly to bring the values up to date with the three edits before they are checked.
    d->PlasmaFieldsChanged();
    EXPECT_EQ(v.initialScrapDistanceText, d->Ed("edInitialScrapDistance")->text().toStdString());
    EXPECT_EQ(v.finalScrapDistanceText, "2.5");
    EXPECT_DOUBLE_EQ(v.finalScrapDistance, 2.5);
    EXPECT_EQ(v.materialDensityText, d->Ed("edMaterialDensity")->text().toStdString());
    for (int i = 0; i < 3; ++i)
        d->Ed(edits[i])->setText(kept[i]);
    // Without this second call the edits would be restored but the values would still hold the
    // test's numbers.
    d->PlasmaFieldsChanged();
    // Drops whatever the odd texts caused to be reported, so that the check for "Invalid number
    // entry!" passes in either test order.
    TLoadEnvironment::reporter_->Clear();
}

} // namespace
