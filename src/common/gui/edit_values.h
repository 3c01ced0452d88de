#pragma once

#include <stdexcept>

class QLineEdit;

// The text of an edit box that is not the number a command needs; the window
// shows the message in its error box and the command stops.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The number in an edit box, written with the program's decimal separator or
// the other one (blanks around it allowed): a single number is never
// ambiguous, and a box must not refuse "0.95" because the last data file used
// commas. A ConversionError names the rejected text.
double floatFromEdit(const QLineEdit* edit, char decimalSeparator);
// The whole number in an edit box; a ConversionError names the rejected text.
int integerFromEdit(const QLineEdit* edit);
