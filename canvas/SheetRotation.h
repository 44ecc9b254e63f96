#pragma once
// The sheet rotation button: turns the current sheet by a quarter turn together with the
// parts placed on it (their contours, kerf-check contours, rotation centres, vertex
// contours and tool paths) and the outline of an irregular sheet with its companion point
// lists; pressed again it turns everything back. Out: (x, y) -> (H - y, x) and the sheet
// becomes H x W; back: (x, y) -> (y, W - x) and the sheet size is read again by the window
// from the list the sheet list shows, by the same rule as the sheet choice (SheetSizeFromList). Parts that cross the sheet edge after
// the turn are reported, one message each, and stay where they are. GUI thread.
#include <functional>
#include <string>

class TNestingSession;

struct TSheetRotationHooks {
    // The button's glyph: the direction of the next turn (true after the turn out).
    std::function<void(bool turnedOut)> setGlyph;
    // The way back: reads the current sheet's size again into sheetWidth / sheetHeight
    // (and tableDimensionsItemIndex) as the sheet choice does. Without it the size is
    // exchanged back.
    std::function<void(bool beam)> rereadSheet;
    std::function<void()> repaint;
    // One plain message box.
    std::function<void(const std::string&)> message;
};

// The size of a sheet table row in millimetres: "METRIC" as stored, else the stored inches
// times 25.4 rounded to whole millimetres (halves to even).
void SheetSizeFromTable(const std::string& measurementSystem, double width, double height, double& sheetWidth,
                        double& sheetHeight);

// The lists the sheet list can show.
enum class TSheetList { SheetTable, ProfileLayouts };
// The one rule by which a row of the sheet list becomes the sheet's size in millimetres,
// for the sheet choice and for the sheet rotation's way back alike: "METRIC" as stored;
// otherwise inches times 25.4, rounded to whole millimetres for a sheet table row
// (SheetSizeFromTable) and exact for a profile layout row (a profile length is not rounded).
void SheetSizeFromList(const std::string& measurementSystem, TSheetList list, double width, double height,
                       double& sheetWidth, double& sheetHeight);

// The text of the edge message for part p (numbered from 1).
std::string SheetEdgeMessage(int p);

// One turn, its direction by sheetRotationPos. The first argument has no effect; beam: the
// job lays out profiles (no edge messages then). Nothing without parts.
void SheetAllPartsRotation(TNestingSession& s, bool unused, bool beam, const TSheetRotationHooks& hooks);
