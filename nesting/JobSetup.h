#pragma once
// The choices of the main window's job bar turned into session values, GUI-free: the
// end-point tolerance list and the nesting type list.
#include <string>

// Entries of the end-point tolerance list, in list order.
inline constexpr int kToleranceEntryCount = 15;
// The list text of entry i ("0.00" … "5.0"); empty outside the list.
const char* ToleranceEntryText(int entry);
// MAX_TOLERANCE in millimetres for the entry; the current value for an entry outside the list.
double ToleranceOfEntry(int entry, double current);

// The nesting type and engine flags of a nesting type entry.
struct TNestingTypeChoice {
    std::string nestingType;
    bool experimental = false;
    bool array = false;
};
// Entries 0 to 4 of the type list: triangular, rectangular, complex mix, complex mix with the
// experimental engine, complex mix with array nesting. With profile-only nesting the type is
// "PROFILES" whatever the entry. Another entry keeps currentType and clears both flags.
TNestingTypeChoice NestingTypeOfEntry(int entry, bool profileOnly, const std::string& currentType);
