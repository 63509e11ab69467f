#pragma once

#include <string>
#include <string_view>

namespace logcheck {

// SHA-256 over the bytes, as 64 upper-case hex digits in sixteen groups of four separated by one blank
// ("3A5F 09C1 ..."): short enough groups to read aloud and compare with a printed label. Throws
// std::runtime_error only when mbed TLS was built without SHA-256.
std::string keyFingerprint(std::string_view der);

} // namespace logcheck
