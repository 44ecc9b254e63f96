// The "Print" button of the main window under a virtual display: three squares and a disc of a fixture
// nested by hand and one beside the sheet, the button pressed with the desktop's "open"
// replaced. The picture is the sheet (the parts beside it, the part buttons and the panels
// left out) under a header line and above the sheet's figures, and shows the parts in the
// print look; the list holds the parts on the sheet; both files are written into the Print
// folder and opened; the window is back in the Select tool. With VLT_PRINT_OUT set, the two
// files and the picture's measures are copied there for the outside check (print_check.py).
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "ViewPixels.h"

#include "app/MainView.h"
#include "app/NestingTable.h"
#include "model/SettingsMirror.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

namespace {

struct TFixturePart {
    int number = 0;
    std::string name;
    double x = 0, y = 0;
    bool disc = false; // a disc in the square's box instead of the square
};

std::vector<TFixturePart> FixtureParts()
{
    QFile f(QStringLiteral(VLT_FIXTURES_DIR "/print/three_parts.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<TFixturePart> parts;
    for (const QJsonValue v : QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("parts")).toArray()) {
        const QJsonObject o = v.toObject();
        parts.push_back({o.value(QStringLiteral("number")).toInt(), o.value(QStringLiteral("name")).toString().toStdString(),
                         o.value(QStringLiteral("x")).toDouble(), o.value(QStringLiteral("y")).toDouble(),
                         o.value(QStringLiteral("disc")).toBool()});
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

// A disc of the diameter, its box's lower left corner at (x, y), as a drawing's circle comes
// in: a polygon of many edges, each much shorter than a pixel of the picture.
PContour Disc(double x, double y, double diameter)
{
    auto c = NewContour();
    const double r = diameter / 2.0;
    constexpr int kEdges = 1440;
    for (int i = 0; i <= kEdges; ++i) {
        const double a = 2.0 * M_PI * (i % kEdges) / kEdges;
        c->Add(x + r + r * std::cos(a), y + r + r * std::sin(a));
    }
    return c;
}

constexpr double kFixtureSide = 200.0;

class PrintWindowGL : public TShownTestWindow {
protected:
    void SetUp() override
    {
        TShownTestWindow::SetUp();
        ASSERT_TRUE(dir_.isValid());
        w->printFolder = dir_.filePath(QStringLiteral("Veltrop/Print"));
        for (const TFixturePart& f : FixtureParts()) {
            const int p = AddTestPart(*w, f.disc ? Disc(f.x, f.y, kFixtureSide) : Square(f.x, f.y, kFixtureSide), f.name);
            ASSERT_EQ(p + 1, f.number);
            if (f.disc)
                disc_ = p;
            w->nestedItemsNF[static_cast<size_t>(p)] = true;
            w->outOfSheetPatternIndex[static_cast<size_t>(p)] = false;
        }
        // A part beside the sheet, named with the sheet as a run leaves it.
        beside_ = AddTestPart(*w, Square(-800, 300, 200), "Beside.dxf");
        w->partsContoursListDXFParams[static_cast<size_t>(beside_)].tableID = w->currTableID;
        w->loadingItemsDraw = 2;
        w->settingsMirror->ckckEnablePartsNumeration = false;
        w->FormPaint();
        QTest::qWait(200);
    }

    // The sheet's rectangle on the view with the picture's margin: 6 pixels, 2 above (the
    // alert line stands just above the sheet's top edge).
    QRect SheetOnView()
    {
        const QPoint a = WindowPointOf(*w, 0, 0), b = WindowPointOf(*w, w->sheetWidth, w->sheetHeight);
        return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
            .adjusted(-6, -2, 6, 6);
    }
    int HeaderHeight()
    {
        QFont font = w->View()->font();
        font.setPointSize(10);
        return QFontMetrics(font).height() + 4 + 8;
    }
    // The picture pixels of part p's box: view pixels moved by the sheet's place in the
    // picture, below the header line (10 point text, 4 pixels of leading, 8 of margin).
    QRect PictureBoxOf(int p) { return ProjectedBox(*w, p).translated(-SheetOnView().topLeft() + QPoint(0, HeaderHeight())); }

    int beside_ = -1;
    int disc_ = -1;
    QTemporaryDir dir_;
    TRecordingUrlOpener opener_;
};

TEST_F(PrintWindowGL, PictureOfTheClientAreaShowsThePartsAndBothFilesOpen)
{
    QTest::mouseClick(w->btnPrint, Qt::LeftButton);
    const QRect sheet = SheetOnView().intersected(w->View()->rect());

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
    const int width = picture.width(), height = picture.height();
    // The sheet, a header line above it and four lines of figures below it.
    EXPECT_GE(width, sheet.width() - 1);
    EXPECT_LT(width, w->View()->width());
    EXPECT_GT(height, sheet.height() + 5 * QFontMetrics(w->View()->font()).height() / 2);
    EXPECT_EQ(picture, w->imgPrintNesting.convertToFormat(picture.format()));
    // The on-screen alert line above the sheet (the header while the picture is taken) stays
    // out of it whole: no cut-off glyphs between the header line and the sheet's top edge.
    int alertPixels = 0;
    for (int y = HeaderHeight(); y < HeaderHeight() + 2 && y < height; ++y)
        for (int x = 0; x < width; ++x)
            alertPixels += ColourDistance(picture.pixel(x, y), 102, 128, 153) < 60 ? 1 : 0;
    EXPECT_EQ(alertPixels, 0) << "pixels of the alert line cut at the picture's sheet";
    // The print look: the light background, and every part's outline in its dark print colour
    // (smoothed lines between pixel centres come out lighter; the background is 664 away).
    for (int p = 0; p < beside_; ++p)
        EXPECT_LT(BestMatch(picture, PictureBoxOf(p).adjusted(-1, -1, 1, 1), 0, 0, 26), 200) << "part " << p;
    EXPECT_FALSE(PictureBoxOf(beside_).intersects(picture.rect())) << "the part beside the sheet is left out";
    const QRect between = PictureBoxOf(0).translated(PictureBoxOf(0).width() * 3 / 2, 0).adjusted(4, 4, -4, -4);
    EXPECT_LT(ColourDistance(picture.pixel(between.center()), 230, 230, 230), 12);
    // A round outline stands out from the background all the way round: near every point of
    // the disc's circle lies a pixel far from the background's grey.
    ASSERT_GE(disc_, 0);
    const QRect discBox = PictureBoxOf(disc_);
    const QPointF discCentre = QRectF(discBox).center();
    const double discRadius = (discBox.width() + discBox.height()) / 4.0;
    int faint = 0;
    for (int i = 0; i < 72; ++i) {
        const double a = 2.0 * M_PI * i / 72.0;
        const QPoint on(static_cast<int>(std::lround(discCentre.x() + discRadius * std::cos(a))),
                        static_cast<int>(std::lround(discCentre.y() + discRadius * std::sin(a))));
        int farthest = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (picture.rect().contains(on + QPoint(dx, dy)))
                    farthest = std::max(farthest, ColourDistance(picture.pixel(on + QPoint(dx, dy)), 230, 230, 230));
        if (farthest < 300)
            ++faint;
    }
    EXPECT_EQ(faint, 0) << "points of the disc's outline lost in the background";

    // Back in the Select tool, the numbers off again, the header line gone: the alert line
    // holds the sheet's figure, the status row's.
    EXPECT_EQ(w->CurrFunction, "Select");
    EXPECT_FALSE(w->settingsMirror->ckckEnablePartsNumeration);
    EXPECT_EQ(w->AlertLines().line111, "Utilisation: " + w->lblUtilisation->text().toStdString() + " %   ");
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
        const QJsonObject disc{{QStringLiteral("x"), discCentre.x()},
                               {QStringLiteral("y"), discCentre.y()},
                               {QStringLiteral("radius"), discRadius}};
        measures.write(QJsonDocument(QJsonObject{{QStringLiteral("width"), width},
                                                 {QStringLiteral("height"), height},
                                                 {QStringLiteral("disc"), disc}})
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
    // The alert line is the sheet's figure again (worked out for the print), not the header.
    EXPECT_EQ(w->AlertLines().line111, "Utilisation: " + w->lblUtilisation->text().toStdString() + " %   ");
}

} // namespace
