#include "analysis/command_stage.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(CommandStage, EnablesCommandsInTheOrderOfWork)
{
    struct Case {
        int stage;
        CommandEnablement expected;
    };
    // loadDataAndReport, reportOutput, plotOutput, preProcess, process, fit
    const Case cases[] = {
        { 0, { true, false, false, false, false, false } },
        { 1, { true, false, false, true, false, false } },
        { 2, { true, false, true, true, true, false } },
        { 3, { true, true, true, true, true, true } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(commandEnablementAtStage(c.stage), c.expected) << "stage " << c.stage;
}

TEST(CommandStage, RefusesUnknownStages)
{
    EXPECT_THROW(commandEnablementAtStage(-1), std::out_of_range);
    EXPECT_THROW(commandEnablementAtStage(4), std::out_of_range);
}
