#include "import/read_data_column.h"

#include "import/data_fields.h"
#include "import/data_file_texts.h"
#include "import/line_reader.h"
#include "import/progress_throttle.h"

#include <algorithm>
#include <string_view>

namespace {

// Field `column` (from 1) of a line whose first field is `first`; false when
// the line has fewer fields.
bool chosenField(FieldCursor& cursor, std::string_view first, int column, std::string_view& field)
{
    field = first;
    for (int k = 2; k <= column; ++k)
        if (!cursor.next(field))
            return false;
    return true;
}

} // namespace

DataColumnRead ReadDataColumn(const std::filesystem::path& path, const LoadChoice& choice, char decimalSeparator,
                              ProgressSink& progress)
{
    DataColumnRead read;
    if (choice.column <= 0)
        return read;
    LineReader reader(path);
    if (!reader.isOpen())
        return read;

    std::string_view line;
    for (std::int64_t skipped = 0; skipped < choice.header_line_count; ++skipped)
        if (!reader.next(line))
            break;

    ProgressThrottle throttle(progress);
    const std::int64_t lastRow = choice.to_row;
    std::int64_t row = 0;
    while (row < lastRow && reader.next(line)) {
        ++row;
        if (throttle.due(reader.position()))
            throttle.report(static_cast<int>(row * 100 / lastRow));
        if (row < choice.from_row)
            continue;
        FieldCursor cursor(line);
        std::string_view first;
        if (!cursor.next(first) || !beginsWithNumber(first))
            continue;
        std::string_view field;
        if (!chosenField(cursor, first, choice.column, field))
            continue;
        double value = 0.0;
        if (!convertField(field, decimalSeparator, value)) {
            read.values.clear();
            read.error = verifyDecimalSeparatorText(decimalSeparator);
            return read;
        }
        read.values.push_back(value);
    }
    progress.setProgress(100);
    progress.letMessagesRun();
    return read;
}
