#pragma once
// The shapes gallery: one picture per parametric shape (a click opens the shape's window
// modally), the tube and pipe designers' pictures (only in "PROFILES" nesting) and the
// nesting rules of tube and pipe layouts. Created once at start-up, shown modeless on top
// of the main window; it owns the nineteen shape windows, which keep their values for the
// whole run. GUI thread only.
#include "parttools/PartHandOff.h"
#include "settings/SettingsHints.h"

#include <QDialog>

#include <array>
#include <functional>

class QTabWidget;
class QToolButton;
class TfrmShape;
class TMessageReporter;
class TNestingSession;

class TfrmVLShapes : public QDialog {
    Q_OBJECT
public:
    // Every shape window hands its parts to session with hooks (showAdded is the window's).
    TfrmVLShapes(TNestingSession& session, TMessageReporter& reporter, const TPartHandOffHooks& hooks,
                 QWidget* parent = nullptr);

    QTabWidget* pcVLShapes = nullptr;
    // imgShape1 ... imgShape19 (index = shape - 1) and the tube and pipe pictures.
    std::array<QToolButton*, 19> imgShapes{};
    QToolButton *Image21 = nullptr, *Image22 = nullptr;
    // frmShape1 ... frmShape19.
    std::array<TfrmShape*, 19> frmShapes{};
    // The designers; empty until those windows exist.
    std::function<void()> openTubeDesigner;
    std::function<void()> openPipeDesigner;
    // How a shape window is opened (modal by default); replaceable in tests.
    std::function<void(TfrmShape&)> openShapeWindow;

    void imgShapeClick(int shape);
    void Image21Click();
    void Image22Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool ProfilesNesting() const;
    TNestingSession& session_;
    TMessageReporter& reporter_;
};
