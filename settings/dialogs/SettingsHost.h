#pragma once
// What the settings dialog needs of the main window: its nesting-type and sheet-list
// handlers, the language switch, and the few session fields the dialog writes at once.
// The main window implements ISettingsHost; tests give the dialog a fake.
#include <QString>

// The object attached to a list entry: the kerf width of a kerf entry, the profile layout
// ID of a sheet-list entry built from the profile layout list.
struct TStringObject {
    QString kerfWidthStr;
    QString dimensionIDStr;
};

// The NC1 creation dialog of the part creation tools, as far as the settings dialog keeps
// it in step with the current profile layout. Lengths in millimetres.
class ICreateNC1Dialog {
public:
    virtual ~ICreateNC1Dialog() = default;
    virtual void SetQuantityText(const QString& text) = 0;   // edQuantity
    virtual void SetLengthText(const QString& text) = 0;     // edLength
    virtual void SetCodeName(const QString& code) = 0;       // codeName
    virtual QString ProfileType() const = 0;                 // "I", "U" or "M"
    virtual void SetProfileType(const QString& type) = 0;
    virtual void SetProfileDimensions(double profileHeight, double profileWidth, double flangeThickness,
                                      double webThickness, double webRadius) = 0;
    virtual void SetFlangeEdgeRadius(double radius) = 0;     // flangeEdgeRadius
    virtual void btnResetAllClick() = 0;
    // Shows the dialog modally; true when it returned the cancel result (its close buttons).
    virtual bool ShowModalCancelled() = 0;
};

class ISettingsHost {
public:
    virtual ~ISettingsHost() = default;

    // --- nesting run control handlers of the main window
    virtual QString NestingType() const = 0;                 // NESTING_TYPE
    // The nesting-type list refilled for the mirror's "Profiles nesting mode": the profile
    // type when it is on, the sheet types otherwise.
    virtual void FillNestingTypeList() = 0;
    virtual void cbxNestingTypeChange() = 0;
    virtual void cbxTableDimensionsEnter() = 0;              // ordinary sheet-list refill
    virtual void cbxTableDimensionsChange() = 0;             // apply the selected sheet

    // --- the sheet list cbxTableDimensions
    virtual void BeginSheetListUpdate() = 0;
    virtual void EndSheetListUpdate() = 0;
    virtual void ClearSheetList() = 0;
    virtual void AddSheetListItem(const QString& text, const TStringObject& object) = 0;
    virtual void SetSheetListEnabled(bool enabled) = 0;
    virtual void SelectSheetListItem(int index) = 0;
    virtual void SetTableDimensionsItemIndex(int index) = 0; // tableDimensionsItemIndex

    // --- language: apply the stored LANGUAGE to the main window's controls
    virtual void SetLanguage() = 0;

    // --- session fields and controls the dialog writes or reads at once
    virtual int KerfWidthIndex() const = 0;                  // kerfWidthIndex
    virtual void SetKerfWidthIndex(int index) = 0;
    virtual void SetEnablePartsColor(bool on) = 0;           // enablePartsColor
    virtual void SetTurboBoostedCPU(bool on) = 0;            // TURBO_Boosted_CPU
    virtual void SetDxfParserInsUnits(int units) = 0;        // DXF_PARSER_INSUNITS
    virtual int AllLoadedPartsCount() const = 0;
    virtual void SetPointsDensityFactor(int factor) = 0;     // POINTS_DENSITY_FACTOR
    virtual bool Nc1CloseSettings() const = 0;               // nc1CloseSettings
    virtual void SetNc1CloseSettings(bool on) = 0;
    virtual void SetExportGCodeCaption(const QString& caption) = 0; // btnExportGCode

    // --- other windows; none by default
    virtual ICreateNC1Dialog* CreateNC1Dialog() { return nullptr; }
    // The front contour of an I ('I') or U ('U') profile: builds the cross-section, asks for
    // the file and writes the DXF. name is the profile's text for the proposed file name;
    // lengths in millimetres (R already raised to the minimum web radius).
    virtual void MakeFrontBeamForDXF(char /*type*/, const QString& /*name*/, double /*tw*/, double /*tf*/,
                                     double /*W*/, double /*H*/, double /*R*/, double /*r*/)
    {
    }
    virtual void ShowTranslationEditor() {}
    // "Profiles nesting mode" is about to be switched on (true) or off: the job's parts placed
    // on its sheet or bar then lose their places. True when the switch may go on (nothing
    // placed, or the user agreed); false leaves the mode and the parts as they are.
    virtual bool ConfirmProfilesModeChange(bool /*on*/) { return true; }
    // The bar in force: the entry of the main window's sheet list when it lists the profile
    // layouts (its code and profile type, as the open command reads them); false when none.
    virtual bool BarInForce(QString& /*code*/, QString& /*profileType*/) const { return false; }
    // "Profiles nesting mode" was switched and the lists of the new mode are filled: the
    // view shows the new mode's stock and its figures.
    virtual void ProfilesModeSwitched(bool /*on*/) {}
};
