#include "simulation/gui/SimulationGLFrame.h"

#include "model/NestingSession.h"
#include "model/SettingsMirror.h"
#include "platform/DebugOutput.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsDialogValues.h"
#include "settings/dialogs/CuttingParameters.h"
#include "settings/dialogs/RadioGroup.h"
#include "settings/dialogs/SettingsDialog.h"
#include "simulation/SimulationShow.h"
#include "view/BitmapFont.h"
#include "view/GLPainter.h"
#include "view/Matrix4.h"
#include "view/SurfaceFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <GL/gl.h>

#include <cmath>
#include <exception>

using simulation::TFrameEdit;
using simulation::TFrameStep;

namespace {

// The design size the panels are placed against (they keep their distance to the bottom).
constexpr int DesignHeight = 769;
constexpr int TorchTimerInterval = 100;
constexpr double FontHeightOfFrame = 0.017;
constexpr double InitialZoomLengths = 1.5;
constexpr float MinZoom = 0.00005f, MaxZoom = 10.0f;
constexpr float StepPanSensitivity = 0.99f;
constexpr const char* FontFace = "Courier";
constexpr const char* InvalidEditStyle = "QLineEdit { color: rgb(200, 0, 0); }";

// Without a settings dialog the frame works with the defaults of the plasma controls.
const TSettingsDialogValues& NoSettingsValues()
{
    static const TSettingsDialogValues values = [] {
        TSettingsDialogValues v;
        v.trimOnFlangesEdge = "0.0";
        v.minHoleDiameter = "5.0";
        v.FMinHoleDiameter = 5.0;
        v.FCutHeight = 1.5;
        v.FPierceHeight = 3.0;
        v.FTorchDiameter = 50.0;
        v.FCuttingLineLength = 30000;
        v.FPiercingDelay = 1.0;
        return v;
    }();
    return values;
}

} // namespace

// ---- pnlGL

TSimulationGLView::TSimulationGLView(QWidget* parent) : TForwardingGLView(parent)
{
    setObjectName(QStringLiteral("pnlGL"));
    setFormat(MainViewSurfaceFormat());
    setMouseTracking(true);
}

bool TSimulationGLView::HasContext() const { return context() && context()->isValid(); }

void TSimulationGLView::initializeGL()
{
    // The font lists of this context are deleted with the context current.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { makeCurrent(); }, Qt::DirectConnection);
    TForwardingGLView::initializeGL();
}

void TSimulationGLView::resizeGL(int, int)
{
    if (resized)
        resized();
}

void TSimulationGLView::PaintPass()
{
    if (paintPass)
        paintPass();
}

// ---- the frame

TSimulationGLFrame::TSimulationGLFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SimulationGLFrame"));
    resize(1198, DesignHeight);
    BuildControls();
    timerMoveTorch = new QTimer(this);
    timerMoveTorch->setObjectName(QStringLiteral("timerMoveTorch"));
    timerMoveTorch->setInterval(TorchTimerInterval);
    timerPozicTorch = new QTimer(this);
    timerPozicTorch->setObjectName(QStringLiteral("timerPozicTorch"));
    timerPozicTorch->setInterval(TorchTimerInterval);
    connect(timerMoveTorch, &QTimer::timeout, this, [this] { timerMoveTorchTimer(); });
    connect(timerPozicTorch, &QTimer::timeout, this, [this] { timerPozicTorchTimer(); });
    onSpeedChange = [this] { tbSpeedChange(); };
    onStartPozicTorch = [this] {
        timerPozicTorchActive = true;
        timerPozicTorch->start();
    };
    onStopMoveTorch = [this] {
        timerMoveTorchActive = false;
        timerMoveTorch->stop();
    };
    simulation::BuildFrameAxes(axes_);
    SyncBoxes();
}

TSimulationGLFrame::~TSimulationGLFrame() { CleanupOpenGL(); }

