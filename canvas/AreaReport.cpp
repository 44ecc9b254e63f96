#include "canvas/AreaReport.h"

#include "geometry/Containment.h"
#include "geometry/PartArea.h"
#include "geometry/PolygonTests.h"
#include "model/NestingSession.h"
#include "model/ProfileLayout.h"
#include "model/SettingsMirror.h"
#include "parts/PartPlacement.h"
#include "geometry/BoundingRect.h"
#include "platform/InterfaceTexts.h"
#include "platform/PlainText.h"
#include "view/Painter.h"
#include "view/ZoomController.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

constexpr double kSquareMetresToSquareYards = 1.196;
constexpr double kKilogramsToPounds = 2.2046;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kMillimetresPerFoot = 304.8;
constexpr double kSteelDensity = 7850.0; // kg/m3
constexpr double kNoNestedPartX = -50000.0;


std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool IsLive(const TNestingSession& s, int p)
{
    return static_cast<size_t>(p) < s.deletedPatternIndex.size() && s.deletedPatternIndex[static_cast<size_t>(p)] == -1;
}

const TContour* OuterContour(const TNestingSession& s, int p)
{
    return ContourAt(s.partsContoursList, p, 0);
}

// The six texts at their rows, in the colours of the report.
std::array<const std::string*, 6> InfoTexts(const TNestingSession& s)
{
    return {&s.AproximateItemsAreaCaptionPrintStr, &s.AproximateItemsAreaPrintStr, &s.AproximateItemsAreaUnitPrintStr,
            &s.AproximateItemsWeightCaptionPrintStr, &s.AproximateItemsWeightPrintStr,
            &s.AproximateItemsWeightUnitPrintStr};
}

// The texts' left edge: beside the sheet, or further left where the view ends before the
// longest text would (a sheet as wide as the view): the texts stay whole on the view.
double InfoTextsLeft(const TNestingSession& s)
{
    const double beside = s.ratioTableRight + SheetInfoTextGap;
    const TZoomController* z = s.zoomController;
    const int pixels = SheetInfoTextPixels(s);
    if (s.CurrFunction == "Print" || !z || z->FRotationAngle != 0.0f || pixels <= 0 || z->FViewportWidth <= pixels)
        return beside;
    double limit = 0.0, unused = 0.0;
    if (!z->WindowToScene(static_cast<double>(z->FViewportWidth - pixels), 0.0, limit, unused))
        return beside;
    return std::min(beside, limit);
}

void DrawInfoTexts(const TNestingSession& s, TPainter& p)
{
    const bool print = s.CurrFunction == "Print";
    const double x = InfoTextsLeft(s);
    // The glyphs keep their pixel size whatever the zoom, so the rows are a line and a half of
    // the text apart on the view, from the sheet's upper edge down beside it (scene y grows
    // downwards on the view): the area block, an empty row, the weight block.
    const double step = TextRowStep(s, 100.0);
    const double top = -(s.sheetHeight > 0.0 && std::isfinite(s.sheetHeight) ? s.sheetHeight : 1000.0);
    const std::array<const std::string*, 6> texts = InfoTexts(s);
    for (size_t i = 0; i < texts.size(); ++i) {
        const bool area = i < 3;
        if (i % 3 == 0) {
            if (print)
                p.SetColor(0.0, 0.0, 0.1);
            else if (area)
                p.SetColor(0.1, 0.9, 0.9);
            else
                p.SetColor(0.9, 0.5, 0.1);
        }
        const double row = static_cast<double>(i + 1 + (area ? 0 : 1));
        p.SetRasterPos(x, top + row * step);
        p.PrintText(InterfaceLine(*texts[i])); // the captions in the interface language
    }
}

// The placed profile pieces of the current bar: their lengths and weight.
struct TBarFigures {
    bool profile = false;  // a placed piece of the layout has its profile record
    double used = 0.0;     // the pieces' lengths with one kerf each (mm)
    double pieces = 0.0;   // the pieces' lengths (mm)
    double weight = 0.0;   // kg
};

} // namespace

double SceneUnitsPerPixel(const TNestingSession& s)
{
    const TZoomController* z = s.zoomController;
    if (!z || z->FViewportHeight <= 0 || !(z->FZoomLevel > 0.0f))
        return 0.0;
    return 2.0 / (static_cast<double>(z->FZoomLevel) * z->FViewportHeight);
}

