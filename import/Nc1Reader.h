#pragma once
// The NC1 load: each file through the stages of Nc1File.h (text, header, block check,
// block normalisation), then its faces into parts (Nc1Faces.h) with the piece mark drawn on
// face v (StrokeFont.h), one part per piece of the quantity; after the last file the
// contours are closed and, for the plasma torch, holes and inner contours offset by half
// the kerf into the opening (Nc1Offset.h).
//
// Input is untrusted. A file that breaks the format, needs more than 2000 parts or 201
// contours, or holds a length beyond kMaxCoordinate is refused with a diagnostic naming its
// line; a refusal frees the part set and the load answers false, as it does when no file
// gave a part. It never throws.
//
// The faces of a profile are stacked plainly (u, v, o, h from Y = 0 upwards, each band as
// high as its face) and a plate is its face v; the band and perimeter layouts with strips,
// frames and cut lines build on the same face routines.
#include "import/ImportStore.h"

#include <string>
#include <vector>

class TMessageReporter;

namespace vltp {

struct TNc1Environment {
    // Unit of the files: DSTV lengths are millimetres; 25.4 reads inch files. The factor
    // applies to every length, radii included. An NC1 load never takes the unit a DXF
    // load chose.
    double unit = 1.0;
    bool enablePartQuantity = false; // FEnablePartQuantity
    bool cuttingLayer = false;       // chckEnableCuttingLayer
    double kerfWidth = 0.0;          // edKerfWidth, mm
    int cutLayerTool = 0;            // rgCutLayerTool: 0 saw or blade, 1 plasma
    int pieceMarkSize = 0;           // cbxPieceMarkSize: 0 "Auto-scale", 1 "10" ... 5 "50"
    bool markerMirror = false;       // chkMarkerMirror
    TMessageReporter* reporter = nullptr; // not owned; null logs to the debug output
    // Points a load may generate before the file is refused (about 0.8 GB at the default).
    long long maxPoints = 50'000'000;
};

// The text factor of the piece-mark size list (item 0 0.5, 1 0.25, 2 0.5, 3 0.75, 4 1.0,
// 5 1.25; anything else 0).
double PieceMarkTextFactor(int item);

// Reads the files (one list of lines per file, one name per file) and appends their parts
// to the store's part set. See the header comment for the failure contract.
bool LoadNc1Files(TImportStore& store, const TNc1Environment& env, const std::vector<std::vector<std::string>>& files,
                  const std::vector<std::string>& names);

} // namespace vltp
