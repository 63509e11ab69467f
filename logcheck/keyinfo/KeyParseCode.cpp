#include "keyinfo/KeyParseCode.h"

#include "keyinfo/KeyBase64.h"
#include "keyinfo/PkContext.h"

#include "public_key.h"
#include "verifier_exchange.h"

#include <mbedtls/asn1.h>
#include <mbedtls/ecp.h>
#include <mbedtls/pk.h>

#include <array>

namespace logcheck {

namespace {

std::string writtenDer(mbedtls_pk_context *pk) {
    // Room for the largest RSA modulus mbed TLS handles.
    std::array<unsigned char, 4096> buffer{};
    const int length = mbedtls_pk_write_pubkey_der(pk, buffer.data(), buffer.size());
    if (length <= 0)
        return {};
    return std::string(reinterpret_cast<const char *>(buffer.data() + buffer.size() - length),
                       static_cast<std::size_t>(length));
}

// The key as mbed TLS writes it back, the same bytes for every text that reads as the same key; empty when it
// cannot be written. mbed TLS 2.28 writes no id-ecDH key, so such a key is written as the same point on the same
// curve under id-ecPublicKey; callers compare the key types too.
std::string writtenBack(mbedtls_pk_context *pk) {
    if (mbedtls_pk_get_type(pk) != MBEDTLS_PK_ECKEY_DH)
        return writtenDer(pk);
    PkContext same;
    if (mbedtls_pk_setup(same.get(), mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY)) != 0)
        return {};
    const mbedtls_ecp_keypair *from = mbedtls_pk_ec(*pk);
    mbedtls_ecp_keypair *to = mbedtls_pk_ec(*same.get());
    if (mbedtls_ecp_group_copy(&to->grp, &from->grp) != 0 || mbedtls_ecp_copy(&to->Q, &from->Q) != 0)
        return {};
    return writtenDer(same.get());
}

// One DER SEQUENCE and no byte after it: what a SubjectPublicKeyInfo is, and what mbed TLS reads no further than.
bool isOneDerSequence(const std::string &bytes) {
    auto *p = reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.data()));
    const unsigned char *end = p + bytes.size();
    std::size_t length = 0;
    if (mbedtls_asn1_get_tag(&p, end, &length, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE) != 0)
        return false;
    return p + length == end;
}

} // namespace

std::string_view verifierKeyField(std::string_view keyLine) {
    std::string_view text = keyLine.substr(0, keyLine.find('\0'));
    while (!text.empty() && exchange::is_c_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && text.front() == ',')
        text.remove_prefix(1);
    return text.substr(0, text.find(','));
}

VerifierKey verifierKey(std::string_view keyLine) {
    const std::string_view field = verifierKeyField(keyLine);
    const std::string pem = exchange::pem_text(field);

    VerifierKey key;
    PkContext read;
    // The length counts the closing zero, as mbed TLS asks of PEM text.
    key.parseCode =
        pubkey::parse_public_key(read.get(), reinterpret_cast<const unsigned char *>(pem.c_str()), pem.size() + 1);
    if (key.parseCode != 0)
        return key;
    key.der = writtenBack(read.get());

    const std::optional<std::string> bytes = decodeBase64(field);
    if (!bytes || !isOneDerSequence(*bytes))
        return key;
    PkContext own;
    if (pubkey::parse_public_key(own.get(), reinterpret_cast<const unsigned char *>(bytes->data()), bytes->size()) != 0)
        return key;
    key.exact = !key.der.empty() && mbedtls_pk_get_type(own.get()) == mbedtls_pk_get_type(read.get()) &&
                writtenBack(own.get()) == key.der;
    return key;
}

} // namespace logcheck
