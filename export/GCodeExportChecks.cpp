#include "export/GCodeExportChecks.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"

#include <algorithm>

namespace {

void Show(const TNestingSession& s, TMsgKind kind, const char* text)
{
    if (s.reporter)
        s.reporter->Show(kind, std::string(), text, TMsgButtons::Ok);
}

// True when a live piece of the layout is a beam or a channel (the designer's tubes bring
// their own end cuts).
bool HasBeamPieces(const TNestingSession& s)
{
    if (s.sheetCamTubesNesting)
        return false;
    const int parts = std::min<int>(s.AllLoadedPartsCount, MAX_PARTS);
    for (int p = 0; p < parts; ++p) {
        const auto up = static_cast<size_t>(p);
        if (up < s.deletedPatternIndex.size() && s.deletedPatternIndex[up] != -1)
            continue;
        const std::string type = UpperAscii(TrimSpaces(s.profileTypesListExportDXF[up]));
        if (type == "I" || type == "U")
            return true;
    }
    return false;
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
    if (m->chckSawBladePlasmaCutting && m->chckEnableCuttingLayer && m->rgCutLayerTool == 1 && !m->chkInitalCut
        && !m->chckFinalCut && HasBeamPieces(s)) {
        Show(s, TMsgKind::Warning, GCodeNoEndCutsText);
        return TGCodeExportBranch::Refused;
    }
    if (!s.dxfProfileFileSavedWithDlg) {
        Show(s, TMsgKind::Information, GCodeSaveDxfFirstText);
        return TGCodeExportBranch::Refused;
    }
    return TGCodeExportBranch::Plasma;
}
