// One signed record line: splitting, the key, the digest, the signature, and lines that do not fit.
#include "VerifierHarness.h"

#include "sealsign/Encoding.h"
#include "sealsign/TestKey.h"
#include "sealsign/UnusualKeys.h"

#include <gtest/gtest.h>

using namespace logcheck;

using namespace testsupport;
using sealsign::KeyKind;
using sealsign::TestKey;

namespace {

const TestKey &key(KeyKind kind) {
    return testKey(kind);
}

const TestKey &p256() {
    return key(KeyKind::Secp256r1);
}

} // namespace

// The same key, data and signature laid out with commas and blanks in the places where the line
// format allows them: every layout verifies and writes the same result line.
TEST(RecordLine, CommasAndBlanksInTheOddPlaces) {
    const std::string k = p256().publicKeyBase64();
    const std::string d = transactionRecord("1");
    const std::string s = p256().signHex(d);
    const struct {
        const char *name;
        std::string line;
    } cases[] = {
        {"plain", k + "," + d + "," + s},
        {"leading commas", ",,," + k + "," + d + "," + s},
        {"runs of commas", k + ",,," + d + ",,,," + s},
        {"text after a third comma", k + "," + d + "," + s + ",ignored,text"},
        {"blanks after the signature", k + "," + d + "," + s + "  \t,more"},
        {"blanks before the signature", k + "," + d + ",   " + s},
        {"upper-case hex", k + "," + d + "," + p256().signHex(d, true)},
        {"white space around the line", " \t" + k + "," + d + "," + s + " \r"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VerifierOutcome run = runVerifierInProcess(c.line + "\n");
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.outLog, d + ",OK\n");
    }
}

TEST(RecordLine, BlankAfterTheFirstCommaIsSignedData) {
    const std::string d = " " + transactionRecord("1");
    const std::string k = p256().publicKeyBase64();
    const VerifierOutcome signedWithBlank = runVerifierInProcess(k + "," + d + "," + p256().signHex(d) + "\n");
    EXPECT_EQ(signedWithBlank.result, 0);
    EXPECT_EQ(signedWithBlank.outLog, d + ",OK\n");

    const VerifierOutcome signedWithout =
        runVerifierInProcess(k + "," + d + "," + p256().signHex(transactionRecord("1")) + "\n");
    EXPECT_EQ(signedWithout.result, -102);
    EXPECT_EQ(signedWithout.outLog, d + ",ERROR\n");
}

TEST(RecordLine, EveryKeyKindVerifiesItsOwnSignatureAndRejectsAForgery) {
    for (KeyKind kind : sealsign::allKeyKinds()) {
        SCOPED_TRACE(sealsign::keyKindName(kind));
        const std::string d = transactionRecord("1");
        const VerifierOutcome good = runVerifierInProcess(key(kind).recordLine(d) + "\n");
        EXPECT_EQ(good.result, 0);
        EXPECT_EQ(good.outLog, d + ",OK\n");

        const std::string forged = transactionRecord("1", "9000Wh");
        const std::string line = key(kind).publicKeyBase64() + "," + forged + "," + key(kind).signHex(d);
        const VerifierOutcome bad = runVerifierInProcess(line + "\n");
        EXPECT_EQ(bad.result, -102);
        EXPECT_EQ(bad.outLog, forged + ",ERROR\n");
        EXPECT_NE(bad.console.find("\nmbedtls_pk_verify error at line 1Found 1 error(s) !!\n"), std::string::npos);
    }
}

TEST(RecordLine, RsaSignatureOfTheWrongLengthFails) {
    const TestKey &rsa = key(KeyKind::Rsa2048);
    const std::string d = transactionRecord("1");
    const std::string s = rsa.signHex(d);
    for (const std::string &signature : {s.substr(0, s.size() - 2), s + "00"}) {
        SCOPED_TRACE(signature.size());
        const VerifierOutcome run = runVerifierInProcess(rsa.publicKeyBase64() + "," + d + "," + signature + "\n");
        EXPECT_EQ(run.result, -102);
        EXPECT_EQ(run.outLog, d + ",ERROR\n");
    }
}

