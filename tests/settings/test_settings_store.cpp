// Reading and writing every kind of setting key against a real embedded database.
#include "SettingsTestSupport.h"

#include "settings/SettingsStore.h"

#include <cmath>

namespace {

// Runs the settings store against a freshly seeded database, which each test gets for itself, so
// writes never carry over to another test. A setting is a row with a number and a text, and the
// readers differ in which of them they take and how they convert it. Writing goes through stored
// procedures, by a key's own writer or a group procedure with positional arguments, or directly to
// a row through the Update and Store methods. The tests write by one route and read back by key,
// which shows that each argument reached the right row and column. The last part checks the mirror
// that copies settings into session fields.
class SettingsStoreTest : public TTempDatabaseTest {
protected:
    void SetUp() override
    {
        TTempDatabaseTest::SetUp();
        db_ = OpenSeededDatabase();
        // When an ASSERT fails in SetUp, GoogleTest skips the test body, so no test goes on with a
        // database that isn't open.
        ASSERT_TRUE(db_->IsOpen());
    }
    TSettingsStore& Store() { return db_->Store(); }
    // As a member of the derived fixture it is destroyed before the members of the base, such as
    // `reporter_`.
    std::unique_ptr<TSettingsDatabase> db_;
};

TEST_F(SettingsStoreTest, ReadsEachColumnOfTheSeededKeys)
{
    EXPECT_EQ(Store().ReadInteger("ROTATION"), 2);
    EXPECT_DOUBLE_EQ(Store().ReadNumber("MATERIAL_DENSITY"), 7850.0);
    EXPECT_DOUBLE_EQ(Store().ReadDecimal("ARC_POINTS_DISTANCE"), 0.5);
    EXPECT_EQ(Store().ReadText("DXF_MARKERS_LAYER"), "MARKERS");
    EXPECT_EQ(Store().ReadText("G_START_PROCESS_TEXT"), "G21\nG90");
    // The number is given in its shortest form, 5 and not 5.0. The torch diameter in the next line
    // is kept as text, so its 50.0 comes back exactly as stored.
    EXPECT_EQ(Store().ReadValueAsText("ITEMS_DISTANCE"), "5");
    EXPECT_EQ(Store().ReadText("SIM_TORCH_DIAMETER"), "50.0");
    EXPECT_TRUE(Store().ReadFlag("ENABLE_PARTS_COLOR"));
    EXPECT_FALSE(Store().ReadFlag("INVERSE"));
}

TEST_F(SettingsStoreTest, FlagRulesDifferOnlyForValuesOtherThanZeroAndOne)
{
    // The value 2 is what separates the two rules: NonZero takes it as true and EqualsOne as
    // false. Code that changes a reader from one rule to the other changes the result only for
    // such values.
    ASSERT_TRUE(Store().UpdateValue("TURBO_BOOSTED_CPU", 2));
    EXPECT_TRUE(Store().ReadFlag("TURBO_BOOSTED_CPU", TFlagRule::NonZero));
    EXPECT_FALSE(Store().ReadFlag("TURBO_BOOSTED_CPU", TFlagRule::EqualsOne));
    ASSERT_TRUE(Store().UpdateValue("TURBO_BOOSTED_CPU", 1));
    EXPECT_TRUE(Store().ReadFlag("TURBO_BOOSTED_CPU", TFlagRule::EqualsOne));
}

TEST_F(SettingsStoreTest, MissingKeyReadsAsNullValues)
{
    // ReadRow and HasKey are the way to tell a missing key from a stored zero or empty text; the
    // plain readers below give the same result for both.
    EXPECT_FALSE(Store().ReadRow("NO_SUCH_KEY").has_value());
    EXPECT_EQ(Store().ReadInteger("NO_SUCH_KEY"), 0);
    EXPECT_EQ(Store().ReadNumber("NO_SUCH_KEY"), 0.0);
    EXPECT_EQ(Store().ReadText("NO_SUCH_KEY"), "");
    EXPECT_EQ(Store().ReadValueAsText("NO_SUCH_KEY"), "");
    EXPECT_FALSE(Store().ReadFlag("NO_SUCH_KEY"));
}

TEST_F(SettingsStoreTest, KeysMatchExactlyNotAsPatterns)
{
    EXPECT_FALSE(Store().HasKey("ITEMS%"));
    // The underscore and the percent sign would stand for any character or characters in a LIKE
    // pattern, and this key would then find ITEMS_DISTANCE. Case counts too, and a quote in a key
    // is data, not SQL.
    EXPECT_FALSE(Store().HasKey("ITEMS_DISTANC_"));
    EXPECT_FALSE(Store().HasKey("items_distance"));
    EXPECT_FALSE(Store().HasKey("X' OR '1'='1"));
    EXPECT_EQ(Store().ReadAll().size(), 192u) << "nothing was changed by the odd keys";
}

TEST_F(SettingsStoreTest, PrefixScanReturnsTheProfileFileFormatKeysOnly)
{
    const auto rows = Store().ReadPrefix("PFF_");
    ASSERT_EQ(rows.size(), 11u);
    for (const auto& row : rows)
        EXPECT_EQ(row.name.rfind("PFF_", 0), 0u) << row.name;
    EXPECT_TRUE(Store().ReadPrefix("PFF%").empty()) << "the prefix is literal";
}

// Every single-key writer stores its value into the column its key is read from.
struct TSingleWrite {
    const char* key;
    TProcValue value;
    // Tells the test which reader to use. Only the expected value for that column is compared; the
    // other one is filled with 0 or an empty text and ignored.
    enum { Value, Text, Decimal } column;
    double expectedNumber;
    const char* expectedText;
};

// SettingsStoreTest already is a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base class.
class SingleKeyWriteTest : public SettingsStoreTest, public ::testing::WithParamInterface<TSingleWrite> {};

TEST_P(SingleKeyWriteTest, WritesThroughItsProcedure)
{
    const TSingleWrite& c = GetParam();
    // An empty name means that the key has no writer of its own. Stopping here gives a clearer
    // failure than the exception WriteKey would throw.
    ASSERT_FALSE(TSettingsStore::WriterOf(c.key).empty());
    Store().WriteKey(c.key, c.value);
    switch (c.column) {
    case TSingleWrite::Value:
        EXPECT_DOUBLE_EQ(Store().ReadNumber(c.key), c.expectedNumber);
        break;
    case TSingleWrite::Decimal:
        EXPECT_NEAR(Store().ReadDecimal(c.key), c.expectedNumber, 1e-9);
        break;
    case TSingleWrite::Text:
        EXPECT_EQ(Store().ReadText(c.key), c.expectedText);
        break;
    }
}

// The key doubles as the test's name, so each key can be listed only once. The literal's type
// picks the kind of argument: 1LL is a whole number, 2.75 a fraction and std::string a text.
INSTANTIATE_TEST_SUITE_P(
    Keys, SingleKeyWriteTest,
    ::testing::Values(
        TSingleWrite{"MEASUREMENT_SYSTEM", 1LL, TSingleWrite::Value, 1, ""},
        TSingleWrite{"ITEMS_DISTANCE", 2.75, TSingleWrite::Value, 2.75, ""},
        TSingleWrite{"ITEMS_SHEET_EDGE_DISTANCE", 12.5, TSingleWrite::Value, 12.5, ""},
        TSingleWrite{"MATERIAL_DENSITY", 2700.0, TSingleWrite::Value, 2700, ""},
        TSingleWrite{"MATERIAL_THICKINESS", 1.5, TSingleWrite::Value, 1.5, ""},
        TSingleWrite{"ROTATION", 3LL, TSingleWrite::Value, 3, ""},
        TSingleWrite{"INVERSE", 1LL, TSingleWrite::Value, 1, ""},
        TSingleWrite{"KEEP_MAX_DISTANCE", 1LL, TSingleWrite::Value, 1, ""},
        TSingleWrite{"ENABLE_PARTS_NUMERATION", 0LL, TSingleWrite::Value, 0, ""},
        TSingleWrite{"ENABLE_PARTS_COLOR", 0LL, TSingleWrite::Value, 0, ""},
        TSingleWrite{"TURBO_BOOSTED_CPU", 1LL, TSingleWrite::Value, 1, ""},
        TSingleWrite{"ENABLE_OVERLAPPED_CHECK", 1LL, TSingleWrite::Value, 1, ""},
        TSingleWrite{"ENABLE_GEOMETRY_CHECK", 1LL, TSingleWrite::Value, 1, ""},
        TSingleWrite{"CODE_CLASSIFICATION", 1LL, TSingleWrite::Value, 1, ""},
        TSingleWrite{"POINTS_DENSITY_FACTOR", 9LL, TSingleWrite::Value, 9, ""},
        TSingleWrite{"ARC_POINTS_DISTANCE", 0.125, TSingleWrite::Decimal, 0.125, ""},
        TSingleWrite{"DFX_ARCS_EXPORT", 1LL, TSingleWrite::Value, 1, ""},
        TSingleWrite{"DXF_MARKERS_LAYER", std::string("LABELS"), TSingleWrite::Text, 0, "LABELS"},
        TSingleWrite{"DXF_PARSER_INSUNITS", 4LL, TSingleWrite::Value, 4, ""},
        TSingleWrite{"SPLINE_TYPE", 1LL, TSingleWrite::Value, 1, ""},
        TSingleWrite{"MARKER_POSITION", 2LL, TSingleWrite::Value, 2, ""},
        TSingleWrite{"PIECE_MARK_SIZE", 5LL, TSingleWrite::Value, 5, ""},
        TSingleWrite{"PROFILES_NESTING_VISIBLE", 1LL, TSingleWrite::Value, 1, ""},
        TSingleWrite{"LANGUAGE", 7LL, TSingleWrite::Value, 7, ""},
        TSingleWrite{"EXCLUDE_SUBITEMS", 1LL, TSingleWrite::Value, 1, ""},
        TSingleWrite{"DEFAULT_FOLDER_PATH", std::string("/home/u/NC1/"), TSingleWrite::Text, 0, "/home/u/NC1/"}),
    [](const ::testing::TestParamInfo<TSingleWrite>& info) { return std::string(info.param.key); });

TEST_F(SettingsStoreTest, WholeNumberParameterRoundsAFraction)
{
    // Cutting off the fraction would give 1, so the 2 proves rounding.
    Store().WriteKey("ROTATION", 1.6);
    EXPECT_EQ(Store().ReadInteger("ROTATION"), 2);
}

TEST_F(SettingsStoreTest, KeyWithoutSingleWriterIsRefused)
{
    // The first key belongs to a group procedure, as the profile layout test below shows, so it
    // can't be written alone; the second doesn't exist. Both are refused with the same exception.
    EXPECT_THROW(Store().WriteKey("TOOL_KERF_WIDTH", 1.0), TDatabaseError);
    EXPECT_THROW(Store().WriteKey("NO_SUCH_KEY", 1.0), TDatabaseError);
}

TEST_F(SettingsStoreTest, UnknownProcedureNamesAreRefused)
{
    EXPECT_THROW(Store().ExecuteProcedure("DROP_EVERYTHING", {}), TDatabaseError);
    // The whole text is compared with the known names, so a known name followed by more SQL is
    // refused and never reaches the database. The row count confirms that nothing was deleted.
    EXPECT_THROW(Store().ExecuteProcedure("PR_SET_ROTATION; DELETE FROM SETTINGS", {1LL}), TDatabaseError);
    EXPECT_EQ(Store().ReadAll().size(), 192u);
}

TEST_F(SettingsStoreTest, ProfileLayoutGroupWritesItsElevenKeys)
{
    // The arguments have no names, only positions: 15.25 is sixth and goes to the initial scrap
    // distance, 20.0 is seventh and goes to the final one. Different numbers are used so that two
    // swapped arguments would show up.
    Store().ExecuteProcedure("PR_BEAM_LAYOUTS_PARAMETERS",
                             {2.5, std::string("Saw 2.5"), 1LL, 1LL, 1LL, 15.25, 20.0, 0LL, 22LL, 1LL, 45.0});
    EXPECT_DOUBLE_EQ(Store().ReadNumber("TOOL_KERF_WIDTH"), 2.5);
    EXPECT_EQ(Store().ReadText("TOOL_KERF_NAME"), "Saw 2.5");
    EXPECT_TRUE(Store().ReadFlag("ENABLE_CUTTING_LAYER", TFlagRule::EqualsOne));
    EXPECT_TRUE(Store().ReadFlag("ENABLE_DRILL_BLADE_PLASMA", TFlagRule::EqualsOne));
    EXPECT_TRUE(Store().ReadFlag("APPLY_TO_SHEET_DIMENSIONS_MENU", TFlagRule::EqualsOne));
    EXPECT_DOUBLE_EQ(Store().ReadNumber("INITIAL_SCRAP_DISTANCE"), 15.25);
    EXPECT_DOUBLE_EQ(Store().ReadNumber("FINAL_SCRAP_DISTANCE"), 20.0);
    EXPECT_EQ(Store().ReadInteger("CUT_LAYER_TOOL"), 0);
    EXPECT_EQ(Store().ReadInteger("MIN_WEB_RADIUS"), 22);
    EXPECT_TRUE(Store().ReadFlag("MARKER_MIRROR"));
    EXPECT_DOUBLE_EQ(Store().ReadNumber("TRIM_TO_DEGREES"), 45.0);
}

TEST_F(SettingsStoreTest, GCodeGroupWritesTextsAndFlagsInParameterOrder)
{
    // The 26 arguments are built in blocks: nine here, eleven texts T0 to T10, five flags and one
    // closing text. Reading back T0 and T10 checks both ends of the text block.
    std::vector<TProcValue> args = {1LL, 2LL, 0LL, 1LL, 0LL, 3LL, std::string("G21\nG90\nG17"), std::string("M30"),
                                    1LL};
    for (int i = 0; i < 11; ++i)
        args.emplace_back(std::in_place_type<std::string>, "T" + std::to_string(i));
    // The flags run 0, 1, 0, 1, 0, so a shift by one place would turn G_COMMENT_PATH and
    // G_PAUSE_INITIAL_CUT round.
    for (int i = 0; i < 5; ++i)
        args.emplace_back(std::in_place_type<long long>, i % 2);
    args.emplace_back(std::in_place_type<std::string>, "USED:");
    ASSERT_EQ(args.size(), 26u);
    Store().ExecuteProcedure("PR_SET_GCODE_SETTINGS", args);
    EXPECT_EQ(Store().ReadInteger("G_COMMENT_TYPE"), 2);
    EXPECT_EQ(Store().ReadInteger("G_FILE_EXTENSION"), 3);
    EXPECT_EQ(Store().ReadText("G_START_PROCESS_TEXT"), "G21\nG90\nG17");
    EXPECT_EQ(Store().ReadText("G_TC_COMMENT"), "T0");
    EXPECT_EQ(Store().ReadText("G_BLADE_AFTER_PAUSE_CUT"), "T10");
    EXPECT_FALSE(Store().ReadFlag("G_COMMENT_PATH"));
    EXPECT_TRUE(Store().ReadFlag("G_PAUSE_INITIAL_CUT"));
    EXPECT_EQ(Store().ReadText("G_JOB_SHEET_LENGTH_COMMENT"), "USED:");
}

TEST_F(SettingsStoreTest, DrillCycleGroupWritesFiftyTwoKeys)
{
    std::vector<TProcValue> args;
    const char* suffixes[] = {"BEFORE_COMMAND", "VALUE", "AFTER_COMMAND", "AXIS_Y", "AXIS_Z",
                              "AXIS_BEFORE_COMMAND", "AXIS_COMMAND", "AXIS_AFTER_COMMAND", "AXIS_NEGATIVE",
                              "AXIS_Z_BEFORE_COMMAND", "AXIS_R", "AXIS_E", "AXIS_SZ", "AXIS_FINAL", "ROTATION_SPEED"};
    // For each suffix come the three letters in the order O, V, U, so the fifteen suffixes fill 45
    // places. Every text names its own target, such as V:AXIS_R in place 32, which makes a
    // misplaced argument visible when it is read back. AXIS_NEGATIVE is a flag and gets the number
    // 1 instead of a text.
    for (const char* s : suffixes)
        for (const char* o : {"O", "V", "U"})
            args.push_back(std::string(s) == "AXIS_NEGATIVE" ? TProcValue(1LL)
                                                             : TProcValue(std::string(o) + ":" + s));
    // The last seven arguments belong to no suffix and bring the count to 52. SZ1 lands in
    // G_CYCLE_SZ, the 1 in G_BEAM_DRILL_POSITION and CU in G_U_COOLANT_OFF.
    args.insert(args.end(), {std::string("R1"), std::string("E1"), std::string("SZ1"), 1LL, std::string("CO"),
                             std::string("CV"), std::string("CU")});
    ASSERT_EQ(args.size(), 52u);
    Store().ExecuteProcedure("PR_SET_GCODE_DRILL_CYCLE", args);
    EXPECT_EQ(Store().ReadText("G_O_BEFORE_COMMAND"), "O:BEFORE_COMMAND");
    EXPECT_EQ(Store().ReadText("G_U_ROTATION_SPEED"), "U:ROTATION_SPEED");
    EXPECT_EQ(Store().ReadText("G_V_AXIS_R"), "V:AXIS_R");
    EXPECT_TRUE(Store().ReadFlag("G_V_AXIS_NEGATIVE"));
    EXPECT_EQ(Store().ReadText("G_CYCLE_SZ"), "SZ1");
    EXPECT_EQ(Store().ReadInteger("G_BEAM_DRILL_POSITION"), 1);
    EXPECT_EQ(Store().ReadText("G_U_COOLANT_OFF"), "CU");
}

TEST_F(SettingsStoreTest, SmallGroupsWriteTheirKeys)
{
    // The label procedure's name is held with a trailing blank by its callers.
    Store().ExecuteProcedure("SP_PDF_LABELS_ADJUSTMENT ", {std::string("Sup"), std::string("Cus"), std::string("Ord"),
                                                          12LL, 14LL, 3.5, 1LL});
    EXPECT_EQ(Store().ReadText("LABEL_CUSTOMER"), "Cus");
    EXPECT_EQ(Store().ReadValueAsText("LABEL_TOP_MARGINE"), "14");
    EXPECT_EQ(Store().ReadValueAsText("LABELS_DISTANCE"), "3.5");
    Store().ExecuteProcedure("SP_NC1_BO_TABLE_SETTINGS", {std::string("P-"), std::string("Job 7")});
    EXPECT_EQ(Store().ReadText("NC1_FILE_PREFIX"), "P-");
    EXPECT_EQ(Store().ReadText("NC1_JOB_NAME"), "Job 7");
    Store().ExecuteProcedure("SP_PROFILES_FILE_FORMAT",
                             {1LL, std::string("/data/dxf/"), 1LL, 0LL, 1LL, 0LL, 1LL, 0LL, 1LL, 0LL, 1LL});
    EXPECT_TRUE(Store().ReadFlag("PFF_ENABLE_FILE_FORMAT"));
    EXPECT_EQ(Store().ReadText("PFF_DEFAULT_FOLDER"), "/data/dxf/");
    EXPECT_EQ(Store().ReadInteger("PFF_THICKNESS"), 1);
    EXPECT_TRUE(Store().ReadFlag("PFF_ENABLE_NC1_TROCH_CONVERSION"));
    const std::string hash(40, 'h');
    // This key uses both columns of one row: the 1 goes to the value and the 40 characters to the
    // text, so ReadInteger and ReadText on the same name give different things.
    Store().ExecuteProcedure("SP_SET_LOGIN_PASSWORD", {1LL, hash});
    EXPECT_EQ(Store().ReadInteger("LOGIN_PASSWORD"), 1);
    EXPECT_EQ(Store().ReadText("LOGIN_PASSWORD"), hash);
}

TEST_F(SettingsStoreTest, ProcedureWriteOfAMissingRowAddsTheRow)
{
    // The seeded row is removed first, because writing through the procedure has to work for a key
    // that has no row yet. UpdateValue and UpdateText behave differently there: they return false
    // and add nothing.
    ExecSql(db_->Connection(), "DELETE FROM SETTINGS WHERE VALUE_NAME = 'SPLINE_TYPE'");
    ASSERT_FALSE(Store().HasKey("SPLINE_TYPE"));
    Store().WriteKey("SPLINE_TYPE", 1LL);
    const auto row = Store().ReadRow("SPLINE_TYPE");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value, 1.0);
    EXPECT_GT(row->id, 216) << "a new row takes a key past every seeded row";
}