void TSimulationGLFrame::BuildControls()
{
    auto* pnlGL = new TSimulationGLView(this);
    ui.pnlGL = pnlGL;
    pnlGL->paintPass = [this] {
        if (!glOn_ || gCodeSaveMode)
            return;
        try {
            TBitmapFont* font = TBitmapFont::ForCurrentContext(fontHeight_, QLatin1String(FontFace));
            TGLPainter painter(font, ui.pnlGL->devicePixelRatioF());
            PaintFrame(painter);
        } catch (const std::exception& e) {
            // A frame that cannot be drawn (memory) stops the torch rather than the program.
            DebugOutput(std::string("Simulation frame paint: ") + e.what());
            timerMoveTorch->stop();
            timerMoveTorchActive = false;
        }
    };
    pnlGL->mouseDown = [this](QMouseEvent* e) {
        pnlGLMouseDown(e->button(), qRound(e->position().x()), qRound(e->position().y()));
    };
    pnlGL->mouseMove = [this](QMouseEvent* e) {
        pnlGLMouseMove(e->buttons(), qRound(e->position().x()), qRound(e->position().y()));
    };
    pnlGL->mouseUp = [this](QMouseEvent*) { pnlGLMouseUp(); };
    pnlGL->mouseWheel = [this](QWheelEvent* e) {
        FrameMouseWheel(e->angleDelta().y(), qRound(e->position().x()), qRound(e->position().y()));
    };
    pnlGL->resized = [this] { pnlGLResize(); };

    const auto panel = [this](const char* name, int left, int top, int width, int height) {
        auto* w = new QWidget(this);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(left, top, width, height);
        w->setAutoFillBackground(true);
        bottomPanels_.push_back(w);
        return w;
    };
    const auto check = [](QWidget* parent, const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, parent);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    const auto edit = [](QWidget* parent, const char* name, const char* text) {
        auto* e = new QLineEdit(QLatin1String(text), parent);
        e->setObjectName(QLatin1String(name));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(70);
        return e;
    };
    const auto button = [](QWidget* parent, const char* name, const QString& caption, int w, int h) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setFixedSize(w, h);
        return b;
    };

    QWidget* pnlParameters = panel("pnlParameters", 158, 690, 451, 67);
    {
        auto* grid = new QHBoxLayout(pnlParameters);
        grid->setContentsMargins(4, 2, 4, 2);
        auto* boxes = new QVBoxLayout;
        ui.chkTransparentAll = check(pnlParameters, "chkTransparentAll", QStringLiteral("Transparent"));
        ui.chkSlowDownSegments = check(pnlParameters, "chkSlowDownSegments", QStringLiteral("Slow down on radius"));
        ui.chkPureCartesian = check(pnlParameters, "chkPureCartesian", QStringLiteral("Cartesian g-code export"));
        boxes->addWidget(ui.chkTransparentAll);
        boxes->addWidget(ui.chkSlowDownSegments);
        boxes->addWidget(ui.chkPureCartesian);
        grid->addLayout(boxes);
        const struct {
            QLineEdit** field;
            const char* name;
            const char* text;
            const char* caption;
        } edits[] = {{&ui.edCuttingLineLength, "edCuttingLineLength", "30000", "Cutting line length"},
                     {&ui.edTorchDiameter, "edTorchDiameter", "50", "Torch diameter"},
                     {&ui.edCutHeight, "edCutHeight", "1.5", "Cut height"},
                     {&ui.edPierceHeight, "edPierceHeight", "3.0", "Pierce height"}};
        auto* column = new QVBoxLayout;
        for (int i = 0; i < 4; ++i) {
            if (i == 2) {
                grid->addLayout(column);
                column = new QVBoxLayout;
            }
            auto* row = new QHBoxLayout;
            row->addWidget(new QLabel(QLatin1String(edits[i].caption), pnlParameters));
            *edits[i].field = edit(pnlParameters, edits[i].name, edits[i].text);
            row->addWidget(*edits[i].field);
            column->addLayout(row);
        }
        grid->addLayout(column);
    }
    QWidget* Panel1 = panel("Panel1", 615, 690, 250, 67);
    {
        auto* row = new QHBoxLayout(Panel1);
        ui.SpeedButton1 = button(Panel1, "SpeedButton1", QStringLiteral("<<"), 49, 49);
        ui.SpeedButton2 = button(Panel1, "SpeedButton2", QStringLiteral("<"), 49, 49);
        ui.SpeedButton3 = button(Panel1, "SpeedButton3", QStringLiteral(">"), 49, 49);
        ui.SpeedButton4 = button(Panel1, "SpeedButton4", QStringLiteral(">>"), 49, 49);
        for (QToolButton* b : {ui.SpeedButton1, ui.SpeedButton2, ui.SpeedButton3, ui.SpeedButton4})
            row->addWidget(b);
    }
    QWidget* Panel3 = panel("Panel3", 871, 690, 140, 67);
    {
        auto* row = new QHBoxLayout(Panel3);
        ui.btnStartSimulation = button(Panel3, "btnStartSimulation", QStringLiteral("Start simulation"), 121, 50);
        row->addWidget(ui.btnStartSimulation);
    }
    QWidget* Panel2 = panel("Panel2", 1017, 690, 170, 67);
    {
        auto* column = new QVBoxLayout(Panel2);
        column->addWidget(new QLabel(QStringLiteral("Speed"), Panel2));
        ui.tbSpeed = new QSlider(Qt::Horizontal, Panel2);
        ui.tbSpeed->setObjectName(QStringLiteral("tbSpeed"));
        ui.tbSpeed->setRange(simulation::SpeedMinimum, simulation::SpeedMaximum);
        ui.tbSpeed->setValue(simulation::SpeedDefault);
        column->addWidget(ui.tbSpeed);
    }
    QWidget* pnlParametersLeft = panel("pnlParametersLeft", 7, 552, 145, 205);
    {
        auto* column = new QVBoxLayout(pnlParametersLeft);
        ui.rgLeadinOut = new TRadioGroup(QStringLiteral("rgLeadinOut"), QStringLiteral("Lead in/out"),
                                         {QStringLiteral("Arc"), QStringLiteral("Tangent")}, 1, pnlParametersLeft);
        ui.rgLeadinOut->SetItemIndex(0);
        column->addWidget(ui.rgLeadinOut);
        auto* Panel4 = new QWidget(pnlParametersLeft);
        Panel4->setObjectName(QStringLiteral("Panel4"));
        auto* p4 = new QVBoxLayout(Panel4);
        p4->setContentsMargins(0, 0, 0, 0);
        ui.chkLinesSegmentation = check(Panel4, "chkLinesSegmentation", QStringLiteral("Lines segmentation"));
        p4->addWidget(ui.chkLinesSegmentation);
        column->addWidget(Panel4);
        ui.btnReset = button(pnlParametersLeft, "btnReset", QStringLiteral("Reset position"), 121, 40);
        column->addWidget(ui.btnReset);
    }
    QWidget* Panel6 = panel("Panel6", 7, 485, 145, 61);
    {
        auto* column = new QVBoxLayout(Panel6);
        column->addWidget(new QLabel(QStringLiteral("Ruler"), Panel6));
        auto* Panel7 = new QWidget(Panel6);
        Panel7->setObjectName(QStringLiteral("Panel7"));
        auto* row = new QHBoxLayout(Panel7);
        row->setContentsMargins(0, 0, 0, 0);
        ui.chkRulerU = check(Panel7, "chkRulerU", QStringLiteral("U"));
        ui.chkRulerV = check(Panel7, "chkRulerV", QStringLiteral("V"));
        ui.chkRulerO = check(Panel7, "chkRulerO", QStringLiteral("O"));
        for (QCheckBox* c : {ui.chkRulerU, ui.chkRulerV, ui.chkRulerO})
            row->addWidget(c);
        column->addWidget(Panel7);
    }
    // The translator choice: kept at "Array translator", never shown.
    ui.Panel5 = new QWidget(this);
    ui.Panel5->setObjectName(QStringLiteral("Panel5"));
    ui.Panel5->setGeometry(7, 16, 145, 120);
    ui.rgGcodeTranslatorType = new TRadioGroup(QStringLiteral("rgGcodeTranslatorType"), QStringLiteral("G-code translator"),
                                               {QStringLiteral("File translator"), QStringLiteral("Array translator")}, 1,
                                               ui.Panel5);
    ui.rgGcodeTranslatorType->SetItemIndex(1);
    ui.Panel5->hide();

    // Every handler keeps its failures to itself.
    const auto guarded = [this](auto handler) {
        return [this, handler](auto&&...) {
            try {
                handler();
            } catch (const std::exception& e) {
                DebugOutput(std::string("Simulation frame: ") + e.what());
                (services.reporter ? *services.reporter : fallbackReporter_).Message(e.what());
            }
        };
    };
    connect(ui.chkTransparentAll, &QCheckBox::toggled, this, guarded([this] { chkTransparentAllClick(); }));
    connect(ui.chkSlowDownSegments, &QCheckBox::toggled, this, guarded([this] { chkTransparentAllClick(); }));
    connect(ui.chkRulerU, &QCheckBox::toggled, this, guarded([this] { chkRulerUClick(); }));
    connect(ui.chkRulerV, &QCheckBox::toggled, this, guarded([this] { chkRulerVClick(); }));
    connect(ui.chkRulerO, &QCheckBox::toggled, this, guarded([this] { chkRulerOClick(); }));
    connect(ui.chkPureCartesian, &QCheckBox::toggled, this, guarded([this] { chkPureCartesianClick(); }));
    connect(ui.chkLinesSegmentation, &QCheckBox::toggled, this, guarded([this] { chkLinesSegmentationClick(); }));
    connect(ui.edCuttingLineLength, &QLineEdit::textChanged, this, guarded([this] { edCuttingLineLengthChange(); }));
    connect(ui.edTorchDiameter, &QLineEdit::textChanged, this, guarded([this] { edTorchDiameterChange(); }));
    connect(ui.edCutHeight, &QLineEdit::textChanged, this, guarded([this] { edCutHeightChange(); }));
    connect(ui.edPierceHeight, &QLineEdit::textChanged, this, guarded([this] { edPierceHeightChange(); }));
    connect(ui.SpeedButton1, &QToolButton::clicked, this, guarded([this] { btnLeftLargeStepClick(); }));
    connect(ui.SpeedButton2, &QToolButton::clicked, this, guarded([this] { btnLeftSmallStepClick(); }));
    connect(ui.SpeedButton3, &QToolButton::clicked, this, guarded([this] { btnRightSmallStepClick(); }));
    connect(ui.SpeedButton4, &QToolButton::clicked, this, guarded([this] { btnRightLargeStepClick(); }));
    connect(ui.btnStartSimulation, &QToolButton::clicked, this, guarded([this] { btnStartSimulationClick(); }));
    connect(ui.btnReset, &QToolButton::clicked, this, guarded([this] { btnResetClick(); }));
    connect(ui.tbSpeed, &QSlider::valueChanged, this, guarded([this] { tbSpeedChange(); }));
    connect(ui.rgLeadinOut, &TRadioGroup::Clicked, this, guarded([this] { rgLeadinOutClick(); }));
    connect(ui.rgGcodeTranslatorType, &TRadioGroup::Clicked, this, guarded([this] { rgGcodeTranslatorTypeClick(); }));
    PlacePanels();
}

