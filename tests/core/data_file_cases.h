#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

using Rows = std::vector<std::vector<double>>;
using Values = std::vector<double>;

// A data file of tests/data.
std::filesystem::path fixture(const char* name);

// One data file, what its scan must find and what the read of the dialog's
// initial choice (with `column`) must give.
struct FileCase {
    const char* file;
    char separatorIn;
    std::vector<std::string> headerLines;
    char separatorOut;
    int fieldCount;
    Rows preview;
    std::int64_t estimatedRows;
    const char* scanError; // nullptr: the scan succeeds
    int column;
    Values values;
    const char* readError; // nullptr: the read succeeds
};

// The reader's fixtures in tests/data, each as its scan and read must find it.
std::span<const FileCase> dataFileCases();
