// The key's own group may only ever say "valid" where mbed TLS's own ECDSA verification does: public vectors
// and signatures built to reach the corners of the verification (scalars 0 and 1, r = n - 1, s = 1, a sum at
// infinity, a doubling, hashes longer than the group order, x(R) just below p or so small that r + n is below p
// too, an r that is x(R) modulo p but not modulo n), each decided by the fast path, by mbed TLS, and by the
// verifier's line checker.
#include "TestSupport.h"
#include "key_point_group.h"
#include "line_checker.h"

#include "sealsign/Encoding.h"

#include <mbedtls/asn1write.h>
#include <mbedtls/ecdsa.h>
#include <mbedtls/md.h>
#include <mbedtls/pk.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

using namespace logcheck;

using namespace testsupport;

namespace {

struct Mpi {
    mbedtls_mpi v;
    Mpi() { mbedtls_mpi_init(&v); }
    explicit Mpi(long value) : Mpi() { mbedtls_mpi_lset(&v, value); }
    ~Mpi() { mbedtls_mpi_free(&v); }
    Mpi(const Mpi &other) : Mpi() { mbedtls_mpi_copy(&v, &other.v); }
    Mpi &operator=(const Mpi &) = delete;
};

struct Point {
    mbedtls_ecp_point v;
    Point() { mbedtls_ecp_point_init(&v); }
    ~Point() { mbedtls_ecp_point_free(&v); }
    Point(const Point &) = delete;
    Point &operator=(const Point &) = delete;
};

struct Curve {
    mbedtls_ecp_group g;
    explicit Curve(mbedtls_ecp_group_id id) {
        mbedtls_ecp_group_init(&g);
        mbedtls_ecp_group_load(&g, id);
    }
    ~Curve() { mbedtls_ecp_group_free(&g); }
    Curve(const Curve &) = delete;
    Curve &operator=(const Curve &) = delete;
};

Mpi modN(const Curve &c, const Mpi &a) {
    Mpi out;
    mbedtls_mpi_mod_mpi(&out.v, &a.v, &c.g.N);
    return out;
}
Mpi mulN(const Curve &c, const Mpi &a, const Mpi &b) {
    Mpi out;
    mbedtls_mpi_mul_mpi(&out.v, &a.v, &b.v);
    return modN(c, out);
}
Mpi invN(const Curve &c, const Mpi &a) {
    Mpi out;
    mbedtls_mpi_inv_mod(&out.v, &a.v, &c.g.N);
    return out;
}
Mpi negN(const Curve &c, const Mpi &a) {
    Mpi out;
    mbedtls_mpi_sub_mpi(&out.v, &c.g.N, &a.v);
    return modN(c, out);
}
Mpi fromHexMpi(const char *hex) {
    Mpi out;
    mbedtls_mpi_read_string(&out.v, 16, hex);
    return out;
}

// a*P + b*G; a and b in [0, n-1].
void combine(Curve &c, Point &out, const Mpi &a, const mbedtls_ecp_point &P, const Mpi &b) {
    ASSERT_EQ(mbedtls_ecp_muladd(&c.g, &out.v, &a.v, &P, &b.v, &c.g.G), 0);
}

// The integer ECDSA takes from a 32-byte hash: its leftmost bits, as many as the order has, reduced mod n.
Mpi hashValue(const Curve &c, const std::string &hash) {
    Mpi e;
    mbedtls_mpi_read_binary(&e.v, reinterpret_cast<const unsigned char *>(hash.data()), hash.size());
    if (hash.size() * 8 > c.g.nbits)
        mbedtls_mpi_shift_r(&e.v, hash.size() * 8 - c.g.nbits);
    return modN(c, e);
}

// A 32-byte hash whose value to ECDSA is e (e < n).
std::string hashFor(const Curve &c, const Mpi &e) {
    Mpi shifted(e);
    if (c.g.nbits < 256)
        mbedtls_mpi_shift_l(&shifted.v, 256 - c.g.nbits);
    unsigned char out[32];
    mbedtls_mpi_write_binary(&shifted.v, out, sizeof out);
    return std::string(reinterpret_cast<char *>(out), sizeof out);
}

// A point with the given x coordinate, if there is one: y = rhs^((p+1)/4) for p = 3 mod 4; for p = 5 mod 8
// (secp224k1), with v = (2 rhs)^((p-5)/8) and i = 2 rhs v^2, y = rhs v (i - 1).
bool pointWithX(Curve &c, Point &out, const Mpi &x) {
    const mbedtls_ecp_group &g = c.g;
    Mpi rhs, t, a, y, e, check;
    mbedtls_mpi_mul_mpi(&t.v, &x.v, &x.v);
    mbedtls_mpi_mul_mpi(&rhs.v, &t.v, &x.v);
    if (g.A.p == nullptr)
        mbedtls_mpi_lset(&a.v, -3);
    else
        mbedtls_mpi_copy(&a.v, &g.A);
    mbedtls_mpi_mul_mpi(&t.v, &a.v, &x.v);
    mbedtls_mpi_add_mpi(&rhs.v, &rhs.v, &t.v);
    mbedtls_mpi_add_mpi(&rhs.v, &rhs.v, &g.B);
    mbedtls_mpi_mod_mpi(&rhs.v, &rhs.v, &g.P);
    if (mbedtls_mpi_get_bit(&g.P, 1) == 1) {
        mbedtls_mpi_add_int(&e.v, &g.P, 1);
        mbedtls_mpi_shift_r(&e.v, 2);
        mbedtls_mpi_exp_mod(&y.v, &rhs.v, &e.v, &g.P, nullptr);
    } else {
        Mpi twice, v, i;
        mbedtls_mpi_add_mpi(&t.v, &rhs.v, &rhs.v);
        mbedtls_mpi_mod_mpi(&twice.v, &t.v, &g.P);
        mbedtls_mpi_sub_int(&e.v, &g.P, 5);
        mbedtls_mpi_shift_r(&e.v, 3);
        mbedtls_mpi_exp_mod(&v.v, &twice.v, &e.v, &g.P, nullptr);
        mbedtls_mpi_mul_mpi(&t.v, &v.v, &v.v);
        mbedtls_mpi_mul_mpi(&i.v, &t.v, &twice.v);
        mbedtls_mpi_sub_int(&i.v, &i.v, 1);
        mbedtls_mpi_mul_mpi(&t.v, &rhs.v, &v.v);
        mbedtls_mpi_mul_mpi(&y.v, &t.v, &i.v);
        mbedtls_mpi_mod_mpi(&y.v, &y.v, &g.P);
    }
    mbedtls_mpi_mul_mpi(&check.v, &y.v, &y.v);
    mbedtls_mpi_mod_mpi(&check.v, &check.v, &g.P);
    if (mbedtls_mpi_cmp_mpi(&check.v, &rhs.v) != 0)
        return false;
    mbedtls_mpi_copy(&out.v.X, &x.v);
    mbedtls_mpi_copy(&out.v.Y, &y.v);
    mbedtls_mpi_lset(&out.v.Z, 1);
    return mbedtls_ecp_check_pubkey(&g, &out.v) == 0;
}

// The first x from start on, one step at a time, that is a point's.
void firstPointFrom(Curve &c, Point &out, const Mpi &start, long step) {
    Mpi x(start);
    while (!pointWithX(c, out, x))
        mbedtls_mpi_add_int(&x.v, &x.v, step);
}

std::string derSignature(const Mpi &r, const Mpi &s) {
    unsigned char buffer[200];
    unsigned char *p = buffer + sizeof buffer;
    int length = mbedtls_asn1_write_mpi(&p, buffer, &s.v);
    length += mbedtls_asn1_write_mpi(&p, buffer, &r.v);
    length += mbedtls_asn1_write_len(&p, buffer, static_cast<std::size_t>(length));
    length += mbedtls_asn1_write_tag(&p, buffer, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE);
    return std::string(reinterpret_cast<char *>(p), static_cast<std::size_t>(length));
}

struct SignedCase {
    std::string keyDer;
    std::string hash; // 32 bytes
    std::string signature;
};

std::string keyDer(mbedtls_ecp_group_id id, const mbedtls_ecp_point &Q) {
    mbedtls_pk_context pk;
    mbedtls_pk_init(&pk);
    mbedtls_pk_setup(&pk, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY));
    mbedtls_ecp_group_load(&mbedtls_pk_ec(pk)->grp, id);
    mbedtls_ecp_copy(&mbedtls_pk_ec(pk)->Q, &Q);
    unsigned char buffer[400];
    const int length = mbedtls_pk_write_pubkey_der(&pk, buffer, sizeof buffer);
    mbedtls_pk_free(&pk);
    if (length <= 0)
        return {};
    return std::string(reinterpret_cast<char *>(buffer + sizeof buffer - length), static_cast<std::size_t>(length));
}

