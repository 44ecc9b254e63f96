/*
 * Keeps the rows of one table in memory, lets views and callers edit them, and writes the changes
 * back on request. A row passes through three states: SetValue or InsertRow puts it in edit, Post
 * marks it as posted, and Apply writes it and clears the mark. A null storedId marks a row the
 * database does not hold yet and decides between INSERT and UPDATE. Deleted rows leave the cache
 * at once, and their keys wait in a list for Apply. Database failures surface as TDatabaseError.
 */
#include "settings/dialogs/DbTableModel.h"

#include "platform/InterfaceTexts.h"
#include "settings/dialogs/NumberEntry.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
void Exec(QSqlQuery& q)
{
    if (!q.exec())
        throw TDatabaseError(q.lastError().text().toStdString());
}

// Returns a prepared query whose values the caller still has to bind, in the order of the question
// marks. Forward-only must be set before the query runs; it suits the callers here, which step
// through a result once and keep their own copies.
QSqlQuery Prepare(TDatabaseConnection& c, const QString& sql)
{
    if (!c.IsOpen())
        throw TDatabaseError("The settings database is not open");
    QSqlQuery q(c.Database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw TDatabaseError(q.lastError().text().toStdString() + " in " + sql.toStdString());
    return q;
}

// Any nonzero number counts as set, so both -1 and 1 do; null counts as not set.
bool FlagSet(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }
} // namespace

TDbTableModel::TDbTableModel(TDatabaseConnection& connection, QString table, QString generator,
                             std::vector<TTableColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), connection_(connection), table_(std::move(table)),
      generator_(std::move(generator)), columns_(std::move(columns))
{
}

void TDbTableModel::SetSelectTail(const QString& tail, const QVariantList& binds)
{
    tail_ = tail;
    binds_ = binds;
}

// The order of this list is the order of TRow::values: Open and Cancel read by that position and
// the INSERT in Apply binds by it, so all of them must go on using the same columns_.
QString TDbTableModel::ColumnList() const
{
    QStringList names;
    for (const auto& c : columns_)
        names << c.field;
    return names.join(QStringLiteral(", "));
}

void TDbTableModel::Open()
{
    QSqlQuery q = Prepare(connection_, QStringLiteral("SELECT ") + ColumnList() + QStringLiteral(" FROM ") + table_ +
                                           (tail_.isEmpty() ? QString() : QStringLiteral(" ") + tail_));
    for (const QVariant& b : binds_)
        q.addBindValue(b);
    // The query runs before the cache is touched, so a failure here leaves the old rows and their
    // pending changes in place. Once it succeeds, unapplied edits and deletes are dropped.
    Exec(q);
    beginResetModel();
    rows_.clear();
    deletedIds_.clear();
    while (q.next()) {
        TRow r;
        for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
            QVariant v = q.value(i);
            // Trimming takes off the blanks with which the database pads fixed-length CHAR values.
            // Nulls are left alone, so they stay distinct from empty text and zero.
            if (columns_[static_cast<size_t>(i)].kind == TColumnKind::Text && !v.isNull())
                v = v.toString().trimmed();
            else if (columns_[static_cast<size_t>(i)].kind == TColumnKind::Decimal && !v.isNull())
                v = DecimalColumnValue(v.toDouble());
            r.values.push_back(v);
        }
        // The key is kept apart from the editable values, so the stored row can still be found
        // after its ID cell has been changed.
        r.storedId = r.values[0];
        rows_.push_back(std::move(r));
    }
    open_ = true;
    endResetModel();
}

void TDbTableModel::Close()
{
    beginResetModel();
    rows_.clear();
    deletedIds_.clear();
    open_ = false;
    endResetModel();
}

int TDbTableModel::FieldIndex(const QString& field) const
{
    // Case and quotes are ignored on both sides, so VALUE finds a column that is declared as
    // "VALUE" in quotes for the SQL text.
    const QString want = field.toUpper().remove(QLatin1Char('"'));
    for (size_t i = 0; i < columns_.size(); ++i)
        if (QString(columns_[i].field).toUpper().remove(QLatin1Char('"')) == want)
            return static_cast<int>(i);
    return -1;
}

