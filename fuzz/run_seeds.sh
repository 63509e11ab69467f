#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a fixed time on a copy of its checked-in seeds, one after the
# other, and fails when one finds a crash or a broken promise:
#   fuzz/run_seeds.sh build-fuzz 45
# The copies live in a temporary folder, so what the fuzzer adds never lands in the tree; crash files are
# written to that folder and named in the output, and the folder is kept when a target fails.
set -euo pipefail
build=$(cd "${1:?usage: run_seeds.sh FUZZ_BUILD_FOLDER [SECONDS]}" && pwd)
seconds=${2:-45}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/seal-fuzz-seeds-XXXXXX")

failed=0
for target in green_means_signed verifier_run key_point_group log_decode key_info line_read public_key key_register \
    label_photo; do
    mkdir -p "$work/$target"
    find "$here/corpus/$target" -maxdepth 1 -type f ! -name '*.sh' ! -name '*.md' -exec cp {} "$work/$target/" \;
    echo "+ fuzz_$target for ${seconds}s on $(ls "$work/$target" | wc -l) seeds"
    if ! "$build/fuzz/fuzz_$target" -dict="$here/dictionaries/seal.dict" -max_total_time="$seconds" \
        -print_final_stats=1 -artifact_prefix="$work/$target-" "$work/$target" > "$work/$target.log" 2>&1; then
        tail -n 40 "$work/$target.log"
        echo "fuzz_$target failed; its output and crash file are in $work"
        failed=1
        continue
    fi
    grep -E '^#[0-9]+[[:space:]]+DONE|stat::(number_of_executed_units|average_exec_per_sec)' "$work/$target.log" || true
done
if [ "$failed" -eq 0 ]; then
    rm -rf "$work"
fi
exit "$failed"
