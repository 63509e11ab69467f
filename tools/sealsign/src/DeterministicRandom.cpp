/*
 * Drives mbed TLS's CTR-DRBG with a computed seed stream in place of real entropy. The same seed
 * text, personalization and sequence of calls give the same output.
 */
#include "DeterministicRandom.h"

#include "MbedCheck.h"

#include <mbedtls/sha256.h>

#include <algorithm>
#include <cstring>

namespace sealsign::detail {

DeterministicRandom::DeterministicRandom(std::string_view seedText, std::string_view personalization)
    : m_seedText(seedText) {
    mbedtls_ctr_drbg_init(&m_drbg);
    // Seeding already calls seedStream through this, so the seed text and block counter must be
    // initialized by now. The context keeps the pointer for reseeding, which is why the object
    // must stay at its address.
    const int ret =
        mbedtls_ctr_drbg_seed(&m_drbg, &DeterministicRandom::seedStream, this,
                              reinterpret_cast<const unsigned char *>(personalization.data()), personalization.size());
    if (ret != 0) {
        // The destructor does not run when a constructor throws, so the context is released here.
        mbedtls_ctr_drbg_free(&m_drbg);
        checkMbed(ret, "mbedtls_ctr_drbg_seed");
    }
}

DeterministicRandom::~DeterministicRandom() {
    mbedtls_ctr_drbg_free(&m_drbg);
}

int DeterministicRandom::generate(void *state, unsigned char *output, std::size_t length) {
    return mbedtls_ctr_drbg_random(state, output, length);
}

// Block i of the stream is SHA-256(i as 8 bytes big-endian || seed text). The counter runs on across reseeds,
// so a long key generation stays reproducible too.
int DeterministicRandom::seedStream(void *self, unsigned char *output, std::size_t length) {
    auto *random = static_cast<DeterministicRandom *>(self);
    std::string block(8, '\0');
    block += random->m_seedText;
    while (length > 0) {
        // Each block uses up a counter value even if only part of it is taken. A first request for
        // 48 bytes uses blocks 0 and 1 and discards 16 bytes; the next starts at block 2.
        std::uint64_t counter = random->m_blockCounter++;
        for (int i = 7; i >= 0; --i) {
            block[static_cast<std::size_t>(i)] = static_cast<char>(counter & 0xff);
            counter >>= 8;
        }
        unsigned char digest[32];
        const int ret =
            mbedtls_sha256_ret(reinterpret_cast<const unsigned char *>(block.data()), block.size(), digest, 0);
        if (ret != 0) {
            return ret;
        }
        const std::size_t take = std::min(length, sizeof digest);
        std::memcpy(output, digest, take);
        output += take;
        length -= take;
    }
    return 0;
}

} // namespace sealsign::detail
