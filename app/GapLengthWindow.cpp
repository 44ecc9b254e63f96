/*
 * Builds a small modal form that takes one length as text. Each showing starts afresh from "0.0"
 * and centres the form, and Ok ends it as accepted. The text is not parsed here: the caller reads
 * edGapLength after acceptance and before the next showing resets it.
 */
#include "app/GapLengthWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmGapLength::TfrmGapLength(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmGapLength"));
    setWindowTitle(QStringLiteral("Gap length"));
    setModal(true);
    setFixedSize(156, 179);
    auto* box = new QVBoxLayout(this);
    lblGapLength = new QLabel(QStringLiteral("Gap length"), this);
    lblGapLength->setObjectName(QStringLiteral("lblGapLength"));
    lblGapLength->setWordWrap(true); // a longer caption of another language takes two lines
    edGapLength = new QLineEdit(QStringLiteral("0.0"), this);
    edGapLength->setObjectName(QStringLiteral("edGapLength"));
    edGapLength->setAlignment(Qt::AlignRight);
    lblUnit = new QLabel(QStringLiteral("(mm)"), this);
    lblUnit->setObjectName(QStringLiteral("lblUnit"));
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // The casts give the braced list one element type, without which the loop does not compile.
    // The list order is the order from top to bottom.
    for (QWidget* w : {static_cast<QWidget*>(lblGapLength), static_cast<QWidget*>(edGapLength),
                       static_cast<QWidget*>(lblUnit), static_cast<QWidget*>(btnOk)})
        box->addWidget(w);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmGapLength::SetImperial(bool imperial)
{
    lblUnit->setText(imperial ? QStringLiteral("(inch)") : QStringLiteral("(mm)"));
}

void TfrmGapLength::showEvent(QShowEvent* e)
{
    edGapLength->setText(QStringLiteral("0.0"));
    // With the whole text selected, the first typed digit replaces "0.0" instead of being added to
    // it.
    edGapLength->selectAll();
    edGapLength->setFocus();
    if (parentWidget()) {
        // The parent's frame counts here, title bar included, so the centre lies slightly higher
        // than that of its client area.
        const QRect p = parentWidget()->frameGeometry();
        move(p.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(e);
}
