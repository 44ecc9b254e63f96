/*
 * Loads the stored settings into the session fields and converts lengths and density on the way.
 * The measurement system is read first because the later conversions depend on it. Each key is its
 * own query, so a database error part way leaves the earlier fields new and the later ones old.
 */
#include "settings/SettingsMirror.h"

void ReadSessionSettingsMirror(const TSettingsStore& store, TSessionSettingsMirror& m)
{
    const std::string system = MeasurementSystemName(static_cast<int>(store.ReadInteger("MEASUREMENT_SYSTEM")));
    if (!system.empty())
        m.MeasurementSystem = system;
    // Units follow the field, not the stored number: a stored 7 names no system, so the system the
    // field already held is used.
    const TMeasurementSystem units =
        m.MeasurementSystem == "IMPERIAL" ? TMeasurementSystem::Imperial : TMeasurementSystem::Metric;

    m.MaterialDensity = DensityToKgM3(store.ReadNumber("MATERIAL_DENSITY"), units);
    m.MaterialThickiness = LengthToMillimetres(store.ReadNumber("MATERIAL_THICKINESS"), units);
    switch (store.ReadInteger("ROTATION")) {
    case 0: m.anglesRange.clear(); break;
    case 1: m.anglesRange = "PI"; break;
    case 2: m.anglesRange = "PI/2"; break;
    case 3: m.anglesRange = "NO"; break;
    default: break;
    }
    m.canItemsInverse = store.ReadFlag("INVERSE", TFlagRule::NonZero);
    m.itemsDistanceKEEP_MAX_DISTANCE = store.ReadFlag("KEEP_MAX_DISTANCE", TFlagRule::NonZero);
    m.itemsDistance = LengthToMillimetres(store.ReadNumber("ITEMS_DISTANCE"), units);
    m.edgeDistance = LengthToMillimetres(store.ReadNumber("ITEMS_SHEET_EDGE_DISTANCE"), units);
    // Compared as a double before the cast, so 4.4 is ignored instead of becoming 4.
    const double insUnits = store.ReadNumber("DXF_PARSER_INSUNITS");
    if (insUnits == 0.0 || insUnits == 4.0 || insUnits == 1.0)
        m.DXF_PARSER_INSUNITS = static_cast<int>(insUnits);
    m.DXF_MARKERS_LAYER = store.ReadText("DXF_MARKERS_LAYER");
    m.DXF_STRIPS_LAYER = store.ReadText("DXF_STRIPS_LAYER");
    m.splineTYPE = static_cast<int>(store.ReadInteger("SPLINE_TYPE"));
    m.EXCLUDE_SUBITEMS = static_cast<int>(store.ReadInteger("EXCLUDE_SUBITEMS"));
    const long long language = store.ReadInteger("LANGUAGE");
    if (language >= 0 && language < 8)
        m.LANGUAGE = static_cast<int>(language);
    // ReadDecimal would give 0 for a missing row or NULL and overwrite the distance already held.
    if (const auto row = store.ReadRow("ARC_POINTS_DISTANCE"); row && row->decimal)
        m.ARC_POINTS_DISTANCE = LengthToMillimetres(*row->decimal, units);
}
