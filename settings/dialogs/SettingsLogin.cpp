#include "settings/dialogs/SettingsLogin.h"

#include "settings/dialogs/SettingsDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSettingsLogin::TfrmSettingsLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSettingsLogin"));
    setWindowTitle(QStringLiteral("Login settings"));
    setFixedSize(301, 288);
    // The picture behind the entry: a quiet gradient in place of the artwork.
    setAutoFillBackground(true);
    QPalette pal = palette();
    QLinearGradient g(0, 0, 0, 288);
    g.setColorAt(0, QColor(70, 110, 160));
    g.setColorAt(1, QColor(20, 40, 70));
    pal.setBrush(QPalette::Window, QBrush(g));
    setPalette(pal);
    auto* lay = new QVBoxLayout(this);
    lay->addStretch();
    meditLogin = new QLineEdit(this);
    meditLogin->setObjectName(QStringLiteral("meditLogin"));
    meditLogin->setEchoMode(QLineEdit::Password);
    lay->addWidget(meditLogin);
    btnLogin = new QPushButton(QStringLiteral("Ok"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setAutoDefault(false);
    lay->addWidget(btnLogin);
    lay->addStretch();
    connect(btnLogin, &QPushButton::clicked, this, &QDialog::accept);
    // meditLoginKeyDown: Enter is a click on "Ok".
    connect(meditLogin, &QLineEdit::returnPressed, btnLogin, &QPushButton::click);
}

void TfrmSettingsLogin::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (parentWidget()) {
        const QRect p = parentWidget()->window()->geometry();
        move(p.center() - rect().center());
    }
    meditLogin->setFocus();
}

bool PassSettingsLogin(TfrmSettings& settings, TfrmSettingsLogin& prompt)
{
    if (!settings.Ck("chckLoginPassword")->isChecked())
        return true;
    prompt.meditLogin->clear();
    const bool ok = prompt.exec() == QDialog::Accepted && settings.CheckSettingsLogin(prompt.meditLogin->text());
    prompt.meditLogin->clear();
    return ok;
}
