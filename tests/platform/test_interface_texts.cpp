// The interface texts by English: figures in a line keep their place in its translation,
// a text without an entry stays as it is, and the windows' controls take the texts of each
// language in turn and give back their English (a list's entries, often data, stay).
#include "platform/InterfaceTexts.h"
#include "platform/WindowTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The English is the key and "%1" marks where a figure goes, which the translation may move: "%1
// parts are excluded!" starts with it, "Pezzi esclusi: %1!" ends with it. Some entries exist to
// show that they are not used: "Rectangular" has a translation, yet the window test expects the
// list to keep the English.
QHash<QString, QString> Italian()
{
    return {{QStringLiteral("Utilisation: %1 %"), QStringLiteral("Utilizzo: %1 %")},
            {QStringLiteral("%1 parts are excluded!"), QStringLiteral("Pezzi esclusi: %1!")},
            {QStringLiteral("Width"), QStringLiteral("Larghezza")},
            {QStringLiteral("Nesting"), QStringLiteral("Nesting")},
            {QStringLiteral("Triangular"), QStringLiteral("Triangolare")},
            {QStringLiteral("Rectangular"), QStringLiteral("Rettangolare")},
            {QStringLiteral("Shape %1"), QStringLiteral("Forma %1")},
            {QStringLiteral("Delete all"), QStringLiteral("Elimina tutto")},
            {QStringLiteral("%1 has to be smaller than %2!"), QStringLiteral("%1 deve essere minore di %2!")},
            {QStringLiteral("Stop at %1 of %2"), QStringLiteral("Fermo a %1 di %2")},
            {QStringLiteral("Saved to:"), QStringLiteral("Salvato in:")},
            {QStringLiteral("%1 marks left."), QStringLiteral("%1 segni lasciati.")},
            {QStringLiteral("Two\nlines"), QStringLiteral("Due\nrighe")}};
}

class InterfaceTextsTest : public ::testing::Test {
protected:
    // The catalogue is shared by the whole process, so it is emptied after each test. Otherwise
    // the Italian texts would reach the next one, and the test of the empty catalogue starts by
    // relying on there being none.
    void TearDown() override { SetInterfaceTexts({}); }
};

// One input and the text expected for it, shared by the tests of single lines and of messages. The
// name becomes part of the test's name, so it has to be unique within its suite and made of
// letters and digits.
struct TLineCase {
    const char* name;
    const char* line;
    const char* shown;
};

class InterfaceLines : public InterfaceTextsTest, public ::testing::WithParamInterface<TLineCase> {};

TEST_P(InterfaceLines, FiguresKeepTheirPlace)
{
    SetInterfaceTexts(Italian());
    EXPECT_EQ(InterfaceLine(QString::fromUtf8(GetParam().line)), QString::fromUtf8(GetParam().shown));
}

// In "Utilisation: 38 %   " the 38 fits the "%1" of the key, and the blanks at the end, which the
// key lacks, come back after the translation. Dots standing for a value still to come count as a
// figure; a word such as "high", or nothing at all, does not, and then the line stays English.
// "&Delete all" finds the key without its ampersand, and the translation is shown without one too.
INSTANTIATE_TEST_SUITE_P(
    Lines, InterfaceLines,
    ::testing::Values(TLineCase{"Exact", "Width", "Larghezza"},
                      TLineCase{"FigureWithTrailingBlanks", "Utilisation: 38 %   ", "Utilizzo: 38 %   "},
                      TLineCase{"FigureNotYetKnown", "Utilisation: ... %   ", "Utilizzo: ... %   "},
                      TLineCase{"FigureFirst", "12 parts are excluded!", "Pezzi esclusi: 12!"},
                      TLineCase{"IndentedLine", "  Width", "  Larghezza"},
                      TLineCase{"IndentedFigure", "  Utilisation: 38 % ", "  Utilizzo: 38 % "},
                      TLineCase{"WordsAreNoFigure", "Utilisation: high %", "Utilisation: high %"},
                      TLineCase{"NothingInPlaceOfTheFigure", "Shape ", "Shape "},
                      TLineCase{"NoEntry", "Unknown text", "Unknown text"},
                      TLineCase{"AcceleratorOfTheControl", "&Delete all", "Elimina tutto"}),
    [](const auto& info) { return std::string(info.param.name); });

