#pragma once

#include "sealsign/KeyKind.h"

#include <string>

namespace sealsign {

// Public keys encoded in ways a verifier may meet but should treat with care. Each returns base64 of a DER
// SubjectPublicKeyInfo, ready for the KEY field, holding the public point of the curve's test key.
// Both throw std::invalid_argument for KeyKind::Rsa2048.

// One element of explicit parameters written otherwise than the curve has it, so that they describe no curve
// a verifier knows while everything else stays the curve's.
enum class ParameterChange {
    None,
    Prime,     // p + 2
    A,         // a + 1
    B,         // b + 1
    Generator, // the generator's negative, (x, p - y): a point of the curve, with the other parity of y
    Order,     // n + 2
    Cofactor,  // 2
};

// How explicit parameters are written.
struct ExplicitParameters {
    bool compressedGenerator = false;
    // The cofactor is OPTIONAL in the encoding; common tools write it.
    bool withCofactor = true;
    // The curve's seed in the Curve structure (fixed bytes here: it only tells how a curve was drawn).
    bool withSeed = false;
    ParameterChange change = ParameterChange::None;
    // The algorithm id-ecDH (key agreement only) instead of id-ecPublicKey.
    bool keyAgreement = false;
};

// id-ecPublicKey with explicit ECParameters (version 1, prime field, a, b, base point, order, cofactor 1) in place
// of the named-curve OID, the field elements a and b as long as p. The base point is written uncompressed
// (04||x||y) or compressed (02/03||x).
std::string explicitParametersKeyBase64(KeyKind curve, bool compressedGenerator);
std::string explicitParametersKeyBase64(KeyKind curve, const ExplicitParameters &form);

// The algorithm OID is id-ecDH (1.3.132.1.12) instead of id-ecPublicKey; parameters name the curve. Such a key is
// meant for key agreement only, so a signature must not be accepted under it.
std::string ecdhKeyBase64(KeyKind curve);

} // namespace sealsign
