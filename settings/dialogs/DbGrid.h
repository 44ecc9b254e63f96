#pragma once
// A grid over a TDbTableModel with its navigator (insert, delete, edit, post, cancel,
// refresh; each grid shows the buttons it offers). Moving to another row posts the row
// that was left, as the grids of the settings dialog do.
#include "settings/dialogs/DbTableModel.h"

#include <QTableView>
#include <QWidget>
#include <functional>

class QToolButton;

enum TNavButton : unsigned {
    navInsert = 1, navDelete = 2, navEdit = 4, navPost = 8, navCancel = 16, navRefresh = 32,
};

class TDbGrid : public QWidget {
public:
    // `name` becomes the object name of the view; the navigator buttons are named
    // name + "_insert" and so on.
    TDbGrid(const QString& name, TDbTableModel& model, unsigned buttons, QWidget* parent = nullptr);

    QTableView* View() const { return view_; }
    TDbTableModel& Model() const { return model_; }
    int CurrentRow() const;
    void SetCurrentRow(int row);
    // Column widths and visibility from the model's columns.
    void ApplyColumnLayout();
    void SetColumnHidden(const QString& field, bool hidden);
    void SetColumnWidth(const QString& field, int width);

    // Called after the current row changed (the left row already posted).
    std::function<void(int row)> AfterScroll;
    // Called when the keyboard focus leaves the grid and its editors.
    std::function<void()> OnExit;
    std::function<void(int row)> OnCellClick;
    // Called when the keyboard focus enters the grid from outside.
    std::function<void()> OnEnter;
    std::function<void(int row)> OnDoubleClick;
    // Called when a database error ends a navigator action.
    std::function<void(const std::string& message)> OnError;

    void Insert();
    void Delete();
    void PostCurrent();
    void CancelCurrent();
    void RefreshRows();

protected:
    // A grid shown again (its page brought to the front, the dialog opened) may show its
    // titles in another language since: each column is widened to its title.
    void showEvent(QShowEvent* e) override;

private:
    void Guard(const std::function<void()>& action);
    // Widens every shown column that is narrower than its title (never narrows one).
    void WidenToTitles();
    // `width`, widened to the column's title and its widest text.
    int FittedWidth(int column, int width) const;

    TDbTableModel& model_;
    QTableView* view_ = nullptr;
    bool leaving_ = false;
};
