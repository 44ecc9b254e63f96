/*
 * Runs the tube designer's window over TTubeDesign, which holds the layout state. A changed
 * number, option or face ends in CalcLayoutPreview, which reads the controls, recomputes the
 * layout and shows the report in the info panel and the preview; the thickness is the exception
 * and waits for the next recomputation. Slots come from the slot frame or the matrix dialog into
 * slotList and from there to the preview. Create layout builds the part first, then changes the
 * session and takes its settings back if the hand-off fails. Short timers delay repaints and the
 * steps after a part was added.
 */
#include "parttools/TubeDesigner.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "parttools/CreateMatrixTube.h"
#include "parttools/CutAngleEdits.h"
#include "parttools/DesignerNotices.h"
#include "parttools/FrameSlot.h"
#include "parttools/FrameTubeOpenGL.h"
#include "parttools/ShapeWindows.h"
#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "settings/dialogs/NumberEntry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

// The info panel's colours: light red (RGB FF 80 80) for a message, the button face else.
void PaintInfoPanel(QFrame* panel, bool alert)
{
    // The colour goes through the Window role, so it shows only on a panel that fills its own
    // background, which the constructor turns on for pnlInfo.
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, alert ? QColor(0xFF, 0x80, 0x80) : panel->style()->standardPalette().color(QPalette::Button));
    panel->setPalette(pal);
}

constexpr const char* InvalidPlacementText = "Invalid contour placement!";

// The tube the window opens with, and Reset brings back.
constexpr const char* TubeDefaultLength = "500";
constexpr const char* TubeDefaultRadius = "5";
constexpr const char* TubeDefaultThickness = "3";
constexpr const char* TubeDefaultHeight = "50";
constexpr const char* TubeDefaultWidth = "100";

} // namespace

TCutAngleSketch::TCutAngleSketch(bool top, QWidget* parent) : QWidget(parent), top_(top)
{
    setObjectName(top ? QStringLiteral("PaintBoxTopCutV") : QStringLiteral("PaintBoxFrontCutU"));
    setFixedSize(180, 60);
}

void TCutAngleSketch::paintEvent(QPaintEvent*)
{
    // Counts the paint events; nothing in the drawing depends on it.
    ++paints;
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), top_ ? QColor(0xFF, 0xFF, 0xE1) : QColor(0xD2, 0xE9, 0xFF));
    p.setPen(QPen(QColor(0x80, 0x00, 0x00), 1, Qt::DotLine));
    for (const TSketchLine& l : CutAngleSketchLines(top_, leftAngle, rightAngle, w, h))
        p.drawLine(l.x1, l.y1, l.x2, l.y2);
    const QString text = InterfaceText(top_ ? QStringLiteral("Top view \"V\"") : QStringLiteral("Front view \"U\""));
    const int n = static_cast<int>(text.size());
    p.setPen(Qt::black);
    // Centres the caption by estimate, at 8 pixels a character. "Top view "V"" has 12 characters,
    // so in the 180 by 60 box it starts at X = 90 - 48 = 42 with its baseline at Y = 30 - 12 = 18.
    p.drawText(QPoint(w / 2 - 4 * n, h / 2 - n + (top_ ? 0 : 4)), text);
}

