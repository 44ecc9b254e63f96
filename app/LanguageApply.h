#pragma once
// Gives the texts of one language to the controls of a window: every object under `root`
// (the root included) whose dynamic property "Tag" equals a text number receives that text
// by its class, the exact class only (a derived class receives nothing):
//   QLabel, QPushButton, QToolButton, QAction: the text; QMenu: the title;
//   QComboBox: one entry per line of the text; the selected entry keeps its position (the
//   first entry when the list had none selected or is now shorter), and a list whose
//   count of entries stays is renamed in place without an index change;
//   a QPushButton marked with the property "VclClass" = "TBitBtn": the tool tip when its
//   Tag is 146 or 147, else the text.
// Other classes keep their texts. With `captionOfRoot`, a root window whose own Tag matches
// takes the text as its caption (the progress window and the quantity dialog; the main
// window's caption is fixed). Returns the number of objects that received a text.
#include "app/core/Language.h"

class QObject;

int ApplyLanguage(QObject* root, const TLanguageTexts& texts, bool captionOfRoot = false);
