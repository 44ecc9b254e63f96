#pragma once
// The help documents: short pages and pictures of ours about this program, installed beside
// it ("help" next to the program in the build tree, "share/veltrop/help" under the install
// prefix when the program sits in "<prefix>/bin"). A document is opened through UrlOpener()
// (platform/UrlOpener.h, never a shell): in the program that is THelpPageOpener, which shows
// our pages in the program's own viewer (app/HelpViewer.h) and hands any other file to the
// desktop; tests replace the opener with SetUrlOpener and the folder with SetHelpDocumentsFolder.
// GUI thread.
#include <QString>

class QWidget;
class TMessageReporter;

// The folder the documents are looked up in: the override when one is set, else "help"
// beside the program when that folder exists, else "<program folder>/../share/veltrop/help".
// Always absolute.
QString HelpDocumentsFolder();

// Sets the folder override (empty clears it) and returns the previous override.
QString SetHelpDocumentsFolder(const QString& folder);

// The override for one scope: set on construction, the previous one back on destruction.
class THelpDocumentsFolderScope {
public:
    explicit THelpDocumentsFolderScope(const QString& folder) : previous_(SetHelpDocumentsFolder(folder)) {}
    ~THelpDocumentsFolderScope() { SetHelpDocumentsFolder(previous_); }
    THelpDocumentsFolderScope(const THelpDocumentsFolderScope&) = delete;
    THelpDocumentsFolderScope& operator=(const THelpDocumentsFolderScope&) = delete;

private:
    QString previous_;
};

// The absolute path of the document name in HelpDocumentsFolder(); empty when the name is
// not a plain file name (empty, a "/" or "\", or ".." anywhere) or no such file exists.
// When name itself is missing, the HTML page of the same base name stands in for it
// ("HowToRotate.png" -> "HowToRotate.html"), as our pictures and manuals are pages.
QString HelpDocumentPath(const QString& name);

// Opens the document name (resolved as HelpDocumentPath does) with UrlOpener(). A refused
// or missing name, or a desktop that does not take the file, gets a warning naming it,
// through reporter, or a message box over parent when reporter is null; false then. A
// non-empty anchor is the section of the page to show (the address's fragment).
bool OpenHelpDocument(const QString& name, QWidget* parent, TMessageReporter* reporter = nullptr,
                      const QString& anchor = QString());

// Opens a configured help page on the web with UrlOpener(): only an absolute http or https
// address with a host is opened. A refused address or a desktop that does not take it gets
// a warning naming it, as OpenHelpDocument does; false then.
bool OpenHelpWebPage(const QString& address, QWidget* parent, TMessageReporter* reporter = nullptr);
