/*
 * Stands in for the main window behind ISettingsHost, so that a test can run the settings dialog
 * alone and then look at what reached the host. Calls that matter by their happening are pushed by
 * name into calls, and values are kept in public fields which a test may also preset before it
 * opens the dialog. The sheet list is kept as two vectors, texts and objects: the dialog's own
 * fill clears both and then adds to both, while the ordinary refill empties both and reads just
 * the texts from the database. The connection pointer is borrowed and has to be set again when a
 * test reopens its database.
 */
#pragma once
// A main window stand-in for the settings dialog: records what the dialog asks of it and
// keeps a sheet list; its ordinary refill reads the sheet table as the main window does.
#include "../settings/SettingsTestSupport.h"
#include "settings/dialogs/NumberEntry.h"
#include "settings/dialogs/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <string>
#include <vector>

class TFakeSettingsHost : public ISettingsHost {
public:
    explicit TFakeSettingsHost(TDatabaseConnection* connection = nullptr) : connection_(connection) {}
    void SetConnection(TDatabaseConnection* c) { connection_ = c; }

    QString nestingType = QStringLiteral("RECTANGULAR");
    std::vector<QString> sheetList;
    std::vector<TStringObject> sheetObjects;
    std::vector<std::string> calls;
    // The bar in force of the main window's list (none while barCode is empty).
    QString barCode, barType;
    // Both out values are written even when the answer is false; an empty code is what says that
    // no bar is in force.
    bool BarInForce(QString& code, QString& profileType) const override
    {
        code = barCode;
        profileType = barType;
        return !barCode.isEmpty();
    }
    int kerfWidthIndex = -1;
    int dxfUnits = -1;
    int pointsDensity = -1;
    int loadedParts = 0;
    bool partsColor = true;
    bool turbo = false;
    bool nc1Close = false;
    QString exportCaption;

    QString NestingType() const override { return nestingType; }
    void FillNestingTypeList() override { calls.push_back("FillNestingTypeList"); }
    void cbxNestingTypeChange() override
    {
        calls.push_back("cbxNestingTypeChange");
        // Takes a copy of the mirrored box at the moment of the call, so a test can tell whether
        // the mirror was filled before this handler ran rather than after it.
        profileOnlyAtNestingTypeChange = mirror && mirror->chkOnlyProfileNesting;
    }
    // The main window reads the settings mirror in its handlers.
    TSettingsMirror* mirror = nullptr;
    bool profileOnlyAtNestingTypeChange = false;
    void cbxTableDimensionsEnter() override
    {
        // The call is recorded before the check for a connection, so it counts even when there is
        // nothing to read. Each text added is a whole row joined with "|", such as
        // "S4000|4000|...", and no object goes with it, so sheetObjects stays empty after this
        // refill.
        calls.push_back("cbxTableDimensionsEnter");
        sheetList.clear();
        sheetObjects.clear();
        if (!connection_)
            return;
        for (const std::string& row : QueryRows(*connection_, QStringLiteral("SELECT CODE, WIDTH, HEIGHT FROM TABLE_DIMENSIONS ORDER BY ID")))
            sheetList.push_back(QString::fromStdString(row));
    }
    void cbxTableDimensionsChange() override { calls.push_back("cbxTableDimensionsChange"); }
    void BeginSheetListUpdate() override { calls.push_back("Begin"); }
    void EndSheetListUpdate() override { calls.push_back("End"); }
    void ClearSheetList() override
    {
        calls.push_back("ClearSheetList");
        sheetList.clear();
        sheetObjects.clear();
    }
    void AddSheetListItem(const QString& text, const TStringObject& object) override
    {
        // Text and object are pushed together, so the same index reaches both vectors as long as
        // the entries came this way.
        sheetList.push_back(text);
        sheetObjects.push_back(object);
    }
    void SetSheetListEnabled(bool) override {}
    void SelectSheetListItem(int) override { calls.push_back("SelectSheetListItem"); }
    void SetTableDimensionsItemIndex(int) override {}
    void SetLanguage() override { calls.push_back("SetLanguage"); }
    int KerfWidthIndex() const override { return kerfWidthIndex; }
    void SetKerfWidthIndex(int index) override { kerfWidthIndex = index; }
    void SetEnablePartsColor(bool on) override { partsColor = on; }
    void SetTurboBoostedCPU(bool on) override { turbo = on; }
    void SetDxfParserInsUnits(int units) override { dxfUnits = units; }
    int AllLoadedPartsCount() const override { return loadedParts; }
    void SetPointsDensityFactor(int factor) override { pointsDensity = factor; }
    bool Nc1CloseSettings() const override { return nc1Close; }
    void SetNc1CloseSettings(bool on) override { nc1Close = on; }
    void SetExportGCodeCaption(const QString& caption) override { exportCaption = caption; }
    struct TFrontBeamCall {
        char type = 0;
        QString name;
        double tw = 0, tf = 0, W = 0, H = 0, R = 0, r = 0;
    };
    std::vector<TFrontBeamCall> frontBeamCalls;
    void MakeFrontBeamForDXF(char type, const QString& name, double tw, double tf, double W, double H, double R,
                             double r) override
    {
        frontBeamCalls.push_back({type, name, tw, tf, W, H, R, r});
    }

    bool Called(const std::string& name) const
    {
        // Says that the name was called at least once since calls was last cleared, but not how
        // often or in which order.
        for (const auto& c : calls)
            if (c == name)
                return true;
        return false;
    }

private:
    TDatabaseConnection* connection_;
};

// The artefacts folder of the GUI tests (created when missing).
inline QString ArtefactsDir()
{
    QString dir = qEnvironmentVariable("VLT_ARTEFACTS_DIR");
    // Without the environment variable the pictures go to a folder under the system's temporary
    // path.
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/veltrop-artefacts");
    QDir().mkpath(dir);
    return dir;
}
