#pragma once

#include <mbedtls/pk.h>

#include <cstddef>

namespace pubkey {

// mbedtls_pk_parse_public_key, with the same arguments and contract (a PEM text whose length counts its
// terminating zero, or DER; 0 and the key in ctx, or an error code and nothing in ctx), except for EC keys whose
// curve is given by explicit parameters: such a key is read exactly as the same key with the curve named when
// the parameters are one of the curves mbed TLS knows (specified_domain_curve), and refused otherwise.
//
// mbed TLS 2.28 reads the base point of explicit parameters before it knows the curve's type, so it refuses every
// uncompressed base point, and with a compressed one it still misses the curves whose a is -3, which it stores
// without a; it does not look at the cofactor. Here the parameters alone decide, the same for either encoding.
// A key that mbed TLS refuses keeps mbed TLS's code when its parameters are no known curve; one it takes although
// they are none is refused with MBEDTLS_ERR_ECP_FEATURE_UNAVAILABLE, its code for parameters of no known curve.
// Every key with a named curve, and every other kind of key, is read as mbed TLS reads it.
int parse_public_key(mbedtls_pk_context *ctx, const unsigned char *key, std::size_t key_length);

} // namespace pubkey
