#include "canvas/SheetView.h"

#include "canvas/AreaReport.h"
#include "canvas/LayoutDrawing.h"
#include "canvas/PartNumbers.h"
#include "geometry/BoundingRect.h"
#include "geometry/ArcTessellation.h"
#include "geometry/PolygonTests.h"
#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/DebugOutput.h"
#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"
#include "view/Painter.h"
#include "view/ZoomController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iterator>
#include <string>

namespace {

// A failed step's message, kept for the caller to show after the pass (never a box inside it).
void MessageAfterPass(const TSheetViewEnvironment& env, const std::string& text)
{
    if (env.messagesAfterPass)
        env.messagesAfterPass->push_back(text);
    else
        DebugOutput("Paint: " + text);
}

constexpr double kGridStep = 20.0;
constexpr uint16_t kFrameStipple = 0x1C47;
const char* const kProcessing = "Processing items";
const char* const kLoading = "Loading items";

bool Trimmed(const TNestingSession& s, const char* tool) { return TrimSpaces(s.CurrFunction) == tool; }

void Line(TPainter& p, double x1, double y1, double x2, double y2)
{
    const TVertex2 v[2] = {{x1, y1}, {x2, y2}};
    p.Draw(TPrimitive::Lines, v, 2);
}

void Cross(TPainter& p, double cx, double cy, double half)
{
    const TVertex2 v[4] = {{cx + half, cy}, {cx - half, cy}, {cx, cy - half}, {cx, cy + half}};
    p.Draw(TPrimitive::Lines, v, 4);
}

void ClosedRect(TPainter& p, double x1, double y1, double x2, double y2)
{
    const TVertex2 v[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    p.Draw(TPrimitive::LineStrip, v, 5);
}

// An alert line at a window position, its raster position the unprojected point.
void AlertText(TNestingSession& s, TPainter& p, int x, int y, const std::string& text, double r, double g, double b)
{
    p.SetLineWidth(1.0);
    worldCoordinate(s, x, y);
    p.SetColor(r, g, b);
    p.SetRasterPos(s.worldXYZ.X, s.worldXYZ.Y);
    p.PrintText(InterfaceLine(text)); // shown in the interface language
}

// The window pixel the alert lines start at: just above the sheet's upper left corner, where
// no part lies (the parts left beside the sheet are stacked from its top edge down to its left
// and under it); the view's fixed place (30, 80) while the sheet's top lies too close to the
// view's top for a line of text.
constexpr int kAlertLineHeight = 16;
constexpr int kAlertGap = 6;

struct TAlertPlace {
    int x = 30, y = 80;
};

TAlertPlace AlertPlace(const TNestingSession& s)
{
    TAlertPlace at;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!s.zoomController || !s.zoomController->SceneToWindow(0.0, 0.0, x0, y0)
        || !s.zoomController->SceneToWindow(s.sheetWidth, -s.sheetHeight, x1, y1))
        return at;
    const double top = std::min(y0, y1), left = std::min(x0, x1);
    if (!std::isfinite(top) || !std::isfinite(left) || top - kAlertGap < kAlertLineHeight)
        return at;
    at.x = static_cast<int>(std::lround(std::max(4.0, left)));
    at.y = static_cast<int>(std::lround(top - kAlertGap));
    return at;
}

bool NumberingOn(const TNestingSession& s) { return s.settingsMirror && s.settingsMirror->ckckEnablePartsNumeration; }

// The circle generator's strip sent through the painter.
class TPainterArcDrawer final : public TArcDrawer {
public:
    explicit TPainterArcDrawer(TPainter& p) : p_(p) {}
    void BeginLineStrip(float width, double R, double G, double B) override
    {
        p_.SetLineWidth(width);
        p_.SetColor(R, G, B);
        v_.clear();
    }
    void Vertex(float x, float y) override { v_.push_back(TVertex2{x, y}); }
    void EndLineStrip() override { p_.Draw(TPrimitive::LineStrip, v_.data(), v_.size()); }

private:
    TPainter& p_;
    std::vector<TVertex2> v_;
};

std::string TwoDecimals(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    // The C library formats with the process locale's separator; the view shows ".".
    for (char* c = buf; *c; ++c)
        if (*c == ',')
            *c = '.';
    return buf;
}

void RunHook(const std::function<void(TPainter&)>& hook, TPainter& p)
{
    if (hook)
        hook(p);
}

void Fill(const std::function<void(TPainter&, bool)>& hook, TPainter& p, bool inColour)
{
    if (hook)
        hook(p, inColour);
}

} // namespace

