#pragma once
// The area, weight and utilisation report of the sheet shown in the view: the parts' area
// and weight, the scrap area and weight and the utilisation in percent, for the labels of
// the main window, the utilisation report memo, the first alert line and the six texts
// drawn beside the sheet. Lengths are millimetres; the metric system reports m2 and kg,
// the imperial system yd2 and lb.
#include "model/GeometryTypes.h"

#include <optional>
#include <string>
#include <vector>

class TNestingSession;
class TPainter;
struct TProfileLayoutParameters;

// What the report shows in widgets the session does not hold. An unset field leaves its
// widget as it is; an empty string empties the label.
struct TAreaReport {
    std::optional<std::string> lblApproximateArea;
    std::optional<std::string> lblApproximateItemsWeight;
    std::optional<std::string> lblScrapMaterial;
    std::optional<std::string> lblUtilisation;
    // Set: the memo's new lines (empty: the memo is cleared).
    std::optional<std::vector<std::string>> memUtilisationReport;
};

// The number format of the report: rounded to 8 significant digits, then two decimals,
// "." and no grouping whatever the locale.
std::string AreaReportNumber(double value);

// The largest X of the outer contours of the parts of ASet below AllLoadedPartsCount that
// are live (deletedPatternIndex -1) and not flagged outOfSheetPatternIndex, whatever sheet
// they lie on; -50000 when there is no such part; 0 for an empty set. A profile piece's
// final cut line (two points, right of its outline) counts with its kerf: the bar reaches
// as far beyond the line as the line lies beyond the piece's end.
double RightmostNestedX(const TNestingSession& s, const PartsContoursList& ASet);

// The mass per metre (kg/m) of a profile's section from its sizes in the record and the
// density (kg/m3): I and U with their root fillets, M a rectangular and RU a round tube of
// web thickness; 0 for any other type or sizes that give no section.
double SectionMassPerMetre(const TProfileLayoutParameters& record, double density);

// The utilisation of a bar of barLength (mm) by pieces of piecesWithKerf (mm, their
// lengths with one kerf each): whole percent from 0 to 100 and the bar left (mm, never
// negative). A bar of no length gives 0 and 0.
struct BarUtilisation {
    int percent = 0;
    double left = 0.0;
};
BarUtilisation ProfileBarUtilisation(double piecesWithKerf, double barLength);

// The bar (barLength mm) left beyond the layout's last cut at lastCutX (RightmostNestedX):
// never negative nor more than the bar; 0 for a bar of no length.
double ProfileBarLeft(double barLength, double lastCutX);

// Computes the report for the current sheet and returns the utilisation in percent (0 when
// nothing is placed or the parts have no area). AMode: "NESTING AREA" (scrap measured on
// the used part of the sheet), "SHEET AREA" (on the whole usable sheet) or empty (labels
// and texts only, no memo lines). Writes the six print texts, ItemsAproximateWeight, the
// rightmost-X fields and, in the metric system, the alert line.
// With drawInto the texts are also drawn through that painter at once. A measured area of
// parts plus scrap that is not positive gives a utilisation of 0.
// With the nesting type "PROFILES", a layout whose placed pieces have their profile records
// is measured along its bar (sheetWidth long): utilisation ProfileBarUtilisation of the
// pieces' lengths (profileLength, else the frame's width) with one kerf (edKerfWidth) each,
// weight from each piece's mass per metre (the header's, else SectionMassPerMetre at the
// density, steel's 7850 kg/m3 when the settings give none; a piece
// of neither weighs as its unrolled plate), scrap the bar left at the pieces' mean mass per
// metre, shown in m (ft) and kg (lb).
// The scrap is the bar left beyond the layout's last cut (ProfileBarLeft of
// RightmostNestedX), so it follows where the pieces lie.
int CalculateAreaWeight(TNestingSession& s, const std::string& AMode, TPainter* drawInto, TAreaReport& out);

// The sheet's figures, one line each, as the print picture lists them under the sheet:
// "Parts on the sheet: N", "Parts area (as cut): A m2", "Parts weight (as cut): W kg" and
// "Utilisation: U %" (yd2 and lb in the imperial system). The figures are those of the
// "NESTING AREA" report, which this runs (its labels are returned in out).
std::vector<std::string> SheetFigureLines(TNestingSession& s, TAreaReport& out);

// The six texts beside the sheet at X = ratioTableRight + SheetInfoTextGap, one a row from
// the sheet's upper edge down, the rows a line and a half of the view's text apart (an empty
// row between the blocks); empties them first when no part is loaded. Area block
// (0.1, 0.9, 0.9), weight block (0.9, 0.5, 0.1); both (0, 0, 0.1) in the tool "Print".
void DrawSheetInfoText(TNestingSession& s, TPainter& p);

// The scene units of one view pixel; 0 without a view of some size.
double SceneUnitsPerPixel(const TNestingSession& s);
// The distance of two rows of the view's texts in scene units: a line and a half of the
// text (textFontSize pixels) whatever the zoom; fallback without a view or a text size.
double TextRowStep(const TNestingSession& s, double fallback);

// X of the texts beside the sheet beyond the drawn sheet's right edge (scene units).
inline constexpr double SheetInfoTextGap = 100.0;
// The view pixels the longest of the six texts beside the sheet takes (as shown, in the
// interface language, at the view's text size textFontSize; an estimate from the glyph
// height); 0 when there is no text or no text size yet.
int SheetInfoTextPixels(const TNestingSession& s);
