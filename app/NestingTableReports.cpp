// The utilisation report handlers of the main window: the two report menu entries, the
// "Calculate Area/Weight" command and the report's texts in the sheet view's pass.
#include "app/NestingTable.h"
#include "app/UtilisationWindows.h"
#include "canvas/AreaReport.h"
#include "canvas/MouseInput.h"
#include "canvas/ToolButtons.h"
#include "view/ZoomController.h"
#include "canvas/PartDeletion.h"
#include "nesting/RunControl.h"
#include "platform/DebugOutput.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

#include <algorithm>

void TfrmNestingTable::buildReportControls()
{
    frmUtilisationReport = new TfrmUtilisationReport(this);
    frmUtilisationCalculation = new TfrmUtilisationCalculation(this);
    frmUtilisationCalculation->onNestingArea = [this] {
        frmUtilisationCalculation->accept();
        sbmNestingareaClick();
    };
    frmUtilisationCalculation->onSheetArea = [this] {
        frmUtilisationCalculation->accept();
        sbmTotalSheetClick();
    };
    btnCalculateAreaWeight = new QPushButton(QStringLiteral("Calculate Area/Weight"), pnlCommands);
    btnCalculateAreaWeight->setObjectName(QStringLiteral("btnCalculateAreaWeight"));
    if (pnlCommands->layout()) pnlCommands->layout()->addWidget(btnCalculateAreaWeight);
    connect(btnCalculateAreaWeight, &QPushButton::clicked, this, [this] { btnCalculateAreaWeightClick(); });
}

int TfrmNestingTable::ShowAreaReport(const std::string& mode, bool draw)
{
    // Without a chosen stock there is nothing to measure: the figures stay blank.
    if (!stockChosen)
        return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TAreaReport report;
    int utilisation = 0;
    try {
        utilisation = CalculateAreaWeight(*this, mode, nullptr, report);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    const auto apply = [](QLabel* label, const std::optional<std::string>& text) {
        if (label && text) label->setText(QString::fromStdString(*text));
    };
    apply(lblApproximateArea, report.lblApproximateArea);
    apply(lblApproximateItemsWeight, report.lblApproximateItemsWeight);
    apply(lblScrapMaterial, report.lblScrapMaterial);
    // The caption before it ends in the percent sign: the row shows the figure alone.
    if (lblUtilisation && report.lblUtilisation) {
        QString figure = QString::fromStdString(*report.lblUtilisation).trimmed();
        if (figure.endsWith(QLatin1Char('%')))
            figure.chop(1);
        lblUtilisation->setText(figure.trimmed());
    }
    syncStatusCaptions();
    if (report.memUtilisationReport && frmUtilisationReport) {
        QStringList lines;
        for (const auto& line : *report.memUtilisationReport) lines << QString::fromStdString(line);
        frmUtilisationReport->memUtilisationReport->setPlainText(lines.join(QLatin1Char('\n')));
    }
    if (report.lblApproximateArea) setCursor(Qt::SizeAllCursor);
    // The texts beside the sheet are drawn by the next pass (Qt paints only in paintGL).
    if (draw) FormPaint();
    return utilisation;
}

void TfrmNestingTable::keepFiguresBesideTheSheet()
{
    TZoomController* z = zoomController;
    if (!z || QThread::currentThread() != thread() || CurrFunction == "Print" || z->FRotationAngle != 0.0f
        || z->FViewportWidth <= 0)
        return;
    const int pixels = SheetInfoTextPixels(*this);
    if (pixels <= 0)
        return;
    double left = 0.0, right = 0.0, beside = 0.0, unused = 0.0;
    if (!z->SceneToWindow(0.0, 0.0, left, unused) || !z->SceneToWindow(sheetWidth, 0.0, right, unused)
        || !z->SceneToWindow(std::max(ratioTableRight, sheetWidth) + SheetInfoTextGap, 0.0, beside, unused))
        return;
    // A view zoomed into the sheet is the user's: the texts then keep to the view's edge.
    if (std::min(left, right) < 0.0 || std::max(left, right) > z->FViewportWidth)
        return;
    if (beside + pixels <= z->FViewportWidth)
        return;
    if (FitSheetInView(*this))
        RefreshView();
}

void TfrmNestingTable::updateAreaFigures()
{
    if (AllLoadedPartsCount <= 0 || !stockChosen || PostRunCheckRunning() || RunControl().RunOpen())
        return;
    try {
        nestingUtilizacija = ShowAreaReport("NESTING AREA", false);
        ShowAlertInfo_111(UtilisationAlertText(static_cast<int>(nestingUtilizacija)));
    } catch (const std::exception& e) {
        DebugOutput(std::string("Area figures: ") + e.what());
    }
}

void TfrmNestingTable::DrawLayoutWhole()
{
    if (AllLoadedPartsCount <= 0 || LivePartCount(*this) == 0 || PostRunCheckRunning() || RunControl().RunOpen())
        return;
    // With parts on the sheet the nested drawing (fills of the placed parts, every outline and
    // number); with none, the drawing of the loaded parts (their fills and numbers).
    loadingItemsDraw = NestedPartsOfTheSheet(*this).empty() ? 1 : 3;
    updateAreaFigures();
    FormPaint();
}

void TfrmNestingTable::btnCalculateAreaWeightClick()
{
    frmUtilisationCalculation->exec();
    frmUtilisationCalculation->close();
}
