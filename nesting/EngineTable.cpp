/*
 * Builds the table of callables through which a nesting run reaches the five engine libraries. The
 * engine number is resolved inside each callable at call time, so one table serves whichever
 * engine is picked. The lambdas capture nothing, so whatever a prepare call leaves for a later
 * nest or cancel call lives in the libraries, not in the table.
 */
#include "nesting/EngineTable.h"

#include "engines/vlt1/Vlt1Interface.h"
#include "engines/vlt2/Vlt2Interface.h"
#include "engines/vlt3/Vlt3Interface.h"
#include "engines/vlt4/Vlt4Interface.h"
#include "engines/vlt5/Vlt5Interface.h"

TEngineTable LinkedEngineTable()
{
    TEngineTable t;
    t.setParameters = [](int engine, TNestingSession* s, const TockePatternsLayouts& sheet,
                         const TockePatternsLayouts& centres) {
        // A number outside 1 to 5 falls to the default case and is ignored without an error.
        switch (engine) {
        case 1: VLTDLL_SetParameters_1(s, sheet, centres); break;
        case 2: VLTDLL_SetParameters_2(s, sheet, centres); break;
        case 3: VLTDLL_SetParameters_3(s, sheet, centres); break;
        case 4: VLTDLL_SetParameters_4(s, sheet, centres); break;
        case 5: VLTDLL_SetParameters_5(s, sheet, centres); break;
        default: break;
        }
    };
    t.nest = [](int engine, PartsContoursList& parts, PartsContoursList& kerf, const TEngineWorker& worker) {
        switch (engine) {
        // The casts give the returns one type, double, which the lambda's deduced return type
        // requires beside the 0.0 of the default case.
        case 1: return static_cast<double>(VLTDLL_AutomaticNestingFunction_1(parts, kerf, worker));
        case 2: return static_cast<double>(VLTDLL_AutomaticNestingFunction_2(parts, kerf, worker));
        case 3: return static_cast<double>(VLTDLL_AutomaticNestingFunction_3(parts, kerf, worker));
        case 4: return static_cast<double>(VLTDLL_AutomaticNestingFunction_4(parts, kerf, worker));
        case 5: return static_cast<double>(VLTDLL_AutomaticNestingFunction_5(parts, kerf, worker));
        default: return 0.0;
        }
    };
    t.prepareCooperative = [](int engine, int workers) {
        if (engine == 4)
            VLTDLL_PrepareCooperativeSession_4(workers);
        else if (engine == 5)
            VLTDLL_PrepareCooperativeSession_5(workers);
    };
    t.cancelCooperative = [](int engine) {
        if (engine == 4)
            VLTDLL_CancelCooperativeSession_4();
        else if (engine == 5)
            VLTDLL_CancelCooperativeSession_5();
    };
    return t;
}
