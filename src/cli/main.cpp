// kestra-cli: the batch form of Kestra's analysis, same core, same texts, same numbers.

#include "analysis/basic_statistics.h"
#include "analysis/deviation_engine.h"
#include "analysis/numerical_fault.h"
#include "analysis/results_table.h"
#include "cli/cli_options.h"
#include "cli/json_output.h"
#include "cli/value_list.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

int analyse(const CliOptions& options)
{
    std::vector<double> z = readValueList(options.dataFile);
    if (z.size() < 4)
        throw InputError("'" + options.dataFile + "' holds " + std::to_string(z.size())
                         + " values; at least 4 are needed to compute a deviation");
    const double mu = mean(z);
    for (double& v : z)
        v -= mu;

    const auto K = static_cast<std::size_t>(averagingFactorCount(z.size()));
    NamedVector tau("tau", K), adev("adev", K), mdev("mdev", K), tdev("tdev", K), hdev("hdev", K);
    const int n_tau = ComputeDeviations(z, options.tau0, tau, adev, mdev, tdev, hdev);

    if (options.json) {
        std::fputs(deviationsAsJson(n_tau, tau, adev, mdev, tdev, hdev).c_str(), stdout);
    } else {
        // No confidence intervals yet: their columns read 0.
        const NamedVector siginf("siginf", K), sigsup("sigsup", K);
        std::puts(kResultsTableHeader);
        for (const std::string& row : resultsTableRows(n_tau, tau, adev, siginf, sigsup, mdev, tdev, hdev))
            std::puts(row.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return analyse(parseCliOptions(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "kestra-cli: %s\n%s", e.what(), kCliUsage);
        return 2;
    } catch (const InputError& e) {
        std::fprintf(stderr, "kestra-cli: %s\n", e.what());
        return 1;
    } catch (const NumericalFault& e) {
        std::fprintf(stderr, "kestra-cli: Internal Error %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestra-cli: %s\n", e.what());
        return 1;
    }
}
