#pragma once

#include <string>

// --convert-report: reads the report file `from` with the reader of the
// window's Load Report and writes it to `to` in the format its file type names.
// Returns the exit status: 0 written, 1 refused or not written (the reader's or
// the writer's message on standard error).
int convertReport(const std::string& from, const std::string& to, char* programName);
