// The sheet view in the real main window under a virtual display: a drawing of 40 parts is
// opened, the window still fits a 1600 x 1000 screen, and the framebuffer shows the parts
// in their colour and the background outside the sheet. The grabbed picture is saved as a
// test artefact. The alert line lies just above the sheet, over no part.
#include "GuiWait.h"
#include "TestMainWindow.h"
#include "ViewPixels.h"
#include "app/MainView.h"
#include "app/NestingTable.h"
#include "platform/MessageReporter.h"
#include "view/BitmapFont.h"
#include "view/DrawList.h"

#include <GL/gl.h>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// A DXF drawing of n rectangles of 100 x 50 mm side by side, 200 mm apart.
QByteArray RectanglesDxf(int n)
{
    QByteArray d = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < n; ++i) {
        const int x = 100 + i * 200; // (a part at the origin loses its corner in the reader)
        d += "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n";
        for (const auto& [px, py] : {std::pair{x, 0}, std::pair{x + 100, 0}, std::pair{x + 100, 50}, std::pair{x, 50}})
            d += "10\n" + QByteArray::number(px) + ".0\n20\n" + QByteArray::number(py) + ".0\n";
    }
    d += "0\nENDSEC\n0\nEOF\n";
    return d;
}

class SheetViewGL : public TTestWindow {
protected:
    QTemporaryDir dir_;

    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        TTestWindow::SetUp();
        w->itemsDistance = 10.0;
    }

    void Open(int parts)
    {
        const QString path = dir_.filePath(QStringLiteral("forty_rectangles.dxf"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(RectanglesDxf(parts));
        f.close();
        ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w, {path}, 10000));
        QTest::qWait(50);
    }
};

} // namespace

TEST_F(SheetViewGL, FortyPartsAreDrawnAndTheWindowFitsTheScreen)
{
    ASSERT_TRUE(ShowTestWindow(*w));
    const int fontsBefore = TBitmapFont::BuildCount();
    QApplication::processEvents();
    const int widthBefore = w->frameGeometry().width();
    ASSERT_NO_FATAL_FAILURE(Open(40));
    ASSERT_EQ(w->AllLoadedPartsCount, 40);

    // The part buttons scroll in their box; the window keeps a size the screen holds.
    QApplication::processEvents();
    EXPECT_LE(w->frameGeometry().width(), 1600);
    EXPECT_LE(w->frameGeometry().height(), 1000);
    EXPECT_EQ(w->frameGeometry().width(), widthBefore);
    EXPECT_EQ(w->buttonPatternsLayouts[1]->x(), w->buttonPatternsLayouts[0]->width());

    TMainView* view = w->View();
    const QImage image = view->grabFramebuffer();
    SaveArtefact(image, QStringLiteral("sheet_view_40_parts.png"));
    ASSERT_FALSE(image.isNull());

    // Parts whose projected box lies well inside the picture show the part colour on it.
    int checked = 0;
    for (int p = 0; p < w->AllLoadedPartsCount; ++p) {
        const QRect box = ProjectedBox(*w, p);
        if (!image.rect().adjusted(5, 5, -5, -5).contains(box))
            continue;
        EXPECT_LT(BestMatch(image, box.adjusted(-1, -1, 1, 1), 230, 204, 51), 60) << "part " << p;
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no part lies inside the view";

    // Right of the sheet there is nothing but the background.
    double x = 0, y = 0;
    view->ZoomController().SceneToWindow(3500.0, -750.0, x, y);
    const QPoint outside(static_cast<int>(x), static_cast<int>(y));
    ASSERT_TRUE(image.rect().contains(outside));
    EXPECT_LE(BestMatch(image, QRect(outside, QSize(1, 1)), 13, 13, 38), 3);
    EXPECT_LE(ColourDistance(image.pixel(outside + QPoint(20, 20)), 13, 13, 38), 3);

    // A click on the view shows the part numbers (drawn in near white inside the parts).
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(w->loadingItemsDraw, 3);
    const QImage numbered = view->grabFramebuffer();
    SaveArtefact(numbered, QStringLiteral("sheet_view_40_parts_numbered.png"));
    for (int p = 0; p < w->AllLoadedPartsCount; ++p) {
        const QRect box = ProjectedBox(*w, p);
        if (!numbered.rect().adjusted(30, 30, -30, -30).contains(box))
            continue;
        EXPECT_LT(BestMatch(numbered, box.adjusted(-2, -20, 20, 2), 230, 230, 230), 30) << "number of part " << p;
        break;
    }

    // The font lists were built once for the view's context, however often it painted.
    EXPECT_LE(TBitmapFont::BuildCount() - fontsBefore, 1);
    view->grabFramebuffer();
    EXPECT_LE(TBitmapFont::BuildCount() - fontsBefore, 1);
}

// The letters of the interface languages are drawn (each advances the raster position),
// bytes that are no UTF-8 and control characters draw nothing.
TEST_F(SheetViewGL, TheViewFontDrawsTheLettersOfEveryInterfaceLanguage)
{
    ASSERT_TRUE(ShowTestWindow(*w));
    TMainView* view = w->View();
    view->makeCurrent();
    TBitmapFont* font = TBitmapFont::ForCurrentContext(14);
    ASSERT_NE(font, nullptr);
    const auto advance = [&](const std::string& text) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, view->width(), 0, view->height(), -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRasterPos2f(10.0f, 10.0f);
        GLfloat before[4] = {};
        glGetFloatv(GL_CURRENT_RASTER_POSITION, before);
        font->Print(text);
        GLfloat after[4] = {};
        glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
        return after[0] - before[0];
    };
    const float ascii = advance("Ab");
    EXPECT_GT(ascii, 0.0f);
    for (const char* text : {"\xC3\xA0\xC3\xA8", "\xD0\x96\xD0\xB6", "\xE6\x8E\x92\xE6\x96\x99", "\xC3\x9F\xC3\xBC"})
        EXPECT_GT(advance(text), 0.0f) << text;
    EXPECT_EQ(advance("A\xFF\x01" "b"), ascii) << "no glyph for a stray byte or a control character";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    view->doneCurrent();
}

