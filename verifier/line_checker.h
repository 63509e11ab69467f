#pragma once

#include "key_point_group.h"

#include <mbedtls/ecdsa.h>
#include <mbedtls/pk.h>

#include <cstddef>
#include <string>
#include <vector>

namespace sealcheck {

// What one process (the reading one, or a worker) needs to check record lines: the work areas of a line, and the key of
// the last line it checked. Every record of a charger log carries the same key, so a key field that is the same text as
// the one before is not parsed again, and for an EC key the verification context is kept from line to line, so that
// mbed TLS builds its table of multiples of the curve's generator once instead of on every line; the same goes for the
// table of multiples of the key's point, kept in a group of its own. One object per process: the kept context is
// written to while a signature is checked.
struct line_checker {
    line_checker();
    ~line_checker();
    line_checker(const line_checker &) = delete;
    line_checker &operator=(const line_checker &) = delete;

    // Work areas of one line. They grow to the longest key and signature seen and are then reused.
    std::vector<char> pem_text;
    std::vector<unsigned char> signature_bytes;
    std::vector<char> line_copy; // a line read ahead of its check (expect_record_lines)

    // The last key field parsed, the outcome of parsing it, and on success the key.
    std::string key_field;
    bool key_known = false;
    int key_result = 0;
    mbedtls_pk_context key;
    // For an id-ecPublicKey key: the ECDSA context mbedtls_pk_verify would make from it, kept.
    mbedtls_ecdsa_context ecdsa;
    bool ecdsa_kept = false;
    // For the same key: its curve with the key's point as generator (see signature_verifies), made for the
    // key's second line, and how many lines (up to 2) the key has had so far.
    key_point_group key_group;
    unsigned lines_with_key = 0;
};

// Parses the key field wrapped as a PEM public key (mbedtls_pk_parse_public_key, and explicit curve parameters
// equal to a known curve read as that curve: pubkey::parse_public_key) and returns its outcome:
// 0, or the exact error code. A field that is the same text as the last one gets the last outcome again.
int parse_key_field(line_checker &checker, const char *field, std::size_t length);

// Whether signature is valid for the SHA-256 digest under the key of the last successful parse_key_field:
// the decision mbedtls_pk_verify(key, MBEDTLS_MD_SHA256, digest, 0, signature, length) makes.
bool signature_verifies(line_checker &checker, const unsigned char *digest, const unsigned char *signature,
                        std::size_t length);

} // namespace sealcheck