TEST_F(SettingsStoreTest, DialogOnlyKeysAreAddedToAnOlderDatabaseAndNoOtherKeyIs)
{
    // A database made before these keys existed lacks their rows.
    ExecSql(db_->Connection(), "DELETE FROM SETTINGS WHERE VALUE_NAME IN ('LAYOUT_SPACING', 'G_O_ROTATION_SPEED_VALUE')");
    Store().StoreValue("LAYOUT_SPACING", 2.5);
    Store().StoreText("G_O_ROTATION_SPEED_VALUE", "1200");
    EXPECT_DOUBLE_EQ(Store().ReadNumber("LAYOUT_SPACING"), 2.5);
    EXPECT_EQ(Store().ReadText("G_O_ROTATION_SPEED_VALUE"), "1200");
    // The first call had to add the row and this one finds it, so both ways through StoreValue are
    // covered.
    Store().StoreValue("LAYOUT_SPACING", 3.5);
    EXPECT_DOUBLE_EQ(Store().ReadNumber("LAYOUT_SPACING"), 3.5);
    EXPECT_THROW(Store().StoreValue("NO_SUCH_KEY", 1), TDatabaseError);
    // This key does have a row, which UpdateText can change, so the refusal depends on which key
    // is named and not on whether its row exists.
    EXPECT_THROW(Store().StoreText("SIM_POSTPROCESSOR", "x"), TDatabaseError);
    EXPECT_FALSE(Store().HasKey("NO_SUCH_KEY"));
}

