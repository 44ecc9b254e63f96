/*
 * Translates the texts of live widgets in place and keeps fixed-size windows large enough for
 * them. Each pass reads a control's current text, finds its English through properties stored on
 * the object itself, and sets the text InterfaceLine() gives for it. Passes can therefore be
 * repeated, in any language, without translating a translation. They start from a walk over the
 * windows or from an application-wide filter that reacts to widgets being shown. Qt's own texts go
 * separately, through a single installed QTranslator.
 */
#include "platform/WindowTexts.h"

#include "platform/InterfaceTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTranslator>
#include <QTreeWidget>
#include <QVariant>

#include <functional>
#include <iterator>

namespace {

// The remembered English of one text slot of an object: property "vltEn:<slot>" holds the
// English, "vltTr:<slot>" the text given last.
QString WindowTextsTranslated(QObject* o, const char* slot, const QString& current)
{
    const QByteArray en = QByteArray("vltEn:") + slot;
    const QByteArray tr = QByteArray("vltTr:") + slot;
    const QVariant given = o->property(tr.constData());
    QString english = current;
    // Suppose "Open" became "Apri". The next pass finds "Apri", equal to the text given last, and
    // starts again from the stored "Open". If the program has set "Close" meanwhile, the
    // comparison fails and "Close" becomes the new English.
    if (given.isValid() && given.toString() == current)
        english = o->property(en.constData()).toString();
    const QString text = InterfaceLine(english);
    o->setProperty(en.constData(), english);
    o->setProperty(tr.constData(), text);
    return text;
}

// The same for a list of slots (tab texts, entries, header sections) by index.
QString WindowTextsTranslatedAt(QObject* o, const char* list, int index, const QString& current)
{
    // Index 2 of list "hh" gives the slot "hh:2", hence the properties "vltEn:hh:2" and
    // "vltTr:hh:2", so entries of one object do not overwrite each other's English.
    const QByteArray slot = QByteArray(list) + ':' + QByteArray::number(index);
    return WindowTextsTranslated(o, slot.constData(), current);
}

void TranslateActionTexts(QAction* a)
{
    if (!a || a->isSeparator())
        return;
    const QString text = WindowTextsTranslated(a, "text", a->text());
    // The setter is called only for a changed text, here and in the widget code below, so a
    // control that already reads right is left alone.
    if (text != a->text())
        a->setText(text);
}

// The English of the header sections is remembered on `holder`, not on the model.
void TranslateHeaderModel(QAbstractItemModel* m, QObject* holder)
{
    if (!m)
        return;
    // Only item-based views own their header texts; a database model names its columns.
    if (!qobject_cast<QStandardItemModel*>(m) && !m->inherits("QTableModel") && !m->inherits("QTreeModel"))
        return;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString current = m->headerData(c, Qt::Horizontal).toString();
        if (current.isEmpty())
            continue;
        const QString text = WindowTextsTranslatedAt(holder, "hh", c, current);
        if (text != current)
            m->setHeaderData(c, Qt::Horizontal, text);
    }
}

} // namespace

void TranslateWidgetTexts(QWidget* w)
{
    // The property "vltKeepTexts" exempts this widget and its actions. Its children are still
    // translated when a caller visits them.
    if (!w || w->property("vltKeepTexts").toBool())
        return;
    if (w->isWindow() && !w->windowTitle().isEmpty()) {
        const QString t = WindowTextsTranslated(w, "title", w->windowTitle());
        if (t != w->windowTitle())
            w->setWindowTitle(t);
    }
    if (!w->toolTip().isEmpty()) {
        const QString t = WindowTextsTranslated(w, "tip", w->toolTip());
        if (t != w->toolTip())
            w->setToolTip(t);
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // Only a label set explicitly to Qt::RichText is passed over; under Qt::AutoText, a text
        // with markup still goes through the table.
        if (!l->text().isEmpty() && l->textFormat() != Qt::RichText) {
            const QString t = WindowTextsTranslated(l, "text", l->text());
            if (t != l->text())
                l->setText(t);
        }
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (!b->text().isEmpty()) {
            const QString t = WindowTextsTranslated(b, "text", b->text());
            if (t != b->text())
                b->setText(t);
        }
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (!g->title().isEmpty()) {
            const QString t = WindowTextsTranslated(g, "title", g->title());
            if (t != g->title())
                g->setTitle(t);
        }
    } else if (auto* tb = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tb->count(); ++i) {
            const QString t = WindowTextsTranslatedAt(tb, "tab", i, tb->tabText(i));
            if (t != tb->tabText(i))
                tb->setTabText(i, t);
        }
    } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->property("vltCaptionItems").toBool()) {
        // A list whose entries are captions, not data (the languages): each entry by its English.
        for (int i = 0; i < c->count(); ++i) {
            const QString t = WindowTextsTranslatedAt(c, "item", i, c->itemText(i));
            if (t != c->itemText(i))
                c->setItemText(i, t);
        }
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (!e->placeholderText().isEmpty()) {
            const QString t = WindowTextsTranslated(e, "hint", e->placeholderText());
            if (t != e->placeholderText())
                e->setPlaceholderText(t);
        }
    } else if (auto* m = qobject_cast<QMenu*>(w)) {
        if (!m->title().isEmpty()) {
            const QString t = WindowTextsTranslated(m, "title", m->title());
            if (t != m->title())
                m->setTitle(t);
        }
    } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
        TranslateHeaderModel(h->model(), h);
    }
    // An action can sit in several widgets, such as a menu and a tool bar, and be visited more
    // than once. The second visit recognises the text given by the first and starts from the same
    // English.
    for (QAction* a : w->actions())
        TranslateActionTexts(a);
}

