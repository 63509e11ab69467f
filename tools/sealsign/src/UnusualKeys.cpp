/*
 * Builds SubjectPublicKeyInfo blobs, returned as base64, that state a test key in less common
 * ways: with the whole curve written out as explicit parameters, or under the ECDH algorithm
 * identifier. Both routes take the group and public point from the key's own DER through
 * loadPublicKey, and finish in subjectPublicKeyInfo and rawDerToBase64. In the explicit form one
 * domain parameter can be altered while the public point stays as it is. The mbed TLS values sit
 * in scope-bound owners, so they are freed even when a checkMbed in the middle throws.
 */
#include "sealsign/UnusualKeys.h"

#include "sealsign/Encoding.h"
#include "sealsign/TestKey.h"

#include "CurveIds.h"
#include "Der.h"
#include "MbedCheck.h"
#include "PkContext.h"

#include <mbedtls/ecp.h>
#include <mbedtls/oid.h>
#include <mbedtls/pk.h>

#include <stdexcept>

namespace sealsign {

namespace {

// Owns one mbedtls_mpi for the length of a scope.
class Mpi {
public:
    Mpi() { mbedtls_mpi_init(&m_value); }
    ~Mpi() { mbedtls_mpi_free(&m_value); }
    // An mbedtls_mpi points to its limbs on the heap, so a member-wise copy would make two
    // destructors free the same memory.
    Mpi(const Mpi &) = delete;
    Mpi &operator=(const Mpi &) = delete;

    mbedtls_mpi *get() { return &m_value; }

private:
    mbedtls_mpi m_value;
};

// Owns one mbedtls_ecp_point for the length of a scope.
class Point {
public:
    Point() { mbedtls_ecp_point_init(&m_value); }
    ~Point() { mbedtls_ecp_point_free(&m_value); }
    Point(const Point &) = delete;
    Point &operator=(const Point &) = delete;

