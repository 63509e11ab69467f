/*
 * Reduces the forms in which a register may give a key to one fingerprint that can be compared as
 * text, and groups such a fingerprint for display. A typed fingerprint is only tidied, while PEM
 * and base64 are decoded, checked to be a key and hashed.
 */
#include "register/RegisterKey.h"

#include "keyinfo/KeyBase64.h"
#include "keyinfo/KeyDescription.h"
#include "keyinfo/KeyFingerprint.h"
#include "keyinfo/KeyMatch.h"

namespace logcheck {

namespace {

constexpr std::string_view pemBegin = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view pemEnd = "-----END PUBLIC KEY-----";

std::string without(std::string_view text, std::string_view dropped) {
    std::string kept;
    for (const char c : text)
        if (dropped.find(c) == std::string_view::npos)
            kept += c;
    return kept;
}

bool whiteSpaceOnly(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The base64 of a key given in base64 or as one PEM block with nothing but white space around it.
std::optional<std::string> keyBase64(std::string_view text) {
    // Base64 has no hyphen, so five in a row mark the text as PEM; anything else is taken as bare
    // base64 and left to the decoder to judge.
    if (text.find("-----") == std::string_view::npos)
        return without(text, " \t\r\n");
    const std::size_t begin = text.find(pemBegin);
    if (begin == std::string_view::npos || !whiteSpaceOnly(text.substr(0, begin)))
        return std::nullopt;
    const std::size_t body = begin + pemBegin.size();
    // Searching from the body on keeps an end line before the begin line from matching. A second
    // block after the first fails the white space test.
    const std::size_t end = text.find(pemEnd, body);
    if (end == std::string_view::npos || !whiteSpaceOnly(text.substr(end + pemEnd.size())))
        return std::nullopt;
    return without(text.substr(body, end - body), " \t\r\n");
}

} // namespace

std::optional<std::string> registerKeyFingerprint(std::string_view text) {
    if (!readsAsKeyEntry(text))
        return std::nullopt;
    if (keyEntryForm(text) == KeyEntryForm::Fingerprint) {
        // "3a:5f:09:c1" and "3A5F 09C1" both become "3A5F09C1", so the spelling does not matter
        // when keys are compared.
        std::string digits = without(text, " \t\r\n:-");
        for (char &c : digits)
            if (c >= 'a' && c <= 'f')
                c = static_cast<char>(c - 'a' + 'A');
        return digits;
    }
    const std::optional<std::string> base64 = keyBase64(text);
    const std::optional<std::string> der = base64 ? decodeBase64(*base64) : std::nullopt;
    if (!der || !describeKeyDer(*der))
        return std::nullopt;
    // A key written with its curve's explicit parameters is listed as the same key with the curve named.
    return without(keyFingerprint(namedKeyForm(*der)), " ");
}

// The blank goes before every fourth digit except the first, so 64 digits become 79 characters
// with none at either end.
std::string groupedFingerprint(std::string_view digits) {
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            grouped += ' ';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace logcheck
