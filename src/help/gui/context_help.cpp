/*
 * Turns key presses, right clicks and what's-this events of one window into help requests. An
 * application-wide event filter picks out the events that belong to the window, resolveHelpContext
 * finds the number by climbing from the control to its parents, and emitRequest sends it on as a
 * popup or a topic. A context-menu event takes a detour through a menu, whose item sends the
 * request once it is chosen.
 */
#include "help/gui/context_help.h"

#include "common/gui/help_context.h"
#include "help/gui/help_router.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWhatsThis>

namespace {

// Returns 0 when the widget has nothing to offer, which makes the caller go on to the parent. Any
// other number, negative ones included, ends the search.
int ownHelpContext(const QWidget* widget, QPoint at)
{
    if (const int number = helpContext(widget))
        return number;
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->buddy())
        return helpContext(label->buddy());
    if (const auto* button = qobject_cast<const QToolButton*>(widget); button && button->defaultAction())
        return helpContext(button->defaultAction());
    if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
        // The point (-1, -1) stands for "no mouse position" and hits no item, so a request from
        // the keyboard falls through to the active item.
        const QAction* item = menu->actionAt(at);
        if (!item)
            item = menu->activeAction();
        return item ? helpContext(item) : 0;
    }
    return 0;
}

// The widget whose own actions a right click on `control` offers: the control,
// or the scroll area around a viewport, as Qt passes the event up to the first
// widget whose context-menu policy is not the default one.
const QWidget* actionsMenuOwner(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->contextMenuPolicy() == Qt::ActionsContextMenu)
            return w;
        // A policy other than the default means this widget deals with the event itself, so
        // actions further up must not be offered.
        if (w->contextMenuPolicy() != Qt::DefaultContextMenu)
            return nullptr;
    }
    return nullptr;
}

} // namespace

int resolveHelpContext(const QWidget* control, QPoint at)
{
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        // The point is in the coordinates of the control itself and would mean a different place
        // in a parent, so parents get (-1, -1).
        if (const int number = ownHelpContext(w, w == control ? at : QPoint(-1, -1)))
            return number;
        if (w->isWindow())
            break;
    }
    return 0;
}

ContextHelp::ContextHelp(QWidget* window, QAction* whatsThis, HelpRouter* router)
    : QObject(window)
    , window_(window)
{
    connect(whatsThis, &QAction::triggered, this, [] { QWhatsThis::enterWhatsThisMode(); });
    connect(this, &ContextHelp::popupRequested, router, &HelpRouter::showPopup);
    connect(this, &ContextHelp::topicRequested, router, &HelpRouter::showTopic);
    // Every event of the window's controls passes here first, also the help
    // events that what's-this mode sends to the control under the mouse.
    qApp->installEventFilter(this);
}

// A menu is a top-level window of its own, so the loop climbs from each menu to the window of its
// parent until it meets something else. The help menu itself is excluded, so that a right click or
// F1 inside it does not ask for help on the help menu.
bool ContextHelp::belongsToWindow(const QWidget* widget) const
{
    const QWidget* top = widget->window();
    while (const auto* menu = qobject_cast<const QMenu*>(top)) {
        if (!menu->parentWidget() || menu == menu_)
            return false;
        top = menu->parentWidget()->window();
    }
    return top == window_;
}

bool ContextHelp::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees every event of the application, so the cheap test of the type comes before
    // the casts and the climb. Returning false lets an event go on to its receiver as usual.
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ContextMenu && type != QEvent::WhatsThis
        && type != QEvent::QueryWhatsThis)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || !belongsToWindow(control))
        return false;

    switch (type) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1)
            return false;
        if (key->modifiers() == Qt::ShiftModifier) {
            QWhatsThis::enterWhatsThisMode();
            return true;
        }
        // F1 with other modifiers, such as Ctrl+F1, is left to the control.
        if (key->modifiers() != Qt::NoModifier)
            return false;
        request(control, QPoint(-1, -1), control->mapToGlobal(QPoint(0, 0)));
        return true;
    }
    case QEvent::ContextMenu: {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (menuEvent->reason() == QContextMenuEvent::Mouse) {
            offerMenu(control, menuEvent->pos(), menuEvent->globalPos());
        } else {
            // An event from the keyboard has no useful mouse position, so the menu opens at the
            // control's centre and the number is resolved without a point.
            const QPoint centre = control->rect().center();
            offerMenu(control, QPoint(-1, -1), control->mapToGlobal(centre));
        }
        // Consuming the event keeps the control's own context menu from opening as well, which is
        // why offerMenu has to add the control's actions.
        return true;
    }
    case QEvent::WhatsThis: {
        auto* help = static_cast<QHelpEvent*>(event);
        request(control, help->pos(), help->globalPos());
        help->accept();
        return true;
    }
    default: // QueryWhatsThis: every control of the window answers what's-this mode.
        event->accept();
        return true;
    }
}

void ContextHelp::request(QWidget* control, QPoint local, QPoint global)
{
    emitRequest(resolveHelpContext(control, local), global, control);
}

void ContextHelp::emitRequest(int number, QPoint global, QWidget* control)
{
    // Number 0 goes out as a popup request too; topic -12 becomes a request for topic 12.
    if (number < 0)
        emit topicRequested(-number);
    else
        emit popupRequested(number, global, control);
}

void ContextHelp::offerMenu(QWidget* control, QPoint local, QPoint global)
{
    if (menu_)
        menu_->close();
    // Resolved now: once the menu is open, its own item is under the mouse.
    const int number = resolveHelpContext(control, local);
    menu_ = new QMenu(window_);
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    // The actions still belong to their owner; the menu only shows them, and deleting it on close
    // leaves them intact.
    if (const QWidget* owner = actionsMenuOwner(control); owner && !owner->actions().isEmpty()) {
        menu_->addActions(owner->actions());
        menu_->addSeparator();
    }
    // popup() returns at once, so the control may be destroyed before the item is chosen. The
    // guarded pointer then passes null instead of a dangling address.
    QPointer<QWidget> target = control;
    connect(menu_->addAction(QStringLiteral("What's this?")), &QAction::triggered, this,
        [this, number, global, target] { emitRequest(number, global, target); });
    menu_->popup(global);
}
