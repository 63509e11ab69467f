#pragma once

#include <mbedtls/bignum.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// A minimal forward DER writer: each function returns one complete TLV, and constructed values are built by
// concatenating their parts. Enough for SubjectPublicKeyInfo and ECParameters.
namespace sealsign::detail {

std::string derTlv(unsigned char tag, std::string_view content);
std::string derSequence(std::initializer_list<std::string_view> parts);
// A non-negative integer, minimal length, with a leading zero byte where the top bit would read as a sign.
std::string derInteger(const mbedtls_mpi &value);
std::string derSmallInteger(unsigned value);
// encodedOid is the content octets, as the MBEDTLS_OID_* macros give them.
std::string derOid(std::string_view encodedOid);
std::string derOctetString(std::string_view bytes);
// A BIT STRING of whole bytes (no unused bits).
std::string derBitString(std::string_view bytes);

// Big-endian, left-padded with zeros to exactly length bytes.
std::string mpiBytes(const mbedtls_mpi &value, std::size_t length);

} // namespace sealsign::detail
