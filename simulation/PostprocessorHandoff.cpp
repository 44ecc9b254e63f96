#include "simulation/PostprocessorHandoff.h"

#include "platform/PlainText.h"
#include "platform/SafeFileName.h"
#include "settings/SettingsDialogValues.h"
#include "simulation/gcode/PostprocessorDllLoader.h"
#include "toolpaths/ToolpathFrame.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <stdexcept>

namespace simulation {

namespace {

bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
}

struct TNamedCode {
    std::string_view name;
    int32_t code;
};

// The code of the first name t equals, letter case aside; otherwise.
int32_t CodeOfName(std::string_view t, std::initializer_list<TNamedCode> names, int32_t otherwise)
{
    for (const TNamedCode& n : names)
        if (SameLetters(t, n.name))
            return n.code;
    return otherwise;
}

TNestDllBool Bool(bool on) { return on ? NEST_DLL_TRUE : NEST_DLL_FALSE; }

std::u16string Utf16(const std::string& utf8) { return QString::fromStdString(utf8).toStdU16String(); }

template <class Point>
void PointRecord(const Point& p, TNestDllPoint& out)
{
    out = TNestDllPoint{};
    out.X = p.currTorchX;
    out.Y = p.currTorchY;
    out.Z = p.currTorchZ;
    out.A = p.currAngle;
    out.FeedRate = p.feedRate;
    out.IsFlatZeroAngle = Bool(std::isnan(p.currAngle) || std::fabs(p.currAngle) <= 0.1);
}

template <class List>
void BuildCollection(const List& list, const simulation3d::TProfilesLayoutsParameters& records, double kerf,
                     TNestDllToolpathInfoDynArray& toolpaths, TNestDllPointDynArray& points)
{
    toolpaths.clear();
    points.clear();
    size_t pathCount = 0, pointCount = 0;
    for (const auto& part : list)
        for (const auto& path : part)
            if (!path.Points.empty()) {
                ++pathCount;
                pointCount += path.Points.size();
            }
    constexpr size_t most = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    if (pathCount > most || pointCount > most || list.size() > most)
        throw std::length_error("The export list holds more paths or points than the post-processor can take.");
    toolpaths.reserve(pathCount);
    points.reserve(pointCount);
    for (size_t d = 0; d < list.size(); ++d) {
        const std::string tubeType = d < records.size() ? records[d].tubeType : std::string();
        const auto& part = list[d];
        for (size_t j = 0; j < part.size(); ++j) {
            const auto& path = part[j];
            if (path.Points.empty())
                continue;
            TNestDllToolpathInfo info{};
            info.PartIndex = static_cast<int32_t>(d);
            info.PathIndex = static_cast<int32_t>(j);
            info.ProfileType = ProfileTypeCode(path.profileType);
            info.TubeType = TubeTypeCode(tubeType);
            info.SectionType = SectionTypeCode(path.currSection);
            info.ToolpathType = ToolpathTypeCode(path.toolpathType);
            info.ToolpathExactType = static_cast<int32_t>(path.toolpathExactType);
            info.CuttingProcessType = CuttingProcessTypeOf(path.toolpathExactType);
            info.HoleDiameter =
                std::isfinite(path.holeDiameter) && path.holeDiameter > 0.0 ? path.holeDiameter + kerf : 0.0;
            info.CutOrderNo = path.cutOrderNo;
            info.CutGroupNo = path.cutGroupNo;
            info.FirstPointIndex = static_cast<int32_t>(points.size());
            info.PointCount = static_cast<int32_t>(path.Points.size());
            toolpaths.push_back(info);
            for (const auto& p : path.Points) {
                TNestDllPoint out;
                ToNestDllPoint(p, out);
                points.push_back(out);
            }
        }
    }
}

std::tm Now()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// The fields both exports fill alike.
void FillCommon(TNestDllSettings& s, const TSimulationFrameCore& f, const TSettingsDialogValues& v)
{
    s.ProfileType = ProfileTypeCode(f.FProfileType);
    s.TorchDiameter = v.FTorchDiameter;
    s.TorchRadius = v.FTorchDiameter / 2.0;
    s.CutHeight = f.FCutHeight;
    s.PierceHeight = f.FPierceHeight;
    s.PiercingDelay = f.FPiercingDelay;
    s.FeedRate = FeedRateOf(v.feedRate);
    s.MaxFeedRate = s.FeedRate; // plug-ins take the feed rate as the upper bound
    s.MarkHeight = v.FMarkHeight;
    s.MarkStartDelay = v.FMarkStartDelay;
    s.MarkSpeed = v.FMarkSpeed;
    s.MinHoleDiameter = f.FMinHoleDiameter;
    s.SlowOnHolesPercentage = v.FSlowOnHolesPercentage;
    s.ProfileWidth = f.FProfileWidth;
    s.ProfileHeight = f.FProfileHeight;
    s.ProfileDiagonalRadius = f.FProfileDiagonalRadius;
    s.KerfWidth = f.FKerfWidth;
    s.MirrorNCFile = Bool(v.FMirrorNCFile);
    s.GCodeCartesian3DTest = Bool(f.GCODE_CARTESIAN_3D_TEST);
    s.ChangeCutDirection_O_I = Bool(v.FChangeCutDirection_O_I);
    s.ChangeCutDirection_V_I = Bool(v.FChangeCutDirection_V_I);
    s.ChangeCutDirection_U_I = Bool(v.FChangeCutDirection_U_I);
    s.ChangeHolesCutDirection_O_I = Bool(v.FChangeHolesCutDirection_O_I);
    s.ChangeHolesCutDirection_V_I = Bool(v.FChangeHolesCutDirection_V_I);
    s.ChangeHolesCutDirection_U_I = Bool(v.FChangeHolesCutDirection_U_I);
    s.ChangeCutDirection_O_U = Bool(v.FChangeCutDirection_O_U);
    s.ChangeCutDirection_V_U = Bool(v.FChangeCutDirection_V_U);
    s.ChangeCutDirection_U_U = Bool(v.FChangeCutDirection_U_U);
    s.ChangeHolesCutDirection_O_U = Bool(v.FChangeHolesCutDirection_O_U);
    s.ChangeHolesCutDirection_V_U = Bool(v.FChangeHolesCutDirection_V_U);
    s.ChangeHolesCutDirection_U_U = Bool(v.FChangeHolesCutDirection_U_U);
    s.EnableHeaderExport = Bool(v.FEnableHeaderExport);
}

// The call sequence shared by both exports; the plug-in object is released before the
// arrays and texts (locals of the caller's frame and of this one).
void RunExport(const TSettingsDialogValues& v, const TNestDllSettings& settings,
               const TNestDllToolpathInfoDynArray& toolpaths, const TNestDllPointDynArray& points,
               const std::string& header, const std::string& fileName, const TPostprocessorHost& host)
{
    const std::u16string headerText = Utf16(header);
    const std::u16string startNewPath = Utf16(TemplateText(v.gcodeStartNewPath));
    const std::u16string moveHome = Utf16(TemplateText(v.gcodeMoveHome));
    const std::u16string newPart = Utf16(TemplateText(v.gcodeNewPart));
    const std::u16string endPath = Utf16(TemplateText(v.gcodeEndPath));
    const std::u16string endOfProgram = Utf16(TemplateText(v.gcodeEndOfProgram));
    const std::u16string file = Utf16(fileName);
    TVLTPostprocessorDll dll(host.dllFileName);
    dll.ClearDllData();
    dll.SetParameters(settings);
    dll.SetToolpathCollection(toolpaths, points);
    dll.SetPostTemplatesFromText(headerText, startNewPath, moveHome, newPart, endPath, endOfProgram);
    dll.ExportGCodeToFile(file, host.ownerWindow);
}

// The export of a list: its header, the records of its parts, the plug-in's collection,
// the settings record settingsOf(records) gives, and the call sequence.
template <class SettingsOf>
void ExportList(const TSimulationFrameCore& frame, const TSettingsDialogValues& values, const TGCodeArray& list,
                const std::string& fileName, const TPostprocessorHost& host, const SettingsOf& settingsOf)
{
    const std::string header = BuildPostprocessorHeaderText(values, fileName, host.clock ? host.clock() : Now());
    const simulation3d::TProfilesLayoutsParameters records = RecordsByPart(frame, list.size());
    TNestDllToolpathInfoDynArray toolpaths;
    TNestDllPointDynArray points;
    BuildDllToolpathCollection(list, records, frame.FKerfWidth, toolpaths, points);
    const TNestDllSettings settings = settingsOf(records);
    RunExport(values, settings, toolpaths, points, header, fileName, host);
}

} // namespace

