/*
 * Converts between raw bytes and base64 or hex text. The decoders throw std::invalid_argument for
 * malformed input.
 */
#include "sealsign/Encoding.h"

#include "MbedCheck.h"

#include <mbedtls/base64.h>

#include <stdexcept>

namespace sealsign {

namespace {

const unsigned char *bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char *>(text.data());
}

// Returns -1 for anything that is not a hex digit, which fromHex tests before combining two
// digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::string rawDerToBase64(std::string_view der) {
    // Four characters for every started group of three bytes, plus one for the NUL that mbed TLS
    // writes: 4 bytes need 8 + 1. The NUL is not counted in written, so the resize removes it.
    std::string out(4 * ((der.size() + 2) / 3) + 1, '\0');
    std::size_t written = 0;
    detail::checkMbed(mbedtls_base64_encode(reinterpret_cast<unsigned char *>(out.data()), out.size(), &written,
                                            bytesOf(der), der.size()),
                      "mbedtls_base64_encode");
    out.resize(written);
    return out;
}

std::string base64ToRawDer(std::string_view base64) {
    // An upper bound, since four characters yield at most three bytes; the extra 3 covers an
    // incomplete group.
    std::string out(base64.size() / 4 * 3 + 3, '\0');
    std::size_t written = 0;
    if (mbedtls_base64_decode(reinterpret_cast<unsigned char *>(out.data()), out.size(), &written, bytesOf(base64),
                              base64.size()) != 0) {
        throw std::invalid_argument("sealsign: malformed base64");
    }
    out.resize(written);
    return out;
}

std::string toHex(std::string_view bytes, bool upperCase) {
    const char *digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Where char is signed, a byte such as a7 would be negative and index outside the digits.
        const auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 0x0f];
    }
    return out;
}

std::string fromHex(std::string_view hex) {
    // An even length also keeps hex[i + 1] in the loop within range.
    if (hex.size() % 2 != 0) {
        throw std::invalid_argument("sealsign: hex text of odd length");
    }
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            throw std::invalid_argument("sealsign: not a hex digit");
        }
        // For "a7" this is 10 << 4 | 7, or 167.
        out += static_cast<char>(high << 4 | low);
    }
    return out;
}

} // namespace sealsign
