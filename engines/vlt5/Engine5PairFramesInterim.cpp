// Pair frames until the pair placement provides them.
#include "engines/vlt5/Engine5Array.h"

#include "engines/core/CorePrimitives.h"

#include <algorithm>

TArrayPairFrame TArrayRun::BuildPairFrame(int a, int b, bool concave, double angle, bool turned) const
{
    TArrayPairFrame f;
    // An index outside the set returns before the two indices are filled in, so the result does
    // not name the pair.
    if (!InSet(a) || !InSet(b))
        return f;
    const TRectPoints ra = KerfRect(a);
    const TRectPoints rb = KerfRect(b);
    f.First = a;
    f.Second = b;
    f.Concave = concave;
    f.Angle = angle;
    f.Turned = turned;
    // The frame spans both kerf boxes and the space between them: (0,0)-(10,5) and (12,0)-(20,8)
    // give 20 x 8.
    f.Rect.BottomLeft = {std::min(ra.BottomLeft.X, rb.BottomLeft.X), std::min(ra.BottomLeft.Y, rb.BottomLeft.Y)};
    f.Rect.TopRight = {std::max(ra.TopRight.X, rb.TopRight.X), std::max(ra.TopRight.Y, rb.TopRight.Y)};
    f.Width = std::max(0.0, f.Rect.TopRight.X - f.Rect.BottomLeft.X);
    f.Height = std::max(0.0, f.Rect.TopRight.Y - f.Rect.BottomLeft.Y);
    f.Area = f.Width * f.Height;
    f.CentreX = (f.Rect.BottomLeft.X + f.Rect.TopRight.X) / 2.0;
    f.CentreY = (f.Rect.BottomLeft.Y + f.Rect.TopRight.Y) / 2.0;
    f.Valid = f.Width > 0.0 && f.Height > 0.0;
    return f;
}

void TArrayRun::StorePairFrame(const TArrayPairFrame& frame)
{
    if (!frame.Valid)
        return;
    // Both partners get their own copy, so the frame can be looked up from either one.
    for (int p : {frame.First, frame.Second}) {
        if (p < 0 || p >= MAX_PARTS)
            continue;
        // The list grows on demand, which can move its elements and invalidate a reference
        // obtained earlier from PairFrameOf.
        if (pairFrames_.size() <= static_cast<size_t>(p))
            pairFrames_.resize(static_cast<size_t>(p) + 1);
        pairFrames_[static_cast<size_t>(p)] = frame;
    }
}

const TArrayPairFrame& TArrayRun::PairFrameOf(int part) const
{
    static const TArrayPairFrame none{};
    // A part without an entry yields a shared default frame, so the caller can read the result
    // without a null test.
    if (part < 0 || static_cast<size_t>(part) >= pairFrames_.size())
        return none;
    return pairFrames_[static_cast<size_t>(part)];
}