Mpi xOf(const Point &R) {
    Mpi x;
    mbedtls_mpi_copy(&x.v, &R.v.X);
    return x;
}

// The key for which u1*G + u2*Q = R, with r and s as given, u1 = e/s and u2 = r/s: Q = (R - u1*G) / u2.
SignedCase fitKeyWithR(Curve &c, const Point &R, const Mpi &r, const Mpi &s, const std::string &hash) {
    const Mpi sInv = invN(c, s);
    const Mpi u1 = mulN(c, hashValue(c, hash), sInv);
    const Mpi u2Inv = invN(c, mulN(c, r, sInv));
    Point Q;
    combine(c, Q, u2Inv, R.v, negN(c, mulN(c, u1, u2Inv)));
    return {keyDer(c.g.id, Q.v), hash, derSignature(r, s)};
}

// The key that makes (r, s) a signature of hash through the point R: r = x(R) mod n.
SignedCase fitKey(Curve &c, const Point &R, const Mpi &s, const std::string &hash) {
    return fitKeyWithR(c, R, modN(c, xOf(R)), s, hash);
}

// An ordinary signature by the private key d with nonce k.
SignedCase signWith(Curve &c, const Mpi &d, const Mpi &k, const std::string &hash) {
    Point R, Q;
    const Mpi zero(0);
    combine(c, R, zero, c.g.G, k);
    combine(c, Q, zero, c.g.G, d);
    Mpi x;
    mbedtls_mpi_copy(&x.v, &R.v.X);
    const Mpi r = modN(c, x);
    Mpi sum;
    const Mpi rd = mulN(c, r, d);
    const Mpi e = hashValue(c, hash);
    mbedtls_mpi_add_mpi(&sum.v, &e.v, &rd.v);
    const Mpi s = mulN(c, invN(c, k), modN(c, sum));
    return {keyDer(c.g.id, Q.v), hash, derSignature(r, s)};
}

