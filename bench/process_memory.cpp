#include "process_memory.h"

#include <fstream>
#include <string>

double statusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0.0;
}

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
