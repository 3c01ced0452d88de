#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What a child process gave back: whether its work ended normally (not by an
// exception, a bad_alloc among them, nor by a signal), and the text it
// returned, or the exception's.
struct ChildResult {
    bool completed = false;
    std::string text;
};

// Runs `work` in a forked child whose address space (RLIMIT_AS, as `ulimit -v`
// sets it) may grow by only `headroomBytes` beyond its size at the fork, so
// that a test shows what the program does short of memory without filling
// the machine. The child sends back the text `work` returns.
// False in a build with AddressSanitizer, whose shadow memory and quarantine
// take the address space such a limit measures: the tests that need it skip.
constexpr bool kMemoryHeadroomMeasurable =
#if defined(__SANITIZE_ADDRESS__)
    false;
#else
    true;
#endif

ChildResult runWithMemoryHeadroom(std::uintmax_t headroomBytes, const std::function<std::string()>& work);
