/*
 * Inverts a batch of numbers modulo n with a single modular inversion and hands each inverse out
 * after checking it. Numbers are gathered with add, compute fills the parallel vector of inverses,
 * and find looks them up. An add after compute makes find fail until compute has run again.
 */
#include "scalar_inverses.h"

namespace sealcheck {

scalar_inverses::~scalar_inverses() {
    for (mbedtls_mpi &value : values)
        mbedtls_mpi_free(&value);
    for (mbedtls_mpi &inverse : inverses)
        mbedtls_mpi_free(&inverse);
}

void scalar_inverses::clear() {
    used = 0;
    next = 0;
    computed = false;
}

bool scalar_inverses::add(const mbedtls_mpi &x) {
    computed = false;
    if (used == values.size()) {
        try {
            values.emplace_back();
            mbedtls_mpi_init(&values.back());
            inverses.emplace_back();
            mbedtls_mpi_init(&inverses.back());
        } catch (...) {
            // The second emplace_back can throw after values has grown; dropping the extra entry
            // keeps an index valid in both vectors.
            if (values.size() > inverses.size()) {
                mbedtls_mpi_free(&values.back());
                values.pop_back();
            }
            return false;
        }
    }
    if (mbedtls_mpi_copy(&values[used], &x) != 0)
        return false;
    ++used;
    return true;
}

// inverses[i] first holds the product of values[0..i] modulo n; the inverse of the whole product then gives, walking
// back, each inverse as (inverse of the product up to i) * (product up to i - 1), and the inverse of the product up
// to i - 1 as (inverse of the product up to i) * values[i].
bool scalar_inverses::compute(const mbedtls_mpi &n) {
    computed = false;
    next = 0;
    if (used == 0)
        return false;
    mbedtls_mpi running, product;
    mbedtls_mpi_init(&running);
    mbedtls_mpi_init(&product);
    bool ok = mbedtls_mpi_mod_mpi(&inverses[0], &values[0], &n) == 0;
    for (std::size_t i = 1; ok && i < used; ++i)
        ok = mbedtls_mpi_mul_mpi(&product, &inverses[i - 1], &values[i]) == 0 &&
             mbedtls_mpi_mod_mpi(&inverses[i], &product, &n) == 0;
    // One value that is 0 modulo n makes the whole product 0, which has no inverse, so the whole
    // batch fails.
    ok = ok && mbedtls_mpi_inv_mod(&running, &inverses[used - 1], &n) == 0;
    // With n = 11 and values 2, 3 the products are 2, 6 and running is 2; then inverses[1] = 2 * 2
    // = 4, running = 2 * 3 = 6, and inverses[0] = 6.
    for (std::size_t i = used - 1; ok && i > 0; --i)
        ok = mbedtls_mpi_mul_mpi(&product, &running, &inverses[i - 1]) == 0 &&
             mbedtls_mpi_mod_mpi(&inverses[i], &product, &n) == 0 &&
             mbedtls_mpi_mul_mpi(&product, &running, &values[i]) == 0 &&
             mbedtls_mpi_mod_mpi(&running, &product, &n) == 0;
    ok = ok && mbedtls_mpi_copy(&inverses[0], &running) == 0;
    mbedtls_mpi_free(&product);
    mbedtls_mpi_free(&running);
    computed = ok;
    return ok;
}

bool scalar_inverses::find(const mbedtls_mpi &x, const mbedtls_mpi &n, mbedtls_mpi &inverse) {
    if (!computed)
        return false;
    for (std::size_t tried = 0; tried < used; ++tried) {
        // After a hit on the last entry next equals used, and the remainder wraps the search to 0.
        const std::size_t i = (next + tried) % used;
        if (mbedtls_mpi_cmp_mpi(&values[i], &x) != 0)
            continue;
        mbedtls_mpi product, one;
        mbedtls_mpi_init(&product);
        mbedtls_mpi_init(&one);
        const bool checks = mbedtls_mpi_mul_mpi(&product, &x, &inverses[i]) == 0 &&
                            mbedtls_mpi_mod_mpi(&one, &product, &n) == 0 && mbedtls_mpi_cmp_int(&one, 1) == 0 &&
                            mbedtls_mpi_copy(&inverse, &inverses[i]) == 0;
        mbedtls_mpi_free(&one);
        mbedtls_mpi_free(&product);
        if (checks)
            next = i + 1;
        return checks;
    }
    return false;
}

} // namespace sealcheck
