#include "import/load_log.h"

#include "common/c_format.h"

std::vector<std::string> loadLogLines(const std::string& path, long column, long length, double mean)
{
    return { std::string(52, '-'),
        cformat("File [%s]\r\ncontains %ld column(s) of length %ld", path.c_str(), column, length),
        cformat("The mean value of Data = %f ", mean) };
}
