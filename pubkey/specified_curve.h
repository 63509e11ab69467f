#pragma once

#include <mbedtls/ecp.h>

#include <cstddef>
#include <vector>

namespace pubkey {

// The curve that explicit EC parameters describe, among the short Weierstrass curves mbed TLS loads, or
// MBEDTLS_ECP_DP_NONE. `parameters` is one whole DER value and nothing after it, a SpecifiedECDomain (SEC 1,
// C.2):
//
//   SEQUENCE { version INTEGER (1..3), fieldID SEQUENCE { prime-field OID, p INTEGER },
//              curve SEQUENCE { a OCTET STRING, b OCTET STRING, seed BIT STRING OPTIONAL },
//              base OCTET STRING, order INTEGER, cofactor INTEGER OPTIONAL }
//
// It names a curve when p, a, b, the base point (compressed or uncompressed), the order and the cofactor (when
// given) are the curve's; a seed, which only tells how the curve was drawn, is not compared. Integers are DER's
// positive ones in their shortest form; field elements at most as long as p, the base point exactly as long as
// its encoding on that curve. Anything else, further elements or bytes included, names no curve.
mbedtls_ecp_group_id specified_domain_curve(const unsigned char *parameters, std::size_t length);

// What the parameters of a DER SubjectPublicKeyInfo make of it.
struct specified_key {
    // An EC key (id-ecPublicKey or id-ecDH) whose parameters are explicit: a SEQUENCE in place of a curve's OID.
    bool explicit_parameters = false;
    // Such a key written again with the curve its parameters describe (specified_domain_curve) named in their
    // place; the algorithm's OID, the public key's BIT STRING and everything else inside the SubjectPublicKeyInfo
    // stay as they were, and bytes after it are left out, as mbed TLS reads no further than its end. Empty when
    // the parameters describe no curve.
    std::vector<unsigned char> named;
};

specified_key read_specified_key(const unsigned char *der, std::size_t length);

} // namespace pubkey
