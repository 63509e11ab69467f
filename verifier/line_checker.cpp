#include "line_checker.h"

#include <cstring>

#include "public_key.h"
#include "verifier_exchange.h"

namespace sealcheck {

namespace {

// The key field wrapped as a PEM public key, lines ended by CR LF, zero-terminated, in checker.pem_text.
// Returns its length counting the terminating zero.
std::size_t form_pem_text(const char *key_field, std::size_t key_length, line_checker &checker) {
    using exchange::pem_begin;
    using exchange::pem_end;
    const std::size_t size = pem_begin.size() + key_length + pem_end.size() + 1;
    if (checker.pem_text.size() < size)
        checker.pem_text.resize(size);
    char *p = checker.pem_text.data();
    std::memcpy(p, pem_begin.data(), pem_begin.size());
    p += pem_begin.size();
    std::memcpy(p, key_field, key_length);
    p += key_length;
    std::memcpy(p, pem_end.data(), pem_end.size());
    p[pem_end.size()] = '\0';
    return size;
}

void forget_key(line_checker &checker) {
    if (checker.ecdsa_kept) {
        mbedtls_ecdsa_free(&checker.ecdsa);
        mbedtls_ecdsa_init(&checker.ecdsa);
        checker.ecdsa_kept = false;
    }
    checker.key_group.clear();
    checker.lines_with_key = 0;
    mbedtls_pk_free(&checker.key);
    mbedtls_pk_init(&checker.key);
    checker.key_known = false;
}

} // namespace

line_checker::line_checker() {
    mbedtls_pk_init(&key);
    mbedtls_ecdsa_init(&ecdsa);
}

line_checker::~line_checker() {
    mbedtls_ecdsa_free(&ecdsa);
    mbedtls_pk_free(&key);
}

int parse_key_field(line_checker &checker, const char *field, std::size_t length) {
    // The outcome depends on the PEM text alone, and so on the key field alone.
    if (checker.key_known && checker.key_field.size() == length &&
        std::memcmp(checker.key_field.data(), field, length) == 0)
        return checker.key_result;

    forget_key(checker);
    // The PEM text's length counts its terminating zero, which tells mbed TLS to read it as PEM.
    const std::size_t pem_length = form_pem_text(field, length, checker);
    const int ret = pubkey::parse_public_key(
        &checker.key, reinterpret_cast<const unsigned char *>(checker.pem_text.data()), pem_length);
    if (ret == 0 && mbedtls_pk_get_type(&checker.key) == MBEDTLS_PK_ECKEY)
        checker.ecdsa_kept = mbedtls_ecdsa_from_keypair(&checker.ecdsa, mbedtls_pk_ec(checker.key)) == 0;
    checker.key_field.assign(field, length);
    checker.key_result = ret;
    checker.key_known = true;
    return ret;
}

// mbedtls_pk_verify (pk.c, 2.28) turns digest length 0 into the 32 bytes of SHA-256 and calls the key kind's
// verify function; everything below follows that function for each kind.
//
// id-ecPublicKey (MBEDTLS_PK_ECKEY): eckey_verify_wrap makes a fresh ECDSA context with
// mbedtls_ecdsa_from_keypair (group loaded again from its id, Q copied), calls
// mbedtls_ecdsa_read_signature(ctx, digest, 32, sig, len) and frees the context; it passes on 0 as 0 and
// turns only one error code into another. Here the context comes from the same call on the same key and is
// kept, and the same mbedtls_ecdsa_read_signature call is made on it, so the DER rules and the rule that no
// byte may follow the signature are the same. The one thing a kept context carries from an earlier call is
// the group's table of multiples of the generator (grp.T, grp.T_size), which ecp_mul_comb stores there the
// first time it multiplies the generator and uses instead of building it again. That table is a function of
// the group alone, its points are in affine form, and the comb multiplication only reads it, so u1*G + u2*Q,
// normalised to affine coordinates, and hence the comparison of its x coordinate with r, come out the same.
// The blinding of the intermediate points (mbed TLS's internal random generator) never changes the affine
// result. A context that could not be made (no memory) falls back on mbedtls_pk_verify.
//
// Before that call, the key's own group (key_point_group) may show the signature valid with the same steps
// and the kept table of multiples of the key's point. It only ever says "valid": every other answer of it,
// and a key whose group could not be made, lead to the call above, so every rejection and its cause come
// from mbed TLS alone. The group is made for a key's second line in a row: its table of multiples of the key's
// point is larger than the one mbed TLS's verification makes and throws away, which pays off from the second
// signature on, and a log whose key changes on every line would pay for it on every line.
//
// Every other kind goes through mbedtls_pk_verify itself on the kept key: id-ecDH keys (MBEDTLS_PK_ECKEY_DH)
// have no verify function and always fail; RSA checks the signature length against the modulus and
// verifies PKCS#1 v1.5 over the DigestInfo, keeping only the Montgomery constant of the modulus (RN) from an
// earlier call, which is a function of the modulus alone.
bool signature_verifies(line_checker &checker, const unsigned char *digest, const unsigned char *signature,
                        std::size_t length) {
    if (checker.ecdsa_kept) {
        if (checker.lines_with_key < 2 && ++checker.lines_with_key == 2)
            checker.key_group.build(*mbedtls_pk_ec(checker.key));
        if (checker.key_group.verifies(checker.ecdsa.grp, digest, 32, signature, length))
            return true;
        return mbedtls_ecdsa_read_signature(&checker.ecdsa, digest, 32, signature, length) == 0;
    }
    return mbedtls_pk_verify(&checker.key, MBEDTLS_MD_SHA256, digest, 0, signature, length) == 0;
}

} // namespace sealcheck
