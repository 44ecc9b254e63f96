/*
 * Builds the small question windows and the tools palette, and turns what the user enters into
 * checked values. In the entry dialogs a button handler parses the text; bad input is reported
 * through the message reporter and leaves the window open, while good input is stored in a member
 * before accept(), so the caller reads it once the dialog has closed. Numbers are read and written
 * in the C locale, whatever language the interface uses. The palette and the feedback window keep
 * no result: they pass clicks on to function objects that can be replaced from outside.
 */
#include "settings/dialogs/SmallDialogs.h"

#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "platform/UrlOpener.h"
#include "platform/WindowTexts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Creates the button as the dialog's default, so Enter presses it, and appends it at the end of
// the layout. It connects nothing; the caller must attach the click handler.
QPushButton* OkButton(QDialog* d, QLayout* layout, const QString& text = QStringLiteral("Ok"))
{
    auto* b = new QPushButton(text, d);
    b->setDefault(true);
    layout->addWidget(b);
    return b;
}

void NotANumber(TMessageReporter& reporter, const QString& text)
{
    reporter.Message(InterfaceFormat(std::string("'%1' is not a valid value"), {text.trimmed().toStdString()}));
}
} // namespace

// Centres the window over the parent's top-level window, then pushes it back inside the work area
// of the parent's screen. Without a parent the window keeps its position and is only pushed inside
// its own screen. The frame size is used, so title bar and borders count as part of the window.
void PlaceCentredOnScreen(QWidget* window, const QWidget* parent)
{
    const QRect frame = window->frameGeometry();
    QPoint topLeft = frame.topLeft();
    if (parent)
        topLeft = parent->window()->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2);
    const QScreen* screen = parent ? parent->window()->screen() : window->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1. On an area from 0 to 1919 a frame 301
        // wide gets x = 1619 at most. The outer max comes last, so a window larger than the area
        // keeps its left and top edges visible.
        topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - frame.width())));
        topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - frame.height())));
    }
    window->move(topLeft);
}

