#pragma once

#include "sealsign/KeyKind.h"

#include <mbedtls/ecp.h>

namespace sealsign::detail {

// The mbed TLS group of an EC key kind; MBEDTLS_ECP_DP_NONE for RSA.
mbedtls_ecp_group_id ecpGroupId(KeyKind kind);

} // namespace sealsign::detail
