// The post-code template buttons of the G/M-2 page and the tool usage limit of the
// Blade/Drill page.
#include "settings/dialogs/SettingsDialog.h"

#include "platform/InterfaceTexts.h"
#include "platform/MessageReporter.h"
#include "settings/PostCodeTemplate.h"
#include "settings/dialogs/NumberEntry.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

// The position is the link between memo and text: entry i belongs to texts[i] both when saving and
// when opening, so reordering this array alone would put texts into the wrong memos.
const char* const kTemplateMemos[4] = {"memNewPart", "memStartNewPath", "memEndPath", "memEndOfProgram"};

// Caret at the start with no selection, first line in view.
void ScrollMemoToTop(QPlainTextEdit* memo)
{
    QTextCursor c = memo->textCursor();
    c.movePosition(QTextCursor::Start);
    // textCursor() gives a copy, so the moved caret takes effect only when it is set back.
    memo->setTextCursor(c);
    memo->verticalScrollBar()->setValue(0);
}

} // namespace

void TfrmSettings::ConnectTemplateHandlers()
{
    connect(Bt("btnSaveCodePost"), &QPushButton::clicked, this, [this] { btnSaveCodePostClick(); });
    connect(Bt("btnOpenCodePost"), &QPushButton::clicked, this, [this] { btnOpenCodePostClick(); });
    connect(Bt("btnSetMaxUsageCount"), &QPushButton::clicked, this, [this] { btnSetMaxUsageCountClick(); });
}

// Creates the folder if needed, checks the name and writes the four memos as one template. Each
// failed step ends with its own message before anything is written to the template.
void TfrmSettings::btnSaveCodePostClick()
{
    if (!QDir().mkpath(postCodeFolder)) {
        ReportError(InterfaceFormat(std::string("Cannot create the folder %1"), {postCodeFolder.toStdString()}));
        return;
    }
    const QString name = Ed("edPostCodeFileName")->text().trimmed();
    if (name.isEmpty()) {
        reporter_.Message("File name is empty!");
        return;
    }
    const QString path = PostCodeTemplatePath(postCodeFolder, name);
    if (path.isEmpty()) {
        reporter_.Message("The file name must not contain a path separator or \"..\"!");
        return;
    }
    TPostCodeTexts texts;
    for (size_t i = 0; i < 4; ++i)
        texts[i] = Mm(kTemplateMemos[i])->toPlainText();
    QString error;
    const bool ok = SavePostCodeTemplate(path, texts, error);
    // The memos are refilled before the result is checked, so they show the texts as they stand
    // after the call even when saving failed.
    for (size_t i = 0; i < 4; ++i)
        Mm(kTemplateMemos[i])->setPlainText(texts[i]);
    if (!ok) {
        ReportError(error.toStdString());
        return;
    }
    reporter_.Message(InterfaceFormat(std::string("Postprocessor is saved in %1"),
                                      {QDir::toNativeSeparators(postCodeFolder).toStdString()}));
}

void TfrmSettings::btnOpenCodePostClick()
{
    const QString path = PostCodeTemplatePath(postCodeFolder, Ed("edPostCodeFileName")->text());
    if (path.isEmpty()) {
        reporter_.Message("The file name must not contain a path separator or \"..\"!");
        return;
    }
    TPostCodeTexts texts;
    QString error;
    // The memos are filled only after a successful load; on an error they keep their contents.
    if (!LoadPostCodeTemplate(path, texts, error)) {
        ReportError(error.toStdString());
        return;
    }
    for (size_t i = 0; i < 4; ++i) {
        Mm(kTemplateMemos[i])->setPlainText(texts[i]);
        ScrollMemoToTop(Mm(kTemplateMemos[i]));
    }
}

// Puts one limit into all loaded tools, overwriting the limits they had.
void TfrmSettings::btnSetMaxUsageCountClick()
{
    const QString text = Ed("edMaxUsageCount")->text().trimmed();
    const auto value = ParseInteger(text);
    // Checked before the cast to int below: 3000000000 may parse as an integer but does not fit,
    // and is refused like a text that is no number.
    if (!value || *value < INT32_MIN || *value > INT32_MAX) {
        ReportError(NotANumberMessage(text, true, "Max. usage count"));
        return;
    }
    // Repainting is held back while the rows change one by one. It is switched on again after the
    // catch, so a failed post or apply does not leave the grid frozen.
    TDbGrid* grid = Grid("dbgSpindleFeed");
    if (grid)
        grid->setUpdatesEnabled(false);
    try {
        TDbTableModel& tools = *sdsSpindleFeed_;
        for (int row = 0; row < tools.RecordCount(); ++row) {
            tools.SetValue(row, QStringLiteral("MAX_USAGE_COUNTER"), static_cast<int>(*value));
            tools.Post(row);
        }
        tools.Apply();
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
    if (grid)
        grid->setUpdatesEnabled(true);
}
