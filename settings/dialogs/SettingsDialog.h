#pragma once
// TfrmSettings: the settings window. It shows every setting of the settings store on its
// pages, loads them all when it is created (and again through LoadSettings before each
// showing), and writes them back when it closes. The sheet, kerf, drill-tool, extension
// and profile tables are edited in its grids. The main window is reached only through
// ISettingsHost; messages go through the message reporter. GUI thread only.
//
// The values other code reads are published GUI-free in Values() after every load and save.
#include "model/SettingsMirror.h"
#include "settings/SettingsDialogValues.h"
#include "settings/SettingsStore.h"
#include "settings/dialogs/DbGrid.h"
#include "settings/dialogs/DbTableModel.h"
#include "settings/dialogs/RadioGroup.h"
#include "settings/dialogs/SettingsHost.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QGroupBox;
class QFormLayout;
class TMessageReporter;
class TfrmBeamLengths;
class TfrmImportParameters;

// Plasma asked for, or kept, in the simple layout: the cut layer tool goes back to the saw,
// and the message says so.
inline constexpr const char* kSimpleLayoutSawOnlyText =
    "Simple layout use saw/blade cut only! The cut layer tool is set back to \"Saw, blade\".";


// Said once when the full layout is unticked for a hollow-section bar (%1 its code), naming
// what changed with it: the full layout alone, the cut layer tool too, "Shaped contours" too.
inline constexpr const char* HollowBarFullLayoutText =
    "The bar %1 is a hollow section (type M): its full layout is not supported here, use the Rectangular tube module "
    "for full layout. \"Saw / blade / plasma cutting (full layout)\" is unticked.";
inline constexpr const char* HollowBarFullLayoutSawText =
    "The bar %1 is a hollow section (type M): its full layout is not supported here, use the Rectangular tube module "
    "for full layout. \"Saw / blade / plasma cutting (full layout)\" is unticked and the cut layer tool is set back "
    "to \"Saw, blade\" (plasma cuts the full layout only).";
inline constexpr const char* HollowBarFullLayoutShapedText =
    "The bar %1 is a hollow section (type M): its full layout is not supported here, use the Rectangular tube module "
    "for full layout. \"Saw / blade / plasma cutting (full layout)\" and \"Shaped contours\" are unticked and the "
    "cut layer tool is set back to \"Saw, blade\" (plasma cuts the full layout only).";

class TfrmSettings : public QDialog {
public:
    // `connection` is the main window's open connection (not owned); the plasma keys use a
    // second connection with the same parameters. The constructor builds the pages and
    // runs the loading (LoadSettings and LoadPlasmaSettings).
    TfrmSettings(TDatabaseConnection& connection, ISettingsHost& host, TMessageReporter& reporter,
                 QWidget* parent = nullptr);
    ~TfrmSettings() override;

