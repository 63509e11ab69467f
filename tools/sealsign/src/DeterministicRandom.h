#pragma once

#include <mbedtls/ctr_drbg.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sealsign::detail {

// A CTR-DRBG whose "entropy" is a SHA-256 stream derived from a seed text, so every run draws the same bytes.
// That is exactly what fixtures need and exactly what real keys must never have.
class DeterministicRandom {
public:
    DeterministicRandom(std::string_view seedText, std::string_view personalization);
    ~DeterministicRandom();
    DeterministicRandom(const DeterministicRandom &) = delete;
    DeterministicRandom &operator=(const DeterministicRandom &) = delete;

    // The f_rng / p_rng pair mbed TLS functions take.
    static int generate(void *state, unsigned char *output, std::size_t length);
    void *state() { return &m_drbg; }

private:
    static int seedStream(void *self, unsigned char *output, std::size_t length);

    std::string m_seedText;
    std::uint64_t m_blockCounter = 0;
    mbedtls_ctr_drbg_context m_drbg;
};

} // namespace sealsign::detail
