#pragma once

#include <stdexcept>
#include <string>

// A fault of the numerical layer: an index out of range, sizes that disagree,
// an empty vector where values are needed, or memory exhausted. The message
// names the vector concerned; the window shows it after "Internal Error ".
class NumericalFault : public std::runtime_error {
public:
    explicit NumericalFault(const std::string& message)
        : std::runtime_error(message)
    {
    }
};
