#pragma once

#include "common/gui/dialogs.h"

class QMessageBox;
class QWidget;

// Makes a message box at least as wide as its title needs beside the window
// manager's icon and buttons: a short text must not cut "Kestra Warning" to
// "Ke… R".
void makeRoomForTitle(QMessageBox& box);

// The real dialogs, parented to the window in front: the report preview while
// it is up, the main window otherwise.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent)
        : parent_(parent)
    {
    }

    void message(const QString& title, const QString& text) override;
    void errorBox(const QString& title, const QString& text) override;
    std::optional<QString> openFile(const QString& caption, const QString& filter, const QString& folder) override;
    std::optional<SaveChoice> saveFile(const QString& caption, const QString& filter, const QString& folder) override;
    std::optional<QColor> chooseColour(const QColor& initial) override;
    bool choosePrinter(QPrinter& printer) override;
    int showModal(QDialog& dialog) override;

    // The modal dialog in front, or the main window.
    QWidget* dialogOwner() const;

private:
    QWidget* parent_;
};
