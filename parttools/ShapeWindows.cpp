/*
 * Builds the input window of a parametric shape from its definition and turns the typed values
 * into a part for the session. Each text change goes through BoxChanged, which keeps values_ and
 * unreadable_ in step with the edits; these share one index with the definition's boxes. The Add
 * button runs btnRedrowClick, which stops at unreadable text, then has the shape builders check
 * the values and make the contours, and passes these to HandOffPart. A hook given along with them
 * shows the tick for a moment. Add does nothing until session is set.
 */
#include "parttools/ShapeWindows.h"

#include "model/NestingSession.h"
#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "platform/WindowTexts.h"
#include "settings/dialogs/NumberEntry.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>
#include <tuple>

namespace {

// The pixmap has exactly the size of the imgAdded label, 47 x 48, so the tick is shown neither
// scaled nor cut.
QPixmap CheckMark()
{
    QPixmap pm(47, 48);
    // A new pixmap holds undefined pixels, so it has to be cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 160, 60), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(7, 26), QPointF(19, 38), QPointF(40, 10)}));
    return pm;
}

} // namespace

TFrameShapeAdded::TFrameShapeAdded(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FrameShapeAdded1"));
    // The fixed size keeps the frame's place in the button row while the tick is hidden.
    setFixedSize(76, 66);
    imgAdded = new QLabel(this);
    imgAdded->setObjectName(QStringLiteral("imgAdded"));
    imgAdded->setGeometry(14, 9, 47, 48);
    imgAdded->setPixmap(CheckMark());
    imgAdded->hide();
    timerAdded = new QTimer(this);
    timerAdded->setObjectName(QStringLiteral("timerAdded"));
    timerAdded->setInterval(1500);
    connect(timerAdded, &QTimer::timeout, this, [this] { timerAddedTimer(); });
}

void TFrameShapeAdded::ShowAdded()
{
    imgAdded->show();
    // A running timer is not restarted: with adds at 0 and 1000 ms the tick still goes at 1500 ms.
    if (!timerAdded->isActive())
        timerAdded->start();
}

void TFrameShapeAdded::timerAddedTimer()
{
    // A QTimer repeats by default; stopping it also lets the next ShowAdded start a full interval.
    timerAdded->stop();
    imgAdded->hide();
}

// Throws std::out_of_range, by way of ShapeDefinition, for a shape outside 1 to 19.
TfrmShape::TfrmShape(int shape, TMessageReporter& reporter, QWidget* parent)
    : QDialog(parent), shape_(shape), reporter_(reporter)
{
    const TShapeDefinition& def = ShapeDefinition(shape);
    setObjectName(QStringLiteral("frmShape%1").arg(shape));
    setWindowTitle(QStringLiteral("Shape %1").arg(shape));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    if (def.whiteBackground) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
        setAutoFillBackground(true);
    }
    // The zeros match the starting texts "0" and "0.0", which raise no BoxChanged because the
    // signal is connected after the text is set.
    values_.assign(def.boxes.size(), 0.0);
    unreadable_.assign(def.boxes.size(), false);

    // The boxes are laid out in their order, so that Tab moves through them as they are
    // shown: a box outside a group that follows a group starts a new block below it.
    auto* outer = new QVBoxLayout(this);
    QFormLayout* plain = nullptr;
    std::map<std::string, QFormLayout*> groups;
    for (size_t i = 0; i < def.boxes.size(); ++i) {
        const TShapeBox& b = def.boxes[i];
        auto* ed = new QLineEdit(QLatin1String(b.count ? "0" : "0.0"), this);
        ed->setObjectName(QLatin1String(b.name));
        ed->setAlignment(Qt::AlignRight);
        boxes_[b.name] = ed;
        boxOrder_.push_back(ed);
        QFormLayout* into = nullptr;
        if (b.group) {
            // A reference into the map, so the layout made below is stored for later boxes. A
            // group name that comes up again adds to its first group box.
            auto& g = groups[b.group];
            if (!g) {
                auto* box = new QGroupBox(QLatin1String(b.group), this);
                g = new QFormLayout(box);
                outer->addWidget(box);
            }
            into = g;
            plain = nullptr;
        } else {
            if (!plain) {
                plain = new QFormLayout;
                outer->addLayout(plain);
            }
            into = plain;
        }
        into->addRow(QLatin1String(b.label), ed);
        connect(ed, &QLineEdit::textChanged, this, [this, i](const QString& t) { BoxChanged(i, t); });
    }
    // Shape 10 shows its overall size in two read-only fields. They are in neither boxes_ nor
    // boxOrder_, so they take no part in the checks or the build.
    if (shape == 10) {
        auto* sums = new QFormLayout;
        for (auto [field, name, label] : {std::tuple{&edWidth10, "edWidth", "Width"}, std::tuple{&edHeight10, "edHeight", "Height"}}) {
            *field = new QLineEdit(QStringLiteral("0.0"), this);
            (*field)->setObjectName(QLatin1String(name));
            (*field)->setReadOnly(true);
            (*field)->setAlignment(Qt::AlignRight);
            QPalette pal = (*field)->palette();
            pal.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
            (*field)->setPalette(pal);
            sums->addRow(QLatin1String(label), *field);
        }
        outer->addLayout(sums);
    }
    auto* row = new QHBoxLayout;
    btnRedrow = new QPushButton(QStringLiteral("Add"), this);
    btnRedrow->setObjectName(QLatin1String(shape == 1 ? "btnAdd" : "btnRedrow"));
    btnRedrow->setFixedSize(105, 46);
    FrameShapeAdded1 = new TFrameShapeAdded(this);
    row->addWidget(btnRedrow);
    row->addWidget(FrameShapeAdded1);
    row->addStretch();
    outer->addLayout(row);
    connect(btnRedrow, &QPushButton::clicked, this, [this] { btnRedrowClick(); });
    // FormCreate: the size is fixed, at least the designed client area, and as large as
    // the captions of the language in use need.
    adjustSize();
    FitFixedSizeToTexts(this, QSize(def.clientWidth, def.clientHeight));
}

