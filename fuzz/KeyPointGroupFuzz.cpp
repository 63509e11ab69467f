// The verifier's shortcut for EC keys (a group with the key's point as generator) as an oracle against mbed TLS,
// both ways: it aborts when the shortcut calls a signature valid that mbedtls_pk_verify does not, when it leaves a
// signature alone that mbed TLS accepts (other than the one case it hands over, a hash that reads as 0 mod n), and
// when the verifier's decision (the shortcut, else mbed TLS's own ECDSA check on the kept key) differs from
// mbedtls_pk_verify's.
//
// Byte 0: the curve (its value modulo the number of curves with ECDSA) and, in bit 7, the kind of input.
// Bytes 1 to 66: the private key d (reduced mod n; 0 becomes 1), so every key is a valid point of the curve.
// Bytes 67 to 98: the hash.
// The rest: with bit 7 clear, mutations of a valid signature that d makes of the hash, each three bytes
// (position, value, what: 0 xor the byte, 1 cut the signature there, 2 insert the value there, 3 flip a hash
// bit); with bit 7 set, the signature bytes themselves.

#include "key_point_group.h"

#include <mbedtls/asn1write.h>
#include <mbedtls/ecdsa.h>
#include <mbedtls/pk.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const mbedtls_ecp_group_id curves[] = {
    MBEDTLS_ECP_DP_SECP192R1, MBEDTLS_ECP_DP_SECP224R1, MBEDTLS_ECP_DP_SECP256R1, MBEDTLS_ECP_DP_SECP384R1,
    MBEDTLS_ECP_DP_SECP521R1, MBEDTLS_ECP_DP_SECP192K1, MBEDTLS_ECP_DP_SECP224K1, MBEDTLS_ECP_DP_SECP256K1,
    MBEDTLS_ECP_DP_BP256R1,   MBEDTLS_ECP_DP_BP384R1,   MBEDTLS_ECP_DP_BP512R1,
};

int counterBytes(void *state, unsigned char *out, std::size_t length) {
    auto &counter = *static_cast<std::uint64_t *>(state);
    for (std::size_t i = 0; i < length; ++i) {
        counter = counter * 6364136223846793005u + 1442695040888963407u;
        out[i] = static_cast<unsigned char>(counter >> 56);
    }
    return 0;
}

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "setup failed: %s\n", what);
        std::abort();
    }
}

std::vector<unsigned char> derSignature(const mbedtls_mpi &r, const mbedtls_mpi &s) {
    unsigned char buffer[300];
    unsigned char *p = buffer + sizeof buffer;
    int length = mbedtls_asn1_write_mpi(&p, buffer, &s);
    length += mbedtls_asn1_write_mpi(&p, buffer, &r);
    length += mbedtls_asn1_write_len(&p, buffer, static_cast<std::size_t>(length));
    length += mbedtls_asn1_write_tag(&p, buffer, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE);
    return std::vector<unsigned char>(p, p + length);
}

