/*
 * Runs a modeless window that edits the plasma cutting values held by the settings dialog, and
 * starts two helper programs. Static tables tie each control name to a field or edit of that
 * dialog; Build creates the controls under those names, and Connect then wires them by looking the
 * names up. From there each accepted change goes straight into the settings dialog's values,
 * followed by PlasmaFieldsChanged. Showing the window copies the values the other way, and only
 * the Ok button asks the settings dialog to save them.
 */
#include "settings/dialogs/CuttingParameters.h"

#include "platform/ChildProcess.h"
#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "settings/dialogs/SmallDialogs.h"
#include "settings/dialogs/NumberEntry.h"
#include "settings/dialogs/RadioGroup.h"
#include "settings/dialogs/SettingsDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstdint>
#include <iterator>
#include <string_view>

// Returns the clean absolute path of the program, or an empty string with the reason in error. A
// configured path that is empty or blank gives way to name, and a relative one counts from
// programFolder, not from the working directory: "tools/x" with the folder "/opt/app" becomes
// "/opt/app/tools/x".
QString ResolveOutsideProgram(const QString& configured, const QString& programFolder, const QString& name,
                              QString& error)
{
    error.clear();
    const QString given = configured.trimmed().isEmpty() ? name : configured.trimmed();
    const QString path = QDir::isAbsolutePath(given) ? given : QDir(programFolder).filePath(given);
    const QFileInfo info(path);
    // isFile also turns away a folder of that name, which would pass the exists test.
    if (!QDir::isAbsolutePath(info.absoluteFilePath()) || !info.exists() || !info.isFile()) {
        error = QStringLiteral("The program \"%1\" was not found (%2).").arg(name, QDir::cleanPath(path));
        return {};
    }
    if (!info.isExecutable()) {
        error = QStringLiteral("The program \"%1\" is not executable (%2).").arg(name, info.absoluteFilePath());
        return {};
    }
    return QDir::cleanPath(info.absoluteFilePath());
}

