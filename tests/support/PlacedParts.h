// Finishes a test or benchmark session whose partsContoursList already holds the parts where
// they lie on the sheet: every part takes part, names its drawing, gets its kerf-check copy
// and both rotation centres, as the loader and the part preparation leave them.
#pragma once

#include "geometry/LayoutServices.h"
#include "geometry/PointList.h"
#include "model/NestingSession.h"

#include <string>

inline void FinishPlacedParts(TNestingSession& s, const std::string& fileName)
{
    const int n = static_cast<int>(s.partsContoursList.size());
    s.deletedPatternIndex.assign(static_cast<size_t>(n), -1);
    s.AllLoadedPartsCount = n;
    for (int i = 0; i < n; ++i) {
        s.partsContoursListDXFParams[static_cast<size_t>(i)].FileName = fileName;
        s.partsContoursListDXFParams[static_cast<size_t>(i)].tableID = 0;
    }
    s.PartsContoursListKERF_CHECK = DeepCopyParts(s.partsContoursList);
    for (int i = 0; i < n; ++i) {
        NadjiSredisteRotacije(s, s.partsContoursList, i);
        NadjiSredisteRotacijeKERF(s, s.PartsContoursListKERF_CHECK, i);
    }
}