QVariant TDbTableModel::Value(int row, const QString& field) const
{
    const int c = FieldIndex(field);
    // An unknown field or a row out of range gives an invalid QVariant, which reads as null just
    // like an empty cell.
    if (row < 0 || row >= RecordCount() || c < 0)
        return QVariant();
    return rows_[static_cast<size_t>(row)].values[c];
}

void TDbTableModel::SetValue(int row, const QString& field, const QVariant& value)
{
    const int c = FieldIndex(field);
    if (row < 0 || row >= RecordCount() || c < 0)
        return;
    TRow& r = rows_[static_cast<size_t>(row)];
    r.values[c] = value;
    // Every write puts the row in edit, even when the value is unchanged or a hook makes the
    // write; it needs a Post to be marked for Apply.
    r.editing = true;
    emit dataChanged(index(row, c), index(row, c));
}

bool TDbTableModel::IsNew(int row) const
{
    return row >= 0 && row < RecordCount() && rows_[static_cast<size_t>(row)].storedId.isNull();
}

bool TDbTableModel::IsEditing(int row) const
{
    return row >= 0 && row < RecordCount() && rows_[static_cast<size_t>(row)].editing;
}

bool TDbTableModel::AnyEditing() const
{
    for (const auto& r : rows_)
        if (r.editing)
            return true;
    return false;
}

bool TDbTableModel::HasPendingChanges() const
{
    // Edits not yet posted count as well, although only a Post marks them for Apply.
    if (!deletedIds_.empty())
        return true;
    for (const auto& r : rows_)
        if (r.posted || r.editing)
            return true;
    return false;
}

int TDbTableModel::InsertRow(int at)
{
    if (BeforeInsert)
        BeforeInsert();
    // The position is checked after BeforeInsert, so it is measured against the rows as that hook
    // left them.
    if (at < 0 || at > RecordCount())
        at = RecordCount();
    beginInsertRows(QModelIndex(), at, at);
    TRow r;
    r.values.resize(static_cast<int>(columns_.size()));
    // The values stay null and storedId stays null, which makes this a new row; AfterInsert can
    // then fill in defaults through SetValue.
    r.editing = true;
    rows_.insert(rows_.begin() + at, std::move(r));
    endInsertRows();
    if (AfterInsert)
        AfterInsert(at);
    return at;
}

bool TDbTableModel::Post(int row)
{
    // A row that is not in edit counts as posted, so callers need not ask first.
    if (row < 0 || row >= RecordCount() || !rows_[static_cast<size_t>(row)].editing)
        return true;
    const bool isNew = IsNew(row);
    if (BeforePost && !BeforePost(row, isNew))
        return false;
    // The reference is taken only after BeforePost, because a hook that inserts or removes rows
    // would leave an earlier one dangling.
    TRow& r = rows_[static_cast<size_t>(row)];
    // A key already set, for instance by a hook, is kept; only null or 0 draws one. If NextId
    // throws, the flags below are untouched and the row stays in edit.
    if (isNew && (r.values[0].isNull() || r.values[0].toInt() == 0))
        r.values[0] = NextId();
    r.editing = false;
    r.posted = true;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    // The hook runs last, when the row is already marked as posted, so it may call Apply and have
    // this row written.
    if (AfterPost)
        AfterPost(row, isNew);
    return true;
}

bool TDbTableModel::PostAll()
{
    bool all = true;
    // Post stands before all in the condition so that it runs for every row; the other way round,
    // the first refusal would stop the rest from being posted.
    for (int i = 0; i < RecordCount(); ++i)
        all = Post(i) && all;
    return all;
}