TEST_F(SettingsStoreTest, TextWithApostropheAndNonAsciiLettersRoundTrips)
{
    // Combines what breaks SQL put together from text (quotes, a semicolon, a comment mark) with
    // letters of several scripts and a line break. Both writing routes, the direct update and the
    // procedure, have to bring their text back unchanged.
    const std::string text = "O'Brien's \"post\" Čćžšđ Ärger 日本語 ;--\nline 2";
    ASSERT_TRUE(Store().UpdateText("SIM_POSTPROCESSOR", text));
    EXPECT_EQ(Store().ReadText("SIM_POSTPROCESSOR"), text);
    Store().WriteKey("DXF_MARKERS_LAYER", std::string("Märker's"));
    EXPECT_EQ(Store().ReadText("DXF_MARKERS_LAYER"), "Märker's");
}

TEST_F(SettingsStoreTest, PlasmaUpdatesTouchOnlyExistingRows)
{
    EXPECT_TRUE(Store().UpdateValue("SIM_LEAD_IN_OUT", 1));
    EXPECT_EQ(Store().ReadInteger("SIM_LEAD_IN_OUT"), 1);
    EXPECT_TRUE(Store().UpdateText("SIM_TORCH_DIAMETER", "1.3"));
    EXPECT_EQ(Store().ReadText("SIM_TORCH_DIAMETER"), "1.3");
    // The result tells whether a row was changed. Callers have to look at it, since a missing key
    // causes no exception here.
    EXPECT_FALSE(Store().UpdateText("SIM_NO_SUCH_KEY", "x"));
    EXPECT_FALSE(Store().UpdateValue("SIM_NO_SUCH_KEY", 1));
    EXPECT_FALSE(Store().HasKey("SIM_NO_SUCH_KEY"));
}