std::string sha256(const std::string &text) {
    unsigned char digest[32];
    mbedtls_md(mbedtls_md_info_from_type(MBEDTLS_MD_SHA256), reinterpret_cast<const unsigned char *>(text.data()),
               text.size(), digest);
    return std::string(reinterpret_cast<char *>(digest), sizeof digest);
}

const std::string highBitHash(32, '\xff');
const Mpi someK = fromHexMpi("5A17E6B3C0FFEE1234567890ABCDEF0123456789");
const Mpi someS = fromHexMpi("1C3D5E7F9A2B4C6D8E0F");

// The three decisions on one signature. fast: the key's group; library: mbedtls_pk_verify; checker: the
// verifier's line checker on the key as a key field.
struct Decisions {
    bool fast = false;
    bool library = false;
    bool checker = false;
};

Decisions decide(const SignedCase &sc) {
    Decisions d;
    const auto *hash = reinterpret_cast<const unsigned char *>(sc.hash.data());
    const auto *sig = reinterpret_cast<const unsigned char *>(sc.signature.data());
    mbedtls_pk_context pk;
    mbedtls_pk_init(&pk);
    EXPECT_EQ(
        mbedtls_pk_parse_public_key(&pk, reinterpret_cast<const unsigned char *>(sc.keyDer.data()), sc.keyDer.size()),
        0);
    d.library = mbedtls_pk_verify(&pk, MBEDTLS_MD_SHA256, hash, 0, sig, sc.signature.size()) == 0;

    mbedtls_ecdsa_context ecdsa;
    mbedtls_ecdsa_init(&ecdsa);
    sealcheck::key_point_group group;
    EXPECT_EQ(mbedtls_ecdsa_from_keypair(&ecdsa, mbedtls_pk_ec(pk)), 0);
    EXPECT_TRUE(group.build(*mbedtls_pk_ec(pk)));
    d.fast = group.verifies(ecdsa.grp, hash, 32, sig, sc.signature.size());
    // Once more: the second time the tables are the kept ones.
    EXPECT_EQ(group.verifies(ecdsa.grp, hash, 32, sig, sc.signature.size()), d.fast);
    // And with its s inverted together with another signature's, as the lines of a batch are.
    const std::string other = derSignature(Mpi(3), Mpi(7));
    group.clear_expected();
    group.expect_signature(reinterpret_cast<const unsigned char *>(other.data()), other.size());
    group.expect_signature(sig, sc.signature.size());
    group.invert_expected();
    EXPECT_EQ(group.verifies(ecdsa.grp, hash, 32, sig, sc.signature.size()), d.fast) << "s inverted in a batch";
    mbedtls_ecdsa_free(&ecdsa);
    mbedtls_pk_free(&pk);

    sealcheck::line_checker checker;
    const std::string field = sealsign::rawDerToBase64(sc.keyDer);
    EXPECT_EQ(sealcheck::parse_key_field(checker, field.data(), field.size()), 0);
    d.checker = sealcheck::signature_verifies(checker, hash, sig, sc.signature.size());
    // The key's second line is the first one the checker gives its own group.
    EXPECT_EQ(sealcheck::signature_verifies(checker, hash, sig, sc.signature.size()), d.checker);
    return d;
}

