// Gravity slides and gap fits of the array run.
#include "engines/vlt5/Engine5Array.h"

void TArrayRun::PartGravityDown(int) {}
void TArrayRun::PartGravityLeft(int) {}
bool TArrayRun::PairGravityDown(int) { return false; }
bool TArrayRun::PairGravityLeft(int) { return false; }
bool TArrayRun::FitPartIntoColumnGap(int, int&) { return false; }
bool TArrayRun::FitPairIntoColumnGap(int, int, int&) { return false; }
void TArrayRun::PaintArrayTestView() {}
bool TArrayRun::ArrayStopRequested() { return false; }
