#include "key_point_group.h"

#include <mbedtls/asn1.h>
#include <mbedtls/bignum.h>
#include <mbedtls/ecdsa.h>

#include <algorithm>

namespace sealcheck {

key_point_group::key_point_group() {
    mbedtls_ecp_group_init(&group);
}

key_point_group::~key_point_group() {
    mbedtls_ecp_group_free(&group);
}

void key_point_group::clear() {
    expected.clear();
    mbedtls_ecp_group_free(&group);
    mbedtls_ecp_group_init(&group);
    is_built = false;
}

// mbedtls_ecp_group_load points P, A, B, N and G of a known curve at constants in static storage and marks
// the group with h = 1 so that mbedtls_ecp_group_free leaves them alone; for some curves it also points T at
// a static table of multiples of the curve's generator. This group takes fresh, heap-owned copies of P, A, B
// and N (h = 0: mbedtls_ecp_group_free frees them and G), the key's point as G, and no table (T = NULL,
// T_size = 0), so the first multiplication of G computes the key point's table and stores it here, and
// mbedtls_ecp_group_free frees that too. Nothing is ever written into or freed from the loaded curve.
//
// An A left without limbs means A = -3 to mbed TLS (its faster doubling); mbedtls_mpi_copy of such an A
// leaves the copy without limbs, so the copy keeps that meaning. modp, the curve's fast reduction modulo P,
// depends on the curve alone and is shared. Every mbed TLS curve with ECDSA is of prime order (cofactor 1),
// so every point but zero, the key's point among them, has order N, which is what the comb multiplication
// assumes of G when it replaces an even scalar k by N - k.
bool key_point_group::build(const mbedtls_ecp_keypair &key) {
    clear();
    if (!mbedtls_ecdsa_can_do(key.grp.id) || mbedtls_ecp_get_type(&key.grp) != MBEDTLS_ECP_TYPE_SHORT_WEIERSTRASS)
        return false;

    mbedtls_ecp_group curve;
    mbedtls_ecp_group_init(&curve);
    bool ok = mbedtls_ecp_group_load(&curve, key.grp.id) == 0 && curve.N.p != nullptr &&
              mbedtls_mpi_copy(&group.P, &curve.P) == 0 && mbedtls_mpi_copy(&group.A, &curve.A) == 0 &&
              mbedtls_mpi_copy(&group.B, &curve.B) == 0 && mbedtls_mpi_copy(&group.N, &curve.N) == 0 &&
              mbedtls_ecp_copy(&group.G, &key.Q) == 0 && mbedtls_mpi_cmp_int(&key.Q.Z, 1) == 0;
    if (ok) {
        group.id = curve.id;
        group.pbits = curve.pbits;
        group.nbits = curve.nbits;
        group.h = 0;
        group.modp = curve.modp;
        group.T = nullptr;
        group.T_size = 0;
    }
    mbedtls_ecp_group_free(&curve);
    if (!ok) {
        clear();
        return false;
    }
    is_built = true;
    return true;
}

// The blinding of mbed TLS's point multiplication wants random numbers; they change the projective
// coordinates along the way, never the affine result, so a plain generator serves.
int key_point_group::random_bytes(void *state, unsigned char *out, std::size_t length) {
    std::uint64_t &s = *static_cast<std::uint64_t *>(state);
    while (length > 0) {
        std::uint64_t z = (s += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        z ^= z >> 31;
        for (int i = 0; i < 8 && length > 0; ++i, --length, z >>= 8)
            *out++ = static_cast<unsigned char>(z);
    }
    return 0;
}

namespace {

// The DER reading of mbedtls_ecdsa_read_signature: a SEQUENCE that ends exactly at the end of the buffer, two
// INTEGERs read by mbedtls_asn1_get_mpi, and no byte after them (mbed TLS reports such bytes only after a
// successful check, as a length mismatch, which is a failure all the same).
bool read_signature_integers(const unsigned char *signature, std::size_t signature_length, mbedtls_mpi &r,
                             mbedtls_mpi &s) {
    unsigned char *p = const_cast<unsigned char *>(signature); // the ASN.1 readers only read through it
    const unsigned char *const end = signature + signature_length;
    std::size_t length = 0;
    if (mbedtls_asn1_get_tag(&p, end, &length, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE) != 0 ||
        p + length != end)
        return false;
    return mbedtls_asn1_get_mpi(&p, end, &r) == 0 && mbedtls_asn1_get_mpi(&p, end, &s) == 0 && p == end;
}

} // namespace

void key_point_group::clear_expected() {
    expected.clear();
}

void key_point_group::expect_signature(const unsigned char *signature, std::size_t signature_length) {
    if (!is_built)
        return;
    mbedtls_mpi r, s;
    mbedtls_mpi_init(&r);
    mbedtls_mpi_init(&s);
    if (read_signature_integers(signature, signature_length, r, s) && mbedtls_mpi_cmp_int(&s, 1) >= 0 &&
        mbedtls_mpi_cmp_mpi(&s, &group.N) < 0)
        expected.add(s);
    mbedtls_mpi_free(&s);
    mbedtls_mpi_free(&r);
}

void key_point_group::invert_expected() {
    if (is_built && expected.size() > 1)
        expected.compute(group.N);
    else
        expected.clear();
}

namespace {

// Whether R1 + R2, two affine points of the curve with different x coordinates, has an x coordinate that is r
// modulo the group order. The sum is then never zero, and its x coordinate is x3 = l^2 - x1 - x2 mod p with
// l = (y2 - y1) / (x2 - x1). x3 lies in [0, p), so x3 mod n = r exactly when x3 is one of r, r + n, r + 2n, ...
// below p; and for such a c, x3 = c exactly when (y2 - y1)^2 = (c + x1 + x2) (x2 - x1)^2 mod p, both sides
// being multiplied by (x2 - x1)^2, which is not zero mod the prime p. This decides what the addition and the
// comparison of its normalised x coordinate decide, without the inversion that normalising costs.
// A step that fails (no memory) shows nothing: false.
bool sum_x_matches(const mbedtls_ecp_group &curve, const mbedtls_ecp_point &R1, const mbedtls_ecp_point &R2,
                   const mbedtls_mpi &r) {
    const mbedtls_mpi &P = curve.P;
    mbedtls_mpi dx, dy, left, dx2, c, right;
    mbedtls_mpi_init(&dx);
    mbedtls_mpi_init(&dy);
    mbedtls_mpi_init(&left);
    mbedtls_mpi_init(&dx2);
    mbedtls_mpi_init(&c);
    mbedtls_mpi_init(&right);
    bool matches = false;
    bool ok = mbedtls_mpi_sub_mpi(&dx, &R2.X, &R1.X) == 0 && mbedtls_mpi_mod_mpi(&dx, &dx, &P) == 0 &&
              mbedtls_mpi_sub_mpi(&dy, &R2.Y, &R1.Y) == 0 && mbedtls_mpi_mod_mpi(&dy, &dy, &P) == 0 &&
              mbedtls_mpi_mul_mpi(&left, &dy, &dy) == 0 && mbedtls_mpi_mod_mpi(&left, &left, &P) == 0 &&
              mbedtls_mpi_mul_mpi(&dx2, &dx, &dx) == 0 && mbedtls_mpi_mod_mpi(&dx2, &dx2, &P) == 0 &&
              mbedtls_mpi_copy(&c, &r) == 0;
    while (ok && !matches && mbedtls_mpi_cmp_mpi(&c, &P) < 0) {
        ok = mbedtls_mpi_add_mpi(&right, &c, &R1.X) == 0 && mbedtls_mpi_add_mpi(&right, &right, &R2.X) == 0 &&
             mbedtls_mpi_mul_mpi(&right, &right, &dx2) == 0 && mbedtls_mpi_mod_mpi(&right, &right, &P) == 0 &&
             mbedtls_mpi_add_mpi(&c, &c, &curve.N) == 0;
        matches = ok && mbedtls_mpi_cmp_mpi(&left, &right) == 0;
    }
    mbedtls_mpi_free(&right);
    mbedtls_mpi_free(&c);
    mbedtls_mpi_free(&dx2);
    mbedtls_mpi_free(&left);
    mbedtls_mpi_free(&dy);
    mbedtls_mpi_free(&dx);
    return matches;
}

bool affine_and_not_zero(const mbedtls_ecp_point &point) {
    return mbedtls_mpi_cmp_int(&point.Z, 1) == 0;
}

} // namespace

// The steps of mbedtls_ecdsa_read_signature and ecdsa_verify_restartable (ecdsa.c, 2.28) in their order,
// with the same calls wherever a step decides anything. Only the multiplication differs: mbed TLS computes
// R = u1*G + u2*Q with mbedtls_ecp_muladd on the curve's group, building the table of multiples of Q afresh;
// here u1*G is multiplied on the curve's group (its kept table of multiples of G) and u2*Q on this group (its
// kept table of multiples of Q). Where the two products' x coordinates differ, sum_x_matches decides steps 6
// to 8 on them; elsewhere mbedtls_ecp_muladd adds the two as 1*R1 + 1*R2. Either way it is the same point of
// the same curve, and its affine coordinates, which are all the later steps read, are unique.
bool key_point_group::verifies(mbedtls_ecp_group &curve, const unsigned char *hash, std::size_t hash_length,
                               const unsigned char *signature, std::size_t signature_length) {
    if (!is_built || curve.id != group.id || curve.nbits != group.nbits)
        return false;

    mbedtls_mpi r, s, e, s_inv, u1, u2, one;
    mbedtls_ecp_point R1, R2, R;
    mbedtls_mpi_init(&r);
    mbedtls_mpi_init(&s);
    mbedtls_mpi_init(&e);
    mbedtls_mpi_init(&s_inv);
    mbedtls_mpi_init(&u1);
    mbedtls_mpi_init(&u2);
    mbedtls_mpi_init(&one);
    mbedtls_ecp_point_init(&R1);
    mbedtls_ecp_point_init(&R2);
    mbedtls_ecp_point_init(&R);
    bool valid = false;
    const mbedtls_mpi &N = curve.N;

    if (!read_signature_integers(signature, signature_length, r, s))
        goto cleanup;

    // Step 1: r and s in [1, n-1].
    if (mbedtls_mpi_cmp_int(&r, 1) < 0 || mbedtls_mpi_cmp_mpi(&r, &N) >= 0 || mbedtls_mpi_cmp_int(&s, 1) < 0 ||
        mbedtls_mpi_cmp_mpi(&s, &N) >= 0)
        goto cleanup;

    // Step 3: the hash as derive_mpi reads it: its first bytes up to the byte length of n, shifted right by
    // the bits beyond n's bit length, then n taken off once if it is still n or more.
    {
        const std::size_t n_size = (curve.nbits + 7) / 8;
        const std::size_t use_size = std::min(hash_length, n_size);
        if (mbedtls_mpi_read_binary(&e, hash, use_size) != 0)
            goto cleanup;
        if (use_size * 8 > curve.nbits && mbedtls_mpi_shift_r(&e, use_size * 8 - curve.nbits) != 0)
            goto cleanup;
        if (mbedtls_mpi_cmp_mpi(&e, &N) >= 0 && mbedtls_mpi_sub_mpi(&e, &e, &N) != 0)
            goto cleanup;
    }

    // Step 4: u1 = e / s mod n, u2 = r / s mod n. The inverse of s is the one worked out with the others of its
    // batch when it checks out (it is then the same number), else mbed TLS's.
    if ((!expected.find(s, N, s_inv) && mbedtls_mpi_inv_mod(&s_inv, &s, &N) != 0) ||
        mbedtls_mpi_mul_mpi(&u1, &e, &s_inv) != 0 || mbedtls_mpi_mod_mpi(&u1, &u1, &N) != 0 ||
        mbedtls_mpi_mul_mpi(&u2, &r, &s_inv) != 0 || mbedtls_mpi_mod_mpi(&u2, &u2, &N) != 0)
        goto cleanup;

    // Step 5: R = u1*G + u2*Q. mbedtls_ecp_mul refuses a zero scalar (mbed TLS's muladd takes 0*G as zero
    // instead); u1 = 0 is left to mbed TLS. u2 is never zero, r and s^-1 being units mod the prime n. Each
    // product is in affine form, as the addition wants its operands; an error of any step means "not shown".
    if (mbedtls_mpi_cmp_int(&u1, 0) == 0)
        goto cleanup;
    if (mbedtls_ecp_mul(&curve, &R1, &u1, &curve.G, random_bytes, &random_state) != 0 ||
        mbedtls_ecp_mul(&group, &R2, &u2, &group.G, random_bytes, &random_state) != 0)
        goto cleanup;

    // Steps 6 to 8 for two products with different x coordinates, the case of every signature but those made
    // to hit a corner: the sum's x coordinate checked against r without working it out.
    if (affine_and_not_zero(R1) && affine_and_not_zero(R2) && mbedtls_mpi_cmp_mpi(&R1.X, &R2.X) != 0) {
        valid = sum_x_matches(curve, R1, R2, r);
        goto cleanup;
    }

    // The sum of two products with the same x coordinate (a doubling, or zero) is left to mbed TLS's addition.
    if (mbedtls_mpi_lset(&one, 1) != 0 || mbedtls_ecp_muladd(&curve, &R, &one, &R1, &one, &R2) != 0)
        goto cleanup;
    if (mbedtls_ecp_is_zero(&R))
        goto cleanup;

    // Steps 6 to 8: x(R) mod n must equal r.
    if (mbedtls_mpi_mod_mpi(&R.X, &R.X, &N) != 0)
        goto cleanup;
    valid = mbedtls_mpi_cmp_mpi(&R.X, &r) == 0;

cleanup:
    mbedtls_ecp_point_free(&R);
    mbedtls_ecp_point_free(&R2);
    mbedtls_ecp_point_free(&R1);
    mbedtls_mpi_free(&one);
    mbedtls_mpi_free(&u2);
    mbedtls_mpi_free(&u1);
    mbedtls_mpi_free(&s_inv);
    mbedtls_mpi_free(&e);
    mbedtls_mpi_free(&s);
    mbedtls_mpi_free(&r);
    return valid;
}

} // namespace sealcheck
