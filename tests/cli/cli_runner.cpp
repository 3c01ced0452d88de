#include "cli_runner.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string uniqueName(const std::string& name)
{
    static int counter = 0;
    return "kestra_cli_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter) + "_" + name;
}

} // namespace

CliRun runCommand(const std::string& command)
{
    CliRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

CliRun runCli(const std::vector<std::string>& args, const std::string& environment)
{
    return runCliIn({}, args, environment);
}

CliRun runCliIn(
    const std::filesystem::path& folder, const std::vector<std::string>& args, const std::string& environment)
{
    const TempFile errFile("", "stderr.txt");
    std::string command = folder.empty() ? std::string() : "cd " + shellQuoted(folder.string()) + " && ";
    command += environment;
    command += ' ';
    command += shellQuoted(KESTRA_CLI);
    for (const std::string& arg : args) {
        command += ' ';
        command += shellQuoted(arg);
    }
    command += " 2>";
    command += shellQuoted(errFile.string());

    CliRun run = runCommand(command);
    std::ifstream err(errFile.path(), std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

TempFile::TempFile(const std::string& content, const std::string& name)
    : path_(std::filesystem::temp_directory_path() / uniqueName(name))
{
    std::ofstream(path_, std::ios::binary) << content;
}

TempFile::~TempFile()
{
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

std::string columnText(const std::vector<double>& values, const std::string& header)
{
    std::string text = header;
    char buffer[40];
    for (double v : values) {
        std::snprintf(buffer, sizeof buffer, "%.17g\n", v);
        text += buffer;
    }
    return text;
}
