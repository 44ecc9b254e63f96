#pragma once
// The nesting test log: one fixed-width line per closed automatic-nesting run that
// produced a result, in "Veltrop_nesting_test_log.txt", grouped into sections that start
// with a header whenever the program's caption changes or the last section lacks the
// current column layout. GUI-free: the caller passes the folder (UserLogFolder() in the
// program), the caption and the clock, and the figures that need the canvas (the final
// utilisation) already computed. Text is UTF-8; numbers use "." whatever the locale.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/LogFile.h"

class TNestingSession;

inline constexpr const char* kNestingTestLogFileName = "Veltrop_nesting_test_log.txt";

// The figures of one closed run, as read from the session at the run close.
struct TNestingLogRun {
    std::vector<std::string> fileNames; // loaded files, full paths or names; blanks skipped
    double sheetWidth = 0.0, sheetHeight = 0.0;
    bool arrayNesting = false;          // ARRAY_NESTING_1
    bool experimentalNesting = false;   // EXPERIMENTAL_NESTING_1
    std::string nestingType;            // NESTING_TYPE as set
    int parts = 0;                      // active parts
    double minimumEstimatedUtilization = 0.0;
    double workerUtilization[3] = {0.0, 0.0, 0.0};
    int workerExcluded[3] = {0, 0, 0};  // negative: not counted
    int selectedWorker = 0;
    int finalUtilizationPercent = 0;
    int finalExcluded = 0;
    double elapsedSeconds = 0.0;
    bool stoppedByUser = false;
};

// Where and when the line is written.
struct TNestingLogTarget {
    std::string folder;
    std::string caption;                         // the main window's caption
    std::chrono::system_clock::time_point now;   // shown in local time
    uint64_t rotateAtBytes = kLogFileRotateBytes;
};

// The run's figures from the session; the final utilisation (whole percent of the
// "NESTING AREA" report) and the count of parts off the sheet come from the caller.
TNestingLogRun NestingLogRunFromSession(const TNestingSession& s, int finalUtilizationPercent, int finalExcluded);

// Appends the run's line (and a section header when one is due). Writes nothing when no
// worker was selected, the sheet is empty or no worker has a utilisation above 0. Never
// throws; false when nothing was written.
bool AppendNestingTestLog(const TNestingLogRun& run, const TNestingLogTarget& target);

// The estimate of the least utilisation to expect, in percent: 60 + 0.15 × (the parts'
// outline area over their box area, in percent), clamped to 62..72; 0 with fewer than
// three parts fit for it.
double CalculateMinimumEstimatedUtilizationForLog(const TNestingSession& s);

// ---- cells, for the writer and its tests
// The text cut to width bytes (never inside a UTF-8 character), then padded with blanks.
std::string PadTextRight(const std::string& text, int width);
std::string PadTextLeft(const std::string& text, int width);
// "0.##" with "." (no grouping, no trailing zeros, "-0" shown as "0").
std::string FormatLogNumber(double value);
// "-" when u <= 0; "u/?" when the count is negative; else "u/n".
std::string FormatUtilisationCell(int excludedCount, double utilization);
// The input files cell: "(unknown)", the name, "name xN" or "name +N files".
std::string InputFilesCell(const std::vector<std::string>& fileNames);
// The column titles line and a run's line (14 cells joined by " | ").
std::string NestingLogTitleLine();
std::string NestingLogRunLine(const TNestingLogRun& run, int runNumber, const std::string& dateTime);
