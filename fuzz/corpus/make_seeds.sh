#!/usr/bin/env bash
# Writes the seeds of fuzz_verifier_run, fuzz_log_decode, fuzz_key_info, fuzz_line_read and fuzz_public_key from the samples and
# from logs the test signer writes (good ones, damaged ones and the forgeries), with the programs of a build:
#   fuzz/corpus/make_seeds.sh build/bin
# The seeds of fuzz_green_means_signed are templates written by hand (green_means_signed/README.md).
# Signing is deterministic, so the script writes the checked-in files byte for byte.
set -euo pipefail
bin=$(cd "${1:?usage: make_seeds.sh BUILD_BIN_FOLDER}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
samples=$here/../../samples
sign=$bin/sealsign
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$here"/{verifier_run,log_decode,key_info,line_read,public_key}
head -4 "$samples/transactions.txt" > "$work/records.txt"
head -3 "$samples/events.txt" > "$work/events.txt"

# The charger logs: samples, damage, line ends, forgeries.
logs=$work/logs
mkdir "$logs"
cp "$samples/transactions.log" "$samples/events.log" "$logs/"
tx() { "$sign" transaction-log --key secp256r1 --records "$work/records.txt" "${@:2}" > "$logs/$1.log"; }
ev() { "$sign" event-log --key secp256r1 --events "$work/events.txt" "${@:2}" > "$logs/$1.log"; }
"$sign" transaction-log --key rsa2048 --records "$work/records.txt" > "$logs/transactions-rsa.log"
tx transactions-flipped --flip 1
tx transactions-dropped --drop 2
tx transactions-wrong-key --wrong-key secp256k1
tx transactions-crlf --line-ends crlf
tx transactions-cr --line-ends cr --no-final-newline
tx transactions-set-reading --set 2:7=100Wh
tx forged-transactions-tail --tail ",1/2026-12-01T07:30:00Z/KV42-0017/1/04A1B2C3D4/T000201/99999Wh/9/0"
tx forged-transactions-appended --append "1/2026-12-01T10:00:00Z/KV42-0017/1/04A1B2C3D4/T000203/1Wh/5/0"
tx forged-transactions-record-on-key-line --record-on-key-line --append "any text"
tx forged-transactions-key-on-every-record --key-on-every-record
tx forged-transactions-copy --copy 1
ev events-flipped --flip 0
ev events-crlf --line-ends crlf
ev forged-events-appended --tail , --append "2026-12-01T09:00:00Z/4/60/Forged start" --append ""
ev forged-events-empty-line --append ""
ev forged-events-record-on-key-line --record-on-key-line --append "2026-12-01T09:00:00Z/1/60/Forged"
ev forged-events-nul-before-key --key-prefix '\0'
tx forged-transactions-nul-before-key --key-prefix '\0'
ev forged-events-last-on-line-before --merge 2
ev forged-events-middle-hidden --merge-blank 1
ev forged-events-break-moved --move-break 0:4
tx forged-transactions-key-before-pem-footer --wrong-key secp256k1 --footer-key
"$sign" transaction-log --key secp256k1 --records "$work/records.txt" --key-prefix '\v' \
    > "$logs/forged-transactions-key-after-vertical-tab.log"
tx transactions-explicit-curve-key --explicit-parameters uncompressed
ev events-explicit-curve-key-compressed --explicit-parameters compressed
tx transactions-sequence-fields-shown-alike --set '0:8=1x' --set '1:8=2 '

# What the window hands the verifier: in.log of each log, and the verifier's out.log for it.
for log in "$logs"/*.log; do
    name=$(basename "$log" .log)
    if head -1 "$log" | grep -q eventlog2; then
        # The whole log after its header as one record line.
        awk 'NR > 1 { sub(/\r$/, ""); printf "%s", $0 } END { print "" }' "$log" > "$work/$name.in"
        mode=E
    else
        awk 'NR == 2 { sub(/\r$/, ""); key = $0 } NR > 2 { sub(/\r$/, ""); print key $0 }' "$log" > "$work/$name.in"
        mode=T
    fi
    (cd "$work" && "$bin/sealcheck_file" "$name.in" > /dev/null || true; mv out.log "$name.out")
    # fuzz_verifier_run: mode byte (T transactions, E -evl; V and G the same on two threads), then in.log.
    { printf '%s' "$mode"; cat "$work/$name.in"; } > "$here/verifier_run/$name"
    # fuzz_log_decode: the log, the separator line, out.log.
    { cat "$log"; printf '\n--- out.log ---\n'; cat "$work/$name.out"; } > "$here/log_decode/$name"
    # fuzz_line_read: the log as it is.
    cp "$log" "$here/line_read/$name"
done
{ printf 'V'; cat "$samples/records.log"; } > "$here/verifier_run/records-two-threads"
{ printf 'T'; cat "$samples/records.log"; } > "$here/verifier_run/records"
{ printf 'G'; head -c 300 "$samples/records.log"; } > "$here/verifier_run/records-cut-two-threads-evl"

# fuzz_key_info: a key line, then what a person pastes: the fingerprint, base64 or a PEM block.
for key in secp256r1 rsa2048 brainpoolP256r1 secp521r1; do
    pub=$("$sign" pubkey --key "$key")
    printf '%s,\n%s\n' "$pub" "$pub" > "$here/key_info/$key-base64"
    printf '%s,\n-----BEGIN PUBLIC KEY-----\n%s\n-----END PUBLIC KEY-----\n' "$pub" "$(fold -w 64 <<<"$pub")" \
        > "$here/key_info/$key-pem"
done
pub=$("$sign" pubkey --key secp256r1)
printf '%s,\n%s\n' "$pub" "$(printf '%s' "$pub" | base64 -d | sha256sum | cut -c1-64 | tr a-f A-F | sed 's/..../& /g')" \
    > "$here/key_info/secp256r1-fingerprint"
printf '%s,\n%s\n' "${pub:0:40}" "$pub" > "$here/key_info/key-cut-short"
# Keys whose curve is written out as explicit parameters, read as the curve named; the base point in both forms.
for form in secp256r1:uncompressed secp256k1:compressed brainpoolP512r1:uncompressed secp384r1:compressed; do
    key=${form%%:*} point=${form#*:}
    pub=$("$sign" pubkey --key "$key" --explicit-parameters "$point")
    printf '%s,\n%s\n' "$pub" "$pub" > "$here/key_info/$key-explicit-$point"
    # The whole input is also described as DER: the parameters' structure itself, for the fuzzer to change.
    printf '%s' "$pub" | base64 -d > "$here/key_info/$key-explicit-$point-der"
done

# fuzz_public_key: keys as DER, named and with their curve written out as explicit parameters.
for key in rsa2048 secp256r1 secp521r1 secp256k1 brainpoolP384r1; do
    "$sign" pubkey --key "$key" | base64 -d > "$here/public_key/$key"
done
for form in secp256r1:uncompressed secp224k1:compressed brainpoolP256r1:uncompressed secp521r1:compressed; do
    key=${form%%:*} point=${form#*:}
    "$sign" pubkey --key "$key" --explicit-parameters "$point" | base64 -d > "$here/public_key/$key-explicit-$point"
done
