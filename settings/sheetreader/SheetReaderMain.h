#pragma once
// The sheet reader child's work, apart from its process: reads one profile list and gives
// the transfer text (settings/ProfileListTransfer.h). Reading is by the file's kind (its
// suffix); a text list or a workbook larger than kMaxProfileListBytes is refused.
#include "settings/ProfileListReader.h"

#include <string>

inline constexpr long long kMaxProfileListBytes = 64ll << 20;

TProfileList ReadProfileListFile(const std::string& path, const TProfileColumns& columns);

// The command line of the child: "vltsheet [--memory-mb N] [--cpu-seconds N] FILE ORDER
// DELIMITER", ORDER the nine column numbers joined by ",". False with `why` when it is not.
struct TSheetReaderArguments {
    std::string path;
    TProfileColumns columns;
    long memoryMb = 1024;   // 0: no limit
    long cpuSeconds = 20;   // 0: no limit
};
bool ParseSheetReaderArguments(int argc, const char* const* argv, TSheetReaderArguments& out, std::string& why);