    mbedtls_ecp_point *get() { return &m_value; }

private:
    mbedtls_ecp_point m_value;
};

// Encoded OIDs are binary, so the length must travel with the pointer: secp384r1 is 2B 81 04 00
// 22, and a strlen would stop after three bytes.
std::string_view oidView(const char *oid, std::size_t length) {
    return std::string_view(oid, length);
}

// For a 256-bit curve this gives 65 bytes uncompressed (04, X, Y) or 33 compressed (02 or 03 for
// the parity of Y, then X).
std::string pointBytes(const mbedtls_ecp_group &group, const mbedtls_ecp_point &point, int format) {
    unsigned char buffer[MBEDTLS_ECP_MAX_PT_LEN];
    std::size_t length = 0;
    detail::checkMbed(mbedtls_ecp_point_write_binary(&group, &point, format, &length, buffer, sizeof buffer),
                      "mbedtls_ecp_point_write_binary");
    return std::string(reinterpret_cast<const char *>(buffer), length);
}

std::string namedCurveOid(mbedtls_ecp_group_id group) {
    const char *oid = nullptr;
    std::size_t length = 0;
    detail::checkMbed(mbedtls_oid_get_oid_by_ec_grp(group, &oid, &length), "mbedtls_oid_get_oid_by_ec_grp");
    return detail::derOid(oidView(oid, length));
}

// Parses the test key's own SPKI back, which hands us its group and public point through the public API.
void loadPublicKey(KeyKind curve, detail::PkContext &pk) {
    // Must come first: the callers use mbedtls_pk_ec on the result, which is only meaningful for
    // an EC context.
    if (!isEllipticCurve(curve)) {
        throw std::invalid_argument("sealsign: " + keyKindName(curve) + " is not an elliptic curve");
    }
    const std::string der = TestKey::load(curve).publicKeyDer();
    detail::checkMbed(
        mbedtls_pk_parse_public_key(pk.get(), reinterpret_cast<const unsigned char *>(der.data()), der.size()),
        "mbedtls_pk_parse_public_key");
}

std::string subjectPublicKeyInfo(std::string_view algorithmOid, std::string_view parameters,
                                 std::string_view publicPoint) {
    // The views in the braces point into temporaries that live until the end of the full
    // expression, and derSequence returns a string of its own.
    const std::string algorithm = detail::derSequence({detail::derOid(algorithmOid), parameters});
    return detail::derSequence({algorithm, detail::derBitString(publicPoint)});
}

} // namespace

std::string explicitParametersKeyBase64(KeyKind curve, bool compressedGenerator) {
    ExplicitParameters form;
    form.compressedGenerator = compressedGenerator;
    return explicitParametersKeyBase64(curve, form);
}

std::string explicitParametersKeyBase64(KeyKind curve, const ExplicitParameters &form) {
    detail::PkContext pk;
    loadPublicKey(curve, pk);
    // A reference into pk, so pk has to outlive every use of key and group below.
    const mbedtls_ecp_keypair &key = *mbedtls_pk_ec(*pk.get());
    const mbedtls_ecp_group &group = key.grp;
    // Taken from the true prime, so an altered p does not change the width of the coefficients.
    const std::size_t fieldSize = mbedtls_mpi_size(&group.P);
    const ParameterChange change = form.change;

    Mpi p;
    detail::checkMbed(mbedtls_mpi_add_int(p.get(), &group.P, change == ParameterChange::Prime ? 2 : 0),
                      "mbedtls_mpi_add_int");
    // mbed TLS leaves A unset for the curves with a = -3 and takes that shortcut in its arithmetic; written out,
    // the coefficient is p - 3.
    Mpi a;
    if (group.A.p == nullptr) {
        detail::checkMbed(mbedtls_mpi_sub_int(a.get(), &group.P, 3), "mbedtls_mpi_sub_int");
    } else {
        detail::checkMbed(mbedtls_mpi_copy(a.get(), &group.A), "mbedtls_mpi_copy");
    }
    // The change is applied after the a = -3 case is resolved, so there an altered a reads p - 2.
    detail::checkMbed(mbedtls_mpi_add_int(a.get(), a.get(), change == ParameterChange::A ? 1 : 0),
                      "mbedtls_mpi_add_int");
    Mpi b;
    detail::checkMbed(mbedtls_mpi_add_int(b.get(), &group.B, change == ParameterChange::B ? 1 : 0),
                      "mbedtls_mpi_add_int");
    Mpi n;
    detail::checkMbed(mbedtls_mpi_add_int(n.get(), &group.N, change == ParameterChange::Order ? 2 : 0),
                      "mbedtls_mpi_add_int");
    Point generator;
    detail::checkMbed(mbedtls_ecp_copy(generator.get(), &group.G), "mbedtls_ecp_copy");
    if (change == ParameterChange::Generator) {
        // Replacing Y by p - Y gives the negated base point, which still lies on the curve; in
        // compressed form only the leading 02 or 03 differs.
        detail::checkMbed(mbedtls_mpi_sub_mpi(&generator.get()->Y, &group.P, &group.G.Y), "mbedtls_mpi_sub_mpi");
    }

    const std::string fieldId =
        detail::derSequence({detail::derOid(oidView(MBEDTLS_OID_ANSI_X9_62_PRIME_FIELD,
                                                    MBEDTLS_OID_SIZE(MBEDTLS_OID_ANSI_X9_62_PRIME_FIELD))),
                             detail::derInteger(*p.get())});
    // Any fixed bytes: a seed is not part of the curve.
    const std::string seed = form.withSeed ? detail::derBitString(std::string(20, '\x5A')) : std::string();
    // The coefficients are octet strings of full field width, leading zeros included. Without a
    // seed the third part is empty and adds nothing to the sequence.
    const std::string curveCoefficients =
        detail::derSequence({detail::derOctetString(detail::mpiBytes(*a.get(), fieldSize)),
                             detail::derOctetString(detail::mpiBytes(*b.get(), fieldSize)), seed});
    const int generatorFormat = form.compressedGenerator ? MBEDTLS_ECP_PF_COMPRESSED : MBEDTLS_ECP_PF_UNCOMPRESSED;
    const std::string cofactor =
        form.withCofactor ? detail::derSmallInteger(change == ParameterChange::Cofactor ? 2 : 1) : std::string();
    const std::string parameters = detail::derSequence({
        detail::derSmallInteger(1),
        fieldId,
        curveCoefficients,
        detail::derOctetString(pointBytes(group, *generator.get(), generatorFormat)),
        detail::derInteger(*n.get()),
        cofactor,
    });

    const std::string_view algorithm =
        form.keyAgreement ? oidView(MBEDTLS_OID_EC_ALG_ECDH, MBEDTLS_OID_SIZE(MBEDTLS_OID_EC_ALG_ECDH))
                          : oidView(MBEDTLS_OID_EC_ALG_UNRESTRICTED, MBEDTLS_OID_SIZE(MBEDTLS_OID_EC_ALG_UNRESTRICTED));
    // The key's own point is written uncompressed whatever the form says; compressedGenerator
    // affects the base point alone.
    const std::string spki =
        subjectPublicKeyInfo(algorithm, parameters, pointBytes(group, key.Q, MBEDTLS_ECP_PF_UNCOMPRESSED));
    return rawDerToBase64(spki);
}

// Keeps the curve named by its OID, so only the algorithm identifier sets this key apart from one
// marked for unrestricted use.
std::string ecdhKeyBase64(KeyKind curve) {
    detail::PkContext pk;
    loadPublicKey(curve, pk);
    const mbedtls_ecp_keypair &key = *mbedtls_pk_ec(*pk.get());
    const std::string spki =
        subjectPublicKeyInfo(oidView(MBEDTLS_OID_EC_ALG_ECDH, MBEDTLS_OID_SIZE(MBEDTLS_OID_EC_ALG_ECDH)),
                             namedCurveOid(key.grp.id), pointBytes(key.grp, key.Q, MBEDTLS_ECP_PF_UNCOMPRESSED));
    return rawDerToBase64(spki);
}

} // namespace sealsign
