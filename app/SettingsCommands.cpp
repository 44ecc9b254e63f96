#include "app/SettingsCommands.h"

#include "app/NestingTable.h"
#include "settings/dialogs/CuttingParameters.h"
#include "settings/dialogs/SettingsDialog.h"
#include "settings/dialogs/SettingsLogin.h"
#include "settings/dialogs/TranslationEditor.h"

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
    // A child of the settings dialog: it is opened from that modal dialog and must take input.
    frmTranslationList =
        new TfrmTranslationList(window.frmSettings->ConnectionParameters(), *window.reporter, window.frmSettings);
    frmTranslationList->setWindowFlag(Qt::Window);
    frmTranslationList->applyLanguage = [&window] {
        window.frmSettings->ApplySettingsLanguage();
        window.SetLanguage();
    };
    window.AddLanguageWindow(frmTranslationList);
}
