#include "analysis/noise_selection.h"

#include "workspace/noise_types.h"

namespace {

void selectNoiseType(AnalysisWorkspace& ws, int listIndex, bool predicted)
{
    const int code = noiseCodeFromIndex(listIndex);
    std::string name = noiseNameFromCode(code);
    ws.noise_code = code;
    ws.noise_name = std::move(name);
    ws.selected_noise_code = code;
    ws.noise_predicted = predicted;
}

} // namespace

void chooseNoiseType(AnalysisWorkspace& ws, int listIndex)
{
    selectNoiseType(ws, listIndex, false);
}

void predictNoiseType(AnalysisWorkspace& ws, int listIndex)
{
    selectNoiseType(ws, listIndex, true);
}

int noiseCodeForProcess(int selectedCode, bool phaseToFrequency)
{
    return phaseToFrequency ? clampNoiseCode(selectedCode - 2) : selectedCode;
}

int noiseCodeInForce(const AnalysisWorkspace& ws, bool phaseToFrequency)
{
    return noiseCodeForProcess(ws.selected_noise_code, phaseToFrequency && ws.noise_predicted);
}
