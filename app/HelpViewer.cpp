/*
 * Shows help pages in a reusable window and decides for every clicked link where it goes. Requests
 * from the program enter through THelpPageOpener::Open, which creates the viewer when there is
 * none; clicks inside a page enter through FollowLink. Both use the same tests for an HTML file
 * directly in the help folder, and both scroll to a fragment after ShowPage has loaded the page.
 */
#include "app/HelpViewer.h"

#include "app/HelpDocuments.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

bool IsHtmlFile(const QString& path)
{
    // Lower case first, so "PAGE.HTM" counts as HTML too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return QFileInfo(path).isFile() && (suffix == QLatin1String("html") || suffix == QLatin1String("htm"));
}

// The path lies in the help folder itself (no link climbs out of it).
bool InHelpFolder(const QString& path)
{
    // Canonical paths have symbolic links and ".." resolved and are empty for what does not exist;
    // without the empty tests, two missing paths could look alike. The comparison is with the
    // file's immediate folder, so a page in a subfolder does not pass.
    const QString folder = QDir(HelpDocumentsFolder()).canonicalPath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !folder.isEmpty() && !file.isEmpty() && QFileInfo(file).absolutePath() == folder;
}

QPointer<THelpViewer>& TheViewer()
{
    // The guarded pointer turns null when the viewer is destroyed, for example along with its
    // parent window, and Open then builds a new one.
    static QPointer<THelpViewer> viewer;
    return viewer;
}

} // namespace

THelpViewer::THelpViewer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHelpViewer"));
    // Makes it an ordinary window even though it has a parent.
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Veltrop help"));
    auto* v = new QVBoxLayout(this);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    // Every link is looked at first: only our own pages load inside.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { FollowLink(url); });
    v->addWidget(browser_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("helpStatus"));
    // The status repeats link text taken from a page, which must not be rendered as markup.
    status_->setTextFormat(Qt::PlainText);
    v->addWidget(status_);
    resize(820, 640);
}

bool THelpViewer::ShowPage(const QString& path)
{
    if (!IsHtmlFile(path))
        return false;
    // Lets relative names, such as a page's pictures, be found beside the page.
    browser_->setSearchPaths({QFileInfo(path).absolutePath()});
    browser_->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    status_->clear();
    // Read after setSource, since the title comes from the loaded document.
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Veltrop help") : title);
    show();
    raise();
    activateWindow();
    return true;
}

void THelpViewer::FollowLink(const QUrl& link)
{
    // A relative link is completed from the current page: "b.html#cut" on "help/a.html" becomes
    // "help/b.html" with the fragment "cut".
    const QUrl url = browser_->source().resolved(link);
    if (IsWebAddress(url)) {
        if (!OpenUrlOnDesktop(url))
            status_->setText(QStringLiteral("The web page \"%1\" could not be opened.").arg(url.toString()));
        return;
    }
    if (url.isLocalFile() && InHelpFolder(url.toLocalFile()) && IsHtmlFile(url.toLocalFile())) {
        ShowPage(url.toLocalFile());
        // ShowPage receives a bare path without the fragment, so the scroll is a separate step and
        // must follow the load.
        if (url.hasFragment())
            browser_->scrollToAnchor(url.fragment());
        return;
    }
    // An anchor within a page of the help folder was already handled above, because it resolves to
    // that page. This serves a page that was shown from elsewhere through ShowPage.
    if (link.toString().startsWith(QLatin1Char('#'))) {
        browser_->scrollToAnchor(link.fragment());
        return;
    }
    status_->setText(QStringLiteral("The link \"%1\" is not a help page.").arg(link.toString()));
}

bool THelpPageOpener::Open(const QUrl& url)
{
    if (url.isLocalFile() && IsHtmlFile(url.toLocalFile()) && InHelpFolder(url.toLocalFile())) {
        // The active window becomes the parent at creation; later calls keep the existing viewer
        // and its parent.
        if (!TheViewer())
            TheViewer() = new THelpViewer(QApplication::activeWindow());
        if (!TheViewer()->ShowPage(url.toLocalFile()))
            return false;
        if (url.hasFragment())
            TheViewer()->browser()->scrollToAnchor(url.fragment());
        return true;
    }
    return OpenUrlOnDesktop(url);
}

THelpViewer* THelpPageOpener::Viewer() { return TheViewer(); }
