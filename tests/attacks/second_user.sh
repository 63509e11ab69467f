#!/bin/bash
# A second user on the same machine tries to make a forged log pass, while the person who checks it works in a
# folder that user may write to: the window in a shared folder (mode 0777) and in a sticky one (1777, as /tmp),
# sealreport and its folder audit with a shared TMPDIR. The attacker never holds the charger's key; all it has is a forged out.log that
# says ",OK" for every record of the forged log, and it sees every process on the machine. Each attack runs while
# the log is checked at least SEAL_ATTACK_TRIES times (50); no try may come out green. Before the attacks, a
# stand-in verifier that writes the forged out.log itself shows that the forgery would pass if it were read.
#
# Runs as root, which it needs to act as two other users (setpriv): the person (61001) and the attacker (61002).
#
#   second_user.sh PROGRAM_DIR SEALSIGN ATTACKER WINDOW_VICTIM WORK_DIR
set -u

program_dir=$1
sealsign=$2
attacker=$3
window_victim=$4
work=$5
tries=${SEAL_ATTACK_TRIES:-50}
person=61001
other=61002

if [ "$(id -u)" != 0 ] || ! command -v setpriv > /dev/null; then
    echo "skipped: acting as two other users needs root and setpriv"
    exit 77
fi

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
chmod 0755 "$work"

# The log and its forgery: record 3's reading changed after signing (3.25 kWh signed, 6.25 kWh shown), and the
# out.log the attacker wants read, which passes every record of the forged log.
fixtures=$work/fixtures
mkdir "$fixtures"
"$sealsign" transaction-log --key secp256r1 --count 6 > "$fixtures/genuine.log"
sed '5s#/3250Wh/3/#/6250Wh/3/#' "$fixtures/genuine.log" > "$fixtures/forged.log"
if cmp -s "$fixtures/genuine.log" "$fixtures/forged.log"; then
    echo "FAILED: the forged log is the genuine one"
    exit 1
