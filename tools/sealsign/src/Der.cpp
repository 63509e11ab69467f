/*
 * Encodes DER values from the inside out: the typed writers prepare the content octets, and derTlv
 * puts the tag and length in front. A finished value can be passed as a part of derSequence.
 */
#include "Der.h"

#include "MbedCheck.h"

#include <mbedtls/asn1.h>

namespace sealsign::detail {

std::string derTlv(unsigned char tag, std::string_view content) {
    std::string out(1, static_cast<char>(tag));
    const std::size_t length = content.size();
    // Lengths up to 127 fit in a single byte. Longer ones get a count byte with the top bit set,
    // then the length in big-endian order: 300 becomes 82 01 2c.
    if (length < 0x80) {
        out += static_cast<char>(length);
    } else {
        std::string lengthBytes;
        for (std::size_t rest = length; rest > 0; rest >>= 8) {
            lengthBytes.insert(lengthBytes.begin(), static_cast<char>(rest & 0xff));
        }
        out += static_cast<char>(0x80 | lengthBytes.size());
        out += lengthBytes;
    }
    out += content;
    return out;
}

std::string derSequence(std::initializer_list<std::string_view> parts) {
    std::string content;
    for (std::string_view part : parts) {
        content += part;
    }
    return derTlv(MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE, content);
}

std::string derInteger(const mbedtls_mpi &value) {
    std::string bytes = mpiBytes(value, mbedtls_mpi_size(&value));
    // Zero has no bytes at all but must be written as one 00. 128 becomes 00 80, as a lone 80
    // would read as negative.
    if (bytes.empty() || (static_cast<unsigned char>(bytes.front()) & 0x80) != 0) {
        bytes.insert(bytes.begin(), '\0');
    }
    return derTlv(MBEDTLS_ASN1_INTEGER, bytes);
}

std::string derSmallInteger(unsigned value) {
    mbedtls_mpi mpi;
    mbedtls_mpi_init(&mpi);
    const int ret = mbedtls_mpi_lset(&mpi, static_cast<mbedtls_mpi_sint>(value));
    std::string out = ret == 0 ? derInteger(mpi) : std::string();
    // Freed before the result is checked, so a failing check cannot leak the number.
    mbedtls_mpi_free(&mpi);
    checkMbed(ret, "mbedtls_mpi_lset");
    return out;
}

std::string derOid(std::string_view encodedOid) {
    return derTlv(MBEDTLS_ASN1_OID, encodedOid);
}

std::string derOctetString(std::string_view bytes) {
    return derTlv(MBEDTLS_ASN1_OCTET_STRING, bytes);
}

std::string derBitString(std::string_view bytes) {
    // The leading byte of a BIT STRING counts its unused bits, here zero.
    std::string content(1, '\0');
    content += bytes;
    return derTlv(MBEDTLS_ASN1_BIT_STRING, content);
}

std::string mpiBytes(const mbedtls_mpi &value, std::size_t length) {
    std::string out(length, '\0');
    // A value too large for length bytes is reported as an error, not cut short.
    checkMbed(mbedtls_mpi_write_binary(&value, reinterpret_cast<unsigned char *>(out.data()), length),
              "mbedtls_mpi_write_binary");
    return out;
}

} // namespace sealsign::detail
