#include "keyinfo/KeyDescription.h"

#include "keyinfo/KeyBase64.h"
#include "keyinfo/KeyFingerprint.h"
#include "keyinfo/KeyParseCode.h"
#include "keyinfo/PkContext.h"

#include "public_key.h"

#include <mbedtls/asn1.h>
#include <mbedtls/ecp.h>
#include <mbedtls/pk.h>

namespace logcheck {

namespace {

// mbed TLS 2.28 also takes a bare PKCS#1 RSAPublicKey as DER, which the verifier (reading a "PUBLIC KEY" block)
// refuses. A SubjectPublicKeyInfo starts with a SEQUENCE holding the AlgorithmIdentifier SEQUENCE, an
// RSAPublicKey with a SEQUENCE holding an INTEGER; only the first is a log key.
bool startsAsSubjectPublicKeyInfo(std::string_view der) {
    auto *p = reinterpret_cast<unsigned char *>(const_cast<char *>(der.data()));
    const unsigned char *end = p + der.size();
    std::size_t length = 0;
    if (mbedtls_asn1_get_tag(&p, end, &length, MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE) != 0)
        return false;
    return p < end && *p == (MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE);
}

std::optional<std::string> ecKind(mbedtls_pk_context *pk, bool keyAgreementOnly) {
    const mbedtls_ecp_curve_info *curve = mbedtls_ecp_curve_info_from_grp_id(mbedtls_pk_ec(*pk)->grp.id);
    if (curve == nullptr)
        return std::nullopt;
    std::string kind = "EC " + std::string(curve->name);
    if (keyAgreementOnly)
        kind += " (key agreement only)";
    return kind;
}

} // namespace

std::optional<KeyDescription> describeKeyDer(std::string_view der) {
    if (der.empty() || !startsAsSubjectPublicKeyInfo(der))
        return std::nullopt;

    // The exact length marks the input as DER (a PEM text would count its terminating zero), and on that path
    // mbed TLS refuses bytes after the key.
    PkContext pk;
    if (pubkey::parse_public_key(pk.get(), reinterpret_cast<const unsigned char *>(der.data()), der.size()) != 0)
        return std::nullopt;

    std::optional<std::string> kind;
    switch (mbedtls_pk_get_type(pk.get())) {
    case MBEDTLS_PK_RSA:
        kind = "RSA " + std::to_string(mbedtls_pk_get_bitlen(pk.get())) + " bit";
        break;
    case MBEDTLS_PK_ECKEY:
        kind = ecKind(pk.get(), false);
        break;
    case MBEDTLS_PK_ECKEY_DH:
        kind = ecKind(pk.get(), true);
        break;
    default:
        // Parsing yields no other type; a key the window cannot name is no key it can show.
        break;
    }
    if (!kind)
        return std::nullopt;
    return KeyDescription{*kind, keyFingerprint(der), std::string(der)};
}

std::optional<KeyDescription> describeKeyLine(std::string_view keyLine) {
    const VerifierKey key = verifierKey(keyLine);
    if (key.parseCode != 0 || key.der.empty())
        return std::nullopt;
    // A key field that is exactly its key is described as it stands (the fingerprint of the bytes on the
    // charger's label); any other is described as the verifier read it.
    if (key.exact)
        if (const std::optional<std::string> der = decodeBase64(verifierKeyField(keyLine)))
            return describeKeyDer(*der);
    return describeKeyDer(key.der);
}

} // namespace logcheck
