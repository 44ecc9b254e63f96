/*
 * Asks the user for import settings through three modal forms and carries the answers back to the
 * library. Each TQtImportDialogs method builds a form on the stack, fills it from the caller's
 * values, runs it with exec() and writes back after acceptance. A cancelled form leaves the
 * caller's values as they were. Nothing is remembered between calls here, so a lasting choice such
 * as "apply to all" has to be kept by the caller.
 */
#include "app/ImportDialogsQt.h"

#include "platform/WindowTexts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QPainter>
#include <QPixmap>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmUnitMeasureDlg::TfrmUnitMeasureDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUnitMeasureDlg"));
    setWindowTitle(QStringLiteral("Measurement unit"));
    auto* layout = new QVBoxLayout(this);
    lblCurrentDXFFileName = new QLabel(this);
    lblCurrentDXFFileName->setObjectName(QStringLiteral("lblCurrentDXFFileName"));
    layout->addWidget(lblCurrentDXFFileName);
    auto* group = new QGroupBox(QStringLiteral("This file is unitless, please specify measurement unit inside:"), this);
    group->setObjectName(QStringLiteral("rgMeasurementUnits"));
    auto* groupLayout = new QVBoxLayout(group);
    // Radio buttons with the same parent exclude each other, so sharing the group box is what
    // makes this a choice of one.
    rbMillimeters = new QRadioButton(QStringLiteral("millimeters"), group);
    rbInches = new QRadioButton(QStringLiteral("inches"), group);
    rbMillimeters->setChecked(true);
    groupLayout->addWidget(rbMillimeters);
    groupLayout->addWidget(rbInches);
    layout->addWidget(group);
    chckApplyToAllDXF = new QCheckBox(QStringLiteral("Apply to all files"), this);
    chckApplyToAllDXF->setObjectName(QStringLiteral("chckApplyToAllDXF"));
    layout->addWidget(chckApplyToAllDXF);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    // Enter accepts the form, with millimeters as the answer if nothing was changed.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

// The numbers match those ChooseDxfUnit reads and writes in unitIndex: 0 for millimeters, 1 for
// inches.
int TfrmUnitMeasureDlg::UnitIndex() const { return rbInches->isChecked() ? 1 : 0; }

TfrmRenamePieceMarkCodeDlg::TfrmRenamePieceMarkCodeDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRenamePieceMarkCodeDlg"));
    setWindowTitle(QStringLiteral("Piecemark code"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Rename piecemark code:"), this));
    edPieceMarkCode = new QLineEdit(this);
    edPieceMarkCode->setObjectName(QStringLiteral("edPieceMarkCode"));
    // The limit holds for setText as well as for typing: a code of 25 characters appears as its
    // first 20, and Ok returns those 20.
    edPieceMarkCode->setMaxLength(20);
    layout->addWidget(edPieceMarkCode);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* cancelAll = new QPushButton(QStringLiteral("Cancel All"), this);
    cancelAll->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(cancelAll);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancelAll, &QPushButton::clicked, this, [this] {
        // reject() gives the same result code as Cancel, so this flag is what lets RenamePieceMark
        // tell the two buttons apart.
        cancelForAll = true;
        reject();
    });
    FitFixedSizeToTexts(this, sizeHint()); // wider for a longer caption of another language
}

void TfrmRenamePieceMarkCodeDlg::showEvent(QShowEvent* event)
{
    // Cleared at each showing, so that an earlier "Cancel All" on the same form is not reported
    // again.
    cancelForAll = false;
    QDialog::showEvent(event);
}

bool TQtImportDialogs::ChooseDxfUnit(const std::string& fileName, vltp::TUnitChoice& choice)
{
    TfrmUnitMeasureDlg dlg(parent_);
    dlg.lblCurrentDXFFileName->setText(QString::fromStdString(fileName));
    // Any index other than 1 selects millimeters: a value of 5 comes in as millimeters and goes
    // back as 0 on Ok.
    dlg.rbMillimeters->setChecked(choice.unitIndex != 1);
    // This line moves the choice to inches. Unchecking the checked button of an exclusive group
    // has no effect, so the line above cannot do it alone; checking this one releases the other.
    dlg.rbInches->setChecked(choice.unitIndex == 1);
    dlg.chckApplyToAllDXF->setChecked(choice.applyToAll);
    // Escape and the window's close button end here too, before choice is touched.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    choice.unitIndex = dlg.UnitIndex();
    choice.applyToAll = dlg.chckApplyToAllDXF->isChecked();
    return true;
}

