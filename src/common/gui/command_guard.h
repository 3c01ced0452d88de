#pragma once

#include <QString>

#include <exception>
#include <functional>

class Dialogs;

// The text of the application's error box for an exception that stopped a
// command: a fault of the numerical layer reads "Internal Error " followed by its
// message, running out of memory "Internal Error out of memory"; any other
// exception shows its own message. A full stop is appended
// when the last character sorts after it, as letters and digits do.
QString errorBoxText(const std::exception& error);

// Shows `text` in the application's error box, as for a command stopped by
// it: for failures met inside a dialog, where no exception may cross the
// dialog's event loop.
void showApplicationError(Dialogs& dialogs, const QString& text);

// Runs the window's commands one at a time: an exception that stops a command
// is shown in the application's error box after the cursor is back to the
// arrow, and the program goes on; a command started while another one runs
// (the long loops let window messages run) is refused with a beep.
class CommandGuard {
public:
    explicit CommandGuard(Dialogs& dialogs)
        : dialogs_(dialogs)
    {
    }

    // Runs `command`; false when it was refused because another one runs.
    bool run(const std::function<void()>& command);
    bool running() const { return running_; }

private:
    Dialogs& dialogs_;
    bool running_ = false;
};
