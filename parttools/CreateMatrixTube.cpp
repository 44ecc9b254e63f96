/*
 * Lays copies of one template slot out as a grid on a tube face and keeps the growing slot list.
 * SetSlotArray supplies the list and the template, and must come first, because adding and
 * duplicating do nothing on an empty list. The edit fields feed the numeric members through
 * textChanged, and both Add and Duplicate end in AppendGrid, which checks the limit, appends the
 * copies and notifies OnMatrixDataUpdate. incrementCenterX holds the X reached by the chain of
 * duplicates; it falls back to lCenterX when the face, first hole or gap changes.
 */
#include "parttools/CreateMatrixTube.h"

#include "parttools/FrameSlot.h"
#include "parttools/TubeSlotList.h"
#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "settings/dialogs/NumberEntry.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The caption goes through InterfaceText before it is shown, while the axis letter is shown as it
// stands.
struct TFaceLook {
    const char* caption;
    QColor colour;
    const char* axis;
    bool pictureAtTop;
};

// The index is the face number, and the picture arrays below rely on the same order, so a
// reordering here must be repeated there.
const std::array<TFaceLook, 4> FaceLooks{{
    {"U - section", QColor(0x33, 0x99, 0xFF), "Z", false},
    {"V - section", QColor(0xFF, 0xFF, 0x91), "Y", false},
    {"O - section", QColor(0xB1, 0x64, 0xFF), "Z", true},
    {"H - section", QColor(0xE0, 0x91, 0x56), "Y", true},
}};

// The tube's cross-section with the face drawn thick in its colour: U at the bottom, V on
// the right, O at the top, H on the left.
QPixmap FacePicture(int face)
{
    QPixmap pm(90, 60);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(15, 10, 60, 40);
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawRoundedRect(body, 6, 6);
    p.setPen(QPen(FaceLooks[static_cast<size_t>(face)].colour.darker(120), 6, Qt::SolidLine, Qt::RoundCap));
    // The 8 units cut from each end exceed the corner radius of 6, which keeps the thick line on
    // the straight part of the side. For U it runs from x 23 to x 67 at y 50.
    switch (face) {
    case FaceU: p.drawLine(body.bottomLeft() + QPointF(8, 0), body.bottomRight() - QPointF(8, 0)); break;
    case FaceV: p.drawLine(body.topRight() + QPointF(0, 8), body.bottomRight() - QPointF(0, 8)); break;
    case FaceO: p.drawLine(body.topLeft() + QPointF(8, 0), body.topRight() - QPointF(8, 0)); break;
    default: p.drawLine(body.topLeft() + QPointF(0, 8), body.bottomLeft() - QPointF(0, 8)); break;
    }
    return pm;
}

} // namespace

void TranslateSlotPoints(TockePatternsLayouts& pts, double dx, double dy)
{
    for (TTocka& p : pts) {
        p.X += dx;
        p.Y += dy;
    }
}