// A message of several lines (a fixed line, a path, a line with a figure): each line is
// looked up by itself and the breaks stay; a whole text that is a key wins.
class InterfaceMessages : public InterfaceTextsTest, public ::testing::WithParamInterface<TLineCase> {};

TEST_P(InterfaceMessages, AreLookedUpLineByLine)
{
    SetInterfaceTexts(Italian());
    EXPECT_EQ(InterfaceMessage(QString::fromUtf8(GetParam().line)), QString::fromUtf8(GetParam().shown));
}

// Both "\r\n" and "\n" have to come back as they were, empty lines and a break at the end
// included. Neither "Two" nor "lines" has an entry, so the WholeKey case can only pass by looking
// up the text before it is split.
INSTANTIATE_TEST_SUITE_P(
    Messages, InterfaceMessages,
    ::testing::Values(TLineCase{"OneLine", "Utilisation: 38 %", "Utilizzo: 38 %"},
                      TLineCase{"FixedLineAndPath", "Saved to:\r\n/home/u/Veltrop files/a b.nc\r\n\r\n4 marks left.",
                                "Salvato in:\r\n/home/u/Veltrop files/a b.nc\r\n\r\n4 segni lasciati."},
                      TLineCase{"PlainBreaks", "Width\nUtilisation: 5 %\n", "Larghezza\nUtilizzo: 5 %\n"},
                      TLineCase{"WholeKey", "Two\nlines", "Due\nrighe"},
                      TLineCase{"NoLineKnown", "Path:\n/tmp/x", "Path:\n/tmp/x"}),
    [](const auto& info) { return std::string(info.param.name); });

// A message built of shown names: the entry's "%1", "%2" take the names as they stand (a name
// holding "%2" is not filled in again); a key with "%2" is never a line's pattern.
TEST_F(InterfaceTextsTest, AFormatPutsTheShownNamesIntoTheTranslation)
{
    SetInterfaceTexts(Italian());
    EXPECT_EQ(InterfaceFormat(QStringLiteral("%1 has to be smaller than %2!"),
                              {QStringLiteral("\"Larghezza\""), QStringLiteral("\"%2\"")}),
              QStringLiteral("\"Larghezza\" deve essere minore di \"%2\"!"));
    // Without an entry the English itself serves as the format, so the values are still filled in.
    EXPECT_EQ(InterfaceFormat(std::string("No entry %1 and %2"), {"a", "b"}), "No entry a and b");
    EXPECT_EQ(InterfaceFormat(std::string("%1 and %3"), {"a"}), "a and %3") << "a placeholder without a value stays";
    // The 5 would fit the "%1" of "Stop at %1 of %2" and the rest would match literally, so this
    // line would be translated if such keys served as patterns.
    EXPECT_EQ(InterfaceLine(QStringLiteral("Stop at 5 of %2")), QStringLiteral("Stop at 5 of %2"));
    SetInterfaceTexts({});
    EXPECT_EQ(InterfaceFormat(std::string("%1 has to be smaller than %2!"), {"\"Width\"", "\"Height\""}),
              "\"Width\" has to be smaller than \"Height\"!");
}

