#pragma once

#include "analysis/gui/fit_controls.h"
#include "analysis/gui/preprocess_controls.h"
#include "analysis/gui/process_controls.h"
#include "app/main_window.h"
#include "common/gui/colour_swatch.h"
#include "recording_dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A main window whose dialogs are answered by a RecordingDialogs: `shown`
// lists every dialog it opened, `dialogs` sets the answers.
struct WindowFixture : ::testing::Test {
    std::vector<RecordingDialogs::Shown> shown;
    RecordingDialogs* dialogs = nullptr;
    std::unique_ptr<MainWindow> window;

    WindowFixture()
    {
        auto recording = std::make_unique<RecordingDialogs>(shown);
        dialogs = recording.get();
        window = std::make_unique<MainWindow>(std::move(recording));
    }
};
