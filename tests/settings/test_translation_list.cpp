// Translation list files: the export's exact bytes, reading back every text number width
// and multi-line texts, and the import rules for hand-edited files (no database).
#include "settings/TranslationList.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

QByteArray Utf16(const QString& s)
{
    // QStringEncoder writes no byte order mark unless asked to, so the two bytes FF FE are put in
    // front by hand. Expected files and import files are both built this way.
    QStringEncoder enc(QStringEncoder::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(enc.encode(s));
}

TEST(TranslationList, ExportIsUtf16WithCrLfAfterEveryLine)
{
    // The numbers come in as 140 then 7 and stay in that order, each with its own digits and no
    // padding. The break inside the second text is kept, and a closing CR LF follows the last
    // record too.
    const QByteArray bytes =
        TranslationExportBytes({{140, QStringLiteral("Impostazioni")}, {7, QStringLiteral("a\r\nb")}},
                               QStringLiteral(" ITALIAN_TEXT "));
    EXPECT_EQ(bytes, Utf16(QStringLiteral("140  ITALIAN_TEXT  Impostazioni\r\n7  ITALIAN_TEXT  a\r\nb\r\n")));
}

TEST(TranslationList, RoundTripKeepsEveryNumberWidthAndMultiLineTexts)
{
    // The number widths run from one to nine digits, nine being the widest that reads back as a
    // number. Record 150 has no text and must still come back as a record of its own.
    const std::vector<TTranslationRecord> records = {
        {7, QStringLiteral("seven")},
        {42, QStringLiteral("two digits")},
        {140, QStringLiteral("Первая строка\r\n  second line kept as it is\r\n")},
        {1234, QStringLiteral("four digits")},
        {999999999, QStringLiteral("nine digits")},
        {150, QString()},
    };
    std::vector<TTranslationRecord> expected = records;
    expected[2].text = QStringLiteral("Первая строка\r\n  second line kept as it is\r\n");
    EXPECT_EQ(ParseTranslationImport(TranslationExportBytes(records, QStringLiteral("RUSSIAN_TEXT"))), expected);
}

struct TImportCase {
    const char* name;
    QString file;
    std::vector<TTranslationRecord> records;
};

class TranslationImport : public ::testing::TestWithParam<TImportCase> {};

TEST_P(TranslationImport, ReadsTheRecords)
{
    EXPECT_EQ(ParseTranslationImport(Utf16(GetParam().file)), GetParam().records);
}

// Three digits at a line start open a record even without a language marker, and the text then
// begins at the seventh character: "150 apples" gives number 150 and the text "ples". A run of ten
// digits is too long to be a number, so again its first three count and 1234567890 becomes 123. A
// text is cut at 1000 characters.
INSTANTIATE_TEST_SUITE_P(
    Files, TranslationImport,
    ::testing::Values(
        TImportCase{"OtherLanguageColumnIgnored", QStringLiteral("140  GERMAN_TEXT    Einstellungen  \r\n"),
                    {{140, QStringLiteral("Einstellungen")}}},
        TImportCase{"ThreeDigitsWithoutMarker", QStringLiteral("140   Settings\r\n"), {{140, QStringLiteral("Settings")}}},
        TImportCase{"ThreeDigitsInsideATextStartARecord",
                    QStringLiteral("140  X_TEXT  a\r\n150 apples\r\n"),
                    {{140, QStringLiteral("a")}, {150, QStringLiteral("ples")}}},
        TImportCase{"LinesBeforeTheFirstRecordDropped", QStringLiteral("header\r\n140  X_TEXT  a\r\n"),
                    {{140, QStringLiteral("a")}}},
        TImportCase{"LongTextCut", QStringLiteral("140  X_TEXT  ") + QString(1200, QLatin1Char('x')),
                    {{140, QString(1000, QLatin1Char('x'))}}},
        TImportCase{"TenDigitsAreNoNumber", QStringLiteral("140  X_TEXT  a\r\n1234567890  X_TEXT  b\r\n"),
                    {{140, QStringLiteral("a")}, {123, QStringLiteral("b")}}},
        TImportCase{"EmptyFile", QString(), {}}),
    [](const ::testing::TestParamInfo<TImportCase>& i) { return std::string(i.param.name); });

TEST(TranslationList, ExportFileNameEndsInTxt)
{
    // A ".txt" in the middle of the name is taken out and set at the end, so "list.txt.bak"
    // becomes "list.bak.txt". A name that already ends in it stays as it is.
    EXPECT_EQ(TranslationExportFileName(QStringLiteral("/h/list.txt.bak")).toStdString(), "/h/list.bak.txt");
    EXPECT_EQ(TranslationExportFileName(QStringLiteral("/h/Veltrop-ITALIAN-TRANSL")).toStdString(),
              "/h/Veltrop-ITALIAN-TRANSL.txt");
    EXPECT_EQ(TranslationExportFileName(QStringLiteral("/h/a.txt")).toStdString(), "/h/a.txt");
}

} // namespace
