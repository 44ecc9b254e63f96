#pragma once
// A cached, editable view of one database table for the grids of the settings dialog.
//
// Rows are read once (Open/Refresh) and edited in memory. Editing a row makes it pending;
// Post() runs the BeforePost hook (which may refuse the post) and marks the row for the
// next Apply(); Apply() writes every posted insert, change and delete with bound
// parameters, each statement committing on its own. Table, generator and column names come
// only from the caller's constants, never from data.
//
// Keys of new rows come from the table's database generator (NextId), never from a client
// counter or from MAX(ID) of stored rows, so rows added before an apply get distinct keys.
#include "settings/DatabaseConnection.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

enum class TColumnKind { Integer, Decimal, Text, Flag };

struct TTableColumn {
    QString field;          // column name; a reserved word is given quoted ("VALUE")
    QString title;          // grid title
    TColumnKind kind = TColumnKind::Text;
    int width = 0;          // pixels; 0 = default
    bool readOnly = false;
    bool hidden = false;
    int decimals = -1;      // shown decimals of a Decimal column; -1 = shortest form
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

class TDbTableModel : public QAbstractTableModel {
public:
    // `columns[0]` must be the key column ID. `generator` is the table's key generator.
    TDbTableModel(TDatabaseConnection& connection, QString table, QString generator,
                  std::vector<TTableColumn> columns, QObject* parent = nullptr);

    // Text after "FROM <table>" of the select (WHERE / ORDER BY), with its bound values.
    void SetSelectTail(const QString& tail, const QVariantList& binds = {});
    const QString& SelectTail() const { return tail_; }

    void Open();       // reads the rows; throws TDatabaseError
    void Close();      // drops the cache, pending changes included
    void Refresh() { Open(); }
    bool IsOpen() const { return open_; }

    int RecordCount() const { return static_cast<int>(rows_.size()); }
    int FieldIndex(const QString& field) const;  // -1 when unknown
    QVariant Value(int row, const QString& field) const;
    void SetValue(int row, const QString& field, const QVariant& value);
    bool IsNew(int row) const;
    bool IsEditing(int row) const;  // edited or inserted, not yet posted
    bool AnyEditing() const;
    bool HasPendingChanges() const;
    // True while a row is being taken out of the model (Cancel of a new row, DeleteRow):
    // the views' reactions to the removal must not post it.
    bool RemovingRow() const { return removing_; }

    // Inserts an empty row (at the end when `at` < 0) and returns its index.
    int InsertRow(int at = -1);
    // Posts an edited row: BeforePost may refuse (returns false, the row stays in edit).
    bool Post(int row);
    bool PostAll();
    // Drops the unposted edits of a row (an unposted new row disappears).
    void Cancel(int row);
    // Deletes a row (its delete is written by the next Apply), then runs AfterDelete.
    void DeleteRow(int row);
    // Writes all posted changes. Throws TDatabaseError; what was written stays written.
    void Apply();

    // A fresh key from the generator, moved past the largest stored key when the table
    // holds rows copied in with explicit keys.
    int NextId();
    // Locates the first row whose `field` equals `value`; -1 when none.
    int Locate(const QString& field, const QVariant& value) const;

    std::function<bool(int row, bool isNew)> BeforePost;
    std::function<void(int row, bool wasNew)> AfterPost;
    std::function<void()> AfterDelete;
    std::function<void()> BeforeInsert;
    std::function<void(int row)> AfterInsert;

    const std::vector<TTableColumn>& Columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct TRow {
        QVector<QVariant> values;
        QVariant storedId;   // the key the row has in the database; null for a new row
        bool editing = false;
        bool posted = false;
    };
    QString ColumnList() const;

    TDatabaseConnection& connection_;
    QString table_;
    QString generator_;
    std::vector<TTableColumn> columns_;
    QString tail_;
    QVariantList binds_;
    std::vector<TRow> rows_;
    std::vector<QVariant> deletedIds_;
    bool open_ = false;
    bool removing_ = false;
};
