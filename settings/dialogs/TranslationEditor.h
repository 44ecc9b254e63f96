#pragma once
// TfrmTranslationList ("Translation List"): the interface texts of the current language
// beside the program's own English ones, which no edit changes. A text not yet translated
// shows the English text in grey and stays untranslated until it is changed. Save writes
// the changed rows, Export writes a translation list file for a translator, Import reads
// one into the current language; each says what it did and the window stays open. Rows
// are matched by their text number (CONTROL_ID), never by position. The window has its own
// connection with the main connection's parameters. GUI thread only.
#include "settings/DatabaseConnection.h"
#include "settings/TranslationList.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TMessageReporter;

class TfrmTranslationList : public QDialog {
public:
    TfrmTranslationList(const TDatabaseParameters& parameters, TMessageReporter& reporter, QWidget* parent = nullptr);
    ~TfrmTranslationList() override;

    QTableWidget* strgTranslationList = nullptr;
    QPlainTextEdit* memMultiLines = nullptr;
    QLabel* labEditMultilineField = nullptr;
    QPushButton* btnUpdateSelectedRow = nullptr;
    QPushButton* btnSaveTranslation = nullptr;
    QPushButton* btnExportTranslationList = nullptr;
    QPushButton* btnImportTranslation = nullptr;
    int ACurrentRow = 0;

    // Applies the stored language again (the settings dialog's language change); set by
    // the opener.
    std::function<void()> applyLanguage;
    // The file questions (replaceable for tests): the export's save dialog, given the
    // proposed path (empty answer: cancelled), and the import's open dialog.
    std::function<QString(const QString& proposed)> askExportFile;
    std::function<QString()> askImportFile;

    // The current language's column (LanguageText) and file label, from the stored LANGUAGE.
    QString LanguageText() const { return languageText_; }

    void FormShow();
    void btnUpdateSelectedRowClick();
    void btnSaveTranslationClick();
    void btnExportTranslationListClick();
    void btnImportTranslationClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void SelectRow(int row);
    // (CONTROL_ID, current-language text) of the grid rows (`changedOnly`: the rows whose
    // text differs from the one shown at filling); an untranslated row left as shown has
    // an empty text.
    std::vector<TTranslationRecord> GridRecords(bool changedOnly) const;
    // Writes the texts into the current language's column; a failing text is reported
    // with `failure` and the rest still written (`written` counts them). Then "Save
    // translation" is disabled and the language applied again. False (reported) when the
    // database cannot be reached.
    bool WriteTranslations(const std::vector<TTranslationRecord>& records, const char* failure, int& written);
    std::unique_ptr<TDatabaseConnection> connection_; // SQLConnectTranslList
    TMessageReporter& reporter_;
    std::vector<int> controlIds_; // CONTROL_ID of each grid row
    std::vector<QString> shown_;  // the text of each row's translation cell at filling
    std::vector<bool> untranslated_; // the row's language text was empty at filling
    QString languageText_ = QStringLiteral("ENGLISH_TEXT");
    QString languageTranslation_ = QStringLiteral("ENGLISH-TRANSL");
    bool filling_ = false;
};
