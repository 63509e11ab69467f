#!/usr/bin/env bash
# On a fresh Debian 12 machine, as root: installs what is missing, builds everything, the window sealview, the
# tests and the benchmarks included, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh

install_packages tools/packages-demo.txt tools/packages-test.txt
# The tests read the programs' UTF-8 texts back through tools that print them as the locale says (xprop): a machine
# with no locale set at all, as a fresh container, runs them in C.UTF-8, which every Debian 12 has.
if [[ -z ${LANG:-} && -z ${LC_ALL:-} ]]; then
    export LANG=C.UTF-8
fi
cmake -S . -B build -DSEAL_BUILD_TESTS=ON -DSEAL_BUILD_BENCH=ON -DSEAL_BUILD_WINDOW=ON
cmake --build build -j2
ctest --test-dir build --output-on-failure
