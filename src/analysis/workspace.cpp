#include "analysis/workspace.h"

#include "analysis/noise_types.h"

AnalysisWorkspace::AnalysisWorkspace()
    : noise_code(kStartUpNoiseCode)
    , noise_name(kStartUpNoiseName)
    , selected_noise_code(kStartUpNoiseCode)
{
}

void AnalysisWorkspace::setSourcePath(const std::string& path)
{
    file_name = path;
    std::vector<double> codes = allocateValues(filename.name(), path.size());
    for (std::size_t i = 0; i < path.size(); ++i)
        codes[i] = static_cast<unsigned char>(path[i]);
    filename.assign(std::move(codes));
}
