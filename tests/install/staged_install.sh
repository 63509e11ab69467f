#!/usr/bin/env bash
# Installs the build into a staging folder and runs the installed programs from there, as a user runs them after
# an install: each program finds sealcheck_file beside its own executable, so the staged tree has to work wherever
# it was put down, and must hold exactly the files a package would ship.
# usage: staged_install.sh CMAKE BUILD_DIR STAGE_DIR SAMPLES_DIR WINDOW(yes|no)
set -euo pipefail

cmake=$1
build=$2
stage=$3
samples=$4
window=$5

source "$(dirname "$0")/common.sh"

rm -rf "$stage"
prefix=$stage/prefix
mkdir -p "$prefix" "$stage/work"
"$cmake" --install "$build" --prefix "$prefix" > "$stage/install.txt" || {
    cat "$stage/install.txt" >&2
    fail "cmake --install into the staging folder"
}

# Exactly the expected files: nothing the tests or tools build may slip into an install.
actual=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
expected=$(expected_files "$window")
if [[ $actual != "$expected" ]]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "the installed files differ from the expected ones (< expected, > installed)"
fi

# The installed programs load with the system's libraries alone.
for program in "$prefix"/bin/*; do
    [[ -x $program ]] || fail "$program is not executable"
    if ldd "$program" | grep -q 'not found'; then
        ldd "$program" >&2
        fail "$program misses a library"
    fi
done

# The man pages render without a word from troff, on a UTF-8 terminal and on the ASCII one of a machine with no
# locale set, as a fresh one has.
need man man-db
for page in "$prefix"/share/man/man1/*; do
    for locale in C.UTF-8 C; do
        warnings=$(LC_ALL=$locale man --warnings -l "$page" 2>&1 > /dev/null) ||
            fail "man cannot show $page in the locale $locale: $warnings"
        [[ -z $warnings ]] || fail "$page renders with warnings in the locale $locale: $warnings"
    done
done

# The samples are installed as the documentation's examples, unchanged; the programs run on the installed copies.
for file in $(sample_files); do
    cmp "$samples/$(basename "$file")" "$prefix/$file" || fail "$file differs from the sample in the checkout"
done
samples=$prefix/share/doc/sealcheck/examples

# The verifier on the sample: every record verifies. It writes out.log into the working folder.
cd "$stage/work"
status=0
"$prefix/bin/sealcheck_file" "$samples/records.log" > console.txt || status=$?
[[ $status == 0 ]] || fail "sealcheck_file on records.log ended with $status, not 0"
records=$(grep -c . "$samples/records.log")
ok_lines=$(grep -c ',OK$' out.log || true)
[[ $ok_lines == "$records" && $(wc -l < out.log) == "$records" ]] ||
    fail "out.log has $ok_lines OK lines of $(wc -l < out.log), not $records"

# And on a forgery: the first record's last signature digit changed, so that record must fail (status 154).
awk 'NR == 1 { last = substr($0, length($0)); $0 = substr($0, 1, length($0) - 1) (last == "0" ? "1" : "0") } 1' \
    "$samples/records.log" > forged.log
status=0
"$prefix/bin/sealcheck_file" forged.log > console.txt || status=$?
[[ $status == 154 ]] || fail "sealcheck_file on a forged record ended with $status, not 154"

# sealreport runs the verifier from its own folder too.
for log in transactions events; do
    status=0
    "$prefix/bin/sealreport" -o "$log.csv" "$samples/$log.log" 2> "$log.err" || status=$?
    [[ $status == 0 ]] || fail "sealreport on $log.log ended with $status, not 0: $(cat "$log.err")"
    grep -q ';' "$log.csv" || fail "sealreport wrote no rows for $log.log"
done
# Through a symbolic link, as from a folder on PATH: the kernel's name of the executable is the link's target,
# so the verifier is still found beside the real program.
mkdir -p "$stage/links"
ln -s "$prefix/bin/sealreport" "$stage/links/sealreport"
status=0
"$stage/links/sealreport" -o linked.csv "$samples/transactions.log" 2> linked.err || status=$?
[[ $status == 0 ]] || fail "sealreport through a link ended with $status, not 0: $(cat linked.err)"
# The installed program finds its German catalogue beside its own folder, with no German locale generated.
status=0
LANGUAGE=de LC_ALL=C.UTF-8 "$prefix/bin/sealreport" -o german.csv "$samples/transactions.log" 2> german.err || status=$?
[[ $status == 0 ]] || fail "sealreport in German ended with $status, not 0: $(cat german.err)"
grep -qx 'Urteil: BESTANDEN' german.err || fail "the installed sealreport found no German catalogue: $(cat german.err)"

if [[ $window == yes ]]; then
    desktop=$prefix/share/applications/sealview.desktop
    for line in '[Desktop Entry]' 'Type=Application' 'Exec=sealview --private-folder %f' 'Icon=sealview' \
        'MimeType=text/x-charger-log;' 'Name[de]=sealview' 'GenericName[de]=Prüfung von Ladesäulen-Protokollen' \
        'Comment[de]=Das signierte Messwert-Protokoll einer Ladesäule für Elektrofahrzeuge prüfen'; do
        grep -qxF "$line" "$desktop" || fail "sealview.desktop has no line '$line'"
    done
    need desktop-file-validate desktop-file-utils
    desktop-file-validate "$desktop" || fail "sealview.desktop does not validate"

    # Started as the desktop entry starts it, from the home folder: the file is checked at start, and the
    # exchange files go to the private folder under ~/.local/state, never into the home folder.
    home=$stage/home
    mkdir -p "$home"
    read -r -a exec_words <<< "$(sed -n 's/^Exec=//p' "$desktop")"
    command=("$prefix/bin/${exec_words[0]}")
    for word in "${exec_words[@]:1}"; do
        [[ $word == %f ]] && command+=("$samples/transactions.log") || command+=("$word")
    done
    (cd "$home" && exec env -u XDG_STATE_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "${command[@]}") 2> window.err &
    window_pid=$!
    state=$home/.local/state/sealview
    for _ in $(seq 200); do
        [[ -s $state/out.log ]] && break
        sleep 0.1
    done
    sleep 0.5
    kill "$window_pid" 2> /dev/null || fail "sealview from the desktop entry ended early: $(cat window.err)"
    wait "$window_pid" || true
    [[ -s $state/out.log && -s $state/in.log ]] || fail "sealview from the desktop entry checked nothing in $state"
    [[ ! -e $home/in.log && ! -e $home/out.log ]] || fail "sealview from the desktop entry wrote into the home folder"
    [[ $(stat -c %a "$state") == 700 ]] || fail "$state is not private to its user"

    grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/sealview.svg" || fail "sealview.svg is no SVG"
    # A PNG's signature, then its IHDR chunk with width and height: 256 by 256, as the folder name says.
    header=$(od -An -tx1 -N24 "$prefix/share/icons/hicolor/256x256/apps/sealview.png" | tr -d ' \n')
    [[ $header == 89504e470d0a1a0a0000000d494844520000010000000100 ]] ||
        fail "sealview.png is no 256 by 256 PNG (header $header)"
fi

# The installed MIME type and desktop entry, registered as the packages' triggers register them on a desktop, in
# a data folder of their own: a charger log is told by its header line and key line, whatever its name, and
# sealview is its default application, while other logs and text files keep their own types and sealview does
# not claim them. xdg-mime asks File::MimeInfo's mimetype where no desktop environment is running.
if [[ $window == yes ]]; then
    need update-mime-database shared-mime-info
    need update-desktop-database desktop-file-utils
    need xdg-mime xdg-utils
    need mimetype libfile-mimeinfo-perl
    data=$stage/xdg/data
    mkdir -p "$data/mime/packages" "$data/applications" "$stage/xdg/config" "$stage/xdg/home"
    cp "$prefix/share/mime/packages/sealcheck.xml" "$data/mime/packages/"
    cp "$prefix/share/applications/sealview.desktop" "$data/applications/"
    update-mime-database "$data/mime" || fail "update-mime-database refuses sealcheck.xml"
    update-desktop-database "$data/applications" || fail "update-desktop-database refuses sealview.desktop"
    # Only this folder and the system's own types: no desktop session, no user settings.
    xdg() {
        env -i PATH="$PATH" HOME="$stage/xdg/home" XDG_DATA_HOME="$data" XDG_DATA_DIRS=/usr/share \
            XDG_CONFIG_HOME="$stage/xdg/config" XDG_CONFIG_DIRS="$stage/xdg/config" xdg-mime "$@"
    }

    mime=$stage/mime
    mkdir -p "$mime"
    # Other spellings of a header line that sealview takes: any case of the letters, any name, CR LF line ends.
    sed '1s/.*/X-TRANSACTIONS-Y/' "$samples/transactions.log" > "$mime/upper-case-header.txt"
    sed -e '1s/.*/EventLog2 export/' -e 's/$/\r/' "$samples/events.log" > "$mime/crlf-event-log"
    # A header line that names a kind, but no key line after it.
    printf 'transactions of the week\nnothing signed\n' > "$mime/no-key-line.log"
    cases=(
        "$samples/transactions.log|text/x-charger-log"
        "$samples/events.log|text/x-charger-log"
        "$mime/upper-case-header.txt|text/x-charger-log"
        "$mime/crlf-event-log|text/x-charger-log"
        "$samples/records.log|text/x-log"
        "$mime/no-key-line.log|text/x-log"
        "$samples/transactions.txt|text/plain"
    )
    for row in "${cases[@]}"; do
        IFS='|' read -r file expected <<< "$row"
        type=$(xdg query filetype "$file") || fail "xdg-mime cannot tell the type of $file"
        [[ $type == "$expected" ]] || fail "xdg-mime says $file is $type, not $expected"
    done
    default=$(xdg query default text/x-charger-log)
    [[ $default == sealview.desktop ]] || fail "the default application of a charger log is '$default', not sealview"
    default=$(xdg query default text/plain)
    [[ $default != sealview.desktop ]] || fail "sealview claims every text/plain file"
fi

echo "staged install in $prefix: $(echo "$actual" | wc -l) files, programs ran"
