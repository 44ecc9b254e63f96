// Exported functions of the nesting engine library vlt2.
#include "platform/VltExport.h"