    // --- operations of the dialog used by the main window
    // The create routine: loads every control from the store. Errors end it with their
    // message through the reporter; returns false then.
    bool LoadSettings();
    void FormShow();
    void FormActivate();
    // Saves every control into the store (FormCloseQuery). Returns false when an entry is
    // not a number or the database failed: the message is shown and the dialog stays open.
    bool SaveSettings();
    void FormClose();
    void ButtonOKClick();
    void ApplySettingsLanguage();
    // Sets the caption of every control whose "Tag" property has a text in `lookup`; a
    // null QString leaves the caption. Tag 140 is the window caption.
    void Translate(const std::function<QString(int tag)>& lookup);
    // Reads the plasma and simulation keys into the plasma controls and fields, unless
    // they hold edits not yet stored (PlasmaFieldsChanged since the last load or save):
    // those are kept, so a reload (every show of the simulation window) never drops input.
    void LoadPlasmaSettings();
    void SavePlasmaSettings();
    // The plasma fields hold edits that no save has stored yet.
    bool PlasmaEditsUnsaved() const { return plasmaUnsaved_; }
    void PopulateDimensionSheet();
    // The bar chosen in the main window's sheet list (the list row's ID is the profile
    // layout's ID) becomes the current profile layout: its type and section are in force,
    // as if the row had been chosen here. False when no layout has that ID.
    bool TakeChosenProfileLayout(long long id);
    // "Apply to 'Sheet Dimensions' menu" shows its stored state once the nesting type is
    // PROFILES (the dialog is loaded before the main window's first activation sets it).
    void ShowStoredProfileListChoice();
    // True when the profile layout list stands in the main window's sheet list: the box
    // "Apply to 'Sheet Dimensions' menu" is ticked and the list has a row.
    bool ProfileListApplied() const;
    void DisableSettingsColor();
    void dbgBeamLayoutsDblClick(bool withSender);
    // Profile parameters of the current profile layout row (SettingsDialogProfile.cpp).
    void LoadProfileParameters();
    void UpdateProfileParameters();
    void btnSaveParametersClick();
    // The layout height from the parameter edits, written into the current row's HEIGHT.
    void btnCalcBeamLayoutHeightClick();
    // Sets the HEIGHT of profile layout row `row` (not posted) to the height its stored
    // section gives in the current layout mode; false (the row unchanged) when the section
    // lacks a value that layout needs.
    bool LayoutHeightFromSection(int row);
    // Every profile layout row whose HEIGHT is 0 or empty gets the height its parameters
    // give in the current layout mode (rows that lack a parameter keep 0); run after an
    // import, whose rows arrive without a height. Opening the dialog writes no height.
    void FillMissingLayoutHeights();
    // The front contour of an I or U profile as DXF, through the host.
    void btnSaveFrontBeamContourClick();
    // The name passed with the last front contour.
    QString currentBeamDimensions;
    void dbgSheetDimensionsListDblClick();
    // Post-code templates and the tool usage limit (SettingsDialogTemplates.cpp).
    void btnSaveCodePostClick();
    void btnOpenCodePostClick();
    void btnSetMaxUsageCountClick();
    // The folder of the template files (default PostCodeTemplateFolder()).
    QString postCodeFolder;
    // The profile list import (SettingsDialogImport.cpp). Its three questions are
    // replaceable (tests): the column order dialog (true: Ok), the file (empty: cancelled)
    // and the format confirmation of the first record (true: Ok).
    void btnImportProfilesClick();
    std::function<bool(TfrmImportParameters&)> askImportColumns;
    std::function<QString()> askImportFile;
    std::function<bool(const QString& preview)> confirmImportFormat;

    const TSettingsDialogValues& Values() const { return values_; }
    // The parameters of the dialog's connection (for windows with a connection of their own).
    const TDatabaseParameters& ConnectionParameters() const { return connection_.Parameters(); }

    // The session's settings mirror (not owned; null: none). The dialog fills it after every
    // load and save, after every change it stores at once, and before it calls one of the
    // host's handlers, which read it.
    void SetSettingsMirror(TSettingsMirror* mirror);
    // Takes into the controls the mirror fields that the main window writes (the inverse
    // box, the DXF unit boxes, the spline type, the apply-to-sheet-list box, the
    // disableFillDimensionsDropbox flag and the first page); the main window calls it after
    // writing them. Nothing is stored.
    void TakeMainWindowWrites();
    // The plasma fields (FTorchDiameter …) for the cutting-parameters dialog, which edits
    // them between a load and a save.
    TSettingsDialogValues& PlasmaFields() { return values_; }
    // Publishes the plasma fields and edits after the cutting-parameters window changed
    // them (Values() and the session mirror); nothing is stored.
    void PlasmaFieldsChanged()
    {
        plasmaUnsaved_ = true;
        FillValues();
    }
    // The password form stored for a new lock password: the login lock's hash form by
    // default; without it a typed password is not stored and the stored form is kept.
    std::function<std::string(const QString& typed)> PasswordForm;
    // The lock's check at opening (typed text as it stands); a plain stored value that
    // matches is replaced by its hash form at once. A database error is reported and
    // refuses the login.
    bool CheckSettingsLogin(const QString& typed);

    // --- controls by their names (for the main window's readers and the tests)
    QLineEdit* Ed(const char* name) const;
    QCheckBox* Ck(const char* name) const;
    TRadioGroup* Rg(const char* name) const;
    QComboBox* Cb(const char* name) const;
    QPlainTextEdit* Mm(const char* name) const;
    QLabel* Lb(const char* name) const;
    QPushButton* Bt(const char* name) const;
    QTabWidget* Pages() const { return pcSettings_; }
    QTabWidget* GCodePages() const { return pcGCode_; }
    QTabWidget* PlasmaPages() const { return pcPlasma_; }
    QWidget* tsNesting() const { return tsNesting_; }
    QSlider* trbPointsDensity() const { return trbPointsDensity_; }
    TDbGrid* Grid(const char* name) const;

