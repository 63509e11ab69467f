#include "keyinfo/KeyMatch.h"

#include "keyinfo/KeyBase64.h"
#include "keyinfo/KeyFingerprint.h"

#include "specified_curve.h"

#include <optional>

namespace logcheck {

namespace {

constexpr std::string_view pemBegin = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view pemEnd = "-----END PUBLIC KEY-----";

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool allWhiteSpace(std::string_view text) {
    for (char c : text)
        if (!isWhiteSpace(c))
            return false;
    return true;
}

std::string withoutAny(std::string_view text, std::string_view dropped) {
    std::string kept;
    for (char c : text)
        if (dropped.find(c) == std::string_view::npos)
            kept += c;
    return kept;
}

// The 64 digits of a fingerprint entry in upper case, or nothing when the entry is no fingerprint.
std::optional<std::string> fingerprintDigits(std::string_view input) {
    std::string digits = withoutAny(input, " \t\r\n:-");
    if (digits.size() != 64)
        return std::nullopt;
    for (char &c : digits) {
        if (!isHexDigit(c))
            return std::nullopt;
        c = upperAscii(c);
    }
    return digits;
}

// The base64 between the PEM lines, or nothing when the entry holds no complete block with only white space
// around it. A block of another label (a certificate, a private key, "RSA PUBLIC KEY") is no public key entry.
std::optional<std::string_view> pemBody(std::string_view input) {
    const std::size_t begin = input.find(pemBegin);
    if (begin == std::string_view::npos || !allWhiteSpace(input.substr(0, begin)))
        return std::nullopt;
    const std::size_t bodyStart = begin + pemBegin.size();
    const std::size_t end = input.find(pemEnd, bodyStart);
    if (end == std::string_view::npos || !allWhiteSpace(input.substr(end + pemEnd.size())))
        return std::nullopt;
    return input.substr(bodyStart, end - bodyStart);
}

KeyMatch compareDer(const KeyDescription &logKey, std::string_view base64) {
    const std::optional<std::string> der = decodeBase64(withoutAny(base64, " \t\r\n"));
    if (!der)
        return KeyMatch::Unreadable;
    if (*der == logKey.der)
        return KeyMatch::Same;
    if (!describeKeyDer(*der))
        return KeyMatch::Unreadable;
    return namedKeyForm(*der) == namedKeyForm(logKey.der) ? KeyMatch::Same : KeyMatch::Different;
}

} // namespace

std::string namedKeyForm(std::string_view der) {
    const pubkey::specified_key key =
        pubkey::read_specified_key(reinterpret_cast<const unsigned char *>(der.data()), der.size());
    if (key.named.empty())
        return std::string(der);
    return std::string(key.named.begin(), key.named.end());
}

KeyMatch compareKey(const KeyDescription &logKey, std::string_view userInput) {
    switch (keyEntryForm(userInput)) {
    case KeyEntryForm::Pem: {
        const std::optional<std::string_view> body = pemBody(userInput);
        return body ? compareDer(logKey, *body) : KeyMatch::Unreadable;
    }
    case KeyEntryForm::Fingerprint:
    {
        // Against the DER itself, so the verdict rests on the very bytes the log was checked with, or against the
        // same key with its explicit parameters' curve named.
        const std::string digits = *fingerprintDigits(userInput);
        return digits == withoutAny(keyFingerprint(logKey.der), " ") ||
                       digits == withoutAny(keyFingerprint(namedKeyForm(logKey.der)), " ")
                   ? KeyMatch::Same
                   : KeyMatch::Different;
    }
    case KeyEntryForm::Base64:
        break;
    }
    return compareDer(logKey, userInput);
}

bool readsAsKeyEntry(std::string_view userInput) {
    const auto isKey = [](std::string_view base64) {
        const std::optional<std::string> der = decodeBase64(withoutAny(base64, " \t\r\n"));
        return der && describeKeyDer(*der).has_value();
    };
    switch (keyEntryForm(userInput)) {
    case KeyEntryForm::Pem: {
        const std::optional<std::string_view> body = pemBody(userInput);
        return body && isKey(*body);
    }
    case KeyEntryForm::Fingerprint:
        return true;
    case KeyEntryForm::Base64:
        break;
    }
    return isKey(userInput);
}

KeyEntryForm keyEntryForm(std::string_view userInput) {
    // Fingerprint before base64: 64 hex digits are also well-formed base64, though of 48 bytes that are no key.
    if (userInput.find("-----") != std::string_view::npos)
        return KeyEntryForm::Pem;
    return fingerprintDigits(userInput) ? KeyEntryForm::Fingerprint : KeyEntryForm::Base64;
}

KeyConfirmation confirmKey(const KeyDescription &logKey, std::string_view userInput) {
    return {compareKey(logKey, userInput), keyEntryForm(userInput)};
}

} // namespace logcheck
