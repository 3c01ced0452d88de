#pragma once

#include "workspace/workspace.h"

#include <string>
#include <vector>

// Every field of a workspace, so that a test compares the whole record.
struct WorkspaceImage {
    std::vector<std::string> texts;
    std::vector<double> numbers;
    std::vector<std::vector<double>> vectors;
    bool operator==(const WorkspaceImage&) const = default;
};

WorkspaceImage image(const AnalysisWorkspace& ws);
