// The main window's parts-in-holes list on a fresh settings database: its entries read as
// the interface language names them, the fresh database starts on "Exclude parts in holes",
// and each entry the user picks is stored, named by the list's tooltip and becomes the
// engines' hole choice of the next run (the input the engines read is made from the session
// as a run makes it).
#include "DatabaseTestWindow.h"
#include "app/NestingTable.h"
#include "engines/core/EngineTypes.h"
#include "platform/MessageReporter.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct HolesCase {
    const char* name;
    Qt::Key key;        // pressed on the list: Up picks the entry above, Down the one below
    int entry;          // the entry picked
    const char* label;  // what the entry reads
    int holesTakeParts; // the engines' choice: 1 when the holes of nested parts take parts
    const char* toolTip; // what the list's tooltip says while the entry is shown
};

class PartsInHolesList : public ::testing::TestWithParam<HolesCase> {
protected:
    static void SetUpTestSuite() { suite_.Open(); }
    static void TearDownTestSuite() { suite_.Close(); }
    void SetUp() override
    {
        ASSERT_NE(suite_.window, nullptr);
        window_ = suite_.window;
    }
    long long StoredEntry() const { return StoredTestSetting(*window_, "EXCLUDE_SUBITEMS"); }
    int EnginesChoice() const
    {
        return MakeEngineInput(*window_, window_->irregularSheet, {}).excludeSubitemsChoice;
    }

    static TSuiteDatabaseWindow suite_;
    TfrmNestingTable* window_ = nullptr;
};

TSuiteDatabaseWindow PartsInHolesList::suite_;

} // namespace

TEST_F(PartsInHolesList, AFreshDatabaseStartsOnExcludeAndTheEntriesAreNamed)
{
    QComboBox* list = window_->cbxExcludeSubitems;
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0).toStdString(), "Nest parts in holes");
    EXPECT_EQ(list->itemText(1).toStdString(), "Exclude parts in holes");
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(list->toolTip().toStdString(), "Exclude parts in holes");
    EXPECT_EQ(StoredEntry(), 1);
    EXPECT_EQ(window_->EXCLUDE_SUBITEMS, 1);
    EXPECT_EQ(EnginesChoice(), 0) << "the engines keep the holes free";
}

// The cases run in order: from the start entry up to the first entry, then down again.
TEST_P(PartsInHolesList, ThePickedEntryIsStoredAndIsWhatTheEnginesDo)
{
    const HolesCase& c = GetParam();
    QComboBox* list = window_->cbxExcludeSubitems;
    list->setFocus();
    QTest::keyClick(list, c.key);
    ASSERT_EQ(list->currentIndex(), c.entry);
    EXPECT_EQ(list->currentText().toStdString(), c.label);
    EXPECT_EQ(list->toolTip().toStdString(), c.toolTip);
    EXPECT_EQ(window_->EXCLUDE_SUBITEMS, c.entry);
    EXPECT_EQ(StoredEntry(), c.entry);
    EXPECT_EQ(EnginesChoice(), c.holesTakeParts);
}

INSTANTIATE_TEST_SUITE_P(JobBar, PartsInHolesList,
                         ::testing::Values(HolesCase{"NestPartsInHoles", Qt::Key_Up, 0, "Nest parts in holes", 1,
                                                     "Nest parts in holes"},
                                           HolesCase{"ExcludePartsInHoles", Qt::Key_Down, 1, "Exclude parts in holes", 0,
                                                     "Exclude parts in holes"}),
                         [](const ::testing::TestParamInfo<HolesCase>& i) { return std::string(i.param.name); });