// Parses with a decimal point in every interface language and ignores blanks around the number.
// The finite test is needed because a parse can also succeed with an infinity or NaN. On failure
// `value` keeps what it held, so callers need not save it first.
bool ReadDialogNumber(const QString& text, double& value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// ------------------------------------------------------------------------ one number

TNumberDialog::TNumberDialog(TMessageReporter& reporter, const QString& caption, const QString& labelText,
                             const QString& text, double minimum, QWidget* parent)
    : QDialog(parent), reporter_(reporter), minimum_(minimum)
{
    setWindowTitle(caption);
    auto* v = new QVBoxLayout(this);
    label = new QLabel(labelText, this);
    edit = new QLineEdit(text, this);
    edit->setObjectName(QStringLiteral("edValue"));
    v->addWidget(label);
    v->addWidget(edit);
    btnOk = OkButton(this, v);
    connect(btnOk, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Closes the dialog only with a number that passes the limit; a refused one leaves both the text
// and `value` as they were, ready for correction.
void TNumberDialog::Button1Click()
{
    double v = 0.0;
    if (!ReadDialogNumber(edit->text(), v)) {
        NotANumber(reporter_, edit->text());
        return;
    }
    // A minimum of 0 means strictly positive, while a positive minimum is itself allowed. With
    // minimum 0, an entry of 0 is refused and 0.001 passes; with minimum 0.5, 0.4 is refused and
    // 0.5 passes. The message below is chosen by the same distinction.
    if (!(v >= minimum_) || (minimum_ == 0.0 && v <= 0.0)) {
        reporter_.Message(minimum_ > 0.0 ? InterfaceFormat(std::string("The value must be at least %1!"),
                                                           {QLocale::c().toString(minimum_).toStdString()})
                                         : std::string("The value must be > 0!"));
        return;
    }
    value = v;
    accept();
}

// The limit 0 makes the preset "0" an invalid answer, so the user has to type a factor before Ok
// closes the dialog.
TfrmScaleFactor::TfrmScaleFactor(TMessageReporter& reporter, QWidget* parent)
    : TNumberDialog(reporter, QStringLiteral("Scale item"), QStringLiteral("Scale factor:"), QStringLiteral("0"), 0.0,
                    parent)
{
    edit->setObjectName(QStringLiteral("edScaleFactor"));
}

TfrmToolPathsKerf::TfrmToolPathsKerf(TMessageReporter& reporter, QWidget* parent)
    : TNumberDialog(reporter, QStringLiteral("Tool paths"), QStringLiteral("Kerf width:"), QStringLiteral("0"), 0.0,
                    parent)
{
    edit->setObjectName(QStringLiteral("edKerfWidth"));
}

// Sets the result and the shown text together, so `value` is right even if the dialog is never
// confirmed. The text uses the C locale because Button1Click reads it back that way, and 15
// significant digits keep 0.1 from appearing as 0.10000000000000001.
void TfrmToolPathsKerf::SetKerfWidth(double w)
{
    value = w;
    edit->setText(QLocale::c().toString(w, 'g', 15));
}

TfrmPointsDistanceLoadingDXF::TfrmPointsDistanceLoadingDXF(TMessageReporter& reporter, QWidget* parent)
    : TNumberDialog(reporter, QStringLiteral("Arc/Circle loading dxf (points distance)"),
                    QStringLiteral("Points distance (mm)"), QStringLiteral("0.5"), ArcPointsDistanceFloor, parent)
{
    edit->setObjectName(QStringLiteral("edArcPointsDistance"));
    // The cast relies on the base constructor having installed a QVBoxLayout. Its rows are label
    // 0, entry 1 and button 2, so inserting at 2 and then 3 puts both hints between the entry and
    // the button. A new row in the base class would shift them.
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->insertWidget(2, new QLabel(QStringLiteral("Recommended value for ventilation and construction industry: 0.5 mm"), this));
    v->insertWidget(3, new QLabel(QStringLiteral("mechanic industry: 0.1 mm"), this));
}

// ------------------------------------------------------------------------ quantity

TQuantityDlg::TQuantityDlg(TMessageReporter& reporter, QWidget* parent) : QDialog(parent), reporter_(reporter)
{
    setWindowTitle(QStringLiteral("Quantity"));
    setProperty("Tag", 125);
    auto* v = new QVBoxLayout(this);
    // The number is the copies the focused part gets, the part itself not counted.
    auto* caption = new QLabel(QStringLiteral("Copies to add"), this);
    caption->setObjectName(QStringLiteral("lblQuantity"));
    v->addWidget(caption);
    edQuantity = new QLineEdit(QStringLiteral("0"), this);
    edQuantity->setAlignment(Qt::AlignRight);
    caption->setBuddy(edQuantity);
    v->addWidget(edQuantity);
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    OKBtn = OkButton(this, h, QStringLiteral("OK"));
    OKBtn->setProperty("Tag", 138);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setProperty("Tag", 130);
    h->addWidget(CancelBtn);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

// Takes whole numbers from 0 up; "2.5", "-1", an empty entry or a number too large for int is
// reported and the dialog stays open. After a good number the entry goes back to "0", so the next
// showing does not offer the old count.
void TQuantityDlg::OKBtnClick()
{
    bool ok = false;
    const int n = QLocale::c().toInt(edQuantity->text().trimmed(), &ok);
    if (!ok || n < 0) {
        reporter_.Message(InterfaceFormat(std::string("'%1' is not a valid quantity"), {edQuantity->text().trimmed().toStdString()}));
        return;
    }
    duplicateQuantity = n;
    edQuantity->setText(QStringLiteral("0"));
    accept();
}

void TQuantityDlg::CancelBtnClick()
{
    // A caller that reads the quantity without looking at the dialog result then adds no copies.
    duplicateQuantity = 0;
    reject();
}

// ------------------------------------------------------------------------ rotation angle

TfrmRotationAngle::TfrmRotationAngle(TMessageReporter& reporter, QWidget* parent) : QDialog(parent), reporter_(reporter)
{
    setWindowTitle(QStringLiteral("Rotation angle  in degrees"));
    auto* v = new QVBoxLayout(this);
    edRotationAngleDegree = new QLineEdit(QStringLiteral("0"), this);
    edRotationAngleDegree->setAlignment(Qt::AlignCenter);
    // The filter sees Enter before the entry and the dialog do; see eventFilter.
    edRotationAngleDegree->installEventFilter(this);
    v->addWidget(edRotationAngleDegree);
    // An emptied entry turns into "0". The setText call emits textChanged again, but "0" is not
    // empty, so the nested call ends there.
    connect(edRotationAngleDegree, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty())
            edRotationAngleDegree->setText(QStringLiteral("0"));
    });
    auto* presets = new QGridLayout;
    v->addLayout(presets);
    const char* angles[] = {"90", "180", "-90", "45", "22.5", "-45", "-22.5"};
    int k = 0;
    for (const char* a : angles) {
        auto* b = new QPushButton(QString::fromLatin1(a) + QChar(0x00B0), this);
        // The handler keeps the text without the degree sign, since that text goes into the entry
        // and is parsed as a number.
        const QString angle = QString::fromLatin1(a);
        connect(b, &QPushButton::clicked, this, [this, angle] { PresetClick(angle); });
        // Four presets to a row: "45" has k = 3 and lands in row 0, column 3; "22.5" has k = 4 and
        // starts row 1.
        presets->addWidget(b, k / 4, k % 4);
        ++k;
    }
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    // The two buttons are two ways to rotate, not a plain confirm and cancel: "Continuous" accepts
    // with the typed angle, "Mouse wheel" rejects with angle 0. The caller tells them apart by the
    // dialog result.
    ButtonOK = OkButton(this, h, QStringLiteral("Continuous"));
    btnCancel = new QPushButton(QStringLiteral("Mouse wheel"), this);
    h->addWidget(btnCancel);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

// Any finite number is taken, negative and zero included, and it is not reduced to one full turn:
// 450 stays 450.
void TfrmRotationAngle::ButtonOKClick()
{
    double v = 0.0;
    if (!ReadDialogNumber(edRotationAngleDegree->text(), v)) {
        NotANumber(reporter_, edRotationAngleDegree->text());
        return;
    }
    rotationAngleDegree = v;
    accept();
}

// A preset goes through the entry and the same check as typed text, so one click both fills in the
// angle and closes the dialog.
void TfrmRotationAngle::PresetClick(const QString& angle)
{
    edRotationAngleDegree->setText(angle);
    ButtonOKClick();
}

void TfrmRotationAngle::btnCancelClick()
{
    rotationAngleDegree = 0.0;
    reject();
}

void TfrmRotationAngle::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Focus and selection let the first key typed replace the "0" instead of being added to it.
    edRotationAngleDegree->setFocus();
    edRotationAngleDegree->selectAll();
}

// accept() and reject() both end here, which makes it the one place to reset the entry.
// ButtonOKClick has already stored the angle by then, so clearing the text loses nothing.
void TfrmRotationAngle::done(int r)
{
    QDialog::done(r);
    edRotationAngleDegree->setText(QStringLiteral("0"));
}

// Handles both the main Enter key and the one on the keypad. Returning true stops the key there;
// passed on, it would also reach the dialog, whose default button would run ButtonOKClick a second
// time.
bool TfrmRotationAngle::eventFilter(QObject* o, QEvent* e)
{
    if (o == edRotationAngleDegree && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ButtonOKClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ------------------------------------------------------------------------ duplicate kind

TfrmDuplicateType::TfrmDuplicateType(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Duplicate type"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGroupBox(QStringLiteral("Types"), this);
    auto* gv = new QVBoxLayout(g);
    // Both radio buttons share the group box as parent, which is what makes Qt keep them
    // exclusive.
    rbNormal = new QRadioButton(QStringLiteral("Normal"), g);
    rbInverse = new QRadioButton(QStringLiteral("Inverse"), g);
    rbNormal->setChecked(true);
    gv->addWidget(rbNormal);
    gv->addWidget(rbInverse);
    v->addWidget(g);
    chckAdjustLeft = new QCheckBox(QStringLiteral("Adjust left"), this);
    chckAdjustLeft->setChecked(true);
    v->addWidget(chckAdjustLeft);
    // The button only closes the window, which QDialog treats as a reject. The exec result
    // therefore does not tell Ok from the window's close button; the answer is the state of the
    // controls, which remains for the next showing.
    connect(OkButton(this, v), &QPushButton::clicked, this, [this] { close(); });
}

// 0 stands for "Normal", 1 for "Inverse".
int TfrmDuplicateType::rgDuplicateType() const { return rbInverse->isChecked() ? 1 : 0; }

// ------------------------------------------------------------------------ pause blade

TfrmPauseBlade::TfrmPauseBlade(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Pause blade"));
    auto* v = new QVBoxLayout(this);
    lblQuestion = new QLabel(QStringLiteral("Do you want to include command for pausing the blade?"), this);
    v->addWidget(lblQuestion);
    auto* buttons = new QHBoxLayout;
    v->addLayout(buttons);
    btnYes = new QPushButton(QStringLiteral("Yes"), this);
    btnNo = new QPushButton(QStringLiteral("No"), this);
    btnYes->setDefault(true);
    buttons->addWidget(btnYes);
    buttons->addWidget(btnNo);
    connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
}

// "No" and Esc both give false, so only an explicit "Yes", by click or as the default button on
// Enter, includes the command.
bool TfrmPauseBlade::Ask() { return exec() == QDialog::Accepted; }

void TfrmPauseBlade::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    PlaceCentredOnScreen(this, parentWidget());
}

// ------------------------------------------------------------------------ import columns

TfrmImportParameters::TfrmImportParameters(TMessageReporter& reporter, QWidget* parent)
    : QDialog(parent), reporter_(reporter)
{
    setWindowTitle(QStringLiteral("Set import file columns order (numbers only)"));
    auto* f = new QFormLayout(this);
    // The captions run in the order of the fields, and field i supplies parametersOrder[i]: index
    // 0 is the column of "Code", index 8 that of "fr". Columns count from 1, and the preset 1 to 9
    // describes a file whose columns already stand in this order.
    const char* captions[] = {"Code", "Type", "Length", "tw", "tf", "Height", "Width", "wR", "fr"};
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i] = new QLineEdit(QString::number(i + 1), this);
        f->addRow(QString::fromLatin1(captions[i]), fields[i]);
    }
    edSeparator = new QLineEdit(QStringLiteral(","), this);
    f->addRow(QStringLiteral("Field delimiter"), edSeparator);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setDefault(true);
    f->addRow(ok);
    connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Collects the numbers in a local array first, so a bad field leaves the stored order and
// delimiter untouched. The first bad field is reported and ends the check. For a file with the
// type before the code the user enters 2 and 1, and the order begins {2, 1, 3}. A column number
// has no upper limit here, and the same number may appear twice.
void TfrmImportParameters::Button1Click()
{
    std::array<int, 9> order{};
    for (size_t i = 0; i < fields.size(); ++i) {
        bool ok = false;
        const int n = QLocale::c().toInt(fields[i]->text().trimmed(), &ok);
        if (!ok || n < 1) {
            reporter_.Message(
                InterfaceFormat(std::string("'%1' is not a valid column number"), {fields[i]->text().trimmed().toStdString()}));
            return;
        }
        order[i] = n;
    }
    parametersOrder = order;
    separatorChar = edSeparator->text().trimmed();
    accept();
}

// ------------------------------------------------------------------------ format confirmation

TfrmFormatOrder::TfrmFormatOrder(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Parameters order"));
    auto* v = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Click the OK button if this format matches the parameter values. Records will "
                                           "be added to the database."), this);
    text->setWordWrap(true);
    v->addWidget(text);
    lblFormatOrder = new QLabel(this);
    lblFormatOrder->setObjectName(QStringLiteral("lblFormatOrder"));
    // Plain text keeps characters such as < or & in the label as they are; Qt could otherwise take
    // the text for rich text.
    lblFormatOrder->setTextFormat(Qt::PlainText);
    v->addWidget(lblFormatOrder);
    auto* buttons = new QHBoxLayout;
    v->addLayout(buttons);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The format label is still empty at this point and adds little to the size hint, so the
    // minimum of 360 x 260 reserves room for the text set later.
    setFixedSize(sizeHint().expandedTo(QSize(360, 260)));
}

