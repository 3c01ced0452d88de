#include "app/window.h"
#include "common/gui/swatch.h"
