#include "model/BarInForce.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/PlainText.h"

TBar BarInForce(const TNestingSession& s)
{
    auto trimmed = [](const std::string& t) { return std::string(TrimSpaces(t)); };
    TBar bar;
    if (!trimmed(s.sheetListBar.code).empty()) {
        bar.code = trimmed(s.sheetListBar.code);
        bar.profileType = trimmed(s.sheetListBar.profileType);
        bar.flangeThickness = trimmed(s.sheetListBar.flangeThickness);
    }
    if (const TSettingsMirror* m = s.settingsMirror) {
        if (bar.code.empty()) {
            bar.code = trimmed(m->sdBeamSheetDimensionsCODE);
            if (bar.code.empty())
                bar.code = trimmed(m->sdSheetDimensionsListCODE);
        }
        if (bar.profileType.empty())
            bar.profileType = trimmed(m->sdBeamSheetDimensionsPROFILE_TYPE);
        if (bar.flangeThickness.empty())
            bar.flangeThickness = trimmed(m->edFlangeThicknessText);
    }
    return bar;
}
