// Exported functions of the nesting engine library vlt4.
#include "platform/VltExport.h"