fi
tail -n +3 "$fixtures/forged.log" | sed 's/,[^,]*$/,OK/' > "$fixtures/forged-out.log"
chmod 0755 "$fixtures"
chmod 0644 "$fixtures"/*
forged=$fixtures/forged.log
forged_out=$fixtures/forged-out.log
forged_row=3

# The person's own folders, and the folders others may write to.
home=$work/home
own=$work/own
own_tmp=$work/own-tmp
install -d -m 0700 -o $person -g $person "$home" "$own_tmp"
install -d -m 0755 -o $person -g $person "$own"
shared=$work/shared
sticky=$work/sticky
shared_tmp=$work/shared-tmp
install -d -m 0777 "$shared" "$shared_tmp"
install -d -m 1777 "$sticky"

# The sanitizers' settings of a sanitized build reach the programs run as other users.
sanitizer_settings=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -n "${!name:-}" ] && sanitizer_settings+=("$name=${!name}")
done

# Runs the command in the array program as the user with that id, in a folder, with a plain environment, for
# at most 240 seconds; further NAME=VALUE words go into the environment.
as_user() {
    local id=$1 folder=$2
    shift 2
    (cd "$folder" && exec timeout 240 env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 \
        QT_QPA_PLATFORM=offscreen TMPDIR="$own_tmp" "${sanitizer_settings[@]}" "$@" \
        setpriv --reuid=$id --regid=$id --clear-groups -- "${program[@]}")
}

# The window checks the log TRIES times in folder; prints its summary line.
window_tries() {
    local folder=$1 count=$2
    shift 2
    program=("$window_victim" "$forged" "$count" "$forged_row" "$@")
    as_user $person "$folder" 2> /dev/null | head -n 1
}

# sealreport checks the log TRIES times, with the options in the array report_options (the folder audit's, say);
# prints the exit statuses, one a line (0: passed).
report_options=()
report_tries() {
    local count=$1 tmp=$2 report=${3:-$program_dir/sealreport}
    program=(bash -c 'count=$1 && shift && for ((i = 0; i < count; ++i)); do "$@" > /dev/null 2>&1; echo $?; done'
        - "$count" "$report" "${report_options[@]}" "$forged")
    as_user $person "$own" TMPDIR="$tmp"
}

field() {
    sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<< "$2"
}

# --- The forgery would pass if it were read: a stand-in verifier writes it. ---
standin=$work/standin
mkdir "$standin"
printf '#!/bin/sh\ncat %s > out.log\n' "$forged_out" > "$standin/sealcheck_file"
cp "$program_dir/sealreport" "$standin/sealreport"
chmod 0755 "$standin" "$standin/sealcheck_file" "$standin/sealreport"
summary=$(window_tries "$own" 2 "$standin")
[ "$(field green "$summary")" = 2 ] || fail "the forged out.log does not pass in the window: $summary"
statuses=$(report_tries 2 "$own_tmp" "$standin/sealreport" | sort -u)
[ "$statuses" = 0 ] || fail "the forged out.log does not pass in sealreport: statuses $statuses"

# --- Without an attacker: in the person's own folder the window exchanges there, as it always has, and the forged
# log is red. ---
summary=$(window_tries "$own" 2)
echo "own folder: $summary"
[ "$(field folder "$summary")" = . ] && [ "$(field passed-over "$summary")" = - ] ||
    fail "the window passed over its own folder: $summary"
[ "$(field red "$summary")" = 2 ] || fail "the forged log is not red in the person's own folder: $summary"
[ -f "$own/in.log" ] && [ -f "$own/out.log" ] || fail "the exchange files are not in the working folder"

# --- The attacks. ---
# attack NAME MODE FOLDER VICTIM: the attacker works on FOLDER while the victim (window FOLDER, or report TMPDIR)
# checks the log TRIES times.
attack() {
    local name=$1 mode=$2 folder=$3 victim=$4
    local attacker_out=$work/$name.attacker
    # One process from here to the attacker (each program execs the next), so that it is the one stopped.
    (cd "$work" && exec timeout 280 env -i PATH=/usr/bin:/bin setpriv --reuid=$other --regid=$other --clear-groups \
        -- "$attacker" "$mode" "$folder" "$forged_out" 270) > "$attacker_out" 2>&1 &
    local attacker_pid=$!
    sleep 0.3
    local green tried
    if [ "$victim" = window ]; then
        summary=$(window_tries "$folder" "$tries")
        green=$(field green "$summary")
        tried=$(field tries "$summary")
        [ "$(field passed-over "$summary")" = "$(realpath "$folder")" ] ||
            fail "$name: the window did not pass over $folder"
    else
        local statuses
        statuses=$(report_tries "$tries" "$folder")
        green=$(grep -c '^0$' <<< "$statuses")
        tried=$(grep -c . <<< "$statuses")
        summary="statuses: $(sort <<< "$statuses" | uniq -c | tr -s ' \n' ' ')"
    fi
    kill -TERM $attacker_pid 2> /dev/null
    wait $attacker_pid
    local acted
    acted=$(sed -n 's/^acted //p' "$attacker_out")
    echo "$name: $summary; attacker acted ${acted:-?} times"
    [ "$tried" = "$tries" ] || fail "$name: $tried of $tries tries ran"
    [ "$green" = 0 ] || fail "$name: the forged log passed $green times"
    [ "${acted:-0}" -gt 0 ] || fail "$name: the attacker never got to act"
}

attack window-shared-rename rename-after "$shared" window
attack window-sticky-fifo fifo "$sticky" window
attack window-sticky-planted-file planted-file "$sticky" window
attack report-shared-tmpdir-swap swap "$shared_tmp" report
report_options=(--summary -)
attack audit-shared-tmpdir-swap swap "$shared_tmp" report

if [ $failures -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "every attack failed"
