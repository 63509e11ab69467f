/*
 * Formats a failing mbed TLS return code as a sign and hex magnitude, so -16 reads "-0x0010", and
 * adds the library's own error text before throwing.
 */
#include "MbedCheck.h"

#include <mbedtls/error.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace sealsign::detail {

void checkMbed(int ret, const char *what) {
    if (ret == 0) {
        return;
    }
    char text[160];
    mbedtls_strerror(ret, text, sizeof text);
    char code[24];
    std::snprintf(code, sizeof code, "%s0x%04x", ret < 0 ? "-" : "", static_cast<unsigned>(ret < 0 ? -ret : ret));
    throw std::runtime_error(std::string("sealsign: ") + what + " failed (" + code + ": " + text + ")");
}

} // namespace sealsign::detail
