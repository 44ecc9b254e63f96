#pragma once
// Notices the tube and pipe designers share.

// Shown when a designer opens while the cut layer tool is the saw. The window works all the
// same (a design needs no plasma); what the saw changes is the layout's export.
inline constexpr const char* kSawCutLayerToolNotice =
    "The window opens, but \"Cut layer tool\" is set to \"Saw, blade\" (Settings -> Profiles nesting -> Layout): "
    "until it is set to \"Plasma\", the cut path layer of a tube or pipe layout is written for the saw, not as plasma "
    "cuts.";