TEST(RecordLine, InvalidSignatureInTheMiddleIsCountedAndNamed) {
    const std::string d2 = transactionRecord("2");
    const std::string spoilt = p256().publicKeyBase64() + "," + d2 + "," + p256().signHex(transactionRecord("1"));
    const VerifierOutcome run = runVerifierInProcess(
        asInputFile({p256().recordLine(transactionRecord("1")), spoilt, p256().recordLine(transactionRecord("3"))}));
    EXPECT_EQ(run.result, -102);
    EXPECT_NE(run.console.find("\nmbedtls_pk_verify error at line 2\n["), std::string::npos);
    // The bad record's number is missing as well: counted twice.
    EXPECT_NE(run.console.find("\nsequence2 error at line 4Found 2 error(s) !!\n"), std::string::npos);
    EXPECT_EQ(run.outLog, transactionRecord("1") + ",OK\n" + d2 + ",ERROR\n" + transactionRecord("3") +
                              ",OK\n///////2/,MISSING SEQUENCE\n");
}

TEST(RecordLine, KeyThatIsNotAPublicKeyShowsOnlyInItsResultLine) {
    const std::string d = transactionRecord("1");
    const std::string notAKey = sealsign::rawDerToBase64("this is not a public key at all");
    const VerifierOutcome run = runVerifierInProcess(notAKey + "," + d + "," + p256().signHex(d) + "\n");
    EXPECT_EQ(run.outLog, d + ", PUBKEY ERROR\n");
    EXPECT_EQ(run.console.find("\n["), std::string::npos);
    EXPECT_EQ(run.result, -0x3D62);
    EXPECT_NE(run.console.find("Found error at line 1 (-0x3d62)(20)!!\n"), std::string::npos);
}

// id-ecDH keys parse, but cannot verify anything.
TEST(RecordLine, KeyAgreementKeyNeverVerifies) {
    for (KeyKind curve : {KeyKind::Secp256r1, KeyKind::BrainpoolP384r1}) {
        SCOPED_TRACE(sealsign::keyKindName(curve));
        const std::string d = transactionRecord("1");
        const VerifierOutcome run =
            runVerifierInProcess(sealsign::ecdhKeyBase64(curve) + "," + d + "," + key(curve).signHex(d) + "\n");
        EXPECT_EQ(run.result, -102);
        EXPECT_EQ(run.outLog, d + ",ERROR\n");
        EXPECT_NE(run.console.find("\nmbedtls_pk_verify error at line 1"), std::string::npos);
    }
}

