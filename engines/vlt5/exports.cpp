// Exported functions of the nesting engine library vlt5.
#include "platform/VltExport.h"
