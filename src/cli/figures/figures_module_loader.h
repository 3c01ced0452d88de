#pragma once

#include "cli/figures/report_figures_module.h"

// The figure-writing function of the figures module, loaded from the module
// installed with this kestra-cli: beside the executable (the build tree), else
// in the library folder the install puts it in. The module is found by its
// absolute path only, never through the library search path. Throws
// std::runtime_error naming the paths tried when it cannot be loaded.
WriteFigureFilesFunction* loadFiguresModule();
