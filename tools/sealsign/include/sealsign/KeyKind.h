#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sealsign {

// The kinds of fixed test key the signer carries: one RSA key and one EC key per supported curve.
enum class KeyKind {
    Rsa2048,
    Secp192r1,
    Secp224r1,
    Secp256r1,
    Secp384r1,
    Secp521r1,
    Secp192k1,
    Secp224k1,
    Secp256k1,
    BrainpoolP256r1,
    BrainpoolP384r1,
    BrainpoolP512r1,
};

// Every kind, RSA first, then the curves in declaration order.
const std::vector<KeyKind> &allKeyKinds();

// "rsa2048", "secp192r1", ..., "brainpoolP512r1"; also the key's file name under tools/keys/.
std::string keyKindName(KeyKind kind);

// Inverse of keyKindName (exact, case-sensitive match).
std::optional<KeyKind> keyKindFromName(std::string_view name);

bool isEllipticCurve(KeyKind kind);

} // namespace sealsign