TEST_F(SheetViewGL, PartButtonsWiderThanTheWindowScrollToTheFocusedOne)
{
    ASSERT_TRUE(ShowTestWindow(*w));
    QApplication::processEvents();
    const int widthBefore = w->frameGeometry().width();
    ASSERT_NO_FATAL_FAILURE(Open(90));
    QApplication::processEvents();
    EXPECT_EQ(w->frameGeometry().width(), widthBefore);
    QScrollBar* bar = w->ScrollBoxCommands->horizontalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    // Each button starts where the previous one ends; the panel ends 50 after the last.
    const QPushButton* last = w->buttonPatternsLayouts[89];
    EXPECT_EQ(w->buttonPatternsLayouts[1]->x(), w->buttonPatternsLayouts[0]->width());
    EXPECT_EQ(w->pnlPatterns->width(), last->x() + last->width() + 50);
    // Focusing the last part scrolls its button into the box's view, the first back.
    w->PartButtonClick(89);
    EXPECT_EQ(w->CurrIndex, 89);
    EXPECT_GT(bar->value(), 0);
    w->PartButtonClick(0);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(SheetViewGL, APassWithoutContextDrawsNothingAndDoesNotCrash)
{
    // Not shown yet: no context; repaint requests do nothing.
    w->FormPaint();
    w->RefreshView();
    EXPECT_EQ(w->DC, nullptr);
    ASSERT_TRUE(ShowTestWindow(*w));
    TMainView* view = w->View();
    const QImage first = view->grabFramebuffer();
    // The context given up: the pass exits and the last picture stays.
    view->DisableOpenGLContext();
    const int passes = view->PaintPasses();
    const QImage kept = view->grabFramebuffer();
    EXPECT_GT(view->PaintPasses(), passes);
    EXPECT_EQ(kept, first);
    EXPECT_TRUE(view->EnableOpenGLContext());
    EXPECT_NE(w->DC, nullptr);
}

TEST_F(SheetViewGL, AWorkerPublishesItsProgressAndThePassDrawsIt)
{
    ASSERT_TRUE(ShowTestWindow(*w));
    TMainView* view = w->View();
    auto drawing = std::make_shared<TDrawList>();
    drawing->Begin(TPrimitive::Lines, TDrawColour{0.0, 1.0, 0.0}, 5.0);
    drawing->Vertex(500.0, -750.0);
    drawing->Vertex(2500.0, -750.0);
    const int passes = view->PaintPasses();
    std::thread worker([&] { view->PublishProgress(drawing); });
    worker.join();
    // The repaint request reaches the GUI thread through its event queue.
    VLT_WAIT_VERIFY(view->PaintPasses() > passes, 5000);
    double x = 0, y = 0;
    view->ZoomController().SceneToWindow(1500.0, -750.0, x, y);
    const QRect around(static_cast<int>(x) - 3, static_cast<int>(y) - 3, 7, 7);
    EXPECT_LT(BestMatch(view->grabFramebuffer(), around, 0, 255, 0), 30);
    view->PublishProgress(nullptr);
    EXPECT_GT(BestMatch(view->grabFramebuffer(), around, 0, 255, 0), 200);
}

TEST_F(SheetViewGL, AnEngineSnapshotFromAWorkerIsDrawnOnTheGuiThread)
{
    ASSERT_TRUE(ShowTestWindow(*w));
    TMainView* view = w->View();
    auto snapshot = std::make_shared<TEngineProgressSnapshot>();
    TEngineProgressPart part;
    part.partIndex = 0;
    part.onSheet = true;
    part.contours.push_back({{500, 500}, {2500, 500}, {2500, 1000}, {500, 1000}});
    snapshot->parts.push_back(part);
    const int passes = view->PaintPasses();
    TNestingSession& session = *w;
    EXPECT_EQ(session.EngineSnapshotLock(), &view->PaintLock());
    std::thread worker([&] { session.EngineRepaintRequest(snapshot); });
    worker.join();
    EXPECT_FALSE(view->Progress()) << "nothing is built on the worker";
    VLT_WAIT_VERIFY(view->Progress() != nullptr, 5000);
    VLT_WAIT_VERIFY(view->PaintPasses() > passes, 5000);
    ASSERT_EQ(view->Progress()->items.size(), 1u);
    EXPECT_EQ(view->Progress()->vertices.size(), 5u);
    EXPECT_TRUE(view->Progress()->texts.empty());
    // The repaint after the run shows the session's layout again.
    w->LastRepaintAfterNestingTimer();
    EXPECT_FALSE(view->Progress());
}

// The alert line ("Utilisation: N %") lies just above the sheet, over none of the parts: not
// over those left beside the sheet (stacked to its left from its top edge down) nor over
// those on it.
TEST_F(SheetViewGL, TheAlertLineLiesOverNoPart)
{
    ASSERT_TRUE(ShowTestWindow(*w));
    // Twelve rectangles of twelve heights beyond the sheet's right edge: each is a part of its
    // own, so the opening stacks them in a column beside the sheet.
    QByteArray d = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 12; ++i) {
        const int x = 4000 + i * 200, h = 40 + 10 * i;
        d += "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n";
        for (const auto& [px, py] : {std::pair{x, 0}, std::pair{x + 100, 0}, std::pair{x + 100, h}, std::pair{x, h}})
            d += "10\n" + QByteArray::number(px) + ".0\n20\n" + QByteArray::number(py) + ".0\n";
    }
    d += "0\nENDSEC\n0\nEOF\n";
    const QString path = dir_.filePath(QStringLiteral("twelve_rectangles.dxf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(d);
    f.close();
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w, {path}, 10000));
    ASSERT_EQ(w->AllLoadedPartsCount, 12);
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w.get(), 2000);
    QTest::keyClick(w.get(), Qt::Key_Escape); // the sheet and the parts beside it in view
    QTest::qWait(50);
    const std::string line = "Utilisation: 64 %   ";
    w->ShowAlertInfo_111(line);
    const TRecordingPainter rec = RecordedPass(*w);
    const TRecordedText* shown = nullptr;
    for (const TRecordedText& t : rec.texts)
        if (t.text == line)
            shown = &t;
    ASSERT_NE(shown, nullptr);
    // The text's box from its raster position (its baseline's start), a generous glyph size.
    const QPoint at = WindowPointOf(*w, shown->x, -shown->y);
    const QRect box(at.x(), at.y() - 16, 10 * static_cast<int>(line.size()), 20);
    ASSERT_TRUE(w->View()->rect().contains(box.topLeft())) << at.x() << ", " << at.y();
    int beside = 0;
    for (int p = 0; p < w->AllLoadedPartsCount; ++p) {
        beside += w->outOfSheetPatternIndex[static_cast<size_t>(p)] ? 1 : 0;
        const QRect part = ProjectedBox(*w, p);
        EXPECT_FALSE(box.intersects(part)) << "part " << p << " at " << part.x() << ", " << part.y() << " "
                                           << part.width() << " x " << part.height() << "; text at " << at.x()
                                           << ", " << at.y();
    }
    EXPECT_GT(beside, 0) << "parts lie beside the sheet";
}