void TDbTableModel::Cancel(int row)
{
    if (row < 0 || row >= RecordCount() || !rows_[static_cast<size_t>(row)].editing)
        return;
    // A new row that was never posted has nothing to go back to, so it is removed; no delete is
    // noted, since the database never held it.
    if (IsNew(row) && !rows_[static_cast<size_t>(row)].posted) {
        removing_ = true;
        beginRemoveRows(QModelIndex(), row, row);
        rows_.erase(rows_.begin() + row);
        endRemoveRows();
        removing_ = false;
        return;
    }
    // Re-read the stored row to drop the unposted edits.
    TRow& r = rows_[static_cast<size_t>(row)];
    QSqlQuery q = Prepare(connection_, QStringLiteral("SELECT ") + ColumnList() + QStringLiteral(" FROM ") + table_ +
                                           QStringLiteral(" WHERE ID = ?"));
    q.addBindValue(r.storedId);
    Exec(q);
    if (q.next())
        for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
            r.values[i] = q.value(i);
    r.editing = false;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TDbTableModel::DeleteRow(int row)
{
    if (row < 0 || row >= RecordCount())
        return;
    // The key is copied before the erase destroys the row that holds it.
    const QVariant stored = rows_[static_cast<size_t>(row)].storedId;
    // Selection models move the current row already inside beginRemoveRows, so the flag has to be
    // up before that call and stay up until the removal is over.
    removing_ = true;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    removing_ = false;
    // A row that was never stored just disappears; only stored keys need a DELETE. The key is in
    // the list before AfterDelete runs, so that hook may call Apply.
    if (!stored.isNull())
        deletedIds_.push_back(stored);
    if (AfterDelete)
        AfterDelete();
}

void TDbTableModel::Apply()
{
    // Deletes go first, which frees their keys before the inserts and updates. A key leaves the
    // list only after its statement succeeded, so after an error the next Apply goes on with the
    // one that failed.
    for (auto it = deletedIds_.begin(); it != deletedIds_.end();) {
        QSqlQuery q = Prepare(connection_, QStringLiteral("DELETE FROM ") + table_ + QStringLiteral(" WHERE ID = ?"));
        q.addBindValue(*it);
        Exec(q);
        it = deletedIds_.erase(it);
    }
    for (auto& r : rows_) {
        if (!r.posted)
            continue;
        if (r.storedId.isNull()) {
            QStringList marks;
            for (size_t i = 0; i < columns_.size(); ++i)
                marks << QStringLiteral("?");
            QSqlQuery q = Prepare(connection_, QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") + ColumnList() +
                                                   QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                                                   QStringLiteral(")"));
            // The key is bound like the other columns; Post has already given the row its ID.
            for (const QVariant& v : r.values)
                q.addBindValue(v);
            Exec(q);
        } else {
            QStringList sets;
            for (const auto& c : columns_)
                sets << c.field + QStringLiteral(" = ?");
            QSqlQuery q = Prepare(connection_, QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") +
                                                   sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ID = ?"));
            for (const QVariant& v : r.values)
                q.addBindValue(v);
            // The last mark takes the stored key, not the edited one: a row changed from ID 7 to 9
            // runs SET ID = 9 WHERE ID = 7.
            q.addBindValue(r.storedId);
            Exec(q);
        }
        // From here on the row counts as stored under its present key, so a later Apply updates it
        // instead of inserting it again. An error above skips this and leaves the row posted for
        // the next try.
        r.storedId = r.values[0];
        r.posted = false;
    }
}

int TDbTableModel::NextId()
{
    // One statement draws a generator value and reads the largest stored ID; COALESCE turns the
    // null of an empty table into 0.
    QSqlQuery q = Prepare(connection_, QStringLiteral("SELECT GEN_ID(") + generator_ +
                                           QStringLiteral(", 1), (SELECT COALESCE(MAX(ID), 0) FROM ") + table_ +
                                           QStringLiteral(") FROM RDB$DATABASE"));
    Exec(q);
    if (!q.next())
        throw TDatabaseError("No key from the generator " + generator_.toStdString());
    const long long id = q.value(0).toLongLong();
    const long long maxStored = q.value(1).toLongLong();
    if (id > maxStored)
        return static_cast<int>(id);
    QSqlQuery step = Prepare(connection_, QStringLiteral("SELECT GEN_ID(") + generator_ + QStringLiteral(", ?) FROM RDB$DATABASE"));
    // Moves the generator just past the stored keys: with 5 drawn and 40 stored, the step is 40 -
    // 5 + 1 = 36, which gives 41.
    step.addBindValue(maxStored - id + 1);
    Exec(step);
    if (!step.next())
        throw TDatabaseError("No key from the generator " + generator_.toStdString());
    return static_cast<int>(step.value(0).toLongLong());
}

int TDbTableModel::Locate(const QString& field, const QVariant& value) const
{
    const int c = FieldIndex(field);
    if (c < 0)
        return -1;
    for (int i = 0; i < RecordCount(); ++i)
        if (rows_[static_cast<size_t>(i)].values[c] == value ||
            rows_[static_cast<size_t>(i)].values[c].toString() == value.toString())
            return i;
    return -1;
}

// Only the invisible root has rows; a cell has no children, so a valid parent gives 0, as Qt
// expects of a flat table.
int TDbTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RecordCount(); }
int TDbTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TDbTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= RecordCount())
        return QVariant();
    const TTableColumn& col = columns_[static_cast<size_t>(index.column())];
    const QVariant& v = rows_[static_cast<size_t>(index.row())].values[index.column()];
    if (col.kind == TColumnKind::Flag) {
        // A flag has three looks: null shows as partially checked, 0 as unchecked and any other
        // number as checked. Other roles get nothing, so no number appears beside the box.
        if (role == Qt::CheckStateRole)
            return v.isNull() ? Qt::PartiallyChecked : (FlagSet(v) ? Qt::Checked : Qt::Unchecked);
        return QVariant();
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant(col.alignment);
    // Display and edit role share the code below, so a cell editor opens with the same text that
    // the cell shows.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (v.isNull())
        return QString();
    switch (col.kind) {
    case TColumnKind::Decimal: {
        const double d = v.toDouble();
        return col.decimals >= 0 ? FormatFixed(d, col.decimals) : FormatGeneral(d);
    }
    case TColumnKind::Integer:
        return QString::number(v.toLongLong());
    default:
        return v.toString();
    }
}

