#pragma once
// The unfolded profile of the Create NC1 dialog: the cross-section of an I or U profile laid
// flat, so that the faces o (top flange), v (web) and u (bottom flange) become horizontal
// strips of a rectangle as long as the piece; the admissible range of hole centres on each
// face; and the hole matrices expanded into face coordinates (for the BO lines) and layout
// coordinates (for the preview, the overlap test and the accepted list). Pure functions.
//
// Layout coordinates: X along the piece from 0 to its length L, Y across the unfolded
// section from 0 at the first strip edge; the preview draws (X, -Y). Millimetres.
#include "parttools/NC1Text.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The cross-section: W flange width, H height, tf flange thickness, tw web thickness, r root
// radius, e flange edge radius.
struct TNC1Section {
    double W = 0.0, H = 0.0, tf = 0.0, tw = 0.0, r = 0.0, e = 0.0;
};

// The strip boundaries and ranges of the unfolded section. S[1] to S[24] are the
// cumulative boundaries along Y (S[0] is unused; S[19] to S[24] are never set).
struct TLayoutSegments {
    double uSegmentHeight = 0.0, vSegmentHeight = 0.0, oSegmentHeight = 0.0;
    double innerFlangeLength = 0.0;
    double uFullStripHeight = 0.0, vFullStripHeight = 0.0, oFullStripHeight = 0.0;
    double uStripHeight = 0.0, vStripHeight = 0.0, oStripHeight = 0.0;
    std::array<double, 25> S{};
    double AKuCenterY = 0.0, AKvCenterY = 0.0, AKoCenterY = 0.0;
    double AKuRelZeroY = 0.0, AKvRelZeroY = 0.0, AKoRelZeroY = 0.0;
    double AKuRelEndY = 0.0, AKvRelEndY = 0.0, AKoRelEndY = 0.0;
    double uMinY = 0.0, uMaxY = 0.0, vMinY = 0.0, vMaxY = 0.0, oMinY = 0.0, oMaxY = 0.0;
};

// Index of a face in the per-face arrays: o, v, u.
inline size_t FaceIndex(TNC1Face face) { return static_cast<size_t>(face); }

struct TNC1Layout {
    double extRadiusLength = 0.0; // a = pi e / 2
    double webRadiusLength = 0.0; // b = pi r / 2
    double flangeLengthK = 0.0;   // k = tf - 2e
    TLayoutSegments segments;
    // Offset between a face's strip edge and the zero line of its hole coordinate.
    double relativeZeroOffsetY_U = 0.0, relativeZeroOffsetY_V = 0.0, relativeZeroOffsetY_O = 0.0;
    // The limits of the hole coordinate typed for each face (o, v, u), as the range labels
    // show them before rounding.
    std::array<double, 3> minLabel{}, maxLabel{};
    double RelativeZeroOffset(TNC1Face face) const;
};

// Build the layout for profile type "I" or "U"; diameters are the faces' hole diameters
// (o, v, u), which the ranges follow. Only the fields a builder sets change.
void CreateFullLayout_I(TNC1Layout& layout, const TNC1Section& section, const std::array<double, 3>& diameters);
void CreateFullLayout_U(TNC1Layout& layout, const TNC1Section& section, const std::array<double, 3>& diameters);

// "Min. " or "Max. " and the value rounded half up to one decimal, in the general form.
std::string NC1RangeLabel(bool minimum, double value);

// The real and usable width of a face (the labels above the preview), rounded half up to
// two decimals: o and u W and W - 2e; v H and H - 2tf - 2r ("I") or H - 2e ("U"); other
// types give no usable web width.
struct TNC1FaceWidth {
    double real = 0.0;
    std::optional<double> usable;
};
TNC1FaceWidth NC1FaceWidth(const TNC1Section& section, const std::string& profileType, TNC1Face face);

// A hole matrix as the face's inputs describe it: columns along the piece (hDistance
// apart), rows across the face (vDistance apart), the first hole at (firstX, firstY) in
// face coordinates. Columns and rows are whole numbers.
struct TNC1HoleMatrix {
    long long columns = 1, rows = 1;
    double hDistance = 0.0, vDistance = 0.0, diameter = 0.0, firstX = 0.0, firstY = 0.0;
};

// A hole of the layout: centre and radius.
struct TCircle {
    double X = 0.0, Y = 0.0, R = 0.0;
};

// One hole of an expanded matrix: where the BO line puts it, where the layout draws it and
// whether it lies outside the face's admissible range (drawn red).
struct TNC1MatrixHole {
    TNC1FaceHole face;
    TCircle layout;
    bool outOfRange = false;
};

// The most holes one matrix may have; a larger one is refused, and its expansion stops one
// past this, so that no input can stall the dialog.
inline constexpr long long kMaxNC1MatrixHoles = 1000;

// The matrix's holes column by column (x from firstX, + hDistance per column) and row by
// row (y from firstY, + vDistance per row, restarting for each column), the distances added
// step by step. Layout Y by the face's rule for "I" and "U" (a Y of exactly 0 becomes
// 1e-9); other profile types keep the face coordinates. A hole is out of range when its
// circle passes either end of the piece or its Y lies outside the face's range (limits
// included within the floating-point resolution); radii of 0 or less are never out of range.
std::vector<TNC1MatrixHole> ExpandHoleMatrix(const TNC1Layout& layout, const std::string& profileType, TNC1Face face,
                                             const TNC1HoleMatrix& matrix, double L);

// Why a matrix cannot be added (its message), or nothing: a first hole not above 0 in X or
// Y, a diameter not above 0, no column or row, more than kMaxNC1MatrixHoles holes, or a hole
// whose circle passes an end of the piece or whose centre lies off the face (faceWidth: W
// for o and u, H for v).
std::optional<std::string> HoleMatrixRefusal(const TNC1HoleMatrix& matrix, const std::vector<TNC1MatrixHole>& holes,
                                             double L, double faceWidth);

// True when a hole of the matrix has exactly the centre of an accepted hole (radii are not
// compared).
bool HoleMatrixOverlaps(const std::vector<TNC1MatrixHole>& matrix, const std::vector<TCircle>& accepted);

// The messages of a refused matrix.
inline constexpr const char* kNC1OverlapText = "Some holes are overlapping! New matrix cannot be added.";
inline constexpr const char* kNC1FirstHoleText = "First hole X and Y (Z) must be > 0! New matrix cannot be added.";
inline constexpr const char* kNC1DiameterText = "Hole diameter must be > 0! New matrix cannot be added.";
inline constexpr const char* kNC1NoHolesText = "Columns and rows must be 1 or more! New matrix cannot be added.";
inline constexpr const char* kNC1TooManyHolesText = "A matrix can have at most 1000 holes! New matrix cannot be added.";
inline constexpr const char* kNC1OffPieceText = "Some holes lie outside the piece! New matrix cannot be added.";
