// Keys whose curve is given by explicit parameters instead of its name: read as the named curve when the
// parameters are exactly one of the curves, refused as mbed TLS refuses them otherwise.
#include "VerifierHarness.h"

#include "sealsign/KeyKind.h"
#include "sealsign/TestKey.h"
#include "sealsign/UnusualKeys.h"

#include "verifier_exchange.h"

#include <mbedtls/ecp.h>
#include <mbedtls/pk.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

// Readable parameters in the output of a failed case.
namespace sealsign {

static void PrintTo(KeyKind kind, std::ostream *out) {
    *out << keyKindName(kind);
}

static const char *changeName(ParameterChange change) {
    switch (change) {
    case ParameterChange::None:
        return "None";
    case ParameterChange::Prime:
        return "Prime";
    case ParameterChange::A:
        return "A";
    case ParameterChange::B:
        return "B";
    case ParameterChange::Generator:
        return "Generator";
    case ParameterChange::Order:
        return "Order";
    case ParameterChange::Cofactor:
        return "Cofactor";
    }
    return "?";
}

static void PrintTo(ParameterChange change, std::ostream *out) {
    *out << changeName(change);
}

} // namespace sealsign

using namespace testsupport;
using sealsign::ExplicitParameters;
using sealsign::KeyKind;
using sealsign::ParameterChange;

