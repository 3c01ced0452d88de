#include "support/cancel_chances.h"

#include <algorithm>
#include <cstddef>
#include <set>

std::vector<int> sampledCancelChances(const std::vector<int>& positions)
{
    std::set<int> chances;
    const int n = static_cast<int>(positions.size());
    if (n == 0)
        return {};
    chances.insert(1);
    chances.insert(n);
    for (int begin = 0; begin < n;) {
        int end = begin;
        while (
            end + 1 < n && positions[static_cast<std::size_t>(end + 1)] == positions[static_cast<std::size_t>(begin)])
            ++end;
        if (end - begin >= 2) {
            chances.insert(begin + 1);
            chances.insert(end + 1);
        }
        begin = end + 1;
    }
    for (int tenth = 0; tenth <= 10; ++tenth) {
        int first = 0, last = 0;
        for (int k = 0; k < n; ++k) {
            if (std::min(positions[static_cast<std::size_t>(k)] / 10, 10) != tenth)
                continue;
            if (first == 0)
                first = k + 1;
            last = k + 1;
        }
        if (first != 0) {
            chances.insert(first);
            chances.insert(last);
        }
    }
    return { chances.begin(), chances.end() };
}
