// The tool table over a real embedded database in a temporary folder: the lookup by drill
// diameter, the speed and feed as the program writes them, and the usage counters of a job,
// which stay as they were until the job's files are written and are then stored in one
// transaction (all or none).
#include "DrillTestSupport.h"
#include "SettingsTestSupport.h"

#include "export/DrillProgram.h"
#include "export/ToolUsage.h"
#include "settings/DatabaseToolTable.h"

#include <algorithm>

namespace {

class ToolTableDb : public TTempDatabaseTest {
protected:
    void SetUp() override
    {
        TTempDatabaseTest::SetUp();
        db_ = OpenSeededDatabase();
        ASSERT_TRUE(db_->IsOpen());
        tools_ = std::make_unique<TDatabaseToolTable>(db_->Connection());
    }
    int Usage(int id)
    {
        return QueryValue(db_->Connection(), QStringLiteral("SELECT USAGE_COUNTER FROM SPINDLE_FEED_DIAMETERS WHERE ID = ?"),
                          {id})
            .toInt();
    }
    std::unique_ptr<TSettingsDatabase> db_;
    std::unique_ptr<TDatabaseToolTable> tools_;
};

TEST_F(ToolTableDb, LooksUpTheRowOfTheDiameter)
{
    const auto row = tools_->ToolForDiameter(18);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->id, 2);
    EXPECT_EQ(row->toolNumber, "2");
    EXPECT_EQ(row->spindleSpeed, 700.0);
    EXPECT_EQ(row->spindleFeed, 100.0);
    EXPECT_EQ(row->usageCounter, 0);
    EXPECT_EQ(row->maxUsageCounter, 1000);
    EXPECT_FALSE(tools_->ToolForDiameter(19).has_value());
    EXPECT_FALSE(tools_->ToolForDiameter(18.0005).has_value()) << "only the diameter itself";
}

TEST_F(ToolTableDb, SpeedAndFeedAreWrittenWithoutTheirDecimals)
{
    ExecSql(db_->Connection(), QStringLiteral("UPDATE SPINDLE_FEED_DIAMETERS SET SPINDLE_SPEED = 1500, SPINDLE_FEED = "
                                              "120.5 WHERE ID = 2"));
    // Null speed and feed take the defaults of the diameter; a null tool number is no tool.
    ExecSql(db_->Connection(), QStringLiteral("UPDATE SPINDLE_FEED_DIAMETERS SET SPINDLE_SPEED = NULL, SPINDLE_FEED = "
                                              "NULL WHERE ID = 1"));
    ExecSql(db_->Connection(), QStringLiteral("UPDATE SPINDLE_FEED_DIAMETERS SET TOOL_NUMBER = NULL WHERE ID = 3"));
    const THoleTool t = LookupHoleTool(tools_.get(), 18);
    EXPECT_EQ(t.toolNumber, "2");
    EXPECT_EQ(t.speed, "1500");
    EXPECT_EQ(t.feed, "120.5");
    const THoleTool small = LookupHoleTool(tools_.get(), 14);
    EXPECT_EQ(small.speed, "1200 ");
    EXPECT_EQ(small.feed, "300 ");
    EXPECT_THROW(LookupHoleTool(tools_.get(), 22), ESawJobStop);
}

TEST_F(ToolTableDb, OneTableReadsTheToolsAsTheyWereAtItsFirstLookup)
{
    EXPECT_EQ(tools_->ToolForDiameter(18)->spindleSpeed, 700.0);
    ExecSql(db_->Connection(), QStringLiteral("UPDATE SPINDLE_FEED_DIAMETERS SET SPINDLE_SPEED = 1500 WHERE ID = 2"));
    EXPECT_EQ(tools_->ToolForDiameter(18)->spindleSpeed, 700.0) << "the same export command";
    EXPECT_EQ(TDatabaseToolTable(db_->Connection()).ToolForDiameter(18)->spindleSpeed, 1500.0) << "the next one";
}

TEST_F(ToolTableDb, AJobCountsOnlyOnceItsFilesAreWritten)
{
    ExecSql(db_->Connection(), QStringLiteral("UPDATE SPINDLE_FEED_DIAMETERS SET TOOL_NUMBER = 5, USAGE_COUNTER = 100 "
                                              "WHERE ID = 2"));
    TDrillRig r;
    r.host.tools = tools_.get();
    const int p = r.AddPiece(0, "B7");
    for (int k = 0; k < 12; ++k)
        r.AddHole(p, 50 + 60.0 * k, 50, 18);
    ASSERT_EQ(r.Build(), TSawJobOutcome::Built) << ::testing::PrintToString(r.reporter.Texts());
    EXPECT_NE(std::find(r.run.programLines.begin(), r.run.programLines.end(),
                        "(T5 DIAMETER 18 COUNT: 12 USAGE COUNT: 112)"),
              r.run.programLines.end());
    EXPECT_EQ(Usage(2), 100) << "a job whose files are not written counts nothing";
    ASSERT_TRUE(StoreJobToolUsage(r.run, &r.reporter)) << ::testing::PrintToString(r.reporter.Texts());
    EXPECT_EQ(Usage(2), 112);
    EXPECT_EQ(Usage(1), 0);
    EXPECT_EQ(Usage(3), 0);
}

TEST_F(ToolTableDb, CountersAreStoredAllOrNone)
{
    // A counter the column cannot hold is refused, not cut short.
    EXPECT_THROW(tools_->StoreUsageCounts({{1, 7}, {2, 100000000000LL}}), EToolTableError);
    EXPECT_EQ(Usage(1), 0);
    EXPECT_EQ(Usage(2), 0);
    // The database refuses the second update: the first one is undone with it.
    ExecSql(db_->Connection(), QStringLiteral("CREATE EXCEPTION EX_TEST_REFUSED 'refused'"));
    ExecSql(db_->Connection(), QStringLiteral("CREATE TRIGGER TBU_TEST_REFUSE FOR SPINDLE_FEED_DIAMETERS BEFORE UPDATE "
                                              "AS BEGIN IF (NEW.USAGE_COUNTER = 666) THEN EXCEPTION EX_TEST_REFUSED; END"));
    EXPECT_THROW(tools_->StoreUsageCounts({{1, 7}, {2, 666}, {3, 9}}), EToolTableError);
    EXPECT_EQ(Usage(1), 0);
    EXPECT_EQ(Usage(2), 0);
    EXPECT_EQ(Usage(3), 0);
    tools_->StoreUsageCounts({{1, 7}, {3, 9}});
    EXPECT_EQ(Usage(1), 7);
    EXPECT_EQ(Usage(3), 9);
    // The connection goes on working after the undone transaction.
    EXPECT_TRUE(tools_->ToolForDiameter(14).has_value());
}

} // namespace
