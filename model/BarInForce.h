#pragma once
// The bar a profile job is cut from, for everything that names it (Open's check of the
// files, Autonest, the file names and programs of the exports).
#include "model/ProfileLayout.h"

class TNestingSession;

// The bar the sheet list shows (the session's sheetListBar) while the list holds the profile
// layouts; else the current profile row of the settings (its code, else the code of the
// profile layout list's current row, its type and the text of its flange thickness). The
// fields are trimmed; a field nothing gives stays empty.
TBar BarInForce(const TNestingSession& s);
