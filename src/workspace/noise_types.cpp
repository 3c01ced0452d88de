#include "workspace/noise_types.h"

#include <algorithm>
#include <stdexcept>

int clampNoiseCode(int noiseCode)
{
    return std::clamp(noiseCode, kMinNoiseCode, kMaxNoiseCode);
}

std::string noiseNameFromCode(int noiseCode)
{
    if (noiseCode < kMinNoiseCode || noiseCode > kMaxNoiseCode)
        throw std::out_of_range("noise code " + std::to_string(noiseCode) + " is outside -3 .. 1");
    return std::string(noise_names[static_cast<std::size_t>(noiseIndexFromCode(noiseCode))]);
}
