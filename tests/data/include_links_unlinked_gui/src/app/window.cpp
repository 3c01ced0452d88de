#include "app/window.h"
#include "chart/gui/chart.h"