TEST_F(SettingsStoreTest, ImperialLengthsAndDensityAreConvertedAtTheEdge)
{
    EXPECT_EQ(Store().MeasurementSystem(), TMeasurementSystem::Metric);
    EXPECT_DOUBLE_EQ(Store().ReadLengthMm("ITEMS_DISTANCE"), 5.0);
    // The system is switched before the values are written because the Mm and KgM3 methods convert
    // by the system stored at the moment of the call. WriteKey itself converts nothing: 0.5 is
    // stored as 0.5, and reading it as a length gives 0.5 × 25.4 = 12.7.
    Store().WriteKey("MEASUREMENT_SYSTEM", 1LL);
    Store().WriteKey("ITEMS_DISTANCE", 0.5);
    Store().WriteKey("ARC_POINTS_DISTANCE", 0.01);
    Store().WriteKey("MATERIAL_DENSITY", 490.0);
    EXPECT_EQ(Store().MeasurementSystem(), TMeasurementSystem::Imperial);
    EXPECT_EQ(Store().ReadValueAsText("ITEMS_DISTANCE"), "0.5") << "stored as entered, in inches";
    EXPECT_DOUBLE_EQ(Store().ReadLengthMm("ITEMS_DISTANCE"), 12.7);
    EXPECT_NEAR(Store().ReadLengthMm("ARC_POINTS_DISTANCE"), 0.254, 1e-9);
    EXPECT_NEAR(Store().ReadDensityKgM3("MATERIAL_DENSITY"), 490.0 * 16.018463, 1e-9);
    // The opposite direction: 25.4 mm is stored as 1.0 while the system is imperial. Changing the
    // system later would not convert numbers that are already stored.
    Store().WriteLengthMm("ITEMS_SHEET_EDGE_DISTANCE", 25.4);
    EXPECT_DOUBLE_EQ(Store().ReadNumber("ITEMS_SHEET_EDGE_DISTANCE"), 1.0);
}