namespace {

// One line edit of the window: its object name, its label and the text it holds until FormShow
// fills it. The name is the key by which the tables below and Ed find the edit, so a new row also
// needs an entry in one of those tables, or a handler of its own, to have an effect.
struct TEditRow {
    const char* name;
    const char* caption;
    const char* initial;
};

// In the order of the window.
const TEditRow kEdits[] = {
    {"edFeedRate", "Feed rate", "2000"},
    {"edMaxFeedRate", "Max. feed rate", "2000"},
    {"edSafeZExtension", "Safe Z extension", "20"},
    {"edSafeTorchDistanceFactor", "Safe torch distance factor", "2.0"},
    {"edTrimOnFlangesEdge", "Trim on flanges edge", "0.0"},
    {"edMinHoleDiameter", "Min. hole diameter", "5.0"},
    {"edCutHeight", "Cut height", "1.5"},
    {"edPierceHeight", "Pierce height", "3.0"},
    {"edPiercingDelay", "Piercing delay", "1.0"},
    {"edCuttingLineLength", "Cutting line length", "30000"},
    {"edTorchDiameter", "Torch diameter", "50"},
    {"edMarkHeight", "Mark height", "1.5"},
    {"edMarkSpeed", "Mark speed", "1000"},
    {"edMarkStartDelay", "Mark start delay", "1.0"},
    {"edSlowOnWebRadius", "Slow on web radius", "20"},
    {"edSlowOnHolesPercentage", "Slow on holes %", "0"},
};

// Finds the visible label of an edit for use in messages; a name that is not in kEdits comes back
// unchanged, so the message still names something.
std::string CaptionOf(const char* edit)
{
    for (const TEditRow& e : kEdits)
        if (std::string_view(e.name) == edit)
            return e.caption;
    return edit;
}

// Number fields of the settings dialog's plasma set: a change writes the text read as a
// number (blanks around it allowed, "." decimals).
struct TNumberField {
    const char* edit;
    // A pointer to member, so that one handler in Connect can serve every row by writing v.*field.
    double TSettingsDialogValues::*field;
};
const TNumberField kNumbers[] = {
    {"edCutHeight", &TSettingsDialogValues::FCutHeight},
    {"edPierceHeight", &TSettingsDialogValues::FPierceHeight},
    {"edPiercingDelay", &TSettingsDialogValues::FPiercingDelay},
    {"edTorchDiameter", &TSettingsDialogValues::FTorchDiameter},
    {"edMarkHeight", &TSettingsDialogValues::FMarkHeight},
    {"edMarkStartDelay", &TSettingsDialogValues::FMarkStartDelay},
    {"edSlowOnWebRadius", &TSettingsDialogValues::FSlowOnWebRadius},
    {"edSlowOnHolesPercentage", &TSettingsDialogValues::FSlowOnHolesPercentage},
};
// Like TNumberField, but for int fields: the text must be a whole number that fits 32 bits.
struct TWholeField {
    const char* edit;
    int TSettingsDialogValues::*field;
};
const TWholeField kWholes[] = {
    {"edCuttingLineLength", &TSettingsDialogValues::FCuttingLineLength},
    {"edMarkSpeed", &TSettingsDialogValues::FMarkSpeed},
};
// Edits copied into the settings edit of the same name; `trim` copies the trimmed text.
struct TCopiedEdit {
    const char* edit;
    bool trim;
};
// These edits have no field here; their text goes to the settings dialog's edit.
// edTrimOnFlangesEdge is absent because Connect gives it a handler that also checks a range.
const TCopiedEdit kCopied[] = {
    {"edFeedRate", false}, {"edMaxFeedRate", true}, {"edSafeZExtension", false},
    {"edSafeTorchDistanceFactor", false}, {"edMinHoleDiameter", true},
};

// Ties a check box to its bool field. Connect writes the field from the box and FormShow sets the
// box from the field. The names must equal those Build gives the boxes, because both places use
// the looked-up box without a null test.
struct TFlagBox {
    const char* box;
    bool TSettingsDialogValues::*field;
};
const TFlagBox kFlags[] = {
    {"chkMirrorNCFile", &TSettingsDialogValues::FMirrorNCFile},
    {"chkEnableLayoutsGapWidth", &TSettingsDialogValues::FEnableLayoutsGapWidth},
    {"chkCreateLeadOut", &TSettingsDialogValues::FCreateLeadOut},
    {"chkChangeCutDirection_V_I", &TSettingsDialogValues::FChangeCutDirection_V_I},
    {"chkChangeCutDirection_U_I", &TSettingsDialogValues::FChangeCutDirection_U_I},
    {"chkChangeCutDirection_O_I", &TSettingsDialogValues::FChangeCutDirection_O_I},
    {"chkChangeHolesCutDirection_V_I", &TSettingsDialogValues::FChangeHolesCutDirection_V_I},
    {"chkChangeHolesCutDirection_U_I", &TSettingsDialogValues::FChangeHolesCutDirection_U_I},
    {"chkChangeHolesCutDirection_O_I", &TSettingsDialogValues::FChangeHolesCutDirection_O_I},
    {"chkChangeCutDirection_V_U", &TSettingsDialogValues::FChangeCutDirection_V_U},
    {"chkChangeCutDirection_U_U", &TSettingsDialogValues::FChangeCutDirection_U_U},
    {"chkChangeCutDirection_O_U", &TSettingsDialogValues::FChangeCutDirection_O_U},
    {"chkChangeHolesCutDirection_V_U", &TSettingsDialogValues::FChangeHolesCutDirection_V_U},
    {"chkChangeHolesCutDirection_U_U", &TSettingsDialogValues::FChangeHolesCutDirection_U_U},
    {"chkChangeHolesCutDirection_O_U", &TSettingsDialogValues::FChangeHolesCutDirection_O_U},
};

// Sets a text only when it differs, so that an unchanged value runs no change handler.
void SetTextIfChanged(QLineEdit* e, const QString& text)
{
    if (e->text() != text)
        e->setText(text);
}

} // namespace

