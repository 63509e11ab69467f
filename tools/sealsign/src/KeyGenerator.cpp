/*
 * Generates a private key from a seed text and returns it as PEM; the random bytes depend only on
 * that text and the key kind.
 */
#include "sealsign/KeyGenerator.h"

#include "CurveIds.h"
#include "DeterministicRandom.h"
#include "MbedCheck.h"
#include "PkContext.h"

#include <cstring>

namespace sealsign {

std::string generatePrivateKeyPem(KeyKind kind, std::string_view seedText) {
    // The kind's name is part of the personalization, so one seed text gives each kind its own
    // random stream.
    detail::DeterministicRandom random(seedText, "sealsign genkey " + keyKindName(kind));
    detail::PkContext pk;
    const mbedtls_ecp_group_id group = detail::ecpGroupId(kind);
    // No curve group means RSA, made with 2048 bits and the public exponent 65537.
    if (group == MBEDTLS_ECP_DP_NONE) {
        detail::checkMbed(mbedtls_pk_setup(pk.get(), mbedtls_pk_info_from_type(MBEDTLS_PK_RSA)), "mbedtls_pk_setup");
        detail::checkMbed(mbedtls_rsa_gen_key(mbedtls_pk_rsa(*pk.get()), &detail::DeterministicRandom::generate,
                                              random.state(), 2048, 65537),
                          "mbedtls_rsa_gen_key");
    } else {
        detail::checkMbed(mbedtls_pk_setup(pk.get(), mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY)), "mbedtls_pk_setup");
        detail::checkMbed(mbedtls_ecp_gen_key(group, mbedtls_pk_ec(*pk.get()), &detail::DeterministicRandom::generate,
                                              random.state()),
                          "mbedtls_ecp_gen_key");
    }
    std::string pem(16000, '\0');
    detail::checkMbed(mbedtls_pk_write_key_pem(pk.get(), reinterpret_cast<unsigned char *>(pem.data()), pem.size()),
                      "mbedtls_pk_write_key_pem");
    // mbed TLS ends the PEM text with a NUL inside the larger buffer, so everything from there on
    // is cut off.
    pem.resize(std::strlen(pem.c_str()));
    return pem;
}

} // namespace sealsign
