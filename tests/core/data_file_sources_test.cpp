#include "common/command_cancelled.h"
#include "import/data_file_scan.h"
#include "import/data_file_source.h"
#include "import/data_file_texts.h"
#include "import/load_data.h"
#include "import/read_data_column.h"
#include "support/memory_limited_child.h"
#include "support/temp_data_file.h"
#include "support/test_fifo.h"
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Values = std::vector<double>;

std::string testName()
{
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// One value a line, `n` of them: 1, 2, 3, …
std::string countingLines(int n)
{
    std::string text;
    for (int k = 1; k <= n; ++k)
        text += std::to_string(k) + "\n";
    return text;
}

std::string repeated(const std::string& text, std::size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

Values counting(int n)
{
    Values values;
    for (int k = 1; k <= n; ++k)
        values.push_back(k);
    return values;
}

// Load Data as the batch tool plays it: the dialog's initial choice, the
// waiting notices kept, and a cancel request once one came when asked for.
class Steps : public LoadDataSteps {
public:
    bool cancelWhenWaiting = false;
    bool textRowsAsGaps = false;
    std::vector<std::string> notices;

    std::optional<LoadChoice> chooseRows(const DataFileScan& scan, const std::string&, char) override
    {
        LoadChoice choice = initialLoadChoice(scan);
        choice.textRowsAsGaps = textRowsAsGaps;
        return choice;
    }
    void waitingForData(const std::string& text) override { notices.push_back(text); }
    ProgressSink& progress() override { return sink_; }

private:
    class Sink : public ProgressSink {
    public:
        explicit Sink(const Steps& steps)
            : steps_(steps)
        {
        }
        bool cancelRequested() const override { return steps_.cancelWhenWaiting && !steps_.notices.empty(); }
        std::chrono::milliseconds newsInterval() const override { return std::chrono::milliseconds(5); }

    private:
        const Steps& steps_;
    };
    Sink sink_ { *this };
};

struct Loaded {
    LoadDataOutcome outcome;
    AnalysisWorkspace ws;
};

Loaded load(const std::string& path, Steps& steps, const ReaderLimits& limits = {})
{
    Loaded loaded;
    LoadDataRequest request { path, std::string(), '.', kAutomaticHeaderLines, limits };
    loaded.outcome = runLoadData(request, steps, loaded.ws);
    return loaded;
}

Values rawData(const AnalysisWorkspace& ws)
{
    return { ws.raw_data.values().begin(), ws.raw_data.values().end() };
}

std::string warningOf(const LoadDataOutcome& outcome)
{
    return outcome.warning ? outcome.warning->text : std::string();
}

} // namespace

// A FIFO, a pipe or a compressed stream can be read once only: the scan and
// the read both take it from memory. Read twice from the path, the second pass
// finds nothing (or waits for good: the FIFO's guard then ends it).
TEST(DataFileSources, StreamsAreReadOnceAndLoadWhole)
{
    const std::string text = countingLines(5000);
    const struct {
        const char* name;
        std::string bytes;
        int values;
    } cases[] = {
        { "plain.dat", text, 5000 },
        { "compressed.dat.gz", gzipped(text), 5000 },
        // A process substitution of gzip -c has no .gz name: the magic bytes tell.
        { "unnamed_gzip.dat", gzipped(text), 5000 },
        { "two_members.gz", gzipped(countingLines(2)) + gzipped("3\n4\n5\n"), 5 },
        // What follows the last member is not gzip's: ignored, as in a .gz file.
        { "trailing_zeros.gz", gzipped(text) + std::string(16, '\0'), 5000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFifo fifo(c.name, std::chrono::seconds(5));
        fifo.feed(c.bytes);
        Steps steps;
        const Loaded loaded = load(fifo.path().string(), steps);
        EXPECT_TRUE(loaded.outcome.completed) << warningOf(loaded.outcome);
        EXPECT_EQ(rawData(loaded.ws), counting(c.values));
        EXPECT_FALSE(fifo.releasedBlockedReader());
    }
}

// A shell's process substitution names the read end of a pipe /dev/fd/N.
TEST(DataFileSources, PipeNamedByItsDescriptorLoads)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::jthread writer([&ends] {
        const std::string text = countingLines(20000); // beyond a pipe's buffer
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t got = write(ends[1], text.data() + done, text.size() - done);
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        close(ends[1]);
    });
    Steps steps;
    const Loaded loaded = load("/dev/fd/" + std::to_string(ends[0]), steps);
    writer.join();
    close(ends[0]);
    EXPECT_TRUE(loaded.outcome.completed) << warningOf(loaded.outcome);
    EXPECT_EQ(rawData(loaded.ws), counting(20000));
}

// No writer ever comes: the open does not block, the wait lets messages run,
// says what it waits for, and a cancel request ends it.
TEST(DataFileSources, FifoWithoutWriterWaitsWithoutBlockingUntilCancelled)
{
    TestFifo fifo("nobody_writes.dat", std::chrono::seconds(5));
    Steps steps;
    steps.cancelWhenWaiting = true;
    const Loaded loaded = load(fifo.path().string(), steps);
    EXPECT_FALSE(fifo.releasedBlockedReader());
    EXPECT_TRUE(loaded.outcome.cancelled);
    EXPECT_EQ(loaded.outcome.log, std::vector<std::string> { kLoadDataCancelledText });
    EXPECT_EQ(steps.notices, std::vector<std::string> { waitingForDataText(fifo.path().string(), "FIFO") });
}

TEST(DataFileSources, WhatHoldsNoDataIsNamed)
{
    const DataFileSource folder(std::filesystem::temp_directory_path());
    EXPECT_FALSE(folder.opened());
    // A socket cannot be opened at all; it is named from its stat.
    const std::filesystem::path socketPath = uniqueTempPath("data.sock");
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const DataFileScan scan = ScanDataFile(socketPath, '.');
    close(s);
    std::filesystem::remove(socketPath);
    EXPECT_TRUE(scan.opened);
    EXPECT_EQ(scan.error, notADataFileText(socketPath.string(), "a socket"));
}

// Each limit refuses its input with a message that names it, before memory
// grows with the input: lowered limits show it on small inputs.
TEST(DataFileLimits, HostileInputsAreRefusedNamingTheLimit)
{
    ReaderLimits small;
    small.maxSamples = 1000; // text of a compressed file or a stream: 64 000 bytes
    small.maxLineBytes = 100;
    const std::string header(200, 'h');
    const struct {
        const char* name;
        std::string bytes;
        bool textRowsAsGaps;
        std::string error;
    } cases[] = {
        { "long_header_line.dat", header + "\n1\n2\n", false, lineTooLongText(1, 100) },
        { "nul_bytes.dat", std::string(5000, '\0'), false, lineTooLongText(1, 100) },
        { "long_line_after_preview.dat", countingLines(10) + header + "\n", false, lineTooLongText(11, 100) },
        { "long_line_inside_data.dat", countingLines(10) + header + "\n" + countingLines(300), false,
            lineTooLongText(11, 100) },
        { "many_values.dat", countingLines(1001), false, tooManyValuesText(1000) },
        { "text_rows_as_gaps.dat", countingLines(5) + repeated("x\n", 2000), true, tooManyValuesText(1000) },
        { "text_bomb.gz", gzipped(std::string(70000, '\n') + "1\n"), false,
            textTooLongText("compressed file", 64000, 1000) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDataFile file(testName() + c.name, c.bytes);
        Steps steps;
        steps.textRowsAsGaps = c.textRowsAsGaps;
        const Loaded loaded = load(file.path().string(), steps, small);
        EXPECT_FALSE(loaded.outcome.completed);
        EXPECT_EQ(warningOf(loaded.outcome), c.error);
    }
}

// Inputs that took gigabytes, each in a child whose address space may grow by
// a few tens of megabytes only: what is refused is refused by a limit, before
// the memory is allocated, never by the allocator.
// What a child may take beyond its size at the fork: room for the program's
// own allocations, and for the longest line the reader takes with the buffer
// that grows to hold it.
const std::uintmax_t kReaderHeadroom = (std::uintmax_t { 48 } << 20) + 3 * ReaderLimits().maxLineBytes;

TEST(DataFileLimits, HostileInputsStayWithinMemory)
{
    if (!kMemoryHeadroomMeasurable)
        GTEST_SKIP() << "AddressSanitizer takes the address space the limit measures";
    const std::uintmax_t kHeadroom = kReaderHeadroom;
    const auto loadInChild = [&](const std::string& path, const ReaderLimits& limits) {
        return runWithMemoryHeadroom(kHeadroom, [&] {
            Steps steps;
            const Loaded loaded = load(path, steps, limits);
            return loaded.outcome.completed ? "values " + std::to_string(loaded.ws.raw_data.values().size())
                                            : warningOf(loaded.outcome);
        });
    };
    const std::filesystem::path folder = uniqueTempPath(testName());
    std::filesystem::create_directories(folder);

    // 200 MB of text before the first number, in a 1 MB .gz: the header lines
    // beyond the dialog's are counted, not kept.
    const std::string headerMember = gzipped(repeated("a header line of the logger\n", 1u << 20));
    {
        std::ofstream out(folder / "header_bomb.dat.gz", std::ios::binary);
        for (int i = 0; i < 7; ++i)
            out << headerMember;
        out << gzipped(countingLines(10));
    }
    // A sparse 4 GiB file of NUL bytes: one line far beyond the longest line.
    {
        const int fd = open((folder / "sparse.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t { 4 } << 30), 0);
        close(fd);
    }
    // A series of a quarter more than the child may take.
    {
        std::ofstream out(folder / "many_values.dat", std::ios::binary);
        out << repeated("1\n", kHeadroom / sizeof(double) * 5 / 4);
    }
    const ChildResult header = loadInChild((folder / "header_bomb.dat.gz").string(), {});
    const ChildResult sparse = loadInChild((folder / "sparse.dat").string(), {});
    const ChildResult series = loadInChild((folder / "many_values.dat").string(), {});
    std::filesystem::remove_all(folder);

    EXPECT_TRUE(header.completed);
    EXPECT_EQ(header.text, "values 10");
    EXPECT_TRUE(sparse.completed);
    EXPECT_EQ(sparse.text, lineTooLongText(1, ReaderLimits().maxLineBytes));
    EXPECT_TRUE(series.completed);
    EXPECT_TRUE(series.text.starts_with("Not enough memory for the data: ")) << series.text;
}

// Endless streams, fed by the test: /dev/zero's NUL bytes end at the longest
// line, endless lines at the text a stream may hold.
TEST(DataFileLimits, EndlessStreamsEndAtTheirLimit)
{
    if (!kMemoryHeadroomMeasurable)
        GTEST_SKIP() << "AddressSanitizer takes the address space the limit measures";
    ReaderLimits small;
    small.maxSamples = 1000;
    const struct {
        const char* name;
        std::string chunk;
        ReaderLimits limits;
        std::string error;
    } cases[] = {
        { "zeros", std::string(1u << 16, '\0'), ReaderLimits(), lineTooLongText(1, ReaderLimits().maxLineBytes) },
        { "endless_lines", repeated("1\n", 1u << 15), small, textTooLongText("FIFO", 64000, 1000) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFifo fifo(c.name, std::chrono::seconds(5));
        fifo.feedForever(c.chunk);
        // A stream's buffer runs ahead of the line it holds: room for five
        // longest lines.
        const ChildResult result = runWithMemoryHeadroom(kReaderHeadroom + 2 * ReaderLimits().maxLineBytes, [&] {
            Steps steps;
            return warningOf(load(fifo.path().string(), steps, c.limits).outcome);
        });
        EXPECT_TRUE(result.completed);
        EXPECT_EQ(result.text, c.error);
    }
}

// A header longer than the dialog keeps is skipped whole by the read all the same.
TEST(DataFileLimits, HeaderLinesBeyondTheKeptOnesAreCountedAndSkipped)
{
    ReaderLimits limits;
    limits.maxHeaderLinesKept = 3;
    const TempDataFile file(testName() + ".dat", repeated("header\n", 10) + countingLines(6));
    const DataFileSource source(file.path(), limits);
    const DataFileScan scan = ScanDataFile(source, '.');
    EXPECT_EQ(scan.headerLines, std::vector<std::string>(3, "header"));
    EXPECT_EQ(scan.headerLineCount, 10);
    const DataColumnRead read = ReadDataColumn(source, initialLoadChoice(scan), '.');
    EXPECT_EQ(read.values, counting(6));
}