TfrmCreateMatrixTube::TfrmCreateMatrixTube(TMessageReporter& reporter, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), reporter_(reporter)
{
    setObjectName(QStringLiteral("frmCreateMatrixTube"));
    setWindowTitle(QStringLiteral("Create matrix"));

    auto* section = new QFrame(this);
    section->setObjectName(QStringLiteral("pnlSection"));
    section->setAutoFillBackground(true);
    lblCurrentSection = new QLabel(QStringLiteral("U - section:"), section);
    lblCurrentSection->setObjectName(QStringLiteral("lblCurrentSection"));
    auto* top = new QVBoxLayout;
    auto* bottom = new QVBoxLayout;
    // Works on the addresses of the member pointers, because the labels are created here. The
    // pictures array below copies those pointers and so must come after this loop.
    for (auto [field, name] : {std::pair{&imgSectionU, "imgSectionU"}, std::pair{&imgSectionV, "imgSectionV"},
                               std::pair{&imgSectionO, "imgSectionO"}, std::pair{&imgSectionH, "imgSectionH"}}) {
        *field = new QLabel(section);
        (*field)->setObjectName(QLatin1String(name));
    }
    QLabel* pictures[4] = {imgSectionU, imgSectionV, imgSectionO, imgSectionH};
    for (int f = 0; f < 4; ++f) {
        QLabel* img = pictures[f];
        img->setPixmap(FacePicture(f));
        (FaceLooks[static_cast<size_t>(f)].pictureAtTop ? top : bottom)->addWidget(img, 0, Qt::AlignHCenter);
    }

    const auto edit = [this](const char* name, const char* text) {
        auto* ed = new TSelectAllEdit(QLatin1String(text), this);
        ed->setObjectName(QLatin1String(name));
        ed->setAlignment(Qt::AlignRight);
        return ed;
    };
    edColumns = edit("edColumns", "1");
    edRows = edit("edRows", "1");
    edHDistance = edit("edHDistance", "0.0");
    edVDistance = edit("edVDistance", "0.0");
    edHoleDiameter = edit("edHoleDiameter", "0.0");
    edFirstHoleX = edit("edFirstHoleX", "0.0");
    edFirstHoleY = edit("edFirstHoleY", "0.0");
    edDuplicateMatrix = edit("edDuplicateMatrix", "0.0");
    // These three fields are filled by SetFirstHole. Disabling them stops typing but not
    // textChanged, so the X and Y handlers still run when the text is set from code.
    edHoleDiameter->setEnabled(false);
    edFirstHoleX->setEnabled(false);
    edFirstHoleY->setEnabled(false);
    labelVariableAxis = new QLabel(QStringLiteral("Z"), this);
    labelVariableAxis->setObjectName(QStringLiteral("labelVariableAxis"));

    const auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QLatin1String(text), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnAddMatrix = button("btnAddMatrix", "Add matrix");
    btnDuplicateMatrix = button("btnDuplicateMatrix", "Duplicate");
    btnReset = button("btnReset", "Reset");
    btnUndo = button("btnUndo", "\u21B6");
    btnUndo->setToolTip(QStringLiteral("Undo"));
    btnOK = button("btnOK", "Ok");
    btnDuplicateMatrix->setEnabled(false);
    btnUndo->hide();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Columns"), edColumns);
    form->addRow(QStringLiteral("Rows"), edRows);
    form->addRow(QStringLiteral("H-distance"), edHDistance);
    form->addRow(QStringLiteral("V-distance"), edVDistance);
    form->addRow(QStringLiteral("Diameter"), edHoleDiameter);
    form->addRow(new QLabel(QStringLiteral("Matrix bottom left hole position:"), this));
    form->addRow(QStringLiteral("X"), edFirstHoleX);
    form->addRow(labelVariableAxis, edFirstHoleY);
    auto* duplicate = new QHBoxLayout;
    duplicate->addWidget(edDuplicateMatrix);
    duplicate->addWidget(btnDuplicateMatrix);
    auto* actions = new QHBoxLayout;
    actions->addWidget(btnAddMatrix);
    actions->addWidget(btnUndo);
    actions->addWidget(btnReset);
    actions->addStretch();
    actions->addWidget(btnOK);

    auto* sectionLayout = new QVBoxLayout(section);
    sectionLayout->addWidget(lblCurrentSection);
    sectionLayout->addLayout(top);
    sectionLayout->addLayout(form);
    sectionLayout->addLayout(duplicate);
    sectionLayout->addLayout(bottom);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(section);
    outer->addLayout(actions);

    // The handlers are connected after the fields have their starting texts, so those texts
    // trigger nothing; showEvent reads the two counts instead.
    connect(edColumns, &QLineEdit::textChanged, this, [this] { ReadInteger(edColumns, lColumns); });
    connect(edRows, &QLineEdit::textChanged, this, [this] { ReadInteger(edRows, lRows); });
    connect(edHDistance, &QLineEdit::textChanged, this, [this] { ReadNumber(edHDistance, lHorizontalDistance); });
    connect(edVDistance, &QLineEdit::textChanged, this, [this] { ReadNumber(edVDistance, lVerticalDistance); });
    // Duplicates are measured from the first hole, so a new X restarts their chain there.
    connect(edFirstHoleX, &QLineEdit::textChanged, this, [this] {
        ReadNumber(edFirstHoleX, lCenterX);
        incrementCenterX = lCenterX;
    });
    connect(edFirstHoleY, &QLineEdit::textChanged, this, [this] { ReadNumber(edFirstHoleY, lCenterY); });
    connect(edDuplicateMatrix, &QLineEdit::textChanged, this, [this] {
        ReadNumber(edDuplicateMatrix, lDuplicateDistance);
        incrementCenterX = lCenterX;
    });
    connect(btnAddMatrix, &QPushButton::clicked, this, [this] { AddSlotMatrix(); });
    connect(btnDuplicateMatrix, &QPushButton::clicked, this, [this] { DuplicateSlotMatrix(); });
    connect(btnUndo, &QPushButton::clicked, this, [this] { btnUndoClick(); });
    connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

    // No face has the number -1, so the call below counts as a face change. Within a constructor
    // it runs this class's own version, even when a derived window is being built.
    prevSelectedSection = -1;
    UpdateMatrixForm(FaceU);
}

