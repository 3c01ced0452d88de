#pragma once

#include "app/dialogs.h"

#include <QString>
#include <vector>

// Answers the window's dialogs without a modal loop and records what they showed.
class RecordingDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "message" or "error"
        QString title;
        QString text;
    };

    explicit RecordingDialogs(std::vector<Shown>& log) : log_(log) {}

    void message(const QString& title, const QString& text) override { log_.push_back({"message", title, text}); }
    void errorBox(const QString& title, const QString& text) override { log_.push_back({"error", title, text}); }

private:
    std::vector<Shown>& log_;
};
