// Confirming a log's key against the key the user enters: PEM, base64 or fingerprint, in the ways labels and
// operators print them.
#include "keyinfo/KeyMatch.h"

#include "sealsign/KeyKind.h"
#include "sealsign/TestKey.h"
#include "sealsign/UnusualKeys.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace logcheck;

using sealsign::KeyKind;
using sealsign::TestKey;

namespace {

// Reads the key through the key line, comma included, as it would come from a log, so the tests
// compare against the same description a log gives.
KeyDescription logKeyOf(const TestKey &key) {
    const auto description = describeKeyLine(key.publicKeyBase64() + ",");
    // An ASSERT cannot be used in a function that returns a value. The failure is recorded here,
    // and the empty description below keeps the caller from reading an optional that holds
    // nothing.
    EXPECT_TRUE(description);
    return description.value_or(KeyDescription{});
}

// Each piece gets a line end, the last one too: 64 digits at width 32 become two lines, both
// ended. The width must be above 0, or pos never moves on.
std::string wrapped(const std::string &text, std::size_t width, const std::string &lineEnd) {
    std::string lines;
    for (std::size_t pos = 0; pos < text.size(); pos += width)
        lines += text.substr(pos, width) + lineEnd;
    return lines;
}

// The usual PEM layout with 64 base64 characters to a line. The same line end is used throughout,
// so one call gives a file with LF, CR LF or CR alone.
std::string pem(const TestKey &key, const std::string &lineEnd) {
    return "-----BEGIN PUBLIC KEY-----" + lineEnd + wrapped(key.publicKeyBase64(), 64, lineEnd) +
           "-----END PUBLIC KEY-----" + lineEnd;
}

// The fingerprint's 64 hex digits in pairs joined by the separator.
std::string hexPairs(const TestKey &key, const std::string &separator) {
    // The fingerprint comes in groups of four digits, so its blanks go first. "B2EF 0DE7" with a
    // colon becomes "B2:EF:0D:E7", and an empty separator gives the digits in one run.
    std::string digits = logKeyOf(key).fingerprint;
    std::erase(digits, ' ');
    std::string text;
    for (std::size_t pos = 0; pos < digits.size(); pos += 2)
        text += (pos == 0 ? "" : separator) + digits.substr(pos, 2);
    return text;
}

// Only A to Z change, so separators stay. It is meant for fingerprints: in base64 upper and lower
// case are different values, and the result would be another key.
std::string lowered(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// One way of writing a key down, with the name shown when its check fails.
struct EntryForm {
    const char *name;
    // A function and not a fixed text, so that the same form can be made for the log's own key and
    // for another one.
    std::function<std::string(const TestKey &)> entry;
};

// The list is built at the first call and shared by the tests that go through it. A form added
// here is checked both for the right key and for a wrong one.
const std::vector<EntryForm> &entryForms() {
    static const std::vector<EntryForm> forms = {
        {"base64 on one line", [](const TestKey &k) { return k.publicKeyBase64(); }},
        {"base64 with a line end and blanks", [](const TestKey &k) { return "  " + k.publicKeyBase64() + " \r\n"; }},
        {"base64 wrapped at 64", [](const TestKey &k) { return wrapped(k.publicKeyBase64(), 64, "\n"); }},
        {"base64 wrapped at 76 with CR LF", [](const TestKey &k) { return wrapped(k.publicKeyBase64(), 76, "\r\n"); }},
        {"PEM with LF", [](const TestKey &k) { return pem(k, "\n"); }},
        {"PEM with CR LF", [](const TestKey &k) { return pem(k, "\r\n"); }},
        {"PEM with CR", [](const TestKey &k) { return "\n" + pem(k, "\r") + "\n\n"; }},
        {"fingerprint as shown", [](const TestKey &k) { return logKeyOf(k).fingerprint; }},
        {"fingerprint lower case", [](const TestKey &k) { return lowered(logKeyOf(k).fingerprint); }},
        {"fingerprint without separators", [](const TestKey &k) { return hexPairs(k, ""); }},
        {"fingerprint in pairs with blanks", [](const TestKey &k) { return hexPairs(k, " "); }},
        {"fingerprint in pairs with colons", [](const TestKey &k) { return hexPairs(k, ":"); }},
        {"fingerprint lower case with colons", [](const TestKey &k) { return lowered(hexPairs(k, ":")); }},
        {"fingerprint in pairs with hyphens", [](const TestKey &k) { return hexPairs(k, "-"); }},
        {"fingerprint over two lines", [](const TestKey &k) { return wrapped(hexPairs(k, ""), 32, "\r\n"); }},
    };
    return forms;
}

// Each log key with a key the user might enter by mistake.
const std::pair<KeyKind, KeyKind> keyPairs[] = {
    {KeyKind::Secp256r1, KeyKind::Secp384r1},
    {KeyKind::Rsa2048, KeyKind::Secp256r1},
    {KeyKind::BrainpoolP512r1, KeyKind::Secp256k1},
    {KeyKind::Secp256k1, KeyKind::Rsa2048},
};

} // namespace

// Goes through EC and RSA keys, as their base64 differs much in length and so wraps into a
// different number of lines.
TEST(KeyMatch, SameKeyInEveryFormIsConfirmed) {
    for (const auto &[logKind, otherKind] : keyPairs) {
        const TestKey key = TestKey::load(logKind);
        const KeyDescription logKey = logKeyOf(key);
        for (const EntryForm &form : entryForms()) {
            SCOPED_TRACE(sealsign::keyKindName(logKind) + ", " + form.name);
            EXPECT_EQ(compareKey(logKey, form.entry(key)), KeyMatch::Same);
        }
    }
}

// The counterpart of the test above: without it, a comparison that said Same to whatever it could
// read would pass.
TEST(KeyMatch, OtherKeyInEveryFormDiffers) {
    for (const auto &[logKind, otherKind] : keyPairs) {
        const KeyDescription logKey = logKeyOf(TestKey::load(logKind));
        const TestKey other = TestKey::load(otherKind);
        for (const EntryForm &form : entryForms()) {
            SCOPED_TRACE(sealsign::keyKindName(logKind) + " against " + sealsign::keyKindName(otherKind) + ", " +
                         form.name);
            // Different and not Unreadable: the user must learn that the key was understood and is
            // the wrong one.
            EXPECT_EQ(compareKey(logKey, form.entry(other)), KeyMatch::Different);
            // A key file is judged this way before there is a log key to compare it with.
            EXPECT_TRUE(readsAsKeyEntry(form.entry(other)));
        }
    }
}

// Entries that are well formed and differ from the log's key as little as possible.
TEST(KeyMatch, NearMissesDiffer) {
    const TestKey key = TestKey::load(KeyKind::Secp256r1);
    std::string fingerprint = logKeyOf(key).fingerprint;
    // Puts in another hex digit, so the entry still reads as a fingerprint: one ending in C1A3
    // becomes C1A0. A character that is no hex digit would make it Unreadable instead.
    fingerprint.back() = fingerprint.back() == '0' ? '1' : '0';
    const struct {
        const char *name;
        KeyDescription logKey;
        std::string entry;
    } cases[] = {
        {"last fingerprint digit", logKeyOf(key), fingerprint},
        // The same point, marked for key agreement only: another SubjectPublicKeyInfo, another key.
        {"same point as id-ecDH", logKeyOf(key), sealsign::ecdhKeyBase64(KeyKind::Secp256r1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty description differs from any key, so the check below would pass without having
        // compared anything.
        ASSERT_FALSE(c.logKey.der.empty());
        EXPECT_EQ(compareKey(c.logKey, c.entry), KeyMatch::Different);
    }
}

// A charger may write its key with the curve's parameters spelled out, a label or operator with the curve named
// (or the other way round): the same key. Parameters one element off are another curve, never the same key.
TEST(KeyMatch, CurveWrittenOutOrNamedIsTheSameKey) {
    using sealsign::ExplicitParameters;
    using sealsign::ParameterChange;
    for (const KeyKind kind : sealsign::allKeyKinds()) {
        // RSA keys have no curve whose parameters could be written out.
        if (!sealsign::isEllipticCurve(kind))
            continue;
        const TestKey key = TestKey::load(kind);
        const KeyDescription named = logKeyOf(key);
        for (const bool compressed : {false, true}) {
            SCOPED_TRACE(sealsign::keyKindName(kind) + (compressed ? ", compressed base point" : ", uncompressed"));
            const std::string written = sealsign::explicitParametersKeyBase64(kind, compressed);
            const auto explicitKey = describeKeyLine(written + ",");
            // The checks below read through this optional, so the test ends here when the key was
            // not described.
            ASSERT_TRUE(explicitKey);
            EXPECT_EQ(compareKey(*explicitKey, key.publicKeyBase64()), KeyMatch::Same);
            EXPECT_EQ(compareKey(*explicitKey, pem(key, "\n")), KeyMatch::Same);
            // The written-out key has other bytes and so another fingerprint than the named one.
            // Both must confirm it: the one a label with the named curve shows, and below, the one
            // made from the log's own key line.
            EXPECT_EQ(compareKey(*explicitKey, named.fingerprint), KeyMatch::Same);
            EXPECT_EQ(compareKey(*explicitKey, explicitKey->fingerprint), KeyMatch::Same);
            EXPECT_EQ(compareKey(named, written), KeyMatch::Same);
            // One parameter at a time, so that a comparison that leaves one of them out is caught.
            for (const ParameterChange change : {ParameterChange::Prime, ParameterChange::A, ParameterChange::B,
                                                 ParameterChange::Generator, ParameterChange::Order,
                                                 ParameterChange::Cofactor}) {
                // Made anew in each round, so that just one parameter is off.
                ExplicitParameters form;
                form.compressedGenerator = compressed;
                form.change = change;
                SCOPED_TRACE(static_cast<int>(change));
                // Different and Unreadable are both accepted; what must not happen is that the
                // changed curve is confirmed as the log's key.
                EXPECT_NE(compareKey(named, sealsign::explicitParametersKeyBase64(kind, form)), KeyMatch::Same);
            }
        }
        // Another curve's key written out is another key.
        const KeyKind other = kind == KeyKind::Secp256r1 ? KeyKind::Secp384r1 : KeyKind::Secp256r1;
        // The choice above never gives the curve under test: secp256r1 is compared with secp384r1,
        // and the others with secp256r1. This key reads well, so here the answer has to be
        // Different.
        EXPECT_EQ(compareKey(named, sealsign::explicitParametersKeyBase64(other, false)), KeyMatch::Different);
    }
}

// A slip in typing or copying must come out as Unreadable, as Different would tell the user that
// the log was signed with another key.
TEST(KeyMatch, WhatIsNeitherKeyNorFingerprintIsUnreadable) {
    const TestKey key = TestKey::load(KeyKind::Secp256r1);
    const KeyDescription logKey = logKeyOf(key);
    // All 64 digits in one run. The cases take one away, add one, or replace the first with G,
    // which keeps the length right and the content wrong.
    const std::string digits = hexPairs(key, "");
    const std::string b64 = key.publicKeyBase64();
    // The base64 lines without their PEM frame. Dropping the first 4 characters leaves whole
    // base64 groups, so the broken body still decodes, but the start of the key's structure is
    // gone.
    const std::string body = wrapped(b64, 64, "\n");
    const struct {
        const char *name;
        std::string entry;
    } cases[] = {
        {"empty", ""},
        {"white space", " \t\r\n"},
        {"a word", "hello"},
        {"base64 of a word", "aGVsbG8="},
        {"63 hex digits", digits.substr(1)},
        {"65 hex digits", digits + "0"},
        {"64 digits with a non-hex one", "G" + digits.substr(1)},
        {"fingerprint with dots", hexPairs(key, ".")},
        {"base64 cut short", b64.substr(0, b64.size() - 4)},
        {"base64 with a stray character", b64.substr(0, 40) + "!" + b64.substr(40)},
        {"PEM without its end line", "-----BEGIN PUBLIC KEY-----\n" + body},
        {"PEM without its begin line", body + "-----END PUBLIC KEY-----\n"},
        {"PEM with text before it", "Key: " + pem(key, "\n")},
        {"PEM with text after it", pem(key, "\n") + "valid until 2030\n"},
        {"PEM of another label", "-----BEGIN RSA PUBLIC KEY-----\n" + body + "-----END RSA PUBLIC KEY-----\n"},
        {"PEM with a broken body", "-----BEGIN PUBLIC KEY-----\n" + body.substr(4) + "-----END PUBLIC KEY-----\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compareKey(logKey, c.entry), KeyMatch::Unreadable);
        // Both functions must agree on what can be read, or a key file could be taken in first and
        // then turn out unreadable once there is a log to compare it with.
        EXPECT_FALSE(readsAsKeyEntry(c.entry));
    }
}
