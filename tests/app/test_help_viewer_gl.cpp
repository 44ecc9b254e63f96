// The help pages in the program's own viewer under a virtual display: the help menu's page
// opens in a QTextBrowser window of the program with the installed opener, links between our
// pages stay in it, and a link out of the help folder is refused.
#include "TestMainWindow.h"
#include "app/HelpDocuments.h"
#include "app/HelpViewer.h"
#include "app/NestingTable.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

void Write(const QString& path, const char* text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class HelpViewerGL : public TShownTestWindow {
protected:
    void SetUp() override
    {
        TShownTestWindow::SetUp();
        previous_ = SetUrlOpener(&opener_);
    }
    void TearDown() override
    {
        SetUrlOpener(previous_);
        if (THelpViewer* v = THelpPageOpener::Viewer())
            delete v;
        TShownTestWindow::TearDown();
    }
    THelpPageOpener opener_;
    TUrlOpener* previous_ = nullptr;
};

} // namespace

TEST_F(HelpViewerGL, TheProgramsPagesOpenInItsOwnViewer)
{
    const THelpDocumentsFolderScope folder(QStringLiteral(VLT_SOURCE_DIR "/help"));
    w->tbntHelpClick();
    THelpViewer* viewer = THelpPageOpener::Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(reporter.Count(), 0u) << reporter.Texts().front();
    EXPECT_EQ(viewer->browser()->source(), QUrl::fromLocalFile(HelpDocumentPath(QStringLiteral("Veltrop-Manual.pdf"))));
    EXPECT_FALSE(viewer->browser()->toPlainText().isEmpty());
    EXPECT_FALSE(viewer->windowTitle().isEmpty());

    // A menu entry of a picture shows our page of the same name in the same viewer.
    w->OpenHelpFile(QStringLiteral("HowToRotate.png"));
    EXPECT_EQ(THelpPageOpener::Viewer(), viewer);
    EXPECT_TRUE(viewer->browser()->source().toLocalFile().endsWith(QStringLiteral("/HowToRotate.html")));
}

TEST_F(HelpViewerGL, LinksStayAmongOurPages)
{
    QTemporaryDir dir;
    const THelpDocumentsFolderScope folder(dir.path());
    Write(dir.filePath(QStringLiteral("A.html")),
          "<html><head><title>Page A</title></head><body><a href=\"B.html\">to B</a></body></html>");
    Write(dir.filePath(QStringLiteral("B.html")), "<html><head><title>Page B</title></head><body>B</body></html>");
    ASSERT_TRUE(OpenHelpDocument(QStringLiteral("A.html"), w.get(), &reporter));
    THelpViewer* viewer = THelpPageOpener::Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Page A"));
    emit viewer->browser()->anchorClicked(QUrl(QStringLiteral("B.html")));
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Page B"));
    // Out of the help folder: refused, the page stays.
    emit viewer->browser()->anchorClicked(QUrl::fromLocalFile(QStringLiteral("/etc/hostname")));
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Page B"));
    EXPECT_TRUE(viewer->status()->text().contains(QStringLiteral("/etc/hostname")));
}
