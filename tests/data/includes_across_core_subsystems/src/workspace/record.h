#pragma once

#include "analysis/fit.h"
#include "common/units.h"
