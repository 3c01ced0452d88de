#include "import/load_choice.h"

#include "import/data_file_scan.h"

LoadChoice initialLoadChoice(const DataFileScan& scan)
{
    LoadChoice choice;
    choice.validated = true;
    choice.toRow = scan.estimatedRows;
    choice.headerLineCount = scan.headerLineCount;
    choice.fieldSeparator = scan.fieldSeparator;
    choice.decimalSeparator = scan.decimalSeparator;
    return choice;
}