// Gives nullptr for a name that is not in the shape's definition.
QLineEdit* TfrmShape::Box(const std::string& name) const
{
    const auto it = boxes_.find(name);
    return it == boxes_.end() ? nullptr : it->second;
}

// An unreadable text leaves the last readable number in values_: replacing 12 by "-" keeps 12
// there, and only unreadable_ tells that it is out of date.
void TfrmShape::BoxChanged(size_t index, const QString& text)
{
    const TShapeBox& b = ShapeDefinition(shape_).boxes[index];
    std::optional<double> value;
    if (b.count) {
        if (const auto v = ParseInteger(text))
            value = static_cast<double>(*v);
    } else {
        value = ParseNumber(text);
    }
    // A text on its way to a number ("-", "1.") is no number yet: the box shows it in red
    // and Add names it, but typing goes on undisturbed.
    unreadable_[index] = !value;
    QLineEdit* ed = boxOrder_[index];
    QPalette pal = ed->palette();
    pal.setColor(QPalette::Text, value ? palette().color(QPalette::Text) : QColor(200, 0, 0));
    ed->setPalette(pal);
    if (!value)
        return;
    values_[index] = *value;
    if (shape_ == 10) {
        if (index == 0 && edWidth10)
            edWidth10->setText(FormatGeneral(values_[0]));
        // The height is the sum of boxes 1 and 3: 30 and 20 give 50. If the other box is
        // unreadable at that moment, its last readable value counts.
        if ((index == 1 || index == 3) && edHeight10)
            edHeight10->setText(FormatGeneral(values_[1] + values_[3]));
    }
}

void TfrmShape::btnRedrowClick()
{
    if (!session)
        return;
    // The session's own reporter takes precedence over the one given to the constructor.
    TMessageReporter* reporter = session->reporter ? session->reporter : &reporter_;
    const TShapeDefinition& def = ShapeDefinition(shape_);
    // This has to come before the value checks, which would otherwise pass an outdated number.
    // Only the first unreadable box is reported, and it gets the focus.
    for (size_t i = 0; i < unreadable_.size(); ++i)
        if (unreadable_[i]) {
            reporter->Show(TMsgKind::Error, std::string(),
                           InterfaceFormat(std::string(def.boxes[i].count ? "'%1' is not a valid integer value (%2)"
                                                                          : "'%1' is not a valid floating point value (%2)"),
                                           {boxOrder_[i]->text().toStdString(), BoxTitle(def.boxes[i])}));
            boxOrder_[i]->setFocus();
            return;
        }
    // MakeShapeContours repeats these box checks but fails them silently, so the message has to be
    // shown here.
    if (const std::string m = ShapeValuesFault(shape_, values_); !m.empty()) {
        reporter->Show(TMsgKind::Warning, std::string(), m);
        return;
    }
    TShapeBuild built;
    // On failure the user has already been told through reporter, so nothing more is shown.
    if (!MakeShapeContours(shape_, values_, session->ARC_POINTS_DISTANCE, reporter, built))
        return;
    // A part that no turn fits onto the sheet is added only when the user wants it anyway
    // (another sheet may still take it). An outline sheet has no such simple measure.
    if (session->irregularSheet.empty()) {
        // A 300 x 100 part on a 150 x 400 sheet fits after a quarter turn and raises no question;
        // nor does a session with no sheet chosen.
        const std::string question =
            ShapeSheetFitQuestion(shape_, built.contours, session->sheetWidth, session->sheetHeight);
        if (!question.empty()
            && reporter->Show(TMsgKind::Question, std::string(), question, TMsgButtons::OkCancel) != TMsgResult::Ok)
            return;
    }
    // Set only once the part is accepted; a refused or failed Add leaves the previous value.
    holesCenterDistance = built.holesCenterDistance;
    // A copy, so that handOffHooks itself stays as its owner set it; a showAdded in it is replaced
    // for this call.
    TPartHandOffHooks hooks = handOffHooks;
    hooks.showAdded = [this] { FrameShapeAdded1->ShowAdded(); };
    HandOffPart(*session, ShapeItemName(shape_), built.contours, hooks);
}
