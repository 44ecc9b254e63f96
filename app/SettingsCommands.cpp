#include "app/SettingsCommands.h"

#include "app/NestingTable.h"
#include "settings/dialogs/SettingsLogin.h"

TSettingsPeriphery::TSettingsPeriphery(TfrmNestingTable& window)
{
    frmSettingsLogin = new TfrmSettingsLogin(&window);
}
