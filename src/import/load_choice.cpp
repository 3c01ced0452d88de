#include "import/load_choice.h"

#include "import/data_file_scan.h"

LoadChoice initialLoadChoice(const DataFileScan& scan)
{
    LoadChoice choice;
    choice.validated = true;
    choice.to_row = scan.estimated_rows;
    choice.header_line_count = static_cast<std::int64_t>(scan.header_lines.size());
    return choice;
}
