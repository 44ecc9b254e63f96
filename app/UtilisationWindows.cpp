/*
 * Builds the widgets of the two utilisation windows and wires their buttons to the click methods
 * in the header. The report window only holds text that others write into its memo; the choice
 * window passes a click on to the callback its opener has set. Every widget gets its window as
 * parent, which deletes it.
 */
#include "app/UtilisationWindows.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmUtilisationReport::TfrmUtilisationReport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUtilisationReport"));
    setWindowTitle(QStringLiteral("Utilisation report"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    memUtilisationReport = new QPlainTextEdit(this);
    memUtilisationReport->setObjectName(QStringLiteral("memUtilisationReport"));
    memUtilisationReport->setReadOnly(true);
    layout->addWidget(memUtilisationReport);
    btnOK = new QPushButton(QStringLiteral("Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    layout->addWidget(btnOK, 0, Qt::AlignRight);
    // The window is also the connection's context, so the link ends with the window.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    resize(420, 300);
}

TfrmUtilisationCalculation::TfrmUtilisationCalculation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUtilisationCalculation"));
    setWindowTitle(QStringLiteral("Utilisation calculation %"));
    setModal(true);
    auto* layout = new QHBoxLayout(this);
    // Makes one button of the pair and appends it to the row, so call order is left-to-right
    // order. It is used only during construction, and the object name must be Latin-1.
    const auto picture = [this, layout](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumSize(160, 120);
        layout->addWidget(b);
        return b;
    };
    imgNestingArea = picture("imgNestingArea", QStringLiteral("Nesting area %"));
    imgSheetArea = picture("imgSheetArea", QStringLiteral("Sheet area %"));
    // The callback is looked up at click time, so it may be set after construction; an empty one
    // makes the click do nothing. The click itself does not close the dialog.
    connect(imgNestingArea, &QPushButton::clicked, this, [this] { imgNestingAreaClick(); });
    connect(imgSheetArea, &QPushButton::clicked, this, [this] { imgSheetAreaClick(); });
}
