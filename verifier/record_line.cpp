#include "record_line.h"

#include "sequence_check.h"
#include "text_scan.h"

#include <mbedtls/md.h>
#include <mbedtls/pk.h>

#include <cstring>

namespace sealcheck {

namespace {

constexpr char pem_begin[] = "-----BEGIN PUBLIC KEY-----\r\n";
constexpr char pem_end[] = "\r\n-----END PUBLIC KEY-----\r\n";

struct record_fields {
    char *key = nullptr;
    std::size_t key_length = 0;
    char *data = nullptr;
    std::size_t data_length = 0;
    char *signature = nullptr;
};

// strtok semantics with "," as the delimiter: leading commas are skipped and a run of commas is one
// separator, so no field is ever empty. Anything after the third field is left alone.
char *next_field(char *&cursor, std::size_t &length) {
    cursor += std::strspn(cursor, ",");
    if (*cursor == '\0')
        return nullptr;
    char *field = cursor;
    length = std::strcspn(cursor, ",");
    cursor += length;
    if (*cursor != '\0')
        *cursor++ = '\0';
    return field;
}

record_fields split_record_line(char *line) {
    record_fields fields;
    char *cursor = line;
    std::size_t signature_length = 0; // not needed: the field is trimmed before it is measured
    fields.key = next_field(cursor, fields.key_length);
    if (fields.key != nullptr)
        fields.data = next_field(cursor, fields.data_length);
    if (fields.data != nullptr)
        fields.signature = next_field(cursor, signature_length);
    return fields;
}

// The key field wrapped as a PEM public key, lines ended by CR LF, zero-terminated, in state.pem_text.
// Returns its length counting the terminating zero.
std::size_t form_pem_text(const char *key_field, std::size_t key_length, run_state &state) {
    const std::size_t size = sizeof pem_begin - 1 + key_length + sizeof pem_end - 1 + 1;
    if (state.pem_text.size() < size)
        state.pem_text.resize(size);
    char *p = state.pem_text.data();
    std::memcpy(p, pem_begin, sizeof pem_begin - 1);
    p += sizeof pem_begin - 1;
    std::memcpy(p, key_field, key_length);
    p += key_length;
    std::memcpy(p, pem_end, sizeof pem_end); // with its terminating zero
    return size;
}

} // namespace

void verify_record_line(char *line, run_state &state) {
    mbedtls_pk_context key;
    mbedtls_pk_init(&key);

    const record_fields fields = split_record_line(line);
    if (fields.signature == nullptr) {
        // Without a data field and a signature field nothing can be checked. The line still gets
        // its one result line and counts as an error, so such a run never ends in success.
        if (fields.data != nullptr)
            std::fwrite(fields.data, 1, fields.data_length, state.result_file);
        std::fputs(",ERROR\n", state.result_file);
        ++state.error_count;
        state.last_result = 0;
        return;
    }

    // Key: the PEM text's length counts its terminating zero, which tells mbed TLS to read it as PEM.
    const std::size_t pem_length = form_pem_text(fields.key, fields.key_length, state);
    std::fflush(state.console);
    int ret =
        mbedtls_pk_parse_public_key(&key, reinterpret_cast<const unsigned char *>(state.pem_text.data()), pem_length);
    if (ret != 0) {
        state.last_result = ret;
        std::fprintf(state.result_file, "%s, PUBKEY ERROR\n", fields.data);
        return;
    }

    // The data field goes to the result file before the sequence tokenizing cuts it up.
    std::fwrite(fields.data, 1, fields.data_length, state.result_file);
    std::fflush(state.console);

    // Digest over exactly the data field's bytes.
    unsigned char digest[32];
    const mbedtls_md_info_t *sha256 = mbedtls_md_info_from_type(MBEDTLS_MD_SHA256);
    ret = mbedtls_md(sha256, reinterpret_cast<const unsigned char *>(fields.data), fields.data_length, digest);
    if (ret != 0) {
        state.last_result = ret;
        std::fputs(",ERROR\n", state.result_file);
        mbedtls_pk_free(&key);
        return;
    }

    // Signature: trimmed, shown, decoded from hex.
    trim_whitespace(fields.signature);
    std::fprintf(state.console, "\n[%s][%s]", fields.data, fields.signature);
    const std::size_t hex_length = std::strlen(fields.signature);
    if (state.signature_bytes.size() < hex_length / 2 + 1)
        state.signature_bytes.resize(hex_length / 2 + 1);
    const std::size_t signature_length =
        decode_hex_signature(fields.signature, hex_length, state.signature_bytes.data());

    // Verify; digest length 0 stands for the length of the SHA-256 digest.
    ret = mbedtls_pk_verify(&key, MBEDTLS_MD_SHA256, digest, 0, state.signature_bytes.data(), signature_length);
    if (ret != 0) {
        ++state.error_count;
        std::fputs(",ERROR\n", state.result_file);
        std::fprintf(state.console, "\nmbedtls_pk_verify error at line %d", static_cast<int>(state.line_number));
    } else {
        record_sequence(fields.data, state);
    }

    ++state.line_number;
    state.last_result = 0;
    mbedtls_pk_free(&key);
}

} // namespace sealcheck