bool TDbTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= RecordCount())
        return false;
    const TTableColumn& col = columns_[static_cast<size_t>(index.column())];
    if (col.readOnly)
        return false;
    if (col.kind == TColumnKind::Flag) {
        if (role != Qt::CheckStateRole)
            return false;
        // A click writes -1 on a cleared or unset flag and 0 on a set one.
        const QVariant old = rows_[static_cast<size_t>(index.row())].values[index.column()];
        // The new state comes from the stored value and not from the one passed in, so a null flag
        // becomes -1 on the first click and 0 on the next.
        SetValue(index.row(), col.field, FlagSet(old) ? 0 : -1);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    QVariant stored;
    // Blank input in a Decimal or Integer column skips the parsing and stores null, which is how a
    // user clears a number.
    if (col.kind == TColumnKind::Decimal && !text.trimmed().isEmpty()) {
        const auto d = ParseNumber(text);
        if (!d)
            return false; // the cell keeps its value
        stored = *d;
    } else if (col.kind == TColumnKind::Integer && !text.trimmed().isEmpty()) {
        const auto n = ParseInteger(text);
        if (!n)
            return false;
        stored = *n;
    } else if (col.kind == TColumnKind::Text) {
        stored = text;
    }
    SetValue(index.row(), col.field, stored);
    return true;
}

Qt::ItemFlags TDbTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const TTableColumn& col = columns_[static_cast<size_t>(index.column())];
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (col.readOnly)
        return f;
    // Flags are checkable but not editable, so a click toggles them and no text editor opens over
    // the box.
    if (col.kind == TColumnKind::Flag)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

QVariant TDbTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return InterfaceText(columns_[static_cast<size_t>(section)].title);
    return QAbstractTableModel::headerData(section, orientation, role);
}
