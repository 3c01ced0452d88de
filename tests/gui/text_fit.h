#pragma once

#include <QStringList>

class QWidget;

// The controls under `root` whose text does not fit: a label, button, check
// box or list narrower than its text needs (a word-wrapped label: lower than
// its text needs at its width), one that reaches out of its parent, or two
// visible siblings that overlap. Each entry names the control and the fault.
QStringList controlsWithCutText(const QWidget& root);