void TranslateWindowTexts(QWidget* root)
{
    if (!root)
        return;
    TranslateWidgetTexts(root);
    // findChildren() searches the whole tree, so no further recursion is needed.
    for (QWidget* w : root->findChildren<QWidget*>())
        TranslateWidgetTexts(w);
}

void TranslateAllWindows()
{
    // Hidden windows are in this list too. A dialog with a parent may be reached twice, once as
    // its parent's descendant, which the remembered English makes harmless.
    for (QWidget* w : QApplication::topLevelWidgets())
        TranslateWindowTexts(w);
}

namespace {

// Watches the events of the whole application and translates a widget as it is shown, which also
// covers widgets created after the last full pass.
class TWindowTextsFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Children receive Show events of their own, so translating just this widget is enough.
        if (e->type() == QEvent::Show && o->isWidgetType())
            TranslateWidgetTexts(static_cast<QWidget*>(o));
        // False lets the event go on to the widget.
        return false;
    }
};

} // namespace

void InstallWindowTextTranslation()
{
    static QObject* filter = nullptr;
    // A call made before the application object exists does nothing and leaves the pointer null,
    // so a later call can still install the filter.
    if (filter || !qApp)
        return;
    filter = new TWindowTextsFilter(qApp);
    qApp->installEventFilter(filter);
}

namespace {

// Refits one window when its layout changes. It is a child of that window, so the plain pointer
// stays valid for as long as events arrive.
class TFixedSizeFollower final : public QObject {
public:
    TFixedSizeFollower(QWidget* window, QSize designed) : QObject(window), window_(window), designed_(designed) {}
    void Fit()
    {
        // Width and height are enlarged separately: a hint of 420 x 180 with a designed 400 x 200
        // gives 420 x 200.
        const QSize wanted = window_->sizeHint().expandedTo(designed_);
        // When both limits already hold the wanted size, nothing is set, so a fit does not keep
        // triggering new layout requests.
        if (wanted != window_->minimumSize() || wanted != window_->maximumSize())
            window_->setFixedSize(wanted);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Seen before the window's layout handles the request: the fit follows it. A
        // hidden window's layout is activated by its show without a request.
        if (o == window_ && e->type() == QEvent::LayoutRequest)
            QMetaObject::invokeMethod(this, [this] { Fit(); }, Qt::QueuedConnection);
        else if (o == window_ && e->type() == QEvent::Show)
            Fit();
        return false;
    }

private:
    QWidget* window_;
    QSize designed_;
};

} // namespace

void FitFixedSizeToTexts(QWidget* window, QSize designed)
{
    if (!window)
        return;
    auto* follower = new TFixedSizeFollower(window, designed);
    window->installEventFilter(follower);
    // The first fit is made at once, without waiting for an event.
    follower->Fit();
}

QString InstallQtTranslations(int language)
{
    static QTranslator* installed = nullptr;
    if (!qApp)
        return QString();
    // The position is the language number, so the order must stay as it is. Number 2 gives "zh_CN"
    // and the file "qtbase_zh_CN"; 0 and numbers outside the table give an empty locale.
    static const char* const kLocales[] = {"", "it", "zh_CN", "fr", "es", "pt_BR", "ru", "de"};
    const QString locale =
        language > 0 && language < static_cast<int>(std::size(kLocales)) ? QLatin1String(kLocales[language]) : QString();
    // The old translator goes before the new one is tried, so a failed load cannot leave the
    // previous language in place.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (locale.isEmpty())
        return QString();
    auto* t = new QTranslator(qApp);
    if (!t->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return QString();
    }
    QCoreApplication::installTranslator(t);
    // Remembered only after a successful load, so the next call removes just what was really
    // installed.
    installed = t;
    return locale;
}
