#include "analysis/fit.h"
#include "workspace/record.h"
