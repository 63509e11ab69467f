// Signatures bent into every shape a batch of lines could get wrong (scalars 0, n and beyond, s with no inverse,
// high-S, DER integers with leading zero bytes or read as negative, bytes after the DER, a forged signature
// beside genuine ones, the same line twice), laid out so that each shape sits first, in the middle and last of
// a batch and in a last batch of one line: out.log must say of every line what a plain mbedtls_pk_verify of it
// says, whichever number of worker processes checks the lines.
#include "VerifierHarness.h"

#include "sealsign/Encoding.h"
#include "sealsign/KeyGenerator.h"
#include "sealsign/TestKey.h"

#include <gtest/gtest.h>

#include <mbedtls/asn1write.h>
#include <mbedtls/bignum.h>
#include <mbedtls/ecp.h>
#include <mbedtls/md.h>
#include <mbedtls/pk.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>

using namespace testsupport;
using sealsign::KeyKind;

namespace {

struct Mpi {
    mbedtls_mpi v;
    Mpi() { mbedtls_mpi_init(&v); }
    ~Mpi() { mbedtls_mpi_free(&v); }
    Mpi(const Mpi &) = delete;
    Mpi &operator=(const Mpi &) = delete;
};

void must(int ret) {
    if (ret != 0)
        throw std::runtime_error("mbed TLS call failed: " + std::to_string(ret));
}

std::string mpiBytes(const mbedtls_mpi &x) {
    std::string bytes(mbedtls_mpi_size(&x), '\0');
    must(mbedtls_mpi_write_binary(&x, reinterpret_cast<unsigned char *>(bytes.data()), bytes.size()));
    return bytes;
}

std::string derLength(std::size_t length) {
    if (length < 0x80)
        return std::string(1, static_cast<char>(length));
    if (length < 0x100)
        return std::string("\x81") + static_cast<char>(length);
    return std::string("\x82") + static_cast<char>(length >> 8) + static_cast<char>(length & 0xff);
}

// An INTEGER holding exactly these content bytes (no zero byte added in front of a high bit).
std::string derInteger(const std::string &content) {
    return "\x02" + derLength(content.size()) + content;
}

// The minimal DER INTEGER of a non-negative x.
std::string derInteger(const mbedtls_mpi &x) {
    std::string content = mpiBytes(x);
    if (content.empty() || (static_cast<unsigned char>(content[0]) & 0x80) != 0)
        content.insert(content.begin(), '\0');
    return derInteger(content);
}

std::string derSequence(const std::string &content) {
    return "\x30" + derLength(content.size()) + content;
}

// A key to sign with: one of the signer's test keys, or a key of the same kind drawn from a seed (another key on
// the same curve). pk holds the public key as mbed TLS reads it, for the plain verification.
struct Curve {
    mbedtls_pk_context pk;
    mbedtls_pk_context privateKey; // a key drawn from a seed only
    const sealsign::TestKey *testKey = nullptr;
    std::string keyBase64;

    explicit Curve(const sealsign::TestKey &k) : testKey(&k), keyBase64(k.publicKeyBase64()) {
        mbedtls_pk_init(&pk);
        mbedtls_pk_init(&privateKey);
        readPublic(k.publicKeyDer());
    }
    Curve(KeyKind kind, const std::string &seed) {
        mbedtls_pk_init(&pk);
        mbedtls_pk_init(&privateKey);
        const std::string pem = sealsign::generatePrivateKeyPem(kind, seed);
        must(mbedtls_pk_parse_key(&privateKey, reinterpret_cast<const unsigned char *>(pem.c_str()), pem.size() + 1,
                                  nullptr, 0));
        unsigned char der[1024];
        const int length = mbedtls_pk_write_pubkey_der(&privateKey, der, sizeof der);
        if (length <= 0)
            throw std::runtime_error("no public key");
        const std::string publicDer(reinterpret_cast<const char *>(der) + sizeof der - length, length);
        keyBase64 = sealsign::rawDerToBase64(publicDer);
        readPublic(publicDer);
    }
    ~Curve() {
        mbedtls_pk_free(&privateKey);
        mbedtls_pk_free(&pk);
    }
    Curve(const Curve &) = delete;
    Curve &operator=(const Curve &) = delete;

    const mbedtls_mpi &n() const { return mbedtls_pk_ec(pk)->grp.N; }

