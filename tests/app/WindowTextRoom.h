#pragma once
// Whether a window's controls keep room for their texts: every visible label, button and
// list shows its whole text (the font's advance of the text plus the control's margins fits
// its width), lies whole inside the window (no parent cuts it off) and no two visible controls
// overlap. Controls inside a scrolled area (they scroll into view) and inside the sheet view
// (drawn over it on purpose) are left out of those checks; ScrolledOutFaults checks that a
// scrolled page (a QScrollArea) shows its controls without scrolling.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace window_text_room {

inline std::string Name(const QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return name.toStdString();
}

// The text as drawn: a mnemonic's "&" is not drawn, "&&" draws one "&".
inline QString DrawnText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The widest line of the text in the widget's font.
inline int TextAdvance(const QWidget* w, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

// The width the control needs to show its whole text (0 for a control without text): the
// text's advance in the control's font plus the margins the style leaves round the place it
// draws the text in.
inline int NeededWidth(const QWidget* w)
{
    QStyle* style = w->style();
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->wordWrap() || l->text().isEmpty())
            return 0;
        const int margins = w->width() - l->contentsRect().width() + 2 * l->margin() + std::max(0, l->indent());
        return TextAdvance(l, l->text()) + margins;
    }
    if (const auto* b = qobject_cast<const QToolButton*>(w)) {
        // "Icon only" is the default style: a button without an icon shows its text all the same.
        if (b->text().isEmpty() || (b->toolButtonStyle() == Qt::ToolButtonIconOnly && !b->icon().isNull()))
            return 0;
        QStyleOptionToolButton opt;
        opt.initFrom(b);
        opt.rect = b->rect();
        opt.text = b->text();
        opt.toolButtonStyle = b->toolButtonStyle();
        opt.subControls = QStyle::SC_ToolButton;
        opt.features = QStyleOptionToolButton::None;
        int indicator = 0;
        if (b->menu() && b->popupMode() == QToolButton::MenuButtonPopup) {
            opt.subControls |= QStyle::SC_ToolButtonMenu;
            opt.features |= QStyleOptionToolButton::MenuButtonPopup;
        } else if (b->menu()) {
            opt.features |= QStyleOptionToolButton::HasMenu;
            indicator = style->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
        }
        const QRect button = style->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButton, b);
        const int margins = w->width() - button.width() + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, b);
        return TextAdvance(b, DrawnText(b->text())) + margins + indicator;
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return 0;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.rect = b->rect();
        opt.text = b->text();
        const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        return TextAdvance(b, DrawnText(b->text())) + (w->width() - contents.width()) + icon;
    }
    if (const auto* c = qobject_cast<const QComboBox*>(w)) {
        if (c->currentText().isEmpty())
            return 0;
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.rect = c->rect();
        opt.editable = c->isEditable();
        opt.currentText = c->currentText();
        const QRect field = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        return TextAdvance(c, c->currentText()) + (w->width() - field.width());
    }
    return 0;
}

inline bool IsControl(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w);
}

// Controls that a scrolled area or an excluded widget holds are left out.
inline bool LeftOut(const QWidget* w, const QWidget* window, const std::vector<const QWidget*>& excluded)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QComboBox*>(p))
            return true;
        if (std::find(excluded.begin(), excluded.end(), p) != excluded.end())
            return true;
    }
    return false;
}

inline QRect InWindow(const QWidget* w, const QWidget* window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// The visible controls of the window (not those of its own windows).
inline std::vector<QWidget*> VisibleControls(QWidget* window, const std::vector<const QWidget*>& excluded)
{
    std::vector<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !IsControl(w) || LeftOut(w, window, excluded))
            continue;
        if (std::find(excluded.begin(), excluded.end(), w) != excluded.end())
            continue;
        out.push_back(w);
    }
    return out;
}