// Build must run before Connect, which looks the controls up by name. The launch call is kept in
// startProgram, so StartOutsideProgram is not bound to StartDetachedProgram itself.
TfrmCuttingParameters::TfrmCuttingParameters(TfrmSettings& settings, TMessageReporter& reporter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), programFolder(QCoreApplication::applicationDirPath()),
      settings_(settings), reporter_(reporter)
{
    setObjectName(QStringLiteral("frmCuttingParameters"));
    setWindowTitle(QStringLiteral("Cutting parameters (mm)"));
    setModal(false);
    startProgram = [](const QString& program) { return StartDetachedProgram(program, QStringList()); };
    Build();
    Connect();
}

// Looks a control up by name. An unknown name, or a control of another type, gives nullptr; the
// same holds for Ck, Rg and Bt.
QLineEdit* TfrmCuttingParameters::Ed(const char* name) const
{
    return qobject_cast<QLineEdit*>(controls_.value(QLatin1String(name)));
}
QCheckBox* TfrmCuttingParameters::Ck(const char* name) const
{
    return qobject_cast<QCheckBox*>(controls_.value(QLatin1String(name)));
}
TRadioGroup* TfrmCuttingParameters::Rg(const char* name) const
{
    return qobject_cast<TRadioGroup*>(controls_.value(QLatin1String(name)));
}
QPushButton* TfrmCuttingParameters::Bt(const char* name) const
{
    return qobject_cast<QPushButton*>(controls_.value(QLatin1String(name)));
}

