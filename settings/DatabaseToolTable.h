#pragma once
// The tool table over the settings database: the lookup is one parameterised query per call
// (no row is kept between calls), the counters go through the stored procedure
// PR_SET_TOOL_USAGE_COUNT (PAR_ID, PAR_NEW_COUNT) inside one transaction of the connection;
// a count beyond the 32-bit columns is refused before anything is written.
// GUI thread only, like the connection.
#include "settings/ToolTable.h"

class TDatabaseConnection;

class TDatabaseToolTable final : public TToolTable {
public:
    // The connection is not owned and must stay open while the table is used.
    explicit TDatabaseToolTable(TDatabaseConnection& connection) : connection_(connection) {}

    std::optional<TToolRow> ToolForDiameter(double diameter) override;
    void StoreUsageCounts(const std::vector<TToolUsageUpdate>& updates) override;

private:
    TDatabaseConnection& connection_;
};
