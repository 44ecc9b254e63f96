// The cutting preview's window side: the preview button, the two step buttons and the speed
// bar on the sliding panel, its three timers, and the preview's drawing on the pass's hooks.
// The head advances in the 50 ms tick and the pass only draws what the tick left; the timers
// are started and stopped here, never in a paint.
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "canvas/CuttingPreview.h"
#include "canvas/SheetView.h"
#include "geometry/CuttingOrder.h"
#include "view/DrawList.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

void TfrmNestingTable::buildPreviewControls()
{
    pnlCuttingPreview = new QWidget(view_);
    pnlCuttingPreview->setObjectName(QStringLiteral("pnlCuttingPreview"));
    pnlCuttingPreview->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(pnlCuttingPreview);
    row->setContentsMargins(6, 4, 6, 4);
    btnPrevItem = new QPushButton(QStringLiteral("<"), pnlCuttingPreview);
    btnPrevItem->setObjectName(QStringLiteral("btnPrevItem"));
    btnNextItem = new QPushButton(QStringLiteral(">"), pnlCuttingPreview);
    btnNextItem->setObjectName(QStringLiteral("btnNextItem"));
    trCuttingSpeed = new QSlider(Qt::Horizontal, pnlCuttingPreview);
    trCuttingSpeed->setObjectName(QStringLiteral("trCuttingSpeed"));
    trCuttingSpeed->setRange(0, 10);
    trCuttingSpeed->setValue(5);
    trCuttingSpeed->setToolTip(QStringLiteral("Cutting speed"));
    row->addWidget(btnPrevItem);
    row->addWidget(btnNextItem);
    row->addWidget(trCuttingSpeed, 1);
    pnlCuttingPreview->resize(260, 40);
    pnlCuttingPreview->setVisible(false);

    connect(btnStartCutPreview, &QPushButton::clicked, this, [this] { btnStartCutPreviewClick(); });
    connect(btnNextItem, &QPushButton::clicked, this, [this] { btnNextItemClick(); });
    connect(btnPrevItem, &QPushButton::clicked, this, [this] { btnPrevItemClick(); });
    connect(timerCutOrder, &QTimer::timeout, this, [this] { timerCutOrderTimer(); });
    connect(timerSlowPopup, &QTimer::timeout, this, [this] { timerSlowPopupTimer(); });
}

void TfrmNestingTable::btnStartCutPreviewClick()
{
    lastRepaintCounter = 0;
    LastRepaintAfterNesting->stop();
    ShowAreaReport("NESTING AREA", true);
    cutOrderCuttedParts.fill(false);
    tockePutanjeStroja.clear();
    cutPathPoints.clear();
    cutPointCounter = 0;
    timerCutOrder->stop();

    const bool wasOpen = cuttingPreviewOpen;
    cuttingPreviewOpen = !wasOpen;
    if (wasOpen) {
        cuttingPreview = false;
        TimerTockaPutanjeStroja->stop();
        setCursor(Qt::SizeAllCursor);
        startCut = false;
        if (!updatesEnabled())
            setUpdatesEnabled(true);
    } else {
        cuttingPreview = true;
    }

    // Parts moved by hand since the order was built: the order is built again, and the
    // edits can no longer be taken back (the preview shows the layout as it will be cut).
    const bool edited = undoCounterIndex > 0 || !partsContoursListUndo.empty() || movedPart;
    if (cuttingPreview && !anyLeadinDrawnSaveCheck && !timerCutOrder->isActive()
        && (edited || cuttOrderIndex.empty()) && (loadingItemsDraw == 2 || loadingItemsDraw == 3)) {
        BuildCutOrderIndex(*this);
        movedPart = false;
        partsContoursListUndo.clear();
        partsContoursListUndoKERF.clear();
        undoCounterIndex = 0;
        if (miUndo)
            miUndo->setEnabled(false);
    }

    loadingItemsDraw = nestingWasDone ? 2 : 3;
    previewSlideOpening_ = cuttingPreviewOpen;
    previewSlideWidth_ = 0;
    if (cuttingPreviewOpen && view_) {
        pnlCuttingPreview->move(view_->width(), 0);
        pnlCuttingPreview->setVisible(true);
        pnlCuttingPreview->raise();
    }
    timerSlowPopup->start();
    orderIndex = -1;
    currCutOrderIndex = -1;
    unsetCursor();
    FormPaint();
}

