/*
 * Shows the rows of a TDbTableModel in a table view under an optional row of navigator buttons,
 * and turns clicks, row changes and focus changes into model calls and caller hooks. The model
 * holds the data and the edit state; the grid adds only the current row and the column layout.
 * Button actions and the post on a row change run through Guard, which passes a database error to
 * OnError. The model is held by reference and must outlive the grid.
 */
#include "settings/dialogs/DbGrid.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// The width a column needs to show its title whole.
int TitleWidth(const QTableView* view, const QString& title)
{
    // The extra 16 pixels leave room beside the text, so a title 70 pixels wide asks for 86.
    return view->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 16;
}

} // namespace

TDbGrid::TDbGrid(const QString& name, TDbTableModel& model, unsigned buttons, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setObjectName(name + QStringLiteral("_panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Owned here until a navigator with at least one button is given to the panel layout;
    // a grid without buttons has no navigator row at all.
    auto nav = std::make_unique<QHBoxLayout>();
    struct TBtn { unsigned flag; const char* suffix; const char* text; std::function<void()> act; };
    const TBtn all[] = {
        {navInsert, "_insert", "+", [this] { Insert(); }},
        {navDelete, "_delete", "-", [this] { Delete(); }},
        {navEdit, "_edit", "Edit", [this] { if (CurrentRow() >= 0) view_->edit(view_->currentIndex()); }},
        {navPost, "_post", "Post", [this] { PostCurrent(); }},
        {navCancel, "_cancel", "Cancel", [this] { CancelCurrent(); }},
        {navRefresh, "_refresh", "Refresh", [this] { RefreshRows(); }},
    };
    for (const TBtn& b : all) {
        if (!(buttons & b.flag))
            continue;
        auto* tb = new QToolButton(this);
        tb->setObjectName(name + QLatin1String(b.suffix));
        tb->setText(QLatin1String(b.text));
        // The array ends with the constructor, so the connection keeps its own copy of the action.
        auto act = b.act;
        connect(tb, &QToolButton::clicked, this, [act] { act(); });
        nav->addWidget(tb);
    }
    nav->addStretch();
    if (buttons)
        layout->addLayout(nav.release());
    view_ = new QTableView(this);
    view_->setObjectName(name);
    view_->setModel(&model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing into a cell edits it, as F2 and a double click do.
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    view_->verticalHeader()->setDefaultSectionSize(20);
    view_->verticalHeader()->hide();
    layout->addWidget(view_);
    // A row that is being taken away (a cancelled insert, a delete) moves the current row
    // on; it is not posted on its way out.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                // Only a real change of row posts; moving between cells of one row leaves it in
                // edit. The post comes before AfterScroll, so that hook sees the state the post
                // left behind.
                if (!model_.RemovingRow() && before.isValid() && before.row() != now.row() && model_.IsEditing(before.row()))
                    Guard([&] { model_.Post(before.row()); });
                if (AfterScroll && now.isValid())
                    AfterScroll(now.row());
            });
    connect(view_, &QTableView::clicked, this, [this](const QModelIndex& i) { if (OnCellClick) OnCellClick(i.row()); });
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { if (OnDoubleClick) OnDoubleClick(i.row()); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Focus counts as entering only when it comes from outside the panel; moving between a
        // cell editor, the view and a navigator button fires neither hook.
        if (now && isAncestorOf(now) && !(old && isAncestorOf(old)) && OnEnter)
            OnEnter();
        if (old && isAncestorOf(old) && !(now && isAncestorOf(now)) && OnExit && !leaving_) {
            // OnExit may itself move the focus, for example by opening a message box; the flag
            // keeps that from running the hook a second time inside itself.
            leaving_ = true;
            OnExit();
            leaving_ = false;
        }
    });
    ApplyColumnLayout();
}

// Runs an action and ends it at the first TDatabaseError, so the error does not travel through
// Qt's signal delivery. Steps after the throwing call are skipped, and other exception types pass
// through.
void TDbGrid::Guard(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TDatabaseError& e) {
        if (OnError)
            OnError(e.what());
    }
}

