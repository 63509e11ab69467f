#include "public_key.h"

#include "specified_curve.h"

#include <mbedtls/asn1.h>
#include <mbedtls/ecp.h>
#include <mbedtls/pem.h>

#include <vector>

namespace pubkey {

namespace {

class pem_context {
public:
    pem_context() { mbedtls_pem_init(&m_pem); }
    ~pem_context() { mbedtls_pem_free(&m_pem); }
    pem_context(const pem_context &) = delete;
    pem_context &operator=(const pem_context &) = delete;
    mbedtls_pem_context *get() { return &m_pem; }

private:
    mbedtls_pem_context m_pem;
};

// DER input: mbed TLS 2.28 first tries it as a bare RSAPublicKey, which refuses a SEQUENCE that does not end
// exactly where the input ends (and so the whole input), and reads a SubjectPublicKeyInfo only after that.
specified_key der_key(const unsigned char *der, std::size_t length) {
    unsigned char *p = const_cast<unsigned char *>(der);
    std::size_t contents = 0;
    if (mbedtls_asn1_get_tag(&p, der + length, &contents, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE) != 0 ||
        p + contents != der + length)
        return {};
    return read_specified_key(der, length);
}

// The SubjectPublicKeyInfo mbed TLS reads the key from, as read_specified_key sees it. mbed TLS 2.28 reads a
// text that ends in its terminating zero as PEM: first an "RSA PUBLIC KEY" block, which holds no EC key, then a
// "PUBLIC KEY" block, whose contents it reads as the SubjectPublicKeyInfo up to that structure's end; a text with
// neither block, and anything not zero-terminated, it reads as DER. The same blocks are looked for here, in the
// same order.
specified_key read_key(const unsigned char *key, std::size_t key_length) {
    if (key_length == 0)
        return {};
    if (key[key_length - 1] != '\0')
        return der_key(key, key_length);

    std::size_t used = 0;
    {
        pem_context rsa;
        if (mbedtls_pem_read_buffer(rsa.get(), "-----BEGIN RSA PUBLIC KEY-----", "-----END RSA PUBLIC KEY-----", key,
                                    nullptr, 0, &used) != MBEDTLS_ERR_PEM_NO_HEADER_FOOTER_PRESENT)
            return {};
    }
    pem_context pem;
    const int ret = mbedtls_pem_read_buffer(pem.get(), "-----BEGIN PUBLIC KEY-----", "-----END PUBLIC KEY-----", key,
                                            nullptr, 0, &used);
    if (ret == 0)
        return read_specified_key(pem.get()->buf, pem.get()->buflen);
    if (ret != MBEDTLS_ERR_PEM_NO_HEADER_FOOTER_PRESENT)
        return {};
    return der_key(key, key_length);
}

} // namespace

int parse_public_key(mbedtls_pk_context *ctx, const unsigned char *key, std::size_t key_length) {
    const int ret = mbedtls_pk_parse_public_key(ctx, key, key_length);
    specified_key read = read_key(key, key_length);
    if (!read.explicit_parameters)
        return ret;
    // Explicit parameters are judged here alone, the same for either encoding of the base point: mbed TLS 2.28
    // takes some that are no known curve (it does not look at the cofactor, for one) and misses others that are.
    if (ret == 0) {
        mbedtls_pk_free(ctx);
        mbedtls_pk_init(ctx);
    }
    if (read.named.empty())
        return ret != 0 ? ret : MBEDTLS_ERR_ECP_FEATURE_UNAVAILABLE;
    // The SubjectPublicKeyInfo alone, as mbed TLS reads the contents of a PEM block; on failure it leaves
    // nothing in the context, as mbedtls_pk_parse_public_key does.
    unsigned char *p = read.named.data();
    return mbedtls_pk_parse_subpubkey(&p, read.named.data() + read.named.size(), ctx);
}

} // namespace pubkey
