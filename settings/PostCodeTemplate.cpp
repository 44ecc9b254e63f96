/*
 * Turns four text snippets into the bytes of one marked file and back, and builds the paths such
 * files live under. Saving composes the whole file in memory before touching the disk; loading
 * decodes the bytes, splits them into lines and sorts these under the last marker seen. Both
 * directions trim the snippets, so a saved and reloaded set comes back equal, with its line breaks
 * as LF.
 */
#include "settings/PostCodeTemplate.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringConverter>
#include <QStringDecoder>

namespace {

// The index of a marker is also the index of its snippet in TPostCodeTexts, so the two orders must
// stay the same.
const char* const kMarkers[4] = {"[NEW PART]", "[NEW PATH]", "[END PATH]", "[END OF PROGRAM]"};

QStringList Lines(const QString& text)
{
    // Splitting an empty string would give one empty line, and an empty snippet would then write
    // an extra blank line.
    if (text.isEmpty())
        return {};
    QString t = text;
    // CR LF goes first: replacing a lone CR before it would turn each CR LF into two breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// The byte-order mark gives the encoding; without one the text is UTF-8 when it is valid
// UTF-8, else Windows-1252's Latin-1 subset (files written on the original platform).
QString DecodeText(const QByteArray& bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder d(*bom);
        return d.decode(bytes);
    }
    // Stateless makes a sequence cut off at the end of the bytes count as an error too, instead of
    // waiting for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace

QByteArray PostCodeTemplateBytes(TPostCodeTexts& texts)
{
    for (QString& t : texts)
        t = t.trimmed();
    QStringList lines;
    for (int i = 0; i < 4; ++i) {
        lines << QLatin1String(kMarkers[i]);
        lines << Lines(texts[static_cast<size_t>(i)]);
        if (i < 3)
            lines << QString();
    }
    QString all;
    for (const QString& l : lines)
        all += l + QStringLiteral("\r\n");
    return QByteArray("\xEF\xBB\xBF") + all.toUtf8();
}

TPostCodeTexts ParsePostCodeTemplate(const QByteArray& bytes)
{
    TPostCodeTexts parts;
    std::array<QStringList, 4> lines;
    // Stays -1 until the first marker.
    int current = -1;
    for (const QString& line : Lines(DecodeText(bytes))) {
        const QString key = line.trimmed();
        int marker = -1;
        for (int i = 0; i < 4; ++i)
            if (key.compare(QLatin1String(kMarkers[i]), Qt::CaseInsensitive) == 0)
                marker = i;
        if (marker >= 0)
            current = marker;
        else if (current >= 0)
            lines[static_cast<size_t>(current)] << line;
    }
    // The trim also removes the empty line the writer puts before the next marker; blank lines
    // inside a snippet stay.
    for (size_t i = 0; i < 4; ++i)
        parts[i] = lines[i].join(QLatin1Char('\n')).trimmed();
    return parts;
}

bool SavePostCodeTemplate(const QString& path, TPostCodeTexts& texts, QString& error)
{
    const QByteArray bytes = PostCodeTemplateBytes(texts);
    QSaveFile f(path);
    // Nothing replaces the old file until commit succeeds.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = QStringLiteral("Cannot write file %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool LoadPostCodeTemplate(const QString& path, TPostCodeTexts& texts, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open file %1: %2").arg(path, f.errorString());
        return false;
    }
    texts = ParsePostCodeTemplate(f.readAll());
    return true;
}

QString PostCodeTemplateFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Veltrop/PostCodes/");
}

QString PostCodeTemplatePath(const QString& folder, const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')) || n.contains(QStringLiteral("..")))
        return {};
    for (const QChar c : n)
        if (c.category() == QChar::Other_Control)
            return {};
    QString f = folder;
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f + n + QStringLiteral(".npc");
}
