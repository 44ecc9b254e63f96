#include "app/NestingTable.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(MainWindow, OpensTitledVeltropAndClosesCleanly)
{
    auto* w = new TfrmNestingTable;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Veltrop"));
    EXPECT_EQ(w->AllLoadedPartsCount, 0);
    EXPECT_NE(w->reporter, nullptr);
    const QString artefacts = qEnvironmentVariable("VLT_ARTEFACTS_DIR");
    if (!artefacts.isEmpty()) {
        QDir().mkpath(artefacts);
        w->grab().save(artefacts + QStringLiteral("/main_window.png"));
    }
    EXPECT_TRUE(w->close());
    delete w;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
