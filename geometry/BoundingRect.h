#pragma once
// Axis-aligned bounding rectangles and extreme coordinates of contours.
//
// Every routine writes into a record the caller provides and returns true when it wrote
// it; for absent input (index -1, empty set, empty part entry, absent slot, index out of
// range) the record keeps its value and the result is false. Each call is one pass over
// one contour and allocates nothing. The scan starts at +/-1,000,000 and lets a NaN
// coordinate through, so an existing but empty contour gives BottomLeft (1e6, 1e6) and
// TopRight (-1e6, -1e6).
#include "model/GeometryTypes.h"

class TNestingSession;

// Smallest and largest X of a contour.
struct TKrajnjeLijevoDesno {
    double lijevoX = 0.0;
    double desnoX = 0.0;
};

// Largest X and largest Y of a contour (gornjaY starts at 0, so all-negative Y gives 0).
struct TKrajnjeDesnoGornja {
    double desnoX = 0.0;
    double gornjaY = 0.0;
};

// The bounding rectangle of n points (the scan described above).
TRectPoints BoundingRectOfPoints(const TTocka* points, int n);
// The same of a contour's points, kept with the contour until its points change (see
// TContour): a second call on an unchanged contour reads no point.
TRectPoints BoundingRectOfContour(const TContour& contour);

// Contour 0 of session part ACurrIndex (partsContoursList). A part entry without contours
// gives BottomLeft (-1, -1), BottomRight (0, 0), TopRight (-1, -1), TopLeft (0, 0).
bool nadjiItemRect(const TNestingSession& session, int ACurrIndex, TRectPoints& ARect);

// Contour 0 of part ACurrIndex of the given set (as a rule the kerf-check contours).
bool nadjiItemRect_KERF(const PartsContoursList& ApartsContoursList, int ACurrIndex, TRectPoints& ARect);

// Contour ASubIndex of session part ACurrIndex.
bool nadjiSubItemRect(const TNestingSession& session, int ACurrIndex, int ASubIndex, TRectPoints& ARect);

// The bounding rectangle of a point array; an empty array leaves ARect unchanged.
bool nadjiSubItemRectSHAPE(const TockePatternsLayouts& APartContour, TRectPoints& ARect);

// Smallest and largest X of contour ACurrSubIndex of session part ACurIndex.
bool nadjiKrajnjuLijevuIKrajnjuDesnuTocku(const TNestingSession& session, int ACurIndex, int ACurrSubIndex,
                                          TKrajnjeLijevoDesno& AResult);

// Largest X and largest Y (from 0) of the same contour.
bool nadjiKrajnjuGornjuTocku(const TNestingSession& session, int ACurIndex, int ACurrSubIndex,
                             TKrajnjeDesnoGornja& AResult);

// True when inner lies within outer (all four bounds, equal bounds allowed).
inline bool RectWithin(const TRectPoints& inner, const TRectPoints& outer)
{
    return outer.BottomLeft.X <= inner.BottomLeft.X && outer.BottomLeft.Y <= inner.BottomLeft.Y
        && outer.TopRight.X >= inner.TopRight.X && outer.TopRight.Y >= inner.TopRight.Y;
}

// True when p lies in the closed rectangle r.
inline bool PointInRect(const TTocka& p, const TRectPoints& r)
{
    return r.BottomLeft.X <= p.X && p.X <= r.TopRight.X && r.BottomLeft.Y <= p.Y && p.Y <= r.TopRight.Y;
}
