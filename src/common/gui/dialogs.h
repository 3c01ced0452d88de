#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QDialog;
class QPrinter;

// A file named in a save dialog, with the filter the user had chosen there
// (e.g. "PDF (*.pdf)").
struct SaveChoice {
    QString path;
    QString filter;
};

// The dialogs that the main window's commands open, behind one small interface
// so that a test can answer them without a modal loop. QtDialogs opens the real
// Qt dialogs.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The program's own message box: modal, OK only, no icon
    // (titled "Kestra ERROR" or "Kestra Warning").
    virtual void message(const QString& title, const QString& text) = 0;
    // The application's error box for a failed command: stop icon, OK only.
    virtual void errorBox(const QString& title, const QString& text) = 0;
    // The file-open and file-save dialogs with a caption (empty: the usual one)
    // and a Qt filter, starting in `folder`; nothing when the user cancels.
    virtual std::optional<QString> openFile(const QString& caption, const QString& filter, const QString& folder) = 0;
    virtual std::optional<SaveChoice> saveFile(const QString& caption, const QString& filter, const QString& folder)
        = 0;
    // The colour dialog, starting at `initial`; nothing when the user cancels.
    virtual std::optional<QColor> chooseColour(const QColor& initial) = 0;
    // The print dialog for `printer`; false when the user cancels.
    virtual bool choosePrinter(QPrinter& printer) = 0;
    // Shows one of the program's own dialogs modally; returns QDialog's result.
    virtual int showModal(QDialog& dialog) = 0;
};
