#include "cli/cli_options.h"

#include <charconv>
#include <cmath>

const char* const kCliUsage = "usage: kestra-cli FILE [--tau0 T] [--json]\n"
                              "  FILE      a text file of fractional-frequency values, one per line\n"
                              "  --tau0 T  sampling period (default 1), a number greater than 0\n"
                              "  --json    print the results as one JSON object\n";

namespace {

double parseTau0(const std::string& text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        throw UsageError("--tau0: '" + text + "' is not a number");
    if (!(value > 0.0) || !std::isfinite(value))
        throw UsageError("--tau0: the sampling period must be a finite number greater than 0, not " + text);
    return value;
}

} // namespace

CliOptions parseCliOptions(const std::vector<std::string>& args)
{
    CliOptions options;
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--tau0") {
            if (i + 1 == args.size())
                throw UsageError("--tau0 needs a value");
            options.tau0 = parseTau0(args[++i]);
        } else if (arg.starts_with("--tau0=")) {
            options.tau0 = parseTau0(arg.substr(7));
        } else if (arg.starts_with("-") && arg != "-") {
            throw UsageError("unknown option '" + arg + "'");
        } else if (haveFile) {
            throw UsageError("only one data file, not '" + options.dataFile + "' and '" + arg + "'");
        } else {
            options.dataFile = arg;
            haveFile = true;
        }
    }
    if (!haveFile)
        throw UsageError("no data file given");
    return options;
}
