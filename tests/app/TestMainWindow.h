#pragma once
// The main window as the GUI tests open it: no settings database, the test's reporter and no
// processor speed measurement; and the metric sheet most window tests load drawings onto.
#include "app/NestingTable.h"
#include "platform/MessageReporter.h"

#include <memory>

inline TMainWindowOptions TestWindowOptions(TMessageReporter& reporter)
{
    TMainWindowOptions o;
    o.openDatabase = false;
    o.reporter = &reporter;
    o.measureCpuSpeed = false;
    o.fitHeightToWorkArea = false;
    return o;
}

inline std::unique_ptr<TfrmNestingTable> MakeTestWindow(TMessageReporter& reporter)
{
    return std::make_unique<TfrmNestingTable>(TestWindowOptions(reporter));
}

// A 3000 × 1500 sheet, drawings in millimetres (no unit question), mixed nesting.
inline void UseTestSheet(TfrmNestingTable& w)
{
    w.sheetWidth = 3000.0;
    w.sheetHeight = 1500.0;
    w.DXF_PARSER_INSUNITS = 4;
    w.NESTING_TYPE = "COMPLEX MIX";
}
