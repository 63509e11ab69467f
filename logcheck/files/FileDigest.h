#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace logcheck {

// What identifies a file in a report: its size and the SHA-256 of its bytes, read in pieces so that the
// file is never held as a whole.
struct FileDigest {
    std::uint64_t size = 0;
    std::string sha256; // 64 lower-case hex digits
};

// A digest taken piece by piece, as the bytes go by: a log's digest comes from the very bytes that were
// checked, read once. In the background, the hashing runs on a thread of its own while the caller goes on with
// the bytes (splitting them into lines, say); add then copies each piece and waits only when many are queued.
class FileDigester {
public:
    enum class Hashing { InPlace, Background };
    explicit FileDigester(Hashing hashing = Hashing::InPlace);
    ~FileDigester();
    FileDigester(const FileDigester &) = delete;
    FileDigester &operator=(const FileDigester &) = delete;

    void add(const void *bytes, std::size_t count);
    // The digest of everything added; the digester is spent.
    FileDigest finish();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
    std::uint64_t m_size = 0;
};

// Errors as readFileBytes raises them.
FileDigest digestFile(const std::string &path);

} // namespace logcheck
