#include "app/LanguageApply.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVariant>
#include <QWidget>
#include <typeinfo>

namespace {

bool Give(QObject* o, const QString& text, int tag)
{
    const std::type_info& cls = typeid(*o);
    if (cls == typeid(QLabel)) {
        static_cast<QLabel*>(o)->setText(text);
    } else if (cls == typeid(QPushButton)) {
        auto* b = static_cast<QPushButton*>(o);
        if (b->property("VclClass").toString() == QLatin1String("TBitBtn") && (tag == 146 || tag == 147))
            b->setToolTip(text);
        else
            b->setText(text);
    } else if (cls == typeid(QToolButton)) {
        static_cast<QToolButton*>(o)->setText(text);
    } else if (cls == typeid(QAction)) {
        static_cast<QAction*>(o)->setText(text);
    } else if (cls == typeid(QMenu)) {
        static_cast<QMenu*>(o)->setTitle(text);
    } else if (cls == typeid(QComboBox)) {
        auto* c = static_cast<QComboBox*>(o);
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = t.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast(); // a trailing line break adds no entry
        // A new language renames the entries; the choice stays. Entries of the same count
        // are renamed in place, so no change of the entry is signalled.
        if (lines.size() == c->count()) {
            for (int i = 0; i < c->count(); ++i)
                c->setItemText(i, lines[i]);
        } else {
            const int entry = c->currentIndex();
            c->clear();
            c->addItems(lines);
            c->setCurrentIndex(entry >= 0 && entry < c->count() ? entry : (c->count() > 0 ? 0 : -1));
        }
    } else {
        return false;
    }
    return true;
}

} // namespace

int ApplyLanguage(QObject* root, const TLanguageTexts& texts, bool captionOfRoot)
{
    if (!root)
        return 0;
    int captions = 0;
    if (captionOfRoot && root->isWidgetType() && static_cast<QWidget*>(root)->isWindow()) {
        const QVariant tag = root->property("Tag");
        const auto it = tag.isValid() ? texts.find(tag.toInt()) : texts.end();
        if (it != texts.end()) {
            static_cast<QWidget*>(root)->setWindowTitle(QString::fromStdString(it->second));
            ++captions;
        }
    }
    // A text setter may run handlers that delete other objects of the list (a combo box's
    // clear() emits its index change): each is held by a guarded pointer and skipped once
    // it is gone. The root stays for the walk (the caller owns it).
    QList<QPointer<QObject>> objects;
    objects.append(root);
    for (QObject* o : root->findChildren<QObject*>())
        objects.append(o);
    int given = captions;
    for (const QPointer<QObject>& guarded : objects) {
        QObject* o = guarded.data();
        if (!o)
            continue;
        const QVariant tag = o->property("Tag");
        if (!tag.isValid())
            continue;
        const auto it = texts.find(tag.toInt());
        if (it == texts.end())
            continue;
        if (Give(o, QString::fromStdString(it->second), tag.toInt()))
            ++given;
    }
    return given;
}
