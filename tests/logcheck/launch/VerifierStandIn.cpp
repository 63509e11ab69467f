// Stands in for sealcheck_file in the tests of the verifier launch. Its one argument says what it does:
//   exit:N       returns N from main
//   signal:N     ends by signal N
//   probe:FILE   writes to FILE what it was given: the argument count, the argument, the working folder,
//                the variable SEALVIEW_PROBE, and whether its standard streams are the null device
//   interrupt    once its parent sleeps in its wait, interrupts it with SIGUSR1, then exits with 7
//   lines:N:MS:END  writes its process id to standin.pid, then N passing transaction result lines to
//                out.log, one every MS milliseconds, and ends as END says: exit:N or signal:N
// The variable STANDIN_PLAN, when set, is used instead of the argument, so that a run started by Process
// (whose argument is always in.log) can be told what to do.
// Whatever it does, it first writes to standard output and standard error.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isNullDevice(int fd) {
    struct stat stream;
    struct stat null;
    return ::fstat(fd, &stream) == 0 && ::stat("/dev/null", &null) == 0 && S_ISCHR(stream.st_mode) &&
           stream.st_rdev == null.st_rdev;
}

char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

} // namespace

int main(int argc, char *argv[]) {
    std::fputs("stand-in on standard output\n", stdout);
    std::fflush(stdout);
    std::fputs("stand-in on standard error\n", stderr);
    const char *plan = std::getenv("STANDIN_PLAN");
    if (argc < 2 && plan == nullptr)
        return 99;
    const std::string what = plan != nullptr ? plan : argv[1];

    if (what.rfind("lines:", 0) == 0) {
        unsigned count = 0;
        unsigned pause = 0;
        char end[32] = "";
        if (std::sscanf(what.c_str(), "lines:%u:%u:%31s", &count, &pause, end) != 3)
            return 96;
        std::ofstream("standin.pid") << ::getpid() << "\n";
        std::FILE *out = std::fopen("out.log", "w");
        if (out == nullptr)
            return 95;
        for (unsigned k = 1; k <= count; ++k) {
            std::fprintf(out, "1/2026-12-01T08:00:00Z/U1/1/ID/T1/1000Wh/%u/0,OK\n", k);
            std::fflush(out);
            ::usleep(pause * 1000);
        }
        std::fclose(out);
        const std::string ending = end;
        if (ending.rfind("signal:", 0) == 0)
            std::raise(std::atoi(ending.c_str() + 7));
        return ending.rfind("exit:", 0) == 0 ? std::atoi(ending.c_str() + 5) : 94;
    }

    if (what.rfind("exit:", 0) == 0)
        return std::atoi(what.c_str() + 5);
    if (what.rfind("signal:", 0) == 0) {
        std::raise(std::atoi(what.c_str() + 7));
        return 98;
    }
    if (what.rfind("probe:", 0) == 0) {
        char folder[4096];
        const char *variable = std::getenv("SEALVIEW_PROBE");
        std::ofstream report(what.substr(6));
        report << "arguments=" << argc - 1 << "\n"
               << "argument=" << what << "\n"
               << "folder=" << (::getcwd(folder, sizeof folder) != nullptr ? folder : "?") << "\n"
               << "variable=" << (variable != nullptr ? variable : "(unset)") << "\n"
               << "null streams=" << isNullDevice(0) << isNullDevice(1) << isNullDevice(2) << "\n";
        return 0;
    }
    if (what == "interrupt") {
        // The parent is most likely sleeping in its wait for this process once its state reads 'S'.
        const pid_t parent = ::getppid();
        for (int tries = 0; tries < 1000000 && processState(parent) != 'S'; ++tries)
            ::sched_yield();
        ::kill(parent, SIGUSR1);
        return 7;
    }
    return 97;
}
