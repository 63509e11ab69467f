#!/bin/bash
# sealreport in German and English on the sample transaction log, as a person's locale or --lang asks: the PDF's
# headings and verdict read back with pdftotext, the messages on standard error, and the grid and the JSON the
# same bytes in every language. No German locale needs to be generated for any of it.
# usage: sealreport_languages.sh SEALREPORT SAMPLES_DIR SEALSIGN
set -u
sealreport=$1
log=$2/transactions.log
sealsign=$3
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
        'BESTANDEN. Jede Zeile hat bestanden, und kein Befund ist ein Problem.' 'Zählerstand Beginn, Ende' \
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

# A log with failed rows and findings: a copied record, two dropped, a changed signature, a reading that goes
# down, a clock set back and an unknown transaction code. The reasons and findings are German where a person reads
# them; the JSON carries them in English, the same bytes in every language.
"$sealsign" transaction-log --key secp256r1 --records "$2/transactions.txt" --flip 1 --drop 3 --copy 0 \
    --set 5:7=14000Wh --set 2:2=2026-12-01T07:10:00Z --set 6:1=7 > "$work/problems.log" || fail "sealsign"
run_problems() {
    local name=$1
    shift
    local status=0
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "$@" -o "$work/$name.csv" --json "$work/$name.json" \
        --pdf "$work/$name.pdf" "$work/problems.log" 2> "$work/$name.err" || status=$?
    [[ $status == 2 ]] || fail "$name: sealreport ended with $status, not 2 for a failed check"
    pdftotext "$work/$name.pdf" - | tr '\n' ' ' | tr -s ' ' > "$work/$name.txt" || fail "$name: pdftotext"
}
run_problems p_c LANG=C "$sealreport"
run_problems p_de LANG=C "$sealreport" --lang de
run_problems p_en LANG=de_DE.UTF-8 "$sealreport" --lang en
for text in 'Nicht bestanden: Datensatznummer 1 stand schon in Zeile 1: dies ist eine Kopie.' \
    'Der Transaktionscode „7“ ist keiner der bekannten' \
    'Der Zählerstand auf Kanal 2 sinkt von 15.002 Wh (Zeile 4) auf 14.000 Wh' \
    'Fehlende Datensatznummern: 2 (1)' 'Transaktion T000202 auf Kanal 2: 5,73 kWh (Zeilen 4–7)' 'UNVOLLSTÄNDIG' \
    'Fehlercode' 'Gültig'; do
    grep -qF "$text" "$work/p_de.txt" || fail "p_de: the PDF has no '$text'"
done
# A problem is called what the window calls it.
grep -qxF 'Problem: Die Uhr geht zurück von 2026-12-01T07:30:00Z (Zeile 1) auf 2026-12-01T07:10:00Z (Zeile 3)' \
    "$work/p_de.err" || fail "p_de: no German problem on standard error"
grep -q '^Befund' "$work/p_de.err" && fail "p_de: a problem on standard error is called otherwise than in the window"
for name in p_c p_en; do
    grep -qF 'Record number 1 was carried by row 1 already: this is a copy.' "$work/$name.txt" ||
        fail "$name: the PDF has no English reason"
    grep -qxF 'finding: The clock goes back from 2026-12-01T07:30:00Z (row 1) to 2026-12-01T07:10:00Z (row 3)' \
        "$work/$name.err" || fail "$name: no English finding on standard error"
    grep -q 'Zeile\|Befund' "$work/$name.txt" "$work/$name.err" && fail "$name: German in English output"
done
grep -qF 'Record number 1 was carried by row 1 already: this is a copy.' "$work/p_c.json" ||
    fail "the JSON has no English reason"
grep -qF 'The meter reading on channel 2 goes down from 15002 Wh (row 4) to 14000 Wh (row 5)' "$work/p_c.json" ||
    fail "the JSON has no English finding"
for name in p_de p_en; do
    cmp -s "$work/p_c.csv" "$work/$name.csv" || fail "$name: the grid export differs from LANG=C's"
    cmp -s "$work/p_c.json" "$work/$name.json" || fail "$name: the JSON differs from LANG=C's"
done

# A language without a catalogue is a wrong command line.
status=0
"$sealreport" --lang fr "$log" > /dev/null 2> "$work/fr.err" || status=$?
[[ $status == 1 ]] || fail "--lang fr ended with $status, not 1"
grep -q -- '--lang needs de or en' "$work/fr.err" || fail "--lang fr: no message"
exit $failed
