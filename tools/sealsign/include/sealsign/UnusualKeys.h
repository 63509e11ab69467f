#pragma once

#include "sealsign/KeyKind.h"

#include <string>

namespace sealsign {

// Public keys encoded in ways a verifier may meet but should treat with care. Each returns base64 of a DER
// SubjectPublicKeyInfo, ready for the KEY field, holding the public point of the curve's test key.
// Both throw std::invalid_argument for KeyKind::Rsa2048.

// id-ecPublicKey with explicit ECParameters (version 1, prime field, a, b, base point, order, cofactor 1) in place
// of the named-curve OID. The base point is written uncompressed (04||x||y) or compressed (02/03||x).
std::string explicitParametersKeyBase64(KeyKind curve, bool compressedGenerator);

// The algorithm OID is id-ecDH (1.3.132.1.12) instead of id-ecPublicKey; parameters name the curve. Such a key is
// meant for key agreement only, so a signature must not be accepted under it.
std::string ecdhKeyBase64(KeyKind curve);

} // namespace sealsign