enum class Corner {
    Ordinary,           // an ordinary signature of an ordinary hash
    U1IsOne,            // s = e
    U1IsZero,           // e = 0: left to mbed TLS
    SIsOne,             // s = 1
    RIsNMinusOne,       // x(R) = n - 1
    XOfRAboveN,         // x(R) >= n, so r = x(R) - n
    HighBitHash,        // all 256 hash bits set: truncated and reduced
    SumAtInfinity,      // u1*G + u2*Q = 0
    KeyIsG,             // the key's point is the curve's generator
    SumIsDoubling,      // key G and e = r: u1*G = u2*Q
    KeyMakesDoubling,   // key e/r, any hash: u1*G = u2*Q on every curve
    KeyMakesSumZero,    // key -e/r, any hash: u1*G = -u2*Q on every curve
    DoublingMissesR,    // key e/r, any r and s: u1*G = u2*Q, but x(2 u1*G) is not r
    XOfRNearP,          // x(R) the largest x below p that is a point's
    XOfRSmall,          // x(R) = r, small enough that r + n is below p too
    RIsXOfRPlusPMinusN, // r = x(R) + p - n: r + n is x(R) + p, which is x(R) mod p but not mod n
    RIsXOfRPlusP,       // n > p (secp224k1): r = x(R) + p, at or above p, x(R) mod p but not mod n
    HashReadsAsN,       // the hash's value is n itself, so e = 0 after the reduction: left to mbed TLS
};

struct CornerRow {
    const char *name;
    mbedtls_ecp_group_id curve;
    Corner corner;
    bool valid;       // mbed TLS's decision
    bool fastDecides; // whether the fast path shows it valid itself
};

class KeyPointGroupCorner : public ::testing::TestWithParam<CornerRow> {};

