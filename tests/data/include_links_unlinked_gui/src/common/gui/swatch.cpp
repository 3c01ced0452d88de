#include "common/gui/swatch.h"
