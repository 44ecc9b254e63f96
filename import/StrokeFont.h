#pragma once
// The piece-mark text of NC1 parts, drawn with a built-in single-stroke vector font: each
// character becomes one open polyline contour of the part, flagged as a marker.
#include "import/ImportStore.h"

#include <string>
#include <vector>

namespace vltp {

// Glyph index to character: 0..25 "A".."Z", 26..35 "0".."9", 36 "-", 37 ".", 38 blank.
inline constexpr int kStrokeGlyphCount = 39;
// Font units to drawing units: a glyph of cap height about 7.32 units fills a 40-unit cell.
inline constexpr double kStrokeFontScale = 5.463234983735173;

// One glyph's source polyline in font units (cap height 7.2, baseline y = 0, x from 0).
std::vector<TTocka> StrokeGlyphTable(int index);
// The glyph index of a character (letters in either case), -1 when the font has none.
int StrokeGlyphIndex(char ch);

using TStrokeFont = std::vector<TContour>;

// Builds glyph index from table (centred in a cell 40 units wide, scaled by scale) into
// font; nothing for an index outside the font or a table of fewer than two points.
void AddStrokeGlyph(TStrokeFont& font, int index, const std::vector<TTocka>& table, double scale);
// Frees the previous glyphs and builds all 39 (the blank stays empty).
void BuildStrokeFont(TStrokeFont& font);

// Appends the glyph contours of text to part, laid out in the face rectangle with the
// nominal character height and advance 50 * sizeFactor (shrunk to fit 1/1.1 of the face
// width), each flagged in the store's marker table; the contour index ends one past the
// last glyph. No glyph goes beyond contour 200. xAdjust is reset to 0 at the end.
void AddPieceMarkText(TImportStore& store, const TStrokeFont& font, const TRectPoints& face, int part,
                      int& contourIndex, const std::string& text, double sizeFactor, double& xAdjust, bool mirror);

} // namespace vltp