// Parts that wait beside the sheet as a new user opens them: an L part, its mirror image, a
// wider L and three copies of a small plate. Each counts the copies it has ("Copies of this
// part": an L and its mirror image are two parts), each lies in sight with its number clear of
// the others' numbers, and the help texts under the sheet lie apart and over no part.
TEST_F(SheetViewGL, PartsBesideTheSheetAndTheirNumbersLieApart)
{
    ASSERT_TRUE(ShowTestWindow(*w));
    struct TShape {
        std::vector<std::pair<int, int>> points;
        int copies; // the part's count of copies, itself included
    };
    const std::vector<std::pair<int, int>> l = {{0, 0}, {200, 0}, {200, 50}, {60, 50}, {60, 150}, {0, 150}};
    std::vector<std::pair<int, int>> mirror, wider;
    for (auto it = l.rbegin(); it != l.rend(); ++it)
        mirror.push_back({200 - it->first, it->second});
    for (const auto& [x, y] : l)
        wider.push_back({x == 200 ? 220 : x, y});
    const std::vector<std::pair<int, int>> plate = {{0, 0}, {30, 0}, {30, 20}, {0, 20}};
    const std::vector<TShape> shapes = {{l, 1}, {mirror, 1}, {wider, 1}, {plate, 3}, {plate, 3}, {plate, 3}};
    QByteArray d = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (size_t i = 0; i < shapes.size(); ++i) {
        const int x0 = 4000 + static_cast<int>(i) * 400;
        d += "0\nLWPOLYLINE\n8\n0\n90\n" + QByteArray::number(static_cast<int>(shapes[i].points.size())) + "\n70\n1\n";
        for (const auto& [px, py] : shapes[i].points)
            d += "10\n" + QByteArray::number(x0 + px) + ".0\n20\n" + QByteArray::number(100 + py) + ".0\n";
    }
    d += "0\nENDSEC\n0\nEOF\n";
    const QString path = dir_.filePath(QStringLiteral("hands_and_copies.dxf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(d);
    f.close();
    ASSERT_TRUE(OpenDrawingsThroughTheWindow(*w, {path}, 10000));
    ASSERT_EQ(w->AllLoadedPartsCount, static_cast<int>(shapes.size()));

    for (int p = 0; p < w->AllLoadedPartsCount; ++p) {
        w->buttonPatternsLayouts[static_cast<size_t>(p)]->click();
        QTest::qWait(20);
        EXPECT_EQ(w->lblStatusItemCount->text().trimmed().toInt(), shapes[static_cast<size_t>(p)].copies)
            << "part " << p + 1 << ": " << w->lblStatusItemCount->text().toStdString();
    }

    // The Select tool, no part focused, the sheet and the parts beside it in view.
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w.get(), 2000);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QTest::qWait(50);
    w->tbtnSelect->click();
    QTest::qWait(50);
    // Each part, and so its number inside it, lies clear of the others on the view.
    std::vector<QRect> parts;
    for (int p = 0; p < w->AllLoadedPartsCount; ++p)
        parts.push_back(ProjectedBox(*w, p));
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(w->View()->rect().contains(parts[i].center())) << "part " << i + 1 << " in sight";
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(parts[i].intersects(parts[j])) << "parts " << i + 1 << " and " << j + 1 << " on one another";
    }
    // The help texts under the sheet: apart, and over no part.
    const TRecordingPainter rec = RecordedPass(*w);
    std::vector<std::pair<std::string, QRect>> help;
    for (const TRecordedText& t : rec.texts)
        if (t.text.find(" - ") != std::string::npos) {
            // The text's box from its raster position (its baseline's start), a generous
            // glyph size.
            const QPoint at = WindowPointOf(*w, t.x, -t.y);
            help.push_back({t.text, QRect(at.x(), at.y() - 14, 9 * static_cast<int>(t.text.size()), 16)});
        }
    ASSERT_EQ(help.size(), 5u) << "the Select tool's help";
    for (size_t i = 0; i < help.size(); ++i) {
        for (size_t j = i + 1; j < help.size(); ++j)
            EXPECT_FALSE(help[i].second.intersects(help[j].second)) << help[i].first << " | " << help[j].first;
        for (size_t p = 0; p < parts.size(); ++p)
            EXPECT_FALSE(help[i].second.intersects(parts[p])) << help[i].first << " over part " << p + 1;
    }
}