namespace {

std::vector<KeyKind> curves() {
    std::vector<KeyKind> kinds;
    for (KeyKind kind : sealsign::allKeyKinds())
        if (sealsign::isEllipticCurve(kind))
            kinds.push_back(kind);
    return kinds;
}

// What mbed TLS itself makes of the key field the verifier wraps as PEM.
int mbedTlsParseCode(const std::string &keyField) {
    const std::string pem = exchange::pem_text(keyField);
    mbedtls_pk_context pk;
    mbedtls_pk_init(&pk);
    const int ret =
        mbedtls_pk_parse_public_key(&pk, reinterpret_cast<const unsigned char *>(pem.c_str()), pem.size() + 1);
    mbedtls_pk_free(&pk);
    return ret;
}

std::string encodingName(bool compressed) {
    return compressed ? "Compressed" : "Uncompressed";
}

// How the parameters are written, beside the base point's encoding.
struct Layout {
    const char *name;
    bool withCofactor;
    bool withSeed;
};

void PrintTo(const Layout &layout, std::ostream *out) {
    *out << layout.name;
}

constexpr Layout kLayouts[] = {
    {"WithCofactor", true, false},
    {"WithoutCofactor", false, false},
    {"WithSeed", true, true},
};

using GoodCase = std::tuple<KeyKind, bool, Layout>;

class ExplicitCurveKey : public testing::TestWithParam<GoodCase> {};

// Every curve, both encodings of the base point, the optional parts present or not: the key verifies the
// curve key's signatures as the named key does, and refuses a signature of other data, so the key read is
// the key's own point on the curve.
TEST_P(ExplicitCurveKey, VerifiesAsTheNamedKey) {
    const auto [curve, compressed, layout] = GetParam();
    ExplicitParameters form;
    form.compressedGenerator = compressed;
    form.withCofactor = layout.withCofactor;
    form.withSeed = layout.withSeed;
    const std::string explicitKey = sealsign::explicitParametersKeyBase64(curve, form);
    const sealsign::TestKey &named = testKey(curve);

    const std::string d1 = transactionRecord("1");
    const std::string d2 = transactionRecord("2");
    const std::string d3 = transactionRecord("3");
    const std::vector<std::string> lines = {
        explicitKey + "," + d1 + "," + named.signHex(d1), explicitKey + "," + d2 + "," + named.signHex(d2),
        explicitKey + "," + d3 + "," + named.signHex(d1), // another record's signature
    };
    const VerifierOutcome run = runVerifierInProcess(asInputFile(lines));
    EXPECT_EQ(run.outLog, d1 + ",OK\n" + d2 + ",OK\n" + d3 + ",ERROR\n");
    EXPECT_EQ(run.result, -102);

    // The same lines with the key named give the same results.
    std::vector<std::string> namedLines;
    for (const std::string &line : lines)
        namedLines.push_back(named.publicKeyBase64() + line.substr(explicitKey.size()));
    EXPECT_EQ(runVerifierInProcess(asInputFile(namedLines)).outLog, run.outLog);
}

INSTANTIATE_TEST_SUITE_P(AllCurves, ExplicitCurveKey,
                         testing::Combine(testing::ValuesIn(curves()), testing::Bool(), testing::ValuesIn(kLayouts)),
                         [](const testing::TestParamInfo<GoodCase> &info) {
                             return sealsign::keyKindName(std::get<0>(info.param)) +
                                    encodingName(std::get<1>(info.param)) + std::get<2>(info.param).name;
                         });

using NearMiss = std::tuple<KeyKind, bool, ParameterChange>;

class ExplicitCurveNearMiss : public testing::TestWithParam<NearMiss> {};

// One element off the curve's: the parameters describe no curve the verifier knows, and the key is refused,
// whatever signature comes with it, with mbed TLS's own code where it refuses the key too. mbed TLS 2.28 takes
// a compressed base point with a wrong cofactor on the curves whose a it stores: refused all the same.
TEST_P(ExplicitCurveNearMiss, IsNoKey) {
    const auto [curve, compressed, change] = GetParam();
    ExplicitParameters form;
    form.compressedGenerator = compressed;
    form.change = change;
    const std::string explicitKey = sealsign::explicitParametersKeyBase64(curve, form);
    const std::string d = transactionRecord("1");
    const VerifierOutcome run = runVerifierInProcess(explicitKey + "," + d + "," + testKey(curve).signHex(d) + "\n");
    EXPECT_EQ(run.outLog, d + exchange::pubkey_error_marker + "\n");
    const int code = mbedTlsParseCode(explicitKey);
    EXPECT_EQ(run.result, code != 0 ? code : MBEDTLS_ERR_ECP_FEATURE_UNAVAILABLE);
}

INSTANTIATE_TEST_SUITE_P(AllCurves, ExplicitCurveNearMiss,
                         testing::Combine(testing::ValuesIn(curves()), testing::Bool(),
                                          testing::Values(ParameterChange::Prime, ParameterChange::A,
                                                          ParameterChange::B, ParameterChange::Generator,
                                                          ParameterChange::Order, ParameterChange::Cofactor)),
                         [](const testing::TestParamInfo<NearMiss> &info) {
                             return sealsign::keyKindName(std::get<0>(info.param)) +
                                    encodingName(std::get<1>(info.param)) +
                                    sealsign::changeName(std::get<2>(info.param));
                         });

// The signed record lines of a log whose key has explicit parameters, through the built verifier: every record
// passes, the run ends in success, and it reports what it reports for the key named.
TEST(ExplicitCurveKeyEndToEnd, LogVerifiesAsWithTheKeyNamed) {
    const std::string explicitKey = sealsign::explicitParametersKeyBase64(KeyKind::Secp256r1, false);
    const sealsign::TestKey &named = testKey(KeyKind::Secp256r1);
    std::vector<std::string> lines;
    std::vector<std::string> namedLines;
    std::string expected;
    for (const char *n : {"1", "2", "3"}) {
        const std::string d = transactionRecord(n);
        lines.push_back(explicitKey + "," + d + "," + named.signHex(d));
        namedLines.push_back(named.recordLine(d));
        expected += d + ",OK\n";
    }
    const VerifierOutcome run = runVerifierBinary(asInputFile(lines));
    EXPECT_EQ(run.result, exchange::exit_success);
    EXPECT_EQ(run.outLog, expected);
    EXPECT_EQ(run.console, runVerifierBinary(asInputFile(namedLines)).console);
}

} // namespace
