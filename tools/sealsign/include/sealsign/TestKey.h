#pragma once

#include "sealsign/KeyKind.h"

#include <memory>
#include <string>
#include <string_view>

struct mbedtls_pk_context;

namespace sealsign {

// One of the fixed TEST keys built into the library. The private keys are public knowledge; they exist only to
// produce fixtures and must never protect anything real.
//
// Signatures are reproducible: RSA uses PKCS#1 v1.5, EC uses deterministic ECDSA, both over SHA-256(data).
// An object is not safe for concurrent use from several threads (signing updates blinding state); copies are.
class TestKey {
public:
    // Throws std::runtime_error if the embedded key cannot be parsed (a build defect).
    static TestKey load(KeyKind kind);

    TestKey(const TestKey &other);
    TestKey &operator=(const TestKey &other);
    TestKey(TestKey &&other) noexcept;
    TestKey &operator=(TestKey &&other) noexcept;
    ~TestKey();

    KeyKind kind() const { return m_kind; }

    // Binary DER SubjectPublicKeyInfo.
    std::string publicKeyDer() const;
    // Base64 of publicKeyDer() on one line: the KEY field of a record line.
    std::string publicKeyBase64() const;

    // Binary signature over SHA-256(data); for EC the DER SEQUENCE { r, s }.
    std::string sign(std::string_view data) const;
    std::string signHex(std::string_view data, bool upperCase = false) const;

    // "KEY,DATA,SIGHEX" without a line end. The data is used as given, even if it holds characters a record line
    // may not contain, so that tests can build broken lines too.
    std::string recordLine(std::string_view data, bool upperCase = false) const;

private:
    struct PkDeleter {
        void operator()(mbedtls_pk_context *pk) const noexcept;
    };

    explicit TestKey(KeyKind kind);

    KeyKind m_kind;
    std::unique_ptr<mbedtls_pk_context, PkDeleter> m_pk;
};

} // namespace sealsign
