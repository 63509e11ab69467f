#pragma once

namespace sealsign::detail {

// Turns an mbed TLS error code into std::runtime_error naming the failed step; 0 passes.
void checkMbed(int ret, const char *what);

} // namespace sealsign::detail