TEST(UserPath, LeadingTildeBecomesTheHomeFolder)
{
    const std::string home = QDir::homePath().toStdString();
    // The tilde is replaced only when it stands alone or is followed by a slash. The form ~other/x
    // is left as it is, and so is a tilde further along the path.
    EXPECT_EQ(ExpandUserPath("~/Veltrop/"), home + "/Veltrop/");
    EXPECT_EQ(ExpandUserPath("~"), home);
    EXPECT_EQ(ExpandUserPath("/data/~/x"), "/data/~/x");
    EXPECT_EQ(ExpandUserPath("~other/x"), "~other/x");
    EXPECT_EQ(ExpandUserPath(""), "");
}

TEST(UnitConversion, RoundTripsInBothSystems)
{
    for (TMeasurementSystem s : {TMeasurementSystem::Metric, TMeasurementSystem::Imperial}) {
        // Going to metric units and back has to return the entered number in either system, so a
        // value isn't altered by passing through the program's internal units.
        EXPECT_DOUBLE_EQ(LengthFromMillimetres(LengthToMillimetres(3.25, s), s), 3.25);
        EXPECT_DOUBLE_EQ(DensityFromKgM3(DensityToKgM3(480.0, s), s), 480.0);
    }
    EXPECT_EQ(MeasurementSystemName(0), "METRIC");
    EXPECT_EQ(MeasurementSystemName(1), "IMPERIAL");
    // A number outside the two systems gives an empty name, which the mirror test at the end
    // relies on being treated as unknown.
    EXPECT_EQ(MeasurementSystemName(2), "");
}