vltp::TPieceMarkAnswer TQtImportDialogs::RenamePieceMark(std::string& code)
{
    TfrmRenamePieceMarkCodeDlg dlg(parent_);
    dlg.edPieceMarkCode->setText(QString::fromStdString(code));
    if (dlg.exec() == QDialog::Accepted) {
        // The code is replaced on Ok alone, and without a check: an emptied edit returns an empty
        // code.
        code = dlg.edPieceMarkCode->text().toStdString();
        return vltp::TPieceMarkAnswer::Ok;
    }
    // Closing the form without a button counts as Cancel for this one piece mark, because the flag
    // is still false.
    return dlg.cancelForAll ? vltp::TPieceMarkAnswer::CancelAll : vltp::TPieceMarkAnswer::Cancel;
}

namespace {

// The picture of the tube kind: a rounded square section or a ring.
QPixmap TubePicture(int index)
{
    // The pixmap starts with undefined content, so it is filled before anything is painted on it.
    QPixmap pm(96, 96);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 2));
    p.setBrush(QColor(190, 190, 200));
    if (index == 0) {
        // The hollow is a white shape painted over the grey one, so the outer shape must come
        // first. The inner rectangle is inset by 8 on each side, 72 x 56 against 56 x 40, which
        // draws a wall 8 pixels thick.
        p.drawRoundedRect(QRectF(12, 20, 72, 56), 10, 10);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(20, 28, 56, 40), 5, 5);
    } else {
        // Both circles are centred on (48, 48), the middle of the picture. Diameters of 68 and 48
        // leave a ring 10 pixels wide.
        p.drawEllipse(QRectF(14, 14, 68, 68));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(24, 24, 48, 48));
    }
    return pm;
}

