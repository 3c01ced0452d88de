#pragma once

// Which commands of the main window are enabled at each command stage:
// 0 at start-up, 1 after Load Data, 2 after PreProcess, 3 after Process.
// The window loops over this table; it holds no rule of its own.
struct CommandEnablement {
    bool loadDataAndReport; // Load Data, Load Report
    bool reportOutput; // Generate Report, Save Results
    bool plotOutput; // Print Plot, Copy As MetaFile/BitMap, Plot Options, Plot Preview
    bool preProcess;
    bool process;
    bool fit; // Fit, and Keep for comparison

    bool operator==(const CommandEnablement&) const = default;
};

inline constexpr int kFirstCommandStage = 0;
inline constexpr int kLastCommandStage = 3;

// The enablement at `stage`; a stage outside 0 … 3 throws std::out_of_range.
CommandEnablement commandEnablementAtStage(int stage);
