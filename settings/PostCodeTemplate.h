#pragma once
// Post-code template files (".npc"): the four G-code snippets of the plasma output (new
// part, start new path, end path, end of program) as one named file.
//
// Form: UTF-8 with a byte-order mark, CR LF line ends. Four sections in this order, each
// opened by its marker line: "[NEW PART]", "[NEW PATH]", "[END PATH]" (each followed by the
// snippet's lines and one empty line) and "[END OF PROGRAM]" (its lines; the file ends with
// the last line's break). Reading takes a marker trimmed and in any letter case, appends a
// repeated section to the same snippet, drops lines before the first marker, and trims
// each snippet. The file is untrusted input: any bytes give some four texts, never a fault.
#include <QString>

#include <array>

// The four snippets in file order.
using TPostCodeTexts = std::array<QString, 4>;

// The whole file for `texts` (trimmed first, in place, as the writer stores them).
QByteArray PostCodeTemplateBytes(TPostCodeTexts& texts);
// The four snippets of a file's bytes.
TPostCodeTexts ParsePostCodeTemplate(const QByteArray& bytes);

// Writes `path`, replacing a file of that name; `texts` are trimmed in place first.
// Returns false with the platform's error text in `error`.
bool SavePostCodeTemplate(const QString& path, TPostCodeTexts& texts, QString& error);
// Reads `path` into `texts`; on failure `texts` are unchanged and `error` says why.
bool LoadPostCodeTemplate(const QString& path, TPostCodeTexts& texts, QString& error);

// The folder of the template files: the per-user data folder + "/Veltrop/PostCodes/".
QString PostCodeTemplateFolder();
// The template file of a user-typed name inside `folder`: the trimmed name + ".npc". An
// empty name, or one with a path separator, "..", or a control character, gives an empty
// path (nothing outside the folder can be named).
QString PostCodeTemplatePath(const QString& folder, const QString& name);
