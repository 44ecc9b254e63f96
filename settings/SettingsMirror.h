#pragma once
// The settings the main window mirrors into its session fields at start-up and after the
// settings dialog closes, read from the store with the units converted at this edge:
// lengths to millimetres and the density to kg/m3 when the measurement system is imperial.
#include "settings/SettingsStore.h"

#include <string>

// Field names follow the session fields they feed.
struct TSessionSettingsMirror {
    std::string MeasurementSystem = "METRIC"; // "METRIC" or "IMPERIAL"
    double MaterialDensity = 0.0;             // kg/m3
    double MaterialThickiness = 0.0;          // mm
    std::string anglesRange;                  // "", "PI", "PI/2" or "NO"
    bool canItemsInverse = false;
    bool itemsDistanceKEEP_MAX_DISTANCE = false;
    double itemsDistance = 0.0;               // mm
    double edgeDistance = 0.0;                // mm
    int DXF_PARSER_INSUNITS = 0;              // 0 ask, 4 millimetres, 1 inches
    std::string DXF_MARKERS_LAYER;
    std::string DXF_STRIPS_LAYER;
    int splineTYPE = 0;
    double ARC_POINTS_DISTANCE = 0.1;         // mm
    int LANGUAGE = 0;                         // 0 English … 7 German
    int EXCLUDE_SUBITEMS = 1;                 // 0 nest parts in holes, 1 exclude them
};

// Reads the mirrored keys into `mirror`, in the order the main window reads them. A stored
// MEASUREMENT_SYSTEM, ROTATION or DXF_PARSER_INSUNITS outside its values, or a LANGUAGE
// outside 0..7, leaves that field as it was. Throws TDatabaseError on a database error.
void ReadSessionSettingsMirror(const TSettingsStore& store, TSessionSettingsMirror& mirror);