// ------------------------------------------------------------------------ rename file name

TfrmRenameFilename::TfrmRenameFilename(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRenameFilename"));
    setWindowTitle(QStringLiteral("Rename file name"));
    // Adds to the flags QDialog has set instead of replacing them. Changing the flags of a visible
    // window hides it, so this belongs in the constructor.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* v = new QVBoxLayout(this);
    edRenamedFileName = new QLineEdit(this);
    edRenamedFileName->setObjectName(QStringLiteral("edRenamedFileName"));
    v->addWidget(edRenamedFileName);
    auto* buttons = new QHBoxLayout;
    v->addLayout(buttons);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The width is fixed to leave room for long names; the height comes from the layout and so
    // follows the font.
    setFixedSize(QSize(640, sizeHint().height()));
}

void TfrmRenameFilename::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    PlaceCentredOnScreen(this, parentWidget());
}

// ------------------------------------------------------------------------ tools palette

QString TfrmToolsActions::CommandCaption(int command)
{
    static const char* captions[CommandCount] = {
        "Scale part", "Scale all parts", "Force reducing points", "Tool path (kerf)", "Make chain join", "Rotate",
        "Inverse", "Duplicate", "Delete focused part", "Delete all parts", "Delete nested parts", "Cut large part"};
    return command >= 0 && command < CommandCount ? QString::fromLatin1(captions[command]) : QString();
}