// Lines without a data field or a signature field: one result line each, counted as an error.
TEST(RecordLine, ShortLinesYieldOneErrorLineEach) {
    const struct {
        std::string line;
        std::string resultLine;
    } cases[] = {
        {"justakey", ",ERROR"},
        {",,,", ",ERROR"},
        {p256().publicKeyBase64() + "," + transactionRecord("1"), transactionRecord("1") + ",ERROR"},
        {p256().publicKeyBase64() + ",data,,,", "data,ERROR"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const VerifierOutcome run = runVerifierInProcess(asInputFile(
            {p256().recordLine(transactionRecord("1")), c.line, p256().recordLine(transactionRecord("2"))}));
        EXPECT_EQ(run.result, -102);
        EXPECT_EQ(run.outLog,
                  transactionRecord("1") + ",OK\n" + c.resultLine + "\n" + transactionRecord("2") + ",OK\n");
        EXPECT_NE(run.console.find("Found 1 error(s) !!\n"), std::string::npos);

        // As the last line too: never a success.
        const VerifierOutcome last = runVerifierInProcess(asInputFile({c.line}));
        EXPECT_EQ(last.result, -102);
        EXPECT_EQ(last.outLog, c.resultLine + "\n");
    }
}

// Key and signature fields longer than the usual work areas are judged by mbed TLS like any other,
// and disturb no other line.
TEST(RecordLine, OverlongKeyAndSignatureFieldsStayOnTheirLine) {
    const std::string d1 = transactionRecord("1");
    const std::string d2 = transactionRecord("2");
    const std::string d3 = transactionRecord("3");
    const std::string longKey = std::string(5000, 'A') + "," + d2 + "," + p256().signHex(d2);
    const std::string longSignature = p256().publicKeyBase64() + "," + d2 + "," + std::string(6000, 'F');
    for (const std::string &line : {longKey, longSignature}) {
        const VerifierOutcome run =
            runVerifierInProcess(asInputFile({p256().recordLine(d1), line, p256().recordLine(d3)}));
        const std::vector<std::string> lines = splitLines(run.outLog);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], d1 + ",OK");
        EXPECT_TRUE(lines[1] == d2 + ",ERROR" || lines[1] == d2 + ", PUBKEY ERROR") << lines[1];
        EXPECT_EQ(lines[2], d3 + ",OK");
    }
}

// Such a key is longer than the 455 characters a fixed 512-byte PEM area would hold; it still verifies.
TEST(RecordLine, KeyFieldLongerThan455CharactersVerifies) {
    const std::string k = sealsign::explicitParametersKeyBase64(KeyKind::BrainpoolP512r1, true);
    ASSERT_GT(k.size(), 455u);
    const std::string d = transactionRecord("1");
    const VerifierOutcome run =
        runVerifierInProcess(k + "," + d + "," + key(KeyKind::BrainpoolP512r1).signHex(d) + "\n");
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.outLog, d + ",OK\n");
}

// A key is parsed once for a run of lines that carry it; a key field that differs in any way from the one
// before, even as its beginning or with something added, is a key of its own.
TEST(RecordLine, EachLineIsCheckedWithItsOwnKey) {
    const std::string k = p256().publicKeyBase64();
    std::string oneCharChanged = k;
    oneCharChanged[k.size() / 2] = oneCharChanged[k.size() / 2] == 'A' ? 'B' : 'A';
    const std::string d2 = transactionRecord("2");
    const std::string s2 = p256().signHex(d2);
    const struct {
        const char *name;
        std::string line;
        std::string resultLine;
    } cases[] = {
        {"the same key", k + "," + d2 + "," + s2, d2 + ",OK"},
        {"its beginning", k.substr(0, k.size() - 4) + "," + d2 + "," + s2, d2 + ", PUBKEY ERROR"},
        {"with more after it", k + "AAAA," + d2 + "," + s2, d2 + ", PUBKEY ERROR"},
        {"another key of the same kind", key(KeyKind::Secp256k1).publicKeyBase64() + "," + d2 + "," + s2,
         d2 + ",ERROR"},
        {"another key kind", key(KeyKind::Rsa2048).recordLine(d2), d2 + ",OK"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VerifierOutcome run = runVerifierInProcess(asInputFile(
            {p256().recordLine(transactionRecord("1")), c.line, p256().recordLine(transactionRecord("3"))}));
        const std::vector<std::string> lines = splitLines(run.outLog); // then the numbers missing, if any
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], transactionRecord("1") + ",OK");
        EXPECT_EQ(lines[1], c.resultLine);
        EXPECT_EQ(lines[2], transactionRecord("3") + ",OK");
    }
    // One character changed: the point is off the curve, or another point; either way it is not the key.
    const VerifierOutcome changed = runVerifierInProcess(
        asInputFile({p256().recordLine(transactionRecord("1")), oneCharChanged + "," + d2 + "," + s2}));
    EXPECT_EQ(splitLines(changed.outLog).at(1).find(",OK"), std::string::npos);
}
