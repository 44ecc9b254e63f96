#pragma once
// The settings windows beside the settings dialog that the main window opens: the login
// prompt of the settings lock (and later the cutting-parameters window and the translation
// editor). Created once with the settings dialog; parented to the main window.
class TfrmNestingTable;
class TfrmSettingsLogin;

struct TSettingsPeriphery {
    explicit TSettingsPeriphery(TfrmNestingTable& window);
    TfrmSettingsLogin* frmSettingsLogin = nullptr;
};