// Gives the edit its parent at once, so it is owned before a layout takes it, and an object name
// by which it can be found.
QLineEdit* NamedEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TfrmTubePipeParameters::TfrmTubePipeParameters(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTubePipeParameters"));
    setWindowTitle(QStringLiteral("Tube/pipe layout parameters"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    lblFileName = new QLabel(this);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    layout->addWidget(lblFileName);

    auto* row = new QHBoxLayout;
    auto* form = new QFormLayout;
    edProfileType = NamedEdit(this, "edProfileType");
    // The user can't change the profile type, so it returns to the caller as it came.
    edProfileType->setReadOnly(true);
    edQuantity = NamedEdit(this, "edQuantity");
    // A validator restrains typing, not setText: a typed 2500 is refused, while the quantity
    // filled in by EditTubePipeParameters is shown as received, even if empty or out of range. The
    // edit owns the validator.
    edQuantity->setValidator(new QIntValidator(1, 2000, edQuantity));
    edCodeName = NamedEdit(this, "edCodeName");
    edLength = NamedEdit(this, "edLength");
    edHeight = NamedEdit(this, "edHeight");
    edWidth = NamedEdit(this, "edWidth");
    edTubeThickness = NamedEdit(this, "edTubeThickness");
    edEdgeRadius = NamedEdit(this, "edEdgeRadius");
    edDiameter = NamedEdit(this, "edDiameter");
    form->addRow(QStringLiteral("Profile type:"), edProfileType);
    form->addRow(QStringLiteral("Quantity:"), edQuantity);
    form->addRow(QStringLiteral("Code name:"), edCodeName);
    form->addRow(QStringLiteral("*Length:"), edLength);
    form->addRow(QStringLiteral("Height:"), edHeight);
    form->addRow(QStringLiteral("Width:"), edWidth);
    form->addRow(QStringLiteral("Thickness:"), edTubeThickness);
    form->addRow(QStringLiteral("Edge radius:"), edEdgeRadius);
    form->addRow(QStringLiteral("Diameter:"), edDiameter);
    row->addLayout(form);

    auto* side = new QVBoxLayout;
    lblTubeType = new QLabel(QStringLiteral("Tube type"), this);
    lblTubeType->setObjectName(QStringLiteral("lblTubeType"));
    tubeImage = new QLabel(this);
    tubeImage->setObjectName(QStringLiteral("tubeImage"));
    side->addWidget(lblTubeType);
    side->addWidget(tubeImage);
    side->addStretch();
    row->addLayout(side);
    layout->addLayout(row);

    auto* full = new QHBoxLayout;
    full->addWidget(new QLabel(QStringLiteral("*Machining End Position On Long Axis"), this));
    lblTubeFullLength = new QLabel(this);
    lblTubeFullLength->setObjectName(QStringLiteral("lblTubeFullLength"));
    // Grey marks a value for information: it is a label, and EditTubePipeParameters does not read
    // it back.
    lblTubeFullLength->setStyleSheet(QStringLiteral("color: grey"));
    full->addWidget(lblTubeFullLength);
    full->addStretch();
    layout->addLayout(full);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Any text but "Rect.Tube" means a pipe, so the form starts in the pipe state. The call comes
    // before the size is taken, so that sizeHint() includes the 96 x 96 picture.
    SetTubeType(QStringLiteral("Tube type"));
    FitFixedSizeToTexts(this, sizeHint()); // wider for a longer caption of another language
}

void TfrmTubePipeParameters::SetTubeType(const QString& type)
{
    lblTubeType->setText(type);
    // The comparison is exact and case-sensitive. "Rect.Tube" gives the tube, while "rect.tube" or
    // an empty string gives the pipe.
    const bool pipe = type != QStringLiteral("Rect.Tube");
    imageIndex_ = pipe ? 1 : 0;
    tubeImage->setPixmap(TubePicture(imageIndex_));
    tubeImage->setToolTip(pipe ? QStringLiteral("metal-pipe") : QStringLiteral("rectangle-tube"));
    // Length, thickness, quantity and code name apply to both kinds and stay enabled. A disabled
    // edit keeps its text, so switching the kind loses nothing.
    edDiameter->setEnabled(pipe);
    edHeight->setEnabled(!pipe);
    edWidth->setEnabled(!pipe);
    edEdgeRadius->setEnabled(!pipe);
}

bool TQtImportDialogs::EditTubePipeParameters(vltp::TTubePipeParameters& v)
{
    TfrmTubePipeParameters dlg(parent_);
    // All values travel as text in both directions, so no rounding or change of decimal separator
    // happens in this form.
    auto q = [](const std::string& s) { return QString::fromStdString(s); };
    dlg.lblFileName->setText(q(v.fileName));
    dlg.edProfileType->setText(q(v.profileType));
    dlg.edQuantity->setText(q(v.quantity));
    dlg.edCodeName->setText(q(v.codeName));
    dlg.edLength->setText(q(v.length));
    dlg.lblTubeFullLength->setText(q(v.fullLength));
    dlg.edHeight->setText(q(v.height));
    dlg.edWidth->setText(q(v.width));
    dlg.edTubeThickness->setText(q(v.tubeThickness));
    dlg.edEdgeRadius->setText(q(v.edgeRadius));
    dlg.edDiameter->setText(q(v.diameter));
    // Sets the caption along with the enabled fields and the picture. The type is read back from
    // that caption below, so the label also carries data.
    dlg.SetTubeType(q(v.tubeType));
    if (parent_ != nullptr)
        dlg.move(parent_->geometry().center() - dlg.rect().center());
    // Values are copied back after this point, so a cancelled form changes none of them, not even
    // in part.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    auto t = [](const QLineEdit* e) { return e->text().toStdString(); };
    v.quantity = t(dlg.edQuantity);
    v.codeName = t(dlg.edCodeName);
    v.profileType = t(dlg.edProfileType);
    v.length = t(dlg.edLength);
    // Disabled fields are read as well: for a pipe, the height, width and edge radius return with
    // the text they were given.
    v.height = t(dlg.edHeight);
    v.width = t(dlg.edWidth);
    v.tubeThickness = t(dlg.edTubeThickness);
    v.edgeRadius = t(dlg.edEdgeRadius);
    v.diameter = t(dlg.edDiameter);
    // Nothing in the form edits the type, so the caller gets back what it passed. The file name
    // and full length are not written at all.
    v.tubeType = dlg.lblTubeType->text().toStdString();
    return true;
}