void TSimulationGLFrame::PlacePanels()
{
    if (ui.pnlGL)
        ui.pnlGL->setGeometry(rect());
    // Anchored to the bottom left: each keeps its distance to the bottom edge.
    static const int designTops[] = {690, 690, 690, 690, 552, 485};
    for (size_t i = 0; i < bottomPanels_.size() && i < std::size(designTops); ++i) {
        QWidget* p = bottomPanels_[i];
        p->move(p->x(), height() - (DesignHeight - designTops[i]));
        p->raise();
    }
}

void TSimulationGLFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlacePanels();
    pnlGLResize();
}

void TSimulationGLFrame::wheelEvent(QWheelEvent* event)
{
    const QPointF at = ui.pnlGL->mapFrom(this, event->position());
    FrameMouseWheel(event->angleDelta().y(), qRound(at.x()), qRound(at.y()));
    event->accept();
}

const TSettingsDialogValues& TSimulationGLFrame::Values() const
{
    return services.settings ? services.settings->Values() : NoSettingsValues();
}

void TSimulationGLFrame::SyncBoxes()
{
    chkTransparentAll = ui.chkTransparentAll->isChecked();
    chkSlowDownSegments = ui.chkSlowDownSegments->isChecked();
    chkRulerU = ui.chkRulerU->isChecked();
    chkRulerV = ui.chkRulerV->isChecked();
    chkRulerO = ui.chkRulerO->isChecked();
    chkLinesSegmentation = ui.chkLinesSegmentation->isChecked();
    GCODE_CARTESIAN_3D_TEST = ui.chkPureCartesian->isChecked();
}

