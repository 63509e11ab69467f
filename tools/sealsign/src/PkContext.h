#pragma once

#include <mbedtls/pk.h>

namespace sealsign::detail {

// Owns one mbedtls_pk_context for the length of a scope.
class PkContext {
public:
    PkContext() { mbedtls_pk_init(&m_pk); }
    ~PkContext() { mbedtls_pk_free(&m_pk); }
    PkContext(const PkContext &) = delete;
    PkContext &operator=(const PkContext &) = delete;

    mbedtls_pk_context *get() { return &m_pk; }

private:
    mbedtls_pk_context m_pk;
};

} // namespace sealsign::detail
