/*
 * Lays radio buttons out in a grid and numbers them in a QButtonGroup by item position, so the
 * checked id, -1 for none, serves directly as the item index. User clicks arrive through
 * idClicked, which setChecked() does not raise, so SetItemIndex() emits Clicked itself.
 */
#include "settings/dialogs/RadioGroup.h"

#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& name, const QString& title, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(title, parent)
{
    setObjectName(name);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(name + QStringLiteral("_%1").arg(i));
        group_.addButton(b, i);
        // Rows fill from left to right: with 2 columns item 3 lands in row 1, column 1. `columns`
        // must not be 0.
        layout->addWidget(b, i / columns, i % columns);
    }
    setMinimumHeight(sizeHint().height());
    connect(&group_, &QButtonGroup::idClicked, this, [this](int id) { emit Clicked(id); });
}

int TRadioGroup::ItemIndex() const { return group_.checkedId(); }
int TRadioGroup::Count() const { return static_cast<int>(group_.buttons().size()); }
QString TRadioGroup::ItemText(int index) const
{
    auto* b = group_.button(index);
    return b ? b->text() : QString();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index == ItemIndex())
        return;
    if (index < 0 || index >= Count()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // that moment.
        group_.setExclusive(false);
        if (auto* b = group_.checkedButton())
            b->setChecked(false);
        group_.setExclusive(true);
    } else {
        group_.button(index)->setChecked(true);
    }
    emit Clicked(ItemIndex());
}
