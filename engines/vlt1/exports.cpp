// Exported functions of the nesting engine library vlt1.
#include "platform/VltExport.h"
