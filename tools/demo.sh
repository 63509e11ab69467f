#!/usr/bin/env bash
# On a fresh Debian 12 machine, as root: installs what is missing, builds the verifier and sealreport, checks the
# bundled samples and writes the evidence report of the transaction log to build/transactions-report.pdf.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh

install_packages tools/packages-demo.txt
cmake -S . -B build -DSEAL_BUILD_TESTS=OFF -DSEAL_BUILD_BENCH=OFF -DSEAL_BUILD_WINDOW=OFF
cmake --build build -j2 --target sealcheck_file sealreport
# The verifier writes out.log into its working folder: build/, not the checkout.
cd build
bin/sealcheck_file ../samples/records.log
bin/sealreport ../samples/transactions.log
bin/sealreport ../samples/events.log
bin/sealreport --pdf transactions-report.pdf -o /dev/null ../samples/transactions.log
