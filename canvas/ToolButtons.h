#pragma once
// The session side of the main window's tool buttons, zoom buttons, the sheet list's show
// all button and the tools palette's part commands. The window's handlers read their
// controls, call these and show the result. GUI thread.
#include <array>
#include <functional>
#include <string>

class TNestingSession;

// --- Rotate
inline constexpr const char* ProfilesRotationRefusedText = "Profiles rotation is not allowed.";
// Profile jobs refuse the Rotate tool unless a live part of the job is a designer's tube or
// pipe (JobHoldsDesignerPart).
bool RotationRefused(const TNestingSession& s);
// The Rotate tool: tool "Rotate", the wheel's zoom bookkeeping cleared, the step 1 degree.
void EnterRotateTool(TNestingSession& s);
// One turn of the focused part by angle degrees about the rotation dial's centre (its
// contours with kerf-check contours, centres, fills and vertex contour); the angle becomes
// the rotation step. Nothing without a focused part or for an angle that is not finite.
void RotateFocusedPartBy(TNestingSession& s, double angle);

// --- Inverse
// Mirrors the focused part in both contour sets, then the Move tool and, with a focused
// part, its overlap re-test. Without a focused part only the tool changes.
void InverseFocusedPart(TNestingSession& s);

// --- Zoom buttons
inline constexpr int ZoomButtonDelta = 30;
// One tick of the held zoom button: zoom in (zoomingState 0) or out by 1.1^(+-0.625)
// within the wheel's zoom bounds; tool "Zoom".
void ZoomStep(TNestingSession& s);

// --- Show all
// Toggles the drawing state between the nested parts' fills and the layout (3 after 2 or
// 5, else 2), prepares the parts again outside profile jobs (prepare; its exceptions are
// swallowed) and resets the view: the whole sheet with its frame in view (FitSheetInView),
// or the default position while the view has no size. Tool "Select".
void ShowAllItems(TNestingSession& s, const std::function<void()>& prepare);
// Zoom and centre of the session's view controller so that the sheet, its frame and the
// texts above it lie inside the viewport with a margin; the view's turn is kept. False
// (nothing changed) without a controller, with an empty viewport or an empty sheet. With
// withParts, every live part (those waiting beside the sheet too) lies inside as well.
bool FitSheetInView(TNestingSession& s, bool withParts = false);

// --- Palette commands
// Scales part p by factor; false (nothing changes) for an absent part or a factor that is
// not a finite number above 0.
bool ScalePartBy(TNestingSession& s, int p, double factor);
// The kerf width entered in the user's unit, in millimetres.
double KerfWidthInMillimetres(const std::string& measurementSystem, double width);
// Builds the tool paths at half the kerf width (millimetres); false (nothing built) for a
// width that is not a finite number above 0. The fills are freed first in any case.
bool BuildToolPaths(TNestingSession& s, double kerfWidthMm);

// --- Help menu: the entries that open a file of the program's folder.
struct THelpFileEntry {
    const char* objectName;
    const char* caption;
    const char* fileName;
    const char* anchor = nullptr; // the section of the page the entry is about, or the whole page
};
inline constexpr const char* ManualFileName = "Veltrop-Manual.pdf";
inline constexpr std::array<THelpFileEntry, 10> HelpFileEntries{{
    {"miHowToRotate", "How to rotate part?", "HowToRotate.png"},
    {"miVeltropManual", "Veltrop  -  Manual", "Veltrop-Manual.pdf"},
    {"miKeyboardAndMouse", "Keyboard and mouse", "KeyboardAndMouse.html"},
    {"miProfilesModuleManual", "Veltrop / SheetCam (Rotary Plasma plugin) - Manual", "Veltrop-Profiles-module-Manual.pdf",
     "rotary-plasma"},
    {"miMakeManualArray", "Make manual array", "ArrayNesting.png"},
    {"miMakeToolpaths", "Make toolpaths", "MakeToolpaths.png"},
    {"miNestingTypeHelp", "Nesting type", "NestingType.png"},
    {"miPrepareForSheetCam", "Prepare for cut in SheetCam", "PrepareForCutInSheetCam.png"},
    {"miRightHalfNesting", "'Right-half' and 'Remnants' partial nesting", "Right-Half-Nesting.png"},
    {"miNestingAngle", "Nesting angle", "Settings-angle.png"},
}};