TEST_F(InterfaceTextsTest, AnEmptyCatalogueLeavesEveryTextAndTheStdStringFormMatches)
{
    EXPECT_EQ(InterfaceText(QStringLiteral("Width")), QStringLiteral("Width"));
    SetInterfaceTexts(Italian());
    EXPECT_EQ(InterfaceLine(std::string("Utilisation: 5 %")), "Utilizzo: 5 %");
    EXPECT_EQ(InterfaceText(std::string("Width")), "Larghezza");
    // The generation counts calls of SetInterfaceTexts, and installing an empty catalogue counts
    // as well. It is read after the Italian texts are in, so exactly one call lies between the two
    // readings.
    const int before = InterfaceTextsGeneration();
    SetInterfaceTexts({});
    EXPECT_EQ(InterfaceTextsGeneration(), before + 1);
    EXPECT_EQ(InterfaceText(QStringLiteral("Width")), QStringLiteral("Width"));
}

TEST_F(InterfaceTextsTest, AWindowTakesEachLanguageAndGivesBackItsEnglish)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Shape 7"));
    auto* v = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Width"));
    auto* box = new QGroupBox(QStringLiteral("Width"));
    auto* check = new QCheckBox(QStringLiteral("Delete all"));
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, QStringLiteral("Nesting"));
    auto* list = new QComboBox;
    list->addItems({QStringLiteral("Triangular"), QStringLiteral("Rectangular")});
    list->setCurrentIndex(1);
    // The list type is spelled out because the pointers are of different classes, from which no
    // common type would be deduced. Adding them to the layout makes them children of the window,
    // which deletes them.
    for (QWidget* w : std::initializer_list<QWidget*>{label, box, check, tabs, list})
        v->addWidget(w);
    // Connected after the entry was selected, so it counts only what the translation causes.
    // Clearing and refilling the list would show up here even if the same entry were selected
    // again at the end.
    QSignalSpy entryChanges(list, &QComboBox::currentIndexChanged);

    SetInterfaceTexts(Italian());
    TranslateWindowTexts(&window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Forma 7"));
    EXPECT_EQ(label->text(), QStringLiteral("Larghezza"));
    EXPECT_EQ(box->title(), QStringLiteral("Larghezza"));
    EXPECT_EQ(check->text(), QStringLiteral("Elimina tutto"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Nesting"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("Rectangular")) << "a list's entries may be the data it stores";
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(entryChanges.count(), 0);

    // The program sets a text of its own meanwhile: that is the English from now on.
    label->setText(QStringLiteral("Height"));
    // An empty catalogue offers no way back from "Larghezza" to "Width", so the English has to be
    // remembered for each control. The label must not return to its remembered "Width", as that
    // would overwrite the text set since.
    SetInterfaceTexts({});
    TranslateWindowTexts(&window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Shape 7"));
    EXPECT_EQ(label->text(), QStringLiteral("Height"));
    EXPECT_EQ(box->title(), QStringLiteral("Width"));
    EXPECT_EQ(check->text(), QStringLiteral("Delete all"));
}

// Nothing calls TranslateWindowTexts here: once the translation is installed, showing the window
// is enough for its label to change.
TEST_F(InterfaceTextsTest, AShownControlTakesItsTextAsItIsShown)
{
    InstallWindowTextTranslation();
    SetInterfaceTexts(Italian());
    QWidget window;
    auto* v = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Width"));
    v->addWidget(label);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(label->text(), QStringLiteral("Larghezza"));
}

TEST_F(InterfaceTextsTest, AFixedSizeWindowGrowsWithItsTextsAndKeepsItsDesignedSize)
{
    QWidget window;
    auto* v = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("W"));
    v->addWidget(label);
    // The short text needs less than 120 by 60, so the designed size applies.
    FitFixedSizeToTexts(&window, QSize(120, 60));
    EXPECT_EQ(window.size(), QSize(120, 60));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    label->setText(QString(60, QLatin1Char('W')));
    // The layout reacts to the longer text through the event loop, so the new width is waited for,
    // up to 2 seconds, instead of being read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.width() > 120; }, 2000));
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "still fixed";
    label->setText(QStringLiteral("W"));
    // The window returns to exactly 120, not to the smaller width that "W" needs: the designed
    // size is the lower limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.width() == 120; }, 2000));
}

} // namespace
