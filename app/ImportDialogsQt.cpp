#include "app/ImportDialogsQt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmUnitMeasureDlg::TfrmUnitMeasureDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUnitMeasureDlg"));
    setWindowTitle(QStringLiteral("Mesurement unit"));
    auto* layout = new QVBoxLayout(this);
    lblCurrentDXFFileName = new QLabel(this);
    lblCurrentDXFFileName->setObjectName(QStringLiteral("lblCurrentDXFFileName"));
    layout->addWidget(lblCurrentDXFFileName);
    auto* group = new QGroupBox(QStringLiteral("This file is unitless, please specify mesurement unit inside:"), this);
    group->setObjectName(QStringLiteral("rgMeasurementUnits"));
    auto* groupLayout = new QVBoxLayout(group);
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
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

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
        cancelForAll = true;
        reject();
    });
    setFixedSize(sizeHint());
}

void TfrmRenamePieceMarkCodeDlg::showEvent(QShowEvent* event)
{
    cancelForAll = false;
    QDialog::showEvent(event);
}

bool TQtImportDialogs::ChooseDxfUnit(const std::string& fileName, vltp::TUnitChoice& choice)
{
    TfrmUnitMeasureDlg dlg(parent_);
    dlg.lblCurrentDXFFileName->setText(QString::fromStdString(fileName));
    dlg.rbMillimeters->setChecked(choice.unitIndex != 1);
    dlg.rbInches->setChecked(choice.unitIndex == 1);
    dlg.chckApplyToAllDXF->setChecked(choice.applyToAll);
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
        code = dlg.edPieceMarkCode->text().toStdString();
        return vltp::TPieceMarkAnswer::Ok;
    }
    return dlg.cancelForAll ? vltp::TPieceMarkAnswer::CancelAll : vltp::TPieceMarkAnswer::Cancel;
}
