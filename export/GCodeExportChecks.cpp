#include "export/GCodeExportChecks.h"

#include "model/NestingSession.h"
#include "model/RotarySections.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"

#include <algorithm>

namespace {

void Show(const TNestingSession& s, TMsgKind kind, const std::string& text)
{
    if (s.reporter)
        s.reporter->Show(kind, std::string(), text, TMsgButtons::Ok);
}

// A live beam or channel piece (a designer's tube or pipe brings its own end cuts).
bool IsBeamPiece(const TNestingSession& s, int p)
{
    const auto up = static_cast<size_t>(p);
    if (up >= s.deletedPatternIndex.size() || s.deletedPatternIndex[up] != -1)
        return false;
    if (s.designerParts[up].kind != TDesignerKind::None)
        return false;
    const std::string type = UpperAscii(TrimSpaces(s.profileTypesListExportDXF[up]));
    return type == "I" || type == "U";
}

// Piece p holds a cut line at an end of its own (initial, common or final).
bool CarriesEndCut(const TNestingSession& s, int p)
{
    const auto up = static_cast<size_t>(p);
    if (up >= s.partsContoursList.size())
        return false;
    const TPartContours& part = s.partsContoursList[up];
    for (size_t c = 0; c < part.size() && c < static_cast<size_t>(MAX_CONTOURS); ++c)
        if (part[c]
            && (s.partsContoursListInitialCutLinesExportDXF[up][c] || s.partsContoursListCommonCutLinesExportDXF[up][c]
                || s.partsContoursListFinalCutLinesExportDXF[up][c]))
            return true;
    return false;
}

// The full plasma layout leaves a piece end uncut: no end cut is ticked, or a beam or channel
// piece carries none (opened before they were ticked).
bool EndCutsMissing(const TNestingSession& s, const TSettingsMirror& m)
{
    const int parts = std::min<int>(s.AllLoadedPartsCount, MAX_PARTS);
    bool beams = false;
    for (int p = 0; p < parts; ++p) {
        if (!IsBeamPiece(s, p))
            continue;
        beams = true;
        if (!CarriesEndCut(s, p))
            return true;
    }
    return beams && !m.chkInitalCut && !m.chckFinalCut;
}

} // namespace

TGCodeExportBranch CheckGCodeExportCommand(const TNestingSession& s)
{
    if (!s.layoutBeamNestingPassed) {
        Show(s, TMsgKind::Information, GCodeNotNestedText);
        return TGCodeExportBranch::Refused;
    }
    if (const std::string mixed = MixedSectionsRefusal(s, GCodeMixedSectionsClosingText); !mixed.empty()) {
        Show(s, TMsgKind::Warning, mixed);
        return TGCodeExportBranch::Refused;
    }
    const TSettingsMirror* m = s.settingsMirror;
    const int job = m ? m->rgJobSelection : -1;
    if (job != 0 && job != 1) {
        Show(s, TMsgKind::Information, NoJobSelectionText());
        return TGCodeExportBranch::Refused;
    }
    if (m->chckShapedContours && job == 0) {
        Show(s, TMsgKind::Warning, BladeOnShapedText());
        return TGCodeExportBranch::Refused;
    }
    if (job == 0)
        return TGCodeExportBranch::BladeDrill;
    if (m->chckSawBladePlasmaCutting && m->chckEnableCuttingLayer && m->rgCutLayerTool == 1 && EndCutsMissing(s, *m)) {
        Show(s, TMsgKind::Warning, NoEndCutsText());
        return TGCodeExportBranch::Refused;
    }
    if (!s.dxfProfileFileSavedWithDlg) {
        Show(s, TMsgKind::Information, GCodeSaveDxfFirstText);
        return TGCodeExportBranch::Refused;
    }
    return TGCodeExportBranch::Plasma;
}
