#include "import/data_file_texts.h"

#include "common/c_format.h"

std::string verifyDecimalSeparatorText(char decimalSeparator)
{
    return cformat("Verify that the file uses '%c' as Decimal Separator", decimalSeparator);
}
