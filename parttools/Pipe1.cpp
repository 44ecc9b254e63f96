/*
 * Runs a dialog in which a pipe is described by size, end cuts and slots, previewed, and handed to
 * the session as a part. Edits store their values in fields and call CalcLayoutPreview, which
 * gathers them with Inputs, lets design compute the layout, gives the result to slotList for
 * placing slots, and redraws the preview. Slots change in slotList, and PushSlots passes them to
 * design and the preview. The matrix dialog keeps its own slot list, which is updated beside it.
 * BuildControls must run before anything else touches a control, and FormShowSteps sets the
 * starting state at showing and after a created part.
 */
#include "parttools/Pipe1.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "parttools/CreateMatrixPipe.h"
#include "parttools/CutAngleEdits.h"
#include "parttools/DesignerNotices.h"
#include "parttools/FramePipeOpenGL.h"
#include "parttools/FrameSlot.h"
#include "parttools/ShapeWindows.h"
#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "settings/dialogs/NumberEntry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace {

// Grey of disabled labels, the info panel's refusal colour, the cut pictures' pen.
const QColor PipeGreyLabel(0x80, 0x80, 0x80);
const QColor PipeInfoRed(0xFF, 0x80, 0x80);
const QColor PipeCutPen(0x80, 0x00, 0x00);
// Pixels per degree of the cut pictures.
constexpr double PixelsPerDegree = 2.5;
// The designer's pause after a created part, its repaint timers and how long the
// placement warning stays.
constexpr int CreatedPauseMs = 500;
constexpr int RepaintMs = 100;
constexpr int InvalidPlacementMs = 1000;
const char* const InvalidPlacementText = "Invalid contour placement!";
// Where the matrix dialog opens beside a docked input panel.
const QPoint MatrixDialogOffset(30, 300);
constexpr int MatrixDialogGap = 10;
// The rotation of the right cut resets beyond these angles.
constexpr double RotationMax = 720.0, RotationMin = -719.0;
// The smallest density the density edit keeps once it is left.
constexpr int DensityFloor = 120;
// The most curve segments the density edit takes (a million would cost seconds a keystroke).
constexpr long long DensityMax = 100000;

// The pipe the window opens with, and Reset brings back.
constexpr const char* PipeDefaultLength = "500";
constexpr const char* PipeDefaultDiameter = "100";
constexpr const char* PipeDefaultThickness = "5";

// Changes a copy of the label's palette and sets it back, so the other colours stay. The normal
// state is written as plain black, not taken from the theme.
void SetLabelGrey(QLabel* l, bool grey)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, grey ? PipeGreyLabel : QColor(Qt::black));
    l->setPalette(p);
}

std::string Std(const QString& s) { return s.toStdString(); }

// A caption of the slot frame by its name (its text is the interface language's).
QLabel* FrameLabel(QWidget* frame, const char* name)
{
    // Gives null when the frame has no label of that name, so callers test the result before using
    // it.
    return frame->findChild<QLabel*>(QLatin1String(name));
}

} // namespace

// One of the two schematic end-cut pictures.
class TPipeCutPicture : public QWidget {
public:
    // Draws only what left and right hold at the moment of painting; whoever changes them must
    // call update() afterwards, as RepaintCutPictures does. The choice of top decides both the
    // caption and which way a positive angle leans.
    TPipeCutPicture(bool top, QColor background, QWidget* parent) : QWidget(parent), top_(top), background_(background)
    {
        setMinimumSize(220, 70);
    }
    // End cut angles in degrees. The sign chooses the direction of the slant, the size its
    // horizontal run.
    double left = 0.0, right = 0.0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), background_);
        p.setPen(QPen(PipeCutPen, 1, Qt::DotLine));
        const int w = width(), h = height();
        // The run of a slanted line grows linearly with the angle and ignores the height of the
        // picture, so the slope is schematic and not the true angle. 30 degrees give 75 pixels,
        // and 45 degrees give 112.5, rounded to 113.
        const auto a = [](double angle) { return static_cast<int>(std::lround(std::fabs(angle) * PixelsPerDegree)); };
        if (top_) {
            // An angle of 0 takes the else branch and draws a vertical line at x = -1, just
            // outside the widget, so a straight left end shows no line. On the right side 0 gives
            // a line at x = w, which is also one pixel outside.
            if (left > 0)
                p.drawLine(0, h, a(left), 0);
            else
                p.drawLine(-1, 0, a(left) - 1, h);
            if (right >= 0)
                p.drawLine(w - a(right), h, w, 0);
            else
                p.drawLine(w, h, w - a(right), 0);
        } else {
            // The slants are the mirror image of the top view's: here a negative left angle starts
            // at the bottom corner, there a positive one does. A left angle of 0 is drawn at x =
            // -10, out of sight, and a right angle of 0 draws nothing.
            if (left < 0)
                p.drawLine(0, h, a(left), 0);
            else if (left > 0)
                p.drawLine(0, 0, a(left), h);
            else
                p.drawLine(-10, 0, -10, h);
            if (right > 0)
                p.drawLine(w, h, w - a(right), 0);
            else if (right < 0)
                p.drawLine(w - a(right), h, w, 0);
        }
        const QString title = InterfaceText(top_ ? QStringLiteral("Top view \"V\"") : QStringLiteral("Front view \"U\""));
        // The caption is centred by estimate, with 4 pixels to each side per character, and it
        // rises by one pixel per character. The 12 characters of the English top view caption
        // start 48 pixels left of the middle and 12 above it. The length is taken after
        // translation, so other languages shift accordingly.
        const int n = static_cast<int>(title.size());
        p.setPen(Qt::black);
        p.drawText(w / 2 - 4 * n, h / 2 - n + (top_ ? 0 : 4), title);
    }

private:
    bool top_;
    QColor background_;
};