int32_t ProfileTypeCode(std::string_view t) { return CodeOfName(TrimControl(t), {{"I", 0}, {"U", 1}, {"B", 2}}, -1); }

int32_t TubeTypeCode(std::string_view t) { return CodeOfName(TrimControl(t), {{"Rect.Tube", 2}, {"Pipe", 1}}, -1); }

int32_t SectionTypeCode(std::string_view t) { return CodeOfName(t, {{"V", 1}, {"U", 2}, {"O", 3}}, 0); }

int32_t ToolpathTypeCode(std::string_view t)
{
    return CodeOfName(t, {{"Initial cut", 1}, {"Final cut", 2}, {"Closed contour cut", 3}}, 0);
}

int32_t CuttingProcessTypeOf(TToolpathOrderSHAPED k)
{
    using K = TToolpathOrderSHAPED;
    return k == K::toMARKER_U || k == K::toMARKER_V || k == K::toMARKER_O ? 1 : 0;
}

void ToNestDllPoint(const TGCodePointInfo& point, TNestDllPoint& out) { PointRecord(point, out); }

void BuildDllToolpathCollection(const TGCodeArray& list, const simulation3d::TProfilesLayoutsParameters& records,
                                double kerfWidth, TNestDllToolpathInfoDynArray& toolpaths,
                                TNestDllPointDynArray& points)
{
    BuildCollection(list, records, kerfWidth, toolpaths, points);
}

