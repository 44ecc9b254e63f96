#pragma once
// The pipe designer "Pipe": a round pipe with mitre cuts at both ends, laid out as the
// development of its outer surface (parttools/PipeLayout.h) and shown in its preview
// (parttools/FramePipeOpenGL.h); "Create layout" adds it to the session as a part with its
// contour roles through the part hand-off, with the slots, holes and rectangles placed on
// it through the slot frame and the hole-matrix dialog and checked by the slot list
// (parttools/PipeSlotList.h). Created once with the main window, opened
// modally from the shapes gallery in "PROFILES" nesting, kept with its inputs for the whole
// run. Thin: the handlers read the controls, call the layout and show what it reports.
// GUI thread only.
#include "parttools/CutAngleEdits.h"
#include "parttools/PartHandOff.h"
#include "parttools/PipeLayout.h"
#include "parttools/PipeSlotList.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class TFrameShapeAdded;
class TframePipeOpenGL;
class TfrmCreateMatrixPipe;
class TframeSlot;
class TMessageReporter;
class TNestingSession;
class TPipeCutPicture;

class TfrmPipe1 : public QDialog {
    Q_OBJECT
public:
    // Parts go to session through hooks (showAdded is the window's own "added" mark).
    TfrmPipe1(TNestingSession& session, TMessageReporter& reporter, const TPartHandOffHooks& hooks,
              QWidget* parent = nullptr);
    ~TfrmPipe1() override;

    // ---- inputs
    QLineEdit *edPipeLength = nullptr, *edPipeDiameter = nullptr, *edPipeThickness = nullptr;
    QLineEdit *edLeftCutAngleU = nullptr, *edRightCutAngleU = nullptr, *edLeftCutAngleV = nullptr,
              *edRightCutAngleV = nullptr;
    QLabel *lblLeftCutAngleU = nullptr, *lblRightCutAngleU = nullptr, *lblLeftCutAngleV = nullptr,
           *lblRightCutAngleV = nullptr;
    TPipeCutPicture *PaintBoxFrontCutU = nullptr, *PaintBoxTopCutV = nullptr;
    QCheckBox *chkRotaryPlasmaCut = nullptr, *chkTrimRaidus = nullptr, *chkShapedFrame = nullptr, *chkDrill = nullptr;
    QGroupBox* grpTrimRadii = nullptr;
    QLineEdit* edCurvePointsDensity = nullptr;
    QRadioButton *rbDSTV = nullptr, *rbCustom = nullptr;
    QGroupBox *rgPositioningMode = nullptr, *grpSelectedSegment = nullptr;
    QToolButton *speedbtnU = nullptr, *speedbtnV = nullptr, *speedbtnO = nullptr, *speedbtnH = nullptr;
    QLineEdit* edRotationStepDegree = nullptr;
    QLabel* pnlRotationInDegrees = nullptr;
    QWidget* grpRotation = nullptr;
    QPushButton *btnResetCutRotation = nullptr, *btnResetPipe = nullptr, *btnAdd = nullptr, *BitBtn1 = nullptr;
    QToolButton* btnLeftRightSide = nullptr;
    QLabel *lblKerfWidth = nullptr, *lblUnfoldedLength = nullptr, *lblInvalidSlotPlacement = nullptr;
    QLabel* lblKerfZero = nullptr; // "Kerf width = 0!" while the settings' kerf is 0
    QWidget *pnlInfo = nullptr, *pnlInputs = nullptr;
    TframeSlot* frameSlot1 = nullptr;
    TframePipeOpenGL* framePipeOpenGL1 = nullptr;
    TFrameShapeAdded* FrameShapeAdded1 = nullptr;
    QTimer *TimerRepaintLayoutContours = nullptr, *TimerRepaint = nullptr;
    // One shot, 1 s: clears the placement warning.
    QTimer* InvalidSlotPlacementTimer = nullptr;
    // The hole-matrix tool window (created with the designer, shown by "Create matrix").
    TfrmCreateMatrixPipe* frmCreateMatrixPipe = nullptr;

    // ---- state
    TPipeDesign design;
    double pipeLength = 0.0, pipeDiameter = 0.0, pipeThickness = 0.0;
    double leftCutAngleU = 0.0, rightCutAngleU = 0.0, leftCutAngleV = 0.0, rightCutAngleV = 0.0, kerfWidth = 0.0;
    int currentSectionPlacement = PipeSectionU;
    bool hideCreateMatrix = true;
    // The right cut's rotation in degrees; the wheel step (its sign the last wheel's direction).
    double currentAngleDegrees = 0.0;
    int currentDegreesIndex = 0;
    double ROTATION_STEP_DEGREE = 5.0;
    bool allowRotation = false, mouseOverGLWindow = false, inputAction = false;
    // N, the number of curve segments: the last valid density (at least 1).
    int pointsDensity = 120;
    // The report of the last computation.
    TPipeLayoutReport lastReport;
    // The placed slots, holes and rectangles with their faces and checks.
    TPipeSlotList slotList;
    // The custom centre Y converted to millimetres on the surface.
    double degreeConversionToYmm = 0.0;

    // Enables the main window's Autonest button (after a part was created).
    std::function<void()> enableAutonest;
    // The window was closed (the shapes gallery that opened it closes too).
    std::function<void()> closed;

    // Recomputes the layout from the inputs and redraws (see parttools/PipeLayout.h).
    void CalcLayoutPreview();
    void btnAddClick();
    void chkDrillClick();
    void chkRotaryPlasmaCutClick();
    void chkTrimRaidusClick();
    void chkShapedFrameClick();
    void btnResetPipeClick();
    void btnResetCutRotationClick();
    void btnLeftRightSideClick();
    void rgPositioningModeClick();
    void speedbtnUClick(int tag);
    void pnlRotationInDegreesMouseEnter();
    void framePipeOpenGL1pnlOpenGLClick();
    // A left mouse-up on the preview at its last pointer position: in DSTV placement the
    // face under it is selected.
    void frameOpenGL1pnlOpenGLMouseUp();
    // The slot frame's "Add slot/hole/rectangle", "Undo" and "Reset".
    void frameSlot1btnAddClick();
    void btnUndoClick();
    void btnResetSlotsClick();
    void btnCreateMatrixClick();
    void InvalidSlotPlacementTimerTimer();
    // The matrix dialog changed its list.
    void UpdateMatrixData();
    // A wheel notch on the window (delta in eighths of a degree, 120 a notch); true when
    // it turned the right cut.
    bool FormMouseWheel(int delta);
    // The show handler's steps (also run again after each created part).
    void FormShowSteps();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void NumberEdited(QLineEdit* edit);
    void AngleEntered(QLineEdit* edit);
    // A value typed into a cut angle edit: the edits it excludes are set to "0.0", and the
    // info line says which.
    void AngleTyped(QLineEdit* edit);
    void DensityEdited();
    void DensityLeft();
    void RotationStepEdited();
    void ShowRotation();
    void ShowInfo(const std::string& text);
    void ShowMisplaced();
    // The slot centre Y, angle, rotation and face inputs of the placement mode.
    void ShowPlacementInputs(bool custom);
    void SlotValueChanged(int edit, double value);
    // The slot list into the preview and the layout.
    void PushSlots();
    void RepaintCutPictures();
    int PlacementMode() const;
    TPipeLayoutInputs Inputs() const;

    TNestingSession& session_;
    TMessageReporter& reporter_;
    TPartHandOffHooks hooks_;
    bool panelLeft_ = true;
    TCutAngleNotice cutAngleNotice_;
};