std::optional<SignedCase> makeCase(Curve &c, Corner corner) {
    const std::string hash = sha256("1/2026-11-30T08:00:00Z/KV42-0017/1/04A1B2C3D4/T000001/1000Wh/1/0");
    Point R;
    const Mpi zero(0);
    combine(c, R, zero, c.g.G, someK);
    switch (corner) {
    case Corner::Ordinary:
        return signWith(c, fromHexMpi("C0DE15C0DE"), someK, hash);
    case Corner::U1IsOne:
        return fitKey(c, R, hashValue(c, hash), hash);
    case Corner::U1IsZero:
        return fitKey(c, R, someS, std::string(32, '\0'));
    case Corner::SIsOne:
        return fitKey(c, R, Mpi(1), hash);
    case Corner::RIsNMinusOne:
    case Corner::XOfRAboveN: {
        Mpi x, step(corner == Corner::RIsNMinusOne ? -1 : 1);
        mbedtls_mpi_copy(&x.v, &c.g.N);
        // The first x from n - 1 downwards (or n + 1 upwards) that is a point's.
        for (;;) {
            mbedtls_mpi_add_mpi(&x.v, &x.v, &step.v);
            Point P;
            if (pointWithX(c, P, x))
                return fitKey(c, P, someS, hash);
            if (corner == Corner::RIsNMinusOne)
                return std::nullopt; // only x = n - 1 gives r = n - 1: on P-384 it is a point's, not on P-256
        }
    }
    case Corner::HighBitHash:
        return fitKey(c, R, someS, highBitHash);
    case Corner::SumAtInfinity: {
        // Key -c*G and e = c*r, so u1 = c*u2 and u1*G + u2*Q = 0; r and s are any in range.
        const Mpi factor = fromHexMpi("1234567");
        const Mpi r = fromHexMpi("ABCDEF0123456789");
        Point Q;
        combine(c, Q, zero, c.g.G, negN(c, factor));
        return SignedCase{keyDer(c.g.id, Q.v), hashFor(c, mulN(c, factor, r)), derSignature(r, someS)};
    }
    case Corner::KeyIsG:
        return signWith(c, Mpi(1), someK, hash);
    case Corner::SumIsDoubling: {
        Mpi x;
        mbedtls_mpi_copy(&x.v, &R.v.X);
        return signWith(c, Mpi(1), someK, hashFor(c, modN(c, x)));
    }
    case Corner::KeyMakesDoubling:
        return signWith(c, mulN(c, hashValue(c, hash), invN(c, modN(c, xOf(R)))), someK, hash);
    case Corner::KeyMakesSumZero:
    case Corner::DoublingMissesR: {
        const Mpi r = fromHexMpi("ABCDEF0123456789");
        const Mpi d = mulN(c, hashValue(c, hash), invN(c, r));
        Point Q;
        combine(c, Q, zero, c.g.G, corner == Corner::KeyMakesSumZero ? negN(c, d) : d);
        return SignedCase{keyDer(c.g.id, Q.v), hash, derSignature(r, someS)};
    }
    case Corner::XOfRNearP:
    case Corner::XOfRSmall: {
        Mpi start(1);
        if (corner == Corner::XOfRNearP)
            mbedtls_mpi_sub_int(&start.v, &c.g.P, 1);
        Point P;
        firstPointFrom(c, P, start, corner == Corner::XOfRNearP ? -1 : 1);
        return fitKey(c, P, someS, hash);
    }
    case Corner::RIsXOfRPlusPMinusN: {
        // The first multiple of G from someK on with x < 2n - p, so that r < n.
        Mpi k(someK), bound;
        mbedtls_mpi_add_mpi(&bound.v, &c.g.N, &c.g.N);
        mbedtls_mpi_sub_mpi(&bound.v, &bound.v, &c.g.P);
        Point P;
        for (;; mbedtls_mpi_add_int(&k.v, &k.v, 1)) {
            combine(c, P, zero, c.g.G, k);
            if (mbedtls_mpi_cmp_mpi(&P.v.X, &bound.v) < 0)
                break;
        }
        Mpi r;
        mbedtls_mpi_add_mpi(&r.v, &P.v.X, &c.g.P);
        mbedtls_mpi_sub_mpi(&r.v, &r.v, &c.g.N);
        return fitKeyWithR(c, P, r, someS, hash);
    }
    case Corner::RIsXOfRPlusP: {
        Point P;
        firstPointFrom(c, P, Mpi(1), 1);
        Mpi r;
        mbedtls_mpi_add_mpi(&r.v, &P.v.X, &c.g.P);
        if (mbedtls_mpi_cmp_mpi(&r.v, &c.g.N) >= 0)
            return std::nullopt; // only where n > p
        return fitKeyWithR(c, P, r, someS, hash);
    }
    case Corner::HashReadsAsN: {
        Mpi n;
        mbedtls_mpi_copy(&n.v, &c.g.N);
        return fitKey(c, R, someS, hashFor(c, n));
    }
    }
    return std::nullopt;
}