std::string UsedLengthText(double value) { return TwoDecimals(value); }

namespace {

// The texts under the sheet (a bar in the profiles mode) lie in rows of their own below its
// outer frame and any part lying there, whatever the zoom: the used length, the profile
// layout's length, then the help texts. A row is a line and a half of the view's text;
// without a view, 90 units.
constexpr double kUnderSheetFrame = 90.0;
constexpr double kUnderSheetRowFallback = 90.0;

bool UsedLengthShown(const TNestingSession& s) { return s.krajnjaTockaDesnoNESTING_X > 0.0 && !s.tableSheetRotationPos; }

bool ProfileLengthShown(const TNestingSession& s)
{
    return UpperText(s.NESTING_TYPE) == "PROFILES" && s.krajnjaTockaDesnoPROFILE_NESTING_X > 0.0
           && !s.tableSheetRotationPos;
}

// How far below the sheet's lower edge the parts under it reach (the row of parts left
// beside the sheet): the texts begin below them (scene units, 0 when none lies there).
double PartsUnderTheSheet(const TNestingSession& s)
{
    double lowest = 0.0;
    const size_t n = std::min(s.partsContoursList.size(), static_cast<size_t>(MAX_PARTS));
    for (size_t p = 0; p < n; ++p) {
        if (p < s.deletedPatternIndex.size() && s.deletedPatternIndex[p] != -1)
            continue;
        TRectPoints r{};
        if (!nadjiItemRect(s, static_cast<int>(p), r) || !(r.BottomLeft.Y < 0.0) || !(r.TopRight.X > 0.0))
            continue;
        if (std::isfinite(r.BottomLeft.Y))
            lowest = std::max(lowest, -r.BottomLeft.Y);
    }
    return lowest;
}

// Where the rows under the sheet begin (scene y).
double UnderSheetTop(const TNestingSession& s) { return std::max(kUnderSheetFrame, PartsUnderTheSheet(s)); }

double UnderSheetRowY(const TNestingSession& s, double top, int row)
{
    return top + row * TextRowStep(s, kUnderSheetRowFallback);
}

// The first row of the help texts: after the length rows shown.
int FirstHelpRow(const TNestingSession& s) { return 1 + (UsedLengthShown(s) ? 1 : 0) + (ProfileLengthShown(s) ? 1 : 0); }

// A length marker: the dashed line from the sheet's top down to just above its text, and
// the text in its row.
void LengthMarker(const TNestingSession& s, TPainter& p, double x, double top, int row, double textR, double textG,
                  double textB, double lineR, double lineG, double lineB, const std::string& text)
{
    const double y = UnderSheetRowY(s, top, row);
    p.SetColor(textR, textG, textB);
    p.SetRasterPos(x, y);
    p.PrintText(text);
    p.SetLineWidth(1.0);
    p.SetColor(lineR, lineG, lineB);
    p.BeginStipple(1, kFrameStipple);
    Line(p, x, -(s.sheetHeight - 10.0), x, y - 0.75 * TextRowStep(s, kUnderSheetRowFallback));
    p.EndStipple();
}

// The longest help under the sheet: the Select tool's five lines.
constexpr int kLongestHelp = 5;

} // namespace

TUnderSheetReach UnderSheetTextsReach(const TNestingSession& s)
{
    TUnderSheetReach r;
    // The last line's baseline, and a fifth of a row for its descenders.
    const double rows = FirstHelpRow(s) + kLongestHelp - 1 + 0.2;
    r.scene = UnderSheetTop(s);
    if (s.textFontSize > 0)
        r.pixels = rows * 1.5 * s.textFontSize;
    return r;
}

void worldCoordinate(TNestingSession& s, int X, int Y)
{
    if (!s.DC || !s.RC || !s.zoomController)
        return;
    double x = 0.0, y = 0.0;
    if (!s.zoomController->WindowToScene(X, Y, x, y))
        return;
    s.worldXYZ = TNestingSession::TWorldPoint{x, y, 0.0};
    s.worldMMXYZ = s.worldXYZ;
}