// Creates the controls and enters each one that has a name in controls_. They are made without a
// parent; adding them to the layouts hands them to the dialog or, for the boxes of a profile, to
// its group box, which then deletes them.
void TfrmCuttingParameters::Build()
{
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    top->addLayout(row);
    auto* form = new QFormLayout;
    row->addLayout(form);
    for (const TEditRow& e : kEdits) {
        auto* ed = new QLineEdit(QLatin1String(e.initial));
        ed->setObjectName(QLatin1String(e.name));
        controls_.insert(ed->objectName(), ed);
        form->addRow(QLatin1String(e.caption), ed);
    }
    auto* right = new QVBoxLayout;
    row->addLayout(right);
    auto addRadio = [&](const char* name, const QString& title, const QStringList& items) {
        auto* rg = new TRadioGroup(QLatin1String(name), title, items);
        // Starts with the first choice selected, which stays if FormShow later meets an index
        // outside the group.
        rg->SetItemIndex(0);
        controls_.insert(QLatin1String(name), rg);
        right->addWidget(rg);
    };
    auto addCheck = [&](QLayout* lay, const char* name, const QString& caption) {
        auto* ck = new QCheckBox(caption);
        ck->setObjectName(QLatin1String(name));
        controls_.insert(ck->objectName(), ck);
        lay->addWidget(ck);
    };
    addRadio("rgLeadInOut", QStringLiteral("Lead in/out"), {QStringLiteral("Arc"), QStringLiteral("Tangent")});
    right->addWidget(new QLabel(QStringLiteral("(simple leadin line)")));
    addCheck(right, "chkCreateLeadOut", QStringLiteral("Create lead out"));
    addRadio("rgTubeContourMode", QStringLiteral("Tube contour mode"), {QStringLiteral("Outer"), QStringLiteral("Inner")});
    addCheck(right, "chkMirrorNCFile", QStringLiteral("Mirror NC file"));
    addCheck(right, "chkEnableLayoutsGapWidth", QStringLiteral("Enable layout spacing"));
    for (const char* profile : {"I", "U"}) {
        auto* group = new QGroupBox(QStringLiteral("%1 - profiles").arg(QLatin1String(profile)));
        auto* gl = new QVBoxLayout(group);
        const struct { const char* prefix; const char* caption; } kinds[] = {
            {"chkChangeCutDirection_", "Change initial/final cut direction"},
            {"chkChangeHolesCutDirection_", "Change holes cut direction (postprocessor)"}};
        for (const auto& k : kinds) {
            gl->addWidget(new QLabel(QLatin1String(k.caption)));
            auto* boxes = new QHBoxLayout;
            gl->addLayout(boxes);
            for (const char* section : {"V", "U", "O"}) {
                // Puts the box name together from its parts: "chkChangeCutDirection_", "V" and "I"
                // give "chkChangeCutDirection_V_I". The two profiles, two kinds and three sections
                // make the twelve direction names listed in kFlags, so a change to the parts here
                // must be matched there.
                const QByteArray name = QByteArray(k.prefix) + section + "_" + profile;
                addCheck(boxes, name.constData(), QStringLiteral("%1-section").arg(QLatin1String(section)));
            }
        }
        right->addWidget(group);
    }
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    const struct { const char* name; const char* caption; } bs[] = {
        {"btnGroupNC1FilesByLengths", "Group NC files by profile lengths"},
        {"btnNCToUPEConverter", "L-profile to U-profile converter"},
        {"Button1", "Ok"}};
    for (const auto& b : bs) {
        auto* bt = new QPushButton(QLatin1String(b.caption));
        bt->setObjectName(QLatin1String(b.name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // would then click one of them.
        bt->setAutoDefault(false);
        controls_.insert(bt->objectName(), bt);
        buttons->addWidget(bt);
    }
}

// Wires each control to the settings dialog. The handlers capture v by reference, which means the
// object PlasmaFields returned and not the local name, so they stay valid after this method ends
// as long as that object lives. textChanged and toggled also fire when the program sets a control,
// so FormShow runs these handlers too.
void TfrmCuttingParameters::Connect()
{
    TSettingsDialogValues& v = settings_.PlasmaFields();
    for (const TCopiedEdit& c : kCopied) {
        QLineEdit* own = Ed(c.edit);
        QLineEdit* target = settings_.Ed(c.edit);
        const bool trim = c.trim;
        connect(own, &QLineEdit::textChanged, this, [this, target, trim](const QString& t) {
            // Setting the text also runs whatever the settings dialog has connected to its edit,
            // so that must happen before the change is announced.
            target->setText(trim ? t.trimmed() : t);
            settings_.PlasmaFieldsChanged();
        });
    }
    // The settings edit would report a text that is no number; this field never reports.
    connect(Ed("edTrimOnFlangesEdge"), &QLineEdit::textChanged, this, [this, &v](const QString& t) {
        QLineEdit* target = settings_.Ed("edTrimOnFlangesEdge");
        {
            // The blocker lives only in this inner block, so the settings edit emits signals again
            // before the factor is stored and the change announced.
            const QSignalBlocker quiet(target);
            target->setText(t);
        }
        // The text is copied in any case, but the factor follows only a number from -3 to 3, both
        // ends included: "2.5" is stored, while "4" leaves the earlier factor in place.
        if (const auto n = ParseNumber(t.trimmed()); n && *n >= -3 && *n <= 3)
            v.FTrimOnFlangeEdgeFactor = *n;
        settings_.PlasmaFieldsChanged();
    });
    // The message names the field, as the settings dialog's entry check does.
    auto conversionError = [this](const QString& text, bool whole, const char* edit) {
        reporter_.Show(TMsgKind::Error, std::string(), NotANumberMessage(text, whole, CaptionOf(edit).c_str()));
    };
    for (const TNumberField& n : kNumbers) {
        // Copies the two pointers out of the table row, so that the handler does not hold the loop
        // variable.
        auto field = n.field;
        const char* edit = n.edit;
        connect(Ed(n.edit), &QLineEdit::textChanged, this, [this, &v, field, edit, conversionError](const QString& t) {
            const auto value = ParseNumber(t);
            // A text that is no number is reported and leaves the field at its last good value,
            // without announcing a change.
            if (!value) {
                conversionError(t, false, edit);
                return;
            }
            v.*field = *value;
            settings_.PlasmaFieldsChanged();
        });
    }
    for (const TWholeField& w : kWholes) {
        auto field = w.field;
        const char* edit = w.edit;
        connect(Ed(w.edit), &QLineEdit::textChanged, this, [this, &v, field, edit, conversionError](const QString& t) {
            const auto value = ParseInteger(t);
            // The range is tested before the cast to int, so 3000000000 is reported like a text
            // that is no number instead of being cut to a wrong value.
            if (!value || *value < INT32_MIN || *value > INT32_MAX) {
                conversionError(t, true, edit);
                return;
            }
            v.*field = static_cast<int>(*value);
            settings_.PlasmaFieldsChanged();
        });
    }
    for (const TFlagBox& f : kFlags) {
        auto field = f.field;
        connect(Ck(f.box), &QCheckBox::toggled, this, [this, &v, field](bool on) {
            v.*field = on;
            settings_.PlasmaFieldsChanged();
        });
    }
    connect(Rg("rgLeadInOut"), &TRadioGroup::Clicked, this, [this, &v](int i) {
        v.FLeadInOutIndex = i;
        settings_.PlasmaFieldsChanged();
    });
    connect(Rg("rgTubeContourMode"), &TRadioGroup::Clicked, this, [this] { SetRectTubeDefaultContour(); });
    connect(Bt("Button1"), &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Bt("btnGroupNC1FilesByLengths"), &QPushButton::clicked, this, [this] { btnGroupNC1FilesByLengthsClick(); });
    connect(Bt("btnNCToUPEConverter"), &QPushButton::clicked, this, [this] { btnNCToUPEConverterClick(); });
}

// Takes the choice from the radio group itself rather than from the signal's argument. A negative
// index is stored as 0, the first contour mode, so the field never gets a negative value from
// here.
void TfrmCuttingParameters::SetRectTubeDefaultContour()
{
    settings_.PlasmaFields().FTubeContourMode = std::max(0, Rg("rgTubeContourMode")->ItemIndex());
    settings_.PlasmaFieldsChanged();
}

// Loads the window from the settings dialog. Filling a control can run its handler from Connect,
// which writes to the same settings, so everything is read into copies first and the controls are
// filled from those.
void TfrmCuttingParameters::FormShow()
{
    const TSettingsDialogValues& v = settings_.PlasmaFields();
    // Read before any handler below writes into them.
    const TSettingsDialogValues shown = v;
    // The texts need a copy as well: the handlers of these edits set the text of the very edits
    // read here.
    QStringList copied;
    for (const TCopiedEdit& c : kCopied)
        copied << settings_.Ed(c.edit)->text();
    const QString trim = settings_.Ed("edTrimOnFlangesEdge")->text();
    // Every field shows what the settings hold, so the window shows after a start what
    // was saved before it; a shown number reads back as the same value.
    for (int i = 0; i < static_cast<int>(std::size(kCopied)); ++i)
        if (std::string_view(kCopied[i].edit) != "edMaxFeedRate")
            SetTextIfChanged(Ed(kCopied[i].edit), copied[i]);
    SetTextIfChanged(Ed("edTrimOnFlangesEdge"), trim);
    SetTextIfChanged(Ed("edCutHeight"), FormatAtLeast(shown.FCutHeight, 2));
    SetTextIfChanged(Ed("edMaxFeedRate"), QString::number(shown.FMaxFeedRate));
    SetTextIfChanged(Ed("edPiercingDelay"), FormatAtLeast(shown.FPiercingDelay, 2));
    SetTextIfChanged(Ed("edPierceHeight"), FormatAtLeast(shown.FPierceHeight, 1));
    SetTextIfChanged(Ed("edTorchDiameter"), FormatGeneral(shown.FTorchDiameter));
    SetTextIfChanged(Ed("edCuttingLineLength"), QString::number(shown.FCuttingLineLength));
    // A mark height of 0 or less is shown as 1.5, the field's initial text in kEdits. Mark speed
    // and mark start delay work alike: a stored speed of 0 shows as 1000.
    SetTextIfChanged(Ed("edMarkHeight"),
                     shown.FMarkHeight > 0 ? FormatAtLeast(shown.FMarkHeight, 2) : QStringLiteral("1.5"));
    SetTextIfChanged(Ed("edMarkSpeed"), shown.FMarkSpeed >= 1 ? QString::number(shown.FMarkSpeed) : QStringLiteral("1000"));
    SetTextIfChanged(Ed("edMarkStartDelay"),
                     shown.FMarkStartDelay > 0 ? FormatAtLeast(shown.FMarkStartDelay, 2) : QStringLiteral("1.0"));
    // Reads from the copy, so a toggled handler that writes to the settings during the loop cannot
    // affect the boxes still to come.
    for (const TFlagBox& f : kFlags)
        Ck(f.box)->setChecked(shown.*f.field);
    SetTextIfChanged(Ed("edSlowOnWebRadius"), FormatGeneral(shown.FSlowOnWebRadius));
    SetTextIfChanged(Ed("edSlowOnHolesPercentage"), FormatGeneral(shown.FSlowOnHolesPercentage));
    // An index outside the group's items is skipped and leaves the present selection; the contour
    // mode below is guarded in the same way.
    if (shown.FLeadInOutIndex >= 0 && shown.FLeadInOutIndex < Rg("rgLeadInOut")->Count())
        Rg("rgLeadInOut")->SetItemIndex(shown.FLeadInOutIndex);
    if (shown.FTubeContourMode >= 0 && shown.FTubeContourMode < Rg("rgTubeContourMode")->Count())
        Rg("rgTubeContourMode")->SetItemIndex(shown.FTubeContourMode);
}

// Reloads the controls on every show event, before the base class handles it, so values changed in
// the settings dialog while this window was hidden are picked up.
void TfrmCuttingParameters::showEvent(QShowEvent* e)
{
    FormShow();
    QDialog::showEvent(e);
    PlaceCentredOnScreen(this, parentWidget());
}

// Saves through the settings dialog and hides the window only on success. After a failure the
// message is shown and the window stays open with its entries, so the user can try again. Hiding
// keeps the controls and their connections for the next show.
void TfrmCuttingParameters::Button1Click()
{
    try {
        settings_.SavePlasmaSettings();
    } catch (const std::exception& e) {
        reporter_.Show(TMsgKind::Error, std::string(), e.what());
        return;
    }
    hide();
}

// The environment variable may hold the program's path; when it is unset or blank, name is looked
// for in programFolder. The name also appears in the messages. A program that cannot be found or
// executed gives a warning, a failed start an error.
void TfrmCuttingParameters::StartOutsideProgram(const char* environment, const QString& name)
{
    QString error;
    const QString program =
        ResolveOutsideProgram(qEnvironmentVariable(environment), programFolder, name, error);
    if (program.isEmpty()) {
        reporter_.Show(TMsgKind::Warning, std::string(), error.toStdString());
        return;
    }
    // An unset startProgram counts as a failed start; it is tested first because it must not be
    // called then.
    if (!startProgram || !startProgram(program))
        reporter_.Show(TMsgKind::Error, std::string(),
                       InterfaceFormat(std::string("The program \"%1\" could not be started."), {program.toStdString()}));
}

void TfrmCuttingParameters::btnGroupNC1FilesByLengthsClick()
{
    StartOutsideProgram("VELTROP_GROUPDSTV", QStringLiteral("groupdstv"));
}

// No file extension is added to the name, so the file in the program folder must bear exactly this
// name unless the variable points elsewhere.
void TfrmCuttingParameters::btnNCToUPEConverterClick()
{
    StartOutsideProgram("VELTROP_NC_TO_UPE", QStringLiteral("NC_to_UPE_Converter"));
}