TEST_P(KeyPointGroupCorner, FastPathSaysValidOnlyWhereMbedTlsDoes) {
    const CornerRow &row = GetParam();
    Curve c(row.curve);
    const std::optional<SignedCase> sc = makeCase(c, row.corner);
    ASSERT_TRUE(sc.has_value());
    ASSERT_FALSE(sc->keyDer.empty());

    const Decisions d = decide(*sc);
    EXPECT_EQ(d.library, row.valid);
    EXPECT_EQ(d.fast, row.fastDecides);
    EXPECT_EQ(d.checker, d.library);

    // The same with s one larger (r one larger where s is n - 1 already): nobody may call that valid.
    SignedCase broken = *sc;
    broken.signature.back() = static_cast<char>(broken.signature.back() + 1);
    const Decisions b = decide(broken);
    EXPECT_FALSE(b.library);
    EXPECT_FALSE(b.fast);
    EXPECT_FALSE(b.checker);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, KeyPointGroupCorner,
    ::testing::Values(
        CornerRow{"P256_ordinary", MBEDTLS_ECP_DP_SECP256R1, Corner::Ordinary, true, true},
        CornerRow{"P384_ordinary", MBEDTLS_ECP_DP_SECP384R1, Corner::Ordinary, true, true},
        CornerRow{"P521_ordinary", MBEDTLS_ECP_DP_SECP521R1, Corner::Ordinary, true, true},
        CornerRow{"P192_ordinary", MBEDTLS_ECP_DP_SECP192R1, Corner::Ordinary, true, true},
        CornerRow{"P224_ordinary", MBEDTLS_ECP_DP_SECP224R1, Corner::Ordinary, true, true},
        CornerRow{"secp256k1_ordinary", MBEDTLS_ECP_DP_SECP256K1, Corner::Ordinary, true, true},
        CornerRow{"brainpoolP256r1_ordinary", MBEDTLS_ECP_DP_BP256R1, Corner::Ordinary, true, true},
        CornerRow{"brainpoolP512r1_ordinary", MBEDTLS_ECP_DP_BP512R1, Corner::Ordinary, true, true},
        CornerRow{"P256_u1_is_one", MBEDTLS_ECP_DP_SECP256R1, Corner::U1IsOne, true, true},
        CornerRow{"secp224k1_u1_is_one", MBEDTLS_ECP_DP_SECP224K1, Corner::U1IsOne, true, true},
        CornerRow{"P256_u1_is_zero", MBEDTLS_ECP_DP_SECP256R1, Corner::U1IsZero, true, false},
        CornerRow{"P521_u1_is_zero", MBEDTLS_ECP_DP_SECP521R1, Corner::U1IsZero, true, false},
        CornerRow{"P256_s_is_one", MBEDTLS_ECP_DP_SECP256R1, Corner::SIsOne, true, true},
        CornerRow{"P384_s_is_one", MBEDTLS_ECP_DP_SECP384R1, Corner::SIsOne, true, true},
        CornerRow{"P384_r_is_n_minus_one", MBEDTLS_ECP_DP_SECP384R1, Corner::RIsNMinusOne, true, true},
        CornerRow{"P256_x_of_R_above_n", MBEDTLS_ECP_DP_SECP256R1, Corner::XOfRAboveN, true, true},
        CornerRow{"secp256k1_x_of_R_above_n", MBEDTLS_ECP_DP_SECP256K1, Corner::XOfRAboveN, true, true},
        CornerRow{"P521_high_bit_hash", MBEDTLS_ECP_DP_SECP521R1, Corner::HighBitHash, true, true},
        CornerRow{"secp224k1_high_bit_hash", MBEDTLS_ECP_DP_SECP224K1, Corner::HighBitHash, true, true},
        CornerRow{"P192_high_bit_hash", MBEDTLS_ECP_DP_SECP192R1, Corner::HighBitHash, true, true},
        CornerRow{"P256_sum_at_infinity", MBEDTLS_ECP_DP_SECP256R1, Corner::SumAtInfinity, false, false},
        CornerRow{"secp224k1_sum_at_infinity", MBEDTLS_ECP_DP_SECP224K1, Corner::SumAtInfinity, false, false},
        CornerRow{"P256_key_is_G", MBEDTLS_ECP_DP_SECP256R1, Corner::KeyIsG, true, true},
        CornerRow{"brainpoolP256r1_key_is_G", MBEDTLS_ECP_DP_BP256R1, Corner::KeyIsG, true, true},
        CornerRow{"P256_sum_is_doubling", MBEDTLS_ECP_DP_SECP256R1, Corner::SumIsDoubling, true, true},
        CornerRow{"secp192k1_ordinary", MBEDTLS_ECP_DP_SECP192K1, Corner::Ordinary, true, true},
        CornerRow{"brainpoolP384r1_ordinary", MBEDTLS_ECP_DP_BP384R1, Corner::Ordinary, true, true},
        CornerRow{"P384_key_makes_doubling", MBEDTLS_ECP_DP_SECP384R1, Corner::KeyMakesDoubling, true, true},
        CornerRow{"P521_key_makes_doubling", MBEDTLS_ECP_DP_SECP521R1, Corner::KeyMakesDoubling, true, true},
        CornerRow{"secp256k1_key_makes_doubling", MBEDTLS_ECP_DP_SECP256K1, Corner::KeyMakesDoubling, true, true},
        CornerRow{"secp224k1_key_makes_doubling", MBEDTLS_ECP_DP_SECP224K1, Corner::KeyMakesDoubling, true, true},
        CornerRow{"brainpoolP384r1_key_makes_doubling", MBEDTLS_ECP_DP_BP384R1, Corner::KeyMakesDoubling, true, true},
        CornerRow{"P384_key_makes_sum_zero", MBEDTLS_ECP_DP_SECP384R1, Corner::KeyMakesSumZero, false, false},
        CornerRow{"P521_key_makes_sum_zero", MBEDTLS_ECP_DP_SECP521R1, Corner::KeyMakesSumZero, false, false},
        CornerRow{"secp256k1_key_makes_sum_zero", MBEDTLS_ECP_DP_SECP256K1, Corner::KeyMakesSumZero, false, false},
        CornerRow{"brainpoolP512r1_key_makes_sum_zero", MBEDTLS_ECP_DP_BP512R1, Corner::KeyMakesSumZero, false, false},
        CornerRow{"P256_doubling_misses_r", MBEDTLS_ECP_DP_SECP256R1, Corner::DoublingMissesR, false, false},
        CornerRow{"secp256k1_doubling_misses_r", MBEDTLS_ECP_DP_SECP256K1, Corner::DoublingMissesR, false, false},
        CornerRow{"brainpoolP512r1_doubling_misses_r", MBEDTLS_ECP_DP_BP512R1, Corner::DoublingMissesR, false, false},
        CornerRow{"P256_x_of_R_near_p", MBEDTLS_ECP_DP_SECP256R1, Corner::XOfRNearP, true, true},
        CornerRow{"P521_x_of_R_near_p", MBEDTLS_ECP_DP_SECP521R1, Corner::XOfRNearP, true, true},
        CornerRow{"secp256k1_x_of_R_near_p", MBEDTLS_ECP_DP_SECP256K1, Corner::XOfRNearP, true, true},
        CornerRow{"secp224k1_x_of_R_near_p", MBEDTLS_ECP_DP_SECP224K1, Corner::XOfRNearP, true, true},
        CornerRow{"brainpoolP384r1_x_of_R_near_p", MBEDTLS_ECP_DP_BP384R1, Corner::XOfRNearP, true, true},
        CornerRow{"P256_x_of_R_small", MBEDTLS_ECP_DP_SECP256R1, Corner::XOfRSmall, true, true},
        CornerRow{"secp256k1_x_of_R_small", MBEDTLS_ECP_DP_SECP256K1, Corner::XOfRSmall, true, true},
        CornerRow{"secp224k1_x_of_R_small", MBEDTLS_ECP_DP_SECP224K1, Corner::XOfRSmall, true, true},
        CornerRow{"P256_r_is_x_of_R_plus_p_minus_n", MBEDTLS_ECP_DP_SECP256R1, Corner::RIsXOfRPlusPMinusN, false,
                  false},
        CornerRow{"secp256k1_r_is_x_of_R_plus_p_minus_n", MBEDTLS_ECP_DP_SECP256K1, Corner::RIsXOfRPlusPMinusN, false,
                  false},
        CornerRow{"brainpoolP256r1_r_is_x_of_R_plus_p_minus_n", MBEDTLS_ECP_DP_BP256R1, Corner::RIsXOfRPlusPMinusN,
                  false, false},
        CornerRow{"P521_r_is_x_of_R_plus_p_minus_n", MBEDTLS_ECP_DP_SECP521R1, Corner::RIsXOfRPlusPMinusN, false,
                  false},
        CornerRow{"secp224k1_r_is_x_of_R_plus_p", MBEDTLS_ECP_DP_SECP224K1, Corner::RIsXOfRPlusP, false, false},
        CornerRow{"P256_hash_reads_as_n", MBEDTLS_ECP_DP_SECP256R1, Corner::HashReadsAsN, true, false},
        CornerRow{"secp224k1_hash_reads_as_n", MBEDTLS_ECP_DP_SECP224K1, Corner::HashReadsAsN, true, false}),
    [](const ::testing::TestParamInfo<CornerRow> &info) { return std::string(info.param.name); });