void TSimulationGLFrame::ShowEditTexts()
{
    const struct {
        QLineEdit* control;
        const std::string& text;
    } edits[] = {{ui.edCutHeight, edCutHeight},
                 {ui.edPierceHeight, edPierceHeight},
                 {ui.edCuttingLineLength, edCuttingLineLength},
                 {ui.edTorchDiameter, edTorchDiameter}};
    for (const auto& e : edits) {
        const QSignalBlocker quiet(e.control);
        e.control->setText(QString::fromStdString(e.text));
        e.control->setStyleSheet(QString());
    }
    const QSignalBlocker quiet(ui.rgLeadinOut);
    ui.rgLeadinOut->SetItemIndex(rgLeadinOut);
}

// ---- show, settings

std::optional<toolpaths::TToolpathBuildOutcome>
TSimulationGLFrame::ShowFrame(const simulation3d::TProfilesLayoutsParameters& list)
{
    // A show discards the paths the walk runs on.
    timerMoveTorch->stop();
    timerPozicTorch->stop();
    timerMoveTorchActive = timerPozicTorchActive = false;
    OpenPlasmaSettingsSQL();
    if (!services.session || !services.mirror)
        return std::nullopt;
    SyncBoxes();
    toolpaths::TToolpathEntryServices entry{services.reporter ? *services.reporter : fallbackReporter_, *this,
                                            services.builders, services.availableMemory};
    simulation::TSimulationShowContext ctx{*services.session, *services.mirror, Values(), entry};
    FProfileType.clear(); // the type of this layout, not of an earlier show
    std::optional<toolpaths::TToolpathBuildOutcome> outcome;
    OverLayout([&] { outcome = simulation::ShowSimulationFrame(*this, list, ctx); });
    if (outcome)
        ++builds_;
    else if (!gCodeSaveMode)
        // A layout without a section the paths are built for leaves the view empty: say why.
        entry.reporter.Show(TMsgKind::Information, std::string(), simulation::NoToolpathSectionText(FProfileType),
                            TMsgButtons::Ok);
    // The walk counts positions in the collection; the builder's dispatch reads the record.
    showRecord_ = FCurPartIndex;
    FCurPartIndex = 0;
    ShowEditTexts();
    return outcome;
}

