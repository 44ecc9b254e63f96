/*
 * Reads tool rows by drill diameter and writes usage counts back over a borrowed database
 * connection. A lookup binds the diameter to one cached statement, converts the first matching row
 * and releases the result set. Storing checks the whole batch first, then runs it as one
 * transaction that is committed or rolled back together. Database failures in either path reach
 * the caller as EToolTableError.
 */
#include "settings/DatabaseToolTable.h"

#include "platform/PlainText.h"
#include "settings/DatabaseConnection.h"
#include "settings/SettingsStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <charconv>
#include <cstdint>
#include <limits>

namespace {

// A numeric column as a number whatever the driver hands back (a number, or the decimal's
// text with "."); nothing for null or a text that is no number.
std::optional<double> NumberOf(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        return d;
    const std::string text(TrimControl(v.toString().toStdString()));
    double parsed = 0.0;
    // The whole text must be a number: "12.5" gives 12.5, while "12,5" stops at the comma and
    // gives nothing.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return parsed;
}

long long CounterOf(const QVariant& v)
{
    // A null counter reads as 0, unlike a null speed or feed, which stays without a value.
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace

TDatabaseToolTable::TDatabaseToolTable(TDatabaseConnection& connection) : connection_(connection) {}

TDatabaseToolTable::~TDatabaseToolTable() = default;

std::optional<TToolRow> TDatabaseToolTable::ToolForDiameter(double diameter)
{
    if (!lookup_) {
        auto q = std::make_unique<QSqlQuery>(connection_.Database());
        q->setForwardOnly(true);
        if (!q->prepare(QStringLiteral("SELECT ID, TOOL_NUMBER, SPINDLE_SPEED, SPINDLE_FEED, USAGE_COUNTER, "
                                       "MAX_USAGE_COUNTER FROM SPINDLE_FEED_DIAMETERS WHERE DRILL_DIAMETER = ? "
                                       "ORDER BY ID")))
            throw EToolTableError(DatabaseErrorText(q->lastError()));
        // Kept only once prepared, so a failed preparation is tried again at the next call.
        lookup_ = std::move(q);
    }
    QSqlQuery& q = *lookup_;
    q.addBindValue(diameter);
    if (!q.exec())
        throw EToolTableError(DatabaseErrorText(q.lastError()));
    // Ends the result set on every way out, including the early return, and keeps the statement
    // prepared for the next diameter.
    struct TFinish {
        QSqlQuery& q;
        ~TFinish() { q.finish(); }
    } finish{q};
    // The diameter must be equal, with no tolerance. Of several rows with the same diameter the
    // lowest ID is taken.
    if (!q.next())
        return std::nullopt;
    TToolRow row;
    row.id = q.value(0).toLongLong();
    row.toolNumber = q.value(1).isNull() ? std::string() : std::string(TrimControl(q.value(1).toString().toStdString()));
    row.spindleSpeed = NumberOf(q.value(2));
    row.spindleFeed = NumberOf(q.value(3));
    row.usageCounter = CounterOf(q.value(4));
    row.maxUsageCounter = CounterOf(q.value(5));
    return row;
}

// All counts are checked before the transaction starts, so a 2147483648 in the last update also
// keeps the first from being written.
void TDatabaseToolTable::StoreUsageCounts(const std::vector<TToolUsageUpdate>& updates)
{
    if (updates.empty())
        return;
    // The columns are 32-bit: a larger value would be cut short by the binding, not refused.
    for (const TToolUsageUpdate& u : updates)
        if (u.newCount < std::numeric_limits<int32_t>::min() || u.newCount > std::numeric_limits<int32_t>::max())
            throw EToolTableError("The usage count " + std::to_string(u.newCount) + " of tool row "
                                  + std::to_string(u.id) + " does not fit the tool table.");
    QSqlDatabase db = connection_.Database();
    if (!db.transaction())
        throw EToolTableError(DatabaseErrorText(db.lastError()));
    try {
        TSettingsStore store(connection_);
        for (const TToolUsageUpdate& u : updates)
            store.ExecuteProcedure("PR_SET_TOOL_USAGE_COUNT", {u.id, u.newCount});
        if (!db.commit())
            throw EToolTableError(DatabaseErrorText(db.lastError()));
    } catch (const EToolTableError&) {
        // Already the caller's error type, as after a failed commit, so it is passed on unchanged;
        // the handler below converts other exceptions.
        db.rollback();
        throw;
    } catch (const std::exception& e) {
        db.rollback();
        throw EToolTableError(e.what());
    }
}
