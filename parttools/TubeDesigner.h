#pragma once
// The window "Rectangular Tube": the inputs of one piece of rectangular tube with rounded
// corners (cross-section, length, wall thickness, the cut angle at each end seen from the
// front or the top), its slots, holes and rectangles with hole matrices, the preview of
// the unrolled layout, and "Create layout", which adds the piece to the session as a new
// part. Thin: the handlers read the controls, call the designer core
// (parttools/TubeDesign.h) and show what it reports. Made once at start-up; the shapes
// gallery opens it modally in "PROFILES" nesting. GUI thread only.
#include "parttools/CutAngleEdits.h"
#include "parttools/PartHandOff.h"
#include "parttools/TubeDesign.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class TFrameShapeAdded;
class TframeSlot;
class TframeTubeOpenGL;
class TfrmCreateMatrixTube;
class TMessageReporter;
class TNestingSession;

// A cut-angle sketch: the face seen from the front (U angles) or the top (V angles), its
// cut lines dotted.
class TCutAngleSketch : public QWidget {
public:
    TCutAngleSketch(bool top, QWidget* parent = nullptr);
    double leftAngle = 0.0, rightAngle = 0.0;
    // How many paint passes ran.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool top_;
};

class TfrmTube1 : public QDialog, public TTubeDesign {
    Q_OBJECT
public:
    // Parts go to session with hooks (showAdded is the window's own mark); messages go
    // through reporter.
    TfrmTube1(TNestingSession& session, TMessageReporter& reporter, const TPartHandOffHooks& hooks,
              QWidget* parent = nullptr);

    // Inputs.
    QWidget* pnlCreateTube = nullptr;
    QLineEdit *edTubeLength = nullptr, *edTubeRadius = nullptr, *edTubeThickness = nullptr;
    QLineEdit *edTubeHeight = nullptr, *edTubeWidth = nullptr;
    QLabel* lblKerfWidth = nullptr;
    QLabel* lblKerfZero = nullptr; // "Kerf width = 0!" while the settings' kerf is 0
    QLineEdit *edLeftCutAngleU = nullptr, *edRightCutAngleU = nullptr;
    QLineEdit *edLeftCutAngleV = nullptr, *edRightCutAngleV = nullptr;
    TCutAngleSketch *PaintBoxFrontCutU = nullptr, *PaintBoxTopCutV = nullptr;
    QPushButton* btnResetTube = nullptr;
    QCheckBox *chkRotaryPlasmaCut = nullptr, *chkTrimRaidus = nullptr, *chkShapedFrame = nullptr;
    TframeSlot* frameSlot1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Create matrix"
    QPushButton* btnAdd = nullptr;  // "Create layout"
    TFrameShapeAdded* FrameShapeAdded1 = nullptr;
    QToolButton* btnLeftRightSide = nullptr;
    // Display.
    QWidget* pnlDisplay = nullptr;
    QGroupBox* rgTubeMode = nullptr;
    QRadioButton *rbDSTV = nullptr, *rbCustom = nullptr;
    std::array<QToolButton*, 4> speedbtn{}; // U, V, O, H (tags 0 .. 3)
    TframeTubeOpenGL* frameOpenGL1 = nullptr;
    QFrame* pnlInfo = nullptr;
    QLabel* lblInvalidSlotPlacement = nullptr;
    TfrmCreateMatrixTube* frmCreateMatrixTube = nullptr;
    QTimer *TimerRepaintLayoutContours = nullptr, *TimerRepaint = nullptr, *InvalidSlotPlacementTimer = nullptr;
    // The pause after "Create layout", after which the window is shown anew.
    QTimer* TimerAfterCreate = nullptr;

    bool rotaryTubeCut = true;
    bool hideCreateMatrix = true;
    bool panelOnLeft = true;
    int prevScreenHeight = 0;

    // The settings dialog shows the settings mirror's "Enable inverse parts" and "Enable
    // parts color" at once (bound by the main window; empty: no dialog).
    std::function<void()> settingsBoxesChanged;
    // The Autonest button enabled (after the pause that follows a created part).
    std::function<void()> enableAutonest;
    // The window closed: the gallery closes and the main view repaints.
    std::function<void()> closed;

    void CalcLayoutPreview();
    // Handlers.
    void speedbtnUClick(int tag);
    void rgTubeModeClick();
    void chkRotaryPlasmaCutClick();
    void chkShapedFrameClick();
    void btnResetTubeClick();
    void btnLeftRightSideClick();
    void btnCreateMatrixClick();
    void btnAddClick();
    // A value typed into a cut angle edit: the edits it excludes are set to "0.0", and the
    // info line says which.
    void AngleTyped(QLineEdit* edit);
    // The slot frame's Add, Undo and Reset, and the matrix dialog's update.
    void SlotAdded();
    void SlotUndo();
    void SlotsReset();
    void UpdateMatrixData();
    // FormShow's steps (also after each created part). sawToolWarning: the warning of a saw
    // cut layer tool, given when the window is shown, not again after each Create layout.
    void FormShowSteps(bool sawToolWarning = true);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    TTubeDesignInputs ReadInputs() const;
    void ShowInfo(const std::string& text);
    void PushSlotsToPreview();
    void ShowSlotReport(const TSlotListReport& r);
    QLineEdit* NumberEdit(const char* name, const char* text, bool recompute);
    TNestingSession& session_;
    TMessageReporter& reporter_;
    TPartHandOffHooks hooks_;
    QHBoxLayout* outer_ = nullptr;
    TCutAngleNotice cutAngleNotice_;
};
