#include "workspace/workspace.h"

#include "workspace/noise_types.h"

AnalysisWorkspace::AnalysisWorkspace()
    : noise_code(kStartUpNoiseCode)
    , noise_name(kStartUpNoiseName)
    , selected_noise_code(kStartUpNoiseCode)
{
}
