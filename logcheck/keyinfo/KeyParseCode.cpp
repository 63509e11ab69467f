#include "KeyParseCode.h"

#include <mbedtls/pk.h>

#include <string>

int verifierKeyParseCode(std::string_view keyLine) {
    std::string_view key = keyLine.substr(0, keyLine.find(','));
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!key.empty() && blank(key.front()))
        key.remove_prefix(1);
    while (!key.empty() && blank(key.back()))
        key.remove_suffix(1);
    const std::string pem = "-----BEGIN PUBLIC KEY-----\r\n" + std::string(key) + "\r\n-----END PUBLIC KEY-----\r\n";

    mbedtls_pk_context context;
    mbedtls_pk_init(&context);
    // The length counts the closing zero, as mbed TLS asks of PEM text.
    const int code =
        mbedtls_pk_parse_public_key(&context, reinterpret_cast<const unsigned char *>(pem.c_str()), pem.size() + 1);
    mbedtls_pk_free(&context);
    return code;
}
