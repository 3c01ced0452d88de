#include "cli/json_output.h"

#include "analysis/c_format.h"

#include <cmath>

namespace {

std::string jsonNumber(double value)
{
    return std::isfinite(value) ? cformat("%.17g", value) : std::string("null");
}

std::string jsonArray(int K, const NamedVector& values)
{
    std::string text = "[";
    for (int i = 1; i <= K; ++i) {
        if (i > 1)
            text += ", ";
        text += jsonNumber(values(i));
    }
    return text + "]";
}

} // namespace

std::string deviationsAsJson(int K, const NamedVector& tau, const NamedVector& adev, const NamedVector& mdev,
                             const NamedVector& tdev, const NamedVector& hdev)
{
    std::string text = "{\"n_tau\": " + std::to_string(K);
    for (const NamedVector* v : {&tau, &adev, &mdev, &tdev, &hdev})
        text += ", \"" + v->name() + "\": " + jsonArray(K, *v);
    return text + "}\n";
}
