// The profile list import of the Profiles page: column order, file, format confirmation,
// one new profile layout row per record, and the report of added and skipped rows.
#include "settings/dialogs/SettingsDialog.h"

#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "settings/ProfileListChild.h"
#include "settings/ProfileListImport.h"
#include "settings/dialogs/SmallDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

void TfrmSettings::ConnectImportHandlers()
{
    connect(Bt("btnImportProfiles"), &QPushButton::clicked, this, [this] { btnImportProfilesClick(); });
    askImportColumns = [](TfrmImportParameters& d) { return d.exec() == QDialog::Accepted; };
    askImportFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Open profile parameters file"), QDir::homePath(),
                                            QStringLiteral("Profile parameters (*.csv *.txt *.xls *.xlsx)"));
    };
    confirmImportFormat = [this](const QString& preview) {
        TfrmFormatOrder d(this);
        d.lblFormatOrder->setText(QString(preview).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        return d.exec() == QDialog::Accepted;
    };
}

void TfrmSettings::btnImportProfilesClick()
{
    if (!importParameters_)
        importParameters_ = std::make_unique<TfrmImportParameters>(reporter_, this);
    auto reload = [this] {
        try {
            sdBeamSheetDimensions_->Close();
            sdBeamSheetDimensions_->Open();
            FillMissingLayoutHeights();
            LoadProfileParameters();
        } catch (const std::exception& e) {
            ReportError(e.what());
        }
    };
    if (!askImportColumns(*importParameters_)) {
        reload();
        return;
    }
    const QString path = askImportFile();
    if (path.isEmpty()) {
        reload();
        return;
    }
    TProfileColumns columns;
    columns.order = importParameters_->parametersOrder;
    columns.delimiter = importParameters_->separatorChar.toStdString();

    const TProfileListKind kind = ProfileListKindOf(path.toStdString());
    if (kind == TProfileListKind::None) {
        reporter_.Show(TMsgKind::Warning, std::string(),
                       "The file type is not known: choose a .csv, .txt, .xls or .xlsx file.");
        return;
    }
    // Every kind is read in the sheet reader child: a reader's fault on a malformed file
    // ends that process only, and a list that did not come back whole adds nothing.
    TProfileList list = ReadProfileListInChild(path, columns);
    if (!list.loaded && kind == TProfileListKind::Text) {
        ReportError(InterfaceFormat(std::string("Cannot open file %1: %2"), {path.toStdString(), list.error}));
        return;
    }
    if (!list.loaded) {
        reporter_.Show(TMsgKind::Warning, std::string(), "Error while loading excel file, try to \"Save as .csv\"!");
        return;
    }
    DropHeadingRow(list);
    if (!list.rows.empty() &&
        !confirmImportFormat(QString::fromStdString(FormatOrderPreview(list.rows.front().record))))
        return;
    const TProfileImportTally tally = AddProfileRecords(connection_, store_, list);
    reload();
    reporter_.Message(ProfileImportReport(tally));
}
