// libFuzzer target for the data-file scan and read: every input becomes a file
// that is scanned with either decimal separator and read with the load dialog's
// initial choice. Besides the sanitizers' findings, it stops on any broken
// promise of the scan (the preview and the widest row agree, the estimate
// reaches the last line of the file) or of the read.

#include "import/data_file_scan.h"
#include "import/load_choice.h"
#include "import/read_data_column.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>

namespace {

void check(bool promise)
{
    if (!promise)
        std::abort();
}

const std::filesystem::path& inputFile()
{
    static const std::filesystem::path path
        = std::filesystem::temp_directory_path() / ("kestra_fuzz_" + std::to_string(getpid()) + ".dat");
    return path;
}

void scanAndRead(char decimalSeparator)
{
    const DataFileScan scan = ScanDataFile(inputFile(), decimalSeparator);
    check(scan.opened);
    check(scan.decimal_separator == '.' || scan.decimal_separator == ',');
    if (scan.failed())
        return;
    check(!scan.preview_rows.empty() && scan.preview_rows.size() <= 4);
    check(static_cast<std::size_t>(scan.field_count) == scan.preview_rows.front().size());
    std::size_t widest = 0;
    for (const auto& row : scan.preview_rows)
        widest = std::max(widest, row.size());
    check(static_cast<std::size_t>(scan.widest_row) == widest);
    check(scan.estimated_rows > static_cast<std::int64_t>(0));

    for (int column = 1; column <= std::max(scan.widest_row, 1); ++column) {
        LoadChoice choice = initialLoadChoice(scan);
        choice.column = column;
        const DataColumnRead read = ReadDataColumn(inputFile(), choice, scan.decimal_separator);
        check(read.values.size() <= static_cast<std::size_t>(choice.to_row));
        check(!read.failed() || read.values.empty());
        // The estimate reaches the last line: reading on to the end gives nothing more.
        choice.to_row = std::numeric_limits<std::int64_t>::max();
        const DataColumnRead toTheEnd = ReadDataColumn(inputFile(), choice, scan.decimal_separator);
        check(toTheEnd.values == read.values && toTheEnd.error == read.error);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file(inputFile(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    scanAndRead('.');
    scanAndRead(',');
    return 0;
}