// Empty or invalid text leaves the previous value in place. Zero and negative numbers are accepted
// here; AppendGrid treats them as an empty grid.
void TfrmCreateMatrixTube::ReadInteger(QLineEdit* ed, int& into)
{
    const QString t = ed->text().trimmed();
    if (t.isEmpty())
        return; // being typed
    const auto v = ParseInteger(t);
    // The range is checked before the cast: 3000000000, for instance, parses as an integer but
    // does not fit an int, so it is reported as invalid.
    if (!v || *v < INT32_MIN || *v > INT32_MAX) {
        reporter_.Show(TMsgKind::Error, std::string(), InterfaceFormat(std::string("'%1' is not a valid integer value."), {t.toStdString()}));
        return;
    }
    into = static_cast<int>(*v);
}

void TfrmCreateMatrixTube::ReadNumber(QLineEdit* ed, double& into)
{
    const QString t = ed->text().trimmed();
    if (t.isEmpty())
        return; // being typed
    const auto v = ParseNumber(t);
    if (!v) {
        reporter_.Show(TMsgKind::Error, std::string(), InterfaceFormat(std::string("'%1' is not a valid floating point value."), {t.toStdString()}));
        return;
    }
    into = *v;
}

// Keeps the template apart from the list, so later grids start from its points whatever the list
// holds. The last member of every copied slot is set to false.
void TfrmCreateMatrixTube::SetSlotArray(const TSlots& ASlotsDraw, const TSlot& AFirstSlot)
{
    LFirstSlot = AFirstSlot;
    LSlotsDraw.clear();
    LSlotsDraw.reserve(ASlotsDraw.size());
    for (const TSlot& s : ASlotsDraw)
        LSlotsDraw.push_back(TSlot{s.slotPoints, s.tubeSegment, false});
}

// Setting the texts runs the handlers that update lCenterX, lCenterY and incrementCenterX, so the
// members hold the numbers as formatted in the fields. The diameter has no handler and is display
// only.
void TfrmCreateMatrixTube::SetFirstHole(double x, double y, double diameter)
{
    edFirstHoleX->setText(FormatGeneral(x));
    edFirstHoleY->setText(FormatGeneral(y));
    edHoleDiameter->setText(FormatGeneral(diameter));
}

void TfrmCreateMatrixTube::UpdateMatrixForm(int ACurrentSection)
{
    // Out-of-range sections go to the nearest face: -1 becomes 0 and 4 becomes 3.
    const int face = std::clamp(ACurrentSection, 0, 3);
    if (face != prevSelectedSection)
        ResetDuplicate();
    LCurrentSection = face;
    ShowFaceLook(face);
    prevSelectedSection = face;
}

// Accepts a number outside 0 to 3 as "no face": both texts are emptied, the panel takes the button
// colour and all four pictures are hidden.
void TfrmCreateMatrixTube::ShowFaceLook(int face)
{
    const bool none = face < 0 || face > 3;
    const TFaceLook* look = none ? nullptr : &FaceLooks[static_cast<size_t>(face)];
    lblCurrentSection->setText(none ? QString() : InterfaceText(QString::fromLatin1(look->caption)));
    labelVariableAxis->setText(none ? QString() : QLatin1String(look->axis));
    // The panel is found by its object name and used without a null check, so the name must match
    // the one set in the constructor.
    auto* section = findChild<QFrame*>(QStringLiteral("pnlSection"));
    QPalette pal = section->palette();
    pal.setColor(QPalette::Window, none ? palette().color(QPalette::Button) : look->colour);
    section->setPalette(pal);
    QLabel* pictures[4] = {imgSectionU, imgSectionV, imgSectionO, imgSectionH};
    for (int f = 0; f < 4; ++f)
        pictures[f]->setVisible(f == face);
}

// Rows on O and H run towards smaller Y, on the other faces towards larger Y. With a V-distance of
// 30, three rows lie at 0, -30 and -60 on O, and at 0, 30 and 60 on U.
double TfrmCreateMatrixTube::RowSign() const
{
    return LCurrentSection == FaceO || LCurrentSection == FaceH ? -1.0 : 1.0;
}

std::string TfrmCreateMatrixTube::SlotLimitText() const { return SlotLimitMessage(slotLimit); }

// Ends the chain of duplicates; AppendGrid enables the button again.
void TfrmCreateMatrixTube::ResetDuplicate()
{
    btnDuplicateMatrix->setEnabled(false);
    incrementCenterX = lCenterX;
}