TfrmToolsActions::TfrmToolsActions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmToolsActions"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(1);
    for (int c = 0; c < CommandCount; ++c) {
        panels[static_cast<size_t>(c)] = new QPushButton(CommandCaption(c), this);
        panels[static_cast<size_t>(c)]->setFlat(true);
        v->addWidget(panels[static_cast<size_t>(c)]);
        // The command number is captured by value, so each button keeps its own; a reference would
        // refer to a loop variable that is gone by the time of the click.
        connect(panels[static_cast<size_t>(c)], &QPushButton::clicked, this, [this, c] { PanelClick(c); });
    }
    // 148 x 316 as designed, wider where a language's captions need it.
    FitFixedSizeToTexts(this, QSize(148, 316));
}

// Runs the action assigned to the command and leaves the palette open. A number out of range or a
// command with no action does nothing, so actions can be filled in after construction and in any
// order.
void TfrmToolsActions::PanelClick(int command)
{
    if (command < 0 || command >= CommandCount)
        return;
    if (const auto& a = actions[static_cast<size_t>(command)])
        a();
}

void TfrmToolsActions::closeEvent(QCloseEvent* e)
{
    // The base class deals with the close first, so onClose runs after that; it is optional.
    QDialog::closeEvent(e);
    if (onClose)
        onClose();
}

