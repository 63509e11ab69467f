#pragma once

#include <string_view>

namespace sealsign::detail {

// The PEM text of the test key stored as keys/<name>.pem when the library was built; empty if there is none.
// The view refers to a NUL-terminated literal.
std::string_view embeddedKeyPem(std::string_view name);

} // namespace sealsign::detail
