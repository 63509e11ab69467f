# Debian's libmbedtls-dev ships neither a CMake package nor a pkg-config file.
# Defines MbedTLS::mbedcrypto, MbedTLS::mbedx509 and MbedTLS::mbedtls.
find_path(MbedTLS_INCLUDE_DIR mbedtls/pk.h)
find_library(MbedTLS_CRYPTO_LIBRARY mbedcrypto)
find_library(MbedTLS_X509_LIBRARY mbedx509)
find_library(MbedTLS_TLS_LIBRARY mbedtls)

if(MbedTLS_INCLUDE_DIR AND EXISTS "${MbedTLS_INCLUDE_DIR}/mbedtls/version.h")
    file(STRINGS "${MbedTLS_INCLUDE_DIR}/mbedtls/version.h" _mbedtls_version_line
         REGEX "^#define[ \t]+MBEDTLS_VERSION_STRING[ \t]+\"[0-9.]+\"")
    string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" MbedTLS_VERSION "${_mbedtls_version_line}")
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(MbedTLS
    REQUIRED_VARS MbedTLS_CRYPTO_LIBRARY MbedTLS_X509_LIBRARY MbedTLS_TLS_LIBRARY MbedTLS_INCLUDE_DIR
    VERSION_VAR MbedTLS_VERSION)

if(MbedTLS_FOUND)
    if(MbedTLS_VERSION VERSION_LESS 2.28 OR NOT MbedTLS_VERSION VERSION_LESS 3.0)
        message(FATAL_ERROR "mbed TLS 2.28 is required, found ${MbedTLS_VERSION}")
    endif()
    foreach(_lib crypto x509 tls)
        string(TOUPPER ${_lib} _LIB)
        if(_lib STREQUAL "crypto")
            set(_name mbedcrypto)
        elseif(_lib STREQUAL "x509")
            set(_name mbedx509)
        else()
            set(_name mbedtls)
        endif()
        if(NOT TARGET MbedTLS::${_name})
            add_library(MbedTLS::${_name} UNKNOWN IMPORTED)
            set_target_properties(MbedTLS::${_name} PROPERTIES
                IMPORTED_LOCATION "${MbedTLS_${_LIB}_LIBRARY}"
                INTERFACE_INCLUDE_DIRECTORIES "${MbedTLS_INCLUDE_DIR}")
        endif()
    endforeach()
    set_property(TARGET MbedTLS::mbedx509 APPEND PROPERTY INTERFACE_LINK_LIBRARIES MbedTLS::mbedcrypto)
    set_property(TARGET MbedTLS::mbedtls APPEND PROPERTY INTERFACE_LINK_LIBRARIES MbedTLS::mbedx509)
endif()
mark_as_advanced(MbedTLS_INCLUDE_DIR MbedTLS_CRYPTO_LIBRARY MbedTLS_X509_LIBRARY MbedTLS_TLS_LIBRARY)