// Appends lColumns by lRows copies of the template, shifted by dx. Without withOrigin the cell at
// column 0, row 0 is left out, because the template already occupies it.
void TfrmCreateMatrixTube::AppendGrid(double dx, bool withOrigin)
{
    // The product is formed in 64 bits, since two large int counts could overflow. A grid of 3
    // columns and 2 rows has 6 cells, giving 5 copies without the origin and 6 with it.
    const int64_t cells = lColumns > 0 && lRows > 0 ? static_cast<int64_t>(lColumns) * lRows : 0;
    const int64_t copies = std::max<int64_t>(0, cells - (withOrigin ? 0 : 1));
    // The limit is tested for the whole grid before anything changes, so a refused grid leaves the
    // list, the undo count and the buttons as they were.
    if (static_cast<int64_t>(LSlotsDraw.size()) + copies > slotLimit) {
        reporter_.Show(TMsgKind::Warning, std::string(), SlotLimitText());
        return;
    }
    const double rowSign = RowSign();
    // Counts only this grid, which is what btnUndoClick takes off the end of the list.
    lLastMatrixCount = 0;
    for (int i = 0; i < lColumns; ++i)
        for (int j = 0; j < lRows; ++j) {
            if (i == 0 && j == 0 && !withOrigin)
                continue;
            TSlot s{LFirstSlot.slotPoints, LCurrentSection, false};
            // Each copy starts from the template's own points, so offsets do not add up from one
            // cell to the next. Column 2 with an H-distance of 50 and dx 170 is shifted by 270.
            TranslateSlotPoints(s.slotPoints, dx + i * lHorizontalDistance, rowSign * j * lVerticalDistance);
            LSlotsDraw.push_back(std::move(s));
            ++lLastMatrixCount;
        }
    if (OnMatrixDataUpdate)
        OnMatrixDataUpdate();
    btnUndo->show();
    btnAddMatrix->setEnabled(false);
    btnDuplicateMatrix->setEnabled(true);
}

void TfrmCreateMatrixTube::AddSlotMatrix()
{
    if (LSlotsDraw.empty())
        return;
    // While Add is offered the template itself is already in the list.
    AppendGrid(0.0, !btnAddMatrix->isEnabled());
}

// Places another whole grid to the right of the previous one, for positive distances. The position
// is advanced first because AppendGrid needs the new offset.
void TfrmCreateMatrixTube::DuplicateSlotMatrix()
{
    if (LSlotsDraw.empty())
        return;
    const double before = incrementCenterX;
    // With 3 columns, an H-distance of 50 and a gap of 20, the step is 170, so successive
    // duplicates lie 170, 340 and 510 from the first hole.
    incrementCenterX += lColumns * lHorizontalDistance + lDuplicateDistance;
    const size_t count = LSlotsDraw.size();
    AppendGrid(incrementCenterX - lCenterX, !btnAddMatrix->isEnabled());
    // An unchanged list size is the only sign of a refusal, as AppendGrid returns nothing.
    if (LSlotsDraw.size() == count)
        incrementCenterX = before; // refused: the next duplicate goes where this one would have
}

// Takes back the last grid only: the count is cleared and the button hidden, so there is no second
// step.
void TfrmCreateMatrixTube::btnUndoClick()
{
    // At least one slot is kept, so the template survives. With 6 slots of which 5 were added
    // last, 1 remains; with 12 and 6, 6 remain. The comparison before the subtraction prevents the
    // unsigned size from wrapping.
    const size_t keep = std::max<size_t>(1, LSlotsDraw.size() > static_cast<size_t>(lLastMatrixCount)
                                                ? LSlotsDraw.size() - static_cast<size_t>(lLastMatrixCount)
                                                : 0);
    // Guards against an empty list, which resize(1) would otherwise fill with a blank slot.
    if (LSlotsDraw.size() > keep)
        LSlotsDraw.resize(keep);
    lLastMatrixCount = 0;
    if (OnMatrixDataUpdate)
        OnMatrixDataUpdate();
    btnUndo->hide();
}

// Changed texts reach the numeric members through their handlers. The slots already in the list
// and the first hole stay as they are.
void TfrmCreateMatrixTube::btnResetClick()
{
    edColumns->setText(QStringLiteral("1"));
    edRows->setText(QStringLiteral("1"));
    edHDistance->setText(QStringLiteral("0"));
    edVDistance->setText(QStringLiteral("0"));
    edDuplicateMatrix->setText(QStringLiteral("0"));
    incrementCenterX = lCenterX;
    btnDuplicateMatrix->setEnabled(false);
}

// Closing goes through closeEvent, which ends the chain of duplicates; the slot list is left
// untouched.
void TfrmCreateMatrixTube::btnOKClick() { close(); }

void TfrmCreateMatrixTube::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    edColumns->setFocus();
    // Gives the counts their values from the starting texts, which were set before the handlers
    // existed.
    ReadInteger(edColumns, lColumns);
    ReadInteger(edRows, lRows);
    incrementCenterX = lCenterX;
}

// The window object may be shown again after closing, so the duplicate state is cleared here and
// not carried into the next use.
void TfrmCreateMatrixTube::closeEvent(QCloseEvent* e)
{
    ResetDuplicate();
    QWidget::closeEvent(e);
}
