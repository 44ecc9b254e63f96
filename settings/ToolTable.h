#pragma once
// The drilling tools of the tool table SPINDLE_FEED_DIAMETERS as the saw and drill program
// uses them: one tool looked up by its drill diameter, and the usage counters of a job stored
// together. An interface, so that the program's lines are built and tested without a
// database; TDatabaseToolTable (DatabaseToolTable.h) is the one over the settings database.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A tool table that cannot be read or written; what() carries the database's own message.
class EToolTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One tool row as read. A null column reads as empty (the tool number) or as nothing (the
// speed and the feed); a null counter reads as 0.
struct TToolRow {
    long long id = 0;
    std::string toolNumber;             // TOOL_NUMBER as text, trimmed
    std::optional<double> spindleSpeed; // SPINDLE_SPEED
    std::optional<double> spindleFeed;  // SPINDLE_FEED
    long long usageCounter = 0;         // USAGE_COUNTER
    long long maxUsageCounter = 0;      // MAX_USAGE_COUNTER
};

// The new USAGE_COUNTER of the tool row whose ID is id.
struct TToolUsageUpdate {
    long long id = 0;
    long long newCount = 0;
    bool operator==(const TToolUsageUpdate&) const = default;
};

class TToolTable {
public:
    virtual ~TToolTable() = default;
    // The tool whose DRILL_DIAMETER equals the diameter (the row with the lowest ID when
    // several do); nothing when no row does. Throws EToolTableError when the table cannot be
    // read.
    virtual std::optional<TToolRow> ToolForDiameter(double diameter) = 0;
    // Sets the counters of all the rows named, in one transaction: either every update is
    // stored or, when one fails, none is (EToolTableError is thrown then). An empty list
    // changes nothing.
    virtual void StoreUsageCounts(const std::vector<TToolUsageUpdate>& updates) = 0;
};
