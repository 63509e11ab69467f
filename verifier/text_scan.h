#pragma once

#include <cstddef>
#include <cstdint>

// Small text routines of the verifier. They work in place on zero-terminated texts, as the line
// buffer is one fixed block that every line is read into.
namespace sealcheck {

// Removes white space (the classic locale's isspace) from both ends, in place.
void trim_whitespace(char *text);

// Reads an unsigned decimal the way a 32-bit strtoul does: white space, an optional sign, digits;
// no digit gives 0, a magnitude beyond 4294967295 gives 4294967295, a minus sign negates modulo 2^32.
std::uint32_t read_unsigned_decimal(const char *text);

// Decodes a hexadecimal signature: two characters per byte, an odd last character ignored. A pair
// that is not two hex digits gives what strtoul with base 16 makes of it, low 8 bits.
// out must hold length / 2 bytes; returns the byte count.
std::size_t decode_hex_signature(const char *text, std::size_t length, unsigned char *out);

} // namespace sealcheck
