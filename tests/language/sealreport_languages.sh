#!/bin/bash
# sealreport in German and English on the sample transaction log, as a person's locale or --lang asks: the PDF's
# headings and verdict read back with pdftotext, the messages on standard error, and the grid and the JSON the
# same bytes in every language. No German locale needs to be generated for any of it.
# usage: sealreport_languages.sh SEALREPORT SAMPLES_DIR
set -u
sealreport=$1
log=$2/transactions.log
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# Under LeakSanitizer the counts of suppressed leaks end standard error and differ from run to run: they are the
# sanitizer's, not the program's.
[ -n "${LSAN_OPTIONS:-}" ] && export LSAN_OPTIONS="$LSAN_OPTIONS:print_suppressions=0"
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# One run per way of asking: name, expected language, then the environment and arguments.
run() {
    local name=$1
    shift
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "$@" -o "$work/$name.csv" --json "$work/$name.json" \
        --pdf "$work/$name.pdf" "$log" 2> "$work/$name.err" || fail "$name: sealreport ended with $?"
    pdftotext "$work/$name.pdf" "$work/$name.txt" || fail "$name: pdftotext"
}

run c LANG=C "$sealreport"
run de_lang LANG=de_DE.UTF-8 "$sealreport"
run de_language LANGUAGE=de LC_MESSAGES=C.UTF-8 "$sealreport"
run de_option LANG=C "$sealreport" --lang de
run en_option LANG=de_DE.UTF-8 "$sealreport" --lang en
# gettext's rule: a C locale is English whatever LANGUAGE asks.
run c_language LANGUAGE=de LANG=C "$sealreport"

german=(de_lang de_language de_option)
english=(c en_option c_language)
for name in "${german[@]}"; do
    for text in 'Prüfbericht zur Prüfung eines Ladesäulen-Protokolls' 'Das Ergebnis' \
        'Urteil' \
        'BESTANDEN. Jede Zeile hat bestanden, und kein Befund ist ein Problem.' 'Zählerstand bei' \
        'Transaktionsprotokoll' '2,96 kWh' '1.824 Byte'; do
        # Text that wraps is looked for across the line break.
        tr '\n' ' ' < "$work/$name.txt" | tr -s ' ' | grep -qF "$text" || fail "$name: the PDF has no '$text'"
    done
    grep -qx 'Urteil: BESTANDEN' "$work/$name.err" || fail "$name: no German verdict line on standard error"
    grep -q 'Evidence report of\|The result\|PASSED' "$work/$name.txt" && fail "$name: English left in the PDF"
done
for name in "${english[@]}"; do
    for text in 'Evidence report of a charger log check' 'The result' 'Verdict' 'PASSED. Every row passed' '2.96 kWh' \
        '1,824 bytes'; do
        tr '\n' ' ' < "$work/$name.txt" | tr -s ' ' | grep -qF "$text" || fail "$name: the PDF has no '$text'"
    done
    grep -qx 'verdict: PASSED' "$work/$name.err" || fail "$name: no English verdict line on standard error"
    # Apart from the moment of the check, the English report reads the same however English was chosen.
    diff <(grep -v 'UTC' "$work/c.txt") <(grep -v 'UTC' "$work/$name.txt") > /dev/null ||
        fail "$name: the English PDF differs from LANG=C's"
    diff <(grep -v '^report: ' "$work/c.err") <(grep -v '^report: ' "$work/$name.err") > /dev/null ||
        fail "$name: standard error differs from LANG=C's"
done
# What files and scripts read never changes with the language.
for name in "${german[@]}" "${english[@]}"; do
    cmp -s "$work/c.csv" "$work/$name.csv" || fail "$name: the grid export differs from LANG=C's"
    cmp -s "$work/c.json" "$work/$name.json" || fail "$name: the JSON differs from LANG=C's"
done

# A language without a catalogue is a wrong command line.
status=0
"$sealreport" --lang fr "$log" > /dev/null 2> "$work/fr.err" || status=$?
[[ $status == 1 ]] || fail "--lang fr ended with $status, not 1"
grep -q -- '--lang needs de or en' "$work/fr.err" || fail "--lang fr: no message"
exit $failed