double TextRowStep(const TNestingSession& s, double fallback)
{
    const double units = SceneUnitsPerPixel(s);
    return units > 0.0 && s.textFontSize > 0 ? 1.5 * s.textFontSize * units : fallback;
}

int SheetInfoTextPixels(const TNestingSession& s)
{
    size_t longest = 0;
    for (const std::string* text : InfoTexts(s)) {
        const std::string shown = Trimmed(InterfaceLine(*text));
        // Characters, not bytes: a translated caption may hold letters of several bytes.
        const size_t chars = static_cast<size_t>(
            std::count_if(shown.begin(), shown.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        longest = std::max(longest, chars);
    }
    if (longest == 0 || s.textFontSize <= 0)
        return 0;
    // A wide face's mean advance is about 0.65 of its height; a few pixels of margin.
    return static_cast<int>(std::ceil(0.65 * s.textFontSize * static_cast<double>(longest))) + 8;
}

double SectionMassPerMetre(const TProfileLayoutParameters& r, double density)
{
    const double H = r.profileHeight, W = r.profileWidth, tf = r.thicknessFlange, tw = r.thicknessWeb;
    const double R = r.webRadius;
    double area = 0.0; // mm2
    const std::string& type = r.profileType;
    if (type == "I")
        area = 2.0 * W * tf + (H - 2.0 * tf) * tw + (4.0 - std::numbers::pi) * R * R;
    else if (type == "U")
        area = 2.0 * W * tf + (H - 2.0 * tf) * tw + (2.0 - std::numbers::pi / 2.0) * R * R;
    else if (type == "M")
        area = 2.0 * tw * (H + W - 2.0 * tw);
    else if (type == "RU")
        area = std::numbers::pi * tw * (H - tw);
    const double kgm = area * 1e-6 * density;
    return std::isfinite(kgm) && kgm > 0.0 ? kgm : 0.0;
}

double ProfileBarLeft(double barLength, double lastCutX)
{
    if (!(barLength > 0.0) || !std::isfinite(barLength) || !std::isfinite(lastCutX))
        return 0.0;
    return barLength - std::clamp(lastCutX, 0.0, barLength);
}

BarUtilisation ProfileBarUtilisation(double piecesWithKerf, double barLength)
{
    BarUtilisation u;
    if (!(barLength > 0.0) || !std::isfinite(barLength) || !std::isfinite(piecesWithKerf))
        return u;
    const double used = std::clamp(piecesWithKerf, 0.0, barLength);
    u.percent = static_cast<int>(std::nearbyint(100.0 * used / barLength));
    u.left = barLength - used;
    return u;
}

std::string AreaReportNumber(double value)
{
    if (!std::isfinite(value)) return "0.00";
    std::array<char, 64> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific, 7);
    double rounded = value;
    std::from_chars(buf.data(), r.ptr, rounded);
    r = std::to_chars(buf.data(), buf.data() + buf.size(), rounded, std::chars_format::fixed, 2);
    std::string text(buf.data(), r.ptr);
    if (text == "-0.00") text = "0.00";
    return text;
}

double RightmostNestedX(const TNestingSession& s, const PartsContoursList& ASet)
{
    if (ASet.empty()) return 0.0;
    double best = kNoNestedPartX;
    bool any = false;
    const int n = std::min<int>(s.AllLoadedPartsCount, static_cast<int>(ASet.size()));
    for (int p = 0; p < n && ValidPartIndex(p); ++p) {
        if (!IsLive(s, p) || s.outOfSheetPatternIndex[static_cast<size_t>(p)]) continue;
        const TContour* outer = ContourAt(ASet, p, 0);
        if (!outer) continue;
        double end = 0.0;
        bool anyPoint = false;
        for (const auto& pt : *outer) {
            end = anyPoint ? std::max(end, pt.X) : pt.X;
            anyPoint = true;
        }
        if (!anyPoint) continue;
        // A final cut line beyond the piece's end: its kerf, centred on the line, starts at
        // the end, so the bar is used up to as far beyond the line.
        const double pieceEnd = end;
        const size_t contours = std::min(ASet[static_cast<size_t>(p)].size(), static_cast<size_t>(MAX_CONTOURS));
        for (size_t c = 1; c < contours; ++c) {
            const TContour* line = ASet[static_cast<size_t>(p)][c].get();
            if (line && line->Count() == 2 && s.partsContoursListFinalCutLinesExportDXF[static_cast<size_t>(p)][c]
                && std::isfinite((*line)[0].X) && (*line)[0].X > pieceEnd)
                end = std::max(end, 2.0 * (*line)[0].X - pieceEnd);
        }
        best = any ? std::max(best, end) : end;
        any = true;
    }
    return best;
}

// The area and weight texts the print picture takes, emptied when nothing is measured.
static void ClearAreaPrintTexts(TNestingSession& s)
{
    s.ClearAreaFigureTexts();
}

int CalculateAreaWeight(TNestingSession& s, const std::string& AMode, TPainter* drawInto, TAreaReport& out)
{
    s.krajnjaTockaDesnoNESTING_X = 0.0;
    s.krajnjaTockaDesnoPROFILE_NESTING_X = 0.0;
    const double irregularArea = s.irregularSheet.empty() ? 0.0 : PolygonAreaForArray(s.irregularSheet);

    const int loaded = std::min<int>(s.AllLoadedPartsCount, MAX_PARTS);
    int placed = 0;
    for (int p = 0; p < loaded; ++p) {
        if (!IsLive(s, p) || !ItemCenterInTable(s, p)) continue;
        s.outOfSheetPatternIndex[static_cast<size_t>(p)] = false;
        ++placed;
    }
    if (placed == 0) {
        // Nothing on the sheet: every place that shows the figures shows zero, none keeps
        // the figures of a layout that is gone.
        const bool metricUnits = s.MeasurementSystem != "IMPERIAL";
        out.memUtilisationReport = std::vector<std::string>{};
        out.lblApproximateArea = AreaReportNumber(0.0) + "  " + (metricUnits ? "m2" : "yd2");
        out.lblApproximateItemsWeight = AreaReportNumber(0.0) + "  " + (metricUnits ? "kg" : "lb");
        out.lblScrapMaterial = std::string();
        out.lblUtilisation = std::string("0 %   ");
        s.ItemsAproximateWeight = 0.0;
        ClearAreaPrintTexts(s);
        if (metricUnits) s.ShowAlertInfo_111("Utilisation: " + *out.lblUtilisation);
        return 0;
    }

    double partsArea = 0.0, rightmost = 0.0, topmost = 0.0;
    // Sum of area x thickness (mm3): a tube or pipe made by a designer weighs as a plate of
    // its own wall, every other part as a plate of the sheet.
    double partsVolume = 0.0;
    const auto plateThickness = [&s](int k) {
        const double wall = s.partsWallThickness[static_cast<size_t>(k)];
        return wall > 0.0 && std::isfinite(wall) ? wall : s.MaterialThickiness;
    };
    TBarFigures bar;
    const bool profilesType = UpperText(s.NESTING_TYPE) == "PROFILES";
    const double kerf =
        s.settingsMirror && std::isfinite(s.settingsMirror->edKerfWidth) ? std::max(0.0, s.settingsMirror->edKerfWidth)
                                                                         : 0.0;
    const int parts = std::min<int>(static_cast<int>(s.partsContoursList.size()), MAX_PARTS);
    for (int k = 0; k < parts; ++k) {
        const auto& params = s.partsContoursListDXFParams[static_cast<size_t>(k)];
        const TContour* outer = OuterContour(s, k);
        if (params.FileName.empty() || params.tableID != s.currTableID || !outer || !IsLive(s, k) ||
            !ItemCenterInTable(s, k))
            continue;
        for (const auto& pt : *outer) {
            if (s.tableSheetRotationPos)
                topmost = std::max(topmost, pt.Y);
            else
                rightmost = std::max(rightmost, pt.X);
        }
        // The parts as cut: a part nested in another part's hole is steel of its own, the
        // hole is not.
        const double area = PartAreaAsCut(s, s.partsContoursList, k);
        partsArea += area;
        partsVolume += area * plateThickness(k);
        // A profile piece counts by its length along the bar and its mass per metre.
        const TProfileLayoutParameters* record =
            static_cast<size_t>(k) < s.profilesLayoutsParameters.size() ? s.profilesLayoutsParameters[static_cast<size_t>(k)].get()
                                                                         : nullptr;
        if (profilesType && record) {
            TRectPoints r{};
            nadjiItemRect(s, k, r);
            double length = record->profileLength;
            if (!(length > 0.0) || !std::isfinite(length)) length = std::max(0.0, r.TopRight.X - r.BottomLeft.X);
            // Without a density in the settings the section is steel's, as the settings' default.
            const double density = s.MaterialDensity > 0.0 && std::isfinite(s.MaterialDensity) ? s.MaterialDensity : kSteelDensity;
            double kgm = record->massPerMetre > 0.0 ? record->massPerMetre : SectionMassPerMetre(*record, density);
            bar.profile = true;
            bar.pieces += length;
            bar.used += length + kerf;
            // A piece of no known section weighs as the plate it is unrolled to.
            bar.weight += kgm > 0.0 ? kgm * length / 1000.0
                                    : s.MaterialDensity * PolygonArea(outer) / 1000000.0 * plateThickness(k) / 1000.0;
        }
    }

    const bool metric = s.MeasurementSystem != "IMPERIAL";
    const double nestedX = s.tableSheetRotationPos ? 0.0 : RightmostNestedX(s, s.partsContoursList);
    if (metric) {
        s.krajnjaTockaDesnoNESTING_X = nestedX;
        const double finalScrap = s.settingsMirror ? s.settingsMirror->edFinalScrapDistance : 0.0;
        s.krajnjaTockaDesnoPROFILE_NESTING_X = finalScrap + nestedX;
    } else {
        s.krajnjaTockaDesnoNESTING_X = nestedX / kMillimetresPerInch;
    }

    out.lblApproximateArea = std::string();
    out.lblApproximateItemsWeight = std::string();
    // A bar's pieces are measured along the bar, not by the plate their outlines enclose:
    // a full layout's face contours may cover a channel's outline whole (no area as cut).
    if (partsArea <= 0.0 && !bar.profile) return 0;

    const double e = s.edgeDistance, d = s.MaterialDensity, th = s.MaterialThickiness;
    const double t = partsArea / 1000000.0;
    double weight = d * (partsVolume / 1000000.0) / 1000.0;
    double scrap = s.tableSheetRotationPos ? ((s.sheetWidth - 2 * e) * (topmost - e) - partsArea) / 1000000.0
                                           : ((s.sheetHeight - 2 * e) * (rightmost - e) - partsArea) / 1000000.0;
    if (AMode == "SHEET AREA") scrap = ((s.sheetWidth - 2 * e) * (s.sheetHeight - 2 * e) - partsArea) / 1000000.0;
    if (!s.irregularSheet.empty()) scrap = (irregularArea - partsArea) / 1000000.0;
    double scrapWeight = d * scrap * th / 1000.0;
    // A measured whole of parts plus scrap that is not positive (a layout beyond the
    // measured region) has no meaningful ratio.
    int utilisation = t + scrap > 0.0 ? static_cast<int>(std::nearbyint(100.0 * t / (t + scrap))) : 0;
    // A profile layout is measured along its bar (sheetWidth): the pieces with their kerf
    // over the bar, the bar left as scrap at the pieces' mass per metre.
    double barLeft = 0.0;
    if (bar.profile) {
        const BarUtilisation u = ProfileBarUtilisation(bar.used, s.sheetWidth);
        utilisation = u.percent;
        // The scrap is the bar left beyond the layout's last cut (RightmostNestedX counts a
        // final cut's kerf), wherever the pieces lie along the bar: gaps between pieces and
        // the free start are no offcut one can take away.
        barLeft = s.tableSheetRotationPos ? u.left : ProfileBarLeft(s.sheetWidth, nestedX);
        weight = bar.weight;
        scrapWeight = bar.pieces > 0.0 ? bar.weight / bar.pieces * barLeft : 0.0;
    }

    const std::string areaUnit = metric ? "m2" : "yd2";
    const std::string weightUnit = metric ? "kg" : "lb";
    const double shownArea = metric ? t : t * kSquareMetresToSquareYards;
    const double shownWeight = metric ? weight : weight * kKilogramsToPounds;
    s.ItemsAproximateWeight = shownWeight;

    s.AproximateItemsAreaCaptionPrintStr = "Approximate parts area" + Spaces(22);
    s.AproximateItemsAreaPrintStr = AreaReportNumber(shownArea) + Spaces(22);
    s.AproximateItemsAreaUnitPrintStr = areaUnit + Spaces(3);
    s.AproximateItemsWeightCaptionPrintStr = "Approximate parts weight" + Spaces(24);
    s.AproximateItemsWeightPrintStr = AreaReportNumber(shownWeight) + Spaces(22);
    s.AproximateItemsWeightUnitPrintStr = weightUnit + Spaces(3);
    if (drawInto) DrawInfoTexts(s, *drawInto);

    out.lblApproximateArea = Trimmed(s.AproximateItemsAreaPrintStr) + "  " + areaUnit;
    out.lblApproximateItemsWeight = Trimmed(s.AproximateItemsWeightPrintStr) + "  " + weightUnit;
    out.lblScrapMaterial =
        metric ? AreaReportNumber(scrap) + " m2" + "    " + AreaReportNumber(scrapWeight) + " kg"
               : AreaReportNumber(scrap * kSquareMetresToSquareYards) + " yd2" + "    " +
                     AreaReportNumber(scrapWeight * kKilogramsToPounds) + " lb";
    if (bar.profile)
        out.lblScrapMaterial =
            metric ? AreaReportNumber(barLeft / 1000.0) + " m" + "    " + AreaReportNumber(scrapWeight) + " kg"
                   : AreaReportNumber(barLeft / kMillimetresPerFoot) + " ft" + "    " +
                         AreaReportNumber(scrapWeight * kKilogramsToPounds) + " lb";
    out.lblUtilisation = std::to_string(utilisation) + " %   ";

    std::vector<std::string> memo;
    if (AMode == "NESTING AREA" || AMode == "SHEET AREA") {
        memo = {AMode,
                "",
                "Approximate parts area: " + *out.lblApproximateArea,
                "",
                "Approximate parts weight: " + *out.lblApproximateItemsWeight,
                "",
                "Scrap area: " + *out.lblScrapMaterial,
                "",
                "Utilisation: " + *out.lblUtilisation};
        if (bar.profile) {
            memo[6] = "Scrap (bar left): " + *out.lblScrapMaterial;
            const double unit = metric ? 1000.0 : kMillimetresPerFoot;
            const std::string lengthUnit = metric ? " m" : " ft";
            memo.insert(memo.end() - 1, {"Pieces along the bar (kerf included): " + AreaReportNumber(bar.used / unit) +
                                             lengthUnit + " of " + AreaReportNumber(s.sheetWidth / unit) + lengthUnit,
                                         ""});
        }
    }
    if (metric) s.ShowAlertInfo_111("Utilisation: " + *out.lblUtilisation);
    out.memUtilisationReport = std::move(memo);
    if (!s.scrapSheetContourNesting.empty()) out.lblScrapMaterial = std::string("-----");
    return utilisation;
}

std::vector<std::string> SheetFigureLines(TNestingSession& s, TAreaReport& out)
{
    const int utilisation = CalculateAreaWeight(s, "NESTING AREA", nullptr, out);
    int onSheet = 0;
    const int loaded = std::min<int>(s.AllLoadedPartsCount, MAX_PARTS);
    for (int p = 0; p < loaded; ++p) {
        const auto& params = s.partsContoursListDXFParams[static_cast<size_t>(p)];
        if (IsLive(s, p) && ItemCenterInTable(s, p) && (params.FileName.empty() || params.tableID == s.currTableID))
            ++onSheet;
    }
    const auto shown = [](const std::optional<std::string>& text) { return text ? *text : std::string("0.00"); };
    return {"Parts on the sheet: " + std::to_string(onSheet),
            "Parts area (as cut): " + shown(out.lblApproximateArea),
            "Parts weight (as cut): " + shown(out.lblApproximateItemsWeight),
            "Utilisation: " + std::to_string(utilisation) + " %"};
}

void DrawSheetInfoText(TNestingSession& s, TPainter& p)
{
    if (s.AllLoadedPartsCount == 0) {
        ClearAreaPrintTexts(s);
    }
    DrawInfoTexts(s, p);
}
