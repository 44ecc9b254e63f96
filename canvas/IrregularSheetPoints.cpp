/*
 * Finds the outline's extreme points in one pass by remembering their indices, then copies those
 * points into the session.
 */
#include "canvas/IrregularSheetPoints.h"

#include "model/NestingSession.h"

void SetIrregularAdjustmentPoints(TNestingSession& s, const TockePatternsLayouts& outline)
{
    s.irregularAdjustmentPoints.clear();
    double leastX = 100000.0, greatestX = -100000.0, leastY = 100000.0, greatestY = -100000.0;
    int iLeastX = -1, iGreatestX = -1, iLeastY = -1, iGreatestY = -1;
    for (size_t i = 0; i < outline.size(); ++i) {
        const TTocka& t = outline[i];
        const int k = static_cast<int>(i);
        if (t.X < leastX) leastX = t.X, iLeastX = k;
        if (t.X > greatestX) greatestX = t.X, iGreatestX = k;
        if (t.Y < leastY) leastY = t.Y, iLeastY = k;
        if (t.Y > greatestY) greatestY = t.Y, iGreatestY = k;
    }
    // An index still at -1 means no point beat that starting bound; the list is already cleared
    // and stays empty.
    if (iLeastX < 0 || iGreatestX < 0 || iLeastY < 0 || iGreatestY < 0) return;
    // A point holding two extremes is stored twice: (0,0), (10,0), (0,10) gives (0,0), (10,0),
    // (0,0), (0,10).
    for (int k : {iLeastX, iGreatestX, iLeastY, iGreatestY})
        s.irregularAdjustmentPoints.push_back(outline[static_cast<size_t>(k)]);
}
