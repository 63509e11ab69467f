#include "FileDigest.h"

#include "AppError.h"

#include <mbedtls/sha256.h>

#include <array>
#include <cstdio>
#include <memory>

FileDigest digestFile(const std::string &path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        throw AppError("Unable to open file \"" + path + "\"");

    mbedtls_sha256_context context;
    mbedtls_sha256_init(&context);
    mbedtls_sha256_starts_ret(&context, 0);
    FileDigest digest;
    std::array<unsigned char, 64 * 1024> buffer;
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
        mbedtls_sha256_update_ret(&context, buffer.data(), got);
        digest.size += got;
    }
    const bool failed = std::ferror(file.get()) != 0;
    std::array<unsigned char, 32> hash;
    mbedtls_sha256_finish_ret(&context, hash.data());
    mbedtls_sha256_free(&context);
    if (failed)
        throw AppError("Stream read error");

    static constexpr char hexDigits[] = "0123456789abcdef";
    for (const unsigned char byte : hash) {
        digest.sha256 += hexDigits[byte >> 4];
        digest.sha256 += hexDigits[byte & 0x0F];
    }
    return digest;
}
