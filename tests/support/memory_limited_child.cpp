#include "memory_limited_child.h"

#include <cstdio>
#include <exception>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::uintmax_t virtualSize()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    unsigned long long pages = 0;
    if (statm != nullptr) {
        if (std::fscanf(statm, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return static_cast<std::uintmax_t>(pages) * static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

ChildResult runWithMemoryHeadroom(std::uintmax_t headroomBytes, const std::function<std::string()>& work)
{
    ChildResult result;
    int channel[2];
    if (pipe(channel) != 0)
        return result;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const auto limit = static_cast<rlim_t>(virtualSize() + headroomBytes);
        const rlimit cap { limit, limit };
        setrlimit(RLIMIT_AS, &cap);
        std::string text;
        int status = 0;
        // Nothing may leave the child but its text: the test goes on in the parent alone.
        try {
            text = work();
        } catch (const std::exception& e) {
            text = std::string("exception: ") + e.what();
            status = 1;
        } catch (...) {
            text = "exception";
            status = 1;
        }
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t got = write(channel[1], text.data() + done, text.size() - done);
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        _exit(status);
    }
    close(channel[1]);
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        result.text.append(buffer, static_cast<std::size_t>(got));
    close(channel[0]);
    int status = 0;
    result.completed
        = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}