void TSimulationGLFrame::ExportFinished()
{
    showRecord_ = FCurPartIndex;
    FCurPartIndex = 0;
    ShowEditTexts();
    if (isVisible()) {
        InitOpenGL();
        if (glOn_)
            pnlOpenGLResize();
    }
}

void TSimulationGLFrame::OpenPlasmaSettingsSQL()
{
    struct TLoading {
        bool& flag;
        explicit TLoading(bool& f) : flag(f) { flag = true; }
        ~TLoading() { flag = false; }
    } loading(FLoadingPlasmaSettings);
    if (services.settings)
        services.settings->LoadPlasmaSettings();
    // A copy: the handlers below write into the settings' fields.
    const TSettingsDialogValues v = Values();
    if (!services.settings)
        return;
    ui.rgLeadinOut->SetItemIndex(v.FLeadInOutIndex);
    ui.edCuttingLineLength->setText(QString::number(v.FCuttingLineLength));
    ui.edTorchDiameter->setText(QString::fromStdString(simulation::EditNumberText(v.FTorchDiameter)));
    ui.edCutHeight->setText(QString::fromStdString(simulation::EditNumberText(v.FCutHeight)));
    ui.edPierceHeight->setText(QString::fromStdString(simulation::EditNumberText(v.FPierceHeight)));
    if (services.cuttingParameters) {
        QLineEdit* target = services.cuttingParameters->Ed("edMinHoleDiameter");
        QLineEdit* source = services.settings->Ed("edMinHoleDiameter");
        if (target && source)
            target->setText(source->text());
    }
    FMinHoleDiameter = v.FMinHoleDiameter;
}

void TSimulationGLFrame::ClosePlasmaSettingsSQL()
{
    if (!services.settings)
        return;
    try {
        services.settings->SavePlasmaSettings();
    } catch (const std::exception& e) {
        (services.reporter ? *services.reporter : fallbackReporter_).Message(e.what());
    }
}

void TSimulationGLFrame::ResetParameters()
{
    // Unchecking here starts nothing: the window is closing and its torch stays stopped.
    const QSignalBlocker quiet(ui.chkPureCartesian);
    ui.chkPureCartesian->setChecked(false);
    GCODE_CARTESIAN_3D_TEST = false;
}

// ---- OpenGL

void TSimulationGLFrame::InitOpenGL()
{
    if (gCodeSaveMode || !ui.pnlGL || !(FProfileLength > 0.0) || !std::isfinite(FProfileLength))
        return;
    const auto giveBack = [this] {
        if (services.enableMainOpenGLContext)
            services.enableMainOpenGLContext();
    };
    if (glOn_) {
        if (ui.pnlGL->HasContext())
            return;
        CleanupOpenGL();
    }
    if (services.deactivateMainOpenGLContext)
        services.deactivateMainOpenGLContext();
    // The widget makes its context when it is first shown.
    if (!ui.pnlGL->HasContext()) {
        giveBack();
        return;
    }
    try {
        ui.pnlGL->makeCurrent();
        if (QOpenGLContext::currentContext() != ui.pnlGL->context()) {
            CleanupOpenGL();
            giveBack();
            return;
        }
        fontHeight_ = std::max(1, static_cast<int>(std::nearbyint(height() * FontHeightOfFrame)));
        FZoomController3D.FTranslateX = 0.0f;
        FZoomController3D.FTranslateY = 0.0f;
        FZoomController3D.SetViewport(ui.pnlGL->width(), ui.pnlGL->height());
        FZoomController3D.SetInitialPosition(0.0f, 0.0f, static_cast<float>(InitialZoomLengths / FProfileLength));
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_DEPTH_TEST);
        glOn_ = true;
        DrawOpenGL();
    } catch (...) {
        CleanupOpenGL();
        giveBack();
        throw;
    }
}