// ------------------------------------------------------------------------ About, feedback

TfrmAboutSoftware::TfrmAboutSoftware(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    auto* v = new QVBoxLayout(this);
    text = new QTextEdit(this);
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setPlainText(QStringLiteral("Veltrop\n\nPrivacy notice: Veltrop keeps its settings and tables in its own "
                                      "database on this computer and sends no data anywhere, except the update "
                                      "check, which reads one text file from the configured address."));
    v->addWidget(text);
    resize(420, 300);
}

void TfrmAboutSoftware::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // textCursor() returns a copy, so the moved cursor has to be set back. This brings the text to
    // its beginning at each showing, even if it was scrolled the last time.
    QTextCursor c = text->textCursor();
    c.movePosition(QTextCursor::Start);
    text->setTextCursor(c);
    text->setFocus();
}

// Builds a mail link with the address as path, a fixed subject and an empty Body. Assembling it
// through QUrl and QUrlQuery leaves the encoding of the blanks in the subject to Qt.
QUrl FeedbackMailUrl(const QString& address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("subject"), QStringLiteral("Veltrop - Feedback"));
    q.addQueryItem(QStringLiteral("Body"), QString());
    url.setQuery(q);
    return url;
}

TfrmFeedback::TfrmFeedback(const QString& mailAddress, const QString& webAddress, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), mail_(mailAddress), web_(webAddress)
{
    setWindowTitle(QStringLiteral("Feedback"));
    setMouseTracking(true);
    auto* v = new QVBoxLayout(this);
    auto* t = new QLabel(QStringLiteral("We are grateful that you are using our Veltrop \u00AE software. Please be free to send "
                                        "us your review and comments in order to improve software functionality."),
                         this);
    t->setWordWrap(true);
    v->addWidget(t);
    lblBrenmoorFeedback = new QLabel(mailAddress, this);
    lblBrenmoorFeedback->setCursor(Qt::PointingHandCursor);
    // Without tracking, move events arrive only while a button is held, and the hover colour in
    // eventFilter would not appear.
    lblBrenmoorFeedback->setMouseTracking(true);
    lblBrenmoorFeedback->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    // QLabel has no clicked signal, so both labels report their mouse events through the dialog's
    // event filter.
    lblBrenmoorFeedback->installEventFilter(this);
    v->addWidget(lblBrenmoorFeedback);
    lblWeb = new QLabel(webAddress, this);
    lblWeb->setCursor(Qt::PointingHandCursor);
    lblWeb->installEventFilter(this);
    v->addWidget(lblWeb);
    btnOk = OkButton(this, v);
    connect(btnOk, &QPushButton::clicked, this, [this] { close(); });
    // The default opens the link on the desktop; a caller can put another function here to receive
    // the URL instead. With an empty function, clicks on the labels do nothing.
    openUrl = [](const QUrl& u) { OpenUrlOnDesktop(u); };
}

