// What kestra-cli writes onto: its own standard output, FIFOs and links to
// them written in place, and a file-size limit answered like a full disk.

#include "cli_runner.h"

#include "support/fifo_reader.h"
#include "support/random_series.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

struct ChildRun {
    int status = -1; // exit status, −1 when a signal ended it
    int signal = 0;
    std::string out; // standard output, when it went to a pipe
    std::string err;
};

// How kestra-cli is started: standard output into a pipe the test reads or
// into the file `outFile`; a limit on the size of every file it writes.
struct ChildSetup {
    std::optional<fs::path> outFile;
    std::optional<rlim_t> fileSizeLimit;
};

// Runs kestra-cli in a child of its own, with SIGXFSZ at its default action
// whatever this process does with it; standard error goes to a file.
ChildRun runChild(const std::vector<std::string>& args, const ChildSetup& setup, const fs::path& errFile)
{
    int pipeFds[2];
    if (!setup.outFile && ::pipe(pipeFds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = setup.outFile ? ::open(setup.outFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) : pipeFds[1];
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0)
            ::_exit(126);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        std::signal(SIGXFSZ, SIG_DFL);
        if (setup.fileSizeLimit) {
            const rlimit limit { *setup.fileSizeLimit, *setup.fileSizeLimit };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv { const_cast<char*>(KESTRA_CLI) };
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(KESTRA_CLI, argv.data());
        ::_exit(127);
    }
    ChildRun run;
    if (!setup.outFile) {
        ::close(pipeFds[1]);
        char buffer[65536];
        for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            run.out.append(buffer, std::size_t(got));
        ::close(pipeFds[0]);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    run.err = fileText(errFile);
    return run;
}

// `text` with the durations of its "** The computation of ... lasted" lines
// left out, which differ from run to run.
std::string withoutDurations(const std::string& text)
{
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        kept += line.find(" lasted ") != std::string::npos ? line.substr(0, line.find(" lasted ")) + "\n" : line;
        at = end;
    }
    return kept;
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

bool isFifo(const fs::path& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

class CliOutputTargets : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path()
            / ("kestra_cli_targets_" + std::to_string(getpid()) + "_"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The log and the results file of a run onto regular files, to compare with.
    std::pair<std::string, std::string> regularRun()
    {
        const fs::path csv = folder_ / "regular.csv";
        const ChildRun run = runChild({ data_.string(), "--csv", csv.string() }, {}, folder_ / "regular.err");
        EXPECT_EQ(run.status, 0) << run.err;
        std::string text = fileText(csv);
        fs::remove(csv);
        fs::remove(folder_ / "regular.err");
        return { run.out, text };
    }

    fs::path folder_;
    const TempFile data_ { columnText(whiteNoise(2000, 5)) };
};

// --csv /dev/stdout (or /dev/stderr) writes the table after the log, onto a
// file the shell opened or a pipe, and loses none of the log. The names those
// links lead to stand for them, so that no fault can touch /dev.
TEST_F(CliOutputTargets, ResultsOntoTheProgramsOwnOutputFollowTheLog)
{
    const auto [log, csv] = regularRun();
    ASSERT_FALSE(log.empty());
    ASSERT_FALSE(csv.empty());
    const fs::path outFile = folder_ / "out.txt";
    const fs::path errFile = folder_ / "err.txt";
    const struct {
        const char* target;
        bool outIsFile;
    } cases[] = { { "/proc/self/fd/1", true }, { "/proc/self/fd/1", false }, { "/proc/self/fd/2", false } };
    for (const auto& c : cases) {
        ChildSetup setup;
        if (c.outIsFile)
            setup.outFile = outFile;
        const ChildRun run = runChild({ data_.string(), "--csv", c.target }, setup, errFile);
        EXPECT_EQ(run.status, 0) << c.target << ": " << run.err;
        const std::string out = c.outIsFile ? fileText(outFile) : run.out;
        if (std::string(c.target) == "/proc/self/fd/2") {
            EXPECT_EQ(withoutDurations(out), withoutDurations(log));
            EXPECT_EQ(run.err, csv);
        } else {
            EXPECT_EQ(withoutDurations(out), withoutDurations(log + csv))
                << c.target << (c.outIsFile ? " onto a file" : " onto a pipe");
        }
    }
}

// A FIFO, and a link to one, get the results, the plot and the report in
// place and stay FIFOs; a reader that goes away ends the run with the
// system's reason, not the signal.
TEST_F(CliOutputTargets, FifosAreWrittenInPlace)
{
    const std::string csv = regularRun().second;
    const struct {
        std::vector<std::string> options;
        std::string fifo;
        std::string begins;
    } cases[] = { { { "--csv" }, "results.csv", csv }, { { "--plot", "sigma" }, "sigma.png", "\x89PNG" },
        { { "--report" }, "report.pdf", "%PDF-" } };
    for (const auto& c : cases) {
        const fs::path fifo = folder_ / c.fifo;
        const fs::path link = folder_ / ("link-" + c.fifo);
        ASSERT_TRUE(makeFifo(fifo));
        fs::create_symlink(fifo, link);
        for (const fs::path& target : { fifo, link }) {
            std::vector<std::string> args { data_.string() };
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back(target.string());
            FifoReader reader(fifo);
            const ChildRun run = runChild(args, {}, folder_ / "err.txt");
            EXPECT_EQ(run.status, 0) << target << ": " << run.err;
            const std::string got = reader.finish();
            EXPECT_TRUE(got.starts_with(c.begins)) << target << ": " << got.substr(0, 40);
            EXPECT_TRUE(isFifo(fifo)) << target;
            EXPECT_TRUE(fs::is_symlink(link)) << target;
        }
        fs::remove(fifo);
        fs::remove(link);
    }
    ASSERT_TRUE(makeFifo(folder_ / "sigma.png"));
    FifoReader leaving(folder_ / "sigma.png", 1);
    const ChildRun broken
        = runChild({ data_.string(), "--plot", "sigma", (folder_ / "sigma.png").string() }, {}, folder_ / "err.txt");
    EXPECT_EQ(broken.signal, 0);
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err, "kestra-cli: Cannot write '" + (folder_ / "sigma.png").string() + "': Broken pipe\n");
    EXPECT_EQ(leaving.finish(), "\x89");
    EXPECT_TRUE(isFifo(folder_ / "sigma.png"));
}

// Under a file-size limit every output, the standard output onto a file too,
// fails with "File too large" and exit 1 instead of the signal ending the
// program without a word; the previous file stays and nothing is left beside it.
TEST_F(CliOutputTargets, AFileSizeLimitIsReportedLikeAFullDisk)
{
    const rlim_t limit = 200;
    const struct {
        std::vector<std::string> options;
        const char* file;
        bool outIsFile;
        const char* message;
    } cases[] = { { { "--csv" }, "results.csv", false, "Cannot write '%': File too large" },
        { { "--plot", "sigma" }, "sigma.png", false, "Cannot write '%': File too large" },
        { { "--report" }, "report.pdf", false, "Cannot write '%': File too large" },
        { {}, "out.txt", true, "standard output: File too large" } };
    for (const auto& c : cases) {
        const fs::path target = folder_ / c.file;
        std::ofstream(target) << "previous";
        std::vector<std::string> args { data_.string() };
        args.insert(args.end(), c.options.begin(), c.options.end());
        ChildSetup setup;
        setup.fileSizeLimit = limit;
        if (c.outIsFile)
            setup.outFile = target;
        else
            args.push_back(target.string());
        const ChildRun run = runChild(args, setup, folder_ / "err.txt");
        EXPECT_EQ(run.signal, 0) << c.file;
        EXPECT_EQ(run.status, 1) << c.file << ": " << run.err;
        std::string message = c.message;
        if (const std::size_t at = message.find('%'); at != std::string::npos)
            message.replace(at, 1, target.string());
        EXPECT_EQ(run.err, "kestra-cli: " + message + "\n") << c.file;
        if (!c.outIsFile) {
            EXPECT_EQ(fileText(target), "previous") << c.file;
        }
        EXPECT_EQ(namesIn(folder_), (std::set<std::string> { c.file, "err.txt" })) << c.file;
        fs::remove(target);
    }
}

} // namespace
