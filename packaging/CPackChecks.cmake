# Read by cpack for each generator before it packs.

if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
    find_program(SEAL_DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(NOT SEAL_DPKG_SHLIBDEPS)
        message(FATAL_ERROR "dpkg-shlibdeps (Debian package dpkg-dev) is needed to work out the package's "
                            "dependencies; without it the package would declare none of the libraries it links.")
    endif()
    # cpack tells the programs for dpkg-shlibdeps by what file says of them; without it, it would stop with a
    # message that names neither the tool's package nor the way out.
    find_program(SEAL_FILE file)
    if(NOT SEAL_FILE)
        message(FATAL_ERROR "file (Debian package file) is needed to find the programs whose libraries "
                            "dpkg-shlibdeps works out.")
    endif()
endif()
