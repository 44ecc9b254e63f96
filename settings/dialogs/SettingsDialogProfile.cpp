// The cross-section parameters of the current profile layout row: showing and storing
// them, the layout height written into the row, and the front contour command.
#include "settings/dialogs/SettingsDialog.h"

#include "platform/MessageReporter.h"
#include "settings/ProfileLayoutHeight.h"
#include "settings/dialogs/NumberEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {
std::string Trimmed(const QLineEdit* e) { return e->text().trimmed().toStdString(); }
} // namespace

void TfrmSettings::ConnectProfileHandlers()
{
    connect(Bt("btnSaveParameters"), &QPushButton::clicked, this, [this] { btnSaveParametersClick(); });
    connect(Bt("btnSaveFrontBeamContour"), &QPushButton::clicked, this, [this] { btnSaveFrontBeamContourClick(); });
}

// Falls back to the first row when the grid has no current one, and gives -1 unless that row
// exists and has an ID above 0. A null ID reads as 0, so a row without an ID yet counts as no row.
// Callers therefore only need to test for a negative result.
int TfrmSettings::CurrentProfileRow() const
{
    const TDbTableModel& l = *sdBeamSheetDimensions_;
    const int current = Grid("dbgBeamLayouts")->CurrentRow();
    const int row = current >= 0 ? current : (l.RecordCount() > 0 ? 0 : -1);
    if (row < 0 || row >= l.RecordCount() || l.Value(row, QStringLiteral("ID")).toInt() <= 0)
        return -1;
    return row;
}

// Returns false when the ID is not among the loaded rows, for example when the filter leaves it
// out. The fields are filled here explicitly, because the grid is not moved when the row is
// already current.
bool TfrmSettings::TakeChosenProfileLayout(long long id)
{
    const int row = sdBeamSheetDimensions_->Locate(QStringLiteral("ID"), static_cast<int>(id));
    if (row < 0)
        return false;
    if (Grid("dbgBeamLayouts")->CurrentRow() != row)
        Grid("dbgBeamLayouts")->SetCurrentRow(row);
    ShowProfileParameters(row);
    FillValues();
    return true;
}

void TfrmSettings::LoadProfileParameters()
{
    const int row = CurrentProfileRow();
    if (row >= 0)
        ShowProfileParameters(row);
}

// Stores the six fields through the procedure, not through the model, so the model has to be
// refreshed afterwards to show them. An entry that is no number is passed as an empty value. A
// TDatabaseError is left to the caller.
void TfrmSettings::UpdateProfileParameters()
{
    const int row = CurrentProfileRow();
    if (row < 0)
        return;
    auto num = [this](const char* e) -> TProcValue {
        const auto v = ParseNumber(Ed(e)->text().trimmed());
        return v ? TProcValue{*v} : TProcValue{};
    };
    // Read before the refresh: a row number only holds for the records loaded at that moment,
    // while the ID still finds the layout when its position has changed.
    const long long id = sdBeamSheetDimensions_->Value(row, QStringLiteral("ID")).toLongLong();
    store_.ExecuteProcedure("PR_UPDATE_PROFILE_PARAMETERS",
                            {id, Cb("cbxProfileType")->currentText().toStdString(), num("edWebThickness"),
                             num("edFlangeThickness"), num("edBeamHeight"), num("edBeamWidth"), num("edWebRadius"),
                             num("edFlangeOuterRadius")});
    const int id32 = static_cast<int>(id);
    sdBeamSheetDimensions_->Refresh();
    Grid("dbgBeamLayouts")->SetCurrentRow(sdBeamSheetDimensions_->Locate(QStringLiteral("ID"), id32));
}

// The order matters: the section is stored and the model reloaded first, and only then is the
// height worked out and written into the reloaded row.
void TfrmSettings::btnSaveParametersClick()
{
    if (CurrentProfileRow() < 0)
        return;
    try {
        UpdateProfileParameters();
    } catch (const TDatabaseError& e) {
        ReportError(e.what());
        return; // the button stays enabled
    }
    Bt("btnSaveParameters")->setEnabled(false);
    btnCalcBeamLayoutHeightClick();
}

