/*
 * Keeps one table that ties each key kind to its name and mbed TLS curve group, and answers the
 * lookups from it. A new kind needs a row there to be listed, named and found.
 */
#include "sealsign/KeyKind.h"

#include "CurveIds.h"

#include <array>

namespace sealsign {

namespace {

struct KeyKindInfo {
    KeyKind kind;
    const char *name;
    mbedtls_ecp_group_id group;
};

// The row order is the order of allKeyKinds(). The size must match the number of rows: if it is
// larger, the spare rows are zero-filled with a null name, which the name lookup cannot compare.
constexpr std::array<KeyKindInfo, 12> kKeyKinds = {{
    {KeyKind::Rsa2048, "rsa2048", MBEDTLS_ECP_DP_NONE},
    {KeyKind::Secp192r1, "secp192r1", MBEDTLS_ECP_DP_SECP192R1},
    {KeyKind::Secp224r1, "secp224r1", MBEDTLS_ECP_DP_SECP224R1},
    {KeyKind::Secp256r1, "secp256r1", MBEDTLS_ECP_DP_SECP256R1},
    {KeyKind::Secp384r1, "secp384r1", MBEDTLS_ECP_DP_SECP384R1},
    {KeyKind::Secp521r1, "secp521r1", MBEDTLS_ECP_DP_SECP521R1},
    {KeyKind::Secp192k1, "secp192k1", MBEDTLS_ECP_DP_SECP192K1},
    {KeyKind::Secp224k1, "secp224k1", MBEDTLS_ECP_DP_SECP224K1},
    {KeyKind::Secp256k1, "secp256k1", MBEDTLS_ECP_DP_SECP256K1},
    {KeyKind::BrainpoolP256r1, "brainpoolP256r1", MBEDTLS_ECP_DP_BP256R1},
    {KeyKind::BrainpoolP384r1, "brainpoolP384r1", MBEDTLS_ECP_DP_BP384R1},
    {KeyKind::BrainpoolP512r1, "brainpoolP512r1", MBEDTLS_ECP_DP_BP512R1},
}};

// The reference points into the constant table and so stays valid for the whole run.
const KeyKindInfo &infoOf(KeyKind kind) {
    for (const KeyKindInfo &info : kKeyKinds) {
        if (info.kind == kind) {
            return info;
        }
    }
    return kKeyKinds.front(); // unreachable for a valid enumerator
}

} // namespace

const std::vector<KeyKind> &allKeyKinds() {
    // Built once, on the first call, and shared by later callers through the returned reference.
    static const std::vector<KeyKind> kinds = [] {
        std::vector<KeyKind> all;
        for (const KeyKindInfo &info : kKeyKinds) {
            all.push_back(info.kind);
        }
        return all;
    }();
    return kinds;
}

std::string keyKindName(KeyKind kind) {
    return infoOf(kind).name;
}

std::optional<KeyKind> keyKindFromName(std::string_view name) {
    for (const KeyKindInfo &info : kKeyKinds) {
        // The match is exact, including letter case: "RSA2048" finds nothing.
        if (name == info.name) {
            return info.kind;
        }
    }
    return std::nullopt;
}

bool isEllipticCurve(KeyKind kind) {
    return infoOf(kind).group != MBEDTLS_ECP_DP_NONE;
}

namespace detail {

// Callers can use the MBEDTLS_ECP_DP_NONE of the RSA row to tell RSA from the curves, as key
// generation does.
mbedtls_ecp_group_id ecpGroupId(KeyKind kind) {
    return infoOf(kind).group;
}

} // namespace detail

} // namespace sealsign