    std::string sign(const std::string &data) const {
        if (testKey != nullptr)
            return testKey->sign(data);
        unsigned char signature[MBEDTLS_PK_SIGNATURE_MAX_SIZE];
        std::size_t length = 0;
        const std::string digest = sha256(data);
        std::uint64_t state = 7;
        must(mbedtls_pk_sign(const_cast<mbedtls_pk_context *>(&privateKey), MBEDTLS_MD_SHA256,
                             reinterpret_cast<const unsigned char *>(digest.data()), 0, signature, &length,
                             countingBytes, &state));
        return std::string(reinterpret_cast<const char *>(signature), length);
    }

    // What mbedtls_pk_verify says of signature over data.
    bool verifies(const std::string &data, const std::string &signature) const {
        const std::string digest = sha256(data);
        return mbedtls_pk_verify(const_cast<mbedtls_pk_context *>(&pk), MBEDTLS_MD_SHA256,
                                 reinterpret_cast<const unsigned char *>(digest.data()), 0,
                                 reinterpret_cast<const unsigned char *>(signature.data()), signature.size()) == 0;
    }

private:
    void readPublic(const std::string &der) {
        must(mbedtls_pk_parse_public_key(&pk, reinterpret_cast<const unsigned char *>(der.data()), der.size()));
    }
    static std::string sha256(const std::string &data) {
        unsigned char digest[32];
        must(mbedtls_md(mbedtls_md_info_from_type(MBEDTLS_MD_SHA256),
                        reinterpret_cast<const unsigned char *>(data.data()), data.size(), digest));
        return std::string(reinterpret_cast<const char *>(digest), sizeof digest);
    }
    // Bytes for the signer's nonce and blinding: fixed, so that the fixtures are the same on every run.
    static int countingBytes(void *state, unsigned char *out, std::size_t length) {
        auto &counter = *static_cast<std::uint64_t *>(state);
        for (std::size_t i = 0; i < length; ++i)
            out[i] =
                static_cast<unsigned char>((counter = counter * 6364136223846793005u + 1442695040888963407u) >> 56);
        return 0;
    }
};

// The r and s of a DER signature the signer made (a SEQUENCE of two INTEGERs, lengths below 128).
void readSignature(const std::string &der, mbedtls_mpi &r, mbedtls_mpi &s) {
    std::size_t at = der[1] == '\x81' ? 3 : 2;
    for (mbedtls_mpi *x : {&r, &s}) {
        const std::size_t length = static_cast<unsigned char>(der.at(at + 1));
        must(mbedtls_mpi_read_binary(x, reinterpret_cast<const unsigned char *>(der.data()) + at + 2, length));
        at += 2 + length;
    }
}

// One way of bending the genuine signature (r, s) of a line; data is the line's record.
struct Form {
    const char *name;
    std::function<std::string(const Curve &, const mbedtls_mpi &r, const mbedtls_mpi &s, const std::string &data)> make;
};

std::string rs(const mbedtls_mpi &r, const mbedtls_mpi &s) {
    return derSequence(derInteger(r) + derInteger(s));
}

// s + k * n, for k of either sign.
std::string withS(const Curve &c, const mbedtls_mpi &r, const mbedtls_mpi &s, int k) {
    Mpi kn, bent;
    must(mbedtls_mpi_mul_int(&kn.v, &c.n(), static_cast<mbedtls_mpi_uint>(k < 0 ? -k : k)));
    must(k < 0 ? mbedtls_mpi_sub_mpi(&bent.v, &s, &kn.v) : mbedtls_mpi_add_mpi(&bent.v, &s, &kn.v));
    return rs(r, bent.v);
}

std::string withR(const Curve &c, const mbedtls_mpi &r, const mbedtls_mpi &s, int k) {
    Mpi kn, bent;
    must(mbedtls_mpi_mul_int(&kn.v, &c.n(), static_cast<mbedtls_mpi_uint>(k)));
    must(mbedtls_mpi_add_mpi(&bent.v, &r, &kn.v));
    return rs(bent.v, s);
}

std::string withValue(const mbedtls_mpi &r, const mbedtls_mpi &s, bool replaceR, int value) {
    Mpi x;
    must(mbedtls_mpi_lset(&x.v, value));
    return replaceR ? rs(x.v, s) : rs(r, x.v);
}

const std::vector<Form> &forms() {
    static const std::vector<Form> all = {
        {"genuine",
         [](const Curve &, const mbedtls_mpi &r, const mbedtls_mpi &s, const std::string &) { return rs(r, s); }},
        {"s0", [](const Curve &, const mbedtls_mpi &r, const mbedtls_mpi &,
                  const std::string &) { return derSequence(derInteger(r) + derInteger(std::string(1, '\0'))); }},
        {"s1", [](const Curve &, const mbedtls_mpi &r, const mbedtls_mpi &s,
                  const std::string &) { return withValue(r, s, false, 1); }},
        {"sIsN", [](const Curve &c, const mbedtls_mpi &r, const mbedtls_mpi &,
                    const std::string &) { return withS(c, r, c.n(), 0); }},
        {"sTwoN", [](const Curve &c, const mbedtls_mpi &r, const mbedtls_mpi &,
                     const std::string &) { return withS(c, r, c.n(), 1); }},
        {"sPlusN", [](const Curve &c, const mbedtls_mpi &r, const mbedtls_mpi &s,
                      const std::string &) { return withS(c, r, s, 1); }},
        {"sNMinus1",
         [](const Curve &c, const mbedtls_mpi &r, const mbedtls_mpi &, const std::string &) {
             Mpi x;
             must(mbedtls_mpi_sub_int(&x.v, &c.n(), 1));
             return rs(r, x.v);
         }},
        {"highS",
         [](const Curve &c, const mbedtls_mpi &r, const mbedtls_mpi &s, const std::string &) {
             Mpi x;
             must(mbedtls_mpi_sub_mpi(&x.v, &c.n(), &s));
             return rs(r, x.v);
         }},
        {"r0", [](const Curve &, const mbedtls_mpi &r, const mbedtls_mpi &s,
                  const std::string &) { return withValue(r, s, true, 0); }},
        {"rIsN", [](const Curve &c, const mbedtls_mpi &, const mbedtls_mpi &s,
                    const std::string &) { return withR(c, c.n(), s, 0); }},
        {"rPlusN", [](const Curve &c, const mbedtls_mpi &r, const mbedtls_mpi &s,
                      const std::string &) { return withR(c, r, s, 1); }},
        {"leadingZeroBytes",
         [](const Curve &, const mbedtls_mpi &r, const mbedtls_mpi &s, const std::string &) {
             return derSequence(derInteger(std::string(2, '\0') + mpiBytes(r)) +
                                derInteger(std::string(3, '\0') + mpiBytes(s)));
         }},
        // Content bytes with the high bit set and no zero in front: a negative INTEGER to DER.
        {"negativeR",
         [](const Curve &, const mbedtls_mpi &r, const mbedtls_mpi &s, const std::string &) {
             std::string bytes = mpiBytes(r);
             bytes[0] = static_cast<char>(static_cast<unsigned char>(bytes[0]) | 0x80);
             return derSequence(derInteger(bytes) + derInteger(s));
         }},
        {"negativeS",
         [](const Curve &, const mbedtls_mpi &r, const mbedtls_mpi &s, const std::string &) {
             return derSequence(derInteger(r) + derInteger(std::string("\xff") + mpiBytes(s)));
         }},
        {"byteAfterDer", [](const Curve &, const mbedtls_mpi &r, const mbedtls_mpi &s,
                            const std::string &) { return rs(r, s) + std::string(1, '\0'); }},
        {"byteInsideSequence",
         [](const Curve &, const mbedtls_mpi &r, const mbedtls_mpi &s, const std::string &) {
             return derSequence(derInteger(r) + derInteger(s) + std::string(1, '\0'));
         }},
        {"swapped",
         [](const Curve &, const mbedtls_mpi &r, const mbedtls_mpi &s, const std::string &) { return rs(s, r); }},
        {"otherRecordsSignature", [](const Curve &c, const mbedtls_mpi &, const mbedtls_mpi &,
                                     const std::string &data) { return c.sign(data + "x"); }},
        {"empty", [](const Curve &, const mbedtls_mpi &, const mbedtls_mpi &,
                     const std::string &) { return std::string(1, '\0'); }},
    };
    return all;
}

struct Line {
    const Curve *curve; // whose key the line's key field holds
    std::size_t sequence;
    std::string data;
    std::string signature;
};

// lineCount genuine lines numbered 1 on, with form f in line i for every i whose rule holds.
std::vector<Line> logOf(const Curve &c, std::size_t lineCount, const std::function<int(std::size_t)> &formAt) {
    std::vector<Line> lines;
    for (std::size_t i = 0; i < lineCount; ++i) {
        const std::string data = transactionRecord(std::to_string(i + 1));
        Mpi r, s;
        readSignature(c.sign(data), r.v, s.v);
        const int f = formAt(i);
        lines.push_back({&c, i + 1, data, forms()[static_cast<std::size_t>(f)].make(c, r.v, s.v, data)});
    }
    return lines;
}

std::string inputOf(const std::vector<Line> &lines) {
    std::string text;
    for (const Line &line : lines)
        text += line.curve->keyBase64 + "," + line.data + "," + sealsign::toHex(line.signature) + "\n";
    return text;
}

// out.log as lines judged one by one with mbedtls_pk_verify give it: the numbers missing are those of no line that
// passed, between the lowest and the highest of those that did.
std::string expectedOutLog(const std::vector<Line> &lines) {
    std::string out;
    std::set<std::size_t> passed;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool ok = lines[i].curve->verifies(lines[i].data, lines[i].signature);
        out += lines[i].data + (ok ? ",OK\n" : ",ERROR\n");
        if (ok)
            passed.insert(lines[i].sequence);
    }
    if (passed.size() > 1) {
        for (std::size_t n = *passed.begin(); n < *passed.rbegin(); ++n) {
            if (passed.count(n) == 0)
                out += "///////" + std::to_string(n) + "/,MISSING SEQUENCE\n";
        }
    }
    return out;
}