// Every fault found, one line each, naming the control and its text.
inline std::vector<std::string> TextRoomFaults(QWidget* window, const std::vector<const QWidget*>& excluded = {})
{
    std::vector<std::string> faults;
    const std::vector<QWidget*> controls = VisibleControls(window, excluded);
    for (QWidget* w : controls) {
        const int needed = NeededWidth(w);
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            text = c->currentText();
        if (needed > w->width())
            faults.push_back(Name(w) + " \"" + text.toStdString() + "\" needs " + std::to_string(needed) + " px, has " +
                             std::to_string(w->width()));
        // Whole inside every parent up to the window.
        for (const QWidget* p = w; p != window && p->parentWidget(); p = p->parentWidget()) {
            const QRect inParent(p->pos(), p->size());
            if (!p->parentWidget()->rect().contains(inParent)) {
                faults.push_back(Name(w) + " \"" + text.toStdString() + "\" is cut off by " + Name(p->parentWidget()));
                break;
            }
        }
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const QWidget *a = controls[i], *b = controls[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            if (InWindow(a, window).intersects(InWindow(b, window)))
                faults.push_back(Name(a) + " overlaps " + Name(b));
        }
    return faults;
}

// The pages of the window held in a scroll area (not the item views, whose rows scroll on
// purpose): a page that needs a horizontal scroll bar, and each visible control or table of a
// page that lies outside what the area's viewport shows (the parent does not cut it, the viewport
// does), one line each.
inline std::vector<std::string> ScrolledOutFaults(QWidget* window)
{
    std::vector<std::string> faults;
    for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
        if (area->window() != window || !area->isVisible() || !area->widget())
            continue;
        const std::string areaName = area->widget()->objectName().isEmpty() ? Name(area) : Name(area->widget());
        if (area->horizontalScrollBar()->isVisible())
            faults.push_back(areaName + " needs a horizontal scroll bar (" + std::to_string(area->widget()->width()) +
                             " px wide, shows " + std::to_string(area->viewport()->width()) + ")");
        if (area->verticalScrollBar()->isVisible())
            faults.push_back(areaName + " needs a vertical scroll bar (" + std::to_string(area->widget()->height()) +
                             " px high, shows " + std::to_string(area->viewport()->height()) + ")");
        const QRect view = area->viewport()->rect();
        for (QWidget* w : area->widget()->findChildren<QWidget*>()) {
            // A table of the page counts as a control: its rows scroll, the table itself does not.
            const bool table = qobject_cast<QAbstractItemView*>(w) != nullptr;
            if (!w->isVisible() || !(IsControl(w) || table) || LeftOut(w, area->widget(), {}))
                continue;
            const QRect at(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            if (!view.contains(at)) {
                QString text;
                if (auto* l = qobject_cast<QLabel*>(w))
                    text = l->text();
                else if (auto* b = qobject_cast<QAbstractButton*>(w))
                    text = b->text();
                faults.push_back(Name(w) + " \"" + text.toStdString() + "\" lies outside what " + areaName + " shows");
            }
        }
    }
    return faults;
}

// Each visible column header of the window's tables whose caption is wider than its column
// (the header draws its text inside the style's header margins and beside a sort mark), and
// each table whose columns are wider than it shows.
inline std::vector<std::string> HeaderFaults(QWidget* window)
{
    std::vector<std::string> faults;
    for (QHeaderView* h : window->findChildren<QHeaderView*>()) {
        if (h->window() != window || !h->isVisible() || h->orientation() != Qt::Horizontal || !h->model())
            continue;
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        const int mark = h->isSortIndicatorShown() ? h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + margin : 0;
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c))
                continue;
            const QString text = h->model()->headerData(c, Qt::Horizontal).toString();
            const int needed = TextAdvance(h, text) + 2 * margin + mark;
            if (!text.isEmpty() && needed > h->sectionSize(c))
                faults.push_back(Name(h->parentWidget() ? h->parentWidget() : h) + " column \"" + text.toStdString() +
                                 "\" needs " + std::to_string(needed) + " px, has " + std::to_string(h->sectionSize(c)));
        }
        // Every column's heading in view: a table scrolls its rows, not its columns.
        if (h->length() > h->viewport()->width())
            faults.push_back(Name(h->parentWidget() ? h->parentWidget() : h) + " columns need " +
                             std::to_string(h->length()) + " px, show " + std::to_string(h->viewport()->width()));
    }
    return faults;
}

} // namespace window_text_room