std::string TemplateText(std::string_view memo)
{
    std::string out;
    size_t i = 0;
    while (i < memo.size()) {
        const size_t end = memo.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            out.append(memo.substr(i));
            out += "\r\n";
            break;
        }
        out.append(memo.substr(i, end - i));
        out += "\r\n";
        i = end + (memo[end] == '\r' && end + 1 < memo.size() && memo[end + 1] == '\n' ? 2 : 1);
    }
    return out;
}

std::string BuildPostprocessorHeaderText(const TSettingsDialogValues& v, const std::string& fileName,
                                         const std::tm& now)
{
    const std::string lines = TemplateText(v.gcodeHeader);
    std::string out;
    size_t i = 0;
    while (i < lines.size()) {
        const size_t end = lines.find("\r\n", i);
        std::string line = lines.substr(i, end - i);
        i = end + 2;
        const std::string upper = UpperAscii(line);
        if (upper.find("FILENAME:") != std::string::npos) {
            line = "(Filename: " + CleanCommentText(std::filesystem::path(fileName).filename().string()) + ")";
        } else if (upper.find("POSTPROCESSOR:") != std::string::npos) {
            line = "(Postprocessor: " + CleanCommentText(TrimControl(v.simPostprocessor)) + ")";
        } else if (upper.find("DATE:") != std::string::npos) {
            char date[64];
            std::snprintf(date, sizeof date, "(Date: %02d/%02d/%04d %02d:%02d:%02d)", now.tm_mday, now.tm_mon + 1,
                          now.tm_year + 1900, now.tm_hour, now.tm_min, now.tm_sec);
            line = date;
        }
        out += line;
        out += "\r\n";
    }
    return out;
}

