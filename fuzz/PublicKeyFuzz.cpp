// Reading a public key against mbed TLS's own reading. The input is a key as DER, read as it stands and as the
// PEM text the verifier makes of its base64. A key whose parameters are not explicit must be read exactly as
// mbed TLS reads it (the same code, the same key); one with explicit parameters is read as a curve only when
// they name it, and then as the named form of the key. The parameters are also read on their own, from the
// whole input, which must stay inside it.

#include "public_key.h"
#include "specified_curve.h"

#include <mbedtls/base64.h>
#include <mbedtls/ecp.h>
#include <mbedtls/pk.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Pk {
public:
    Pk() { mbedtls_pk_init(&m_pk); }
    ~Pk() { mbedtls_pk_free(&m_pk); }
    Pk(const Pk &) = delete;
    Pk &operator=(const Pk &) = delete;
    mbedtls_pk_context *get() { return &m_pk; }

private:
    mbedtls_pk_context m_pk;
};

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The same key: type, and the modulus and exponent or the curve and point.
bool sameKey(mbedtls_pk_context *a, mbedtls_pk_context *b) {
    if (mbedtls_pk_get_type(a) != mbedtls_pk_get_type(b))
        return false;
    switch (mbedtls_pk_get_type(a)) {
    case MBEDTLS_PK_RSA:
        return mbedtls_mpi_cmp_mpi(&mbedtls_pk_rsa(*a)->N, &mbedtls_pk_rsa(*b)->N) == 0 &&
               mbedtls_mpi_cmp_mpi(&mbedtls_pk_rsa(*a)->E, &mbedtls_pk_rsa(*b)->E) == 0;
    case MBEDTLS_PK_ECKEY:
    case MBEDTLS_PK_ECKEY_DH:
        return mbedtls_pk_ec(*a)->grp.id == mbedtls_pk_ec(*b)->grp.id &&
               mbedtls_ecp_point_cmp(&mbedtls_pk_ec(*a)->Q, &mbedtls_pk_ec(*b)->Q) == 0;
    default:
        return false;
    }
}

void check(const unsigned char *key, std::size_t length, const unsigned char *der, std::size_t derLength) {
    Pk own;
    Pk read;
    const int ownCode = mbedtls_pk_parse_public_key(own.get(), key, length);
    const int code = pubkey::parse_public_key(read.get(), key, length);
    const pubkey::specified_key specified = pubkey::read_specified_key(der, derLength);
    if (code != 0 && mbedtls_pk_get_type(read.get()) != MBEDTLS_PK_NONE)
        fail("a key that was refused left something in the context");
    const bool asMbedTls = code == ownCode && (code != 0 || sameKey(own.get(), read.get()));
    if (!asMbedTls && !specified.explicit_parameters)
        fail("a key without explicit parameters was read otherwise than mbed TLS reads it");
    if (code == 0 && specified.explicit_parameters) {
        if (specified.named.empty())
            fail("explicit parameters that name no curve were read as a key");
        Pk named;
        std::vector<unsigned char> bytes = specified.named;
        if (mbedtls_pk_parse_public_key(named.get(), bytes.data(), bytes.size()) != 0 ||
            !sameKey(named.get(), read.get()))
            fail("explicit parameters were read otherwise than the key with the curve named");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    (void)pubkey::specified_domain_curve(data, size);

    // As DER: an empty input is no key, and mbed TLS asks for at least one byte.
    if (size > 0)
        check(data, size, data, size);

    // As the verifier's PEM text of the key field, base64 on one line, the terminating zero counted.
    std::size_t base64Length = 0;
    (void)mbedtls_base64_encode(nullptr, 0, &base64Length, data, size);
    std::string pem = "-----BEGIN PUBLIC KEY-----\r\n";
    const std::size_t at = pem.size();
    pem.resize(at + base64Length);
    std::size_t written = 0;
    if (mbedtls_base64_encode(reinterpret_cast<unsigned char *>(pem.data() + at), base64Length, &written, data, size) !=
        0)
        fail("base64 of the input");
    pem.resize(at + written);
    pem += "\r\n-----END PUBLIC KEY-----\r\n";
    check(reinterpret_cast<const unsigned char *>(pem.c_str()), pem.size() + 1, data, size);
    return 0;
}
