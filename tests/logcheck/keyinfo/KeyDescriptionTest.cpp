// What the window shows about a log's key: its kind and its SHA-256 fingerprint, read from the key line.
#include "keyinfo/KeyDescription.h"
#include "keyinfo/KeyParseCode.h"

#include "sealsign/ChargerLog.h"
#include "sealsign/Encoding.h"
#include "sealsign/KeyKind.h"
#include "sealsign/TestKey.h"
#include "sealsign/UnusualKeys.h"

#include <mbedtls/sha256.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace logcheck;

using sealsign::KeyKind;
using sealsign::TestKey;

namespace {

// The fingerprint on a path of its own: the signer writes the DER (the library decodes it from base64), plain
// SHA-256 hashes it (the library goes through the generic digest layer), printf formats it.
std::string independentFingerprint(const std::string &der) {
    unsigned char digest[32];
    EXPECT_EQ(mbedtls_sha256_ret(reinterpret_cast<const unsigned char *>(der.data()), der.size(), digest, 0), 0);
    std::string text;
    for (int i = 0; i < 32; i += 2) {
        char group[6];
        std::snprintf(group, sizeof group, "%s%02X%02X", i == 0 ? "" : " ", digest[i], digest[i + 1]);
        text += group;
    }
    return text;
}

} // namespace

