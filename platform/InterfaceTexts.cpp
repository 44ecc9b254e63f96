#include "platform/InterfaceTexts.h"

#include "platform/PlainText.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct TInterfaceTemplate {
    QString prefix, suffix, text;
};

struct TInterfaceCatalogue {
    QMutex lock; // the alert lines are formatted on worker threads too
    QHash<QString, QString> byEnglish;
    std::vector<TInterfaceTemplate> templates;
    int generation = 0;
};

TInterfaceCatalogue& Catalogue()
{
    static TInterfaceCatalogue c;
    return c;
}

QString WithoutAccelerator(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
            ++i; // "&&" stands for one "&"
        }
        out += s[i];
    }
    return out;
}

} // namespace

void SetInterfaceTexts(QHash<QString, QString> byEnglish)
{
    std::vector<TInterfaceTemplate> templates;
    for (auto it = byEnglish.cbegin(); it != byEnglish.cend(); ++it) {
        const qsizetype at = it.key().indexOf(QStringLiteral("%1"));
        if (at < 0 || it.key().indexOf(QStringLiteral("%1"), at + 2) >= 0 || it.key().contains(QStringLiteral("%2")))
            continue;
        templates.push_back({it.key().left(at), it.key().mid(at + 2), it.value()});
    }
    // Longer fixed text first, so "%1 parts are excluded!" is tried before "%1!".
    std::sort(templates.begin(), templates.end(), [](const TInterfaceTemplate& a, const TInterfaceTemplate& b) {
        const qsizetype la = a.prefix.size() + a.suffix.size(), lb = b.prefix.size() + b.suffix.size();
        return la != lb ? la > lb : a.prefix + a.suffix < b.prefix + b.suffix;
    });
    TInterfaceCatalogue& c = Catalogue();
    const QMutexLocker hold(&c.lock);
    c.byEnglish = std::move(byEnglish);
    c.templates = std::move(templates);
    ++c.generation;
}

int InterfaceTextsGeneration()
{
    TInterfaceCatalogue& c = Catalogue();
    const QMutexLocker hold(&c.lock);
    return c.generation;
}

QString InterfaceText(const QString& english)
{
    TInterfaceCatalogue& c = Catalogue();
    const QMutexLocker hold(&c.lock);
    if (c.byEnglish.isEmpty() || english.isEmpty())
        return english;
    auto it = c.byEnglish.constFind(english);
    if (it != c.byEnglish.cend())
        return it.value();
    if (english.contains(QLatin1Char('&'))) {
        it = c.byEnglish.constFind(WithoutAccelerator(english));
        if (it != c.byEnglish.cend())
            return it.value();
    }
    return english;
}

std::string InterfaceText(const std::string& english)
{
    return InterfaceText(QString::fromStdString(english)).toStdString();
}

QString InterfaceLine(const QString& line)
{
    // The blanks around a line (an indented advisory, a padded caption) are kept as they are.
    qsizetype end = line.size();
    while (end > 0 && line[end - 1].isSpace())
        --end;
    qsizetype begin = 0;
    while (begin < end && line[begin].isSpace())
        ++begin;
    const QString lead = line.left(begin);
    const QString body = line.mid(begin, end - begin);
    const QString blanks = line.mid(end);
    const QString exact = InterfaceText(body);
    if (exact != body)
        return lead + exact + blanks;
    TInterfaceCatalogue& c = Catalogue();
    const QMutexLocker hold(&c.lock);
    for (const TInterfaceTemplate& t : c.templates) {
        if (body.size() <= t.prefix.size() + t.suffix.size() || !body.startsWith(t.prefix) || !body.endsWith(t.suffix))
            continue;
        const QString value = body.mid(t.prefix.size(), body.size() - t.prefix.size() - t.suffix.size());
        if (std::any_of(value.cbegin(), value.cend(), [](QChar ch) { return ch.isLetter(); }))
            continue; // "%1" stands for a figure, never for words
        QString out = t.text;
        out.replace(QStringLiteral("%1"), value);
        return lead + out + blanks;
    }
    return line;
}

std::string InterfaceLine(const std::string& line)
{
    return InterfaceLine(QString::fromStdString(line)).toStdString();
}

QString InterfaceMessage(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')))
        return InterfaceLine(text);
    const QString whole = InterfaceText(text);
    if (whole != text)
        return whole;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text.size();
        // The "\r" of a "\r\n" break belongs to the break, not to the line.
        const qsizetype lineEnd = end > from && text[end - 1] == QLatin1Char('\r') ? end - 1 : end;
        const QString line = text.mid(from, lineEnd - from);
        out += line.trimmed().isEmpty() ? line : InterfaceLine(line);
        out += text.mid(lineEnd, end - lineEnd);
        if (end < text.size())
            out += QLatin1Char('\n');
        from = end + 1;
    }
    return out;
}

std::string InterfaceMessage(const std::string& text)
{
    return InterfaceMessage(QString::fromStdString(text)).toStdString();
}

QString InterfaceFormat(const QString& english, const QStringList& args)
{
    std::vector<std::string> plain;
    plain.reserve(static_cast<size_t>(args.size()));
    for (const QString& a : args)
        plain.push_back(a.toStdString());
    return QString::fromStdString(WithPlaceholders(InterfaceText(english).toStdString(), plain));
}

std::string InterfaceFormat(const std::string& english, const std::vector<std::string>& args)
{
    return WithPlaceholders(InterfaceText(english), args);
}
