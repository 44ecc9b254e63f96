#include "settings/dialogs/TranslationEditor.h"

#include "platform/MessageReporter.h"
#include "settings/SettingsStore.h"
#include "settings/TranslationList.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPushButton* TaggedButton(const QString& name, const QString& caption, int tag)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setProperty("Tag", tag);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmTranslationList::TfrmTranslationList(const TDatabaseParameters& parameters, TMessageReporter& reporter,
                                         QWidget* parent)
    : QDialog(parent), connection_(std::make_unique<TDatabaseConnection>(parameters)), reporter_(reporter)
{
    setObjectName(QStringLiteral("frmTranslationList"));
    setWindowTitle(QStringLiteral("Translation List"));
    setFixedSize(1000, 700);
    auto* v = new QVBoxLayout(this);
    strgTranslationList = new QTableWidget(this);
    strgTranslationList->setObjectName(QStringLiteral("strgTranslationList"));
    strgTranslationList->setColumnCount(2);
    strgTranslationList->setHorizontalHeaderLabels(
        {QStringLiteral("ENGLISH DEFAULT TRANSLATION"), QStringLiteral("CURRENT LANGUAGE TRANSLATION")});
    strgTranslationList->horizontalHeaderItem(1)->setBackground(QColor(166, 202, 240));
    strgTranslationList->setColumnWidth(0, 300);
    strgTranslationList->setColumnWidth(1, 300);
    strgTranslationList->horizontalHeader()->setStretchLastSection(true);
    strgTranslationList->setSelectionMode(QAbstractItemView::SingleSelection);
    v->addWidget(strgTranslationList, 3);
    // Plain text shown as a link: the language switch replaces the caption, and a rich-text
    // label would drop its inner text object while the switch walks the window's children.
    labEditMultilineField = new QLabel(QStringLiteral("Edit multiline text"), this);
    labEditMultilineField->setObjectName(QStringLiteral("labEditMultilineField"));
    labEditMultilineField->setTextFormat(Qt::PlainText);
    labEditMultilineField->setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
    labEditMultilineField->setCursor(Qt::PointingHandCursor);
    labEditMultilineField->installEventFilter(this);
    labEditMultilineField->setProperty("Tag", 176);
    v->addWidget(labEditMultilineField);
    memMultiLines = new QPlainTextEdit(this);
    memMultiLines->setObjectName(QStringLiteral("memMultiLines"));
    v->addWidget(memMultiLines, 1);
    auto* buttons = new QHBoxLayout;
    v->addLayout(buttons);
    btnUpdateSelectedRow = TaggedButton(QStringLiteral("btnUpdateSelectedRow"), QStringLiteral("Update selected row"), 177);
    btnSaveTranslation = TaggedButton(QStringLiteral("btnSaveTranslation"), QStringLiteral("Save translation"), 173);
    btnExportTranslationList =
        TaggedButton(QStringLiteral("btnExportTranslationList"), QStringLiteral("Export translation as .txt"), 174);
    btnImportTranslation =
        TaggedButton(QStringLiteral("btnImportTranslation"), QStringLiteral("Import translation .txt"), 175);
    for (QPushButton* b : {btnUpdateSelectedRow, btnSaveTranslation, btnExportTranslationList, btnImportTranslation})
        buttons->addWidget(b);
    btnUpdateSelectedRow->setEnabled(false);
    btnSaveTranslation->setEnabled(false);

    connect(strgTranslationList, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { SelectRow(row); });
    connect(strgTranslationList, &QTableWidget::cellChanged, this, [this](int, int column) {
        if (!filling_ && column == 1)
            btnSaveTranslation->setEnabled(true);
    });
    connect(btnUpdateSelectedRow, &QPushButton::clicked, this, [this] { btnUpdateSelectedRowClick(); });
    connect(btnSaveTranslation, &QPushButton::clicked, this, [this] { btnSaveTranslationClick(); });
    connect(btnExportTranslationList, &QPushButton::clicked, this, [this] { btnExportTranslationListClick(); });
    connect(btnImportTranslation, &QPushButton::clicked, this, [this] { btnImportTranslationClick(); });

    askExportFile = [this](const QString& proposed) {
        return QFileDialog::getSaveFileName(this, QString(), proposed, QStringLiteral("txt (*.txt)"));
    };
    askImportFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QDir::homePath(), QStringLiteral("txt (*.txt)"));
    };
}

TfrmTranslationList::~TfrmTranslationList() = default;

bool TfrmTranslationList::eventFilter(QObject* o, QEvent* e)
{
    if (o == labEditMultilineField && e->type() == QEvent::MouseButtonRelease)
        memMultiLines->setFocus();
    return QDialog::eventFilter(o, e);
}

void TfrmTranslationList::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
    if (parentWidget()) {
        const QRect p = parentWidget()->window()->geometry();
        move(p.center() - rect().center());
    }
}

