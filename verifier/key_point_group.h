#pragma once

#include "scalar_inverses.h"

#include <mbedtls/ecp.h>

#include <cstddef>
#include <cstdint>

namespace sealcheck {

// The curve of an EC key with the key's point as its generator. mbed TLS keeps a group's table of multiples
// of its generator in the group (ecp_mul_comb stores it there the first time it multiplies the generator), so
// in this group the table of multiples of the key's point is built once, on the first signature, and reused
// for every later one; an ECDSA verification on the curve's own group builds that table afresh every time.
// One object per checker: a multiplication writes the table into the group.
class key_point_group {
public:
    key_point_group();
    ~key_point_group();
    key_point_group(const key_point_group &) = delete;
    key_point_group &operator=(const key_point_group &) = delete;

    // Makes the group for key (a key of a curve with ECDSA, its point already checked by the key parser).
    // False, and no group, when that is not such a key or memory runs out.
    bool build(const mbedtls_ecp_keypair &key);
    void clear();
    bool built() const { return is_built; }

    // True only when signature (DER, nothing after it) is a valid ECDSA signature of hash under the key, as
    // mbedtls_ecdsa_read_signature on a context of that key would decide it. False means "not shown here":
    // a bad signature, a case this path leaves alone, or an error; the caller then asks mbed TLS itself.
    // curve is the group of the key's curve with the curve's own generator, kept by the caller so that its
    // table of multiples of the generator is kept as well.
    bool verifies(mbedtls_ecp_group &curve, const unsigned char *hash, std::size_t hash_length,
                  const unsigned char *signature, std::size_t signature_length);

    // The signatures the next verifies calls are likely to be given (the lines of a batch, in order): their s
    // values are inverted together by invert_expected, and verifies takes an inverse from there when it checks
    // out, instead of inverting s on its own. A signature that does not read as two integers, or whose s is out
    // of range, is left out; a call with a signature not expected inverts its s itself.
    void clear_expected();
    void expect_signature(const unsigned char *signature, std::size_t signature_length);
    void invert_expected();

private:
    static int random_bytes(void *state, unsigned char *out, std::size_t length);

    mbedtls_ecp_group group;
    bool is_built = false;
    scalar_inverses expected;
    std::uint64_t random_state = 0x9e3779b97f4a7c15u;
};

} // namespace sealcheck
