#include "analysis/noise_selection.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(NoiseSelection, PickSetsTheTypeInForceAndTheSelectedOne)
{
    AnalysisWorkspace ws;
    EXPECT_EQ(ws.selected_noise_code, -1);
    chooseNoiseType(ws, 3);
    EXPECT_EQ(ws.noise_code, -2);
    EXPECT_EQ(ws.selected_noise_code, -2);
    EXPECT_EQ(ws.noise_name, "Flicker PM");

    for (int outside : { -1, 5 }) {
        EXPECT_THROW(chooseNoiseType(ws, outside), std::out_of_range);
        EXPECT_EQ(ws.noise_code, -2);
        EXPECT_EQ(ws.selected_noise_code, -2);
        EXPECT_EQ(ws.noise_name, "Flicker PM");
    }
}

TEST(NoiseSelection, PhaseDataLowerTheSelectedCodeByTwoWithinTheFiveTypes)
{
    struct Case {
        int selected, frequency, phase;
    };
    const Case cases[] = { { 1, 1, -1 }, { 0, 0, -2 }, { -1, -1, -3 }, { -2, -2, -3 }, { -3, -3, -3 } };
    for (const Case& c : cases) {
        EXPECT_EQ(noiseCodeForProcess(c.selected, false), c.frequency) << c.selected;
        EXPECT_EQ(noiseCodeForProcess(c.selected, true), c.phase) << c.selected;
    }
}
