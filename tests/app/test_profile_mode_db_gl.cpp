// "Profiles nesting mode" switched in the settings dialog of a window on a real settings
// database: the nesting-type list offers the profile type at once, NC1 pieces opened then are
// nested as "PROFILES" and the profile layout DXF written through the ".dxf" button is read by
// ezdxf's document loader; the window asks before it closes with the layout not exported;
// switching the mode off offers the sheet types again at once.
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "app/NestingTable.h"
#include "import/ImportDialogs.h"
#include "platform/MessageReporter.h"
#include "settings/dialogs/SettingsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// ezdxf's document loader and its recover audit on the file: the number of LINE and CIRCLE
// entities of the model space, or -1 (with the reader's output in why) when either refuses
// the file or the audit finds something to fix.
int EzdxfEntities(const QString& file, std::string& why)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, ezdxf\n"
                            "from ezdxf import recover\n"
                            "doc = ezdxf.readfile(sys.argv[1])\n"
                            "_, auditor = recover.readfile(sys.argv[1])\n"
                            "if auditor.has_fixes or auditor.has_errors:\n"
                            "    sys.exit('recover: ' + '; '.join(f.message for f in auditor.fixes + auditor.errors))\n"
                            "print(sum(1 for e in doc.modelspace() if e.dxftype() in ('LINE', 'CIRCLE')))\n"),
             file});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        why = p.readAllStandardError().toStdString();
        return -1;
    }
    return p.readAllStandardOutput().trimmed().toInt();
}

class ProfileModeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("work")));
        TMainWindowOptions o = DatabaseTestWindowOptions(reporter_, dir_.path());
        o.importDialogs = &dialogs_;
        w_ = std::make_unique<TfrmNestingTable>(o);
        ASSERT_TRUE(ShowAndAwaitFirstActivation(*w_));
        ASSERT_NE(w_->frmSettings, nullptr);
    }
    void TearDown() override
    {
        if (w_)
            w_->close();
        w_.reset();
    }
    void SwitchProfileMode(bool on) { w_->frmSettings->Ck("chkOnlyProfileNesting")->setChecked(on); }
    QStringList Types() const
    {
        QStringList t;
        for (int i = 0; i < w_->cbxNestingType->count(); ++i)
            t << w_->cbxNestingType->itemText(i);
        return t;
    }

    QTemporaryDir dir_;
    TRecordingReporter reporter_;
    vltp::THeadlessImportDialogs dialogs_;
    std::unique_ptr<TfrmNestingTable> w_;
};

TEST_F(ProfileModeWindow, ProfilesAreOfferedAtOnceNestedAndExportedAndSheetTypesComeBack)
{
    const QStringList sheetTypes{QStringLiteral("Triangular"), QStringLiteral("Rectangular"),
                                 QStringLiteral("Complex mix"), QStringLiteral("Experimental"),
                                 QStringLiteral("Array")};
    ASSERT_EQ(Types(), sheetTypes);
    ASSERT_EQ(w_->NESTING_TYPE, "COMPLEX MIX");

    SwitchProfileMode(true);
    EXPECT_EQ(Types(), QStringList{QStringLiteral("Profiles")});
    EXPECT_EQ(w_->cbxNestingType->currentIndex(), 0);
    EXPECT_EQ(w_->NESTING_TYPE, "PROFILES");
    EXPECT_TRUE(w_->btnExportDXF->isVisibleTo(w_.get()));
    EXPECT_TRUE(w_->btnExportGCode->isVisibleTo(w_.get()));
    EXPECT_FALSE(w_->btnLength->isVisibleTo(w_.get()));

    // NC1 pieces along a 12 m stock.
    w_->sheetWidth = 12000.0;
    w_->stockChosen = true; // the bar, as if chosen in the sheet list
    w_->sheetHeight = 1500.0;
    w_->settingsMirror->sdBeamSheetDimensionsPROFILE_TYPE = "I";
    const QString nc1 = QStringLiteral(VLT_FIXTURES_DIR "/nc1/");
    w_->openDrawingFilesDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
        return QStringList{nc1 + "i_beam_holes_slot_marks.nc1", nc1 + "i_beam_full_perimeter.nc1"};
    };
    w_->tbtnFile->click();
    VLT_WAIT_VERIFY(!w_->TimerAfterLoadDXF->isActive() && w_->CurrFunction == "Select", 5000);
    ASSERT_EQ(w_->partsContoursList.size(), 2u) << ::testing::PrintToString(reporter_.Texts());
    w_->settingsMirror->edKerfWidth = 2.0;
    w_->tbtnNFClient->click();
    VLT_WAIT_VERIFY(w_->SDIAppForm_Veltrop == nullptr, 10000);
    ASSERT_TRUE(w_->layoutBeamNestingPassed) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_EQ(w_->nestingOrderIndex.size(), 2u);

    // A nested layout that was never exported is closed only after the user agrees.
    ASSERT_TRUE(w_->layoutNotExported_);
    ASSERT_TRUE(w_->LayoutNotExported());
    reporter_.Clear();
    EXPECT_FALSE(w_->close()); // the reporter's default answer: No
    EXPECT_EQ(reporter_.Texts(), std::vector<std::string>{"The layout is not exported. Close anyway?"});
    EXPECT_TRUE(w_->isVisible());

    // The profile layout through the ".dxf" button.
    const QString file = dir_.filePath(QStringLiteral("profile layout.dxf"));
    w_->saveDxfFileDialog = [&](QWidget*, const QString&, const QString&, const QString&, bool& confirmed) {
        confirmed = false;
        return file;
    };
    VLT_WAIT_VERIFY(w_->btnExportDXF->isEnabled(), 5000);
    w_->btnExportDXF->click();
    ASSERT_TRUE(QFile::exists(file)) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_TRUE(w_->dxfProfileFileSavedWithDlg);
    std::string why;
    EXPECT_GT(EzdxfEntities(file, why), 20) << why;
    EXPECT_FALSE(w_->LayoutNotExported());

    SwitchProfileMode(false);
    EXPECT_EQ(Types(), sheetTypes);
    EXPECT_EQ(w_->cbxNestingType->currentIndex(), 2);
    EXPECT_EQ(w_->NESTING_TYPE, "COMPLEX MIX");
    EXPECT_TRUE(w_->btnExportDXF->isVisibleTo(w_.get()));
    EXPECT_FALSE(w_->btnExportGCode->isVisibleTo(w_.get()));
    EXPECT_TRUE(w_->btnLength->isVisibleTo(w_.get()));
}

} // namespace
