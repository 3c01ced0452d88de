#include "text_fit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

QString nameOf(const QWidget& w)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(&w))
        return label->text();
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
}

bool holdsText(const QWidget& w)
{
    return qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QComboBox*>(&w)
        || (qobject_cast<const QLabel*>(&w) && !static_cast<const QLabel&>(w).text().isEmpty());
}

QString shownText(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The width the text needs as the style draws it: a check box's indicator,
// spacing and text; a button's text within its margins; a list's widest
// entry with its arrow; a label's text.
int neededWidth(const QWidget& w)
{
    const QFontMetrics metrics = w.fontMetrics();
    const QStyle& style = *w.style();
    if (const auto* list = qobject_cast<const QComboBox*>(&w)) {
        QComboBox probe;
        probe.setFont(list->font());
        probe.setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (int i = 0; i < list->count(); ++i)
            probe.addItem(list->itemText(i));
        return probe.sizeHint().width();
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(&w))
        return style.pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box)
            + style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box)
            + metrics.horizontalAdvance(shownText(box->text()));
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
        return metrics.horizontalAdvance(shownText(button->text()))
            + 2 * style.pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    if (const auto* label = qobject_cast<const QLabel*>(&w))
        return metrics.horizontalAdvance(label->text()) + 2 * label->frameWidth() + 2 * label->margin();
    return 0;
}

// Where the widget draws: its text's extent for a text control, else its rectangle.
QRect drawnRect(const QWidget& w)
{
    if (!holdsText(w))
        return w.geometry();
    const auto* label = qobject_cast<const QLabel*>(&w);
    if (label && label->wordWrap())
        return w.geometry();
    return { w.pos(), QSize(std::min(w.width(), neededWidth(w)), w.height()) };
}

} // namespace

namespace {

// Whether a scroll area places w: its viewport, or the widget it scrolls.
bool placedByAScrollArea(const QWidget& w)
{
    const QWidget* parent = w.parentWidget();
    if (qobject_cast<const QAbstractScrollArea*>(parent))
        return true;
    const auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

} // namespace

QStringList controlsWithCutText(const QWidget& root)
{
    QStringList faults;
    for (const QWidget* w : root.findChildren<const QWidget*>()) {
        if (w->isHidden() || !w->parentWidget() || w->isWindow())
            continue;
        if (holdsText(*w)) {
            const auto* label = qobject_cast<const QLabel*>(w);
            if (label && label->wordWrap()) {
                if (w->height() < label->heightForWidth(w->width()))
                    faults << nameOf(*w) + ": too low for its wrapped text";
            } else if (w->width() < neededWidth(*w)) {
                faults << QStringLiteral("%1: %2 px wide, its text needs %3")
                              .arg(nameOf(*w))
                              .arg(w->width())
                              .arg(neededWidth(*w));
            }
        }
        // Only widgets placed by hand can stray; a layout keeps its own, and a
        // scroll area places its viewport and scrolls the widget within it.
        if (!w->parentWidget()->layout() && !placedByAScrollArea(*w)
            && !w->parentWidget()->rect().contains(w->geometry()))
            faults << nameOf(*w) + ": reaches out of " + nameOf(*w->parentWidget());
        if (!w->parentWidget()->layout())
            for (const QObject* sibling : w->parentWidget()->children()) {
                const auto* other = qobject_cast<const QWidget*>(sibling);
                if (other && other < w && !other->isHidden() && !other->isWindow()
                    && drawnRect(*other).intersects(drawnRect(*w)))
                    faults << nameOf(*w) + ": overlaps " + nameOf(*other);
            }
    }
    return faults;
}
