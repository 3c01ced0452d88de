#include "analysis/workspace.h"

#include "analysis/noise_types.h"

AnalysisWorkspace::AnalysisWorkspace()
    : noise_code(kStartUpNoiseCode)
    , noise_name(kStartUpNoiseName)
    , selected_noise_code(kStartUpNoiseCode)
{
}
