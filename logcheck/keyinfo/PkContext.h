#pragma once

#include <mbedtls/pk.h>

namespace logcheck {

// Owns one mbed TLS key context, so that every return path frees it.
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

} // namespace logcheck
