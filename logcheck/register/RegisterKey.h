#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace logcheck {

// The SHA-256 fingerprint (64 upper-case hex digits, no blanks) of a key as a register gives it: a PEM public key
// block, base64 of the DER SubjectPublicKeyInfo, or the fingerprint itself, grouped or not (the forms a person may
// enter to confirm a key). A PEM block or base64 must read as an RSA or EC public key. None for anything else.
std::optional<std::string> registerKeyFingerprint(std::string_view text);

// A fingerprint as the programs show it: sixteen groups of four hex digits, "3A5F 09C1 ...".
std::string groupedFingerprint(std::string_view digits);

} // namespace logcheck
