/*
 * Adapts the main window to the ISettingsHost interface, so the settings dialog works through
 * virtual calls and needs no knowledge of the window's class. The object keeps no copy of a
 * setting or list: its one piece of state is the reference to the window.
 */
#pragma once
// The main window as the settings dialog's host: the nesting-type and sheet-list handlers,
// the language switch and the session fields the dialog writes at once.
#include "settings/dialogs/SettingsHost.h"

// A forward declaration is enough here because only a reference is held; code that reaches into
// the window needs its full definition.
class TfrmNestingTable;

class TMainWindowSettingsHost final : public ISettingsHost {
public:
    // Binds the reference and calls nothing on the window, so the host may be made while the
    // window is still under construction.
    explicit TMainWindowSettingsHost(TfrmNestingTable& window) : w_(window) {}

    QString NestingType() const override;
    void FillNestingTypeList() override;
    void cbxNestingTypeChange() override;
    void cbxTableDimensionsEnter() override;
    void cbxTableDimensionsChange() override;

    void BeginSheetListUpdate() override;
    void EndSheetListUpdate() override;
    void ClearSheetList() override;
    void AddSheetListItem(const QString& text, const TStringObject& object) override;
    void SetSheetListEnabled(bool enabled) override;
    void SelectSheetListItem(int index) override;
    void SetTableDimensionsItemIndex(int index) override;

    void SetLanguage() override;

    int KerfWidthIndex() const override;
    void SetKerfWidthIndex(int index) override;
    void SetEnablePartsColor(bool on) override;
    void SetTurboBoostedCPU(bool on) override;
    void SetDxfParserInsUnits(int units) override;
    int AllLoadedPartsCount() const override;
    void SetPointsDensityFactor(int factor) override;
    bool Nc1CloseSettings() const override;
    void SetNc1CloseSettings(bool on) override;
    void SetExportGCodeCaption(const QString& caption) override;
    ICreateNC1Dialog* CreateNC1Dialog() override;
    void MakeFrontBeamForDXF(char type, const QString& name, double tw, double tf, double W, double H, double R,
                             double r) override;
    void ShowTranslationEditor() override;
    bool ConfirmProfilesModeChange(bool on) override;
    bool BarInForce(QString& code, QString& profileType) const override;
    void ProfilesModeSwitched(bool on) override;

private:
    // Not owned. The window must outlive this host, and the reference cannot be pointed at another
    // window later.
    TfrmNestingTable& w_;
};