TEST_F(SettingsStoreTest, LanguageTextsComeFromTheWhitelistedColumnOnly)
{
    const auto english = Store().ReadLanguageTexts(0);
    EXPECT_NE(std::find(english.begin(), english.end(), std::make_pair(140, std::string("Settings"))), english.end());
    // The column name is accepted in lower case and with blanks around it. The English text with
    // the same ID, 140, is in another column of the list.
    Store().SetTranslation(140, " italian_text ", "Impostazioni è");
    Store().SetTranslation(901, "GERMAN_TEXT", "Neu");
    const auto italian = Store().ReadLanguageTexts(1);
    EXPECT_NE(std::find(italian.begin(), italian.end(), std::make_pair(140, std::string("Impostazioni è"))),
              italian.end());
    const auto german = Store().ReadLanguageTexts(7);
    EXPECT_NE(std::find(german.begin(), german.end(), std::make_pair(901, std::string("Neu"))), german.end());
    // A column name can't be passed to SQL as a parameter, so it is accepted only if it is one of
    // the language columns. This text would otherwise have set two columns at once.
    EXPECT_THROW(Store().SetTranslation(140, "ENGLISH_TEXT = 'x', ITALIAN_TEXT", "y"), TDatabaseError);
    EXPECT_THROW(Store().ExecuteProcedure("SP_SET_TRANSLATION_LIST", {140LL, std::string("ID"), std::string("y")}),
                 TDatabaseError)
        << "the procedure itself accepts only the eight columns";
    // Language numbers run from 0 to 7, here English 0, Italian 1, French 3 and German 7.
    // ReadLanguageTexts throws for any other number, whereas LanguageColumn returns a null
    // pointer, which its callers must check for.
    EXPECT_THROW(Store().ReadLanguageTexts(8), TDatabaseError);
    EXPECT_THROW(Store().ReadLanguageTexts(-1), TDatabaseError);
    EXPECT_STREQ(LanguageColumn(3), "FRENCH_TEXT");
    EXPECT_STREQ(LanguageTranslationLabel(3), "FRENCHE-TRANSL");
    EXPECT_EQ(LanguageColumn(8), nullptr);
}

