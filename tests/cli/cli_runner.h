#pragma once

#include <filesystem>
#include <string>
#include <vector>

// One run of the kestra-cli binary.
struct CliRun {
    int status = -1; // exit status, −1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs a shell command; its exit status and standard output.
CliRun runCommand(const std::string& command);

// Runs kestra-cli with `args` (each passed as one argument, whatever it holds)
// and `environment` assignments ("LC_ALL=de_DE.UTF-8") in front.
CliRun runCli(const std::vector<std::string>& args, const std::string& environment = {});

// The same, run from `folder`, so that relative file names in `args` are read
// and written there.
CliRun runCliIn(
    const std::filesystem::path& folder, const std::vector<std::string>& args, const std::string& environment = {});

// A file in the temporary folder, removed at the end of its scope. `name` goes
// into the file name as it is (quotes, line feeds and other bytes included).
class TempFile {
public:
    explicit TempFile(const std::string& content, const std::string& name = "data.dat");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// One value per line with 17 significant digits, after `header` lines.
std::string columnText(const std::vector<double>& values, const std::string& header = {});
