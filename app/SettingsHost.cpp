/*
 * Carries out the settings dialog's requests on the main window, mostly by passing a value or a
 * command straight to w_. The sheet list is rebuilt as a sequence: BeginSheetListUpdate holds the
 * list's signals, ClearSheetList and AddSheetListItem refill it, and EndSheetListUpdate releases
 * the signals and reads the bar again. BarInForce answers from that stored bar.
 * ConfirmProfilesModeChange does more than ask: once the user agrees, it also takes the placed
 * parts off their places.
 */
#include "app/SettingsHost.h"
#include "platform/InterfaceTexts.h"

#include "app/NestingTable.h"
#include "app/PartToolsActions.h"
#include "app/SettingsCommands.h"
#include "parttools/CreateNC1.h"
#include "platform/MessageReporter.h"
#include "settings/dialogs/TranslationEditor.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <string>

QString TMainWindowSettingsHost::NestingType() const { return QString::fromStdString(w_.NESTING_TYPE); }

void TMainWindowSettingsHost::FillNestingTypeList() { w_.fillNestingTypeList(); }

void TMainWindowSettingsHost::cbxNestingTypeChange() { w_.cbxNestingTypeChange(); }

void TMainWindowSettingsHost::cbxTableDimensionsEnter() { w_.cbxTableDimensionsEnter(); }

void TMainWindowSettingsHost::cbxTableDimensionsChange() { w_.cbxTableDimensionsChange(); }

// Keeps the change handler from running on a half-built list. The block is a plain on/off state,
// not a count: one EndSheetListUpdate lifts it however often this was called.
void TMainWindowSettingsHost::BeginSheetListUpdate() { w_.cbxTableDimensions->blockSignals(true); }

void TMainWindowSettingsHost::EndSheetListUpdate()
{
    w_.cbxTableDimensions->blockSignals(false);
    // The list was rebuilt with its signals held: its bar is read again.
    w_.takeBarOfTheSheetList();
}

// The rows, the origin mark and the stored bar describe the entries, so they are reset together
// with them; otherwise they would speak of entries that are gone.
void TMainWindowSettingsHost::ClearSheetList()
{
    w_.cbxTableDimensions->clear();
    w_.sheetRows.clear();
    w_.sheetListFromProfileLayouts = false;
    w_.sheetListBar = TBar{};
}

void TMainWindowSettingsHost::AddSheetListItem(const QString& text, const TStringObject& object)
{
    // An entry built by the dialog carries the ID of its profile layout row.
    w_.cbxTableDimensions->addItem(text, object.dimensionIDStr);
    // The mark holds for the whole list, so a single entry added here sets it until the next
    // ClearSheetList.
    w_.sheetListFromProfileLayouts = true;
}

void TMainWindowSettingsHost::SetSheetListEnabled(bool enabled) { w_.cbxTableDimensions->setEnabled(enabled); }

// Index -1 is valid and means no selection. With three entries -1 to 2 are taken, while 3 is
// ignored and leaves the selection as it was.
void TMainWindowSettingsHost::SelectSheetListItem(int index)
{
    if (index >= -1 && index < w_.cbxTableDimensions->count())
        w_.cbxTableDimensions->setCurrentIndex(index);
}

void TMainWindowSettingsHost::SetTableDimensionsItemIndex(int index) { w_.tableDimensionsItemIndex = index; }

void TMainWindowSettingsHost::SetLanguage() { w_.SetLanguage(); }

int TMainWindowSettingsHost::KerfWidthIndex() const { return w_.kerfWidthIndex; }
void TMainWindowSettingsHost::SetKerfWidthIndex(int index) { w_.kerfWidthIndex = index; }
void TMainWindowSettingsHost::SetEnablePartsColor(bool on) { w_.enablePartsColor = on; }

// The flag and its picture are changed together, so the window shows the state in force.
void TMainWindowSettingsHost::SetTurboBoostedCPU(bool on)
{
    w_.TURBO_Boosted_CPU = on;
    w_.imgCPUTurboBooster->setVisible(on);
}

