// Exported functions of the nesting engine library vlt3.
#include "platform/VltExport.h"
