#include "parttools/FrameSlot.h"

#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "settings/dialogs/NumberEntry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The picture of the inputs: a grey slot with its centre, length, height and radius marked.
QPixmap SlotPicture()
{
    QPixmap pm(160, 90);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath slot;
    slot.addRoundedRect(QRectF(20, 20, 120, 50), 16, 16);
    p.fillPath(slot, QColor(0xC0, 0xC0, 0xC0));
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.drawPath(slot);
    p.drawLine(QPointF(74, 45), QPointF(86, 45));
    p.drawLine(QPointF(80, 39), QPointF(80, 51));
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1, Qt::DashLine));
    p.drawLine(QPointF(20, 80), QPointF(140, 80));
    p.drawLine(QPointF(150, 36), QPointF(150, 54));
    p.drawLine(QPointF(124, 36), QPointF(135, 25));
    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    // The captions as the edits' labels name them, centred on their marks.
    const auto caption = [&](QPointF centre, const char* english) {
        const QString text = InterfaceText(QString::fromLatin1(english));
        const double w = p.fontMetrics().horizontalAdvance(text);
        p.drawText(QPointF(std::clamp(centre.x() - w / 2, 1.0, std::max(1.0, 159.0 - w)), centre.y()), text);
    };
    caption(QPointF(80, 89), "Length");
    caption(QPointF(100, 40), "CX, CY");
    caption(QPointF(142, 16), "Radius");
    return pm;
}

} // namespace

void TframeSlot::showEvent(QShowEvent* e)
{
    if (pictureTexts_ != InterfaceTextsGeneration()) {
        imgSlot_->setPixmap(SlotPicture());
        pictureTexts_ = InterfaceTextsGeneration();
    }
    QWidget::showEvent(e);
}

QString CorrectedNumberText(const QString& text)
{
    QString t = text;
    for (;;) {
        if (ParseNumber(t) || t.trimmed() == QLatin1String("-"))
            return t;
        if (t.isEmpty())
            return QStringLiteral("0.0");
        t.chop(1);
    }
}

double CorrectedNumberValue(const QString& text) { return ParseNumber(text).value_or(0.0); }

QLabel* NewKerfZeroLabel(QWidget* parent, const char* text)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QStringLiteral("lblKerfZero"));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
    label->setPalette(p);
    label->setVisible(false);
    return label;
}

void NoDefaultButtons(QWidget* window)
{
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

void TSelectAllEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    selectAll();
}

TframeSlot::TframeSlot(TMessageReporter& reporter, QWidget* parent) : QWidget(parent), reporter_(reporter)
{
    setObjectName(QStringLiteral("frameSlot1"));
    auto* grid = new QGridLayout;
    const char* names[6] = {"edSlotCenterX", "edSlotCenterY", "edSlotLength", "edSlotHeight", "edSlotRadius", "edSlotAngle"};
    const char* labels[6] = {"CX", "CY", "Length", "Height", "Radius", "Angle"};
    for (int i = 0; i < 6; ++i) {
        auto* ed = new TSelectAllEdit(QStringLiteral("0"), this);
        ed->setObjectName(QLatin1String(names[i]));
        ed->setAlignment(Qt::AlignRight);
        edits_[static_cast<size_t>(i)] = ed;
        // Named after its edit ("lblSlotAngle"): the caption's text is the language's.
        auto* caption = new QLabel(QLatin1String(labels[i]), this);
        caption->setObjectName(QStringLiteral("lbl") + QLatin1String(names[i] + 2));
        grid->addWidget(caption, i / 2, (i % 2) * 2);
        grid->addWidget(ed, i / 2, (i % 2) * 2 + 1);
        connect(ed, &QLineEdit::textChanged, this, [this, i] { EditChanged(static_cast<TEdit>(i)); });
    }
    edSlotCenterX = edits_[EditCenterX];
    edSlotCenterY = edits_[EditCenterY];
    edSlotLength = edits_[EditLength];
    edSlotHeight = edits_[EditHeight];
    edSlotRadius = edits_[EditRadius];
    edSlotAngle = edits_[EditAngle];
    lblDegrees = new QLabel(QStringLiteral("Degrees"), this);
    lblDegrees->setObjectName(QStringLiteral("lblDegrees"));
    lblDegrees->hide();

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgSlot"));
    picture->setPixmap(SlotPicture());
    // The sketch carries its captions: a squeezed label would cut them off.
    picture->setFixedSize(picture->pixmap().deviceIndependentSize().toSize());
    imgSlot_ = picture;
    pictureTexts_ = InterfaceTextsGeneration();

    btnAdd = new QPushButton(QStringLiteral("Add slot/hole/rectangle"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnUndo = new QPushButton(QStringLiteral("Undo"), this);
    btnUndo->setObjectName(QStringLiteral("btnUndo"));
    btnResetSlots = new QPushButton(QStringLiteral("Reset"), this);
    btnResetSlots->setObjectName(QStringLiteral("btnResetSlots"));
    connect(btnAdd, &QPushButton::clicked, this, [this] {
        KreirajSlot();
        if (onAdd)
            onAdd();
    });
    connect(btnUndo, &QPushButton::clicked, this, [this] {
        if (onUndo)
            onUndo();
    });
    connect(btnResetSlots, &QPushButton::clicked, this, [this] {
        if (onReset)
            onReset();
    });

    // Add on a row of its own (its caption is the longest), Undo and Reset below it.
    auto* buttons = new QGridLayout;
    buttons->addWidget(btnAdd, 0, 0, 1, 2, Qt::AlignLeft);
    buttons->addWidget(btnUndo, 1, 0);
    buttons->addWidget(btnResetSlots, 1, 1);
    buttons->setColumnStretch(2, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(picture);
    outer->addLayout(grid);
    outer->addLayout(buttons);
}

void TframeSlot::EditChanged(TEdit e)
{
    QLineEdit* ed = Edit(e);
    const QString corrected = CorrectedNumberText(ed->text());
    if (corrected != ed->text()) {
        ed->setText(corrected); // the change it causes reports the value
        return;
    }
    if (valueChanged)
        valueChanged(e, CorrectedNumberValue(corrected));
}

TSlotInputs TframeSlot::Inputs() const
{
    const auto v = [this](TEdit e) { return CorrectedNumberValue(Edit(e)->text().trimmed()); };
    return TSlotInputs{v(EditCenterX), v(EditCenterY), v(EditLength), v(EditHeight), v(EditRadius), v(EditAngle)};
}

bool TframeSlot::KreirajSlot()
{
    const std::string refused = ::KreirajSlot(*this, Inputs(), slotArray);
    if (!refused.empty())
        reporter_.Show(TMsgKind::Warning, std::string(), refused);
    return refused.empty();
}

void TframeSlot::ResetEdits()
{
    for (QLineEdit* ed : edits_)
        ed->setText(QStringLiteral("0.00"));
}
