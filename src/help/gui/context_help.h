#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>

class HelpRouter;
class QAction;
class QWidget;

// The help-context number of `control`: its own; else, for a label, the number
// of the control it labels (its buddy), for a tool button the number of its
// action, for a menu the number of the item at `at` (or of the active item);
// else the number of its parent, and so on up to and including its window.
// 0 when none of them has one.
int resolveHelpContext(const QWidget* control, QPoint at = QPoint(-1, -1));

// Context help for one window, attached to its "What's this?" action:
// - F1 asks for the popup of the focused control, at its top-left corner;
// - shift+F1 and the action enter what's-this mode, where the next click on a
//   control asks for its popup at the mouse (a click elsewhere or a key leaves
//   the mode without help);
// - a right click on a control, or the context-menu key, offers a menu with
//   the item "What's this?", which asks for the control's popup; a control
//   with a menu of its own actions (Qt::ActionsContextMenu: a chart's Save
//   Plot As, the results table's Copy) has them above that item.
// A request for a positive number (or 0) is a popup, emitted as popupRequested;
// a negative number −n asks for topic n in the help window (topicRequested).
// Both are connected to the help router.
class ContextHelp : public QObject {
    Q_OBJECT

public:
    ContextHelp(QWidget* window, QAction* whatsThis, HelpRouter* router);

    // The "What's this?" menu while it is open, for the tests.
    QMenu* openMenu() const { return menu_; }

signals:
    void popupRequested(int topic, QPoint position, QWidget* control);
    void topicRequested(int topic);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether `widget` is part of the window: one of its controls, or a menu
    // that one of them opened.
    bool belongsToWindow(const QWidget* widget) const;
    void request(QWidget* control, QPoint local, QPoint global);
    void emitRequest(int number, QPoint global, QWidget* control);
    void offerMenu(QWidget* control, QPoint local, QPoint global);

    QWidget* window_;
    QPointer<QMenu> menu_;
};
