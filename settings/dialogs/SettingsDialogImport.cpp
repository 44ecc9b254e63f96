// The profile list import of the Profiles page: column order, file, format confirmation,
// one new profile layout row per record, and the report of added and skipped rows.
#include "settings/dialogs/SettingsDialog.h"

#include "platform/MessageReporter.h"
#include "settings/ProfileListImport.h"
#include "settings/dialogs/SmallDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

namespace {

// Profile lists are small; a larger file is refused rather than read into memory.
constexpr qint64 kMaxProfileListBytes = 64ll << 20;

} // namespace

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

    TProfileList list;
    const TProfileListKind kind = ProfileListKindOf(path.toStdString());
    if (kind == TProfileListKind::None) {
        reporter_.Show(TMsgKind::Warning, std::string(),
                       "The file type is not known: choose a .csv, .txt, .xls or .xlsx file.");
        return;
    }
    if (kind == TProfileListKind::Xls) {
        list = ReadXlsProfileList(QFile::encodeName(path).toStdString(), columns);
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxProfileListBytes) {
            ReportError("Cannot open file " + path.toStdString() + ": " +
                        (f.isOpen() ? std::string("the file is too large") : f.errorString().toStdString()));
            return;
        }
        const QByteArray bytes = f.readAll();
        const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
        list = kind == TProfileListKind::Text ? ReadDelimitedProfileList(view, columns)
                                              : ReadXlsxProfileList(view, columns);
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