void TfrmNestingTable::startCutPreviewTravel()
{
    TimerTockaPutanjeStroja->stop();
    timerCutOrder->stop();
    if (!cuttingPreviewOpen || !startCut || !CutPreviewDrawable(*this))
        return;
    MakeCutPreviewTravelPath(*this, currCutOrderIndex);
    // A travel that starts at the sheet origin ends at once: the part is shown without a
    // moving head and the next one follows.
    if (CutPreviewHeadMoving(*this))
        TimerTockaPutanjeStroja->start();
    else
        timerCutOrder->start();
}

void TfrmNestingTable::btnNextItemClick()
{
    CutPreviewStepNext(*this);
    startCutPreviewTravel();
    FormPaint();
}

void TfrmNestingTable::btnPrevItemClick()
{
    CutPreviewStepBack(*this);
    startCutPreviewTravel();
    FormPaint();
}

void TfrmNestingTable::timerCutOrderTimer()
{
    timerCutOrder->stop();
    if (cuttingPreviewDirection)
        btnNextItemClick();
    else
        btnPrevItemClick();
}

void TfrmNestingTable::TimerTockaPutanjeStrojaTimer()
{
    const int speed = trCuttingSpeed ? trCuttingSpeed->value() : 5;
    if (!AdvanceCutPreviewHead(*this, speed)) {
        // The head has arrived: the part is outlined and the next one follows in 400 ms.
        TimerTockaPutanjeStroja->stop();
        timerCutOrder->start();
    }
    RefreshView();
}

void TfrmNestingTable::timerSlowPopupTimer()
{
    if (!view_ || !pnlCuttingPreview) {
        timerSlowPopup->stop();
        return;
    }
    TCuttingPreviewSlide slide;
    slide.windowWidth = view_->width();
    slide.panelWidth = pnlCuttingPreview->width();
    slide.panelLeft = pnlCuttingPreview->x();
    slide.popupWidth = previewSlideWidth_;
    slide.buttonWidth = btnStartCutPreview ? btnStartCutPreview->width() : 0;
    slide.opening = previewSlideOpening_;
    CuttingPreviewSlideStep(slide);
    previewSlideWidth_ = slide.popupWidth;
    blockCuttingPreviewPaint = slide.blockPaint;
    pnlCuttingPreview->move(slide.panelLeft, 0);
    if (slide.finished) {
        timerSlowPopup->stop();
        blockCuttingPreviewPaint = false;
        // The preview button lives on the command panel, so a closed panel goes away.
        if (!previewSlideOpening_)
            pnlCuttingPreview->setVisible(false);
        else
            pnlCuttingPreview->move(view_->width() - pnlCuttingPreview->width(), 0);
        FormPaint();
    }
}

void TfrmNestingTable::drawCutPreview(TPainter& p)
{
    if (!CutPreviewDrawable(*this))
        return;
    TDrawList list;
    const bool headRunning = TimerTockaPutanjeStroja->isActive();
    if (headRunning)
        BuildCutPreviewHead(*this, list);
    else if (orderIndex > -1)
        BuildCutPreviewPart(*this, currCutOrderIndex, 5.0, list);
    SendDrawList(list, p);
}

void TfrmNestingTable::drawCutPreviewPath(TPainter& p)
{
    TDrawList list;
    BuildCutPreviewPath(*this, list);
    SendDrawList(list, p);
}
