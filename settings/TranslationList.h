#pragma once
// Translation list files: the texts of one language column of LANGUAGE, exported for a
// translator and imported again.
//
// Export form: UTF-16 little-endian with a byte-order mark, every line ending CR LF (the
// last one too); one record per text: the text number in plain decimal digits, two blanks,
// the column name (e.g. ITALIAN_TEXT), two blanks, the text. A text with line breaks goes
// on in the following lines, which carry no number.
//
// Import (untrusted input): read as UTF-16 LE (a byte-order mark is skipped; a UTF-8 or
// UTF-16 BE mark is honoured). A record line is digits, two blanks, a column name ending
// "_TEXT" and two blanks, then the text (numbers of any width up to nine digits); a line
// whose first three characters are digits but holds no "_TEXT  " is a record of those
// three digits with its text from the seventh character. The text is at most 1000
// characters, trimmed. Any other line continues the text before it (CR LF and the whole
// line); lines before the first record are dropped. The column in the file is not used.
#include <QByteArray>
#include <QString>

#include <vector>

struct TTranslationRecord {
    int controlId = 0;
    QString text;
    bool operator==(const TTranslationRecord&) const = default;
};

QByteArray TranslationExportBytes(const std::vector<TTranslationRecord>& records, const QString& column);
std::vector<TTranslationRecord> ParseTranslationImport(const QByteArray& bytes);

// The export file name from the save dialog's answer: the first ".txt" in it removed, then
// ".txt" appended ("list.txt.bak" → "list.bak.txt").
QString TranslationExportFileName(const QString& chosen);
