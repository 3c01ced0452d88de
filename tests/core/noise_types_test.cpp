#include "workspace/noise_types.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(NoiseTypes, ListIndexCodeAndNameAgree)
{
    struct Case {
        int index;
        int code;
        const char* name;
    };
    const Case cases[] = {
        { 0, 1, "Random Walk FM" },
        { 1, 0, "Flicker FM" },
        { 2, -1, "White FM" },
        { 3, -2, "Flicker PM" },
        { 4, -3, "White PM" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(noiseCodeFromIndex(c.index), c.code);
        EXPECT_EQ(noiseIndexFromCode(c.code), c.index);
        EXPECT_EQ(noiseNameFromCode(c.code), c.name);
    }
    EXPECT_THROW(noiseNameFromCode(2), std::out_of_range);
    EXPECT_THROW(noiseNameFromCode(-4), std::out_of_range);
}

TEST(NoiseTypes, PhaseConversionClampsToTheFiveTypes)
{
    // Phase data move the code down by two: Flicker PM becomes White PM, Random
    // Walk FM becomes White FM, White PM stays White PM.
    EXPECT_EQ(noiseNameFromCode(clampNoiseCode(-2 - 2)), "White PM");
    EXPECT_EQ(noiseNameFromCode(clampNoiseCode(1 - 2)), "White FM");
    EXPECT_EQ(noiseNameFromCode(clampNoiseCode(-3 - 2)), "White PM");
    EXPECT_EQ(clampNoiseCode(3), 1);
}
