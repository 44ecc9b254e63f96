#pragma once
// The program's own viewer of its help pages: a window with a QTextBrowser, so no outside
// HTML program is needed. Links between our pages open in the viewer; http and https links
// go to the desktop's browser; any other link is refused with a line in the viewer's status.
// GUI thread.
#include "platform/UrlOpener.h"

#include <QDialog>

class QLabel;
class QTextBrowser;

class THelpViewer final : public QDialog {
public:
    explicit THelpViewer(QWidget* parent = nullptr);
    // Shows the local page (an absolute path) and raises the window; false for a file that
    // does not exist or is no HTML page.
    bool ShowPage(const QString& path);
    QTextBrowser* browser() const { return browser_; }
    QLabel* status() const { return status_; }

private:
    void FollowLink(const QUrl& url);
    QTextBrowser* browser_ = nullptr;
    QLabel* status_ = nullptr;
};

// The program's opener: a local HTML page of the help folder (HelpDocumentsFolder) opens in
// the one help viewer of the program; every other address goes to the desktop. main installs
// it; tests install a recorder instead.
class THelpPageOpener final : public TUrlOpener {
public:
    bool Open(const QUrl& url) override;
    // The viewer of the last page shown (null before the first).
    static THelpViewer* Viewer();
};
