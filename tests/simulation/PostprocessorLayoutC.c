/* The plug-in interface compiled as C: the layout a C plug-in sees, for the C++ test to
 * compare with its own. */
#include "simulation/gcode/PostprocessorTypes.h"

size_t VltCSettingsSize(void) { return sizeof(TNestDllSettings); }
size_t VltCToolpathInfoSize(void) { return sizeof(TNestDllToolpathInfo); }
size_t VltCPointSize(void) { return sizeof(TNestDllPoint); }
size_t VltCTemplatesSize(void) { return sizeof(TNestDllPostTemplates); }
size_t VltCFeedRateOffset(void) { return offsetof(TNestDllPoint, FeedRate); }
size_t VltCConvertedOffset(void) { return offsetof(TNestDllSettings, FConverted_U_To_L_Profile); }

void VltCInitSettings(TNestDllSettings* s) { InitNestDllSettings(s); }
