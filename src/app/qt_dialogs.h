#pragma once

#include "common/gui/dialogs.h"

class QWidget;

// The real dialogs, parented to the main window.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent)
        : parent_(parent)
    {
    }

    void message(const QString& title, const QString& text) override;
    void errorBox(const QString& title, const QString& text) override;
    std::optional<QString> openFile(const QString& caption, const QString& filter, const QString& folder) override;
    std::optional<QString> saveFile(const QString& caption, const QString& filter, const QString& folder) override;
    std::optional<QColor> chooseColour(const QColor& initial) override;
    bool choosePrinter(QPrinter& printer) override;
    int showModal(QDialog& dialog) override;

private:
    QWidget* parent_;
};
