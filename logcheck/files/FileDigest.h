#pragma once

#include <cstdint>
#include <string>

// What identifies a file in a report: its size and the SHA-256 of its bytes, read in pieces so that the
// file is never held as a whole.
struct FileDigest {
    std::uint64_t size = 0;
    std::string sha256; // 64 lower-case hex digits
};

// Errors as readFileBytes raises them.
FileDigest digestFile(const std::string &path);