TEST(KeyDescription, NamesEachTestKeyAndHashesItsDer) {
    const struct {
        KeyKind key;
        const char *kind;
    } cases[] = {
        {KeyKind::Rsa2048, "RSA 2048 bit"},
        {KeyKind::Secp192r1, "EC secp192r1"},
        {KeyKind::Secp224r1, "EC secp224r1"},
        {KeyKind::Secp256r1, "EC secp256r1"},
        {KeyKind::Secp384r1, "EC secp384r1"},
        {KeyKind::Secp521r1, "EC secp521r1"},
        {KeyKind::Secp192k1, "EC secp192k1"},
        {KeyKind::Secp224k1, "EC secp224k1"},
        {KeyKind::Secp256k1, "EC secp256k1"},
        {KeyKind::BrainpoolP256r1, "EC brainpoolP256r1"},
        {KeyKind::BrainpoolP384r1, "EC brainpoolP384r1"},
        {KeyKind::BrainpoolP512r1, "EC brainpoolP512r1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(sealsign::keyKindName(c.key));
        const TestKey key = TestKey::load(c.key);
        const auto description = describeKeyLine(key.publicKeyBase64() + ",");
        ASSERT_TRUE(description);
        EXPECT_EQ(description->kind, c.kind);
        EXPECT_EQ(description->der, key.publicKeyDer());
        EXPECT_EQ(description->fingerprint, independentFingerprint(key.publicKeyDer()));
    }
}

TEST(KeyDescription, FingerprintMatchesOneMadeOutsideTheBuild) {
    // Made from tools/keys with: openssl pkey -in NAME.pem -pubout -outform DER | sha256sum
    const struct {
        KeyKind key;
        const char *fingerprint;
    } cases[] = {
        {KeyKind::Secp256r1, "B2EF 0DE7 CF9A 8157 88B0 AAA5 8B86 7518 E201 E150 0B6E 49F8 3E54 39FA F167 C1A3"},
        {KeyKind::Rsa2048, "01D4 A8D2 10E9 2FA3 7C0E EC67 7D18 362C 038F F4A5 6A2C AF52 390E F58B D0EB 88A1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(sealsign::keyKindName(c.key));
        const auto description = describeKeyLine(TestKey::load(c.key).publicKeyBase64());
        ASSERT_TRUE(description);
        EXPECT_EQ(description->fingerprint, c.fingerprint);
    }
}

TEST(KeyDescription, ReadsTheKeyLineAsItStandsInALog) {
    const TestKey key = TestKey::load(KeyKind::Secp384r1);
    const std::string b64 = key.publicKeyBase64();
    const auto expected = describeKeyLine(b64);
    ASSERT_TRUE(expected);
    const struct {
        const char *name;
        std::string line;
    } cases[] = {
        {"trailing comma", b64 + ","},
        {"comma and CR", b64 + ",\r"},
        {"comma and CR LF", b64 + ",\r\n"},
        {"no comma", b64},
        // The verifier trims the whole line (a vertical tab too); blanks after the comma are no part of the key.
        {"white space before, blanks after the comma", "  \t\v" + b64 + ", \t\r\n"},
        {"run of commas", b64 + ",,,"},
        {"whole record line", key.recordLine("1/2026-11-30T08:00:00Z/u/1/id/tx/0Wh/1/0")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describeKeyLine(c.line), expected);
    }
}

TEST(KeyDescription, UnusualEncodingsOfACurveKey) {
    const struct {
        const char *name;
        std::string base64;
        const char *kind;
    } cases[] = {
        {"id-ecDH", sealsign::ecdhKeyBase64(KeyKind::Secp256r1), "EC secp256r1 (key agreement only)"},
        {"id-ecDH brainpool", sealsign::ecdhKeyBase64(KeyKind::BrainpoolP384r1),
         "EC brainpoolP384r1 (key agreement only)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto description = describeKeyLine(c.base64 + ",");
        ASSERT_TRUE(description);
        EXPECT_EQ(description->kind, c.kind);
        EXPECT_EQ(description->fingerprint, independentFingerprint(sealsign::base64ToRawDer(c.base64)));
    }
}

// A key whose curve is given by explicit parameters is described as the curve they are, on every curve and with
// either encoding of the base point, as the verifier reads it; its fingerprint is that of the bytes on the key
// line, and it is exactly its key. Parameters one element off describe no key.
TEST(KeyDescription, ExplicitCurveParametersAreTheCurve) {
    for (KeyKind curve : sealsign::allKeyKinds()) {
        if (!sealsign::isEllipticCurve(curve))
            continue;
        for (const bool compressed : {false, true}) {
            SCOPED_TRACE(sealsign::keyKindName(curve) + (compressed ? " compressed" : " uncompressed"));
            sealsign::ExplicitParameters form;
            form.compressedGenerator = compressed;
            const std::string base64 = sealsign::explicitParametersKeyBase64(curve, form);
            const auto description = describeKeyLine(base64 + ",");
            ASSERT_TRUE(description);
            EXPECT_EQ(description->kind, "EC " + sealsign::keyKindName(curve));
            EXPECT_EQ(description->fingerprint, independentFingerprint(sealsign::base64ToRawDer(base64)));
            const VerifierKey read = verifierKey(base64 + ",");
            EXPECT_EQ(read.parseCode, 0);
            EXPECT_TRUE(read.exact);
            // Written back, it is the named key.
            EXPECT_EQ(read.der, TestKey::load(curve).publicKeyDer());

            form.change = sealsign::ParameterChange::Generator;
            const std::string offCurve = sealsign::explicitParametersKeyBase64(curve, form);
            EXPECT_EQ(describeKeyLine(offCurve + ","), std::nullopt);
            EXPECT_NE(verifierKey(offCurve + ",").parseCode, 0);
        }
    }
}

TEST(KeyDescription, NoDescriptionForWhatIsNoKey) {
    const TestKey key = TestKey::load(KeyKind::Secp256r1);
    const std::string b64 = key.publicKeyBase64();
    const std::string rsaDer = TestKey::load(KeyKind::Rsa2048).publicKeyDer();
    // An RSA-2048 SubjectPublicKeyInfo holds its PKCS#1 RSAPublicKey after a 24-byte head (outer SEQUENCE,
    // AlgorithmIdentifier, BIT STRING header).
    const std::string pkcs1Der = rsaDer.substr(24);
    ASSERT_EQ(pkcs1Der.substr(0, 4), std::string("\x30\x82\x01\x0a", 4));
    const struct {
        const char *name;
        std::string line;
    } cases[] = {
        {"empty", ""},
        {"only a comma", ","},
        {"only white space", " \t\r\n"},
        {"header line", std::string(sealsign::kTransactionLogHeader)},
        {"not base64", "MFkw!EwYH,"},
        {"base64 of a word", "aGVsbG8=,"},
        {"signature hex", key.signHex("x") + ","},
        {"key cut short", b64.substr(0, b64.size() - 4) + ","},
        {"padding dropped", b64.substr(0, b64.find('=')) + ","},
        {"blank inside", b64.substr(0, 40) + " " + b64.substr(40) + ","},
        // The line ends at a NUL byte for the verifier: it reads no key there.
        {"NUL before the key", std::string(1, '\0') + b64 + ","},
        {"tab after the key", b64 + "\t,"},
        {"one DER byte changed", sealsign::rawDerToBase64("\x31" + key.publicKeyDer().substr(1)) + ","},
        {"bare PKCS#1 RSA key", sealsign::rawDerToBase64(pkcs1Der) + ","},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describeKeyLine(c.line), std::nullopt);
    }
}

// The key shown is the key the verifier reads, whatever else the key line holds; only a key line that is
// exactly its key (once the verifier's white space is gone) may pass.
TEST(KeyDescription, TheKeyTheVerifierReads) {
    const TestKey charger = TestKey::load(KeyKind::Secp256r1);
    const TestKey forger = TestKey::load(KeyKind::Secp256k1);
    const std::string b64 = charger.publicKeyBase64();
    const struct {
        const char *name;
        std::string line;
        const TestKey *readKey;
        bool exact;
    } cases[] = {
        {"the key and its comma", b64 + ",", &charger, true},
        {"vertical tab before the key", "\v" + forger.publicKeyBase64() + ",", &forger, true},
        // mbed TLS reads a PEM block only to its first footer.
        {"the forger's key, a PEM footer, the charger's key",
         forger.publicKeyBase64() + "-----END PUBLIC KEY-----" + b64 + ",", &forger, false},
        // and bytes after the key's DER structure are never read.
        {"a byte after the key", sealsign::rawDerToBase64(charger.publicKeyDer() + '\0') + ",", &charger, false},
        {"a blank before the comma", b64 + " ,", &charger, false},
        {"a line break inside", b64.substr(0, 64) + "\n" + b64.substr(64) + ",", &charger, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VerifierKey read = verifierKey(c.line);
        EXPECT_EQ(read.parseCode, 0);
        EXPECT_EQ(read.exact, c.exact);
        const auto description = describeKeyLine(c.line);
        ASSERT_TRUE(description);
        EXPECT_EQ(description->fingerprint, independentFingerprint(c.readKey->publicKeyDer()));
    }
}
