// The window's side of profile layout nesting: the pass (nesting/BeamLayouts.h) with the
// widget steps of its end.
#include "app/NestingTable.h"
#include "app/ProgressWindow.h"
#include "nesting/BeamLayouts.h"
#include "platform/MessageReporter.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <exception>

namespace {

// Runs the nesting pass on the window's own session and lets it reach the widgets only through a
// host object. The member function builds that host on the stack, hands it to the free function of
// the same name, and redraws the view once the pass returns.
class TWindowBeamHost final : public TBeamLayoutsHost {
public:
    explicit TWindowBeamHost(TfrmNestingTable& w) : w_(w) {}

    void SetBusyCursor(bool busy) override
    {
        if (busy)
            w_.setCursor(Qt::WaitCursor);
        else
            w_.unsetCursor();
    }
    int NestingAreaUtilisation() override
    {
        // A report that throws counts as zero utilisation, so the exception doesn't reach the
        // pass.
        try {
            return w_.ShowAreaReport("NESTING AREA", false);
        } catch (const std::exception&) {
            return 0;
        }
    }
    // The progress window's Stop routine: the stop flag while a worker runs, stopped by the
    // user, the window closed.
    void StopProgress() override
    {
        // The cast gives null for a missing window or one of another type, and then nothing is
        // stopped.
        if (auto* progress = qobject_cast<TSDIAppForm_Veltrop*>(w_.SDIAppForm_Veltrop))
            progress->btnCancelClick();
    }
    void EnableSheetRotationButton() override { w_.btnSheetRotation->setEnabled(true); }
    void ShowNestingStatus(const std::string& text) override
    {
        w_.lblNestingStatus->setText(QString::fromStdString(text));
        // Paints at once instead of waiting for the event loop.
        w_.lblNestingStatus->repaint();
    }
    void SetProfileViewerImage(int index) override { w_.tlbProfileViewer3D->setProperty("ImageIndex", index); }
    void EnableJobControls() override { w_.EnableJobLists(); }
    void StartSheetRotationBlink() override
    {
        if (QWidget* focus = w_.focusWidget())
            focus->clearFocus();
        w_.TimerSheetRotationBlink->start();
    }
    // Wall-clock seconds with a millisecond fraction: 1500 ms gives 1.5.
    double Now() override { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

private:
    TfrmNestingTable& w_;
};

} // namespace

void TfrmNestingTable::NestingBeamLayouts()
{
    TWindowBeamHost host(*this);
    // Stands in when the window has no reporter; the cast gives both branches one type.
    TLoggingReporter fallback;
    ::NestingBeamLayouts(*this, settingsMirror, reporter ? *reporter : static_cast<TMessageReporter&>(fallback), host);
    RefreshView();
}
