// The ".gcode" button of a window on a real settings database: an I beam NC1 piece opened,
// nested as "PROFILES" with shaped contours, saved as DXF, and exported as Plasma G-code
// through the reference post-processor plug-in. The message names the file the plug-in
// wrote, LinuxCNC's rs274 reads it (tests/support/rs274_check.py compares its feed moves with
// what the plug-in received), and the repaint timer is as it was before.
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "app/NestingTable.h"
#include "import/ImportDialogs.h"
#include "model/SettingsMirror.h"
#include "platform/MessageReporter.h"
#include "settings/dialogs/RadioGroup.h"
#include "settings/dialogs/SettingsDialog.h"
#include "simulation/Simulation3D.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class GCodeExportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("work")));
        qputenv("VELTROP_POSTPROCESSOR", QByteArray(VLT_POSTPROCESSOR_FILE));
        TMainWindowOptions o = DatabaseTestWindowOptions(reporter_, dir_.path());
        o.importDialogs = &dialogs_;
        w_ = std::make_unique<TfrmNestingTable>(o);
        ASSERT_TRUE(ShowAndAwaitFirstActivation(*w_));
        ASSERT_NE(w_->frmSettings, nullptr);
    }
    void TearDown() override
    {
        if (w_) {
            w_->layoutNotExported_ = false;
            w_->close();
        }
        w_.reset();
        qunsetenv("VELTROP_POSTPROCESSOR");
    }
    bool Shown(const QString& text) const
    {
        const auto texts = reporter_.Texts();
        return std::find(texts.begin(), texts.end(), text.toStdString()) != texts.end();
    }

    QTemporaryDir dir_;
    TRecordingReporter reporter_;
    vltp::THeadlessImportDialogs dialogs_;
    std::unique_ptr<TfrmNestingTable> w_;
};

