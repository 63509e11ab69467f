#pragma once

#include <string>
#include <string_view>

namespace logcheck {

// The key the verifier reads from a log's key line, which begins every signed record line it checks.

// The key field as the verifier cuts it from a line that begins with this key line: the line ends at a NUL
// byte, white space (the classic locale's, vertical tab included) goes from its start, commas before the key
// are skipped, and the key runs to the next comma. Blanks before that comma belong to the key.
std::string_view verifierKeyField(std::string_view keyLine);

struct VerifierKey {
    // The error code the verifier's key reading (mbed TLS, see pubkey/public_key.h) gives for the key field
    // wrapped into a PEM "PUBLIC KEY" block with CR LF line ends, as the verifier wraps it; 0 when it reads a key.
    int parseCode = 0;
    // That key written back as a DER SubjectPublicKeyInfo, the same bytes for every text that reads as the same
    // key (an id-ecDH key written as id-ecPublicKey, which mbed TLS 2.28 can write); empty when it did not parse.
    std::string der;
    // Whether the key field is exactly a key and nothing else: strict base64 (see decodeBase64) of a DER
    // SubjectPublicKeyInfo that is the same key. mbed TLS reads a PEM block only up to its first footer and
    // ignores bytes after the key, so a key field can carry text the key never shows.
    bool exact = false;
};

VerifierKey verifierKey(std::string_view keyLine);

} // namespace logcheck