struct Layout {
    const char *name;
    std::size_t lines;
    std::function<int(std::size_t)> formAt;
    bool twice = false; // every line written twice in a row: the same signature, genuine or bent, side by side
};

const int formCount = static_cast<int>(forms().size());

const Layout layouts[] = {
    // Every form in turn, a genuine line between each two, over many batches.
    {"EveryFormAmongGenuine", 4 * 19 + 3, [](std::size_t i) { return i % 2 == 1 ? 0 : int(i / 2) % formCount; }},
    // The forms side by side, each batch full of them.
    {"FormsSideBySide", 3 * 19, [](std::size_t i) { return int(i) % formCount; }},
    // One bent line first, in the middle and last of a batch of 16 after the first two lines, and alone in a
    // last batch of one.
    {"BentAtBatchEdges", 2 + 16 * 5 + 1,
     [](std::size_t i) {
         const std::size_t at = (i - 2) % 16;
         if (i < 2)
             return 0;
         if (at == 0 || at == 7 || at == 15 || i == 2 + 16 * 5)
             return 1 + int(i) % (formCount - 1);
         return 0;
     }},
    {"EveryLineTwice", 2 * 19 + 1, [](std::size_t i) { return int(i) % formCount; }, true},
};

struct Case {
    KeyKind kind;
    const Layout *layout;
};

