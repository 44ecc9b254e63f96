#pragma once
// A titled group of exclusive choices with an item index (-1 = none), like the radio
// groups of the settings dialog. Clicked() is emitted for the user's click and for
// SetItemIndex() from code alike, when the index changes, so the handlers run during
// loading as they do for the user.
#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& name, const QString& title, const QStringList& items, int columns = 1,
                QWidget* parent = nullptr);
    int ItemIndex() const;
    void SetItemIndex(int index);
    int Count() const;
    QString ItemText(int index) const;

signals:
    void Clicked(int index);

private:
    QButtonGroup group_;
};