void DrawScene(TNestingSession& s, TPainter& p)
{
    if (s.CurrFunction == "Print")
        p.SetClearColor(0.9, 0.9, 0.9, 1.0);
    else
        p.SetClearColor(0.05, 0.05, 0.15, 1.0);
    p.ClearBuffers();
    if (s.zoomController)
        s.zoomController->ApplyTransformation(p);
    p.SetDepthTest(false);
}

void BuildSheetGrid(const TNestingSession& s, TDrawList& out)
{
    const double step = (s.MeasurementSystem == "METRIC" || s.MeasurementSystem == "IMPERIAL") ? kGridStep : 0.0;
    if (!(step > 0.0) || !std::isfinite(s.sheetWidth))
        return;
    const double n = std::nearbyint(s.sheetWidth / step);
    if (!(n >= 2.0))
        return;
    // Drawn in the sheet colour set before it.
    out.Begin(TPrimitive::Lines, TDrawColour{}, 1.0, /*setsColour=*/false);
    for (double i = 1; i <= n - 1; ++i) {
        out.Vertex(i * step, 0.0);
        out.Vertex(i * step, -s.sheetHeight);
    }
}

void nacrtajStol(TNestingSession& s, TPainter& p)
{
    s.ratioTableRight = s.sheetWidth;
    s.ratioTableBottom = s.sheetHeight;
    const double W = s.ratioTableRight, H = s.ratioTableBottom;

    p.SetLineWidth(1.0);
    if (s.isSheetCamDXF)
        p.SetColor(0.13, 0.15, 0.05);
    else
        p.SetColor(0.2, 0.2, 0.1);
    p.EnableLineSmoothing(true);

    // No stock chosen yet (profiles mode before its bar): nothing to draw but the axes.
    const bool stock = s.stockChosen;
    // 5. Grid.
    if (stock && s.CurrFunction != "Print") {
        TDrawList grid;
        BuildSheetGrid(s, grid);
        SendDrawList(grid, p);
    }
    if (stock) {
        // 6. Sheet outline.
        p.SetLineWidth(3.0);
        p.SetColor(0.2, 0.6, 0.7);
        ClosedRect(p, 0.0, 0.0, W, -H);
        // 7. Edge-distance frame.
        const double e = s.edgeDistance;
        p.SetLineWidth(1.0);
        p.SetColor(0.1, 0.4, 0.6);
        p.BeginStipple(1, kFrameStipple);
        ClosedRect(p, e, -e, W - e, -H + e);
        p.EndStipple();
        // 8. Outer frame.
        p.SetColor(0.3, 0.3, 0.1);
        ClosedRect(p, -40.0, 40.0, W + 40.0, -H - 40.0);
    }
    // 9. Axis cross at the sheet corner.
    p.SetColor(0.0, 0.7, 0.0);
    Line(p, 0.0, -200.0, 0.0, 200.0);
    p.SetColor(0.7, 0.0, 0.0);
    Line(p, 200.0, 0.0, -200.0, 0.0);
    // 10. Cursor cross (dim while the button is not released).
    worldCoordinate(s, s.currentMousePos.X, s.currentMousePos.Y);
    const double cx = s.worldXYZ.X, cy = s.worldXYZ.Y;
    if (!Trimmed(s, kProcessing) && s.CurrFunction != "Zoom" && !s.rightButtonPressed) {
        if (s.leftButtonPressedDown) {
            p.SetLineWidth(1.0);
            p.SetColor(0.2, 0.7, 0.9);
            Cross(p, cx, cy, 100.0);
            if (!s.leftButtonPressedUp) {
                p.SetColor(0.2, 0.3, 0.4);
                Cross(p, cx, cy, 100.0);
            }
        }
    }
    // 11. Used length of the sheet.
    const double top = UsedLengthShown(s) || ProfileLengthShown(s) ? UnderSheetTop(s) : 0.0;
    int row = 1;
    if (UsedLengthShown(s)) {
        const double u = s.krajnjaTockaDesnoNESTING_X;
        const double ux = s.MeasurementSystem == "IMPERIAL" ? u * 25.4 : u;
        LengthMarker(s, p, ux, top, row++, 0.3, 0.3, 0.3, 0.25, 0.25, 0.25, UsedLengthText(u));
    }
    // 12. Profile layouts.
    if (ProfileLengthShown(s)) {
        const double pl = s.krajnjaTockaDesnoPROFILE_NESTING_X;
        LengthMarker(s, p, pl, top, row++, 0.8, 0.8, 0.2, 0.85, 0.85, 0.25, UsedLengthText(pl));
    }
}

