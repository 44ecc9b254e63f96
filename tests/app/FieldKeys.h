#pragma once
// Keys typed into a window's number fields as a user would.
#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

// Return and Enter pressed in each field in turn change no field's text (no default button
// of the window resets or applies anything).
inline void ExpectReturnInEachFieldChangesNone(const std::vector<QLineEdit*>& fields)
{
    std::vector<QString> before;
    for (QLineEdit* e : fields)
        before.push_back(e->text());
    for (QLineEdit* e : fields) {
        e->setFocus();
        QApplication::processEvents();
        QTest::keyClick(e, Qt::Key_Return);
        QTest::keyClick(e, Qt::Key_Enter);
        for (size_t i = 0; i < fields.size(); ++i)
            EXPECT_EQ(fields[i]->text(), before[i]) << e->objectName().toStdString() << " / " << i;
    }
}