int TDbGrid::CurrentRow() const
{
    // The result is -1 when there is no current cell, as in an empty grid; the model's Post,
    // Cancel and DeleteRow ignore that row.
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TDbGrid::SetCurrentRow(int row)
{
    if (row < 0 || row >= model_.RecordCount())
        return;
    // The cell of the column shown now, else the first shown column (never the hidden key).
    int column = view_->currentIndex().isValid() ? view_->currentIndex().column() : -1;
    if (column < 0 || view_->isColumnHidden(column)) {
        column = 0;
        // The search stops at the last column even if that one is hidden, so the index stays in
        // range.
        while (column + 1 < model_.columnCount() && view_->isColumnHidden(column))
            ++column;
    }
    view_->setCurrentIndex(model_.index(row, column));
}

int TDbGrid::FittedWidth(int column, int width) const
{
    // Never narrower than the column's title or the widest text it shows.
    const QString title = model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const int header = TitleWidth(view_, title);
    const QAbstractItemView* cells = view_; // the cells' own width hint is public there
    // The largest of the three wins: a width of 60, a title needing 86 and cells needing 75 give
    // 86.
    return std::max({width, header, cells->sizeHintForColumn(column)});
}

void TDbGrid::WidenToTitles()
{
    for (int c = 0; c < model_.columnCount(); ++c) {
        // A hidden column reports a width of 0 and would otherwise look too narrow.
        if (view_->isColumnHidden(c))
            continue;
        const int title = TitleWidth(view_, model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        if (view_->columnWidth(c) < title)
            view_->setColumnWidth(c, title);
    }
}

void TDbGrid::showEvent(QShowEvent* e)
{
    WidenToTitles();
    QWidget::showEvent(e);
}

void TDbGrid::ApplyColumnLayout()
{
    const auto& cols = model_.Columns();
    for (size_t i = 0; i < cols.size(); ++i) {
        // The key column ID is hidden whatever its own flag says. Each run sets visibility from
        // the model again, so a choice made through SetColumnHidden lasts until the next run.
        view_->setColumnHidden(static_cast<int>(i), cols[i].hidden || cols[i].field == QLatin1String("ID"));
        if (cols[i].width > 0)
            view_->setColumnWidth(static_cast<int>(i), FittedWidth(static_cast<int>(i), cols[i].width));
    }
}

void TDbGrid::SetColumnHidden(const QString& field, bool hidden)
{
    const int c = model_.FieldIndex(field);
    if (c >= 0)
        view_->setColumnHidden(c, hidden);
}

void TDbGrid::SetColumnWidth(const QString& field, int width)
{
    const int c = model_.FieldIndex(field);
    if (c >= 0)
        view_->setColumnWidth(c, FittedWidth(c, width));
}

void TDbGrid::Insert()
{
    Guard([&] {
        const int cur = CurrentRow();
        // The row in edit is posted first; if BeforePost refuses it, or the post throws, no row is
        // inserted.
        if (cur >= 0 && model_.IsEditing(cur) && !model_.Post(cur))
            return;
        // The new row goes below the current one: with row 2 current it becomes row 3. Without a
        // current row, -1 appends it.
        const int row = model_.InsertRow(cur < 0 ? -1 : cur + 1);
        SetCurrentRow(row);
    });
}

void TDbGrid::Delete()
{
    Guard([&] { model_.DeleteRow(CurrentRow()); });
}

void TDbGrid::PostCurrent()
{
    Guard([&] { model_.Post(CurrentRow()); });
}

void TDbGrid::CancelCurrent()
{
    Guard([&] { model_.Cancel(CurrentRow()); });
}

void TDbGrid::RefreshRows()
{
    // The layout follows the reading because the column widths depend on the texts now in the
    // cells.
    Guard([&] { model_.Refresh(); ApplyColumnLayout(); });
}
