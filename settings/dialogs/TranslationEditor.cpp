/*
 * Edits the interface texts of one language in a two-column grid, stores the changes in the
 * database, and exports or imports them as a text file. FormShow fills the grid together with
 * three vectors that run parallel to its rows: the text ids, the texts as shown, and whether each
 * was untranslated. Edits stay in the grid until GridRecords compares it with those vectors and
 * WriteTranslations stores the outcome. After a save or an import FormShow runs again, since the
 * vectors would otherwise still describe the earlier texts. The filling_ flag keeps the loading
 * itself from counting as an edit.
 */
#include "settings/dialogs/TranslationEditor.h"

#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "settings/dialogs/SmallDialogs.h"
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

#include <algorithm>
#include <map>

namespace {

// Makes a button without a parent; the layout it is added to hands it to the dialog, which then
// owns it. Auto-default is switched off because a QDialog otherwise lets Enter press one of its
// buttons, which here could start a save or an import.
QPushButton* TaggedButton(const QString& name, const QString& caption, int tag)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setProperty("Tag", tag);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Builds the widgets and wires them, but reads nothing: the connection is only constructed here,
// and FormShow and WriteTranslations call Open inside their own try blocks, so a database failure
// becomes a message there.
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
    // The row joins the dialog's layout before the buttons are added, so each addWidget below can
    // give its button the dialog as parent.
    v->addLayout(buttons);
    btnUpdateSelectedRow = TaggedButton(QStringLiteral("btnUpdateSelectedRow"), QStringLiteral("Update selected row"), 177);
    btnSaveTranslation = TaggedButton(QStringLiteral("btnSaveTranslation"), QStringLiteral("Save translation"), 173);
    btnExportTranslationList =
        TaggedButton(QStringLiteral("btnExportTranslationList"), QStringLiteral("Export translation as .txt"), 174);
    btnImportTranslation =
        TaggedButton(QStringLiteral("btnImportTranslation"), QStringLiteral("Import translation .txt"), 175);
    for (QPushButton* b : {btnUpdateSelectedRow, btnSaveTranslation, btnExportTranslationList, btnImportTranslation})
        buttons->addWidget(b);
    // Both start disabled: SelectRow enables the first for a multiline text, and an edit of the
    // grid enables the second.
    btnUpdateSelectedRow->setEnabled(false);
    btnSaveTranslation->setEnabled(false);

    connect(strgTranslationList, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { SelectRow(row); });
    // setItem in FormShow raises this signal too, hence the filling_ test. Without it, merely
    // opening the window would enable Save.
    connect(strgTranslationList, &QTableWidget::cellChanged, this, [this](int, int column) {
        if (!filling_ && column == 1)
            btnSaveTranslation->setEnabled(true);
    });
    connect(btnUpdateSelectedRow, &QPushButton::clicked, this, [this] { btnUpdateSelectedRowClick(); });
    connect(btnSaveTranslation, &QPushButton::clicked, this, [this] { btnSaveTranslationClick(); });
    connect(btnExportTranslationList, &QPushButton::clicked, this, [this] { btnExportTranslationListClick(); });
    connect(btnImportTranslation, &QPushButton::clicked, this, [this] { btnImportTranslationClick(); });

    // The file questions are set as replaceable functions, so an opener can put its own in place
    // after construction. Both dialogs return an empty string on cancel, which the click handlers
    // take as "do nothing".
    askExportFile = [this](const QString& proposed) {
        return QFileDialog::getSaveFileName(this, QString(), proposed, QStringLiteral("txt (*.txt)"));
    };
    askImportFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QDir::homePath(), QStringLiteral("txt (*.txt)"));
    };
}

TfrmTranslationList::~TfrmTranslationList() = default;

// A plain-text label has no click signal, so the mouse release is caught here. The event is still
// passed on. While the memo is disabled, as it is for a single-line text, setFocus has no effect.
bool TfrmTranslationList::eventFilter(QObject* o, QEvent* e)
{
    if (o == labEditMultilineField && e->type() == QEvent::MouseButtonRelease)
        memMultiLines->setFocus();
    return QDialog::eventFilter(o, e);
}

// Loading on show rather than in the constructor lets a reopened window pick up the language and
// texts stored in the meantime.
void TfrmTranslationList::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
    PlaceCentredOnScreen(this, parentWidget());
}

