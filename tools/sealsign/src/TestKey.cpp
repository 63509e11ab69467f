/*
 * Signs text with a built-in private key and writes key, data and signature as one record line.
 * Loading parses the embedded PEM and compares the result with the requested kind before handing
 * it out; exporting and signing then work on that one context. Signing hashes with SHA-256 first
 * and gives mbed TLS a generator seeded from a constant and the key's name.
 */
#include "sealsign/TestKey.h"

#include "sealsign/Encoding.h"

#include "CurveIds.h"
#include "DeterministicRandom.h"
#include "EmbeddedKeys.h"
#include "MbedCheck.h"

#include <mbedtls/pk.h>
#include <mbedtls/sha256.h>

#include <stdexcept>

namespace sealsign {

namespace {

// Signing draws random bytes only for blinding, which does not change the result; a fixed seed keeps even the
// internal state reproducible between runs.
constexpr std::string_view kBlindingSeed = "sealsign signature blinding";

// MBEDTLS_ECP_DP_NONE stands for RSA here, which must have exactly 2048 bits. For a curve the type
// is tested first, as mbedtls_pk_ec is meant for EC contexts only.
void checkKind(mbedtls_pk_context *pk, KeyKind kind) {
    const mbedtls_ecp_group_id group = detail::ecpGroupId(kind);
    bool matches = false;
    if (group == MBEDTLS_ECP_DP_NONE) {
        matches = mbedtls_pk_get_type(pk) == MBEDTLS_PK_RSA && mbedtls_pk_get_bitlen(pk) == 2048;
    } else {
        matches = mbedtls_pk_get_type(pk) == MBEDTLS_PK_ECKEY && mbedtls_pk_ec(*pk)->grp.id == group;
    }
    if (!matches) {
        throw std::runtime_error("sealsign: embedded key " + keyKindName(kind) + " is of the wrong kind");
    }
}

} // namespace

// The order matters: mbed TLS releases what the context holds, then the struct from the
// constructor's new goes.
void TestKey::PkDeleter::operator()(mbedtls_pk_context *pk) const noexcept {
    mbedtls_pk_free(pk);
    delete pk;
}

// The context is initialised at once, so the deleter can free it even when parsing in load throws.
TestKey::TestKey(KeyKind kind) : m_kind(kind), m_pk(new mbedtls_pk_context) {
    mbedtls_pk_init(m_pk.get());
}

TestKey TestKey::load(KeyKind kind) {
    const std::string name = keyKindName(kind);
    // mbedtls_pk_parse_key wants the terminating NUL counted in a PEM buffer's length.
    const std::string pem(detail::embeddedKeyPem(name));
    if (pem.empty()) {
        throw std::runtime_error("sealsign: no embedded key " + name);
    }
    TestKey key(kind);
    detail::checkMbed(mbedtls_pk_parse_key(key.m_pk.get(), reinterpret_cast<const unsigned char *>(pem.c_str()),
                                           pem.size() + 1, nullptr, 0),
                      "mbedtls_pk_parse_key");
    checkKind(key.m_pk.get(), kind);
    return key;
}

// A copy parses the key afresh rather than sharing the context, so copies may sign on different threads.
TestKey::TestKey(const TestKey &other) : TestKey(load(other.m_kind)) {}

// The new key is loaded completely before it is moved in, so this key stays as it was if loading
// throws.
TestKey &TestKey::operator=(const TestKey &other) {
    if (this != &other) {
        *this = load(other.m_kind);
    }
    return *this;
}

TestKey::TestKey(TestKey &&other) noexcept = default;
TestKey &TestKey::operator=(TestKey &&other) noexcept = default;
TestKey::~TestKey() = default;

std::string TestKey::publicKeyDer() const {
    unsigned char buffer[4096];
    const int length = mbedtls_pk_write_pubkey_der(m_pk.get(), buffer, sizeof buffer);
    // A positive return is the length written, and checkMbed would throw on it, so only negative
    // values go there.
    if (length < 0) {
        detail::checkMbed(length, "mbedtls_pk_write_pubkey_der");
    }
    // The DER is written at the end of the buffer.
    return std::string(reinterpret_cast<const char *>(buffer + sizeof buffer - length),
                       static_cast<std::size_t>(length));
}

std::string TestKey::publicKeyBase64() const {
    return rawDerToBase64(publicKeyDer());
}

std::string TestKey::sign(std::string_view data) const {
    unsigned char hash[32];
    // The last argument, 0, selects SHA-256 rather than SHA-224.
    detail::checkMbed(mbedtls_sha256_ret(reinterpret_cast<const unsigned char *>(data.data()), data.size(), hash, 0),
                      "mbedtls_sha256_ret");
    // Made anew for each call, so the generator's state does not depend on how many signatures
    // came before.
    detail::DeterministicRandom random(kBlindingSeed, keyKindName(m_kind));
    unsigned char signature[MBEDTLS_PK_SIGNATURE_MAX_SIZE];
    std::size_t length = 0;
    detail::checkMbed(mbedtls_pk_sign(m_pk.get(), MBEDTLS_MD_SHA256, hash, sizeof hash, signature, &length,
                                      &detail::DeterministicRandom::generate, random.state()),
                      "mbedtls_pk_sign");
    return std::string(reinterpret_cast<const char *>(signature), length);
}

std::string TestKey::signHex(std::string_view data, bool upperCase) const {
    return toHex(sign(data), upperCase);
}

// The signature covers data alone, not the key or the commas. data goes in without escaping, so
// its own commas stay in the line.
std::string TestKey::recordLine(std::string_view data, bool upperCase) const {
    std::string line = publicKeyBase64();
    line += ',';
    line += data;
    line += ',';
    line += signHex(data, upperCase);
    return line;
}

} // namespace sealsign