void PrintTo(const Case &c, std::ostream *out) {
    *out << sealsign::keyKindName(c.kind) << "_" << c.layout->name;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (KeyKind kind :
         {KeyKind::Secp256r1, KeyKind::Secp384r1, KeyKind::Secp521r1, KeyKind::BrainpoolP256r1,
          KeyKind::BrainpoolP512r1, KeyKind::Secp256k1, KeyKind::Secp192k1, KeyKind::Secp224k1, KeyKind::Secp224r1}) {
        for (const Layout &layout : layouts)
            all.push_back({kind, &layout});
    }
    return all;
}

class SignatureForms : public testing::TestWithParam<Case> {};

// The lines checked in process by one, two and six workers give the out.log of each judged one by one, which holds
// lines that pass and lines that fail whenever both are asked for.
void expectEveryWorkerCountJudgesAsMbedTls(const std::vector<Line> &lines, bool bothOutcomes) {
    const std::string input = inputOf(lines);
    const std::string expected = expectedOutLog(lines);
    if (bothOutcomes) {
        ASSERT_NE(expected.find(",OK\n"), std::string::npos);
        ASSERT_NE(expected.find(",ERROR\n"), std::string::npos);
    }
    for (const unsigned workers : {1u, 2u, 6u}) {
        SCOPED_TRACE(workers);
        EXPECT_EQ(runVerifierInProcess(input, {}, workers).outLog, expected);
    }
}

TEST_P(SignatureForms, OutLogSaysWhatMbedTlsSaysOfEachLine) {
    const Curve curve(testKey(GetParam().kind));
    std::vector<Line> lines = logOf(curve, GetParam().layout->lines, GetParam().layout->formAt);
    if (GetParam().layout->twice) {
        std::vector<Line> doubled;
        for (const Line &line : lines)
            doubled.insert(doubled.end(), {line, line});
        lines = doubled;
    }
    const std::string input = inputOf(lines);
    const std::string expected = expectedOutLog(lines);
    ASSERT_NE(expected.find(",OK\n"), std::string::npos);
    ASSERT_NE(expected.find(",ERROR\n"), std::string::npos);
    for (const unsigned workers : {1u, 2u, 6u}) {
        SCOPED_TRACE(workers);
        EXPECT_EQ(runVerifierInProcess(input, {}, workers).outLog, expected);
    }
    // The built program, with the worker count of its environment (the suite runs again with 2 and 6).
    EXPECT_EQ(runVerifierBinary(input).outLog, expected);
}