// Every ECDSA vector of the public suite, whatever its message (the hash is taken here, so no line format
// limits it) and whatever the suite's verdict: the fast path says valid exactly where mbed TLS does.
TEST(KeyPointGroupWycheproof, FastPathDecidesAsMbedTls) {
    for (const char *name :
         {"ecdsa_secp192r1_sha256_test.json", "ecdsa_secp224r1_sha256_test.json", "ecdsa_secp256r1_sha256_test.json",
          "ecdsa_secp384r1_sha256_test.json", "ecdsa_secp192k1_sha256_test.json", "ecdsa_secp224k1_sha256_test.json",
          "ecdsa_secp256k1_sha256_test.json", "ecdsa_brainpoolP256r1_sha256_test.json"}) {
        SCOPED_TRACE(name);
        const nlohmann::json suite = nlohmann::json::parse(readFile(testDataDir() + "/wycheproof/" + name));
        int valid = 0;
        for (const auto &group : suite.at("testGroups")) {
            const std::string keyDerBytes = sealsign::fromHex(group.at("publicKeyDer").get<std::string>());
            for (const auto &test : group.at("tests")) {
                const SignedCase sc{keyDerBytes, sha256(sealsign::fromHex(test.at("msg").get<std::string>())),
                                    sealsign::fromHex(test.at("sig").get<std::string>())};
                const Decisions d = decide(sc);
                EXPECT_EQ(d.fast, d.library) << "tcId " << test.at("tcId").get<int>();
                EXPECT_EQ(d.checker, d.library) << "tcId " << test.at("tcId").get<int>();
                valid += d.library;
            }
        }
        EXPECT_GT(valid, 0);
    }
}

} // namespace