// Rebuilds the grid and its parallel vectors from the database, dropping whatever was in the grid.
// It serves the first show as well as the refresh after a save or an import.
void TfrmTranslationList::FormShow()
{
    filling_ = true;
    strgTranslationList->setRowCount(0);
    controlIds_.clear();
    shown_.clear();
    untranslated_.clear();
    try {
        connection_->Open();
        TSettingsStore store(*connection_);
        const int language = static_cast<int>(store.ReadInteger("LANGUAGE"));
        const char* column = LanguageColumn(language);
        // A stored number for which LanguageColumn gives null falls back to language 0, the
        // English column. Both the column name and the file label are then taken from lang, so
        // they stay in step with each other.
        const int lang = column ? language : 0;
        languageText_ = QLatin1String(LanguageColumn(lang));
        languageTranslation_ = QLatin1String(LanguageTranslationLabel(lang));
        // The left column is the program's own English, whatever the user made of the
        // English column; the first row of a text number wins.
        std::map<int, std::string> defaults;
        for (auto& [id, text] : store.ReadDefaultEnglishTexts())
            defaults.emplace(id, std::move(text));
        const auto english = store.ReadLanguageTexts(0);
        const auto current = store.ReadLanguageTexts(lang);
        // The row count is that of the shorter list, for example 198 rows for lists of 200 and 198
        // texts, and it is set first because setItem ignores a row that does not exist.
        strgTranslationList->setRowCount(static_cast<int>(std::min(english.size(), current.size())));
        for (size_t i = 0; i < english.size() && i < current.size(); ++i) {
            const int row = static_cast<int>(i);
            const int id = english[i].first;
            controlIds_.push_back(id);
            const auto d = defaults.find(id);
            // A text number without a built-in default shows the stored English text on the left
            // instead.
            const std::string& original = d != defaults.end() ? d->second : english[i].second;
            auto* en = new QTableWidgetItem(QString::fromStdString(original));
            en->setFlags(en->flags() & ~Qt::ItemIsEditable);
            strgTranslationList->setItem(row, 0, en);
            // A text not yet translated shows the English one, as the windows do, in grey;
            // it stays untranslated until the user changes it.
            const bool missing = current[i].second.empty();
            // Example: the default is "Save", the English column holds "Store" and the current
            // language is empty. The left cell shows "Save" and the right one "Store" in grey; if
            // the English column were empty too, the right one would show "Save".
            const std::string& fallback = english[i].second.empty() ? original : english[i].second;
            auto* text = new QTableWidgetItem(QString::fromStdString(missing ? fallback : current[i].second));
            if (missing)
                text->setForeground(QColor(128, 128, 128));
            strgTranslationList->setItem(row, 1, text);
            // The baseline is taken from the cell itself, so the later comparison in GridRecords
            // is between two strings that came from the same place.
            shown_.push_back(text->text());
            untranslated_.push_back(missing);
        }
    } catch (const std::exception& e) {
        reporter_.Show(TMsgKind::Error, std::string(), e.what());
    }
    // Reset after the catch block, so that edits are noticed again even when the load failed.
    filling_ = false;
    if (strgTranslationList->rowCount() > 0)
        strgTranslationList->setCurrentCell(0, 1);
    // Called directly as well, because an empty grid has no cell to make current; -1 then clears
    // and disables the memo.
    SelectRow(strgTranslationList->rowCount() > 0 ? 0 : -1);
}

// Shows the row's translation in the memo if it has at least two lines. The memo's own block count
// decides: "A\r\nB" becomes "A\nB" and gives two blocks, while "A" gives one, so the memo is
// emptied and disabled and the text is edited in its cell.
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
        // toPlainText separates lines with "\n" alone, so the line ends go back to "\r\n", the
        // reverse of SelectRow. Trimming comes first and removes blank lines at both ends.
        QString text = memMultiLines->toPlainText().trimmed();
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        if (QTableWidgetItem* item = strgTranslationList->item(ACurrentRow, 1))
            item->setText(text);
    }
    btnUpdateSelectedRow->setEnabled(false);
    // Set explicitly, since setText raises no change signal when the text equals the cell's
    // present one.
    btnSaveTranslation->setEnabled(true);
}