void DrawCursorMark(TNestingSession& s, TPainter& p)
{
    s.ratioTableRight = s.sheetWidth;
    s.ratioTableBottom = s.sheetHeight;
    worldCoordinate(s, s.currentMousePos.X, s.currentMousePos.Y);
    const double cx = s.worldXYZ.X, cy = s.worldXYZ.Y;
    if (Trimmed(s, kProcessing) || s.CurrFunction == "Zoom" || s.rightButtonPressed)
        return;
    if (s.leftButtonPressedDown) {
        p.SetLineWidth(1.0);
        p.SetColor(0.2, 0.8, 0.9);
        Cross(p, cx, cy, 100.0);
        if (s.leftButtonPressedUp) {
            p.SetColor(0.2, 0.3, 0.4);
            Cross(p, cx, cy, 100.0);
        }
    }
}

void PaintProgressSnapshot(TNestingSession& s, TPainter& p, const TDrawList& snapshot)
{
    DrawScene(s, p);
    nacrtajStol(s, p);
    SendDrawList(snapshot, p);
    p.Present();
}

void FormPaintPass(TNestingSession& s, TPainter& p, const TSheetViewEnvironment& env)
{
    // Entry checks.
    if (env.gCodeSaveMode)
        return;
    if (!s.DC || !s.RC)
        return;
    if (env.makeCurrent && !env.makeCurrent())
        return;
    if (Trimmed(s, kProcessing) && !s.newUtilisationResult && s.onPaintCounter >= 2 && !s.DRAW_TEST)
        return;
    if (s.blockCuttingPreviewPaint)
        return;
    s.IsBeamLayoutNestingType = UpperText(s.NESTING_TYPE) == "PROFILES";
    if (s.FDuplicateInProgress)
        return;

    const TCanvasOptions options = CanvasOptionsOf(s, env.colours);
    const TSheetViewHooks& hooks = env.hooks;
    // The alert lines are written by workers too: one consistent copy for the pass.
    const TNestingSession::TAlertLines alerts = s.AlertLines();

    // The loading and processing pass.
    const bool processing = Trimmed(s, kProcessing);
    const bool loading = Trimmed(s, kLoading);
    if ((!s.DRAW_TEST && processing) || s.newUtilisationResult || loading) {
        DrawScene(s, p);
        nacrtajStol(s, p);
        nacrtajPatternsLayoutProvjera(s, p, options);
        const TAlertPlace at = AlertPlace(s);
        if (loading && !alerts.loading.empty())
            AlertText(s, p, at.x, at.y, alerts.loading, 0.4, 0.5, 0.6);
        if ((s.onPaintCounter <= 1 || s.newUtilisationResult) && !alerts.line111.empty())
            AlertText(s, p, at.x, at.y, alerts.line111, 0.4, 0.5, 0.6);
        if (!loading && s.onPaintCounter <= 1 && !alerts.line222.empty())
            AlertText(s, p, at.x + 170, at.y, alerts.line222, 0.5, 0.5, 0.5);
        if (!loading && s.onPaintCounter >= 3 && s.ASomeDLLStillRuning)
            AlertText(s, p, at.x + 170, at.y, alerts.line222, 0.5, 0.5, 0.5);
        p.Present();
        if (processing) {
            ++s.onPaintCounter;
            s.alreadyPainted = true;
            s.newUtilisationResult = false;
        }
    }
    if (loading)
        return;
    if (processing && !s.DRAW_TEST)
        return;

    // The normal pass.
    const std::string& tool = s.CurrFunction;
    const bool print = tool == "Print";
    const bool zoom = tool == "Zoom";
    // Drawing state 2 shows the nested parts alone (the show/hide command's hidden state, the
    // print and export pictures): the outlines of every part, loose ones and those of other
    // sheets included, are left out and step 4 draws the parts placed on the current sheet.
    // A profile layout is always drawn whole.
    const bool nestedOnly = s.loadingItemsDraw == 2 && !s.IsBeamLayoutNestingType;
    // 1.
    DrawScene(s, p);
    nacrtajStol(s, p);
    if (!nestedOnly)
        nacrtajPatternsLayoutProvjera(s, p, options);
    // 2.
    if (!s.nestingTNInProgress && Trimmed(s, "Scanning part geometry...")) {
        try {
            RunHook(hooks.ScanPartsSelfIntersection, p);
        } catch (const std::exception&) {
            MessageAfterPass(env, "PartsGeometryCheck Error-4644");
        }
        p.Present();
        return;
    }
    // 3.
    if (print)
        RunHook(hooks.DrawSheetInfoText, p);
    // 4.
    const bool numbering = NumberingOn(s);
    switch (s.loadingItemsDraw) {
    case 1:
        Fill(hooks.DrawNotNestedPartsFill, p, !print);
        if (numbering)
            nacrtajBrojeveForNotNested(s, p);
        break;
    case 2:
        if (!env.deleteNestedPartsDialogShown)
            Fill(hooks.DrawNestedPartsFill, p, !print && s.selectedPartsList.empty());
        if (zoom)
            DrawNestedPartsZoom(s, p, options);
        else if (!s.IsBeamLayoutNestingType)
            DrawNestedParts(s, p, options);
        if (numbering)
            nacrtajBrojeve(s, p);
        break;
    case 3:
        Fill(hooks.DrawNestedPartsFill, p, !print);
        if (numbering)
            nacrtajBrojeveForNotNested(s, p);
        nacrtajPatternsLayoutProvjera(s, p, options);
        if (s.DRAW_TEST)
            RunHook(hooks.nacrtajPartSimilarVertecesTEST, p);
        if (numbering)
            nacrtajBrojeve(s, p);
        break;
    case 4:
        DrawPartsOutlines(s, p, options);
        break;
    default:
        break;
    }
    // 5 to 7.
    if (tool != "Move" && !zoom && s.loadingItemsDraw == 0) {
        Fill(hooks.DrawNestedPartsFill, p, true);
        nacrtajPatternsLayoutProvjera(s, p, options);
    }
    if (zoom && !nestedOnly)
        nacrtajPatternsLayoutProvjera(s, p, options);
    if (s.IsBeamLayoutNestingType) {
        Fill(hooks.DrawNestedPartsFill, p, true);
        nacrtajPatternsLayoutProvjera(s, p, options);
    }
    // 8. Cutting preview.
    if (!zoom) {
        if (s.cuttingPreview && (s.loadingItemsDraw == 2 || s.loadingItemsDraw == 3) && !s.cuttOrderIndex.empty()
            && s.currCutOrderIndex >= 0)
            RunHook(hooks.DrawCutPreview, p);
        if (s.cuttingPreview && !s.cuttOrderIndex.empty()) {
            try {
                RunHook(hooks.DrawCutPreviewPath, p);
            } catch (const std::exception&) {
                MessageAfterPass(env, "Error - CutPath()");
            }
        }
    }
    // 9, 10.
    s.CanColorItems = false;
    if (!zoom)
        RunHook(hooks.DrawSheetInfoText, p);
    // 11.
    if (tool == "Rotate" && s.CurrIndex >= 0 && hooks.DrawRotationDials)
        hooks.DrawRotationDials(p, s.RotationCircleCenterX, -s.RotationCircleCenterY);
    // 12. Help texts.
    if (tool != kLoading && !s.nestingTNInProgress && s.AllLoadedPartsCount >= 1) {
        static const char* const kSelect[] = {"Focus on part - double click", "Zoom in/out - mouse wheel",
                                              "Reset sheet position - `Esc` key", "Move sheet - drag outside of the sheet",
                                              "Multiselect - drag inside of the sheet"};
        static const char* const kMove[] = {"Rotate - `R` key or double click item + mouse wheel",
                                            "Smooth move - `Ctrl` key + Arrow", "Duplicate - `D` key",
                                            "Stop auto-adjustment mode - `M` key"};
        static const char* const kRotate[] = {"Faster rotation - mouse wheel + `Shift` key",
                                              "Stop rotation - click on area or press `M` key",
                                              "90 rotation - press `F1` key"};
        const char* const* texts = nullptr;
        int count = 0;
        static_assert(std::size(kSelect) == kLongestHelp);
        if (s.CurrIndex == -1 && tool == "Select")
            texts = kSelect, count = kLongestHelp;
        else if (s.CurrIndex >= 0 && tool == "Move")
            texts = kMove, count = 4;
        else if (s.CurrIndex >= 0 && tool == "Rotate")
            texts = kRotate, count = 3;
        if (count > 0)
            p.SetColor(0.3, 0.4, 0.5);
        const int first = FirstHelpRow(s);
        const double top = count > 0 ? UnderSheetTop(s) : 0.0;
        for (int i = 0; i < count; ++i) {
            p.SetRasterPos(30.0, UnderSheetRowY(s, top, first + i));
            p.PrintText(InterfaceText(std::string(texts[i])));
        }
    }
    // 13. Rectangle selection.
    if (env.workersExist && !env.workerRunning && tool == "Select" && s.selectionRectVisible) {
        const double x1 = s.selectionRectStart.X, y1 = s.selectionRectStart.Y;
        const double x2 = s.selectionRectEnd.X, y2 = s.selectionRectEnd.Y;
        if (x1 != 0.0 && x1 != -1.0 && y1 != 0.0 && y1 != -1.0 && !NoPartInsideTable(s)) {
            p.SetLineWidth(1.0);
            p.SetColor(0.9, 0.5, 0.3);
            ClosedRect(p, x1, -y1, x2, -y2);
        }
    }
    // 14. Adjustment points of an irregular sheet.
    if (!s.irregularSheet.empty() && !s.irregularAdjustmentPoints.empty()) {
        TPainterArcDrawer drawer(p);
        for (size_t i = 0; i < s.irregularAdjustmentPoints.size(); ++i) {
            const TTocka q = s.irregularAdjustmentPoints[i];
            TockePatternsLayouts discarded;
            nacrtajKruznicuOdZadanogKutaDoZadanogKuta(s, 0.0, 360.0, q.X, -q.Y, 10.0, 10, 0.2, 0.8, 0.8, 0.0, true,
                                                      "CIRCLE", discarded, &drawer);
            if (print)
                p.SetColor(0.3, 0.3, 0.5);
            else
                p.SetColor(env.colours.focusedPart.r, env.colours.focusedPart.g, env.colours.focusedPart.b);
            double dx = 0.0, mX = -2.0, mY = -1.0;
            if (i == 0)
                dx = 200.0, mX = 1.0, mY = 2.0;
            else if (i == 1)
                dx = -50.0, mX = 1.0, mY = 2.0;
            else if (i == 2)
                dx = 0.0, mX = 1.0, mY = 2.0;
            p.SetRasterPos(q.X - dx, 35.0 * mX - q.Y);
            p.PrintText("X: " + TwoDecimals(q.X));
            p.SetRasterPos(q.X - dx, 35.0 * mY - q.Y);
            p.PrintText("Y: " + TwoDecimals(q.Y));
        }
    }
    // 15, 16, 18. Debug views.
    if (s.DRAW_TEST) {
        try {
            RunHook(hooks.DrawTestViews, p);
        } catch (const std::exception&) {
            // The debug views only show state; a failure there ends them, not the pass.
        }
    }
    // 17. Alert lines.
    if (!processing && !s.nestingTNInProgress) {
        const TAlertPlace at = AlertPlace(s);
        if (!alerts.line111.empty())
            AlertText(s, p, at.x, at.y, alerts.line111, 0.4, 0.5, 0.6);
        if (!alerts.line222.empty())
            AlertText(s, p, at.x + 170, at.y, alerts.line222, 0.5, 0.5, 0.5);
    }
    // 19.
    if (!processing && !Trimmed(s, "Rotate") && !Trimmed(s, "Zoom") && !s.nestingTNInProgress)
        DrawCursorMark(s, p);
    // 20.
    p.Present();
}
