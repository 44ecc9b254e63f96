// The main window's part tools and canvas checks: the large-part cut with its gap dialog,
// the geometry check of the browsed part, and the pass's hooks of the cutting preview, the
// check's drawing and the debug views.
#include "app/GapLengthWindow.h"
#include "app/NestingTable.h"
#include "canvas/DebugViews.h"
#include "canvas/GeometryScan.h"
#include "canvas/LargePartCut.h"
#include "canvas/SheetView.h"
#include "platform/VltThread.h"
#include "settings/SettingsMirror.h"
#include "view/DrawList.h"
#include "parts/PartPreparation.h"
#include "platform/MessageReporter.h"
#include "platform/PlainText.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QLineEdit>

void TfrmNestingTable::buildToolControls()
{
    frmGapLength = new TfrmGapLength(this);
    actCutLargePart = new QAction(QStringLiteral("Cut large part"), this);
    actCutLargePart->setObjectName(QStringLiteral("actCutLargePart"));
    addAction(actCutLargePart);
    connect(actCutLargePart, &QAction::triggered, this, [this] { ToolActionsCutLargePart(); });
}

void TfrmNestingTable::ToolActionsCutLargePart()
{
    if (CurrIndex < 0 || static_cast<size_t>(CurrIndex) >= partsContoursList.size())
        return;
    double gap = 0.0;
    const bool imperial = UpperText(MeasurementSystem) == "IMPERIAL";
    frmGapLength->SetImperial(imperial);
    if (frmGapLength->exec() == QDialog::Accepted) {
        gap = GapFromText(frmGapLength->edGapLength->text().toStdString());
        if (imperial)
            gap *= 25.4;
    }
    frmGapLength->close();

    const auto& names = static_cast<TNestingSession&>(*this).cbxPartsList;
    const std::string name =
        (static_cast<size_t>(CurrIndex) < names.size() ? names[static_cast<size_t>(CurrIndex)] : std::string())
        + "- OffCut";
    TLargePartCut cut;
    try {
        cut = CutLargePart(*this, gap, name);
    } catch (const std::exception&) {
        reporter->Message("Something went wrong!");
        CurrFunction = "Select";
        FormPaint();
        return;
    }
    switch (cut.result) {
    case TLargePartCutResult::NoFocusedPart:
    case TLargePartCutResult::Fits:
        return;
    case TLargePartCutResult::PartsTableFull:
        reporter->Show(TMsgKind::Warning, "", "The part cannot be cut: the session already holds 2000 parts.");
        break;
    case TLargePartCutResult::NotTwoCrossings:
        reporter->Show(TMsgKind::Warning, "",
                       "The part cannot be cut there: each cut line must cross its outline exactly twice.");
        break;
    case TLargePartCutResult::Cut:
        try {
            AddItemButton(cut.offCut, QString::fromStdString(name));
            PrepareParts(*this, true, true, true, NESTING_TYPE, PreparePartsHooks());
        } catch (const std::exception&) {
            reporter->Message("Something went wrong!");
        }
        break;
    }
    CurrFunction = "Select";
    FormPaint();
}

// ------------------------------------------------------------------------- geometry check

bool TfrmNestingTable::workerRunning() const
{
    for (TVltThread* t : {BMDThread1, BMDThread2, BMDThread3})
        if (t && t->Running())
            return true;
    return false;
}

void TfrmNestingTable::RunGeometryScanBeforePaint()
{
    if (QThread::currentThread() != thread() || nestingTNInProgress || TrimSpaces(CurrFunction) != kScanningPartGeometry)
        return;
    TGeometryScanHooks hooks;
    hooks.beep = [this] {
        if (beep)
            beep();
        else
            QApplication::beep();
    };
    hooks.caption = [this] { return lblCourruptedGeometry->text().toStdString(); };
    hooks.setCaption = [this](const std::string& text) { lblCourruptedGeometry->setText(QString::fromStdString(text)); };
    hooks.enableBrowse = [this](bool next, bool prev) {
        btnNext->setEnabled(next);
        btnPrev->setEnabled(prev);
    };
    try {
        ScanPartsSelfIntersection(*this, CurrIndex, settingsMirror && settingsMirror->chckPartsGeometryCheck, hooks);
    } catch (const std::exception&) {
        reporter->Message("PartsGeometryCheck Error-4644");
    }
}

void TfrmNestingTable::installCanvasToolHooks(TSheetViewHooks& hooks)
{
    hooks.DrawCutPreview = [this](TPainter& p) { drawCutPreview(p); };
    hooks.DrawCutPreviewPath = [this](TPainter& p) { drawCutPreviewPath(p); };
    const TCanvasColours colours = CurrentCanvasColours();
    hooks.ScanPartsSelfIntersection = [this, colours](TPainter& p) {
        TDrawList list;
        BuildSelfIntersectionScan(*this, CurrIndex, colours, list);
        SendDrawList(list, p);
    };
    const bool running = workerRunning();
    hooks.DrawTestViews = [this, running](TPainter& p) {
        TDrawList list;
        BuildDebugTestViews(*this, running, list);
        SendDrawList(list, p);
    };
    hooks.nacrtajPartSimilarVertecesTEST = [this](TPainter& p) {
        TDrawList list;
        nacrtajPartSimilarVertecesTEST(*this, list);
        SendDrawList(list, p);
    };
}
