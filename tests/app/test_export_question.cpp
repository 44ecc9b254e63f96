// The question after a saved nesting: deleting the nested parts cannot be undone, so the
// keyboard's default answer keeps them.
#include "app/ExportQuestion.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(DeleteNestedPartsQuestion, EnterAndSpaceAnswerNo)
{
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    TfrmDeleteNestedParts dialog(&owner);
    int yes = 0;
    int no = 0;
    dialog.onYes = [&] { ++yes; };
    dialog.onNo = [&] { ++no; };
    EXPECT_TRUE(dialog.btnDeleteItemsNo->isDefault());
    EXPECT_FALSE(dialog.btnDeleteItemsYes->isDefault());

    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        dialog.ShowOverOwner();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.focusWidget(), dialog.btnDeleteItemsNo);
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : static_cast<QWidget*>(&dialog), key);
        EXPECT_EQ(yes, 0) << "key " << key;
    }
    EXPECT_EQ(no, 2);
}