INSTANTIATE_TEST_SUITE_P(CurvesAndLayouts, SignatureForms, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &info) {
                             return sealsign::keyKindName(info.param.kind) + "_" + info.param.layout->name;
                         });

// Each form on its own, first of two lines and then on both: the form is judged as mbed TLS judges it, not as
// the line before it was.
TEST(SignatureForms, EachFormAsMbedTlsJudgesIt) {
    const Curve curve(testKey(KeyKind::Secp256r1));
    for (int f = 0; f < formCount; ++f) {
        SCOPED_TRACE(forms()[static_cast<std::size_t>(f)].name);
        for (const auto &formAt : std::vector<std::function<int(std::size_t)>>{
                 [f](std::size_t i) { return i == 2 ? f : 0; }, [f](std::size_t) { return f; }}) {
            const std::vector<Line> lines = logOf(curve, 20, formAt);
            EXPECT_EQ(runVerifierInProcess(inputOf(lines), {}, 1).outLog, expectedOutLog(lines));
        }
    }
}

// The key changes within a batch and back, to a key of another curve and to another key of the same curve, with
// bent signatures under both keys and lines that carry the other key's genuine signature: each line is judged under
// its own key, never with what was worked out for the other.
TEST(SignatureForms, KeysTakingTurnsWithinABatch) {
    const Curve p256(testKey(KeyKind::Secp256r1));
    std::vector<std::unique_ptr<Curve>> others;
    others.push_back(std::make_unique<Curve>(KeyKind::Secp256r1, "another charger"));
    others.push_back(std::make_unique<Curve>(testKey(KeyKind::Secp384r1)));
    others.push_back(std::make_unique<Curve>(testKey(KeyKind::BrainpoolP256r1)));
    for (const std::unique_ptr<Curve> &other : others) {
        SCOPED_TRACE(other->keyBase64);
        const auto formAt = [](std::size_t i) { return int(i * 7 % 5 == 0 ? i % formCount : 0); };
        const std::vector<Line> first = logOf(p256, 90, formAt);
        const std::vector<Line> second = logOf(*other, 90, formAt);
        std::vector<Line> lines;
        // Runs of one to four lines under the other key, at changing places in the batches of 16; every other
        // line of a run, and the line after it, carries the signature made with the key it does not name.
        for (std::size_t i = 0; i < first.size(); ++i) {
            const bool otherKey = i > 2 && i % 11 < 1 + i / 11 % 4;
            Line line = otherKey ? second[i] : first[i];
            if ((otherKey && i % 2 == 0) || (!otherKey && i > 2 && (i - 1) % 11 < 1 + (i - 1) / 11 % 4))
                line.signature = otherKey ? first[i].signature : second[i].signature;
            lines.push_back(line);
        }
        expectEveryWorkerCountJudgesAsMbedTls(lines, true);
    }
}

// RSA signatures bent at their length and bytes, with the key changing to an EC key and back within a batch: the
// kept RSA key judges each one as a fresh mbedtls_pk_verify does.
TEST(SignatureForms, RsaFormsAmongKeyChanges) {
    const Curve rsa(testKey(KeyKind::Rsa2048));
    const Curve p256(testKey(KeyKind::Secp256r1));
    const std::vector<std::string (*)(const std::string &genuine, const std::string &other)> bends = {
        [](const std::string &genuine, const std::string &) { return genuine; },
        [](const std::string &genuine, const std::string &) { return genuine.substr(1); },
        [](const std::string &genuine, const std::string &) { return genuine + std::string(1, '\0'); },
        [](const std::string &genuine, const std::string &) { return std::string(1, '\0') + genuine; },
        [](const std::string &genuine, const std::string &) { return std::string(genuine.size(), '\0'); },
        [](const std::string &genuine, const std::string &) { return std::string(genuine.size(), '\xff'); },
        [](const std::string &genuine, const std::string &) {
            std::string bent = genuine;
            bent.back() = static_cast<char>(bent.back() ^ 1);
            return bent;
        },
        [](const std::string &, const std::string &other) { return other; },
    };
    std::vector<Line> lines;
    for (std::size_t i = 0; i < 70; ++i) {
        const std::string data = transactionRecord(std::to_string(i + 1));
        const bool ecLine = i % 13 >= 10;
        const Curve &key = ecLine ? p256 : rsa;
        std::string signature = key.sign(data);
        if (!ecLine && i % 3 == 0)
            signature = bends[i / 3 % bends.size()](signature, rsa.sign(data + "x"));
        lines.push_back({&key, i + 1, data, signature});
    }
    expectEveryWorkerCountJudgesAsMbedTls(lines, false);
}

} // namespace
