#pragma once
// Marks a function exported from a deliverable library. The version script of the
// build exports VLTDLL_* only; everything else stays local to the library.
#define VLTDLL_EXPORT extern "C" __attribute__((visibility("default")))