    TDbTableModel& SheetTable() { return *sdsInsertTableDimensions_; }
    TDbTableModel& KerfTable() { return *sdsKerfList_; }
    TDbTableModel& SpindleTable() { return *sdsSpindleFeed_; }
    TDbTableModel& ExtensionTable() { return *sdsNCFileExtensions_; }
    TDbTableModel& ProfileLayouts() { return *sdBeamSheetDimensions_; }
    TDbTableModel& ProfileLayoutList() { return *sdSheetDimensionsList_; }
    TfrmBeamLengths& BeamLengths() { return *beamLengths_; }

    bool disableDatasetScroll = false;
    bool disableFillDimensionsDropbox = false;
    bool onActivateEvent = false;
    bool beamLayoutParametersInsert = false;

protected:
    void done(int result) override;
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // construction (SettingsDialogPages.cpp)
    void BuildPages();
    QWidget* BuildNestingPage();
    QWidget* BuildProfilesPage();
    QWidget* BuildDxfPage();
    QWidget* BuildGCodePage();
    QWidget* BuildApplicationPage();
    QLineEdit* AddEdit(QFormLayout* form, const char* name, const QString& caption, const QString& text = {},
                       const char* unitLabel = nullptr, const char* captionLabel = nullptr);
    QCheckBox* AddCheck(QLayout* layout, const char* name, const QString& caption, int tag = 0);
    TRadioGroup* AddRadio(QLayout* layout, const char* name, const QString& title, const QStringList& items,
                          int columns = 1);
    QComboBox* AddCombo(QFormLayout* form, const char* name, const QString& caption, const QStringList& items,
                        bool editable = false);
    QPlainTextEdit* AddMemo(QLayout* layout, const char* name, const QString& caption);
    QPushButton* AddButton(QLayout* layout, const char* name, const QString& caption, int tag = 0);
    QLabel* AddLabel(QLayout* layout, const char* name, const QString& text);
    void CreateTables();

    // loading and saving (SettingsDialogLoad.cpp)
    void LoadControls();
    void SaveControls();
    bool ValidateNumberEntries();
    void FillExtensionList();
    void RebuildKerfList();
    void SelectStoredKerfName();
    void SetUnitLabels(int system);
    void ApplyCodeClassificationColumns();
    void FillSheetListFromLayoutList();
    // The entry of the sheet list (the profile layout list's row) of the bar chosen last
    // (PROFILE_BAR_CHOSEN); 0 when it is not in the list.
    int ChosenBarEntry();
    // The layout list's rows the sheet list offers, in its order (a bar 0 high is left out),
    // and the codes of the bars 0 high the user was told of.
    std::vector<int> listedBarRows_;
    QSet<QString> zeroHighBarsSaid_;
    // Posts and applies the profile layout grid; a database error is reported.
    void ApplyBeamSheetDimensions();
    void UpdatePlasmaControlsFromDB(const std::vector<TSettingRow>& rows);
    void SavePlasmaControlsToDB(TSettingsStore& store, const std::vector<TSettingRow>& rows);
    void FillValues();
    void FillMirror();
    void SyncMirror();
    void PrepareNc1ForCurrentRow(bool resetDialog);

    // field handlers (SettingsDialogHandlers.cpp)
    void ConnectHandlers();
    void NumericFilter(QLineEdit* edit, const QString& defaultText, bool check, const std::function<void()>& own);
    void edArcPointsDistanceOwn();
    void edFlangeOuterRadiusOwn();
    void ScrapDistanceOwn(QLineEdit* edit);
    void edTrimLineToDegreesOwn();
    void CycleExit(QLineEdit* edit);
    void chckSawBladePlasmaCuttingClick();
    void chckEnableCuttingLayerClick();
    void rgCutLayerToolClick();
    void RadioGroupMeasurementsClick();
    void chkEnableCustomDXFFileFormatClick();
    void chkLoadDXFUnitsClick(QCheckBox* clicked);
    void chkOnlyProfileNestingClick();
    void btnCreateHolesMatrixClick();
    void SetTrimAngleEnabled(bool enabled);
    // "Shaped contours" belongs to the full layout cut by the plasma torch: it can be ticked
    // only there, and is cleared elsewhere, so that what the box shows is what Ok stores and
    // what the next start shows.
    void ApplyShapedContoursRule();
    void ImmediateWrite(const std::function<void()>& write);

