#include "analysis/command_stage.h"

#include <array>
#include <stdexcept>
#include <string>

CommandEnablement commandEnablementAtStage(int stage)
{
    // Commands come on in the order of work: PreProcess after a load, Process and
    // the plot output once there is processed data, Fit and the reports once there
    // are results.
    static constexpr std::array<CommandEnablement, 4> table = { {
        { true, false, false, false, false, false },
        { true, false, false, true, false, false },
        { true, false, true, true, true, false },
        { true, true, true, true, true, true },
    } };
    if (stage < kFirstCommandStage || stage > kLastCommandStage)
        throw std::out_of_range("command stage " + std::to_string(stage) + " is outside 0 .. 3");
    return table[static_cast<std::size_t>(stage)];
}
