#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace logcheck {

// One key of an operator's key register: the unit it belongs to and, where the register says so, the time it was
// in use. Every form a register may give the key in (PEM block, base64 SubjectPublicKeyInfo, SHA-256 fingerprint)
// comes down to the fingerprint, so that a key listed twice in different forms is one key.
struct RegisterEntry {
    std::string label;       // the unit id the charger writes into its records, "KV42-0017"
    std::string fingerprint; // SHA-256 of the key's DER, 64 upper-case hex digits without blanks
    // Seconds since 1970 in UTC, both ends included; none where the register gives no such limit.
    std::optional<std::int64_t> validFrom;
    std::optional<std::int64_t> validTo;
    std::string note;
    int line = 0; // where the register lists it, counted from 1
};

} // namespace logcheck