    // profile tables (SettingsDialogTables.cpp)
    void ConnectTables();
    void ConnectProfileHandlers();
    void ConnectTemplateHandlers();
    void ConnectImportHandlers();
    void FilterProfileLayouts();
    void ResetProfileFilter();
    void FollowProfileLayout(int row);
    // The full layout is not laid out for a hollow section (type M): with the bar in force
    // one (the main window's bar list entry, or without the list the row on show) it is
    // unticked, with one message naming the bar and every setting that changed with it; a
    // row on show beside a listed bar in force changes nothing. True when unticked.
    bool RefuseFullLayoutOfHollowBar();
    void RefreshListRowHeight(int row);
    void ClearDimensionsList();
    void ShowProfileParameters(int row);
    int CurrentProfileRow() const;
    void ReportError(const std::string& message);

    TDatabaseConnection& connection_;
    ISettingsHost& host_;
    TMessageReporter& reporter_;
    TSettingsStore store_;
    std::unique_ptr<TDatabaseConnection> simConnection_; // SQLConnection_3DSIM
    TSettingsDialogValues values_;
    TSettingsMirror* mirror_ = nullptr;

    QTabWidget* pcSettings_ = nullptr;
    QTabWidget* pcGCode_ = nullptr;
    QTabWidget* pcPlasma_ = nullptr;
    QWidget* tsNesting_ = nullptr;
    QSlider* trbPointsDensity_ = nullptr;
    QGroupBox* gbxCustomDXFFileFormat_ = nullptr;
    QGroupBox* gbxArcCircleImport_ = nullptr;
    QHash<QString, QWidget*> controls_;
    QHash<QString, TDbGrid*> grids_;

    std::unique_ptr<TDbTableModel> sdsInsertTableDimensions_;
    std::unique_ptr<TDbTableModel> sdsKerfList_;
    std::unique_ptr<TDbTableModel> sdsSpindleFeed_;
    std::unique_ptr<TDbTableModel> sdsNCFileExtensions_;
    std::unique_ptr<TDbTableModel> sdBeamSheetDimensions_;
    std::unique_ptr<TDbTableModel> sdSheetDimensionsList_;
    std::unique_ptr<TfrmBeamLengths> beamLengths_;
    std::unique_ptr<TfrmImportParameters> importParameters_;

    bool loading_ = false;
    bool hollowRefusal_ = false; // RefuseFullLayoutOfHollowBar is unticking: it says it all
    bool plasmaUnsaved_ = false; // see PlasmaEditsUnsaved
    bool insideFilter_ = false;
    // Stored choices that loading does not put into their controls; written back unchanged
    // unless the user changed the control.
    bool applyToSheetTouched_ = false;
    bool applyToSheetStored_ = false;
    bool kerfChoiceTouched_ = false;
    // The kerf text and tool choice shown when the cut path layer was last switched off:
    // switching it on again shows them again unless the user chose another kerf meanwhile.
    std::optional<std::pair<QString, QString>> kerfAside_; // kerf text, tool name
    std::string kerfNameStored_;
    bool dxfUnitsTouched_ = false;
    int dxfUnitsStored_ = 0;
    std::string loginStoredForm_;
    bool loginStoredOn_ = false;
    std::vector<std::pair<std::string, std::optional<double>>> choiceStored_;
};

// The beam length picker: the stock lengths of one profile layout.
class TfrmBeamLengths : public QDialog {
public:
    TfrmBeamLengths(TDatabaseConnection& connection, QWidget* parent = nullptr);
    ~TfrmBeamLengths() override;
    void ShowFor(int layoutId);        // opens the lengths of that layout; no showing
    TDbTableModel& Lengths() { return *sdSheetLengths_; }
    TDbGrid* Grid() const { return grid_; }

    double beamLength = 0.0;
    int beamID = 0;
    std::function<void(const std::string&)> OnError;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void TakeCurrentLength();
    std::unique_ptr<TDbTableModel> sdSheetLengths_;
    TDbGrid* grid_ = nullptr;
};
