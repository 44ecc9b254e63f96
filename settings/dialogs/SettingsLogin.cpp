/*
 * Runs a password prompt in front of the settings dialog. PassSettingsLogin looks at the lock
 * check box, lends the prompt the dialog's own password check through `accepts`, and runs it
 * modally. Inside that loop btnLoginClick asks `accepts` about the typed text and either closes
 * with the OK result or starts another try.
 */
#include "settings/dialogs/SettingsLogin.h"

#include "platform/WindowTexts.h"
#include "settings/dialogs/SettingsDialog.h"
#include "settings/dialogs/SmallDialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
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
    // The gradient runs in pixels from top to bottom, so its 288 must follow the fixed height set
    // above.
    QLinearGradient g(0, 0, 0, 288);
    g.setColorAt(0, QColor(70, 110, 160));
    g.setColorAt(1, QColor(20, 40, 70));
    pal.setBrush(QPalette::Window, QBrush(g));
    setPalette(pal);
    auto* lay = new QVBoxLayout(this);
    lay->addStretch();
    lblPassword = new QLabel(QStringLiteral("Settings password:"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    lblPassword->setStyleSheet(QStringLiteral("color: white;"));
    lay->addWidget(lblPassword);
    meditLogin = new QLineEdit(this);
    meditLogin->setObjectName(QStringLiteral("meditLogin"));
    meditLogin->setEchoMode(QLineEdit::Password);
    lblPassword->setBuddy(meditLogin);
    lay->addWidget(meditLogin);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setStyleSheet(QStringLiteral("color: rgb(255, 210, 120); font-weight: bold;"));
    lay->addWidget(lblMessage);
    auto* buttons = new QHBoxLayout;
    lay->addLayout(buttons);
    btnLogin = new QPushButton(QStringLiteral("Ok"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    // A QDialog would otherwise pick a default button for Enter; the entry's returnPressed already
    // clicks "Ok", and one Enter must give one click.
    btnLogin->setAutoDefault(false);
    buttons->addWidget(btnLogin);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnCancel);
    lay->addStretch();
    connect(btnLogin, &QPushButton::clicked, this, [this] { btnLoginClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // meditLoginKeyDown: Enter is a click on "Ok".
    connect(meditLogin, &QLineEdit::returnPressed, btnLogin, &QPushButton::click);
}

void TfrmSettingsLogin::btnLoginClick()
{
    if (!accepts || accepts(meditLogin->text())) {
        accept();
        return;
    }
    meditLogin->clear();
    lblMessage->setText(QStringLiteral("Wrong password."));
    TranslateWidgetTexts(lblMessage); // shown at once in the language in use
    meditLogin->setFocus();
}

void TfrmSettingsLogin::showEvent(QShowEvent* e)
{
    // Placed at each showing, because the parent may have moved since the last one.
    QDialog::showEvent(e);
    PlaceCentredOnScreen(this, parentWidget());
    meditLogin->setFocus();
}

bool PassSettingsLogin(TfrmSettings& settings, TfrmSettingsLogin& prompt)
{
    if (!settings.Ck("chckLoginPassword")->isChecked())
        return true;
    prompt.meditLogin->clear();
    prompt.lblMessage->clear();
    // The check holds a reference to the settings dialog, so it is taken back as soon as exec
    // returns.
    prompt.accepts = [&settings](const QString& typed) { return settings.CheckSettingsLogin(typed); };
    const bool ok = prompt.exec() == QDialog::Accepted;
    prompt.accepts = nullptr;
    // Emptied whether the login passed or was cancelled, so the typed text does not stay in the
    // reused widget.
    prompt.meditLogin->clear();
    return ok;
}
