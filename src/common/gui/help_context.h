#pragma once

class QObject;

// Help-context numbers, kept on the widgets as a property; the context help
// looks a control's number up, walking up its parents when it has none.
void setHelpContext(QObject* object, int context);
// The number of the widget or action itself, 0 when it has none.
int helpContext(const QObject* object);
