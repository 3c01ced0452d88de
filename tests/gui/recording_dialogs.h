#pragma once

#include "common/gui/dialogs.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

// Answers the window's dialogs without a modal loop and records what they showed.
class RecordingDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "error", "open", "save", "colour", "print" or "modal"
        QString title;
        QString text;
        QString folder; // where an open or save dialog started
    };

    explicit RecordingDialogs(std::vector<Shown>& log)
        : log_(log)
    {
    }

    void message(const QString& title, const QString& text) override { log_.push_back({ "message", title, text, {} }); }
    void errorBox(const QString& title, const QString& text) override { log_.push_back({ "error", title, text, {} }); }
    // The open and save dialogs answer `nextOpenFile` and `nextSaveFile`
    // (nothing: the user cancels); the caption is recorded as the title.
    std::optional<QString> openFile(const QString& caption, const QString& filter, const QString& folder) override
    {
        log_.push_back({ "open", caption, filter, folder });
        return nextOpenFile;
    }
    // The save dialog's filter is `nextSaveFilter`, or the first one offered,
    // which the real dialog starts on.
    std::optional<SaveChoice> saveFile(const QString& caption, const QString& filter, const QString& folder) override
    {
        log_.push_back({ "save", caption, filter, folder });
        if (!nextSaveFile)
            return std::nullopt;
        return SaveChoice { *nextSaveFile, nextSaveFilter.value_or(filter.section(QStringLiteral(";;"), 0, 0)) };
    }

    // The colour dialog answers `nextColour` (nothing: the user cancels).
    std::optional<QColor> chooseColour(const QColor& initial) override
    {
        log_.push_back({ "colour", QString(), initial.name(), {} });
        return nextColour;
    }

    // The print dialog: `answerPrinter` sets the printer up and accepts, or the
    // user cancels when it is unset.
    bool choosePrinter(QPrinter& printer) override
    {
        log_.push_back({ "print", QString(), QString(), {} });
        return answerPrinter && answerPrinter(printer);
    }

    // A modal dialog is recorded by its caption; `answerModal`, when set, plays
    // the user's part on the shown dialog and gives its result.
    int showModal(QDialog& dialog) override
    {
        log_.push_back({ "modal", dialog.windowTitle(), QString(), {} });
        return answerModal ? answerModal(dialog) : QDialog::Rejected;
    }

    std::function<int(QDialog&)> answerModal;
    std::optional<QColor> nextColour;
    std::optional<QString> nextOpenFile;
    std::optional<QString> nextSaveFile;
    std::optional<QString> nextSaveFilter;
    std::function<bool(QPrinter&)> answerPrinter;

private:
    std::vector<Shown>& log_;
};