void TSimulationGLFrame::CleanupOpenGL()
{
    if (timerPozicTorch)
        timerPozicTorch->stop();
    if (timerMoveTorch)
        timerMoveTorch->stop();
    timerMoveTorchActive = timerPozicTorchActive = false;
    if (!glOn_)
        return;
    glOn_ = false;
    if (ui.pnlGL && ui.pnlGL->HasContext() && QOpenGLContext::currentContext() == ui.pnlGL->context())
        ui.pnlGL->doneCurrent();
}

void TSimulationGLFrame::DrawOpenGL()
{
    if (gCodeSaveMode || !glOn_ || !ui.pnlGL)
        return;
    ui.pnlGL->update();
}

void TSimulationGLFrame::SetBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void TSimulationGLFrame::SetDefaultCursor()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TSimulationGLFrame::PaintFrame(TPainter& p)
{
    if (gCodeSaveMode)
        return;
    p.SetClearColor(0.1, 0.1, 0.2, 1.0);
    p.ClearBuffers();
    FZoomController3D.ApplyPerspectiveTransformation(p);
    p.SetDepthTest(true);
    p.EnableLineSmoothing(true);
    p.SetLineWidth(1.0);
    SendDrawList3D(axes_, p);
    painter = &p;
    clientWidth = ui.pnlGL->width();
    clientHeight = ui.pnlGL->height();
    struct TPainterReset {
        TPainter*& field;
        ~TPainterReset() { field = nullptr; }
    } reset{painter};
    if (!FTockeFrontProfile.empty())
        DrawFrontProfile(FTockeFrontProfile, FToolpathsCollection, FCuttingLineLength);
    else if (!FTockeFrontTubeOuter.empty() && !FTockeFrontTubeInner.empty())
        DrawFrontProfile(TockePatternsLayouts(), FToolpathsCollection, FCuttingLineLength);
    // The walk's pacing for the next tick (a pause at a pierce, a hurry on a hole).
    if (timerMoveTorch->interval() != timerMoveTorchInterval && timerMoveTorchInterval > 0)
        timerMoveTorch->setInterval(timerMoveTorchInterval);
    p.Present();
}

void TSimulationGLFrame::UnprojectInto(double winX, double winY)
{
    const TMatrix4 modelView = FZoomController3D.PerspectiveModelViewMatrix();
    const TMatrix4 projection = FZoomController3D.PerspectiveProjectionMatrix();
    TVertex3 v;
    if (UnProjectPoint(winX, winY, 0.0, modelView, projection, 0, 0, ui.pnlGL->width(), ui.pnlGL->height(), v)) {
        worldXYZ.X = v.x;
        worldXYZ.Y = v.y;
        worldXYZ.Z = v.z;
    }
}

void TSimulationGLFrame::worldCoordinate(int cX, int cY) { UnprojectInto(cX, ui.pnlGL->height() - cY); }

void TSimulationGLFrame::worldCoordinate3D(int cX, int cY, int) { UnprojectInto(cX, cY); }

void TSimulationGLFrame::PrintText(const std::string& text)
{
    if (painter && !text.empty())
        painter->PrintText(text);
}

void TSimulationGLFrame::DrawCircle3D(std::vector<TVertex3>& points, int segments, int lineWidth, double r, double g,
                                      double b, double radius, double z, double cx, double cy)
{
    points = simulation::Circle3DPoints(segments, radius, z, cx, cy);
    if (!painter)
        return;
    painter->SetLineWidth(lineWidth);
    painter->SetColor(r, g, b);
    painter->Draw3D(TPrimitive::LineStrip, points.data(), points.size());
}

// ---- mouse, wheel, resize

void TSimulationGLFrame::pnlGLMouseDown(Qt::MouseButton button, int X, int Y)
{
    worldCoordinate(X, Y);
    FZoomController3D.UpdateMousePosition(static_cast<float>(worldXYZ.X), static_cast<float>(worldXYZ.Y),
                                          static_cast<float>(worldXYZ.Z));
    if (button == Qt::LeftButton) {
        FXcoord = X;
        FYcoord = Y;
    } else if (button == Qt::RightButton) {
        FZcoord = Y;
    }
    DrawOpenGL();
}

