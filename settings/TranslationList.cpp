/*
 * Turns translation records into the bytes of a list file and such bytes back into records, and
 * forms the name of the export file. Both directions bring line breaks to a single LF and split
 * there, so a text of several lines becomes one numbered line plus bare lines, which parsing joins
 * to the record before them. The functions share no state.
 */
#include "settings/TranslationList.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace {

constexpr int kMaxImportedText = 1000;

} // namespace

QByteArray TranslationExportBytes(const std::vector<TTranslationRecord>& records, const QString& column)
{
    QString all;
    for (const TTranslationRecord& r : records) {
        QString text = r.text;
        // CR LF has to go before the single CR; the other way round "a\r\nb" would become two
        // breaks and gain an empty line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList lines = text.split(QLatin1Char('\n'));
        // An empty text still splits into one empty element, so front() exists and the record line
        // is written.
        all += QString::number(r.controlId) + QStringLiteral("  ") + column.trimmed() + QStringLiteral("  ") +
               lines.front() + QStringLiteral("\r\n");
        for (qsizetype i = 1; i < lines.size(); ++i)
            all += lines[i] + QStringLiteral("\r\n");
    }
    QByteArray bytes("\xFF\xFE", 2);
    QStringEncoder enc(QStringEncoder::Utf16LE);
    bytes += enc.encode(all);
    return bytes;
}

std::vector<TTranslationRecord> ParseTranslationImport(const QByteArray& bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        text = d.decode(bytes.mid(2));
    } else {
        QStringDecoder d(QStringDecoder::Utf16LE);
        text = d.decode(bytes.startsWith("\xFF\xFE") ? bytes.mid(2) : bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the break of the last line

    // The column name cannot contain a blank, and nine digits at most keep the number within an
    // int.
    static const QRegularExpression record(QStringLiteral("^([0-9]{1,9})  \\S*_TEXT  "));
    std::vector<TTranslationRecord> out;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = record.match(line);
        if (m.hasMatch()) {
            out.push_back({m.captured(1).toInt(), line.mid(m.capturedEnd(0), kMaxImportedText).trimmed()});
            continue;
        }
        const bool threeDigits = line.size() >= 3 && line[0].isDigit() && line[1].isDigit() && line[2].isDigit() &&
                                 line[0].unicode() < 128 && line[1].unicode() < 128 && line[2].unicode() < 128;
        if (threeDigits) {
            const qsizetype marker = line.indexOf(QStringLiteral("_TEXT  "));
            // The marker is 7 characters long: in "123 ITALIAN_TEXT  Ciao" it is found at 11, so
            // the text starts at 18.
            const qsizetype start = marker >= 0 ? marker + 7 : 6;
            out.push_back({line.left(3).toInt(), line.mid(start, kMaxImportedText).trimmed()});
        } else if (!out.empty()) {
            out.back().text += QStringLiteral("\r\n") + line;
        }
    }
    return out;
}

QString TranslationExportFileName(const QString& chosen)
{
    QString name = chosen;
    const qsizetype at = name.indexOf(QStringLiteral(".txt"));
    if (at >= 0)
        name.remove(at, 4);
    return name + QStringLiteral(".txt");
}