// Builds the controls without computing a layout. The edits get their first text before their
// change signal is connected, so no recomputation meets a control that does not exist yet; the
// first one comes from FormShowSteps when the window is shown.
TfrmTube1::TfrmTube1(TNestingSession& session, TMessageReporter& reporter, const TPartHandOffHooks& hooks,
                     QWidget* parent)
    : QDialog(parent), session_(session), reporter_(reporter), hooks_(hooks)
{
    setObjectName(QStringLiteral("frmTube1"));
    setWindowTitle(QStringLiteral("Rectangular Tube"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowStaysOnTopHint);
    resize(1504, 899);
    setMinimumWidth(1177);

    // --- input panel
    pnlCreateTube = new QWidget(this);
    pnlCreateTube->setObjectName(QStringLiteral("pnlCreateTube"));
    pnlCreateTube->setFixedWidth(440);
    auto* left = new QVBoxLayout(pnlCreateTube);
    auto* dims = new QFormLayout;
    edTubeLength = NumberEdit("edTubeLength", TubeDefaultLength, true);
    edTubeRadius = NumberEdit("edTubeRadius", TubeDefaultRadius, true);
    // The only edit created without recomputation: a typed thickness is checked and stored, but
    // the layout is not rebuilt.
    edTubeThickness = NumberEdit("edTubeThickness", TubeDefaultThickness, false);
    edTubeHeight = NumberEdit("edTubeHeight", TubeDefaultHeight, true);
    edTubeWidth = NumberEdit("edTubeWidth", TubeDefaultWidth, true);
    lblKerfWidth = new QLabel(pnlCreateTube);
    lblKerfWidth->setObjectName(QStringLiteral("lblKerfWidth"));
    dims->addRow(QStringLiteral("Length"), edTubeLength);
    dims->addRow(QStringLiteral("Corner radius"), edTubeRadius);
    dims->addRow(QStringLiteral("Thickness"), edTubeThickness);
    dims->addRow(QStringLiteral("Kerf width:"), lblKerfWidth);
    lblKerfZero = NewKerfZeroLabel(pnlCreateTube, TubeKerfZeroText);
    dims->addRow(QString(), lblKerfZero);
    dims->addRow(QStringLiteral("Height"), edTubeHeight);
    dims->addRow(QStringLiteral("Width"), edTubeWidth);
    left->addLayout(dims);

    PaintBoxFrontCutU = new TCutAngleSketch(false, pnlCreateTube);
    PaintBoxTopCutV = new TCutAngleSketch(true, pnlCreateTube);
    edLeftCutAngleU = NumberEdit("edLeftCutAngleU", "0", true);
    edRightCutAngleU = NumberEdit("edRightCutAngleU", "0", true);
    edLeftCutAngleV = NumberEdit("edLeftCutAngleV", "0", true);
    edRightCutAngleV = NumberEdit("edRightCutAngleV", "0", true);
    auto* cuts = new QGridLayout;
    // The angle captions beside the sketches wrap: a longer caption of another language
    // takes a second line rather than the sketch's room.
    const auto angleCaption = [this](const char* text) {
        auto* l = new QLabel(QLatin1String(text), pnlCreateTube);
        l->setWordWrap(true);
        return l;
    };
    cuts->addWidget(new QLabel(QStringLiteral("Front view"), pnlCreateTube), 0, 1);
    cuts->addWidget(angleCaption("Left cut angle"), 1, 0);
    cuts->addWidget(PaintBoxFrontCutU, 1, 1, 2, 1);
    cuts->addWidget(angleCaption("Right cut angle"), 1, 2);
    cuts->addWidget(edLeftCutAngleU, 2, 0);
    cuts->addWidget(edRightCutAngleU, 2, 2);
    cuts->addWidget(new QLabel(QStringLiteral("Top view"), pnlCreateTube), 3, 1);
    cuts->addWidget(angleCaption("Left cut angle"), 4, 0);
    cuts->addWidget(PaintBoxTopCutV, 4, 1, 2, 1);
    cuts->addWidget(angleCaption("Right cut angle"), 4, 2);
    cuts->addWidget(edLeftCutAngleV, 5, 0);
    cuts->addWidget(edRightCutAngleV, 5, 2);
    left->addLayout(cuts);
    // Only a typed value excludes the angles it does not combine with; Tab or a click into
    // an edit keeps every value.
    for (QLineEdit* e : {edLeftCutAngleU, edRightCutAngleU, edLeftCutAngleV, edRightCutAngleV})
        connect(e, &QLineEdit::textEdited, this, [this, e] { AngleTyped(e); });

    btnResetTube = new QPushButton(QStringLiteral("Reset"), pnlCreateTube);
    btnResetTube->setObjectName(QStringLiteral("btnResetTube"));
    chkRotaryPlasmaCut = new QCheckBox(QStringLiteral("Rotary plasma cut"), pnlCreateTube);
    chkRotaryPlasmaCut->setObjectName(QStringLiteral("chkRotaryPlasmaCut"));
    // Set before the handler is connected; besides, the boxes are connected through clicked, which
    // setChecked does not emit.
    chkRotaryPlasmaCut->setChecked(true);
    chkTrimRaidus = new QCheckBox(QStringLiteral("Trim radii"), pnlCreateTube);
    chkTrimRaidus->setObjectName(QStringLiteral("chkTrimRaidus"));
    chkShapedFrame = new QCheckBox(QStringLiteral("Shaped frame"), pnlCreateTube);
    chkShapedFrame->setObjectName(QStringLiteral("chkShapedFrame"));
    // Reset beside a column of the three options, so each option has the panel's width
    // less the button's for its caption.
    auto* options = new QGridLayout;
    options->addWidget(btnResetTube, 0, 0, Qt::AlignTop);
    options->addWidget(chkRotaryPlasmaCut, 0, 1, Qt::AlignLeft);
    options->addWidget(chkTrimRaidus, 1, 1, Qt::AlignLeft);
    options->addWidget(chkShapedFrame, 2, 1, Qt::AlignLeft);
    options->setColumnStretch(2, 1);
    left->addLayout(options);

    frameSlot1 = new TframeSlot(reporter_, pnlCreateTube);
    left->addWidget(frameSlot1);
    BitBtn1 = new QPushButton(QStringLiteral("Create matrix"), pnlCreateTube);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    btnAdd = new QPushButton(QStringLiteral("Create layout"), pnlCreateTube);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    FrameShapeAdded1 = new TFrameShapeAdded(pnlCreateTube);
    btnLeftRightSide = new QToolButton(pnlCreateTube);
    btnLeftRightSide->setObjectName(QStringLiteral("btnLeftRightSide"));
    btnLeftRightSide->setArrowType(Qt::RightArrow);
    auto* actions = new QHBoxLayout;
    actions->addWidget(BitBtn1);
    actions->addWidget(btnAdd);
    actions->addWidget(FrameShapeAdded1);
    actions->addWidget(btnLeftRightSide);
    left->addLayout(actions);
    left->addStretch();

    // --- display panel
    pnlDisplay = new QWidget(this);
    pnlDisplay->setObjectName(QStringLiteral("pnlDisplay"));
    auto* right = new QVBoxLayout(pnlDisplay);
    auto* top = new QHBoxLayout;
    rgTubeMode = new QGroupBox(QStringLiteral("Placement (slots, holes, rectangles)"), pnlDisplay);
    rgTubeMode->setObjectName(QStringLiteral("rgTubeMode"));
    rbDSTV = new QRadioButton(QStringLiteral("DSTV"), rgTubeMode);
    rbCustom = new QRadioButton(QStringLiteral("Custom"), rgTubeMode);
    rbDSTV->setChecked(true);
    auto* modes = new QHBoxLayout(rgTubeMode);
    modes->addWidget(rbDSTV);
    modes->addWidget(rbCustom);
    top->addWidget(rgTubeMode);
    auto* faces = new QGroupBox(QStringLiteral("Selected segment"), pnlDisplay);
    auto* faceRow = new QHBoxLayout(faces);
    auto* faceGroup = new QButtonGroup(this);
    faceGroup->setExclusive(true);
    // The position in this list is the face number used throughout: as button id, as index into
    // speedbtn, as the slot list's section and as the result of PickFace. Changing the order would
    // select other faces.
    const char* faceNames[4] = {"U", "V", "O", "H"};
    for (int tag = 0; tag < 4; ++tag) {
        auto* b = new QToolButton(faces);
        b->setObjectName(QStringLiteral("speedbtn") + QLatin1String(faceNames[tag]));
        b->setText(QLatin1String(faceNames[tag]));
        b->setCheckable(true);
        b->setFixedSize(40, 30);
        faceGroup->addButton(b, tag);
        faceRow->addWidget(b);
        speedbtn[static_cast<size_t>(tag)] = b;
        connect(b, &QToolButton::clicked, this, [this, tag] { speedbtnUClick(tag); });
    }
    top->addWidget(faces);
    top->addStretch();
    right->addLayout(top);
    frameOpenGL1 = new TframeTubeOpenGL(pnlDisplay);
    right->addWidget(frameOpenGL1, 1);
    pnlInfo = new QFrame(pnlDisplay);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    // Without this the palette set by PaintInfoPanel would not be painted.
    pnlInfo->setAutoFillBackground(true);
    // The line grows by as many lines as its message takes: every message shows whole.
    pnlInfo->setMinimumHeight(30);
    lblInvalidSlotPlacement = new QLabel(pnlInfo);
    lblInvalidSlotPlacement->setObjectName(QStringLiteral("lblInvalidSlotPlacement"));
    lblInvalidSlotPlacement->setWordWrap(true);
    (new QHBoxLayout(pnlInfo))->addWidget(lblInvalidSlotPlacement);
    right->addWidget(pnlInfo);

    outer_ = new QHBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->addWidget(pnlCreateTube);
    outer_->addWidget(pnlDisplay, 1);

    // As a child of this window the dialog is deleted with it, so the callback's captured `this`
    // stays valid.
    frmCreateMatrixTube = new TfrmCreateMatrixTube(reporter_, this);
    frmCreateMatrixTube->OnMatrixDataUpdate = [this] { UpdateMatrixData(); };

    // Starting a running QTimer begins its interval anew, so a burst of changes leads to one
    // repaint after the last of them.
    const auto oneShot = [this](const char* name, int ms) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setSingleShot(true);
        t->setInterval(ms);
        return t;
    };
    TimerRepaintLayoutContours = oneShot("TimerRepaintLayoutContours", 100);
    TimerRepaint = oneShot("TimerRepaint", 100);
    InvalidSlotPlacementTimer = oneShot("InvalidSlotPlacementTimer", 1000);
    TimerAfterCreate = oneShot("TimerAfterCreate", 500);
    // The sketches take their angles from the design's fields when the timer fires, not from the
    // edits. While a measure is refused they therefore keep showing the last accepted angles.
    connect(TimerRepaintLayoutContours, &QTimer::timeout, this, [this] {
        PaintBoxFrontCutU->leftAngle = leftCutAngleU;
        PaintBoxFrontCutU->rightAngle = rightCutAngleU;
        PaintBoxTopCutV->leftAngle = leftCutAngleV;
        PaintBoxTopCutV->rightAngle = rightCutAngleV;
        PaintBoxFrontCutU->update();
        PaintBoxTopCutV->update();
    });
    connect(TimerRepaint, &QTimer::timeout, this, [this] { frameOpenGL1->DrawParts(); });
    // Ends the display of a misplaced slot: the message goes, the slots are pushed to the preview
    // again and the list's deleteSlot flag is lowered.
    connect(InvalidSlotPlacementTimer, &QTimer::timeout, this, [this] {
        ShowInfo(std::string());
        PushSlotsToPreview();
        slotList.deleteSlot = false;
    });
    // Puts the window back to its opening state for the next part, without repeating the tool
    // notice, and then starts the nesting if the session holds parts and a callback is set.
    connect(TimerAfterCreate, &QTimer::timeout, this, [this] {
        FormShowSteps(false);
        if (session_.AllLoadedPartsCount > 0 && enableAutonest)
            enableAutonest();
    });

    connect(btnResetTube, &QPushButton::clicked, this, [this] { btnResetTubeClick(); });
    connect(chkRotaryPlasmaCut, &QCheckBox::clicked, this, [this] { chkRotaryPlasmaCutClick(); });
    connect(chkTrimRaidus, &QCheckBox::clicked, this, [this] { CalcLayoutPreview(); });
    connect(chkShapedFrame, &QCheckBox::clicked, this, [this] { chkShapedFrameClick(); });
    connect(rbDSTV, &QRadioButton::clicked, this, [this] { rgTubeModeClick(); });
    connect(rbCustom, &QRadioButton::clicked, this, [this] { rgTubeModeClick(); });
    connect(btnLeftRightSide, &QToolButton::clicked, this, [this] { btnLeftRightSideClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { btnCreateMatrixClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    frameSlot1->onAdd = [this] { SlotAdded(); };
    frameSlot1->onUndo = [this] { SlotUndo(); };
    frameSlot1->onReset = [this] { SlotsReset(); };
    // Whichever edit changed, the whole entry is read again. The matrix dialog takes a diameter,
    // so a radius of 6 is passed as 12.
    frameSlot1->valueChanged = [this](TframeSlot::TEdit, double) {
        const TSlotInputs in = frameSlot1->Inputs();
        frmCreateMatrixTube->SetFirstHole(in.centerX, in.centerY, 2.0 * in.radius);
    };
    frameOpenGL1->mouseReleased = [this](double x, double y) {
        // A negative result means that the click hit no face, and the selection stays.
        const int face = slotList.PickFace(x, y);
        if (face >= 0) {
            // setChecked emits no clicked signal, so the handler has to be called as well.
            speedbtn[static_cast<size_t>(face)]->setChecked(true);
            speedbtnUClick(face);
        }
    };
    // Closed by its close box, Escape or a button: the matrix dialog goes too.
    connect(this, &QDialog::finished, this, [this] {
        frmCreateMatrixTube->close();
        if (closed)
            closed();
    });
    // hooks_ is this window's own copy, so setting showAdded here leaves the caller's hooks
    // unchanged.
    hooks_.showAdded = [this] { FrameShapeAdded1->ShowAdded(); };
    chkTrimRaidus->setVisible(true);
    NoDefaultButtons(this);
    ShowInfo(std::string());
}

// Creates an edit whose text is corrected while it is typed. Text set by code passes through the
// same handler, which is how Reset and the cleared angles take effect.
QLineEdit* TfrmTube1::NumberEdit(const char* name, const char* text, bool recompute)
{
    auto* ed = new TSelectAllEdit(QLatin1String(text), pnlCreateTube);
    ed->setObjectName(QLatin1String(name));
    ed->setAlignment(Qt::AlignRight);
    ed->setFixedWidth(90);
    connect(ed, &QLineEdit::textChanged, this, [this, ed, recompute] {
        const QString corrected = CorrectedNumberText(ed->text());
        if (corrected != ed->text()) {
            // Calls this handler again from inside, with the corrected text. The return below then
            // avoids a second recomputation for the same change. It relies on CorrectedNumberText
            // leaving its own result unchanged; otherwise the calls would not end.
            ed->setText(corrected); // its own change recomputes
            return;
        }
        if (recompute) {
            CalcLayoutPreview();
            return;
        }
        // The thickness takes effect at the next recomputation; a bad one is named at once
        // and keeps the old picture from being drawn again.
        tubeThickness = CorrectedNumberValue(corrected);
        // tubeThickness is the field BuildTubePart reads for the wall thickness, so a part created
        // now already carries the new value. ReadInputs takes the measures from the edits, so the
        // check compares the new thickness with the current sides.
        const std::string why = CheckTubeDesignInputs(ReadInputs());
        if (!why.empty()) {
            ShowInfo(why);
            frameOpenGL1->canDraw = false;
        } else if (partsContoursListPreview) {
            // An existing preview part still matches the other measures, so it may be drawn again
            // without a recomputation.
            ShowInfo(std::string());
            frameOpenGL1->canDraw = true;
        }
    });
    return ed;
}

TTubeDesignInputs TfrmTube1::ReadInputs() const
{
    const auto v = [](const QLineEdit* e) { return CorrectedNumberValue(e->text().trimmed()); };
    // False for an empty edit as well as for a lone "-". The design needs this flag because the
    // number alone cannot tell an unfinished entry from a typed 0.
    const auto text = [](const QLineEdit* e) {
        const QString t = e->text().trimmed();
        return !t.isEmpty() && t != QLatin1String("-");
    };
    TTubeDesignInputs in;
    in.width = v(edTubeWidth);
    in.height = v(edTubeHeight);
    in.radius = v(edTubeRadius);
    in.thickness = v(edTubeThickness);
    in.length = v(edTubeLength);
    in.leftAngleU = v(edLeftCutAngleU);
    in.rightAngleU = v(edRightCutAngleU);
    in.leftAngleV = v(edLeftCutAngleV);
    in.rightAngleV = v(edRightCutAngleV);
    in.leftUText = text(edLeftCutAngleU);
    in.rightUText = text(edRightCutAngleU);
    in.leftVText = text(edLeftCutAngleV);
    in.rightVText = text(edRightCutAngleV);
    in.rotaryTubeCut = chkRotaryPlasmaCut->isChecked();
    // Trim radii counts only together with rotary cutting, even if its box were still ticked.
    in.trimRadii = chkRotaryPlasmaCut->isChecked() && chkTrimRaidus->isChecked();
    in.shapedFrame = chkShapedFrame->isChecked();
    return in;
}

void TfrmTube1::ShowInfo(const std::string& text)
{
    // A fault of the inputs first; else the angles a typed angle set to "0.0".
    const std::string& shown = text.empty() ? cutAngleNotice_.Text() : text;
    lblInvalidSlotPlacement->setText(QString::fromStdString(shown));
    // The colour follows the text actually shown, so the notice about cleared angles also turns
    // the panel red.
    PaintInfoPanel(pnlInfo, !shown.empty());
}

// Hides the design's method of the same name and wraps it: the preview and the slot frame are
// passed in as the records the design fills. Edits, face buttons and options all come through
// here, so it has to stay quick and free of message boxes.
void TfrmTube1::CalcLayoutPreview()
{
    // May be started before the computation, since the timer fires only once control is back in
    // the event loop, and by then the new angles are set.
    TimerRepaintLayoutContours->start();
    const TTubeDesignReport r = TTubeDesign::CalcLayoutPreview(session_, ReadInputs(), *frameOpenGL1, *frameSlot1);
    lblKerfWidth->setText(FormatFixed(kerfWidth, 2));
    // Shown in the window, never as a box: this runs on every typed character.
    lblKerfZero->setVisible(r.kerfZero);
    ShowInfo(r.info);
    // Without a computed layout the preview is not drawn from here. The view is fitted to the new
    // outline before drawing, so that the picture already has the right scale.
    if (r.computed) {
        frameOpenGL1->FitLayoutWhenResized(layoutMainContour);
        frameOpenGL1->DrawParts();
    }
}

// Brings a changed slot list to the preview without a recomputation. It is also needed beside one,
// because the design passes the slots on only when it gets to the end.
void TfrmTube1::PushSlotsToPreview()
{
    frameOpenGL1->LSlotsDraw = slotList.slotsDraw;
    frameOpenGL1->LRedSlotIndex = slotList.LRedSlotIndex;
    frameOpenGL1->DrawParts();
}

// A refused slot is reported in a message box, a misplaced one only in the info panel for a
// second. The two are independent and one report may carry both.
void TfrmTube1::ShowSlotReport(const TSlotListReport& r)
{
    if (!r.refusal.empty())
        reporter_.Show(TMsgKind::Warning, std::string(), r.refusal);
    if (r.misplaced) {
        ShowInfo(InvalidPlacementText);
        // A running timer is not started again, so a second misplaced slot within the second does
        // not prolong the message.
        if (!InvalidSlotPlacementTimer->isActive())
            InvalidSlotPlacementTimer->start();
    }
    PushSlotsToPreview();
}

void TfrmTube1::speedbtnUClick(int tag)
{
    // The selected face is stored in the slot list, the preview and the matrix dialog, and they
    // have to agree. It is set before the recomputation, which copies the slot list's value to the
    // preview and fills the slot frame for that face.
    slotList.currentSectionPlacement = tag;
    frameOpenGL1->LCurrentSectionPlacement = tag;
    frmCreateMatrixTube->LCurrentSection = tag;
    frmCreateMatrixTube->UpdateMatrixForm(tag);
    CalcLayoutPreview();
}

void TfrmTube1::rgTubeModeClick()
{
    rbDSTV->setChecked(true);
    slotList.dstvMode = true;
}

void TfrmTube1::chkRotaryPlasmaCutClick()
{
    rotaryTubeCut = chkRotaryPlasmaCut->isChecked();
    chkTrimRaidus->setVisible(rotaryTubeCut);
    // The box is hidden now, so its tick must not linger and come back unseen. No clicked signal
    // follows, which leaves the one recomputation below.
    if (!rotaryTubeCut)
        chkTrimRaidus->setChecked(false);
    // The slot list learns the cutting mode before its limit is read for the matrix dialog.
    slotList.rotaryTubeCut = rotaryTubeCut;
    frmCreateMatrixTube->slotLimit = slotList.SlotLimit();
    CalcLayoutPreview();
}

void TfrmTube1::chkShapedFrameClick()
{
    // Only the frame changes, so the layout is not computed again. The preview's own layout copy
    // has to be given the new frame, while the shared preview part already has it.
    SetShapedFrame(chkShapedFrame->isChecked());
    frameOpenGL1->LLayoutContoursDraw.layoutFrame = layoutContoursDraw.layoutFrame;
    frameOpenGL1->DrawParts();
}

void TfrmTube1::btnResetTubeClick()
{
    // Back to the tube the window opens with (zeros would leave no tube to draw, and the
    // old picture would stay beside empty boxes); each change recomputes.
    cutAngleNotice_.Clear();
    const std::pair<QLineEdit*, const char*> defaults[] = {
        {edTubeLength, TubeDefaultLength},   {edTubeRadius, TubeDefaultRadius},   {edTubeThickness, TubeDefaultThickness},
        {edTubeHeight, TubeDefaultHeight},   {edTubeWidth, TubeDefaultWidth},     {edLeftCutAngleU, "0"},
        {edRightCutAngleU, "0"},             {edLeftCutAngleV, "0"},              {edRightCutAngleV, "0"}};
    // setText reports a change only when the text differs. Steps in between may be refused, for
    // example radius 5 while the sides are still 8 by 8, but the entries are consistent again
    // after the last one.
    for (const auto& [edit, text] : defaults)
        edit->setText(QLatin1String(text));
    // Needed although the edits recompute themselves: the thickness does not, and edits already at
    // their defaults report no change.
    CalcLayoutPreview();
}

void TfrmTube1::btnLeftRightSideClick()
{
    // Removing a widget from the layout neither deletes nor hides it; both are added again in the
    // new order, and the display keeps the stretch in either place.
    outer_->removeWidget(pnlCreateTube);
    outer_->removeWidget(pnlDisplay);
    panelOnLeft = !panelOnLeft;
    if (panelOnLeft) {
        outer_->addWidget(pnlCreateTube);
        outer_->addWidget(pnlDisplay, 1);
    } else {
        outer_->addWidget(pnlDisplay, 1);
        outer_->addWidget(pnlCreateTube);
    }
    // The arrow points to the side the input panel would move to next.
    btnLeftRightSide->setArrowType(panelOnLeft ? Qt::RightArrow : Qt::LeftArrow);
}

void TfrmTube1::btnCreateMatrixClick()
{
    TfrmCreateMatrixTube& m = *frmCreateMatrixTube;
    m.slotLimit = slotList.SlotLimit();
    if (isMaximized()) {
        const QRect client = rect();
        // Centred across the window, with its lower edge 10 pixels above the info panel: a panel
        // top at Y = 1000 and a dialog 300 high give Y = 690.
        const QPoint at(client.center().x() - m.width() / 2, pnlInfo->mapTo(this, QPoint(0, 0)).y() - 10 - m.height());
        m.move(mapToGlobal(at));
    } else {
        m.move(pnlCreateTube->mapToGlobal(QPoint(30, 300)));
    }
    m.show();
    m.raise();
    // Lets resizeEvent place the dialog again; FormShowSteps sets the flag back.
    hideCreateMatrix = false;
}

// Only typing leads here. The angles cleared below are changed by code, which emits textChanged
// but not textEdited, so they recompute without calling this again.
void TfrmTube1::AngleTyped(QLineEdit* edit)
{
    // The notice is set before the cleared edits recompute, so that each recomputation shows it.
    cutAngleNotice_.Typed(edit, ClearUncombinedCutAngles(edit, edLeftCutAngleU, edRightCutAngleU, edLeftCutAngleV,
                                                         edRightCutAngleV));
    // An empty message lets the notice show even when no edit was cleared and nothing else
    // refreshes the panel.
    ShowInfo(std::string());
}

void TfrmTube1::SlotAdded()
{
    slotList.dstvMode = rbDSTV->isChecked();
    // A slot already in the list is turned away before Add, so the list and the matrix dialog stay
    // as they are.
    if (slotList.Holds(frameSlot1->slotArray)) {
        reporter_.Show(TMsgKind::Warning, std::string(), SlotAlreadyPlacedText);
        return;
    }
    const TSlotListReport r = slotList.Add(frameSlot1->slotArray);
    ShowSlotReport(r);
    // The matrix dialog is updated only when the list really changed, so a refused slot does not
    // become the base of a matrix.
    if (!r.changed)
        return;
    TfrmCreateMatrixTube& m = *frmCreateMatrixTube;
    m.slotLimit = slotList.SlotLimit();
    m.btnAddMatrix->setEnabled(true);
    m.SetSlotArray(slotList.slotsDraw, slotList.firstSlot);
    m.ResetDuplicate();
}

void TfrmTube1::SlotUndo()
{
    slotList.Undo();
    // The matrix dialog keeps its own list, which must shrink along with the slot list. The test
    // is required, as pop_back on an empty container is undefined.
    if (!frmCreateMatrixTube->LSlotsDraw.empty())
        frmCreateMatrixTube->LSlotsDraw.pop_back();
    if (slotList.slotsDraw.empty())
        frmCreateMatrixTube->ResetDuplicate();
    // Pushed separately because the recomputation hands over the slots only when it completes;
    // with a refused measure the removed slot would otherwise stay in the preview.
    PushSlotsToPreview();
    CalcLayoutPreview();
}

void TfrmTube1::SlotsReset()
{
    frameSlot1->ResetEdits();
    slotList.Reset();
    // The dialog's copy is emptied with the slot list, or its next update would bring the old
    // slots back.
    frmCreateMatrixTube->LSlotsDraw.clear();
    frmCreateMatrixTube->ResetDuplicate();
    PushSlotsToPreview();
    CalcLayoutPreview();
}

void TfrmTube1::UpdateMatrixData()
{
    // The placement mode is refreshed first, as in SlotAdded, so matrix slots are handled like
    // single ones.
    slotList.dstvMode = rbDSTV->isChecked();
    ShowSlotReport(slotList.UpdateMatrixData(frmCreateMatrixTube->LSlotsDraw));
}

// Works in two stages: everything that can be refused is decided on a local part, and only then
// are the settings and the session changed. A result other than Added restores the saved settings.
void TfrmTube1::btnAddClick()
{
    const bool rotary = chkRotaryPlasmaCut->isChecked();
    TCreatedPart part;
    std::string refused;
    try {
        // Checked again because a changed thickness does not recompute: a preview part may still
        // exist beside a thickness that is no longer valid.
        refused = CheckTubeDesignInputs(ReadInputs());
        if (refused.empty())
            refused = BuildTubePart(rotary, part);
        else
            refused = TubeNoLayoutText(refused);
    } catch (const std::exception& e) {
        refused = std::string("The tube layout could not be created: ") + e.what();
    }
    if (!refused.empty()) {
        reporter_.Show(TMsgKind::Warning, std::string(), refused);
        return;
    }
    // The settings boxes the part's preparation reads: plain parts may be turned over and
    // coloured, a rotary layout may not.
    TSettingsMirror* mirror = session_.settingsMirror;
    // Saved for the way back below, since the hand-off may still fail after the boxes were
    // changed.
    const bool inverseBefore = mirror ? mirror->chbxInverseItem : false;
    const bool colourBefore = mirror ? mirror->chbxEnableColor : false;
    const bool canInverseBefore = session_.canItemsInverse;
    if (mirror) {
        mirror->chbxInverseItem = !rotary;
        mirror->chbxEnableColor = !rotary;
    }
    // Switched off for plain and rotary parts alike, unlike the two boxes above.
    session_.canItemsInverse = false;
    const bool shaped = chkShapedFrame->isChecked();
    part.designer.shapedFrame = shaped;
    // The choice is captured by value, so the function does not depend on the check box or on this
    // call still being there when it runs.
    part.sessionFields = [shaped](TNestingSession& s) { SetTubePartSessionFields(s, shaped); };
    // Starts as a failure, so an exception during the hand-off also leads into the restoring
    // branch.
    THandOffResult result = THandOffResult::NoContours;
    try {
        result = HandOffCreatedPart(session_, TubePartItemName, part, hooks_);
    } catch (const std::exception& e) {
        reporter_.Show(TMsgKind::Error, std::string(), std::string("The tube layout could not be created: ") + e.what());
    }
    if (result != THandOffResult::Added) {
        if (mirror) {
            mirror->chbxInverseItem = inverseBefore;
            mirror->chbxEnableColor = colourBefore;
        }
        session_.canItemsInverse = canInverseBefore;
        return;
    }
    // After success the boxes keep their new values, and the owner of the settings is told through
    // this callback.
    if (settingsBoxesChanged)
        settingsBoxesChanged();
    TimerAfterCreate->start();
}

// Prepares the window whenever it is shown and again after a part was added; the second case
// passes false to skip the tool notice.
void TfrmTube1::FormShowSteps(bool sawToolWarning)
{
    frameOpenGL1->canDraw = true;
    rotaryTubeCut = chkRotaryPlasmaCut->isChecked();
    // Set before the face is selected below, because that selection recomputes the layout.
    slotList.rotaryTubeCut = rotaryTubeCut;
    if (session_.settingsMirror)
        lblKerfWidth->setText(FormatFixed(session_.settingsMirror->edKerfWidth, 2));
    speedbtn[FaceU]->setChecked(true);
    // Called directly, as setChecked emits no clicked signal. This is where the first layout of an
    // opened window is computed.
    speedbtnUClick(FaceU);
    // Until the matrix dialog is opened again, resizing leaves it where it is.
    hideCreateMatrix = true;
    if (sawToolWarning && session_.settingsMirror && session_.settingsMirror->rgCutLayerTool == 0)
        reporter_.Show(TMsgKind::Information, std::string(), SawCutLayerToolNotice());
    // Draws once more after 100 ms, when the window has had time to take its final size.
    TimerRepaint->start();
}

void TfrmTube1::showEvent(QShowEvent* e)
{
    // Every show event centres the window on its parent and selects face U again, whatever was
    // selected before.
    QDialog::showEvent(e);
    if (QWidget* main = parentWidget()) {
        const QRect p = main->frameGeometry();
        move(p.center() - QPoint(width() / 2, height() / 2));
    }
    FormShowSteps();
}

void TfrmTube1::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    frameOpenGL1->DrawParts();
    const int screenHeight = screen() ? screen()->size().height() : 0;
    // The matrix dialog is placed relative to this window, so a resize closes and reopens it at
    // the new position. A changed screen height, as after a move to another screen, skips this
    // once and is only remembered for the next resize.
    if (frmCreateMatrixTube->isVisible() && !hideCreateMatrix && screenHeight == prevScreenHeight) {
        frmCreateMatrixTube->close();
        btnCreateMatrixClick();
    }
    prevScreenHeight = screenHeight;
}
