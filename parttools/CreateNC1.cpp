/*
 * Builds the NC1 text of a profile (piece data, contours, hole blocks per face) beside a drawn
 * preview. The editor memNC1 holds the text itself, so commands take it with Lines(), change the
 * list through free functions and put it back with SetLines(). Accepted holes exist twice, as
 * blocks in that text and as holeMatrixArray with matrixSizes in the face's panel, and Add, Undo
 * and Reset have to change both. Edits start a short timer whose timeout rebuilds the layout, then
 * the pending holes, and repaints. Folder settings are read when the window is shown and stored
 * when it closes.
 */
#include "parttools/CreateNC1.h"

#include "platform/GeneralNumber.h"
#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsHints.h"
#include "settings/dialogs/NumberEntry.h"
#include "settings/dialogs/SmallDialogs.h"
#include "view/BitmapFont.h"
#include "view/GLPainter.h"
#include "view/SurfaceFormat.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// initializeGL and PaintPass both ask for the bitmap font by this height, so they have to go on
// sharing one value.
constexpr int kFontHeight = 12;

// A colour value with red in the low byte.
QColor BgrColour(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// The colours of one face, in BgrColour's form: normal fills the panel, pale fills it while an
// edit of another face has the focus, and diameter fills the diameter edit. For example 16737457
// is 255 * 65536 + 100 * 256 + 177, which gives red 177, green 100 and blue 255.
struct TFaceColours {
    int normal, pale, diameter;
};
// The entries stand in the order of the faces array: O, V, U. SetPanelColours picks them by array
// position and buildFacePanel by FaceIndex, so the two numberings have to agree.
constexpr std::array<TFaceColours, 3> kFaceColours = {TFaceColours{16737457, 16764134, 16754386},
                                                      TFaceColours{9568255, 15532031, 1048575},
                                                      TFaceColours{16750899, 16770764, 16776960}};

// Sets two palette roles because widgets paint their background from different ones: a line edit
// uses Base, a group box its own background role. The other roles, such as the text colour, are
// carried over from the present palette.
void Fill(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(w->backgroundRole(), c);
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
    // Without this Qt leaves the background of a plain child widget to its parent, and the new
    // colour might not show.
    w->setAutoFillBackground(true);
}

std::string Std(const QString& s) { return s.toStdString(); }

// The message of a text that does not convert.
std::string NotANumber(const QString& text) { return "'" + Std(text) + "' is not a valid floating point value"; }
std::string NotAWholeNumber(const QString& text) { return "'" + Std(text) + "' is not a valid integer value"; }

// Gives nullopt for infinities and NaN as well as for text that does not convert, so callers can
// calculate with the result without testing it again. Blanks around the number are ignored.
std::optional<double> FiniteNumber(const QString& text)
{
    const std::optional<double> v = ParseNumber(text.trimmed());
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

// The whole part of a count, kept where a matrix of it is refused anyway.
long long WholePart(double v)
{
    // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
    const double t = std::trunc(v);
    // The limit has to come before the cast, because converting a double beyond the range of long
    // long is undefined behaviour. A count of 1e20 comes out as 1e15.
    if (t > 1e15)
        return static_cast<long long>(1e15);
    if (t < -1e15)
        return static_cast<long long>(-1e15);
    return static_cast<long long>(t);
}

} // namespace

// ------------------------------------------------------------------------ the preview view

TNC1LayoutView::TNC1LayoutView(QWidget* parent) : TForwardingGLView(parent)
{
    setObjectName(QStringLiteral("pnlLAYOUT"));
    setFormat(MainViewSurfaceFormat());
    // With PartialUpdate the framebuffer keeps its content between paints, so a paint pass has to
    // clear it itself, as PaintLayout does first.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setMinimumSize(200, 150);
    // Moves are needed without a pressed button too: pnlLAYOUTMouseMove records the position that
    // a later left press starts from, and refills emptied inputs.
    setMouseTracking(true);
}

TNC1LayoutView::~TNC1LayoutView()
{
    // Base classes and members are destroyed after this body, and anything they release in OpenGL
    // needs this view's context to be current. A view that was never shown has no context, hence
    // the test.
    if (context() && context()->isValid())
        makeCurrent();
}

void TNC1LayoutView::initializeGL()
{
    // The context can go before the view does, for instance when the view moves to another window.
    // A direct connection runs inside the signal, while the context still exists; a queued one
    // would run too late. Qt calls slots in the order of connection, so connecting before the base
    // class initialises puts this one ahead of handlers added later.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { makeCurrent(); }, Qt::DirectConnection);
    TForwardingGLView::initializeGL();
    TBitmapFont::ForCurrentContext(kFontHeight);
}

void TNC1LayoutView::resizeGL(int, int)
{
    // Bound in buildControls to pass the new size to the zoom controller. A view without the
    // callback just takes its new size.
    if (resized)
        resized(width(), height());
}

void TNC1LayoutView::PaintPass()
{
    if (!paintPass)
        return;
    // The painter lives for one pass only. It gets the device pixel ratio because Qt widget sizes
    // are in logical pixels while the framebuffer is in device pixels.
    TGLPainter painter(TBitmapFont::ForCurrentContext(kFontHeight), devicePixelRatioF());
    paintPass(painter);
}

// ------------------------------------------------------------------------ the dialog

TfrmCreateNC1::TfrmCreateNC1(TDatabaseConnection* connection, TMessageReporter& reporter, QWidget* parent)
    : QDialog(parent), connection_(connection), reporter_(reporter)
{
    setObjectName(QStringLiteral("frmCreateNC1"));
    setWindowTitle(QStringLiteral("Create NC1"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    // The faces need their identity before buildControls, which reads it for labels, colours, the
    // nc1Face property and the handlers' captures.
    faces[0].face = TNC1Face::O;
    faces[1].face = TNC1Face::V;
    faces[2].face = TNC1Face::U;

    // Both timers exist before the controls are built, because handlers connected there start them
    // through RedrawSoon.
    RepaintAfterActionTimer = new QTimer(this);
    RepaintAfterActionTimer->setObjectName(QStringLiteral("RepaintAfterActionTimer"));
    RepaintAfterActionTimer->setSingleShot(true);
    RepaintAfterActionTimer->setInterval(50);
    connect(RepaintAfterActionTimer, &QTimer::timeout, this, [this] { RepaintAfterActionTimerTimer(); });
    DeleteMessageTimer = new QTimer(this);
    DeleteMessageTimer->setObjectName(QStringLiteral("DeleteMessageTimer"));
    DeleteMessageTimer->setSingleShot(true);
    DeleteMessageTimer->setInterval(3000);
    connect(DeleteMessageTimer, &QTimer::timeout, this, [this] { DeleteMessageTimerTimer(); });

    buildControls();

    // Needs memNC1, so it follows buildControls. The profile fields still have their starting
    // values here; showEvent rewrites the header lines once the owner has set the profile.
    WriteNC1Header();
    ReadFolderSettings();
    // The preview starts 1000 mm high, its centre at (250, -400).
    zoomController.SetViewport(pnlLAYOUT->width(), pnlLAYOUT->height());
    zoomController.SetInitialPosition(250.0f, -400.0f, 0.002f);
    // WriteNC1File receives this callback on saving. An empty optional tells it that the user
    // cancelled the dialog; otherwise it gets the edited path.
    renameDialog = [this](const std::string& path) -> std::optional<std::string> {
        TfrmRenameFilename dlg(this);
        dlg.edRenamedFileName->setText(QString::fromStdString(path));
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return Std(dlg.edRenamedFileName->text());
    };
}

TfrmCreateNC1::~TfrmCreateNC1() = default;

// Creates the widgets of one face and stores them in p. The suffix keeps object names apart, so
// "edColumns" becomes "edColumnsO" on face O. The box is not placed here: ArrangeFacePanels does
// that, since the order depends on the profile type.
QGroupBox* TfrmCreateNC1::buildFacePanel(TNC1FacePanel& p, const char* suffix, const char* title)
{
    const QString s = QLatin1String(suffix);
    auto* box = new QGroupBox(QLatin1String(title), this);
    box->setObjectName(QStringLiteral("pnlSection") + s);
    p.pnlSection = box;
    auto* grid = new QGridLayout(box);
    const bool web = p.face == TNC1Face::V;
    auto edit = [&](QLineEdit*& field, const char* name, const char* text, const char* label, int row, int col) {
        field = new QLineEdit(QLatin1String(text), box);
        field->setObjectName(QLatin1String(name) + s);
        field->setAlignment(Qt::AlignRight);
        // Lets OnEnterDeleteText tell from the edit alone which panel keeps its full colour while
        // the others turn pale.
        field->setProperty("nc1Face", static_cast<int>(FaceIndex(p.face)));
        // The dialog sees the edit's focus events through this filter, which is how entering
        // empties an edit and leaving gives it a default.
        field->installEventFilter(this);
        grid->addWidget(new QLabel(QLatin1String(label), box), row, col);
        grid->addWidget(field, row, col + 1);
    };
    edit(p.edColumns, "edColumns", "1", "Columns", 0, 0);
    edit(p.edRows, "edRows", "1", "Rows", 0, 2);
    edit(p.edHDistance, "edHDistance", "0.0", "H-distance", 1, 0);
    edit(p.edVDistance, "edVDistance", "0.0", "V-distance", 1, 2);
    edit(p.edHoleDiameter, "edHoleDiameter", "0.0", "Diameter", 2, 0);
    edit(p.edFirstHoleX, "edFirstHoleX", "0.0", "X", 3, 0);
    edit(p.edFirstHoleY, "edFirstHoleY", "0.0", web ? "Y" : "Z", 3, 2);
    edit(p.edDuplicateMatrix, "edDuplicateMatrix", "0.0", "Duplicate", 4, 0);
    const TFaceColours& c = kFaceColours[FaceIndex(p.face)];
    Fill(p.edHoleDiameter, BgrColour(c.diameter));
    p.lblMinDistance = new QLabel(QStringLiteral("--------"), box);
    p.lblMinDistance->setObjectName(QStringLiteral("lblMinDistance") + s);
    p.lblMaxDistance = new QLabel(QStringLiteral("--------"), box);
    p.lblMaxDistance->setObjectName(QStringLiteral("lblMaxDistance") + s);
    grid->addWidget(p.lblMinDistance, 2, 2);
    grid->addWidget(p.lblMaxDistance, 2, 3);
    auto button = [&](QPushButton*& field, const char* name, const char* text) {
        field = new QPushButton(QString::fromUtf8(text), box);
        field->setObjectName(QLatin1String(name) + s);
        return field;
    };
    auto* row = new QHBoxLayout;
    row->addWidget(button(p.btnAddMatrix, "btnAddMatrix", "Add matrix"));
    row->addWidget(button(p.btnDuplicateMatrix, "btnDuplicateMatrix", "Duplicate"));
    row->addWidget(button(p.btnReset, "btnReset", "Reset"));
    row->addWidget(button(p.btnUndo, "btnUndo", "\u21B6"));
    p.btnUndo->setToolTip(QStringLiteral("Undo"));
    // Undo stays hidden until AddHoleMatrix accepts a matrix on this face.
    p.btnUndo->hide();
    grid->addLayout(row, 5, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Real"), box), 6, 0);
    p.lblRealHeight = new QLabel(box);
    p.lblRealHeight->setObjectName(QStringLiteral("lblRealHeight") + s);
    grid->addWidget(p.lblRealHeight, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("Usable"), box), 6, 2);
    p.lblUsableHeight = new QLabel(box);
    p.lblUsableHeight->setObjectName(QStringLiteral("lblUsableHeight") + s);
    grid->addWidget(p.lblUsableHeight, 6, 3);

    // The handlers capture the face by value and find the panel again through Face(). The starting
    // texts were set before these connections, so building the panel runs no change handler.
    const TNC1Face f = p.face;
    for (QLineEdit* e : {p.edColumns, p.edRows, p.edHDistance, p.edVDistance, p.edHoleDiameter, p.edFirstHoleX,
                         p.edFirstHoleY})
        connect(e, &QLineEdit::textChanged, this, [this, f](const QString& t) { EditValueChange(f, t); });
    // The duplicate distance has its own handler because it works the other way round: a change
    // there disables Add matrix, while a change in the seven edits above enables it.
    connect(p.edDuplicateMatrix, &QLineEdit::textChanged, this,
            [this, f](const QString& t) { edDuplicateMatrixChange(f, t); });
    connect(p.btnAddMatrix, &QPushButton::clicked, this, [this, f] { btnAddMatrixClick(f); });
    connect(p.btnDuplicateMatrix, &QPushButton::clicked, this, [this, f] { btnDuplicateMatrixClick(f); });
    connect(p.btnReset, &QPushButton::clicked, this, [this, f] { btnResetClick(f); });
    connect(p.btnUndo, &QPushButton::clicked, this, [this, f] { btnUndoClick(f); });
    return box;
}

void TfrmCreateNC1::buildControls()
{
    auto* outer = new QHBoxLayout(this);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    outer->addWidget(Splitter1, 1);

    // The preview with its step buttons.
    pnlLayoutBASE = new QWidget(Splitter1);
    pnlLayoutBASE->setObjectName(QStringLiteral("pnlLayoutBASE"));
    auto* base = new QVBoxLayout(pnlLayoutBASE);
    pnlLAYOUT = new TNC1LayoutView(pnlLayoutBASE);
    base->addWidget(pnlLAYOUT, 1);
    auto* steps = new QHBoxLayout;
    base->addLayout(steps);
    auto stepButton = [&](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(QLatin1String(text), pnlLayoutBASE);
        b->setObjectName(QLatin1String(name));
        steps->addWidget(b);
    };
    imgLeftArrow = new QLabel(QStringLiteral("\u25C0"), pnlLayoutBASE);
    imgLeftArrow->setObjectName(QStringLiteral("imgLeftArrow"));
    steps->addWidget(imgLeftArrow);
    stepButton(btnLeftFast, "btnLeftFast", "<<");
    stepButton(btnLeftSlow, "btnLeftSlow", "<");
    stepButton(btnRightSlow, "btnRightSlow", ">");
    stepButton(btnRightFast, "btnRightFast", ">>");
    imgRightArrow = new QLabel(QStringLiteral("\u25B6"), pnlLayoutBASE);
    imgRightArrow->setObjectName(QStringLiteral("imgRightArrow"));
    imgRightArrow->hide();
    steps->addWidget(imgRightArrow);
    stepButton(btnResetLayoutPosition, "btnResetLayoutPosition", "NC1 View");
    chckRotateVisual = new QCheckBox(QStringLiteral("Rotate"), pnlLayoutBASE);
    chckRotateVisual->setObjectName(QStringLiteral("chckRotateVisual"));
    steps->addWidget(chckRotateVisual);
    connect(btnLeftFast, &QPushButton::clicked, this, [this] { btnLeftFastClick(); });
    connect(btnLeftSlow, &QPushButton::clicked, this, [this] { btnLeftSlowClick(); });
    connect(btnRightSlow, &QPushButton::clicked, this, [this] { btnRightSlowClick(); });
    connect(btnRightFast, &QPushButton::clicked, this, [this] { btnRightFastClick(); });
    connect(btnResetLayoutPosition, &QPushButton::clicked, this, [this] { btnResetLayoutPositionClick(); });
    connect(chckRotateVisual, &QCheckBox::clicked, this, [this] { chckRotateVisualClick(); });
    // The view knows nothing of the dialog: painting, resizing and mouse input all come back
    // through these callbacks.
    pnlLAYOUT->paintPass = [this](TPainter& p) { PaintLayout(p); };
    pnlLAYOUT->resized = [this](int w, int h) {
        zoomController.SetViewport(w, h);
        RedrawSoon();
    };
    pnlLAYOUT->mouseDown = [this](QMouseEvent* e) { pnlLAYOUTMouseDown(e->button(), e->position()); };
    pnlLAYOUT->mouseMove = [this](QMouseEvent* e) { pnlLAYOUTMouseMove(e->position()); };
    pnlLAYOUT->mouseUp = [this](QMouseEvent*) { pnlLAYOUTMouseUp(); };
    // Qt reports 120 units for one notch of a common wheel, so 120 becomes 1.0 and a finer step of
    // 30 becomes 0.25.
    pnlLAYOUT->mouseWheel = [this](QWheelEvent* e) { FormMouseWheel(e->angleDelta().y() / 120.0, e->position()); };

    // The NC1 text.
    pnlMEMO = new QWidget(Splitter1);
    pnlMEMO->setObjectName(QStringLiteral("pnlMEMO"));
    auto* memo = new QVBoxLayout(pnlMEMO);
    memNC1 = new QPlainTextEdit(pnlMEMO);
    memNC1->setObjectName(QStringLiteral("memNC1"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPointSize(memoFontSize);
    memNC1->setFont(courier);
    memNC1->setLineWrapMode(QPlainTextEdit::NoWrap);
    memNC1->setTabChangesFocus(false);
    // Delivers the key releases on which memNC1KeyUp checks the header.
    memNC1->installEventFilter(this);
    memo->addWidget(memNC1, 1);
    fontTrackBar = new QSlider(Qt::Horizontal, pnlMEMO);
    fontTrackBar->setObjectName(QStringLiteral("fontTrackBar"));
    fontTrackBar->setRange(6, 16);
    // Set ahead of the connection, so fontTrackBarChange does not run while the window is being
    // built.
    fontTrackBar->setValue(8);
    connect(fontTrackBar, &QSlider::valueChanged, this, [this] { fontTrackBarChange(); });
    memo->addWidget(fontTrackBar);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 1);
    // Dragging the splitter changes the size of the preview, and the zoom controller needs that
    // size to convert between window and scene positions.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        zoomController.SetViewport(pnlLAYOUT->width(), pnlLAYOUT->height());
        RedrawSoon();
    });

    // The inputs.
    auto* controls = new QVBoxLayout;
    outer->addLayout(controls);
    auto* piece = new QFormLayout;
    controls->addLayout(piece);
    auto numeric = [&](QLineEdit*& field, const char* name, const char* text, const char* label) {
        field = new QLineEdit(QLatin1String(text), this);
        field->setObjectName(QLatin1String(name));
        field->setAlignment(Qt::AlignRight);
        field->installEventFilter(this);
        piece->addRow(QLatin1String(label), field);
    };
    numeric(edQuantity, "edQuantity", "1", "Quantity:");
    numeric(edLength, "edLength", "1.0", "Length:");
    // Made without the numeric helper and its event filter, so the mark is not emptied when the
    // user enters the edit.
    edPieceMarkCode = new QLineEdit(this);
    edPieceMarkCode->setObjectName(QStringLiteral("edPieceMarkCode"));
    edPieceMarkCode->setMaxLength(20);
    piece->addRow(QStringLiteral("Piecemark code:"), edPieceMarkCode);
    connect(edQuantity, &QLineEdit::textChanged, this, [this] { edQuantityChange(); });
    connect(edLength, &QLineEdit::textChanged, this, [this] { edLengthChange(); });
    connect(edPieceMarkCode, &QLineEdit::textChanged, this, [this] { edPieceMarkCodeChange(); });

    pcFileSettings = new QTabWidget(this);
    pcFileSettings->setObjectName(QStringLiteral("pcFileSettings"));
    auto page = [&](QLineEdit*& field, const char* name, const char* caption) {
        auto* w = new QWidget(pcFileSettings);
        auto* l = new QVBoxLayout(w);
        field = new QLineEdit(w);
        field->setObjectName(QLatin1String(name));
        l->addWidget(field);
        pcFileSettings->addTab(w, QLatin1String(caption));
    };
    page(edFilePrefix, "edFilePrefix", "File prefix");
    page(edDefaultFolderPath, "edDefaultFolderPath", "Default job-folder path");
    page(edJobName, "edJobName", "Job name");
    QPalette blue = edDefaultFolderPath->palette();
    blue.setColor(QPalette::Text, QColor(0, 0, 255));
    edDefaultFolderPath->setPalette(blue);
    // Mouse moves have to arrive without a pressed button, because eventFilter uses them to
    // refresh the tooltip with the full path.
    edDefaultFolderPath->setMouseTracking(true);
    edDefaultFolderPath->installEventFilter(this);
    controls->addWidget(pcFileSettings);

    facesLayout_ = new QVBoxLayout;
    controls->addLayout(facesLayout_);
    buildFacePanel(faces[0], "O", "O - section:");
    buildFacePanel(faces[1], "V", "V - section:");
    buildFacePanel(faces[2], "U", "U - section:");
    ArrangeFacePanels();
    SetPanelColours(-1);

    auto* commands = new QHBoxLayout;
    controls->addLayout(commands);
    auto command = [&](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(QLatin1String(text), this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // would then click one of them.
        b->setAutoDefault(false);
        commands->addWidget(b);
    };
    command(btnResetAll, "btnResetAll", "Reset all");
    command(btnDeleteAllBOLines, "btnDeleteAllBOLines", "Delete all BO lines");
    command(btnSaveAsNC1, "btnSaveAsNC1", "Save as .NC1");
    command(btnClose, "btnClose", "Close");
    command(btnCloseAll, "btnCloseAll", "Close all");
    connect(btnResetAll, &QPushButton::clicked, this, [this] { btnResetAllClick(); });
    connect(btnDeleteAllBOLines, &QPushButton::clicked, this, [this] { btnDeleteAllBOLinesClick(); });
    connect(btnSaveAsNC1, &QPushButton::clicked, this, [this] { btnSaveAsNC1Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(btnCloseAll, &QPushButton::clicked, this, [this] { btnCloseAllClick(); });
    lblFileSavedMessage = new QLabel(this);
    lblFileSavedMessage->setObjectName(QStringLiteral("lblFileSavedMessage"));
    controls->addWidget(lblFileSavedMessage);
    controls->addStretch();
    // The helpers for the panel and step buttons leave the auto-default setting alone, so it is
    // switched off here for the same reason as for the commands.
    for (const TNC1FacePanel& p : faces)
        for (QPushButton* b : {p.btnAddMatrix, p.btnDuplicateMatrix, p.btnReset, p.btnUndo})
            b->setAutoDefault(false);
    for (QPushButton* b : {btnLeftFast, btnLeftSlow, btnRightSlow, btnRightFast, btnResetLayoutPosition})
        b->setAutoDefault(false);
    resize(1400, 860);
}

// ------------------------------------------------------------------------ profile fields

void TfrmCreateNC1::SetQuantityText(const QString& text) { edQuantity->setText(text); }
// Through textChanged this also rewrites the length line and the contours, provided the text
// differs from the one shown.
void TfrmCreateNC1::SetLengthText(const QString& text) { edLength->setText(text); }
// This setter and those below only store values. The text, the width labels and the order of the
// panels take them up in showEvent.
void TfrmCreateNC1::SetCodeName(const QString& code) { codeName = code.trimmed(); }
void TfrmCreateNC1::SetProfileType(const QString& type) { profileType = type; }
void TfrmCreateNC1::SetFlangeEdgeRadius(double radius) { flangeEdgeRadius = radius; }

void TfrmCreateNC1::SetProfileDimensions(double height, double width, double flange, double web, double radius)
{
    profileHeight = height;
    profileWidth = width;
    flangeThickness = flange;
    webThickness = web;
    webRadius = radius;
}

TNC1Profile TfrmCreateNC1::Profile() const
{
    TNC1Profile p;
    p.codeName = Std(codeName);
    p.profileType = Std(profileType);
    p.profileHeight = profileHeight;
    p.profileWidth = profileWidth;
    p.flangeThickness = flangeThickness;
    p.webThickness = webThickness;
    p.webRadius = webRadius;
    return p;
}

TNC1Inputs TfrmCreateNC1::Inputs() const
{
    // Quantity and length go in as typed, since the header shows the user's own text; the mark is
    // trimmed and put in capitals. The values are matched by position, so their order has to
    // follow the fields of TNC1Inputs.
    return TNC1Inputs{Std(edQuantity->text()), Std(edLength->text()),
                      Std(edPieceMarkCode->text().trimmed().toUpper())};
}

TNC1Section TfrmCreateNC1::Section() const
{
    // Also filled by position, with the width before the height, whereas SetProfileDimensions
    // takes the height first.
    return TNC1Section{profileWidth, profileHeight, flangeThickness, webThickness, webRadius, flangeEdgeRadius};
}

// Always yields a length to draw with: 1000 for an empty edit, the number typed, or the last good
// profileLength when the text does not convert.
double TfrmCreateNC1::LengthForContours() const
{
    const QString t = edLength->text().trimmed();
    if (t.isEmpty())
        return 1000.0;
    return FiniteNumber(t).value_or(profileLength);
}

// ------------------------------------------------------------------------ the text

TNC1Lines TfrmCreateNC1::Lines() const
{
    const QString text = memNC1->toPlainText();
    TNC1Lines lines;
    // Splitting an empty text would give a list with one empty line; an empty memo has to give no
    // lines at all.
    if (text.isEmpty())
        return lines;
    for (const QString& l : text.split(QLatin1Char('\n')))
        lines.push_back(Std(l));
    return lines;
}

// Replaces the whole text but keeps the user's place in it. setPlainText resets the cursor, the
// scroll position and the editor's own undo history, so the first two are saved before and put
// back after.
void TfrmCreateNC1::SetLines(const TNC1Lines& lines)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& l : lines)
        list << QString::fromStdString(l);
    const int scroll = memNC1->verticalScrollBar()->value();
    const int cursor = memNC1->textCursor().position();
    memNC1->setPlainText(list.join(QLatin1Char('\n')));
    QTextCursor c = memNC1->textCursor();
    // The new text may be shorter than the old cursor position. characterCount includes the final
    // paragraph mark, so for "ABC" it is 4 and the last valid position is 3.
    c.setPosition(std::min(cursor, static_cast<int>(memNC1->document()->characterCount()) - 1));
    memNC1->setTextCursor(c);
    // Comes after setTextCursor, which may itself scroll to make the cursor visible.
    memNC1->verticalScrollBar()->setValue(scroll);
}

// Starts from an empty list, so everything in the editor is replaced, hole blocks included. The
// panels' hole lists are not touched; a caller that keeps the window in use has to clear them too.
// The leading :: below selects the free function, which this member would otherwise hide.
void TfrmCreateNC1::WriteNC1Header()
{
    TNC1Lines lines;
    ::WriteNC1Header(lines, Profile(), Inputs(), LengthForContours());
    SetLines(lines);
}

void TfrmCreateNC1::WriteNC1Contours()
{
    TNC1Lines lines = Lines();
    ::WriteNC1Contours(lines, LengthForContours(), profileHeight, profileWidth);
    SetLines(lines);
}

void TfrmCreateNC1::memNC1KeyUp()
{
    TNC1Lines lines = Lines();
    // The text is written back only when the check returns true. Doing it on every key release
    // would throw away the editor's undo history each time.
    if (KeepNC1HeaderInPlace(lines))
        SetLines(lines);
}

void TfrmCreateNC1::fontTrackBarChange()
{
    memoFontSize = fontTrackBar->value();
    QFont f = memNC1->font();
    f.setPointSize(memoFontSize);
    memNC1->setFont(f);
}

// ------------------------------------------------------------------------ inputs

std::optional<double> TfrmCreateNC1::Number(const QLineEdit* edit, bool report) const
{
    // With report false a bad text just gives nullopt. The preview relies on that, since it reads
    // half-typed numbers and must not open a message box for them.
    const std::optional<double> v = FiniteNumber(edit->text());
    if (!v && report)
        reporter_.Show(TMsgKind::Error, std::string(), NotANumber(edit->text().trimmed()));
    return v;
}

// Collects the inputs of a matrix and stops at the first text that does not convert, so at most
// one message appears. A positive firstX replaces the X edit, as Duplicate needs: 500 is used as
// it is, while -1 makes the method read the edit.
std::optional<TNC1HoleMatrix> TfrmCreateNC1::ReadMatrix(const TNC1FacePanel& p, double firstX, bool report) const
{
    TNC1HoleMatrix m;
    // The order of this list fixes the meaning of values[0] to values[5] below; the two have to
    // change together.
    const QLineEdit* edits[] = {p.edColumns, p.edRows, p.edHoleDiameter, p.edFirstHoleY, p.edHDistance, p.edVDistance};
    double values[6];
    for (size_t i = 0; i < 6; ++i) {
        const std::optional<double> v = Number(edits[i], report);
        if (!v)
            return std::nullopt;
        values[i] = *v;
    }
    // Counts may be typed with decimals and are cut, so "2.7" means 2 columns.
    m.columns = WholePart(values[0]);
    m.rows = WholePart(values[1]);
    m.diameter = values[2];
    m.firstY = values[3];
    m.hDistance = values[4];
    m.vDistance = values[5];
    if (firstX > 0.0) {
        m.firstX = firstX;
    } else {
        const std::optional<double> x = Number(p.edFirstHoleX, report);
        if (!x)
            return std::nullopt;
        m.firstX = *x;
    }
    return m;
}

// One diameter for each face in array order. A text that does not convert counts as 0.0 without a
// message, because this also runs on repainting.
std::array<double, 3> TfrmCreateNC1::Diameters() const
{
    std::array<double, 3> d{};
    for (size_t i = 0; i < 3; ++i)
        d[i] = FiniteNumber(faces[i].edHoleDiameter->text()).value_or(0.0);
    return d;
}

// Tests for blank texts only, not for valid numbers. Entering a diameter edit empties it, and
// until something is typed RepaintLayout keeps the previous layout and PaintLayout draws nothing
// on the cleared background.
bool TfrmCreateNC1::DiameterTextsGiven() const
{
    for (const TNC1FacePanel& p : faces)
        if (p.edHoleDiameter->text().trimmed().isEmpty())
            return false;
    return true;
}

// Names the edits that are emptied on entering and refilled on leaving. Piece mark, prefix, folder
// and job name are left out and so keep their text. A true result also assures eventFilter that
// the object is a QLineEdit.
bool TfrmCreateNC1::IsNumericEdit(QObject* o) const
{
    if (o == edQuantity || o == edLength)
        return true;
    for (const TNC1FacePanel& p : faces)
        for (const QLineEdit* e : {p.edColumns, p.edRows, p.edHDistance, p.edVDistance, p.edHoleDiameter,
                                   p.edFirstHoleX, p.edFirstHoleY, p.edDuplicateMatrix})
            if (o == e)
                return true;
    return false;
}

void TfrmCreateNC1::OnEnterDeleteText(QLineEdit* edit)
{
    // The field is emptied so that typing starts afresh. The change handlers of the face edits and
    // the length leave the text and flags alone when they see an empty string.
    edit->clear();
    // Arms pnlLAYOUTMouseMove again: the next move over the preview fills whatever has been left
    // empty.
    nonValidEntryAlert = false;
    const QVariant face = edit->property("nc1Face");
    // Quantity and length carry no face property, so entering them leaves the panel colours alone.
    if (face.isValid() && (profileType == QLatin1String("I") || profileType == QLatin1String("U")))
        SetPanelColours(face.toInt());
}

void TfrmCreateNC1::OnExitWriteText(QLineEdit* edit)
{
    if (edit->text().isEmpty()) {
        bool duplicate = false;
        for (const TNC1FacePanel& p : faces)
            duplicate = duplicate || edit == p.edDuplicateMatrix;
        // setText fires the edit's change handler, so the default takes effect just as if it had
        // been typed.
        edit->setText(duplicate ? QStringLiteral("0.0") : QStringLiteral("1"));
    }
    if (profileType == QLatin1String("I") || profileType == QLatin1String("U"))
        SetPanelColours(-1);
}

// Takes an index into faces. With 1, panel V keeps its normal colour and O and U turn pale; with
// -1 all three are normal.
void TfrmCreateNC1::SetPanelColours(int paleExcept)
{
    for (size_t i = 0; i < faces.size(); ++i) {
        const TFaceColours& c = kFaceColours[i];
        const bool pale = paleExcept >= 0 && static_cast<size_t>(paleExcept) != i;
        Fill(faces[i].pnlSection, BgrColour(pale ? c.pale : c.normal));
        Fill(faces[i].edHoleDiameter, BgrColour(c.diameter));
    }
}

// Marks the face's inputs as a pending matrix to be drawn and makes both Add matrix and the
// duplicate distance available. The empty text that comes from entering an edit is ignored.
void TfrmCreateNC1::EditValueChange(TNC1Face face, const QString& text)
{
    if (text.isEmpty())
        return;
    TNC1FacePanel& p = Face(face);
    p.edDuplicateMatrix->setEnabled(true);
    p.btnAddMatrix->setEnabled(true);
    p.drawHolesGreen = true;
    RedrawSoon();
}

void TfrmCreateNC1::edDuplicateMatrixChange(TNC1Face face, const QString& text)
{
    if (text.isEmpty())
        return;
    TNC1FacePanel& p = Face(face);
    p.drawHolesGreen = true;
    // A duplicate is measured from the last accepted hole, so without one there is nothing to
    // prepare.
    if (p.holeMatrixArray.empty())
        return;
    // With the last accepted hole at X 400 and a distance of 100, the pending copy starts at 500.
    // A text that does not convert keeps the previous value, without a message.
    if (const std::optional<double> d = FiniteNumber(text))
        duplicateIncrementX = *d + p.holeMatrixArray.back().X;
    // While a distance is being set, Duplicate is the command to use. Add matrix returns after
    // Duplicate or after a change in another edit of the panel.
    p.btnAddMatrix->setEnabled(false);
    RedrawSoon();
}

void TfrmCreateNC1::edQuantityChange()
{
    CheckNumberEntry(edQuantity->text(), reporter_);
    TNC1Lines lines = Lines();
    SetNC1QuantityLine(lines, Std(edQuantity->text()));
    SetLines(lines);
}

void TfrmCreateNC1::edLengthChange()
{
    const QString text = edLength->text();
    if (!text.isEmpty()) {
        CheckNumberEntry(text, reporter_);
        TNC1Lines lines = Lines();
        SetNC1LengthLine(lines, Std(text));
        // Only a readable length changes profileLength and the contours; otherwise both keep the
        // last good value. The length line and the contours are changed in the same list, so the
        // editor is rewritten once.
        if (const std::optional<double> L = FiniteNumber(text)) {
            profileLength = *L;
            ::WriteNC1Contours(lines, profileLength, profileHeight, profileWidth);
        } else {
            reporter_.Show(TMsgKind::Error, std::string(), NotANumber(text.trimmed()));
        }
        SetLines(lines);
    }
    RedrawSoon();
}

void TfrmCreateNC1::edPieceMarkCodeChange()
{
    const QString mark = edPieceMarkCode->text().trimmed().toUpper();
    TNC1Lines lines = Lines();
    // A cleared mark gives the line back its "NA", so the file never names a mark its name
    // does not carry.
    SetNC1PieceMarkLine(lines, mark.isEmpty() ? std::string("NA") : Std(mark));
    ::WriteNC1Contours(lines, LengthForContours(), profileHeight, profileWidth);
    SetLines(lines);
    RedrawSoon();
}

void TfrmCreateNC1::RepaintAfterActionTimerTimer()
{
    RepaintAfterActionTimer->stop();
    // An empty length is left alone here and filled only when the mouse moves over the preview. A
    // default set by this call can start the timer again through its change handler; that next run
    // finds nothing to fill, so the chain ends.
    FillEmptyInputs(false);
    RepaintLayout();
}

void TfrmCreateNC1::FillEmptyInputs(bool length)
{
    // The edit being typed in was emptied on entering it: it gets its default when it is
    // left (OnExitWriteText), never while the user is about to type (a "1" put into the
    // Columns box under the cursor turned the typed 3 into 13).
    const auto fill = [](QLineEdit* e, const char* text) {
        if (!e->hasFocus() && e->text().trimmed().isEmpty())
            e->setText(QLatin1String(text));
    };
    for (TNC1FacePanel& p : faces) {
        for (QLineEdit* e : {p.edFirstHoleX, p.edFirstHoleY, p.edHoleDiameter, p.edHDistance, p.edVDistance,
                             p.edDuplicateMatrix})
            fill(e, "0.0");
        for (QLineEdit* e : {p.edColumns, p.edRows})
            fill(e, "1");
    }
    fill(edQuantity, "1");
    if (length)
        fill(edLength, "1000");
}

void TfrmCreateNC1::DeleteMessageTimerTimer()
{
    DeleteMessageTimer->stop();
    lblFileSavedMessage->clear();
}

// Starting a running timer begins its 50 ms again, so a burst of changes, such as ResetFaceInputs
// setting eight edits, ends in one repaint after the last of them.
void TfrmCreateNC1::RedrawSoon() { RepaintAfterActionTimer->start(); }

void TfrmCreateNC1::HideUndoButtons()
{
    for (TNC1FacePanel& p : faces)
        p.btnUndo->hide();
}

// The change handlers run for each text that really changes and may mark the face as pending
// again. The diameter of 0.0 then keeps RebuildPending and Scene from showing any pending holes.
void TfrmCreateNC1::ResetFaceInputs(TNC1FacePanel& p)
{
    for (QLineEdit* e : {p.edFirstHoleX, p.edFirstHoleY, p.edHoleDiameter, p.edHDistance, p.edVDistance})
        e->setText(QStringLiteral("0.0"));
    p.edColumns->setText(QStringLiteral("1"));
    p.edRows->setText(QStringLiteral("1"));
    p.edDuplicateMatrix->setText(QStringLiteral("0.0"));
}

// ------------------------------------------------------------------------ commands

bool TfrmCreateNC1::AddHoleMatrix(TNC1Face face, double firstX)
{
    // Makes all its checks before it changes anything, so a refused matrix leaves the panel's list
    // and the text as they were and returns false. The steps are: read the inputs, expand them,
    // test the limits, test for overlap, then store.
    TNC1FacePanel& p = Face(face);
    const std::optional<TNC1HoleMatrix> m = ReadMatrix(p, firstX, true);
    if (!m)
        return false;
    // The repaint timer may not have run since the last edit, so the layout is brought up to date
    // before the holes are expanded on it.
    BuildLayout();
    // One expansion serves the BO lines, the overlap test and the accepted list.
    const std::vector<TNC1MatrixHole> holes = ExpandHoleMatrix(layoutSegments, Std(profileType), face, *m, profileLength);
    // Holes on V lie across the profile's height, those on O and U across its width.
    const double faceWidth = face == TNC1Face::V ? profileHeight : profileWidth;
    if (const std::optional<std::string> why = HoleMatrixRefusal(*m, holes, profileLength, faceWidth)) {
        reporter_.Show(TMsgKind::Warning, std::string(), *why);
        return false;
    }
    // Compares with the accepted holes of this face only; the other faces do not matter here.
    if (HoleMatrixOverlaps(holes, p.holeMatrixArray)) {
        reporter_.Show(TMsgKind::Warning, std::string(), kNC1OverlapText);
        return false;
    }
    std::vector<TNC1FaceHole> faceHoles;
    faceHoles.reserve(holes.size());
    // A hole comes with two positions: the one on the face goes into the text, the one in the
    // layout is kept for drawing, overlap tests and duplicates.
    for (const TNC1MatrixHole& h : holes) {
        faceHoles.push_back(h.face);
        p.holeMatrixArray.push_back(h.layout);
    }
    // Remembers how many holes belong together, so that Undo can take exactly this matrix off the
    // end of the list.
    p.matrixSizes.push_back(holes.size());
    TNC1Lines lines = Lines();
    AppendNC1HoleBlock(lines, face, faceHoles);
    SetLines(lines);
    RedrawSoon();
    // Undo removes the last hole block of the text, whatever its face, so only the face that has
    // just added one may offer it.
    for (TNC1FacePanel& other : faces)
        other.btnUndo->setVisible(&other == &p);
    // Overrides the cursor position that SetLines has just restored, so the end of the text comes
    // into view.
    memNC1->moveCursor(QTextCursor::End);
    memNC1->ensureCursorVisible();
    return true;
}

void TfrmCreateNC1::btnAddMatrixClick(TNC1Face face)
{
    TNC1FacePanel& p = Face(face);
    const std::optional<double> x = Number(p.edFirstHoleX, true);
    if (!x)
        return;
    if (!AddHoleMatrix(face, *x))
        return;
    // After a success the first X and the distance go back to 0.0, while diameter, counts and
    // spacings stay ready for the next matrix.
    duplicateIncrementX = 0.0;
    p.edDuplicateMatrix->setText(QStringLiteral("0.0"));
    p.edFirstHoleX->setText(QStringLiteral("0.0"));
    // Has to follow the setText calls above, whose handlers set the flag to true. Cleared, it
    // stops the preview from showing pending holes until the next edit.
    p.drawHolesGreen = false;
    RedrawSoon();
}

void TfrmCreateNC1::btnDuplicateMatrixClick(TNC1Face face)
{
    TNC1FacePanel& p = Face(face);
    if (p.holeMatrixArray.empty())
        return;
    const std::optional<double> distance = Number(p.edDuplicateMatrix, true);
    if (!distance)
        return;
    // With the last accepted hole at X 400 and a distance of 100, the copy begins at 500.
    const double x = *distance + p.holeMatrixArray.back().X;
    duplicateIncrementX = x;
    AddHoleMatrix(face, x);
    // Prepares the following copy: if the new last hole is at 600, the next one starts at 700.
    // After a refusal the list is unchanged and next equals x again. The X edit and
    // duplicateIncrementX get the same value, so the preview shows the copy still to come.
    const double next = *distance + p.holeMatrixArray.back().X;
    p.edFirstHoleX->setText(QString::fromStdString(GeneralNumber(next)));
    duplicateIncrementX = next;
    RedrawSoon();
    // Changing the distance had disabled Add matrix; it is available again once Duplicate has run.
    p.btnAddMatrix->setEnabled(true);
}

void TfrmCreateNC1::btnUndoClick(TNC1Face face)
{
    TNC1FacePanel& p = Face(face);
    if (p.matrixSizes.empty())
        return;
    // The accepted list and the text have to lose the same matrix. The recorded size is limited to
    // the list's length, so the resize below cannot go under zero.
    const size_t n = std::min(p.matrixSizes.back(), p.holeMatrixArray.size());
    p.matrixSizes.pop_back();
    p.holeMatrixArray.resize(p.holeMatrixArray.size() - n);
    TNC1Lines lines = Lines();
    RemoveLastNC1HoleBlock(lines);
    SetLines(lines);
    // One step back is offered at a time: the buttons stay hidden until another matrix is
    // accepted.
    HideUndoButtons();
    RedrawSoon();
}

// Clears one face completely: its inputs, its accepted and pending holes, and its blocks in the
// text. Holes on the other faces stay.
void TfrmCreateNC1::btnResetClick(TNC1Face face)
{
    TNC1FacePanel& p = Face(face);
    ResetFaceInputs(p);
    p.holeMatrixArray.clear();
    p.matrixSizes.clear();
    p.tempHoleMatrixArray.clear();
    TNC1Lines lines = Lines();
    RemoveNC1FaceHoleBlocks(lines, face);
    SetLines(lines);
    // Only this face's button goes, so a matrix last added on another face can still be undone.
    p.btnUndo->hide();
    RedrawSoon();
}

void TfrmCreateNC1::btnResetAllClick()
{
    // The new header drops all hole blocks and is written from the old inputs. The setText calls
    // below then correct the length and quantity lines; if an edit already holds its default no
    // signal comes, but the header has that value already.
    WriteNC1Header();
    edLength->setText(QStringLiteral("1000"));
    edQuantity->setText(QStringLiteral("1"));
    for (TNC1FacePanel& p : faces) {
        ResetFaceInputs(p);
        p.holeMatrixArray.clear();
        p.matrixSizes.clear();
    }
    HideUndoButtons();
    RepaintLayout();
}

void TfrmCreateNC1::btnDeleteAllBOLinesClick()
{
    // This resets the inputs as well as the holes. The header is then written again, now from the
    // edits' default values.
    btnResetAllClick();
    WriteNC1Header();
}

void TfrmCreateNC1::btnSaveAsNC1Click()
{
    // End lines from an earlier save are blanked first, and a new end is added only after all
    // checks have passed, so saving repeatedly does not pile them up.
    TNC1Lines lines = Lines();
    BlankNC1EndLines(lines);
    SetLines(lines);

    const QString quantityText = edQuantity->text().trimmed();
    // The quantity line takes whatever is typed, so this is where a whole number is demanded. Each
    // check below gives one message and ends the save.
    const std::optional<long long> quantity = ParseInteger(quantityText);
    if (!quantity) {
        reporter_.Show(TMsgKind::Error, std::string(), NotAWholeNumber(quantityText));
        return;
    }
    quantityNO = *quantity;
    if (quantityNO <= 0) {
        reporter_.Message("Profile quantity must be > 0");
        return;
    }
    const QString lengthText = edLength->text().trimmed();
    const std::optional<double> length = FiniteNumber(lengthText);
    if (!length) {
        reporter_.Show(TMsgKind::Error, std::string(), NotANumber(lengthText));
        return;
    }
    profileLength = *length;
    if (profileLength <= 0.0) {
        reporter_.Message("Profile length must be > 0");
        return;
    }
    // The code comes from the owner through SetCodeName; the user cannot type it in this window.
    if (codeName.trimmed().isEmpty()) {
        reporter_.Message(NoProfileCodeText());
        return;
    }

    TNC1FileRequest r;
    r.jobName = Std(edJobName->text().trimmed());
    r.prefix = Std(edFilePrefix->text().trimmed());
    r.pieceMark = Std(edPieceMarkCode->text().trimmed().toUpper());
    const std::string root = NC1FolderRoot(Std(edDefaultFolderPath->text()));
    // The folder is remembered in the form the user entered, while the request gets the expanded
    // path.
    userDefaultFolderPath = QString::fromStdString(root);
    r.root = ExpandUserPath(root);
    r.codeName = Std(codeName.trimmed());
    r.profileType = Std(profileType.trimmed());
    r.L = profileLength;
    r.H = profileHeight;
    r.W = profileWidth;
    r.TF = flangeThickness;
    const std::optional<std::filesystem::path> folder = MakeNC1ProfileFolder(r, reporter_);
    if (!folder)
        return;

    lines = Lines();
    // Added once the folder exists, so a refusal above leaves the text without an end.
    AppendNC1End(lines);
    SetLines(lines);
    const std::filesystem::path target = NumberedNC1Path(*folder, NC1BaseFileName(r), reporter_);
    const std::optional<std::string> written =
        WriteNC1File(NC1FolderRoot(r.root), target, NC1FileBytes(lines), reporter_, renameDialog);
    // No path means that nothing was written, so the message of success stays away.
    if (!written)
        return;
    lblFileSavedMessage->setText(QLatin1String(kNC1SavedText));
    DeleteMessageTimer->start();
}

void TfrmCreateNC1::btnCloseClick()
{
    // Close and Close all differ only in the flag given to setCloseSettings. Both call reject(),
    // which leads to done(), where the settings are stored.
    DeleteMessageTimer->stop();
    if (setCloseSettings)
        setCloseSettings(false);
    reject();
}

void TfrmCreateNC1::btnCloseAllClick()
{
    DeleteMessageTimer->stop();
    if (setCloseSettings)
        setCloseSettings(true);
    reject();
}

bool TfrmCreateNC1::ShowModalCancelled() { return exec() != QDialog::Accepted; }

// ------------------------------------------------------------------------ settings rows

void TfrmCreateNC1::ReadFolderSettings()
{
    // Without an open connection the edits keep what they hold, and no message is shown.
    if (!connection_ || !connection_->IsOpen())
        return;
    try {
        TSettingsStore store(*connection_);
        const QString folder = QString::fromStdString(store.ReadText("DEFAULT_FOLDER_PATH")).trimmed();
        edDefaultFolderPath->setText(folder);
        userDefaultFolderPath = folder;
        edFilePrefix->setText(QString::fromStdString(store.ReadText("NC1_FILE_PREFIX")).trimmed());
        edJobName->setText(QString::fromStdString(store.ReadText("NC1_JOB_NAME")).trimmed());
    } catch (const TDatabaseError& e) {
        reporter_.Show(TMsgKind::Warning, std::string(), std::string("The NC1 settings cannot be read: ") + e.what());
    }
}

void TfrmCreateNC1::StoreFolderSettings()
{
    if (!connection_ || !connection_->IsOpen())
        return;
    // A failing database becomes a warning here, so that done() can go on and close the window.
    try {
        TSettingsStore store(*connection_);
        store.ExecuteProcedure("SP_DEFAULT_FOLDER_PATH", {Std(edDefaultFolderPath->text().trimmed())});
        store.ExecuteProcedure("SP_NC1_BO_TABLE_SETTINGS",
                               {Std(edFilePrefix->text().trimmed()), Std(edJobName->text().trimmed())});
    } catch (const TDatabaseError& e) {
        reporter_.Show(TMsgKind::Warning, std::string(), std::string("The NC1 settings cannot be stored: ") + e.what());
    }
}

// ------------------------------------------------------------------------ life cycle

void TfrmCreateNC1::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    HideUndoButtons();
    // Duplicating becomes available after the first change in one of the panel's other edits.
    for (TNC1FacePanel& p : faces)
        p.edDuplicateMatrix->setEnabled(false);
    TNC1Lines lines = Lines();
    // Updates the header lines within the existing text instead of starting a new one, so hole
    // blocks from the previous showing remain, in step with the panels' lists.
    SetNC1HeaderLines(lines, Profile(), Inputs());
    // The contours follow the profile the settings dialog gave since the last show.
    ::WriteNC1Contours(lines, LengthForContours(), profileHeight, profileWidth);
    SetLines(lines);
    lblFileSavedMessage->clear();
    duplicateIncrementX = 0.0;
    // The prefix always comes from the settings: without a connection it stays empty, while folder
    // and job name keep their last text.
    edFilePrefix->clear();
    pcFileSettings->setCurrentIndex(0);
    ReadFolderSettings();
    ShowFaceWidths();
    ArrangeFacePanels();
    SetPanelColours(-1);
    ApplyPreviewSizes();
    RedrawSoon();
}

void TfrmCreateNC1::done(int result)
{
    // Every emptied numeric edit reads "1" again; the text inputs stay as they are.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (IsNumericEdit(e) && e->text().isEmpty())
            e->setText(QStringLiteral("1"));
    // Has to follow the loop above, because the texts set there start the repaint timer again
    // through their change handlers.
    RepaintAfterActionTimer->stop();
    DeleteMessageTimer->stop();
    StoreFolderSettings();
    // Releases the preview's context while the view is still visible, before QDialog::done hides
    // the window.
    if (pnlLAYOUT->context() && QOpenGLContext::currentContext() == pnlLAYOUT->context())
        pnlLAYOUT->doneCurrent();
    QDialog::done(result);
    // Called last, when the dialog is hidden and its result is set.
    if (closed)
        closed();
}

bool TfrmCreateNC1::eventFilter(QObject* watched, QEvent* event)
{
    // The editor has taken the key on its press, so at the release the text already shows the
    // effect and can be checked.
    if (watched == memNC1 && event->type() == QEvent::KeyRelease) {
        memNC1KeyUp();
    } else if (watched == edDefaultFolderPath && event->type() == QEvent::MouseMove) {
        edDefaultFolderPath->setToolTip(edDefaultFolderPath->text().trimmed());
    } else if (IsNumericEdit(watched) && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Entering and leaving the edit, not the window: a message box shown while the
        // user types takes the focus away and gives it back without either.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (event->type() == QEvent::FocusIn)
                OnEnterDeleteText(static_cast<QLineEdit*>(watched));
            else
                OnExitWriteText(static_cast<QLineEdit*>(watched));
        }
    }
    // The events are watched but not consumed, so the edits and the editor still handle focus and
    // keys themselves.
    return QDialog::eventFilter(watched, event);
}

void TfrmCreateNC1::ShowFaceWidths()
{
    const TNC1Section c = Section();
    const std::string type = Std(profileType);
    for (TNC1FacePanel& p : faces) {
        const TNC1FaceWidth w = NC1FaceWidth(c, type, p.face);
        p.lblRealHeight->setText(QString::fromStdString(GeneralNumber(w.real)));
        if (w.usable)
            p.lblUsableHeight->setText(QString::fromStdString(GeneralNumber(*w.usable)));
    }
}

void TfrmCreateNC1::ArrangeFacePanels()
{
    // Top to bottom as the section stands: "U" profiles show the bottom flange first.
    const bool u = profileType == QLatin1String("U");
    const std::array<size_t, 3> order = u ? std::array<size_t, 3>{2, 1, 0} : std::array<size_t, 3>{0, 1, 2};
    // Adding appends at the end of the layout, so all three panels have to leave it before they
    // are put back in order. Removing a widget from a layout neither deletes nor hides it. The
    // order {2, 1, 0} gives U, V, O.
    for (const TNC1FacePanel& p : faces)
        facesLayout_->removeWidget(p.pnlSection);
    for (size_t i : order)
        facesLayout_->addWidget(faces[i].pnlSection);
}

// ------------------------------------------------------------------------ the preview

void TfrmCreateNC1::BuildLayout()
{
    // A type other than exactly "I" or "U" leaves the layout and the distance labels as they were.
    if (profileType == QLatin1String("I"))
        CreateFullLayout_I(layoutSegments, Section(), Diameters());
    else if (profileType == QLatin1String("U"))
        CreateFullLayout_U(layoutSegments, Section(), Diameters());
    else
        return;
    for (TNC1FacePanel& p : faces) {
        const size_t i = FaceIndex(p.face);
        p.lblMinDistance->setText(InterfaceLine(QString::fromStdString(NC1RangeLabel(true, layoutSegments.minLabel[i]))));
        p.lblMaxDistance->setText(InterfaceLine(QString::fromStdString(NC1RangeLabel(false, layoutSegments.maxLabel[i]))));
    }
}

void TfrmCreateNC1::RebuildPending(TNC1FacePanel& p)
{
    const std::optional<double> d = FiniteNumber(p.edHoleDiameter->text());
    // Diameter 0 means that no hole has been described yet. The old pending list is left in place,
    // since Scene applies the same test before it shows it.
    if (!p.drawHolesGreen || !d || *d == 0.0)
        return;
    const std::optional<double> duplicate = FiniteNumber(p.edDuplicateMatrix->text());
    // A distance other than 0 previews the duplicate, at X 500 for a last hole at 400 and a
    // distance of 100. Otherwise -1 makes ReadMatrix take X from the edit.
    const double firstX = duplicate && *duplicate != 0.0 ? duplicateIncrementX : -1.0;
    const std::optional<TNC1HoleMatrix> m = ReadMatrix(p, firstX, false);
    if (!m)
        return;
    p.tempHoleMatrixArray = ExpandHoleMatrix(layoutSegments, Std(profileType), p.face, *m, profileLength);
}

void TfrmCreateNC1::RepaintLayout()
{
    if (DiameterTextsGiven()) {
        // The layout comes first, because RebuildPending expands the holes on it.
        BuildLayout();
        if (profileType == QLatin1String("I") || profileType == QLatin1String("U"))
            for (TNC1FacePanel& p : faces)
                RebuildPending(p);
    }
    // Only requests a paint; Qt calls PaintLayout later, once control is back in the event loop.
    pnlLAYOUT->update();
}

// Collects copies of what the drawing needs. Accepted holes always go in; pending ones need the
// flag and a diameter other than 0, which also keeps out a pending list left from earlier inputs.
TNC1PreviewScene TfrmCreateNC1::Scene() const
{
    TNC1PreviewScene s;
    s.profileType = Std(profileType);
    s.L = profileLength;
    s.layout = layoutSegments;
    for (size_t i = 0; i < faces.size(); ++i) {
        const TNC1FacePanel& p = faces[i];
        const std::optional<double> d = FiniteNumber(p.edHoleDiameter->text());
        if (p.drawHolesGreen && d && *d != 0.0)
            s.pending[i] = p.tempHoleMatrixArray;
        s.accepted[i] = p.holeMatrixArray;
    }
    return s;
}

void TfrmCreateNC1::PaintLayout(TPainter& painter)
{
    painter.SetClearColor(kNC1Background.r, kNC1Background.g, kNC1Background.b, 1.0);
    painter.ClearBuffers();
    zoomController.ApplyTransformation(painter);
    painter.SetDepthTest(false);
    if (!DiameterTextsGiven())
        return;
    painter.EnableLineSmoothing(false);
    double minX = 0.0, maxX = 0.0;
    // Only the stretch of the tube's length now in view is handed to the drawing, so its bounds
    // depend on zoom and pan.
    NC1VisibleXRange(zoomController, minX, maxX);
    SendDrawList(BuildNC1LayoutDrawing(Scene(), minX, maxX), painter);
    painter.Present();
}

void TfrmCreateNC1::FormMouseWheel(double notches, const QPointF& panelPos)
{
    double x = 0.0, y = 0.0;
    // The scene point under the pointer is set before zooming, so Zoom works with the current
    // position. If the conversion fails, the previous point stays in use.
    if (zoomController.WindowToScene(panelPos.x(), panelPos.y(), x, y))
        zoomController.UpdateMousePosition(static_cast<float>(x), static_cast<float>(y));
    zoomController.Zoom(static_cast<float>(notches), 0.001f, 10.0f);
    RepaintLayout();
}

void TfrmCreateNC1::pnlLAYOUTMouseDown(Qt::MouseButton button, const QPointF& panelPos)
{
    double x = 0.0, y = 0.0;
    // A left press starts from the position of the last mouse move, which keeps the pan's start in
    // line with the point that pnlLAYOUTMouseMove last passed on. Other buttons use the event's
    // own position.
    const QPointF at = button == Qt::LeftButton ? currMousePos_ : panelPos;
    if (zoomController.WindowToScene(at.x(), at.y(), x, y))
        zoomController.UpdateMousePosition(static_cast<float>(x), static_cast<float>(y));
    if (button == Qt::LeftButton) {
        zoomController.StartPan(static_cast<float>(x), static_cast<float>(y));
        RepaintLayout();
    }
}

void TfrmCreateNC1::pnlLAYOUTMouseMove(const QPointF& panelPos)
{
    currMousePos_ = panelPos;
    double x = 0.0, y = 0.0;
    if (zoomController.WindowToScene(panelPos.x(), panelPos.y(), x, y)) {
        zoomController.UpdateMousePosition(static_cast<float>(x), static_cast<float>(y));
        // Called on moves without a button as well; StartPan and EndPan mark where a drag begins
        // and ends.
        zoomController.Pan(static_cast<float>(x), static_cast<float>(y), 0.8f);
    }
    // Runs once after an edit has been entered, not on each move. Unlike the repaint timer it also
    // fills an empty length.
    if (!nonValidEntryAlert) {
        nonValidEntryAlert = true;
        FillEmptyInputs(true);
    }
}

void TfrmCreateNC1::pnlLAYOUTMouseUp()
{
    zoomController.EndPan();
    RepaintLayout();
}

void TfrmCreateNC1::StepLayout(float dx, bool canMove)
{
    // The arrow shows the direction asked for, even when canMove is false and the view stays where
    // it is.
    imgLeftArrow->setVisible(dx > 0.0f);
    imgRightArrow->setVisible(dx < 0.0f);
    if (canMove)
        zoomController.Move(dx, 0.0f);
    RepaintLayout();
}

// The limit is tested before the step, so a step of 1000 begun just short of profileLength is
// still made in full.
void TfrmCreateNC1::btnLeftFastClick() { StepLayout(1000.0f, zoomController.FTranslateX < profileLength); }

void TfrmCreateNC1::btnLeftSlowClick() { StepLayout(100.0f, zoomController.FTranslateX < profileLength); }

void TfrmCreateNC1::btnRightSlowClick()
{
    StepLayout(-100.0f, zoomController.FTranslateX > profileLength * zumirajZoomX / 1800.0);
}

void TfrmCreateNC1::btnRightFastClick()
{
    // The limit grows with the length and the zoom factor. For a length of 6000 the zoom is
    // multiplied by 2.4 here and by about 3.33 in the slow step, so the two buttons stop at
    // different places.
    StepLayout(-1000.0f, zoomController.FTranslateX > profileLength * zumirajZoomX / 2500.0);
}

void TfrmCreateNC1::chckRotateVisualClick()
{
    zoomController.RotateScene180();
    RepaintLayout();
}

void TfrmCreateNC1::btnResetLayoutPositionClick()
{
    nc1ViewShow = !nc1ViewShow;
    ApplyPreviewSizes();
    RedrawSoon();
}

void TfrmCreateNC1::ApplyPreviewSizes()
{
    // Compact: a preview 400 wide beside a wide text; wide: the preview takes all but
    // width / 2.5. Maximised, the preview is always wide.
    const int total = Splitter1->width();
    const int formWidth = width();
    int preview = 400;
    // For a window 1400 wide, 1400 / 2.5 is 560 and the preview gets 840.
    if (isMaximized() || !nc1ViewShow)
        preview = formWidth - static_cast<int>(std::lround(formWidth / 2.5));
    // Leaves at least 100 for the text where there is room: a splitter 900 wide allows a preview
    // of 800. The inner max keeps the upper bound from falling below 0, which std::clamp does not
    // permit.
    preview = std::clamp(preview, 0, std::max(0, total - 100));
    Splitter1->setSizes({preview, std::max(0, total - preview)});
    // setSizes does not emit splitterMoved, so the viewport has to be updated here as well.
    zoomController.SetViewport(pnlLAYOUT->width(), pnlLAYOUT->height());
}

void TfrmCreateNC1::FormResize()
{
    // Runs on each resize, so a splitter position dragged by the user lasts until the window
    // changes size.
    ApplyPreviewSizes();
    RedrawSoon();
}

void TfrmCreateNC1::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    FormResize();
}