TfrmPipe1::TfrmPipe1(TNestingSession& session, TMessageReporter& reporter, const TPartHandOffHooks& hooks,
                     QWidget* parent)
    : QDialog(parent), session_(session), reporter_(reporter), hooks_(hooks)
{
    // The controls are built before the density is read from its edit and before the "added" mark
    // is hooked up, because both use widgets that BuildControls creates.
    setObjectName(QStringLiteral("frmPipe1"));
    setWindowTitle(QStringLiteral("Pipe"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setMinimumWidth(1177);
    resize(1504, 899);
    BuildControls();
    NoDefaultButtons(this);
    // The window holds its own copy of the hooks, so putting its mark here replaces a showAdded
    // from the caller without changing the caller's set. The other hooks are passed on as they
    // came.
    hooks_.showAdded = [this] { FrameShapeAdded1->ShowAdded(); };
    // FormCreate.
    pointsDensity = ParseInteger(edCurvePointsDensity->text()).value_or(DensityFloor);
}

TfrmPipe1::~TfrmPipe1() = default;

// Creates the widgets with their starting texts and check marks first and connects the signals
// last, so that filling the window does not start computations on half-built controls. The first
// computation comes from FormShowSteps. Widgets are owned by their Qt parents.
void TfrmPipe1::BuildControls()
{
    auto* root = new QHBoxLayout(this);
    pnlInputs = new QWidget(this);
    pnlInputs->setObjectName(QStringLiteral("pnlInputs"));
    pnlInputs->setFixedWidth(380);
    auto* grid = new QGridLayout(pnlInputs);
    int row = 0;
    // Adds one row, with the caption in column 0 and the edit in column 1, and moves row on
    // through the reference capture. labelOut is passed for the angle captions, which
    // chkDrillClick greys later.
    const auto edit = [&](const char* name, const char* label, const char* text, QLabel** labelOut = nullptr) {
        auto* e = new TSelectAllEdit(QString::fromLatin1(text), pnlInputs);
        e->setObjectName(QString::fromLatin1(name));
        auto* l = new QLabel(QString::fromLatin1(label), pnlInputs);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        ++row;
        if (labelOut)
            *labelOut = l;
        return static_cast<QLineEdit*>(e);
    };
    edPipeLength = edit("edPipeLength", "Length", PipeDefaultLength);
    edPipeDiameter = edit("edPipeDiameter", "Diameter", PipeDefaultDiameter);
    edPipeThickness = edit("edPipeThickness", "Thickness", PipeDefaultThickness);
    PaintBoxFrontCutU = new TPipeCutPicture(false, QColor(0xD2, 0xEB, 0xFF), pnlInputs);
    PaintBoxFrontCutU->setObjectName(QStringLiteral("PaintBoxFrontCutU"));
    grid->addWidget(PaintBoxFrontCutU, row++, 0, 1, 2);
    edLeftCutAngleU = edit("edLeftCutAngleU", "Left cut angle", "0", &lblLeftCutAngleU);
    edRightCutAngleU = edit("edRightCutAngleU", "Right cut angle", "0", &lblRightCutAngleU);
    PaintBoxTopCutV = new TPipeCutPicture(true, QColor(0xFF, 0xFF, 0xE1), pnlInputs);
    PaintBoxTopCutV->setObjectName(QStringLiteral("PaintBoxTopCutV"));
    grid->addWidget(PaintBoxTopCutV, row++, 0, 1, 2);
    edLeftCutAngleV = edit("edLeftCutAngleV", "Left cut angle", "0", &lblLeftCutAngleV);
    edRightCutAngleV = edit("edRightCutAngleV", "Right cut angle", "0", &lblRightCutAngleV);

    chkRotaryPlasmaCut = new QCheckBox(QStringLiteral("Rotary plasma cut"), pnlInputs);
    chkRotaryPlasmaCut->setObjectName(QStringLiteral("chkRotaryPlasmaCut"));
    chkRotaryPlasmaCut->setChecked(true);
    // Paired rows (the frame beside the drill, the side arrow beside Reset) and the radii's
    // frameless group keep the window within 900 px, a 1600 x 1000 screen with panels.
    grid->addWidget(chkRotaryPlasmaCut, row++, 0, 1, 2);
    grpTrimRadii = new QGroupBox(pnlInputs);
    grpTrimRadii->setObjectName(QStringLiteral("grpTrimRadii"));
    grpTrimRadii->setFlat(true);
    auto* trimLayout = new QHBoxLayout(grpTrimRadii);
    trimLayout->setContentsMargins(0, 0, 0, 0);
    chkTrimRaidus = new QCheckBox(QStringLiteral("Trim radii"), grpTrimRadii);
    chkTrimRaidus->setObjectName(QStringLiteral("chkTrimRaidus"));
    trimLayout->addWidget(chkTrimRaidus);
    grid->addWidget(grpTrimRadii, row++, 0, 1, 2);
    edCurvePointsDensity = edit("edCurvePointsDensity", "Points density", "120");
    chkShapedFrame = new QCheckBox(QStringLiteral("Shaped frame"), pnlInputs);
    chkShapedFrame->setObjectName(QStringLiteral("chkShapedFrame"));
    grid->addWidget(chkShapedFrame, row, 0);
    chkDrill = new QCheckBox(QStringLiteral("Drill"), pnlInputs);
    chkDrill->setObjectName(QStringLiteral("chkDrill"));
    grid->addWidget(chkDrill, row++, 1);

    auto* kerfLabel = new QLabel(QStringLiteral("Kerf width:"), pnlInputs);
    lblKerfWidth = new QLabel(QStringLiteral("..."), pnlInputs);
    lblKerfWidth->setObjectName(QStringLiteral("lblKerfWidth"));
    grid->addWidget(kerfLabel, row, 0);
    grid->addWidget(lblKerfWidth, row++, 1);
    lblKerfZero = NewKerfZeroLabel(pnlInputs, PipeKerfZeroText);
    grid->addWidget(lblKerfZero, row++, 0, 1, 2);
    auto* unfoldedLabel = new QLabel(QStringLiteral("Unfolded length:"), pnlInputs);
    lblUnfoldedLength = new QLabel(QStringLiteral("..."), pnlInputs);
    lblUnfoldedLength->setObjectName(QStringLiteral("lblUnfoldedLength"));
    grid->addWidget(unfoldedLabel, row, 0);
    grid->addWidget(lblUnfoldedLength, row++, 1);

    frameSlot1 = new TframeSlot(reporter_, pnlInputs);
    frameSlot1->isPipeLayout = true;
    grid->addWidget(frameSlot1, row++, 0, 1, 2);

    btnResetPipe = new QPushButton(QStringLiteral("Reset"), pnlInputs);
    btnResetPipe->setObjectName(QStringLiteral("btnResetPipe"));
    btnAdd = new QPushButton(QStringLiteral("Create layout"), pnlInputs);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    BitBtn1 = new QPushButton(QStringLiteral("Create matrix"), pnlInputs);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    FrameShapeAdded1 = new TFrameShapeAdded(pnlInputs);
    // Two rows of buttons beside the "added" mark: the panel's width holds the longer
    // captions of every language.
    auto* buttons = new QGridLayout;
    buttons->addWidget(btnAdd, 0, 0);
    buttons->addWidget(BitBtn1, 0, 1);
    buttons->addWidget(btnResetPipe, 1, 0);
    buttons->addWidget(FrameShapeAdded1, 0, 2, 2, 1);
    btnLeftRightSide = new QToolButton(pnlInputs);
    btnLeftRightSide->setObjectName(QStringLiteral("btnLeftRightSide"));
    btnLeftRightSide->setArrowType(Qt::RightArrow);
    btnLeftRightSide->setToolTip(QStringLiteral("ArrowGrayRight"));
    buttons->addWidget(btnLeftRightSide, 1, 3, Qt::AlignRight);
    buttons->setColumnStretch(3, 1);
    grid->addLayout(buttons, row++, 0, 1, 2);
    // After the last increment row is the first unused row. Giving it the stretch lets it take the
    // spare height, which keeps the inputs together at the top.
    grid->setRowStretch(row, 1);

    // The display: placement and face on top, the preview, messages and rotation below.
    auto* display = new QWidget(this);
    auto* dv = new QVBoxLayout(display);
    auto* bar = new QHBoxLayout;
    rgPositioningMode = new QGroupBox(QStringLiteral("Placement (slots, holes, rectangles)"), display);
    rgPositioningMode->setObjectName(QStringLiteral("rgPositioningMode"));
    auto* modeLayout = new QHBoxLayout(rgPositioningMode);
    rbDSTV = new QRadioButton(QStringLiteral("DSTV"), rgPositioningMode);
    rbCustom = new QRadioButton(QStringLiteral("Custom"), rgPositioningMode);
    rbDSTV->setChecked(true);
    modeLayout->addWidget(rbDSTV);
    modeLayout->addWidget(rbCustom);
    grpSelectedSegment = new QGroupBox(QStringLiteral("Selected segment"), display);
    grpSelectedSegment->setObjectName(QStringLiteral("grpSelectedSegment"));
    auto* faceLayout = new QHBoxLayout(grpSelectedSegment);
    auto* faces = new QButtonGroup(this);
    // The loop index is the face number: 0 U, 1 V, 2 O, 3 H. It serves as the button group id and
    // as the tag of speedbtnUClick, and the button array in frameOpenGL1pnlOpenGLMouseUp has the
    // same order, so a change here must be made there too.
    QToolButton** faceButtons[4] = {&speedbtnU, &speedbtnV, &speedbtnO, &speedbtnH};
    const char* faceNames[4] = {"U", "V", "O", "H"};
    for (int tag = 0; tag < 4; ++tag) {
        auto* b = new QToolButton(grpSelectedSegment);
        b->setObjectName(QStringLiteral("speedbtn%1").arg(QLatin1String(faceNames[tag])));
        b->setText(QLatin1String(faceNames[tag]));
        b->setCheckable(true);
        faces->addButton(b, tag);
        faceLayout->addWidget(b);
        *faceButtons[tag] = b;
        // clicked is emitted for the user's clicks but not by setChecked, so code that presses a
        // face button itself must call speedbtnUClick as well.
        connect(b, &QToolButton::clicked, this, [this, tag] { speedbtnUClick(tag); });
    }
    bar->addWidget(rgPositioningMode);
    bar->addWidget(grpSelectedSegment);
    bar->addStretch();
    dv->addLayout(bar);
    framePipeOpenGL1 = new TframePipeOpenGL(display);
    dv->addWidget(framePipeOpenGL1, 1);
    auto* bottom = new QHBoxLayout;
    pnlInfo = new QWidget(display);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    pnlInfo->setAutoFillBackground(true);
    pnlInfo->setMinimumHeight(30);
    auto* infoLayout = new QHBoxLayout(pnlInfo);
    lblInvalidSlotPlacement = new QLabel(pnlInfo);
    lblInvalidSlotPlacement->setObjectName(QStringLiteral("lblInvalidSlotPlacement"));
    lblInvalidSlotPlacement->setWordWrap(true);
    infoLayout->addWidget(lblInvalidSlotPlacement);
    bottom->addWidget(pnlInfo, 1);
    grpRotation = new QWidget(display);
    auto* rot = new QHBoxLayout(grpRotation);
    rot->addWidget(new QLabel(QStringLiteral("Mouse wheel rotation"), grpRotation));
    pnlRotationInDegrees = new QLabel(QStringLiteral("0"), grpRotation);
    pnlRotationInDegrees->setObjectName(QStringLiteral("pnlRotationInDegrees"));
    pnlRotationInDegrees->setFrameShape(QFrame::Panel);
    pnlRotationInDegrees->setMinimumWidth(80);
    pnlRotationInDegrees->setAlignment(Qt::AlignCenter);
    // A label has no signal for the mouse entering it; the event filter catches that and allows
    // the wheel rotation.
    pnlRotationInDegrees->installEventFilter(this);
    rot->addWidget(pnlRotationInDegrees);
    btnResetCutRotation = new QPushButton(QStringLiteral("Reset"), grpRotation);
    btnResetCutRotation->setObjectName(QStringLiteral("btnResetCutRotation"));
    rot->addWidget(btnResetCutRotation);
    rot->addWidget(new QLabel(QStringLiteral("Rotation step"), grpRotation));
    edRotationStepDegree = new QLineEdit(QStringLiteral("5"), grpRotation);
    edRotationStepDegree->setObjectName(QStringLiteral("edRotationStepDegree"));
    edRotationStepDegree->setMaximumWidth(60);
    rot->addWidget(edRotationStepDegree);
    bottom->addWidget(grpRotation);
    dv->addLayout(bottom);
    root->addWidget(pnlInputs);
    root->addWidget(display, 1);

    // Starting a running single-shot timer begins its interval again. Since each recomputation
    // starts this one, quick typing leads to one repaint of the cut pictures 100 ms after the last
    // change.
    TimerRepaintLayoutContours = new QTimer(this);
    TimerRepaintLayoutContours->setSingleShot(true);
    TimerRepaintLayoutContours->setInterval(RepaintMs);
    connect(TimerRepaintLayoutContours, &QTimer::timeout, this, [this] { RepaintCutPictures(); });
    TimerRepaint = new QTimer(this);
    TimerRepaint->setSingleShot(true);
    TimerRepaint->setInterval(RepaintMs);
    connect(TimerRepaint, &QTimer::timeout, this, [this] { framePipeOpenGL1->DrawParts(PlacementMode()); });
    InvalidSlotPlacementTimer = new QTimer(this);
    InvalidSlotPlacementTimer->setSingleShot(true);
    InvalidSlotPlacementTimer->setInterval(InvalidPlacementMs);
    connect(InvalidSlotPlacementTimer, &QTimer::timeout, this, [this] { InvalidSlotPlacementTimerTimer(); });
    // Made once and kept hidden as a child of this window, so the other methods can write into its
    // fields whether or not it has been opened.
    frmCreateMatrixPipe = new TfrmCreateMatrixPipe(reporter_, this);
    frmCreateMatrixPipe->hide();

    // Handlers.
    for (QLineEdit* e : {edPipeLength, edPipeDiameter, edPipeThickness, edLeftCutAngleU, edRightCutAngleU,
                         edLeftCutAngleV, edRightCutAngleV})
        connect(e, &QLineEdit::textChanged, this, [this, e] { NumberEdited(e); });
    // The filter needs the focus events of these edits: entering an angle edit stops the wheel
    // rotation, and leaving the density edit applies the lower limit.
    for (QLineEdit* e : {edLeftCutAngleU, edRightCutAngleU, edLeftCutAngleV, edRightCutAngleV, edCurvePointsDensity})
        e->installEventFilter(this);
    // Only a typed value excludes the angles it does not combine with; Tab or a click into
    // an edit keeps every value.
    for (QLineEdit* e : {edLeftCutAngleU, edRightCutAngleU, edLeftCutAngleV, edRightCutAngleV})
        connect(e, &QLineEdit::textEdited, this, [this, e] { AngleTyped(e); });
    connect(edCurvePointsDensity, &QLineEdit::textChanged, this, [this] { DensityEdited(); });
    connect(edRotationStepDegree, &QLineEdit::textChanged, this, [this] { RotationStepEdited(); });
    // These boxes are connected through clicked, so a setChecked from code changes the state
    // without running the handler. CalcLayoutPreview and chkRotaryPlasmaCutClick rely on this to
    // untick a box without a nested recomputation.
    connect(chkDrill, &QCheckBox::clicked, this, [this] { chkDrillClick(); });
    connect(chkRotaryPlasmaCut, &QCheckBox::clicked, this, [this] { chkRotaryPlasmaCutClick(); });
    connect(chkTrimRaidus, &QCheckBox::clicked, this, [this] { chkTrimRaidusClick(); });
    connect(chkShapedFrame, &QCheckBox::clicked, this, [this] { chkShapedFrameClick(); });
    connect(btnResetPipe, &QPushButton::clicked, this, [this] { btnResetPipeClick(); });
    connect(btnResetCutRotation, &QPushButton::clicked, this, [this] { btnResetCutRotationClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnLeftRightSide, &QToolButton::clicked, this, [this] { btnLeftRightSideClick(); });
    connect(rbDSTV, &QRadioButton::clicked, this, [this] { rgPositioningModeClick(); });
    connect(rbCustom, &QRadioButton::clicked, this, [this] { rgPositioningModeClick(); });
    // A drilled hole has no slot length or height, so a value other than zero is put back while
    // Drill is on. The setText comes into this handler again, where the zero ends it, so the
    // message appears once.
    for (TframeSlot::TEdit which : {TframeSlot::EditLength, TframeSlot::EditHeight}) {
        QLineEdit* e = frameSlot1->Edit(which);
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            if (!chkDrill->isChecked() || CorrectedNumberValue(e->text()) == 0.0)
                return;
            e->setText(QStringLiteral("0.0"));
            reporter_.Message("Drill option is active!");
        });
    }
    framePipeOpenGL1->installEventFilter(this);
    framePipeOpenGL1->mouseMoved = [this] { mouseOverGLWindow = true; };
    framePipeOpenGL1->mouseLeft = [this] { mouseOverGLWindow = false; };
    framePipeOpenGL1->clicked = [this] { framePipeOpenGL1pnlOpenGLClick(); };
    framePipeOpenGL1->mouseUp = [this] { frameOpenGL1pnlOpenGLMouseUp(); };
    // The frame fields are set before the outline is built.
    disconnect(frameSlot1->btnAdd, &QPushButton::clicked, frameSlot1, nullptr);
    // The frame's own click handler has just been taken off, so a click runs this window's handler
    // alone, and that one fills the frame's fields before it calls KreirajSlot.
    connect(frameSlot1->btnAdd, &QPushButton::clicked, this, [this] { frameSlot1btnAddClick(); });
    frameSlot1->onUndo = [this] { btnUndoClick(); };
    frameSlot1->onReset = [this] { btnResetSlotsClick(); };
    frameSlot1->valueChanged = [this](TframeSlot::TEdit e, double v) { SlotValueChanged(e, v); };
    connect(BitBtn1, &QPushButton::clicked, this, [this] { btnCreateMatrixClick(); });
}

int TfrmPipe1::PlacementMode() const { return rbCustom->isChecked() ? PipePlacementCustom : PipePlacementDSTV; }

// Takes a snapshot of the inputs for one computation. The sizes are parsed from the edits here,
// while the angle numbers come from the fields that NumberEdited fills and go along with the raw
// texts of the same edits. Without settings the kerf width counts as 0.
TPipeLayoutInputs TfrmPipe1::Inputs() const
{
    TPipeLayoutInputs in;
    in.length = CorrectedNumberValue(edPipeLength->text());
    in.diameter = CorrectedNumberValue(edPipeDiameter->text());
    in.thickness = CorrectedNumberValue(edPipeThickness->text());
    in.leftUText = Std(edLeftCutAngleU->text());
    in.rightUText = Std(edRightCutAngleU->text());
    in.leftVText = Std(edLeftCutAngleV->text());
    in.rightVText = Std(edRightCutAngleV->text());
    in.leftCutAngleU = leftCutAngleU;
    in.rightCutAngleU = rightCutAngleU;
    in.leftCutAngleV = leftCutAngleV;
    in.rightCutAngleV = rightCutAngleV;
    in.kerfWidth = session_.settingsMirror ? session_.settingsMirror->edKerfWidth : 0.0;
    in.pointsDensity = pointsDensity;
    in.rightCutRotation = currentAngleDegrees;
    in.trimRadii = chkTrimRaidus->isChecked();
    in.shapedFrame = chkShapedFrame->isChecked();
    in.placementMode = PlacementMode();
    return in;
}

// An empty text does not always empty the panel, because a notice about cleared angles takes its
// place. The panel is red whenever something is shown and has the button colour otherwise.
void TfrmPipe1::ShowInfo(const std::string& text)
{
    // A fault of the inputs first; else the angles a typed angle set to "0.0".
    const std::string& shown = text.empty() ? cutAngleNotice_.Text() : text;
    lblInvalidSlotPlacement->setText(QString::fromStdString(shown));
    QPalette p = pnlInfo->palette();
    p.setColor(QPalette::Window, shown.empty() ? palette().color(QPalette::Button) : PipeInfoRed);
    pnlInfo->setPalette(p);
}

// The one place where the layout is computed, called after nearly every change of an input. The
// slots must be in design before the computation, and slotList needs the computed contours before
// it can work out slot positions, so the steps cannot trade places. It runs at typing speed and
// must not open a message box.
void TfrmPipe1::CalcLayoutPreview()
{
    TimerRepaintLayoutContours->start();
    const TPipeLayoutInputs in = Inputs();
    pipeDiameter = in.diameter;
    pipeLength = in.length;
    pipeThickness = in.thickness;
    kerfWidth = in.kerfWidth;
    lblKerfWidth->setText(FormatFixed(kerfWidth, 2));
    // Custom placement has no face, so the preview gets -1 even if a face number is still stored.
    framePipeOpenGL1->LCurrentSectionPlacement = PlacementMode() == PipePlacementCustom ? -1 : currentSectionPlacement;
    design.slotsDraw = slotList.slotsDraw;
    framePipeOpenGL1->LRedSlotIndex = slotList.LRedSlotIndex;
    lastReport = design.CalcLayoutPreview(session_, in, *framePipeOpenGL1);
    // The slots are placed on what was computed (no preview part: nothing is checked).
    slotList.SetLayout(design.layoutContoursDraw, design.layoutMainContour, design.partsContoursListPreview, kerfWidth,
                       pipeLength, design.sectors);
    slotList.currentSectionPlacement = currentSectionPlacement;
    slotList.rotaryPipeCut = chkRotaryPlasmaCut->isChecked();
    frmCreateMatrixPipe->slotLimit = slotList.SlotLimit();
    frameSlot1->pipeDiameter = pipeDiameter;
    if (PlacementMode() == PipePlacementCustom)
        slotList.CalculateNPRectanglesNPPoints_CUSTOM(*frameSlot1);
    else
        slotList.CalculateNPRectanglesNPPoints_DSTV(*frameSlot1);
    // Shown in the window, never as a box: this runs on every typed character.
    lblKerfZero->setVisible(lastReport.kerfZero);
    // When the computation yields no unfolded length, the label keeps the one shown before.
    if (lastReport.unfoldedLengthSet)
        lblUnfoldedLength->setText(FormatFixed(lastReport.unfoldedLength, 3));
    // A placement warning stays its second.
    if (!lastReport.info.empty() || !InvalidSlotPlacementTimer->isActive())
        ShowInfo(lastReport.info);
    // The computation can turn the shaped frame down. Unticking the box from code does not emit
    // clicked, so chkShapedFrameClick is not run from here.
    if (lastReport.shapedFrameOff)
        chkShapedFrame->setChecked(false);
    // The preview takes whole degrees while the layout uses the exact angle from Inputs. One wheel
    // notch at the default step gives 2.5, which the preview receives as 3.
    framePipeOpenGL1->currentAngleDegrees = static_cast<int>(std::lround(currentAngleDegrees));
    // Without a computed layout the view is neither fitted nor redrawn, and the last picture
    // stays.
    if (lastReport.computed) {
        framePipeOpenGL1->FitLayoutWhenResized(design.layoutMainContour);
        framePipeOpenGL1->DrawParts(PlacementMode());
    }
}

// Works in two passes when the text needs correcting: setText emits textChanged, which calls this
// method again with the corrected text, and that inner call stores the value. It ends because
// corrected text must come back unchanged from CorrectedNumberText; a rule added there has to keep
// to that.
void TfrmPipe1::NumberEdited(QLineEdit* edit)
{
    const QString corrected = CorrectedNumberText(edit->text());
    if (corrected != edit->text()) {
        edit->setText(corrected);
        return;
    }
    const double v = CorrectedNumberValue(corrected);
    // A thickness is stored without a recomputation. The next one reads it from the edit through
    // Inputs.
    if (edit == edPipeThickness) {
        pipeThickness = v;
        return;
    }
    if (edit == edPipeLength)
        pipeLength = v;
    else if (edit == edPipeDiameter)
        pipeDiameter = v;
    else if (edit == edLeftCutAngleU)
        leftCutAngleU = v;
    else if (edit == edRightCutAngleU)
        rightCutAngleU = v;
    else if (edit == edLeftCutAngleV)
        leftCutAngleV = v;
    else if (edit == edRightCutAngleV)
        rightCutAngleV = v;
    CalcLayoutPreview();
}

// Once the user goes into an angle edit, the wheel no longer turns the right cut. Resting the
// mouse on the degree field or unticking Trim radii allows it again.
void TfrmPipe1::AngleEntered(QLineEdit*)
{
    allowRotation = false;
}

void TfrmPipe1::AngleTyped(QLineEdit* edit)
{
    // The notice is set before the cleared edits recompute, so that each recomputation shows it.
    cutAngleNotice_.Typed(edit, ClearUncombinedCutAngles(edit, edLeftCutAngleU, edRightCutAngleU, edLeftCutAngleV,
                                                         edRightCutAngleV));
    // The empty text makes ShowInfo fall back on the notice just set, so it is visible even if no
    // other edit had to be cleared.
    ShowInfo(std::string());
}

// Lets a number grow while it is typed and stores it only when it can be used. Corrected text is
// handled as in NumberEdited, by writing it back and leaving the work to the nested call.
void TfrmPipe1::DensityEdited()
{
    const QString text = edCurvePointsDensity->text();
    const QString corrected = CorrectedNumberText(text);
    if (corrected != text) {
        edCurvePointsDensity->setText(corrected);
        return;
    }
    // A lone minus sign is the start of a number and not yet an error worth a message.
    if (corrected.trimmed() == QLatin1String("-"))
        return;
    const std::optional<long long> n = ParseInteger(corrected);
    if (!n) {
        reporter_.Show(TMsgKind::Error, std::string(), InterfaceFormat(std::string("'%1' is not a valid integer value."), {Std(corrected)}));
        return;
    }
    // Three characters are taken as a finished number, so "100" becomes "120" at once. "12" is
    // left alone because "120" may follow; until then 12 is used as the density, and DensityLeft
    // raises it if nothing more is typed.
    if (corrected.size() == 3 && *n < DensityFloor) {
        edCurvePointsDensity->setText(QString::number(DensityFloor));
        return;
    }
    // The computation divides by it: a density below 1 keeps the last valid one.
    if (*n < 1 || *n > DensityMax)
        return;
    pointsDensity = static_cast<int>(*n);
    // design holds the density in its cutting part too, so both are set before the recomputation.
    design.pipeCut.curvePointsDensity = pointsDensity;
    CalcLayoutPreview();
}

// Applies the lower limit that DensityEdited cannot enforce on one or two digits. Writing the text
// emits textChanged, so the new value is stored and computed there.
void TfrmPipe1::DensityLeft()
{
    const std::optional<long long> n = ParseInteger(edCurvePointsDensity->text());
    if (!n || *n < DensityFloor)
        edCurvePointsDensity->setText(QString::number(DensityFloor));
}

void TfrmPipe1::RotationStepEdited()
{
    const QString text = edRotationStepDegree->text().trimmed();
    if (text.isEmpty() || text == QLatin1String("-"))
        return;
    const std::optional<double> v = ParseNumber(text);
    if (!v) {
        reporter_.Show(TMsgKind::Error, std::string(), InterfaceFormat(std::string("'%1' is not a valid floating point value."), {Std(text)}));
        return;
    }
    // The value is stored first and then checked. For 0.5 the field briefly holds 0.5, then the
    // edit is set to "1", the handler runs again and the step is 1. The step from this edit
    // therefore ends up at least 1; a negative sign comes from the wheel alone.
    ROTATION_STEP_DEGREE = *v;
    if (*v < 1)
        edRotationStepDegree->setText(QStringLiteral("1"));
}

// Drilling excludes angled end cuts, so the four angles are zeroed and locked. Writing the edits
// rather than the fields sends the zeros through NumberEdited, which updates the fields and
// recomputes.
void TfrmPipe1::chkDrillClick()
{
    const bool drill = chkDrill->isChecked();
    for (QLineEdit* e : {edLeftCutAngleU, edRightCutAngleU, edLeftCutAngleV, edRightCutAngleV}) {
        e->setText(QStringLiteral("0.0"));
        e->setEnabled(!drill);
    }
    for (QLabel* l : {lblLeftCutAngleU, lblRightCutAngleU, lblLeftCutAngleV, lblRightCutAngleV})
        SetLabelGrey(l, drill);
    frameSlot1->canDrill = drill;
}

// Trim radii applies to the rotary cut alone, so its group is hidden and its box unticked with it.
// design.rotaryPipeCut is set first because Inputs does not carry it to the computation.
void TfrmPipe1::chkRotaryPlasmaCutClick()
{
    design.rotaryPipeCut = chkRotaryPlasmaCut->isChecked();
    grpTrimRadii->setVisible(design.rotaryPipeCut);
    if (!design.rotaryPipeCut)
        chkTrimRaidus->setChecked(false);
    CalcLayoutPreview();
}

// Unticking the box permits wheel rotation straight away; ticking it leaves the permission as it
// was.
void TfrmPipe1::chkTrimRaidusClick()
{
    if (!chkTrimRaidus->isChecked()) {
        allowRotation = true;
        inputAction = false;
    }
    CalcLayoutPreview();
}

// Alters the preview contours already computed and hands them to the view without a new
// computation. Later computations receive the same choice through Inputs.
void TfrmPipe1::chkShapedFrameClick()
{
    design.ApplyShapedFrame(chkShapedFrame->isChecked());
    framePipeOpenGL1->LPartsContoursList = design.partsContoursListPreview;
    framePipeOpenGL1->DrawParts(PlacementMode());
}

void TfrmPipe1::btnResetPipeClick()
{
    // Back to the pipe the window opens with (zeros would leave no pipe to draw, and the
    // old picture would stay beside empty boxes); each change recomputes.
    cutAngleNotice_.Clear();
    const std::pair<QLineEdit*, const char*> defaults[] = {
        {edPipeDiameter, PipeDefaultDiameter}, {edPipeThickness, PipeDefaultThickness}, {edPipeLength, PipeDefaultLength},
        {edLeftCutAngleU, "0"},                {edRightCutAngleU, "0"},                 {edLeftCutAngleV, "0"},
        {edRightCutAngleV, "0"}};
    for (const auto& [edit, text] : defaults)
        edit->setText(QLatin1String(text));
    // setText emits nothing when the text is already the default, so this call makes sure that one
    // computation runs and the cleared notice leaves the panel.
    CalcLayoutPreview();
}

void TfrmPipe1::ShowRotation()
{
    pnlRotationInDegrees->setText(FormatGeneral(currentAngleDegrees) + QStringLiteral("°"));
}

void TfrmPipe1::btnResetCutRotationClick()
{
    allowRotation = false;
    inputAction = false;
    currentAngleDegrees = 0.0;
    currentDegreesIndex = 0;
    ShowRotation();
    CalcLayoutPreview();
}

void TfrmPipe1::framePipeOpenGL1pnlOpenGLClick()
{
    allowRotation = false;
    currentAngleDegrees = 0.0;
    ShowRotation();
    inputAction = false;
}

// Resting the mouse on the degree field is what switches wheel rotation on. With Trim radii ticked
// the user is asked to turn it off.
void TfrmPipe1::pnlRotationInDegreesMouseEnter()
{
    allowRotation = true;
    inputAction = false;
    if (chkTrimRaidus->isChecked())
        reporter_.Message("Please, disable \"Trim\" option");
}

// Turns the right cut by half the rotation step per wheel event, whatever the size of delta. True
// means the wheel was used up; false lets wheelEvent pass it on.
bool TfrmPipe1::FormMouseWheel(int delta)
{
    if (!allowRotation || delta == 0)
        return false;
    // Over the preview the wheel belongs to zooming, so the angle goes back to 0 and the event is
    // not claimed.
    if (mouseOverGLWindow) {
        currentDegreesIndex = 0;
        currentAngleDegrees = 0.0;
        return false;
    }
    // The direction is kept in the sign of the step itself. Taking the absolute value first
    // removes the sign of the previous turn, so a step of 5 gives +2.5 for a turn forward and -2.5
    // for one back, in any sequence.
    ROTATION_STEP_DEGREE = delta > 0 ? std::fabs(ROTATION_STEP_DEGREE) : -std::fabs(ROTATION_STEP_DEGREE);
    currentAngleDegrees += ROTATION_STEP_DEGREE / 2.0;
    // The angle starts over at 0 beyond two full turns. With a step of 5, 720 is still accepted
    // and 722.5 is not; downwards -717.5 is accepted and -720 is not.
    if (currentAngleDegrees > RotationMax || currentAngleDegrees < RotationMin) {
        currentAngleDegrees = 0.0;
        return false;
    }
    ShowRotation();
    framePipeOpenGL1->currentAngleDegrees = static_cast<int>(std::lround(currentAngleDegrees));
    CalcLayoutPreview();
    return true;
}

void TfrmPipe1::rgPositioningModeClick()
{
    const bool custom = PlacementMode() == PipePlacementCustom;
    // Custom placement has no face; DSTV has none until one is chosen.
    if (custom)
        currentSectionPlacement = -1;
    // The new mode's inputs and the matrix dialog are brought up to date before the recomputation,
    // which reads the slot frame when it places the slot.
    ShowPlacementInputs(custom);
    frmCreateMatrixPipe->LPipeMode = custom ? 1 : 0;
    frmCreateMatrixPipe->UpdateMatrixForm(custom ? -1 : currentSectionPlacement);
    CalcLayoutPreview();
}

// Clears the centre Y on each call, because custom placement reads it as degrees around the pipe
// and a value from the other mode would mean something else. With DSTV the edit is locked at zero,
// and the angle and rotation controls give way to the face buttons.
void TfrmPipe1::ShowPlacementInputs(bool custom)
{
    QLineEdit* cy = frameSlot1->edSlotCenterY;
    cy->setText(QStringLiteral("0.0"));
    cy->setEnabled(custom);
    if (QLabel* l = FrameLabel(frameSlot1, "lblSlotCenterY"))
        SetLabelGrey(l, !custom);
    frameSlot1->Edit(TframeSlot::EditAngle)->setVisible(custom);
    if (QLabel* l = FrameLabel(frameSlot1, "lblSlotAngle"))
        l->setVisible(custom);
    frameSlot1->lblDegrees->setVisible(custom);
    framePipeOpenGL1->developingMode = custom ? PipePlacementCustom : PipePlacementDSTV;
    grpRotation->setVisible(custom);
    grpSelectedSegment->setVisible(!custom);
}

// Stores the face in this window, the preview and the matrix dialog before recomputing, so that
// all three agree. With custom placement the tag is ignored and -1 is stored, which lets
// FormShowSteps call this in either mode.
void TfrmPipe1::speedbtnUClick(int tag)
{
    currentSectionPlacement = PlacementMode() == PipePlacementCustom ? -1 : tag;
    framePipeOpenGL1->LCurrentSectionPlacement = currentSectionPlacement;
    frmCreateMatrixPipe->LCurrentSection = currentSectionPlacement;
    frmCreateMatrixPipe->UpdateMatrixForm(currentSectionPlacement);
    CalcLayoutPreview();
}

void TfrmPipe1::frameOpenGL1pnlOpenGLMouseUp()
{
    slotList.CreatePlacementWarningPolygons(design.layoutContoursDraw, design.frontView);
    if (PlacementMode() == PipePlacementCustom) {
        frmCreateMatrixPipe->UpdateMatrixForm(-1);
        return;
    }
    // World Y is the layout's Y negated.
    const int face = slotList.PickFace(framePipeOpenGL1->worldXYZ.X, -framePipeOpenGL1->worldXYZ.Y);
    QToolButton* buttons[4] = {speedbtnU, speedbtnV, speedbtnO, speedbtnH};
    if (face < 0 || face > 3)
        return;
    // setChecked only shows the button as pressed; the call below does what a click would do.
    buttons[face]->setChecked(true);
    speedbtnUClick(face);
}

// Starting the timer again gives a repeated warning its full second. While it runs,
// CalcLayoutPreview leaves the panel alone unless the inputs have a fault to show.
void TfrmPipe1::ShowMisplaced()
{
    ShowInfo(InvalidPlacementText);
    InvalidSlotPlacementTimer->start();
}

// slotList is where slots are added and removed; design and the preview work from what is assigned
// here. Call it after each change of the list, or the drawing and the created part will lag
// behind.
void TfrmPipe1::PushSlots()
{
    design.slotsDraw = slotList.slotsDraw;
    framePipeOpenGL1->LSlotsDraw = slotList.slotsDraw;
    framePipeOpenGL1->LRedSlotIndex = slotList.LRedSlotIndex;
}

// Hands the current mode, diameter and drill choice to the frame, has it build the outline, and
// offers that to slotList. A slot already in the list is refused before Add. The recomputation at
// the end runs whether or not a slot was added.
void TfrmPipe1::frameSlot1btnAddClick()
{
    inputAction = true;
    const bool custom = PlacementMode() == PipePlacementCustom;
    frameSlot1->isPipeLayout = true;
    frameSlot1->canDrill = chkDrill->isChecked();
    frameSlot1->pipeDiameter = CorrectedNumberValue(edPipeDiameter->text());
    frameSlot1->pipeCustomMode = custom;
    // The distance on the surface was worked out by SlotValueChanged when the centre Y was edited;
    // it is not recalculated here. DSTV placement uses 0.
    frameSlot1->degreeConversionToYmm = custom ? degreeConversionToYmm : 0.0;
    const bool built = frameSlot1->KreirajSlot();
    if (built && slotList.Holds(frameSlot1->slotArray)) {
        reporter_.Show(TMsgKind::Warning, std::string(), SlotAlreadyPlacedText);
    } else if (built) {
        slotList.currentSectionPlacement = currentSectionPlacement;
        const TSlotListReport r = slotList.Add(frameSlot1->slotArray, PlacementMode());
        // A refusal, a misplacement and a change are separate results and are checked one by one,
        // so a single Add can lead to more than one of these reactions.
        if (!r.refusal.empty())
            reporter_.Show(TMsgKind::Warning, std::string(), r.refusal);
        if (r.misplaced)
            ShowMisplaced();
        if (r.changed) {
            PushSlots();
            framePipeOpenGL1->DrawParts(PlacementMode());
            // A matrix repeats an existing slot, so its button is released once the list has
            // changed through Add, and the dialog receives the slots and the first one as its
            // pattern.
            frmCreateMatrixPipe->btnAddMatrix->setEnabled(true);
            frmCreateMatrixPipe->SetSlotArray(slotList.slotsDraw, slotList.firstSlot);
            frmCreateMatrixPipe->OnMatrixDataUpdate = [this] { UpdateMatrixData(); };
            frmCreateMatrixPipe->ResetDuplicate();
        }
    }
    CalcLayoutPreview();
}

// Called back by the matrix dialog with its list of slots. A refusal ends it before PushSlots, so
// design and the preview keep the slots they had.
void TfrmPipe1::UpdateMatrixData()
{
    slotList.currentSectionPlacement = currentSectionPlacement;
    const TSlotListReport r = slotList.UpdateMatrixData(frmCreateMatrixPipe->LSlotsDraw, PlacementMode());
    if (!r.refusal.empty()) {
        reporter_.Show(TMsgKind::Warning, std::string(), r.refusal);
        return;
    }
    if (r.misplaced)
        ShowMisplaced();
    PushSlots();
    framePipeOpenGL1->DrawParts(PlacementMode());
}

// Ends the placement warning: the panel returns to the angle notice or to empty, and the slots
// with their red mark are taken from slotList afresh. deleteSlot is cleared after the redraw.
void TfrmPipe1::InvalidSlotPlacementTimerTimer()
{
    ShowInfo(std::string());
    PushSlots();
    framePipeOpenGL1->DrawParts(PlacementMode());
    slotList.deleteSlot = false;
}

void TfrmPipe1::btnUndoClick()
{
    inputAction = true;
    slotList.Undo();
    // The matrix dialog's own list loses its last slot as well, to stay in step with slotList. The
    // test is needed because pop_back on an empty list is undefined.
    if (!frmCreateMatrixPipe->LSlotsDraw.empty())
        frmCreateMatrixPipe->LSlotsDraw.pop_back();
    PushSlots();
    if (slotList.slotsDraw.empty())
        frmCreateMatrixPipe->ResetDuplicate();
    CalcLayoutPreview();
}

void TfrmPipe1::btnResetSlotsClick()
{
    frameSlot1->ResetEdits();
    slotList.Reset();
    // The dialog's list has to be emptied too; otherwise its next update would bring the removed
    // slots back through UpdateMatrixData.
    frmCreateMatrixPipe->LSlotsDraw.clear();
    PushSlots();
    frmCreateMatrixPipe->ResetDuplicate();
    CalcLayoutPreview();
}

// Carries the slot's position and size over to the matrix dialog as its first hole, so the user
// need not type them twice. Edits other than centre X, centre Y and radius are ignored.
void TfrmPipe1::SlotValueChanged(int edit, double value)
{
    QLineEdit* from = frameSlot1->Edit(static_cast<TframeSlot::TEdit>(edit));
    switch (edit) {
    case TframeSlot::EditCenterX:
        frmCreateMatrixPipe->edFirstHoleX->setText(from->text());
        break;
    case TframeSlot::EditCenterY:
        if (PlacementMode() == PipePlacementCustom) {
            // Degrees around the pipe, in millimetres on its surface, in the program's
            // number format (no grouping: the dialog reads it back).
            degreeConversionToYmm = PipeDegreesToArcLength(CorrectedNumberValue(edPipeDiameter->text()), value);
            // The converted distance is also kept in the field, from which frameSlot1btnAddClick
            // passes it to the frame. On a pipe of diameter 100, 90 degrees are a quarter of the
            // circumference, about 78.540.
            frmCreateMatrixPipe->edFirstHoleY->setText(FormatFixed(degreeConversionToYmm, 3));
        } else {
            frmCreateMatrixPipe->edFirstHoleY->setText(from->text());
        }
        break;
    case TframeSlot::EditRadius:
        // The slot is given by its radius and the matrix by a hole diameter: a radius of 6 is
        // passed on as 12.
        frmCreateMatrixPipe->edHoleDiameter->setText(FormatGeneral(2.0 * value));
        break;
    default:
        break;
    }
}

void TfrmPipe1::btnCreateMatrixClick()
{
    inputAction = true;
    TfrmCreateMatrixPipe* m = frmCreateMatrixPipe;
    // The size is settled first, because the position below is worked out from the dialog's width
    // and height.
    m->adjustSize();
    if (isMaximized()) {
        const QRect me = frameGeometry();
        const QPoint info = pnlInfo->mapToGlobal(QPoint(0, 0));
        // Centred across the window with its lower edge 10 pixels above the info panel. In a
        // window 1920 wide at x = 0, with the panel at y = 980, a dialog of 400 by 300 goes to
        // (760, 670).
        m->move(me.left() + (me.width() - m->width()) / 2, info.y() - MatrixDialogGap - m->height());
    } else {
        m->move(pnlInputs->mapToGlobal(QPoint(0, 0)) + MatrixDialogOffset);
    }
    m->show();
    m->raise();
    hideCreateMatrix = false;
}

void TfrmPipe1::btnLeftRightSideClick()
{
    auto* root = static_cast<QHBoxLayout*>(layout());
    // The display has no member of its own and is found by its place: index 1 with the panel on
    // the left, else 0. It has to be fetched before the widgets leave the layout, since the
    // indices shift then.
    QWidget* display = root->itemAt(panelLeft_ ? 1 : 0)->widget();
    root->removeWidget(pnlInputs);
    root->removeWidget(display);
    panelLeft_ = !panelLeft_;
    // Widgets are added from left to right. The stretch of 1 goes with the display, so it takes
    // the spare width on either side while the panel keeps its fixed width.
    root->addWidget(panelLeft_ ? pnlInputs : display, panelLeft_ ? 0 : 1);
    root->addWidget(panelLeft_ ? display : pnlInputs, panelLeft_ ? 1 : 0);
    btnLeftRightSide->setArrowType(panelLeft_ ? Qt::RightArrow : Qt::LeftArrow);
    btnLeftRightSide->setToolTip(panelLeft_ ? QStringLiteral("ArrowGrayRight") : QStringLiteral("ArrowGrayLeft"));
}

// The cutting mode is set in slotList before it is asked whether a layout may be created, and
// design gets the current slots before the layout is made from it.
void TfrmPipe1::btnAddClick()
{
    inputAction = true;
    slotList.rotaryPipeCut = chkRotaryPlasmaCut->isChecked();
    if (const std::string why = slotList.CreateLayoutRefusal(); !why.empty()) {
        reporter_.Show(TMsgKind::Warning, std::string(), why);
        return;
    }
    design.slotsDraw = slotList.slotsDraw;
    const TPipeCreateResult r =
        CreatePipeLayout(session_, session_.settingsMirror, design, chkRotaryPlasmaCut->isChecked(),
                         chkShapedFrame->isChecked(), CorrectedNumberValue(edPipeLength->text()), hooks_);
    if (r == TPipeCreateResult::NoLayout) {
        reporter_.Message(PipeNoLayoutText);
        return;
    }
    // Results other than a created part end here without a message from this window, and the
    // window stays as it was.
    if (r != TPipeCreateResult::Added)
        return;
    // The pause after a created part, without blocking the window.
    QTimer::singleShot(CreatedPauseMs, this, [this] {
        // The timer is bound to this window, so nothing runs if the window is destroyed during the
        // pause. Nesting is enabled after the window's state has been restored, and only when the
        // session holds a part and a callback is set.
        FormShowSteps();
        if (session_.AllLoadedPartsCount > 0 && enableAutonest)
            enableAutonest();
    });
}

void TfrmPipe1::RepaintCutPictures()
{
    PaintBoxFrontCutU->left = leftCutAngleU;
    PaintBoxFrontCutU->right = rightCutAngleU;
    PaintBoxTopCutV->left = leftCutAngleV;
    PaintBoxTopCutV->right = rightCutAngleV;
    PaintBoxFrontCutU->update();
    PaintBoxTopCutV->update();
}

// Sets the state for a new pipe at showing and after a created part. Typed sizes, angles and slots
// stay, while the rotation goes back to 0 and the step to 5. These values are set before the face
// is clicked, because that click computes with them.
void TfrmPipe1::FormShowSteps()
{
    framePipeOpenGL1->canDraw = true;
    design.rotaryPipeCut = chkRotaryPlasmaCut->isChecked();
    grpTrimRadii->setVisible(design.rotaryPipeCut);
    hideCreateMatrix = true;
    currentAngleDegrees = 0.0;
    ROTATION_STEP_DEGREE = 5.0;
    pnlRotationInDegrees->setText(QStringLiteral("0"));
    pnlRotationInDegrees->setFocusPolicy(Qt::TabFocus);
    ShowPlacementInputs(PlacementMode() == PipePlacementCustom);
    design.pipeCut.curvePointsDensity = pointsDensity;
    framePipeOpenGL1->curvePointsDensity = pointsDensity;
    // The notice about the saw appears at each pass through here, so also after a created part.
    if (session_.settingsMirror && session_.settingsMirror->rgCutLayerTool == 0)
        reporter_.Message(SawCutLayerToolNotice());
    // Face U pressed and clicked, which recomputes.
    speedbtnU->setChecked(true);
    speedbtnUClick(PipeSectionU);
    // Draws once more after 100 ms, when the event loop has had time to lay out and show the
    // window.
    TimerRepaint->start();
}

void TfrmPipe1::showEvent(QShowEvent* e)
{
    if (QWidget* main = parentWidget()) {
        const QRect p = main->frameGeometry();
        move(p.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(e);
    FormShowSteps();
}

// The base class handles the event first, then the main view is repainted, and the owner's
// callback comes last. Both callbacks may be empty.
void TfrmPipe1::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
    // The main window's view is current again and shows the session.
    if (hooks_.repaint)
        hooks_.repaint();
    if (closed)
        closed();
}

void TfrmPipe1::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The constructor calls resize before the controls exist, but Qt holds back the resize event
    // of a hidden widget until it is shown, so the preview is set by the time this runs. The
    // layout is only redrawn, since its geometry does not depend on the window.
    framePipeOpenGL1->DrawParts(PlacementMode());
}

void TfrmPipe1::wheelEvent(QWheelEvent* e)
{
    if (FormMouseWheel(e->angleDelta().y()))
        e->accept();
    else
        QDialog::wheelEvent(e);
}

bool TfrmPipe1::eventFilter(QObject* watched, QEvent* event)
{
    // A filter for several widgets, so each branch tests both the sender and the event type. The
    // focus branch takes in any watched widget and then looks for it among the angle edits.
    if (watched == pnlRotationInDegrees && event->type() == QEvent::Enter)
        pnlRotationInDegreesMouseEnter();
    else if (watched == framePipeOpenGL1 && event->type() == QEvent::Wheel) {
        // A wheel over the preview resets the rotation; the preview zooms.
        mouseOverGLWindow = true;
        FormMouseWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
    }
    else if (event->type() == QEvent::FocusIn) {
        for (QLineEdit* edit : {edLeftCutAngleU, edRightCutAngleU, edLeftCutAngleV, edRightCutAngleV})
            if (watched == edit)
                AngleEntered(edit);
    } else if (watched == edCurvePointsDensity && event->type() == QEvent::FocusOut)
        DensityLeft();
    // The events are watched and not swallowed: the base class result lets the preview still
    // receive its wheel and the edits their focus changes.
    return QDialog::eventFilter(watched, event);
}
