#include "export/GCodeExportChecks.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"

namespace {

void Show(const TNestingSession& s, TMsgKind kind, const char* text)
{
    if (s.reporter)
        s.reporter->Show(kind, std::string(), text, TMsgButtons::Ok);
}

} // namespace

TGCodeExportBranch CheckGCodeExportCommand(const TNestingSession& s)
{
    if (!s.layoutBeamNestingPassed) {
        Show(s, TMsgKind::Information, GCodeNotNestedText);
        return TGCodeExportBranch::Refused;
    }
    const TSettingsMirror* m = s.settingsMirror;
    const int job = m ? m->rgJobSelection : -1;
    if (job != 0 && job != 1) {
        Show(s, TMsgKind::Information, GCodeNoJobSelectionText);
        return TGCodeExportBranch::Refused;
    }
    if (m->chckShapedContours && job == 0) {
        Show(s, TMsgKind::Warning, GCodeBladeOnShapedText);
        return TGCodeExportBranch::Refused;
    }
    if (job == 0)
        return TGCodeExportBranch::BladeDrill;
    if (!s.dxfProfileFileSavedWithDlg) {
        Show(s, TMsgKind::Information, GCodeSaveDxfFirstText);
        return TGCodeExportBranch::Refused;
    }
    return TGCodeExportBranch::Plasma;
}
