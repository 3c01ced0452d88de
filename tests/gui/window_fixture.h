#pragma once

#include "app/main_window.h"
#include "recording_dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A main window whose dialogs are answered by a RecordingDialogs: `shown`
// lists every dialog it opened, `dialogs` sets the answers.
struct WindowFixture : ::testing::Test {
    std::vector<RecordingDialogs::Shown> shown;
    RecordingDialogs* dialogs = nullptr;
    std::unique_ptr<TForm1> window;

    WindowFixture()
    {
        auto recording = std::make_unique<RecordingDialogs>(shown);
        dialogs = recording.get();
        window = std::make_unique<TForm1>(std::move(recording));
    }
};