void TfrmFeedback::lblBrenmoorFeedbackClick()
{
    if (openUrl && !mail_.isEmpty())
        openUrl(FeedbackMailUrl(mail_));
}

// fromUserInput completes an address given without a scheme, normally to http, and gives an
// invalid URL for an empty text. Only http and https go on; a local path, which would become a
// file URL, is dropped.
void TfrmFeedback::Label17Click()
{
    const QUrl u = QUrl::fromUserInput(web_);
    if (openUrl && u.isValid() && (u.scheme() == QLatin1String("https") || u.scheme() == QLatin1String("http")))
        openUrl(u);
}

// Turns a button release on either label into its click handler, and colours the mail label purple
// under the mouse and blue again when it leaves. The events are passed on to the base class
// afterwards, so the labels still get them.
bool TfrmFeedback::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == lblBrenmoorFeedback)
            lblBrenmoorFeedbackClick();
        else if (o == lblWeb)
            Label17Click();
    } else if (o == lblBrenmoorFeedback && e->type() == QEvent::MouseMove) {
        lblBrenmoorFeedback->setStyleSheet(QStringLiteral("color: rgb(128, 0, 128);"));
        // Painted at once instead of waiting for the next paint event.
        lblBrenmoorFeedback->repaint();
    } else if (o == lblBrenmoorFeedback && e->type() == QEvent::Leave) {
        lblBrenmoorFeedback->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    }
    return QDialog::eventFilter(o, e);
}