void TSimulationGLFrame::pnlGLMouseMove(Qt::MouseButtons buttons, int X, int Y)
{
    worldCoordinate(X, Y);
    FZoomController3D.UpdateMousePosition(static_cast<float>(worldXYZ.X), static_cast<float>(worldXYZ.Y),
                                          static_cast<float>(worldXYZ.Z));
    if (buttons & Qt::LeftButton) {
        FXRot += static_cast<float>(Y - FYcoord) / 2.0f;
        FYRot += static_cast<float>(X - FXcoord) / 2.0f;
        FXcoord = X;
        FYcoord = Y;
        FZoomController3D.Rotate(FXRot, FYRot, FZRot);
        DrawOpenGL();
    }
    if (buttons & Qt::RightButton) {
        FZRot += static_cast<float>(Y - FZcoord) / 2.0f;
        FZcoord = Y;
        FZoomController3D.Rotate(FXRot, FYRot, FZRot);
        DrawOpenGL();
    }
}

void TSimulationGLFrame::pnlGLMouseUp() { DrawOpenGL(); }

void TSimulationGLFrame::FrameMouseWheel(int wheelDelta, int X, int Y)
{
    worldCoordinate(X, Y);
    FZoomController3D.UpdateMousePosition(static_cast<float>(worldXYZ.X), static_cast<float>(worldXYZ.Y),
                                          static_cast<float>(worldXYZ.Z));
    const float d = static_cast<float>(wheelDelta) / 120.0f * 2.0f;
    FZoomController3D.Zoom(d, MinZoom, MaxZoom);
    FZoomAspectRatioDelta = d;
    DrawOpenGL();
}

void TSimulationGLFrame::pnlGLResize()
{
    if (gCodeSaveMode || !glOn_ || !ui.pnlGL || !ui.pnlGL->HasContext())
        return;
    FZoomController3D.SetViewport(ui.pnlGL->width(), ui.pnlGL->height());
    DrawOpenGL();
}

// ---- step buttons and reset

std::optional<double> TSimulationGLFrame::CurrentPartLength() const
{
    const simulation3d::TProfileLayoutParameters* record = RecordAtPosition(FCurPartIndex);
    if (!record || !std::isfinite(record->profileLength) || record->profileLength <= 0.0)
        return std::nullopt;
    return record->profileLength;
}

void TSimulationGLFrame::Step(TFrameStep step, int direction)
{
    const std::optional<double> length = CurrentPartLength();
    if (!length)
        return;
    const bool ruler = ui.chkRulerU->isChecked() || ui.chkRulerV->isChecked() || ui.chkRulerO->isChecked();
    const int s = simulation::FrameStepDistance(step, *length, FZoomAspectRatioDelta, ruler);
    const long long pan = static_cast<long long>(FLastPanX) + static_cast<long long>(direction) * s;
    if (pan > std::numeric_limits<int>::max() || pan < std::numeric_limits<int>::min())
        return;
    FLastPanX = static_cast<int>(pan);
    FZoomController3D.PanManually(static_cast<float>(FLastPanX), static_cast<float>(FLastPanY), StepPanSensitivity);
    DrawOpenGL();
}

void TSimulationGLFrame::btnLeftLargeStepClick() { Step(TFrameStep::Large, -1); }
void TSimulationGLFrame::btnLeftSmallStepClick() { Step(TFrameStep::Small, -1); }
void TSimulationGLFrame::btnRightSmallStepClick() { Step(TFrameStep::Small, 1); }
void TSimulationGLFrame::btnRightLargeStepClick() { Step(TFrameStep::Large, 1); }

void TSimulationGLFrame::btnResetClick()
{
    const std::optional<double> length = CurrentPartLength();
    if (!length)
        return;
    FZoomController3D.FTranslateX = 0.0f;
    FZoomController3D.FTranslateY = 0.0f;
    FLastPanX = 0;
    FZoomController3D.SetViewport(ui.pnlGL->width(), ui.pnlGL->height());
    FZoomController3D.SetInitialPosition(0.0f, 0.0f, static_cast<float>(InitialZoomLengths / *length));
    DrawOpenGL();
}

// ---- speed and torch timers

void TSimulationGLFrame::tbSpeedChange()
{
    const int interval = simulation::TorchStepInterval(ui.tbSpeed->value(), ui.tbSpeed->minimum(), ui.tbSpeed->maximum());
    timerMoveTorchInterval = interval;
    if (timerMoveTorch->interval() != interval)
        timerMoveTorch->setInterval(interval);
}

void TSimulationGLFrame::timerPozicTorchTimer()
{
    timerPozicTorch->stop();
    timerPozicTorchActive = false;
    timerMoveTorchActive = true;
    timerMoveTorch->start();
}

void TSimulationGLFrame::timerMoveTorchTimer()
{
    AdvanceTorchIndex();
    DrawOpenGL();
}