void TfrmTranslationList::FormShow()
{
    filling_ = true;
    strgTranslationList->setRowCount(0);
    controlIds_.clear();
    try {
        connection_->Open();
        TSettingsStore store(*connection_);
        const int language = static_cast<int>(store.ReadInteger("LANGUAGE"));
        const char* column = LanguageColumn(language);
        const int lang = column ? language : 0;
        languageText_ = QLatin1String(LanguageColumn(lang));
        languageTranslation_ = QLatin1String(LanguageTranslationLabel(lang));
        const auto english = store.ReadLanguageTexts(0);
        const auto current = store.ReadLanguageTexts(lang);
        strgTranslationList->setRowCount(static_cast<int>(english.size()));
        for (size_t i = 0; i < english.size() && i < current.size(); ++i) {
            const int row = static_cast<int>(i);
            controlIds_.push_back(english[i].first);
            auto* en = new QTableWidgetItem(QString::fromStdString(english[i].second));
            en->setFlags(en->flags() & ~Qt::ItemIsEditable);
            strgTranslationList->setItem(row, 0, en);
            strgTranslationList->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(current[i].second)));
        }
    } catch (const std::exception& e) {
        reporter_.Show(TMsgKind::Error, std::string(), e.what());
    }
    filling_ = false;
    if (strgTranslationList->rowCount() > 0)
        strgTranslationList->setCurrentCell(0, 1);
    SelectRow(strgTranslationList->rowCount() > 0 ? 0 : -1);
}

void TfrmTranslationList::SelectRow(int row)
{
    ACurrentRow = row;
    const QTableWidgetItem* item = row >= 0 ? strgTranslationList->item(row, 1) : nullptr;
    QString text = item ? item->text() : QString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memMultiLines->setPlainText(text);
    const bool multi = memMultiLines->document()->blockCount() >= 2;
    if (!multi)
        memMultiLines->clear();
    memMultiLines->setEnabled(multi);
    btnUpdateSelectedRow->setEnabled(multi);
}

void TfrmTranslationList::btnUpdateSelectedRowClick()
{
    if (ACurrentRow >= 0 && ACurrentRow < strgTranslationList->rowCount()) {
        QString text = memMultiLines->toPlainText().trimmed();
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        if (QTableWidgetItem* item = strgTranslationList->item(ACurrentRow, 1))
            item->setText(text);
    }
    btnUpdateSelectedRow->setEnabled(false);
    btnSaveTranslation->setEnabled(true);
}

std::vector<TTranslationRecord> TfrmTranslationList::GridRecords() const
{
    std::vector<TTranslationRecord> records;
    for (int row = 0; row < strgTranslationList->rowCount() && row < static_cast<int>(controlIds_.size()); ++row) {
        const QTableWidgetItem* item = strgTranslationList->item(row, 1);
        records.push_back({controlIds_[static_cast<size_t>(row)], item ? item->text() : QString()});
    }
    return records;
}

bool TfrmTranslationList::WriteTranslations(const std::vector<TTranslationRecord>& records, const char* failure)
{
    try {
        connection_->Open();
        TSettingsStore store(*connection_);
        for (const TTranslationRecord& r : records) {
            try {
                store.SetTranslation(r.controlId, languageText_.toStdString(), r.text.toStdString());
            } catch (const std::exception&) {
                reporter_.Message(failure + r.text.toStdString()); // the walk goes on
            }
        }
    } catch (const std::exception& e) {
        reporter_.Show(TMsgKind::Error, std::string(), e.what());
        return false;
    }
    btnSaveTranslation->setEnabled(false);
    if (applyLanguage)
        applyLanguage();
    return true;
}

void TfrmTranslationList::btnSaveTranslationClick()
{
    if (!WriteTranslations(GridRecords(), "Database change Error 1213:   "))
        return;
    memMultiLines->clear();
    memMultiLines->setEnabled(false);
    btnUpdateSelectedRow->setEnabled(false);
    close();
}

void TfrmTranslationList::btnExportTranslationListClick()
{
    const std::vector<TTranslationRecord> records = GridRecords();
    const QString chosen =
        askExportFile ? askExportFile(QDir::home().filePath(QStringLiteral("Veltrop-") + languageTranslation_)) : QString();
    if (chosen.isEmpty())
        return; // cancelled: nothing is written
    const QString path = TranslationExportFileName(chosen);
    const QByteArray bytes = TranslationExportBytes(records, languageText_);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        reporter_.Show(TMsgKind::Error, std::string(),
                       "Save language as txt Error 1653: " + path.toStdString() + ": " + f.errorString().toStdString());
        return;
    }
    btnSaveTranslation->setEnabled(false);
    close();
}

void TfrmTranslationList::btnImportTranslationClick()
{
    const QString path = askImportFile ? askImportFile() : QString();
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        reporter_.Show(TMsgKind::Error, std::string(), "Cannot open file " + path.toStdString() + ": " +
                                                           f.errorString().toStdString());
        return;
    }
    // Translation lists are small; 16 MiB is far beyond any real one.
    if (!WriteTranslations(ParseTranslationImport(f.read(16 << 20)), "Database change Error 1448:   "))
        return;
    close();
    show();
}
