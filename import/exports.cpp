// Exported functions of the geometry import library vltp.
#include "platform/VltExport.h"