// Works from the entry fields, not from the stored row; LayoutHeightFromSection is the counterpart
// that reads the row. It stops with a message at the first check that fails, and the row is
// touched only once a finite height above 0 is known.
void TfrmSettings::btnCalcBeamLayoutHeightClick()
{
    // While a new layout waits for its first post the fields belong to a row that is not stored
    // yet. The AfterPost handler of the layouts clears this flag and computes the height itself.
    if (beamLayoutParametersInsert)
        return;
    const bool full = Ck("chckSawBladePlasmaCutting")->isChecked();
    const std::string message =
        ProfileLayoutTextCheck(full, Trimmed(Ed("edWebThickness")), Trimmed(Ed("edFlangeThickness")),
                               Trimmed(Ed("edBeamWidth")), Trimmed(Ed("edBeamHeight")), Trimmed(Ed("edWebRadius")),
                               Trimmed(Ed("edFlangeOuterRadius")));
    if (!message.empty()) {
        reporter_.Message(message);
        return;
    }
    // Item 1 means the entries are in inches and are scaled to millimetres: 0.5 becomes 12.7. With
    // another choice the factor is 1.
    const double unit = Rg("RadioGroupMeasurements")->ItemIndex() == 1 ? kMillimetresPerInch : 1.0;
    bool ok = true;
    // An unreadable entry counts as 0 and clears ok, so all six fields are read before one common
    // message is given.
    auto num = [&](const char* e, double scale) {
        const auto v = ParseNumber(Ed(e)->text().trimmed());
        ok = ok && v.has_value();
        return v.value_or(0.0) * scale;
    };
    TProfileSection s;
    s.type = Cb("cbxProfileType")->currentText().toStdString();
    s.fullLayout = full;
    s.r = num("edFlangeOuterRadius", unit);
    s.R = num("edWebRadius", unit);
    s.tf = num("edFlangeThickness", unit);
    s.tw = num("edWebThickness", unit);
    s.W = num("edBeamWidth", unit);
    s.H = num("edBeamHeight", unit);
    // Taken without the unit factor and without touching ok: an empty or unreadable minimum counts
    // as 0 and does not stop the calculation.
    s.minWebRadius = ParseNumber(Ed("edMinWebRadius")->text().trimmed()).value_or(0.0);
    if (!ok) {
        reporter_.Message("Invalid number entry!");
        return;
    }
    const double L = ProfileLayoutHeight(s);
    TDbTableModel& l = *sdBeamSheetDimensions_;
    const int row = CurrentProfileRow();
    if (row < 0 || l.AnyEditing() || !std::isfinite(L))
        return;
    // A section that gives no layout height (a type the full layout does not lay out) must
    // not leave the row 0 high, which no bar can be: the row keeps its height and says why.
    if (!(L > 0.0)) {
        reporter_.Message("No layout height is computed for a profile of type \"" + s.type + "\"" +
                          (full ? " with \"Saw / blade / plasma cutting (full layout)\"" : "") +
                          ": the field \"HEIGHT\" keeps its value.");
        return;
    }
    try {
        l.SetValue(row, QStringLiteral("HEIGHT"), L);
        l.Post(row);
        l.Apply();
    } catch (const TDatabaseError&) {
        // The row keeps its old height.
    }
}

// Computes the height from the stored columns of the row and puts it into HEIGHT, without any
// message. It does not post: on true the caller must post the row, on false the row is unchanged.
bool TfrmSettings::LayoutHeightFromSection(int row)
{
    TDbTableModel& l = *sdBeamSheetDimensions_;
    if (row < 0 || row >= l.RecordCount())
        return false;
    const bool full = Ck("chckSawBladePlasmaCutting")->isChecked();
    const double unit = Rg("RadioGroupMeasurements")->ItemIndex() == 1 ? kMillimetresPerInch : 1.0;
    auto value = [&](const char* field) { return l.Value(row, QLatin1String(field)).toDouble(); };
    // ProfileLayoutTextCheck judges entries as text, so the stored numbers are formatted first.
    // They are checked in the unit they are stored in and scaled only below.
    auto text = [&](const char* field) { return FormatGeneral(value(field)).toStdString(); };
    if (!ProfileLayoutTextCheck(full, text("THICKNESS_WEB"), text("THICKNESS_FLANGE"), text("BEAM_WIDTH"),
                                text("BEAM_HEIGHT"), text("WEB_RADIUS"), text("FLANGE_RADIUS"))
             .empty())
        return false; // the row lacks what its layout needs: it keeps its height until completed
    TProfileSection s;
    s.type = l.Value(row, QStringLiteral("PROFILE_TYPE")).toString().trimmed().toStdString();
    s.fullLayout = full;
    s.tw = value("THICKNESS_WEB") * unit;
    s.tf = value("THICKNESS_FLANGE") * unit;
    s.W = value("BEAM_WIDTH") * unit;
    s.H = value("BEAM_HEIGHT") * unit;
    s.R = value("WEB_RADIUS") * unit;
    s.r = value("FLANGE_RADIUS") * unit;
    s.minWebRadius = ParseNumber(Ed("edMinWebRadius")->text().trimmed()).value_or(0.0);
    const double L = ProfileLayoutHeight(s);
    if (!(L > 0.0) || !std::isfinite(L))
        return false;
    l.SetValue(row, QStringLiteral("HEIGHT"), L);
    return true;
}

