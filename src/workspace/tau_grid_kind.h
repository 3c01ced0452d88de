#pragma once

#include <cstddef>
#include <vector>

// Which averaging factors n the deviation engine visits.
struct TauGrid {
    enum class Kind {
        Octave, // 1, 2, 4, 8, …: one value per octave, the classic sigma-tau plot
        Decade, // 1, 2, 4, 10, 20, 40, 100, …: three values per decade
        All, // every n: the full curve, at a cost of O(N) per factor
        PerDecade, // round(10^(j/K)), j = 0, 1, 2, …: K values evenly spread per decade
        List, // the factors a user names, such as 1, 3, 10, 30, 100
    };
    Kind kind = Kind::Octave;
    int perDecade = 0; // K of Kind::PerDecade, a positive integer
    std::vector<std::size_t> factors {}; // of Kind::List: ascending, distinct, each 1 or more

    bool operator==(const TauGrid&) const = default;
};
