/*
 * Opens the null device on the first call and aborts when that fails, so callers never get a null
 * stream.
 */
#include "NullConsole.h"

#include <cstdlib>

std::FILE *nullConsole() {
    static std::FILE *const console = [] {
        std::FILE *file = std::fopen("/dev/null", "w");
        if (!file) {
            std::perror("sealfuzz: /dev/null");
            std::abort();
        }
        return file;
    }();
    return console;
}
