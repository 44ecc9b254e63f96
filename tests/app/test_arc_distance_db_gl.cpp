// The arc point distance on a real settings database: the reader that loading uses, and the
// window of the Settings menu, whose Cancel leaves the stored value alone.
#include "TestMainWindow.h"
#include "app/NestingTable.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDatabase.h"
#include "settings/dialogs/SmallDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void Exec(TSettingsDatabase& db, const QString& sql)
{
    QSqlQuery q(db.Connection().Database());
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
}

double Stored(TfrmNestingTable& w) { return w.Database()->Store().ReadDecimal("ARC_POINTS_DISTANCE"); }

// Opens the window's arc point distance command and answers it: typed text and Ok, or
// Cancel for an empty text. Returns the text the window showed.
QString RunDistanceCommand(TfrmNestingTable& w, const QString& typed)
{
    QString shown;
    QTimer::singleShot(50, &w, [&] {
        auto* d = dynamic_cast<TfrmPointsDistanceLoadingDXF*>(QApplication::activeModalWidget());
        if (!d) {
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
            return;
        }
        shown = d->edit->text();
        if (typed.isEmpty()) {
            d->reject();
        } else {
            d->edit->setText(typed);
            d->btnOk->click();
        }
    });
    w.findChild<QAction*>(QStringLiteral("miArcCirclepointsdistance"))->trigger();
    return shown;
}

TEST(ArcDistanceDatabase, ReaderAndWindowFollowTheStoredValue)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("work")));
    TRecordingReporter reporter;
    TMainWindowOptions o = DatabaseTestWindowOptions(reporter, dir.path());
    o.fitHeightToWorkArea = false;
    auto w = std::make_unique<TfrmNestingTable>(o);
    ASSERT_TRUE(ShowAndAwaitFirstActivation(*w));
    ASSERT_NE(w->Database(), nullptr);
    TSettingsDatabase& db = *w->Database();
    const size_t messagesAtStart = reporter.Count();
    const auto store = [&](const char* value) {
        Exec(db, QStringLiteral("UPDATE SETTINGS SET CURRENT_VALUE_DEC = %1 WHERE VALUE_NAME = 'ARC_POINTS_DISTANCE'")
                     .arg(QLatin1String(value)));
    };

    // The reader: the stored value in millimetres, 0 and null read as 0.1.
    w->MeasurementSystem = "METRIC";
    store("0.3");
    EXPECT_DOUBLE_EQ(w->GetCirclePointsDistanceParameter(), 0.3);
    w->MeasurementSystem = "IMPERIAL";
    EXPECT_DOUBLE_EQ(w->GetCirclePointsDistanceParameter(), 0.3 * 25.4);
    store("0");
    EXPECT_DOUBLE_EQ(w->GetCirclePointsDistanceParameter(), 0.1);
    store("NULL");
    EXPECT_DOUBLE_EQ(w->GetCirclePointsDistanceParameter(), 0.1);

    // The window shows the stored value; Cancel keeps the value and the stored one.
    w->MeasurementSystem = "METRIC";
    store("0.3");
    w->ARC_POINTS_DISTANCE = 0.8;
    EXPECT_EQ(RunDistanceCommand(*w, QString()), QStringLiteral("0.3"));
    EXPECT_DOUBLE_EQ(Stored(*w), 0.3);
    EXPECT_DOUBLE_EQ(w->ARC_POINTS_DISTANCE, 0.8);
    // Ok stores the entered value and takes it into the session.
    EXPECT_EQ(RunDistanceCommand(*w, QStringLiteral("0.25")), QStringLiteral("0.3"));
    EXPECT_DOUBLE_EQ(Stored(*w), 0.25);
    EXPECT_DOUBLE_EQ(w->ARC_POINTS_DISTANCE, 0.25);
    EXPECT_DOUBLE_EQ(w->GetCirclePointsDistanceParameter(), 0.25);
    // Imperial: the database keeps inches, the session millimetres.
    w->MeasurementSystem = "IMPERIAL";
    EXPECT_EQ(RunDistanceCommand(*w, QStringLiteral("0.02")), QStringLiteral("0.25"));
    EXPECT_DOUBLE_EQ(Stored(*w), 0.02);
    EXPECT_DOUBLE_EQ(w->ARC_POINTS_DISTANCE, 0.02 * 25.4);
    EXPECT_EQ(RunDistanceCommand(*w, QString()), QStringLiteral("0.02"));
    EXPECT_DOUBLE_EQ(Stored(*w), 0.02);
    EXPECT_EQ(reporter.Count(), messagesAtStart);
    w->close();
}

} // namespace