TEST_F(SettingsStoreTest, TableProceduresDoWhatTheirCallersRelyOn)
{
    Store().ExecuteProcedure("PR_ADD_TO_DIMENSIONS_LIST", {1LL, std::string("IPE200"), 6000.0, 187.5, -1LL, 0LL});
    // QueryRows joins the columns of a row with a bar and writes 6000.0 as 6000. The -1 for
    // SHOW_WIDTH is stored as given, not turned into 1.
    EXPECT_EQ(QueryRows(db_->Connection(), "SELECT ID, CODE, WIDTH, HEIGHT, SHOW_WIDTH, SHOW_HEIGHT "
                                           "FROM BEAM_LAYOUT_DIMENSIONS_LIST"),
              std::vector<std::string>{"1|IPE200|6000|187.5|-1|0"});
    // The first argument is the row's ID, 3, which the update below uses to find it. The name ends
    // in a blank, and the procedure must be found all the same.
    Store().ExecuteProcedure("PR_INSERT_PROFILES_FROM_FILE ", {3LL, std::string("12000 x 0"), 12000.0, 0.0,
                                                              std::string("HEB100"), 0LL, 0LL, std::string("I"), 6.0,
                                                              10.0, 100.0, 100.0, 12.0, 0.5});
    // The update replaces the profile type and the measures but leaves the code, so HEB100 remains
    // next to the new type U. The 99 comes back as BEAM_WIDTH and the last argument, 1.0, as
    // FLANGE_RADIUS.
    Store().ExecuteProcedure("PR_UPDATE_PROFILE_PARAMETERS", {3LL, std::string("U"), 6.5, 10.5, 101.0, 99.0, 11.0, 1.0});
    EXPECT_EQ(QueryRows(db_->Connection(), "SELECT CODE, PROFILE_TYPE, THICKNESS_WEB, BEAM_WIDTH, FLANGE_RADIUS "
                                           "FROM BEAM_LAYOUT_DIMENSIONS WHERE ID = 3"),
              std::vector<std::string>{"HEB100|U|6.5|99|1"});
    Store().ExecuteProcedure("PR_SET_TOOL_USAGE_COUNT", {2LL, 112LL});
    EXPECT_EQ(QueryValue(db_->Connection(), "SELECT USAGE_COUNTER FROM SPINDLE_FEED_DIAMETERS WHERE ID = 2").toInt(),
              112);
}

} // namespace

