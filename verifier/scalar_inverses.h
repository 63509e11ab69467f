#pragma once

#include <mbedtls/bignum.h>

#include <cstddef>
#include <vector>

namespace sealcheck {

// The inverses modulo a prime n of several numbers, worked out together: the product of all of them is inverted
// once, and each inverse then follows from that and the partial products with two multiplications (Montgomery's
// trick). An ECDSA verification inverts the signature's s modulo the group order, and mbedtls_mpi_inv_mod costs
// about as much as forty multiplications modulo n, so the s values of a batch of lines are inverted this way.
//
// An inverse is handed out only once it is checked: x times it is 1 modulo n. That number in [0, n-1] is unique,
// so it is exactly what mbedtls_mpi_inv_mod(x, n) gives, however it was found here.
class scalar_inverses {
public:
    scalar_inverses() = default;
    ~scalar_inverses();
    scalar_inverses(const scalar_inverses &) = delete;
    scalar_inverses &operator=(const scalar_inverses &) = delete;

    // Forgets the numbers and their inverses (their memory is kept for the next ones).
    void clear();
    // A number to invert at the next compute. False when memory runs out; it is then left out.
    bool add(const mbedtls_mpi &x);
    // The inverses of the numbers added, modulo the prime n. False, and none held, when one of them is 0 modulo n
    // or memory runs out.
    bool compute(const mbedtls_mpi &n);
    // The inverse of x modulo n into inverse, when it is held and x times it is 1 modulo n.
    bool find(const mbedtls_mpi &x, const mbedtls_mpi &n, mbedtls_mpi &inverse);

    std::size_t size() const { return used; }

private:
    std::vector<mbedtls_mpi> values;   // [0, used) in use
    std::vector<mbedtls_mpi> inverses; // the same size as values
    std::size_t used = 0;
    std::size_t next = 0; // where find looks first: the numbers come in the order of the lines
    bool computed = false;
};

} // namespace sealcheck
