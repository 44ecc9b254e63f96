/*
 * Turns positions in the job bar's lists into session values by table lookup, with a fallback for
 * a position outside the list, such as -1.
 */
#include "nesting/JobSetup.h"

namespace {

struct TToleranceEntry {
    const char* text;
    double mm;
};

// The index in this table is the list entry, so a row inserted in the middle shifts the entries
// after it; entry 6 is 0.1 mm.
constexpr TToleranceEntry kTolerances[kToleranceEntryCount] = {
    {"0.00", 0.0}, {"0.01", 0.01}, {"0.02", 0.02}, {"0.03", 0.03}, {"0.04", 0.04},
    {"0.05", 0.05}, {"0.1", 0.1},  {"0.2", 0.2},   {"0.3", 0.3},   {"0.4", 0.4},
    {"0.5", 0.5},   {"1.0", 1.0},  {"2.0", 2.0},   {"3.0", 3.0},   {"5.0", 5.0}};

} // namespace

const char* ToleranceEntryText(int entry)
{
    return entry >= 0 && entry < kToleranceEntryCount ? kTolerances[entry].text : "";
}

double ToleranceOfEntry(int entry, double current)
{
    return entry >= 0 && entry < kToleranceEntryCount ? kTolerances[entry].mm : current;
}

TNestingTypeChoice NestingTypeOfEntry(int entry, bool profileOnly, const std::string& currentType)
{
    TNestingTypeChoice c;
    if (profileOnly) {
        c.nestingType = "PROFILES";
        return c;
    }
    static const char* const kTypes[] = {"TRIANGULAR", "RECTANGULAR", "COMPLEX MIX", "COMPLEX MIX", "COMPLEX MIX"};
    // Entries 2, 3 and 4 share one type and are told apart by the two flags below.
    c.nestingType = entry >= 0 && entry <= 4 ? kTypes[entry] : currentType;
    c.experimental = entry == 3;
    c.array = entry == 4;
    return c;
}
