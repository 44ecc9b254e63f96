// The "Print" button of the main window under a virtual display: three parts of a fixture
// nested by hand, the button pressed with the desktop's "open" replaced. The picture is the
// client area without the tool bar and the bottom panel and shows the parts in the print
// look; both files are written into the Print folder and opened; the window is back in the
// Select tool. With VLT_PRINT_OUT set, the two files and the window's measures are copied
// there for the outside check (print_check.py).
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "ViewPixels.h"

#include "app/MainView.h"
#include "app/NestingTable.h"
#include "model/SettingsMirror.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct TFixturePart {
    int number = 0;
    std::string name;
    double x = 0, y = 0;
};

std::vector<TFixturePart> FixtureParts()
{
    QFile f(QStringLiteral(VLT_FIXTURES_DIR "/print/three_parts.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<TFixturePart> parts;
    for (const QJsonValue v : QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("parts")).toArray()) {
        const QJsonObject o = v.toObject();
        parts.push_back({o.value(QStringLiteral("number")).toInt(), o.value(QStringLiteral("name")).toString().toStdString(),
                         o.value(QStringLiteral("x")).toDouble(), o.value(QStringLiteral("y")).toDouble()});
    }
    return parts;
}

PContour Square(double x, double y, double side)
{
    auto c = NewContour();
    for (const auto& [px, py] : {std::pair{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}})
        c->Add(px, py);
    return c;
}

class PrintWindowGL : public TShownTestWindow {
protected:
    void SetUp() override
    {
        TShownTestWindow::SetUp();
        ASSERT_TRUE(dir_.isValid());
        w->printFolder = dir_.filePath(QStringLiteral("Veltrop/Print"));
        for (const TFixturePart& f : FixtureParts()) {
            const int p = AddTestPart(*w, Square(f.x, f.y, 200), f.name);
            ASSERT_EQ(p + 1, f.number);
            w->nestedItemsNF[static_cast<size_t>(p)] = true;
            w->outOfSheetPatternIndex[static_cast<size_t>(p)] = false;
        }
        w->loadingItemsDraw = 2;
        w->settingsMirror->ckckEnablePartsNumeration = false;
        w->FormPaint();
        QTest::qWait(200);
    }

    // The picture pixels of part p's box: view pixels moved by the view's place in the picture.
    QRect PictureBoxOf(int p)
    {
        const QPoint at = w->View()->mapTo(w.get(), QPoint(0, 0)) - QPoint(0, w->MainToolBar->height());
        return ProjectedBox(*w, p).translated(at);
    }

    QTemporaryDir dir_;
    TRecordingUrlOpener opener_;
};

TEST_F(PrintWindowGL, PictureOfTheClientAreaShowsThePartsAndBothFilesOpen)
{
    QTest::mouseClick(w->btnPrint, Qt::LeftButton);
    // The window as the copy saw it (nothing moves the panels during the command).
    const int width = w->width();
    const int height = w->height() - w->MainToolBar->height() - w->pnlBaza->height();

    const QString picturePath = w->printFolder + QStringLiteral("/NestPrint.bmp");
    const QString listPath = w->printFolder + QStringLiteral("/NestList.txt");
    ASSERT_TRUE(QFile::exists(picturePath)) << ::testing::PrintToString(reporter.Texts());
    ASSERT_TRUE(QFile::exists(listPath));
    ASSERT_EQ(opener_.opened.size(), 2u);
    EXPECT_EQ(opener_.opened[0], QUrl::fromLocalFile(picturePath));
    EXPECT_EQ(opener_.opened[1], QUrl::fromLocalFile(listPath));
    struct stat st {};
    ASSERT_EQ(::stat(w->printFolder.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    QImage picture(picturePath, "BMP");
    ASSERT_FALSE(picture.isNull());
    SaveArtefact(picture, QStringLiteral("print_picture.png"));
    EXPECT_EQ(picture.width(), width);
    EXPECT_EQ(picture.height(), height);
    EXPECT_EQ(picture, w->imgPrintNesting.convertToFormat(picture.format()));
    // The print look: the light background, and every part's outline in its dark print colour
    // (smoothed lines between pixel centres come out lighter; the background is 664 away).
    for (int p = 0; p < w->AllLoadedPartsCount; ++p)
        EXPECT_LT(BestMatch(picture, PictureBoxOf(p).adjusted(-1, -1, 1, 1), 0, 0, 26), 200) << "part " << p;
    const QRect between = PictureBoxOf(0).translated(PictureBoxOf(0).width() * 3 / 2, 0).adjusted(4, 4, -4, -4);
    EXPECT_LT(ColourDistance(picture.pixel(between.center()), 230, 230, 230), 12);

    // Back in the Select tool, the numbers off again, the header line gone.
    EXPECT_EQ(w->CurrFunction, "Select");
    EXPECT_FALSE(w->settingsMirror->ckckEnablePartsNumeration);
    EXPECT_EQ(w->AlertLines().line111, "");
    for (int p = 0; p < w->AllLoadedPartsCount; ++p)
        EXPECT_EQ(w->partsContoursListDXFParams[static_cast<size_t>(p)].tableID, w->currTableID);

    const QString out = qEnvironmentVariable("VLT_PRINT_OUT");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        for (const QString& name : {QStringLiteral("NestPrint.bmp"), QStringLiteral("NestList.txt")}) {
            QFile::remove(out + QLatin1Char('/') + name);
            ASSERT_TRUE(QFile::copy(w->printFolder + QLatin1Char('/') + name, out + QLatin1Char('/') + name));
        }
        QFile measures(out + QStringLiteral("/window.json"));
        ASSERT_TRUE(measures.open(QIODevice::WriteOnly | QIODevice::Truncate));
        measures.write(QJsonDocument(QJsonObject{{QStringLiteral("width"), width}, {QStringLiteral("height"), height}})
                           .toJson());
    }
}

TEST_F(PrintWindowGL, AnUnwritablePrintFolderIsReportedAndTheViewComesBack)
{
    QFile blocker(dir_.filePath(QStringLiteral("Veltrop")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w->ShowAlertInfo_111("kept line");
    QTest::mouseClick(w->btnPrint, Qt::LeftButton);
    EXPECT_TRUE(opener_.opened.empty());
    EXPECT_EQ(reporter.Count(), 1u);
    EXPECT_EQ(w->CurrFunction, "Select");
    EXPECT_FALSE(w->settingsMirror->ckckEnablePartsNumeration);
    EXPECT_EQ(w->AlertLines().line111, "kept line");
}

} // namespace
