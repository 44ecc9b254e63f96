/*
 * Builds two small dialogs that do not block the code showing them: a progress window whose bar
 * and part label are public for its user to update, and a question that answers through callbacks.
 * The caller sets onYes and onNo, calls ShowOverOwner and carries on; a later click runs the
 * matching handler and hides the window. Hiding does not destroy it, so the same object can be
 * shown again.
 */
#include "app/ExportQuestion.h"

#include "platform/WindowTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSavingItems::TfrmSavingItems(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSavingItems"));
    setWindowTitle(QStringLiteral("Saving parts, please wait..."));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMinimumWidth(300);
    layout->addWidget(ProgressBar1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Part"), this));
    lblItem = new QLabel(this);
    lblItem->setObjectName(QStringLiteral("lblItem"));
    row->addWidget(lblItem);
    row->addStretch(1);
    layout->addLayout(row);
    // Taken last, when the layout holds all its children. The bar's 300 pixels set the width, and
    // the stretch beside lblItem leaves that still empty label room to grow.
    setFixedSize(sizeHint());
}

TfrmDeleteNestedParts::TfrmDeleteNestedParts(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmDeleteNestedParts"));
    setWindowTitle(QStringLiteral("Nesting saved"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    lblQuestion = new QLabel(QStringLiteral("Nesting has been saved! Do you want to delete nested parts?"), this);
    lblQuestion->setObjectName(QStringLiteral("lblDeleteNestedParts"));
    // ApplyLanguage looks texts up by this property, so the question is replaced by the text
    // stored under 153.
    lblQuestion->setProperty("Tag", 153);
    layout->addWidget(lblQuestion);
    auto* buttons = new QHBoxLayout;
    btnDeleteItemsYes = new QPushButton(QStringLiteral("Yes"), this);
    btnDeleteItemsYes->setObjectName(QStringLiteral("btnDeleteItemsYes"));
    btnDeleteItemsNo = new QPushButton(QStringLiteral("No"), this);
    btnDeleteItemsNo->setObjectName(QStringLiteral("btnDeleteItemsNo"));
    // Deleting the nested parts cannot be undone: a stray Enter or Space keeps them.
    btnDeleteItemsYes->setAutoDefault(false);
    btnDeleteItemsNo->setDefault(true);
    setFocusProxy(btnDeleteItemsNo);
    buttons->addStretch(1);
    buttons->addWidget(btnDeleteItemsYes);
    buttons->addWidget(btnDeleteItemsNo);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    FitFixedSizeToTexts(this, sizeHint());
    connect(btnDeleteItemsYes, &QPushButton::clicked, this, [this] {
        // An empty std::function throws when called, hence the test. The handler runs while the
        // window is still visible.
        if (onYes)
            onYes();
        hide();
    });
    connect(btnDeleteItemsNo, &QPushButton::clicked, this, [this] {
        if (onNo)
            onNo();
        hide();
    });
}

void TfrmDeleteNestedParts::ShowOverOwner()
{
    if (QWidget* owner = parentWidget()) {
        const QRect r = owner->geometry();
        // An owner of 800 x 600 at (100, 100) has its centre at (499, 399), so a 300 x 100 window
        // goes to (349, 349).
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    // Repeated at every showing, since a reused window could still have its focus on Yes.
    btnDeleteItemsNo->setFocus(Qt::OtherFocusReason);
}
