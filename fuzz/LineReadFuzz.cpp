// Reading a log into lines: the file as the window and sealreport load it (within the log limits), the same
// bytes split in memory, and reading with small limits. The packed store and the list of strings must hold
// the same lines, and a reader stopped at a limit must hold the lines before it as they are.

#include "FuzzingFolder.h"
#include "files/LineList.h"
#include "files/LineStore.h"
#include "files/LogFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using namespace logcheck;

namespace {

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "line reading: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    enterPrivateFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    std::FILE *file = std::fopen("log.txt", "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        fail("cannot write log.txt");

    const std::vector<std::string> split = splitLines(bytes);
    const LineStore loaded = loadLogFile("log.txt");
    if (loaded.size() != split.size())
        fail("loadLogFile and splitLines count different lines");
    for (std::size_t i = 0; i < split.size(); ++i)
        if (loaded[i] != split[i])
            fail("loadLogFile and splitLines read a line differently");
    if (joinLines(split) != joinLines(splitLines(joinLines(split))))
        fail("joined lines do not split into the same lines");

    // Limits taken from the input, so that they fall anywhere in it.
    const LineLimits limits{size / 2 + 1, split.size() / 2 + 1};
    const int fd = open("log.txt", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("cannot open log.txt");
    LineLimitHit hit = LineLimitHit::None;
    const LineStore limited = readLineStore(fd, limits, hit, static_cast<off_t>(size));
    close(fd);
    if (hit == LineLimitHit::None && limited.size() != split.size())
        fail("a read within its limits missed lines");
    if (limited.size() > split.size())
        fail("a limited read found more lines than there are");
    // The last line of a read stopped early may be cut; those before it are whole.
    const std::size_t whole = hit == LineLimitHit::None ? limited.size() : (limited.empty() ? 0 : limited.size() - 1);
    for (std::size_t i = 0; i < whole; ++i)
        if (limited[i] != split[i])
            fail("a limited read changed a line before its limit");
    return 0;
}