// The hash as ECDSA reads it (its first bytes up to n's byte length, shifted to n's bit length) is 0 mod n: the
// shortcut leaves that case (u1 = 0) to mbed TLS.
bool hashIsZeroModN(const mbedtls_ecp_group &group, const unsigned char *hash) {
    mbedtls_mpi e;
    mbedtls_mpi_init(&e);
    const std::size_t nBytes = (group.nbits + 7) / 8;
    const std::size_t use = nBytes < 32 ? nBytes : 32;
    check(mbedtls_mpi_read_binary(&e, hash, use) == 0, "e");
    if (use * 8 > group.nbits)
        check(mbedtls_mpi_shift_r(&e, use * 8 - group.nbits) == 0, "e shift");
    check(mbedtls_mpi_mod_mpi(&e, &e, &group.N) == 0, "e mod n");
    const bool zero = mbedtls_mpi_cmp_int(&e, 0) == 0;
    mbedtls_mpi_free(&e);
    return zero;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    constexpr std::size_t keyBytes = 66, hashAt = 1 + keyBytes, restAt = hashAt + 32;
    if (size < restAt)
        return 0;
    const mbedtls_ecp_group_id curve = curves[(data[0] & 0x7f) % (sizeof curves / sizeof curves[0])];
    const bool rawSignature = data[0] & 0x80;
    unsigned char hash[32];
    std::memcpy(hash, data + hashAt, sizeof hash);

    mbedtls_pk_context pk;
    mbedtls_pk_init(&pk);
    check(mbedtls_pk_setup(&pk, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY)) == 0, "pk_setup");
    mbedtls_ecp_keypair &key = *mbedtls_pk_ec(pk);
    check(mbedtls_ecp_group_load(&key.grp, curve) == 0, "group_load");
    const std::size_t nBytes = (key.grp.nbits + 7) / 8;
    check(mbedtls_mpi_read_binary(&key.d, data + 1, nBytes < keyBytes ? nBytes : keyBytes) == 0, "d");
    check(mbedtls_mpi_mod_mpi(&key.d, &key.d, &key.grp.N) == 0, "d mod n");
    if (mbedtls_mpi_cmp_int(&key.d, 0) == 0)
        check(mbedtls_mpi_lset(&key.d, 1) == 0, "d = 1");
    std::uint64_t counter = size;
    check(mbedtls_ecp_mul(&key.grp, &key.Q, &key.d, &key.grp.G, counterBytes, &counter) == 0, "Q");

    std::vector<unsigned char> signature;
    if (rawSignature) {
        signature.assign(data + restAt, data + size);
    } else {
        mbedtls_mpi r, s;
        mbedtls_mpi_init(&r);
        mbedtls_mpi_init(&s);
        check(mbedtls_ecdsa_sign(&key.grp, &r, &s, &key.d, hash, sizeof hash, counterBytes, &counter) == 0, "sign");
        signature = derSignature(r, s);
        mbedtls_mpi_free(&s);
        mbedtls_mpi_free(&r);
        for (std::size_t at = restAt; at + 3 <= size; at += 3) {
            const std::size_t position = data[at] % (signature.size() + 1);
            const unsigned char value = data[at + 1];
            switch (data[at + 2] % 4) {
            case 0:
                if (position < signature.size())
                    signature[position] ^= value;
                break;
            case 1:
                signature.resize(position);
                break;
            case 2:
                signature.insert(signature.begin() + static_cast<std::ptrdiff_t>(position), value);
                break;
            default:
                hash[value % 32] ^= static_cast<unsigned char>(1u << (data[at] % 8));
                break;
            }
        }
    }

    const unsigned char *sig = signature.empty() ? hash : signature.data(); // never a null pointer
    const bool library = mbedtls_pk_verify(&pk, MBEDTLS_MD_SHA256, hash, 0, sig, signature.size()) == 0;

    mbedtls_ecdsa_context ecdsa;
    mbedtls_ecdsa_init(&ecdsa);
    check(mbedtls_ecdsa_from_keypair(&ecdsa, &key) == 0, "ecdsa_from_keypair");
    sealcheck::key_point_group group;
    check(group.build(key), "key_point_group");
    const bool handedOver = hashIsZeroModN(key.grp, hash);
    // Twice: first with tables made on the way, then with the kept ones.
    for (int round = 0; round < 2; ++round) {
        const bool shortcut = group.verifies(ecdsa.grp, hash, sizeof hash, sig, signature.size());
        if (shortcut && !library) {
            std::fprintf(stderr, "the key's group calls a signature valid that mbed TLS rejects (round %d)\n", round);
            std::abort();
        }
        if (!shortcut && library && !handedOver) {
            std::fprintf(stderr, "the key's group leaves a signature alone that mbed TLS accepts (round %d)\n", round);
            std::abort();
        }
        const bool verifier =
            shortcut || mbedtls_ecdsa_read_signature(&ecdsa, hash, sizeof hash, sig, signature.size()) == 0;
        if (verifier != library) {
            std::fprintf(stderr, "the verifier's decision %d differs from mbedtls_pk_verify's %d (round %d)\n",
                         verifier, library, round);
            std::abort();
        }
    }
    mbedtls_ecdsa_free(&ecdsa);
    mbedtls_pk_free(&pk);
    return 0;
}
