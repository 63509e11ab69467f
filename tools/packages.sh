# shellcheck shell=bash
# Installs the Debian packages named in package lists (tools/packages-*.txt) that are missing; sourced by
# tools/demo.sh and tools/test.sh, which run as root on Debian 12.

# usage: install_packages LIST...
install_packages() {
    local packages
    packages=$(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$@")
    # A fresh machine may be installing updates of its own at first: wait for dpkg's lock rather than fail.
    # shellcheck disable=SC2086 # one package name a word
    apt-get update &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 $packages
}
