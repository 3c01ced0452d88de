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

TEST(NoiseSelection, APredictionIsConvertedForPhaseDataAndAPickIsNot)
{
    AnalysisWorkspace ws;
    EXPECT_TRUE(ws.noise_predicted); // the start-up type is no pick either
    EXPECT_EQ(noiseCodeInForce(ws, true), -3);
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        predictNoiseType(ws, index);
        EXPECT_EQ(noiseCodeInForce(ws, false), 1 - index);
        EXPECT_EQ(noiseCodeInForce(ws, true), noiseCodeForProcess(1 - index, true));
        chooseNoiseType(ws, index);
        EXPECT_FALSE(ws.noise_predicted);
        EXPECT_EQ(noiseCodeInForce(ws, false), 1 - index);
        EXPECT_EQ(noiseCodeInForce(ws, true), 1 - index);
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
