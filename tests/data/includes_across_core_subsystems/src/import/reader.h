#pragma once

#include "workspace/record.h"
