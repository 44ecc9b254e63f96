// The post-code template file: its exact bytes, reading back, and names kept inside the
// template folder (no database).
#include "settings/PostCodeTemplate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Pins down how four G-code texts become a sectioned template file, how they are read back, and
// which typed names may become a file path. The array index ties each text to its marker, in the
// order new part, new path, end path, end of program. Writing normalises the texts, while parsing
// accepts looser input than the writer produces, so the two directions are tested separately as
// well as in a round trip. Results are compared as UTF-8 std::string, which also prints readably
// on failure.
std::string Str(const QString& s) { return s.toStdString(); }

TEST(PostCodeTemplate, WritesTheFileFormByteForByte)
{
    TPostCodeTexts texts{QStringLiteral("  G0 X0\n\nM3  \n"), QStringLiteral("G1 Z-1"), QString(),
                         QStringLiteral("\nM30\n")};
    const QByteArray bytes = PostCodeTemplateBytes(texts);
    // The empty third text adds no line of its own: its marker is followed only by the separating
    // blank line. The last section has no blank line after it.
    EXPECT_EQ(bytes.toStdString(), std::string("\xEF\xBB\xBF"
                                               "[NEW PART]\r\nG0 X0\r\n\r\nM3\r\n\r\n"
                                               "[NEW PATH]\r\nG1 Z-1\r\n\r\n"
                                               "[END PATH]\r\n\r\n"
                                               "[END OF PROGRAM]\r\nM30\r\n"));
    EXPECT_EQ(Str(texts[0]), "G0 X0\n\nM3") << "the memos are trimmed in place";
    EXPECT_EQ(Str(texts[3]), "M30");
}

TEST(PostCodeTemplate, RoundTripKeepsEmptyLinesInsideAndNonAsciiText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.npc"));
    TPostCodeTexts texts{QStringLiteral("(Schweißen)\n\n  G0 X0"), QStringLiteral("M7"), QStringLiteral("M8\nM9"),
                         QStringLiteral("M30")};
    QString error;
    ASSERT_TRUE(SavePostCodeTemplate(path, texts, error)) << Str(error);
    TPostCodeTexts back;
    ASSERT_TRUE(LoadPostCodeTemplate(path, back, error)) << Str(error);
    // Equality holds only because no text here begins or ends with blanks, which saving would
    // trim. The indent before G0 lies inside its text and must survive.
    EXPECT_EQ(back, texts);
}

struct TReadCase {
    const char* name;
    QByteArray bytes;
    std::array<const char*, 4> texts;
};

class PostCodeTemplateRead : public ::testing::TestWithParam<TReadCase> {};

TEST_P(PostCodeTemplateRead, FindsTheFourSections)
{
    const TPostCodeTexts t = ParsePostCodeTemplate(GetParam().bytes);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Str(t[i]), GetParam().texts[i]) << "section " << i;
}

// A repeated marker continues its section, so A and A2 join with a line break although C came
// between them. The byte E9 followed by t is not valid UTF-8, so it must be read as Latin-1. The
// UTF-16 case passes its length, 26, because the zero bytes would otherwise end the string early.
INSTANTIATE_TEST_SUITE_P(
    Files, PostCodeTemplateRead,
    ::testing::Values(
        TReadCase{"MarkersInLowerCaseWithBlanks", "  [new part] \nA\n[New Path]\nB\n [end path]\nC\n[END OF program]\nD",
                  {"A", "B", "C", "D"}},
        TReadCase{"LinesBeforeTheFirstMarkerDropped", "junk\n[END PATH]\nC\n", {"", "", "C", ""}},
        TReadCase{"RepeatedMarkerAppends", "[NEW PART]\nA\n[END PATH]\nC\n[NEW PART]\nA2\n", {"A\nA2", "", "C", ""}},
        TReadCase{"NoMarkersEmptiesAll", "G0 X0\nM30\n", {"", "", "", ""}},
        TReadCase{"BlanksInsideKept", "[NEW PART]\r\n  G0  X1\r\n\r\n", {"G0  X1", "", "", ""}},
        TReadCase{"Latin1WithoutBom", "[NEW PART]\n\xE9t\xE9\n", {"\xC3\xA9t\xC3\xA9", "", "", ""}},
        TReadCase{"Utf16WithBom", QByteArray("\xFF\xFE[\0E\0N\0D\0 \0P\0A\0T\0H\0]\0\n\0X\0", 26), {"", "", "X", ""}},
        TReadCase{"EmptyFile", "", {"", "", "", ""}}),
    [](const ::testing::TestParamInfo<TReadCase>& i) { return std::string(i.param.name); });

TEST(PostCodeTemplate, UnreadableFileLeavesTheTextsAndSaysWhy)
{
    TPostCodeTexts texts{QStringLiteral("keep"), {}, {}, {}};
    QString error;
    EXPECT_FALSE(LoadPostCodeTemplate(QStringLiteral("/nonexistent/x.npc"), texts, error));
    EXPECT_EQ(Str(texts[0]), "keep");
    EXPECT_FALSE(error.isEmpty());
}

struct TNameCase {
    const char* name;
    const char* typed;
    const char* file; // "" refused
};

class PostCodeTemplateName : public ::testing::TestWithParam<TNameCase> {};

TEST_P(PostCodeTemplateName, StaysInsideTheFolder)
{
    EXPECT_EQ(Str(PostCodeTemplatePath(QStringLiteral("/data/PostCodes"), QString::fromUtf8(GetParam().typed))),
              GetParam().file);
}

// Outer blanks go before the check, so three spaces count as empty. Two adjacent dots are refused
// even within a name, but a single dot passes and is not taken for an extension: v1.2 becomes
// v1.2.npc.
INSTANTIATE_TEST_SUITE_P(
    Names, PostCodeTemplateName,
    ::testing::Values(TNameCase{"Trimmed", "  Plasma-1 ", "/data/PostCodes/Plasma-1.npc"},
                      TNameCase{"Empty", "   ", ""}, TNameCase{"ParentFolder", "../x", ""},
                      TNameCase{"DotsInside", "a..b", ""}, TNameCase{"Slash", "a/b", ""},
                      TNameCase{"Backslash", "a\\b", ""}, TNameCase{"AbsolutePath", "/etc/passwd", ""},
                      TNameCase{"ControlCharacter", "a\tb", ""}, TNameCase{"SingleDot", "v1.2", "/data/PostCodes/v1.2.npc"}),
    [](const ::testing::TestParamInfo<TNameCase>& i) { return std::string(i.param.name); });

} // namespace
