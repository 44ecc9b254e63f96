#include "app/SettingsCommands.h"

#include "app/NestingTable.h"
#include "settings/dialogs/CuttingParameters.h"
#include "settings/dialogs/SettingsDialog.h"
#include "settings/dialogs/SettingsLogin.h"

#include <QPushButton>

TSettingsPeriphery::TSettingsPeriphery(TfrmNestingTable& window)
{
    frmSettingsLogin = new TfrmSettingsLogin(&window);
    frmCuttingParameters = new TfrmCuttingParameters(*window.frmSettings, *window.reporter, &window);
    // The mirror starts with the window's tube contour choice ("Outer").
    frmCuttingParameters->SetRectTubeDefaultContour();
    if (window.btnCuttingParameters)
        QObject::connect(window.btnCuttingParameters, &QPushButton::clicked, frmCuttingParameters, [w = frmCuttingParameters] {
            w->show();
            w->raise();
        });
}
