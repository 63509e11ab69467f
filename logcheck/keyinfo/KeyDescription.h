#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace logcheck {

// A log carries its own public key, so a log whose signatures all verify only proves that nobody changed the
// records since a holder of that key signed them. What the window shows about the key, so that the user can
// compare it with the key on the charger's label or the one its operator publishes.
struct KeyDescription {
    // "RSA 2048 bit", "EC secp256r1", "EC brainpoolP512r1", with " (key agreement only)" after an EC key whose
    // algorithm is id-ecDH (the verifier accepts no signature under such a key).
    std::string kind;
    // SHA-256 over der, see keyFingerprint: "3A5F 09C1 ...".
    std::string fingerprint;
    // The DER SubjectPublicKeyInfo exactly as decoded from the log.
    std::string der;

    friend bool operator==(const KeyDescription &, const KeyDescription &) = default;
};

// The description of a DER SubjectPublicKeyInfo, or nothing when it is no RSA or EC public key as the verifier
// reads keys (mbed TLS, with explicit curve parameters read as the curve they are, see pubkey/public_key.h). The bytes
// must be the SubjectPublicKeyInfo and nothing more: the verifier, reading the key through PEM, lets bytes after it
// pass, but a key the window shows and the user confirms is exactly the key.
std::optional<KeyDescription> describeKeyDer(std::string_view der);

// The key the verifier reads from a log's key line (see verifierKey): described from the key line's bytes when
// they are exactly that key, otherwise from the key as mbed TLS writes it back. Nothing when the verifier reads
// no key there, or one the window cannot name. Only the key is read; no signature is checked.
std::optional<KeyDescription> describeKeyLine(std::string_view keyLine);

} // namespace logcheck
