#include "chart/gui/chart.h"
#include "common/gui/swatch.h"
