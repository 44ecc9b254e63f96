#pragma once
// The tool table over the settings database: the lookup is one parameterised query per call
// (no row is kept between calls; the statement is prepared once, at the first call, which is
// most of a query's cost). The prepared statement keeps the transaction of its first run, so
// every lookup of one object reads the table as it was at that first lookup: make one object
// per export command (nothing writes the tool table while a program is built). The counters go through the stored procedure
// PR_SET_TOOL_USAGE_COUNT (PAR_ID, PAR_NEW_COUNT) inside one transaction of the connection;
// a count beyond the 32-bit columns is refused before anything is written.
// GUI thread only, like the connection.
#include "settings/ToolTable.h"

#include <memory>

class QSqlQuery;
class TDatabaseConnection;

class TDatabaseToolTable final : public TToolTable {
public:
    // The connection is not owned and must stay open while the table is used.
    explicit TDatabaseToolTable(TDatabaseConnection& connection);
    ~TDatabaseToolTable() override;
    TDatabaseToolTable(const TDatabaseToolTable&) = delete;
    TDatabaseToolTable& operator=(const TDatabaseToolTable&) = delete;

    std::optional<TToolRow> ToolForDiameter(double diameter) override;
    void StoreUsageCounts(const std::vector<TToolUsageUpdate>& updates) override;

private:
    TDatabaseConnection& connection_;
    std::unique_ptr<QSqlQuery> lookup_;
};
