#pragma once

#include "analysis/noise_selection.h"
#include "workspace/workspace.h"

#include <utility>
#include <vector>

// A workspace as Load Data leaves it: the samples as read.
inline AnalysisWorkspace loadedWorkspace(std::vector<double> raw)
{
    AnalysisWorkspace ws;
    ws.raw_data.assign(std::move(raw));
    return ws;
}

// A workspace as PreProcess leaves it: data, their mean, a chosen noise type
// (list index, White FM by default).
inline AnalysisWorkspace preprocessedWorkspace(std::vector<double> data, int listIndex = 2)
{
    AnalysisWorkspace ws;
    double sum = 0.0;
    for (double v : data)
        sum += v;
    ws.mu.setScalar(sum / static_cast<double>(data.size()));
    ws.data_mu.setScalar(ws.mu.scalar());
    ws.data.assign(std::move(data));
    chooseNoiseType(ws, listIndex);
    ws.preprocessed = true;
    return ws;
}