void TSimulationGLFrame::btnStartSimulationClick()
{
    SyncBoxes();
    StartSimulation();
}

void TSimulationGLFrame::OverLayout(const std::function<void()>& read)
{
    if (services.overLayout)
        services.overLayout(read);
    else
        read();
}

toolpaths::TToolpathBuildOutcome TSimulationGLFrame::CallToolpathCreation()
{
    if (!services.session || !services.mirror)
        return toolpaths::TToolpathBuildOutcome::NoRecords;
    const bool running = timerMoveTorch->isActive() || timerPozicTorch->isActive();
    SyncBoxes();
    toolpaths::TToolpathEntryServices entry{services.reporter ? *services.reporter : fallbackReporter_, *this,
                                            services.builders, services.availableMemory};
    // The builder's dispatch reads the record the show built from; the new paths are where
    // the layout puts them, so the walk starts again at the first part.
    FCurPartIndex = showRecord_;
    ++builds_;
    toolpaths::TToolpathBuildOutcome outcome = toolpaths::TToolpathBuildOutcome::NoRecords;
    OverLayout([&] { outcome = toolpaths::CallToolpathCreation(*this, *services.session, *services.mirror, Values(), entry); });
    FCurPartIndex = 0;
    if (running) {
        timerMoveTorch->stop();
        timerMoveTorchActive = false;
        StartSimulation();
    }
    return outcome;
}

// ---- edits and boxes

void TSimulationGLFrame::EditChanged(TFrameEdit edit, QLineEdit* control, std::string& frameText,
                                     const char* dialogEdit)
{
    const std::string text = control->text().toStdString();
    const std::optional<double> value = simulation::FrameEditValue(edit, text);
    // A text that is no number (typing in progress, letters) keeps the last good value.
    control->setStyleSheet(value ? QString() : QLatin1String(InvalidEditStyle));
    if (!value)
        return;
    frameText = text;
    if (services.cuttingParameters)
        if (QLineEdit* target = services.cuttingParameters->Ed(dialogEdit))
            target->setText(control->text());
    if (FLoadingPlasmaSettings)
        return;
    // Typing a diameter digit by digit does not rebuild for the short intermediate values.
    if (edit == TFrameEdit::TorchDiameter && !(*value >= simulation::RebuildTorchDiameter))
        return;
    CallToolpathCreation();
    DrawOpenGL();
}

void TSimulationGLFrame::edCutHeightChange()
{
    EditChanged(TFrameEdit::CutHeight, ui.edCutHeight, edCutHeight, "edCutHeight");
}

void TSimulationGLFrame::edCuttingLineLengthChange()
{
    EditChanged(TFrameEdit::CuttingLineLength, ui.edCuttingLineLength, edCuttingLineLength, "edCuttingLineLength");
}

void TSimulationGLFrame::edPierceHeightChange()
{
    EditChanged(TFrameEdit::PierceHeight, ui.edPierceHeight, edPierceHeight, "edPierceHeight");
}

void TSimulationGLFrame::edTorchDiameterChange()
{
    EditChanged(TFrameEdit::TorchDiameter, ui.edTorchDiameter, edTorchDiameter, "edTorchDiameter");
}

void TSimulationGLFrame::rgLeadinOutClick()
{
    rgLeadinOut = std::max(0, ui.rgLeadinOut->ItemIndex());
    bool dialogVisible = false;
    if (services.cuttingParameters) {
        if (TRadioGroup* target = services.cuttingParameters->Rg("rgLeadInOut"))
            target->SetItemIndex(rgLeadinOut);
        dialogVisible = services.cuttingParameters->isVisible();
    }
    if (!FLoadingPlasmaSettings && !dialogVisible)
        CallToolpathCreation();
}

void TSimulationGLFrame::chkLinesSegmentationClick()
{
    SyncBoxes();
    CallToolpathCreation();
}

void TSimulationGLFrame::chkTransparentAllClick()
{
    SyncBoxes();
    DrawOpenGL();
}

void TSimulationGLFrame::chkPureCartesianClick()
{
    GCODE_CARTESIAN_3D_TEST = ui.chkPureCartesian->isChecked();
    if (GCODE_CARTESIAN_3D_TEST) {
        if (services.exportGCode)
            services.exportGCode();
        return;
    }
    // Only a frame on screen with its view runs a simulation.
    if (isVisible() && glOn_)
        btnStartSimulationClick();
}

void TSimulationGLFrame::rgGcodeTranslatorTypeClick() { FILE_TRANSLATOR = ui.rgGcodeTranslatorType->ItemIndex() == 0; }
