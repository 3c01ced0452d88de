#include "analysis/noise_selection.h"

#include "analysis/noise_types.h"

void chooseNoiseType(AnalysisWorkspace& ws, int listIndex)
{
    const int code = noiseCodeFromIndex(listIndex);
    std::string name = noiseNameFromCode(code);
    ws.noise_code = code;
    ws.noise_name = std::move(name);
    ws.selected_noise_code = code;
}

int noiseCodeForProcess(int selectedCode, bool phaseToFrequency)
{
    return phaseToFrequency ? clampNoiseCode(selectedCode - 2) : selectedCode;
}
