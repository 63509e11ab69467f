// The key description and comparison: the input's first line is a log's key line, the rest what a person
// pastes to confirm it (a PEM block, base64 or a fingerprint). The entry is compared with the key line's key
// when it reads as one, and always with a fixed test key, so entries are fuzzed whatever the first line is.

#include "keyinfo/KeyBase64.h"
#include "keyinfo/KeyDescription.h"
#include "keyinfo/KeyFingerprint.h"
#include "keyinfo/KeyMatch.h"
#include "keyinfo/KeyParseCode.h"

#include "sealsign/TestKey.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

using namespace logcheck;

namespace {

void requireSameKey(const KeyDescription &key, std::string_view entry, const char *what) {
    if (compareKey(key, entry) != KeyMatch::Same) {
        std::fprintf(stderr, "a key's own %s does not confirm it\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const KeyDescription testKey = [] {
        const std::optional<KeyDescription> key =
            describeKeyDer(sealsign::TestKey::load(sealsign::KeyKind::Secp256r1).publicKeyDer());
        if (!key)
            std::abort();
        return *key;
    }();

    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string_view keyLine = input.substr(0, lineEnd);
    const std::string_view entry = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);

    (void)verifierKey(keyLine);
    (void)decodeBase64(keyLine);
    (void)describeKeyDer(input);
    (void)compareKey(testKey, entry);

    // A key that is described is confirmed by its own fingerprint, with or without blanks.
    if (const std::optional<KeyDescription> key = describeKeyLine(keyLine)) {
        if (key->fingerprint != keyFingerprint(key->der))
            std::abort();
        (void)compareKey(*key, entry);
        requireSameKey(*key, key->fingerprint, "fingerprint");
        std::string packed;
        for (char c : key->fingerprint)
            if (c != ' ')
                packed += c;
        requireSameKey(*key, packed, "fingerprint without blanks");
    }
    return 0;
}
