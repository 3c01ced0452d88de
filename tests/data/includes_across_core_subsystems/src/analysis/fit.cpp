#include "import/reader.h"
#include "workspace/record.h"