// Fills only heights that are null or 0 and leaves other values alone. Nothing happens while the
// model is closed or a row is being edited, since posting and applying would interfere with that
// edit.
void TfrmSettings::FillMissingLayoutHeights()
{
    TDbTableModel& l = *sdBeamSheetDimensions_;
    if (!l.IsOpen() || l.AnyEditing())
        return;
    bool changed = false;
    for (int row = 0; row < l.RecordCount(); ++row) {
        const QVariant height = l.Value(row, QStringLiteral("HEIGHT"));
        if (!height.isNull() && height.toDouble() != 0.0)
            continue;
        // Post stands left of the || on purpose: with the operands swapped, the first success
        // would short-circuit the rest and later rows would be computed but not posted.
        if (LayoutHeightFromSection(row))
            changed = l.Post(row) || changed;
    }
    if (changed)
        l.Apply();
}

void TfrmSettings::btnSaveFrontBeamContourClick()
{
    bool minIsWhole = false;
    // Only a whole number passes; an empty field or "8.5" ends the command with a message.
    const int minRadius = Ed("edMinWebRadius")->text().trimmed().toInt(&minIsWhole);
    if (!minIsWhole) {
        reporter_.Message(NotANumberMessage(Ed("edMinWebRadius")->text().trimmed(), true, "Min.Radius"));
        return;
    }
    const double unit = Rg("RadioGroupMeasurements")->ItemIndex() == 1 ? kMillimetresPerInch : 1.0;
    // A missing or unreadable entry becomes 0, which the loop below then rejects as a missing
    // value.
    auto num = [&](const char* e) { return ParseNumber(Ed(e)->text().trimmed()).value_or(0.0) * unit; };
    const double tw = num("edWebThickness"), tf = num("edFlangeThickness"), W = num("edBeamWidth"),
                 H = num("edBeamHeight"), r = num("edFlangeOuterRadius");
    double R = num("edWebRadius");
    // Every arc needs a radius and the section a size: all six values must be given.
    for (double v : {tw, tf, W, H, R, r})
        if (!(v > 0.0) || !std::isfinite(v)) {
            reporter_.Message("One or more of the required values are missing!");
            return;
        }
    // Gives for instance "CrossSection - A1 12000 x 400 WR18" for code A1, width 12000, height 400
    // and R 18. R is captured by reference, so the name shows the value R has at the time of the
    // call.
    auto nameFrom = [&](TDbTableModel& t, int row) {
        return QStringLiteral("CrossSection - ") + t.Value(row, QStringLiteral("CODE")).toString() + QStringLiteral(" ")
               + FormatGeneral(t.Value(row, QStringLiteral("WIDTH")).toDouble()) + QStringLiteral(" x ")
               + FormatGeneral(t.Value(row, QStringLiteral("HEIGHT")).toDouble()) + QStringLiteral(" WR")
               + FormatGeneral(R);
    };
    TDbTableModel& list = *sdSheetDimensionsList_;
    const int listRow = Grid("dbgSheetDimensionsList")->CurrentRow();
    if (listRow >= 0 && listRow < list.RecordCount()) {
        currentBeamDimensions = nameFrom(list, listRow);
    } else {
        // Without a current list row the name comes from the profile layout, or stays empty if
        // there is none. The command goes on after the message.
        const int row = CurrentProfileRow();
        currentBeamDimensions = row >= 0 ? nameFrom(*sdBeamSheetDimensions_, row) : QString();
        reporter_.Message("Sheet dimensions list is empty!");
    }
    // Raises a web radius below the minimum: 5 with a minimum of 8 becomes 8. The name is already
    // built by then and still says WR5.
    if (minRadius > 0 && minRadius > R)
        R = minRadius;
    const QString type = Cb("cbxProfileType")->currentText();
    // Only the exact texts "I" and "U" reach the host; for another type the command ends here
    // without a contour.
    if (type == QLatin1String("I") || type == QLatin1String("U"))
        host_.MakeFrontBeamForDXF(type == QLatin1String("I") ? 'I' : 'U', currentBeamDimensions, tw, tf, W, H, R, r);
}
