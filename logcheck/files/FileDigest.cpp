#include "FileDigest.h"

#include "AppError.h"

#include <mbedtls/sha256.h>

#include <array>
#include <cstdio>

struct FileDigester::Context {
    mbedtls_sha256_context sha256;
};

FileDigester::FileDigester() : m_context(std::make_unique<Context>()) {
    mbedtls_sha256_init(&m_context->sha256);
    mbedtls_sha256_starts_ret(&m_context->sha256, 0);
}

FileDigester::~FileDigester() {
    mbedtls_sha256_free(&m_context->sha256);
}

void FileDigester::add(const void *bytes, std::size_t count) {
    mbedtls_sha256_update_ret(&m_context->sha256, static_cast<const unsigned char *>(bytes), count);
    m_size += count;
}

FileDigest FileDigester::finish() {
    std::array<unsigned char, 32> hash;
    mbedtls_sha256_finish_ret(&m_context->sha256, hash.data());
    FileDigest digest;
    digest.size = m_size;
    static constexpr char hexDigits[] = "0123456789abcdef";
    for (const unsigned char byte : hash) {
        digest.sha256 += hexDigits[byte >> 4];
        digest.sha256 += hexDigits[byte & 0x0F];
    }
    return digest;
}

FileDigest digestFile(const std::string &path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        throw AppError("Unable to open file \"" + path + "\"");

    FileDigester digester;
    std::array<unsigned char, 64 * 1024> buffer;
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
        digester.add(buffer.data(), got);
    if (std::ferror(file.get()) != 0)
        throw AppError("Stream read error");
    return digester.finish();
}