TEST_F(GCodeExportWindow, NestedSavedIBeamLeavesAsGCodeThatRs274Reads)
{
    // Profiles nesting, plasma with shaped contours, the export folder and a header that
    // names the file, the post-processor (a name that would close its comment) and the date.
    TfrmSettings& st = *w_->frmSettings;
    st.Ck("chkOnlyProfileNesting")->setChecked(true);
    st.Ck("chckEnableCuttingLayer")->setChecked(true);
    st.Rg("rgCutLayerTool")->SetItemIndex(1);
    st.Ck("chckShapedContours")->setChecked(true);
    st.Rg("rgJobSelection")->SetItemIndex(1);
    st.Ed("edDefaultDirectory")->setText(dir_.filePath(QStringLiteral("nc")));
    st.Ed("edFileName")->setText(QStringLiteral("Plasma-"));
    st.Ed("edPostprocessor")->setText(QStringLiteral("Mach3 (x)"));
    st.Mm("memHeader")->setPlainText(QStringLiteral("(Filename:)\n(Postprocessor:)\n(Date:)\nG21\nG90"));
    st.PlasmaFieldsChanged();
    ASSERT_EQ(w_->NESTING_TYPE, "PROFILES");
    ASSERT_TRUE(w_->btnExportGCode->isVisibleTo(w_.get()));
    ASSERT_EQ(w_->settingsMirror->rgJobSelection, 1);
    ASSERT_TRUE(w_->settingsMirror->chckShapedContours);

    // Open and nest the piece along a 12 m stock.
    w_->sheetWidth = 12000.0;
    w_->sheetHeight = 1500.0;
    w_->settingsMirror->sdBeamSheetDimensionsPROFILE_TYPE = "I";
    w_->openDrawingFilesDialog = [](QWidget*, const QString&, const QString&, const QString&) {
        return QStringList{QStringLiteral(VLT_FIXTURES_DIR "/nc1/i_beam_holes_slot_marks.nc1")};
    };
    w_->tbtnFile->click();
    VLT_WAIT_VERIFY(!w_->TimerAfterLoadDXF->isActive() && w_->CurrFunction == "Select", 5000);
    ASSERT_EQ(w_->partsContoursList.size(), 1u) << ::testing::PrintToString(reporter_.Texts());
    w_->settingsMirror->edKerfWidth = 2.0;
    w_->tbtnNFClient->click();
    VLT_WAIT_VERIFY(w_->SDIAppForm_Veltrop == nullptr, 10000);
    ASSERT_TRUE(w_->layoutBeamNestingPassed) << ::testing::PrintToString(reporter_.Texts());

    // Before the DXF the command refuses.
    reporter_.Clear();
    w_->btnExportGCode->click();
    EXPECT_EQ(reporter_.Texts(), std::vector<std::string>{
                                     "Please, save layout as dxf before you save as a g-code! Saving as dxf creates "
                                     "shaped toolpaths"});

    const QString dxf = dir_.filePath(QStringLiteral("layout.dxf"));
    w_->saveDxfFileDialog = [&](QWidget*, const QString&, const QString&, const QString&, bool& confirmed) {
        confirmed = false;
        return dxf;
    };
    VLT_WAIT_VERIFY(w_->btnExportDXF->isEnabled(), 5000);
    w_->btnExportDXF->click();
    ASSERT_TRUE(w_->dxfProfileFileSavedWithDlg) << ::testing::PrintToString(reporter_.Texts());

    // ".gcode": the frame builds the paths without showing the simulation, the plug-in writes.
    w_->TimerRepaintWindow->start();
    reporter_.Clear();
    w_->btnExportGCode->click();
    const QString file = dir_.filePath(QStringLiteral("nc/Plasma-")) +
                         QString::fromStdString(w_->profilesLayoutsParameters[0]->profileCode).remove(' ') +
                         QStringLiteral(".gcode");
    EXPECT_TRUE(Shown(QStringLiteral("Plasma g-code file is saved to:\r\n") + file))
        << ::testing::PrintToString(reporter_.Texts());
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_TRUE(QFile::exists(file + QStringLiteral(".abi.txt")));
    EXPECT_FALSE(w_->frmSimulation3D->isVisible());
    EXPECT_FALSE(w_->frmSimulation3D->SimulationGLFrame->gCodeSaveMode);
    EXPECT_TRUE(w_->TimerRepaintWindow->isActive());
    EXPECT_FALSE(w_->frmSimulation3D->TimerRepaint->isActive());

    QFile g(file);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray head = g.read(200);
    EXPECT_TRUE(head.startsWith("(Filename: Plasma-")) << head.constData();
    EXPECT_TRUE(head.contains("\r\n(Postprocessor: Mach3 x)\r\n(Date: ")) << head.constData();

    // The piece's holes, slot and marks reached the plug-in.
    QFile abi(file + QStringLiteral(".abi.txt"));
    ASSERT_TRUE(abi.open(QIODevice::ReadOnly));
    const QByteArray record = abi.readAll();
    const qsizetype at = record.indexOf("\nToolpathCount=");
    ASSERT_GE(at, 0);
    const int paths = record.mid(at + 15, record.indexOf('\n', at + 1) - at - 15).toInt();
    EXPECT_GE(paths, 4);

    QProcess check;
    check.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VLT_RS274_CHECK), file});
    ASSERT_TRUE(check.waitForFinished(120000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().constData()
                                   << check.readAllStandardError().constData();

    // The same name again: replaced only after a Yes (the recording reporter answers No).
    reporter_.Clear();
    const QDateTime written = QFileInfo(file).lastModified();
    w_->btnExportGCode->click();
    ASSERT_EQ(reporter_.Messages().size(), 1u) << ::testing::PrintToString(reporter_.Texts());
    EXPECT_EQ(reporter_.Messages()[0].kind, TMsgKind::Question);
    EXPECT_EQ(QFileInfo(file).lastModified(), written);
}

} // namespace