int32_t FeedRateOf(const std::string& text)
{
    const std::string_view t = TrimControl(text);
    const char* b = t.data();
    const char* e = b + t.size();
    if (b != e && *b == '+' && e - b > 1 && b[1] != '-')
        ++b;
    int32_t value = 0;
    const auto r = std::from_chars(b, e, value);
    return b != e && r.ec == std::errc() && r.ptr == e ? value : 1000;
}

double SafeDistanceFactorOf(const std::string& text)
{
    try {
        return toolpaths::ReadEditNumber("edSafeZExtension", text);
    } catch (const std::exception&) {
        return 20.0;
    }
}

TNestDllSettings SettingsRecord_I_U_Profiles(const TSimulationFrameCore& f, const TSettingsDialogValues& v,
                                             const simulation3d::TProfilesLayoutsParameters& records)
{
    TNestDllSettings s;
    InitNestDllSettings(s);
    FillCommon(s, f, v);
    s.ProfileSubType = -1;
    s.TrimOnFlangeEdgeFactor = v.FTrimOnFlangeEdgeFactor;
    s.SlowOnWebRadius = v.FSlowOnWebRadius;
    s.ProfileHalfHeight = f.FProfileHeight / 2.0;
    s.ThicknessWeb = f.FThicknessWeb;
    s.ThicknessFlange = f.FThicknessFlange;
    s.WebRadius = f.FWebRadius;
    s.TrimWebRadiusAngle = f.FTrimWebAngle; // TrimWebAngle itself stays 0
    s.RadiusStep = 0.5;
    s.SafeDistanceFactor = SafeDistanceFactorOf(v.safeZExtension);
    s.FConverted_U_To_L_Profile = Bool(!records.empty() && records.front().convertedToLProfile);
    return s;
}

TNestDllSettings SettingsRecord_Rect_Tube_Pipe(const TSimulationFrameCore& f, const TSettingsDialogValues& v)
{
    TNestDllSettings s;
    InitNestDllSettings(s);
    FillCommon(s, f, v);
    s.ProfileSubType = TubeTypeCode(f.FTubeType);
    s.PipeTubeThickness = f.FPipeTubeThickness;
    s.PipeDiameter = f.FPipeDiameter;
    s.RectTubeOuterCornerRadius = f.FEdgeRadius;
    s.RectTubeInnerCornerRadius = f.FRectTubeInnerRadius;
    s.RectTubeInnerWidth = f.FProfileWidth - 2.0 * f.FPipeTubeThickness;
    s.RectTubeInnerHeight = f.FProfileHeight - 2.0 * f.FPipeTubeThickness;
    s.RectTubeInnerDiagonalRadius = f.FRectTubeInnerDiagonalRadius;
    return s;
}

simulation3d::TProfilesLayoutsParameters RecordsByPart(const TSimulationFrameCore& frame, size_t parts)
{
    simulation3d::TProfilesLayoutsParameters out(parts);
    for (size_t i = 0; i < parts; ++i)
        if (const simulation3d::TProfileLayoutParameters* r = frame.RecordAtPosition(static_cast<int>(i)))
            out[i] = *r;
    return out;
}

void ExportToPostprocessorDLL_I_U_Profiles(const TSimulationFrameCore& frame, const TSettingsDialogValues& values,
                                           const TGCodeArray& list, const std::string& fileName,
                                           const TPostprocessorHost& host)
{
    ExportList(frame, values, list, fileName, host, [&](const simulation3d::TProfilesLayoutsParameters& records) {
        return SettingsRecord_I_U_Profiles(frame, values, records);
    });
}

void ExportToPostprocessorDLL_Rect_Tube_Pipe(const TSimulationFrameCore& frame, const TSettingsDialogValues& values,
                                             const TGCodeArray& list, const std::string& fileName,
                                             const TPostprocessorHost& host)
{
    ExportList(frame, values, list, fileName, host, [&](const simulation3d::TProfilesLayoutsParameters&) {
        return SettingsRecord_Rect_Tube_Pipe(frame, values);
    });
}

} // namespace simulation
