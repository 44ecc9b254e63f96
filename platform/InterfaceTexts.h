#pragma once
// The interface texts of the chosen language, keyed by the program's own English text.
//
// Windows are built with their English texts; the texts a user sees are looked up here
// (filled from the translation table by the main window at every language change). A
// text without an entry stays as it is, so an English text missing from the table shows
// in English rather than as an empty control.
//
// A key may hold "%1" once: it then stands for a figure in a line (a run without letters:
// "Utilisation: %1 %" matches "Utilisation: 38 %"), which is put into the translated text
// in place of its "%1". Leading and trailing blanks of a line are kept.
#include <QHash>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// Replaces the whole catalogue (English text -> text of the chosen language).
void SetInterfaceTexts(QHash<QString, QString> byEnglish);
// The number of catalogue changes so far (windows already shown compare it).
int InterfaceTextsGeneration();

// The text for `english`: its entry, else (for a text with an accelerator "&") the entry of
// the text without it, else `english` itself.
QString InterfaceText(const QString& english);
std::string InterfaceText(const std::string& english);
// InterfaceText, else the first key with "%1" whose text around it matches the line.
QString InterfaceLine(const QString& line);
std::string InterfaceLine(const std::string& line);

// A message as a box shows it: the whole text when it is a key, else each of its lines
// (broken at "\n", "\r\n" kept) by InterfaceLine, so that a fixed line keeps its place before
// and after a line holding a name or a path (which stays as it is).
QString InterfaceMessage(const QString& text);
std::string InterfaceMessage(const std::string& text);

// InterfaceText of `english`, with `args` put in, as they stand, for its "%1", "%2" ... (the
// names of boxes as their window shows them, figures): a message built of shown names. A
// key with more than "%1" is never matched by InterfaceLine.
QString InterfaceFormat(const QString& english, const QStringList& args);
std::string InterfaceFormat(const std::string& english, const std::vector<std::string>& args);
