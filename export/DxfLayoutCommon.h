#pragma once
// What the DXF layout writers share: role look-ups that stay inside the tables, the present
// test and the final write that commits the parts a writer takes out.
#include "export/DxfLayoutWriters.h"
#include "model/NestingSession.h"

#include <algorithm>
#include <string>
#include <vector>

namespace dxfexport {

// The parts whose geometry a writer could not write in full.
struct TUnwritable {
    std::vector<int> parts;
    bool sheetOutline = false;
    void Add(int p)
    {
        if (std::find(parts.begin(), parts.end(), p) == parts.end())
            parts.push_back(p);
    }
    // Throws EDxfGeometryError when anything was found.
    void ThrowIfAny() const
    {
        if (!parts.empty() || sheetOutline)
            throw EDxfGeometryError(parts, sheetOutline);
    }
};

// True where contour c of part p has the role; false outside the table.
inline bool Role(const ContourFlagTable& table, int p, int c)
{
    return ValidPartIndex(p) && c >= 0 && c < MAX_CONTOURS && table[static_cast<size_t>(p)][static_cast<size_t>(c)];
}

// The part takes part in nesting and drawing (deletedPatternIndex -1).
inline bool IsPresent(const TNestingSession& s, int p)
{
    return p >= 0 && static_cast<size_t>(p) < s.deletedPatternIndex.size() &&
           s.deletedPatternIndex[static_cast<size_t>(p)] == -1;
}

// The number of contour slots of part p (0 for a part outside the set).
inline int ContourCount(const TNestingSession& s, int p)
{
    return p >= 0 && static_cast<size_t>(p) < s.partsContoursList.size()
               ? static_cast<int>(s.partsContoursList[static_cast<size_t>(p)].size())
               : 0;
}

// A part taken out by a writer and the value its deletedPatternIndex entry gets.
struct TTakenOut {
    int part = -1;
    int mark = -1;
};

// Writes the file and then marks the taken-out parts and tells the host, so a failed write
// changes no part. Throws EExportFileError.
void CommitLayoutFile(TNestingSession& s, const std::string& fileName, const std::string& text,
                      const std::vector<TTakenOut>& takenOut, TDxfWriteHost* host);

// The bounding rectangle of contour c of part p (the inverted rectangle of an empty contour).
TRectPoints ContourRect(const TNestingSession& s, int p, int c);

// The circle a contour that was recognised as one is written as: the circle that fits its
// points (a sampled circle rarely has a point on each extreme of its box, so half the box
// width falls short of its radius); the box's centre and half width where no circle fits.
struct TContourCircle {
    double cx = 0.0, cy = 0.0, radius = 0.0;
};
TContourCircle ContourCircle(const TNestingSession& s, int p, int c);

} // namespace dxfexport