#include "settings/SettingsMirror.h"

namespace {

// Takes over the seeded database and Store() under a name of its own, so the mirror tests form a
// separate suite.
class SettingsMirrorTest : public SettingsStoreTest {};

TEST_F(SettingsMirrorTest, MetricValuesAreMirroredAsStored)
{
    TSessionSettingsMirror m;
    ReadSessionSettingsMirror(Store(), m);
    EXPECT_EQ(m.MeasurementSystem, "METRIC");
    EXPECT_DOUBLE_EQ(m.itemsDistance, 5.0);
    EXPECT_DOUBLE_EQ(m.MaterialDensity, 7850.0);
    // The seeded ROTATION is 2, and the mirror holds it as this text. In the imperial test below,
    // 3 gives NO and 0 gives an empty text.
    EXPECT_EQ(m.anglesRange, "PI/2");
    EXPECT_DOUBLE_EQ(m.ARC_POINTS_DISTANCE, 0.5);
    EXPECT_EQ(m.DXF_MARKERS_LAYER, "MARKERS");
}

TEST_F(SettingsMirrorTest, ImperialValuesAreConvertedAndOddValuesLeaveFieldsAlone)
{
    Store().WriteKey("MEASUREMENT_SYSTEM", 1LL);
    Store().WriteKey("ITEMS_DISTANCE", 0.5);
    Store().WriteKey("MATERIAL_DENSITY", 1.0);
    Store().WriteKey("ROTATION", 3LL);
    Store().WriteKey("DXF_PARSER_INSUNITS", 2.0);
    TSessionSettingsMirror m;
    // Set in advance so that an untouched field can be recognised. The stored 2 must not overwrite
    // it, whereas a field left at its default would prove less.
    m.DXF_PARSER_INSUNITS = 4;
    ReadSessionSettingsMirror(Store(), m);
    EXPECT_EQ(m.MeasurementSystem, "IMPERIAL");
    EXPECT_DOUBLE_EQ(m.itemsDistance, 12.7);
    EXPECT_DOUBLE_EQ(m.MaterialDensity, 16.018463);
    // This key wasn't rewritten after the switch, so the seeded 0.5 is now taken as inches and
    // mirrored as 12.7 mm.
    EXPECT_DOUBLE_EQ(m.ARC_POINTS_DISTANCE, 0.5 * 25.4);
    EXPECT_EQ(m.anglesRange, "NO");
    EXPECT_EQ(m.DXF_PARSER_INSUNITS, 4) << "2 is not a unit the loader knows";
    Store().WriteKey("ROTATION", 0LL);
    Store().WriteKey("MEASUREMENT_SYSTEM", 5LL);
    // The same mirror is filled a second time, so it still holds NO and IMPERIAL from before. That
    // brings out the difference: rotation 0 clears its field, while the unknown system 5 leaves
    // the old name standing.
    ReadSessionSettingsMirror(Store(), m);
    EXPECT_EQ(m.anglesRange, "");
    EXPECT_EQ(m.MeasurementSystem, "IMPERIAL") << "an unknown system leaves the field unchanged";
}

} // namespace