std::vector<TTranslationRecord> TfrmTranslationList::GridRecords(bool changedOnly) const
{
    std::vector<TTranslationRecord> records;
    // The second bound matters after a load that stopped halfway: the rows were created up front,
    // but only those reached have an id.
    for (int row = 0; row < strgTranslationList->rowCount() && row < static_cast<int>(controlIds_.size()); ++row) {
        const auto r = static_cast<size_t>(row);
        const QTableWidgetItem* item = strgTranslationList->item(row, 1);
        const QString text = item ? item->text() : QString();
        // An edit that is typed back to the shown text counts as unchanged. A cell the user
        // emptied differs from it, so it yields a record with an empty text.
        const bool unchanged = r < shown_.size() && text == shown_[r];
        if (changedOnly && unchanged)
            continue;
        // An untranslated text the user left as shown is still untranslated.
        const bool untranslated = unchanged && r < untranslated_.size() && untranslated_[r];
        records.push_back({controlIds_[r], untranslated ? QString() : text});
    }
    return records;
}

bool TfrmTranslationList::WriteTranslations(const std::vector<TTranslationRecord>& records, const char* failure,
                                            int& written)
{
    // Two levels of try: the inner one lets a single failing text be reported and skipped, the
    // outer one ends the whole write when the connection or store fails. True therefore means that
    // the walk finished, and `written` tells how many texts were stored.
    written = 0;
    try {
        connection_->Open();
        TSettingsStore store(*connection_);
        for (const TTranslationRecord& r : records) {
            try {
                store.SetTranslation(r.controlId, languageText_.toStdString(), r.text.toStdString());
                ++written;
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
    int written = 0;
    if (!WriteTranslations(GridRecords(true), "Database change Error 1213:   ", written))
        return;
    memMultiLines->clear();
    memMultiLines->setEnabled(false);
    btnUpdateSelectedRow->setEnabled(false);
    // The reload makes the stored texts the new baseline, so the next save writes only what is
    // edited after this point.
    FormShow();
    reporter_.Show(TMsgKind::Information, "Translation List",
                   "The translation was saved: " + std::to_string(written) + " text(s) changed.");
}

void TfrmTranslationList::btnExportTranslationListClick()
{
    // Takes every row from the grid, not from the database, so edits not yet saved are exported
    // too. Untranslated rows go out with an empty text rather than the grey English one.
    const std::vector<TTranslationRecord> records = GridRecords(false);
    const QString chosen =
        askExportFile ? askExportFile(QDir::home().filePath(QStringLiteral("Veltrop-") + languageTranslation_)) : QString();
    if (chosen.isEmpty())
        return; // cancelled: nothing is written
    const QString path = TranslationExportFileName(chosen);
    const QByteArray bytes = TranslationExportBytes(records, languageText_);
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit. If opening
    // fails or the write falls short, commit is not reached and an existing file keeps its
    // content.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        reporter_.Show(TMsgKind::Error, std::string(),
                       "Save language as txt Error 1653: " + path.toStdString() + ": " + f.errorString().toStdString());
        return;
    }
    reporter_.Show(TMsgKind::Information, "Translation List",
                   InterfaceFormat(std::string("The translation list was exported (%1 texts) to: %2"),
                                   {std::to_string(records.size()), path.toStdString()}));
}

void TfrmTranslationList::btnImportTranslationClick()
{
    const QString path = askImportFile ? askImportFile() : QString();
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        reporter_.Show(TMsgKind::Error, std::string(),
                       InterfaceFormat(std::string("Cannot open file %1: %2"), {path.toStdString(), f.errorString().toStdString()}));
        return;
    }
    // Translation lists are small; 16 MiB is far beyond any real one.
    int written = 0;
    // The imported texts go straight to the database, bypassing the grid; the reload below then
    // shows them and replaces any unsaved edits.
    if (!WriteTranslations(ParseTranslationImport(f.read(16 << 20)), "Database change Error 1448:   ", written))
        return;
    FormShow();
    reporter_.Show(TMsgKind::Information, "Translation List",
                   InterfaceFormat(std::string("%1 text(s) were imported from: %2"), {std::to_string(written), path.toStdString()}));
}
