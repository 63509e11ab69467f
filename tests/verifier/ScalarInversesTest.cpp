// Inverses worked out together for a batch of signatures: each must be the very number mbedtls_mpi_inv_mod gives,
// and none may be handed out for a number it was not worked out for, under another modulus, or from a batch that
// could not be inverted.
#include "scalar_inverses.h"

#include <mbedtls/ecp.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Mpi {
    mbedtls_mpi v;
    Mpi() { mbedtls_mpi_init(&v); }
    ~Mpi() { mbedtls_mpi_free(&v); }
    Mpi(const Mpi &other) : Mpi() { mbedtls_mpi_copy(&v, &other.v); }
    Mpi &operator=(const Mpi &) = delete;
};

struct Order {
    Mpi n;
    explicit Order(mbedtls_ecp_group_id id) {
        mbedtls_ecp_group group;
        mbedtls_ecp_group_init(&group);
        mbedtls_ecp_group_load(&group, id);
        mbedtls_mpi_copy(&n.v, &group.N);
        mbedtls_ecp_group_free(&group);
    }
};

// n + offset (offset may be negative).
Mpi plus(const Mpi &n, long offset) {
    Mpi out;
    mbedtls_mpi_add_int(&out.v, &n.v, offset);
    return out;
}

// Numbers of every size below n, from a fixed recipe, with the ends of the range among them.
std::vector<Mpi> numbersBelow(const Mpi &n, unsigned count) {
    std::vector<Mpi> numbers;
    numbers.emplace_back();
    mbedtls_mpi_lset(&numbers.back().v, 1);
    numbers.push_back(plus(n, -1));
    numbers.push_back(plus(n, -2));
    std::uint64_t state = 0x243F6A8885A308D3u;
    while (numbers.size() < count) {
        std::string hex;
        const std::size_t digits = 1 + state % (mbedtls_mpi_bitlen(&n.v) / 4);
        for (std::size_t i = 0; i < digits; ++i) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            hex += "0123456789ABCDEF"[state >> 60];
        }
        Mpi x;
        mbedtls_mpi_read_string(&x.v, 16, hex.c_str());
        if (mbedtls_mpi_cmp_int(&x.v, 0) != 0)
            numbers.push_back(x);
    }
    return numbers;
}

struct CurveRow {
    const char *name;
    mbedtls_ecp_group_id id;
    unsigned count;
};

class ScalarInversesOnCurve : public testing::TestWithParam<CurveRow> {};

TEST_P(ScalarInversesOnCurve, SameAsMbedTlsInverses) {
    const Order order(GetParam().id);
    const std::vector<Mpi> numbers = numbersBelow(order.n, GetParam().count);
    sealcheck::scalar_inverses inverses;
    // Twice, the second time in the memory of the first.
    for (int round = 0; round < 2; ++round) {
        inverses.clear();
        for (const Mpi &x : numbers)
            ASSERT_TRUE(inverses.add(x.v));
        ASSERT_TRUE(inverses.compute(order.n.v));
        // Asked out of order, as a line whose signature did not read the same as ahead of its check would.
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            const Mpi &x = numbers[(k * 7 + round) % numbers.size()];
            Mpi expected, found;
            ASSERT_EQ(mbedtls_mpi_inv_mod(&expected.v, &x.v, &order.n.v), 0);
            ASSERT_TRUE(inverses.find(x.v, order.n.v, found.v));
            EXPECT_EQ(mbedtls_mpi_cmp_mpi(&found.v, &expected.v), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, ScalarInversesOnCurve,
                         testing::Values(CurveRow{"P256_one", MBEDTLS_ECP_DP_SECP256R1, 1},
                                         CurveRow{"P256_batch", MBEDTLS_ECP_DP_SECP256R1, 16},
                                         CurveRow{"P384_batch", MBEDTLS_ECP_DP_SECP384R1, 16},
                                         CurveRow{"P521_batch", MBEDTLS_ECP_DP_SECP521R1, 40},
                                         CurveRow{"brainpoolP256r1_batch", MBEDTLS_ECP_DP_BP256R1, 16},
                                         CurveRow{"secp256k1_batch", MBEDTLS_ECP_DP_SECP256K1, 16}),
                         [](const testing::TestParamInfo<CurveRow> &info) { return std::string(info.param.name); });

TEST(ScalarInverses, HandsOutNothingItCannotShow) {
    const Order p256(MBEDTLS_ECP_DP_SECP256R1);
    const Order p384(MBEDTLS_ECP_DP_SECP384R1);
    const std::vector<Mpi> numbers = numbersBelow(p256.n, 4);
    Mpi found;

    sealcheck::scalar_inverses inverses;
    for (const Mpi &x : numbers)
        inverses.add(x.v);
    EXPECT_FALSE(inverses.find(numbers[0].v, p256.n.v, found.v)) << "before compute";
    ASSERT_TRUE(inverses.compute(p256.n.v));
    const Mpi notAdded = plus(numbers[3], 1);
    EXPECT_FALSE(inverses.find(notAdded.v, p256.n.v, found.v)) << "a number not in the batch";
    EXPECT_FALSE(inverses.find(numbers[3].v, p384.n.v, found.v)) << "another modulus";
    EXPECT_TRUE(inverses.find(numbers[3].v, p256.n.v, found.v));
    inverses.clear();
    EXPECT_FALSE(inverses.find(numbers[3].v, p256.n.v, found.v)) << "after clear";

    // n itself is 0 modulo n: no inverse of the batch, and none of the others is handed out either.
    for (const Mpi &x : numbers)
        inverses.add(x.v);
    inverses.add(p256.n.v);
    EXPECT_FALSE(inverses.compute(p256.n.v));
    for (const Mpi &x : numbers)
        EXPECT_FALSE(inverses.find(x.v, p256.n.v, found.v));
}

} // namespace
