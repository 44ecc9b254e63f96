#pragma once
// The interface texts a language writes as English does: names, codes, units and the
// loanwords of one language. A translation equal to its English must be one of these.
#include <QRegularExpression>
#include <QString>

#include <map>
#include <set>

// `language` as the setting LANGUAGE (1 Italian ... 7 German); `text` as shown (an
// accelerator "&", a trailing colon and blanks are not part of the word).
inline bool SameWordInLanguage(int language, const QString& text)
{
    static const std::set<QString> everywhere = {
        QStringLiteral("OK"), QStringLiteral("DXF"), QStringLiteral("NC1"), QStringLiteral("DSTV"),
        QStringLiteral("mm"), QStringLiteral("kg"), QStringLiteral("G-code"), QStringLiteral("M/G-code"),
        QStringLiteral("G/M-1"), QStringLiteral("G/M-2"), QStringLiteral("DXF/NC1"), QStringLiteral("CNC"),
        QStringLiteral("PDF"), QStringLiteral("DraftSight"), QStringLiteral("SheetCam"), QStringLiteral("x"),
        QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("yd2"), QStringLiteral("lb"),
        QStringLiteral("kg/m"), QStringLiteral("lb/ft"), QStringLiteral("mm/min"), QStringLiteral("kg/m3"),
        QStringLiteral(".dxf"), QStringLiteral("NURBS"), QStringLiteral("(mm)"),
        // Axis and cross-section letters of the machine and the profile tables.
        QStringLiteral("CX"), QStringLiteral("CY"), QStringLiteral("SZ"), QStringLiteral("GXKZ"),
        QStringLiteral("tw"), QStringLiteral("tf"), QStringLiteral("wR"), QStringLiteral("fr"),
    };
    // The loanwords and shared words of one language, as its users write them.
    static const std::map<int, std::set<QString>> shared = {
        {1, {QStringLiteral("Nesting"), QStringLiteral("OK"), QStringLiteral("No"), QStringLiteral("Area"),
             QStringLiteral("Plasma"), QStringLiteral("Max. %1"), QStringLiteral("Min. %1"), QStringLiteral("File")}},
        {3, {QStringLiteral("Points"), QStringLiteral("Utilisation %"), QStringLiteral("Angle"),
             QStringLiteral("Application"), QStringLiteral("Initial"), QStringLiteral("Final"),
             QStringLiteral("Extension"), QStringLiteral("Options"), QStringLiteral("Plasma"),
             QStringLiteral("Rotation"), QStringLiteral("Portrait"), QStringLiteral("Max. %1"),
             QStringLiteral("Min. %1"), QStringLiteral("Code"), QStringLiteral("Date"), QStringLiteral("Arc"), QStringLiteral("Types")}},
        {4, {QStringLiteral("SheetCam  -  Manual"), QStringLiteral("Final"), QStringLiteral("Experimental"), QStringLiteral("General"),
             QStringLiteral("No"), QStringLiteral("Plasma"), QStringLiteral("Real"), QStringLiteral("Normal")}},
        {5, {QStringLiteral("SheetCam  -  Manual"), QStringLiteral("Final"), QStringLiteral("Experimental"), QStringLiteral("Plasma"), QStringLiteral("Real"),
             QStringLiteral("Normal")}},
        {7, {QStringLiteral("Plasma"), QStringLiteral("Radius"), QStringLiteral("Max. %1"), QStringLiteral("Min. %1"),
             QStringLiteral("Marker"), QStringLiteral("Millimeter"), QStringLiteral("Code"), QStringLiteral("Normal")}},
    };
    QString t = text.trimmed();
    t.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    while (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    t = t.trimmed();
    // No word of two letters: a number, a sign, a unit letter.
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z]"));
    if (!t.contains(word))
        return true;
    // The program's name and version in a caption; an address.
    if (t.startsWith(QLatin1String("Veltrop")) || t.contains(QLatin1Char('@')) || t.contains(QLatin1String("://")))
        return true;
    if (everywhere.count(t))
        return true;
    // A figure in a text stands for the "%1" of its key ("Max. 96" is "Max. %1").
    t.replace(QRegularExpression(QStringLiteral("(?<!%)[0-9]+(\\.[0-9]+)?")), QStringLiteral("%1"));
    const auto it = shared.find(language);
    return it != shared.end() && it->second.count(t) > 0;
}