void TMainWindowSettingsHost::SetDxfParserInsUnits(int units) { w_.DXF_PARSER_INSUNITS = units; }
int TMainWindowSettingsHost::AllLoadedPartsCount() const { return w_.AllLoadedPartsCount; }
void TMainWindowSettingsHost::SetPointsDensityFactor(int factor) { w_.POINTS_DENSITY_FACTOR = factor; }
bool TMainWindowSettingsHost::Nc1CloseSettings() const { return w_.nc1CloseSettings; }
void TMainWindowSettingsHost::SetNc1CloseSettings(bool on) { w_.nc1CloseSettings = on; }
ICreateNC1Dialog* TMainWindowSettingsHost::CreateNC1Dialog() { return w_.frmCreateNC1; }

void TMainWindowSettingsHost::SetExportGCodeCaption(const QString& caption) { w_.btnExportGCode->setText(caption); }

void TMainWindowSettingsHost::MakeFrontBeamForDXF(char type, const QString& name, double tw, double tf, double W,
                                                  double H, double R, double r)
{
    // Without the part tools the request is dropped silently.
    if (w_.partTools)
        w_.partTools->MakeFrontBeamForDXF(type, name, tw, tf, W, H, R, r);
}

void TMainWindowSettingsHost::ShowTranslationEditor()
{
    // Non-modal beside the settings dialog.
    if (w_.settingsPeriphery && w_.settingsPeriphery->frmTranslationList) {
        w_.settingsPeriphery->frmTranslationList->show();
        // Showing a window that is already open does not bring it forward, so it is raised as
        // well.
        w_.settingsPeriphery->frmTranslationList->raise();
    }
}

void TMainWindowSettingsHost::ProfilesModeSwitched(bool on) { w_.profilesModeSwitched(on); }

// Returns true when the switch may go ahead. With nothing placed, or no reporter to ask through,
// that is the answer at once, and no part is moved.
bool TMainWindowSettingsHost::ConfirmProfilesModeChange(bool on)
{
    // The placed parts: the live ones the last preparation or run did not leave off the sheet.
    const size_t n = std::min(w_.partsContoursList.size(), w_.deletedPatternIndex.size());
    int placed = 0;
    // The two lists can differ in length, so the count stops at the shorter: with five contours
    // and three index entries, three parts are looked at. MAX_PARTS is a further upper limit.
    for (size_t p = 0; p < n && p < static_cast<size_t>(MAX_PARTS); ++p)
        if (w_.deletedPatternIndex[p] == -1 && !w_.outOfSheetPatternIndex[p])
            ++placed;
    if (placed == 0 || !w_.reporter)
        return true;
    // The first index is the mode asked for, the second is 1 for a single part. Switching off with
    // three parts placed takes [0][0] and reads "3 parts lie placed on the bar"; with one part it
    // takes [0][1].
    const char* const question[2][2] = {
        {"%1 parts lie placed on the bar. Without profiles nesting mode the sheet list offers sheets instead: the "
         "parts leave their places once a sheet is chosen. Switch profiles nesting mode off?",
         "%1 part lies placed on the bar. Without profiles nesting mode the sheet list offers sheets instead: the "
         "parts leave their places once a sheet is chosen. Switch profiles nesting mode off?"},
        {"%1 parts lie placed on the sheet. In profiles nesting mode the sheet list offers bars instead: the parts "
         "leave their places once a bar is chosen. Switch profiles nesting mode on?",
         "%1 part lies placed on the sheet. In profiles nesting mode the sheet list offers bars instead: the parts "
         "leave their places once a bar is chosen. Switch profiles nesting mode on?"}};
    const std::string text = InterfaceFormat(std::string(question[on ? 1 : 0][placed == 1 ? 1 : 0]),
                                             {std::to_string(placed)});
    // Any answer but Ok refuses the switch, and the parts keep their places.
    if (w_.reporter->Show(TMsgKind::Question, "Profiles nesting mode", text, TMsgButtons::OkCancel) != TMsgResult::Ok)
        return false;
    // As the question says: the placed parts leave their places (a plate on the sheet would
    // otherwise lie on the bar, under the pieces a run lays there).
    w_.UnplacePartsForModeChange();
    return true;
}

// On false both arguments are left untouched, so the caller may read them only after true.
bool TMainWindowSettingsHost::BarInForce(QString& code, QString& profileType) const
{
    // The bar the main window's list shows, kept at every change of the list.
    const TBar& bar = w_.sheetListBar;
    // An empty code means that no bar is in force.
    if (bar.code.empty())
        return false;
    code = QString::fromStdString(bar.code);
    profileType = QString::fromStdString(bar.profileType);
    return true;
}
