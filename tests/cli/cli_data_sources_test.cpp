// Data files that are no regular files: a shell's process substitution, the
// standard input, a FIFO. Each is read once and analysed as the file it holds.

#include "cli_runner.h"

#include "support/test_fifo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string dataFile(const char* name)
{
    return std::string(KESTRA_TEST_DATA) + "/" + name;
}

// The JSON without its first field, the file's name.
std::string withoutFileName(const std::string& json)
{
    const std::size_t end = json.find(", ");
    return end == std::string::npos ? json : json.substr(end);
}

} // namespace

TEST(CliDataSources, PipesAndStandardInputAnalyseAsTheFile)
{
    const std::string file = dataFile("ten_lines.dat");
    const CliRun fromFile = runCli({ file, "--json" });
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    const std::string cli = "'" KESTRA_CLI "'";
    const std::string quotedFile = "'" + file + "'";
    const char* forms[] = {
        "%c <(cat %f) --json",
        "%c <(gzip -c %f) --json",
        "%c /dev/stdin --json < %f",
        "cat %f | %c /dev/stdin --json",
    };
    for (const std::string form : forms) {
        SCOPED_TRACE(form);
        std::string command = form;
        command.replace(command.find("%c"), 2, cli);
        command.replace(command.find("%f"), 2, quotedFile);
        const CliRun run = runCommand("bash -c \"" + command + "\" 2>&1");
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(withoutFileName(run.out), withoutFileName(fromFile.out));
    }
}

// Endless input ends at a limit that the message names: the run stops with
// status 1 instead of taking the machine's memory.
TEST(CliDataSources, EndlessFifoStopsAtItsLimit)
{
    const struct {
        const char* name;
        std::string chunk;
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        { "zeros.dat", std::string(1u << 16, '\0'), {},
            "Line 1 of the file is longer than 67108864 bytes, the longest line the reader takes" },
        { "lines.dat", std::string(1u << 16, '\n'), { "--max-samples", "1000" },
            "The FIFO holds more than 64000 bytes of text, the most the reader takes for the largest series of 1000 "
            "samples; raise the largest series (kestra-cli --max-samples" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFifo fifo(c.name);
        fifo.feedForever(c.chunk);
        std::vector<std::string> args { fifo.path().string() };
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.starts_with(c.message)) << run.err;
        EXPECT_FALSE(fifo.releasedBlockedReader());
    }
}

TEST(CliDataSources, LargestSeriesIsRaisedByMaxSamples)
{
    const std::string file = dataFile("ten_lines.dat");
    const CliRun capped = runCli({ file, "--max-samples", "9" });
    EXPECT_EQ(capped.status, 1);
    EXPECT_TRUE(capped.err.starts_with("The chosen rows give more than 9 values, the largest series")) << capped.err;
    const CliRun raised = runCli({ file, "--max-samples", "10" });
    EXPECT_EQ(raised.status, 0) << raised.err;
}
