#include "keyinfo/KeyFingerprint.h"

#include <mbedtls/md.h>

#include <array>
#include <stdexcept>

namespace logcheck {

std::string keyFingerprint(std::string_view der) {
    std::array<unsigned char, 32> digest{};
    const int ret = mbedtls_md(mbedtls_md_info_from_type(MBEDTLS_MD_SHA256),
                               reinterpret_cast<const unsigned char *>(der.data()), der.size(), digest.data());
    // Only a library built without SHA-256 fails here, and then the verifier could not have run either.
    if (ret != 0)
        throw std::runtime_error("SHA-256 is not available");

    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(digest.size() * 2 + digest.size() / 2 - 1);
    for (std::size_t i = 0; i < digest.size(); ++i) {
        if (i > 0 && i % 2 == 0)
            text += ' ';
        text += hexDigits[digest[i] >> 4];
        text += hexDigits[digest[i] & 0x0F];
    }
    return text;
}

} // namespace logcheck
