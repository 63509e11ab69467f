#pragma once

#include <string_view>

// The error code mbed TLS gives when the verifier reads the key of a key line, 0 when it reads it: the key
// field (the text before the first comma, without white space at either end) wrapped into a PEM "PUBLIC
// KEY" block with CR LF line ends, as the verifier wraps it.
int verifierKeyParseCode(std::string_view keyLine);
