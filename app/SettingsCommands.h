#pragma once
// The settings windows beside the settings dialog that the main window opens: the login
// prompt of the settings lock, the cutting-parameters window (its button on the commands
// panel) and the translation editor (the settings dialog's "Translation list"). Created
// once with the settings dialog; parented to the main window.
class TfrmNestingTable;
class TfrmSettingsLogin;
class TfrmCuttingParameters;
class TfrmTranslationList;

struct TSettingsPeriphery {
    explicit TSettingsPeriphery(TfrmNestingTable& window);
    TfrmSettingsLogin* frmSettingsLogin = nullptr;
    TfrmCuttingParameters* frmCuttingParameters = nullptr;
    TfrmTranslationList* frmTranslationList = nullptr;
};
