#pragma once
// Gives the interface texts (platform/InterfaceTexts.h) to the controls of windows.
//
// A control's English text is remembered the first time it is translated; a later pass
// (another language) starts again from it, unless the program has set a new text since,
// which is then the English. Translated: window titles, labels (plain text), buttons,
// check and radio boxes, group box titles, tab texts, menu and action texts, table and
// tree header texts, line edit place-holders and tool tips. Combo box entries are not:
// their texts are often the data the window stores (a tool's name, a code); a list of
// captions takes them from the table by its text number, or by its English when the combo
// box carries the property "vltCaptionItems" (true).
#include <QSize>

class QWidget;
class QObject;

// Translates `w`'s own texts (not its children's).
void TranslateWidgetTexts(QWidget* w);
// Translates `root` and everything under it.
void TranslateWindowTexts(QWidget* root);
// Translates every top-level window of the application.
void TranslateAllWindows();
// Makes every widget translate its own texts when it is shown (installed once on the
// application; idempotent).
void InstallWindowTextTranslation();

// Qt's own texts (the file dialogs' "Look in", "File name", the standard buttons) in the
// interface language (0 English, 1 Italian, 2 Chinese, 3 French, 4 Spanish, 5 Portuguese,
// 6 Russian, 7 German): Qt's translation file of that language from Qt's translations folder
// replaces the one installed before; English and a missing file leave Qt's English. Returns
// the file's locale name ("it", "zh_CN" …) when one was loaded, else an empty text.
QString InstallQtTranslations(int language);

// Keeps `window` at a fixed size that is at least `designed` and as large as its layout
// asks for: again whenever the layout asks anew (another language's captions).
void FitFixedSizeToTexts(QWidget* window, QSize designed);
