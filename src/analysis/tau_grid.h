#pragma once

#include "workspace/tau_grid_kind.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The grid's averaging factors for N values, ascending and without
// duplicates, each with 3n ≤ N − 1 (the same largest factor as the octave
// grid, which averagingFactorCount counts). Empty when N < 4.
std::vector<std::size_t> averagingFactors(const TauGrid& grid, std::size_t N);

// "octave", "decade", "all" or "per-decade:K": the name kestra-cli takes and
// the log, the report and the JSON print.
std::string tauGridName(const TauGrid& grid);

// "τ grid: decade" and so on: the line the log and the report give a grid
// other than the octave one.
std::string tauGridLine(const TauGrid& grid);

// The grid a name of tauGridName stands for; none for any other text
// (per-decade:K needs K a positive integer, written in decimal digits).
std::optional<TauGrid> parseTauGrid(std::string_view name);
