#include "engines/core/ArrayPairTrace.h"

#include "platform/LogFile.h"

#include <string>

void WriteArrayPairTrace(std::string_view text)
{
    try {
        std::string line = LogTimeStamp();
        line += " | ";
        line += text;
        line += '\n';
        AppendToUserLog(kArrayPairTraceFileName, line);
    } catch (...) {
        // Out of memory while building the line: the line is lost, the run goes on.
    }
}
