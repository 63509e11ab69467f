#!/usr/bin/env bash
# sealview on a real X11 display, as a person meets it: Xvfb with the openbox window manager, the window driven
# through the X server with xdotool and wmctrl. On a laptop's screen the window lies inside it, also when it was
# left larger on another screen; a running check ends within 3 s by a click on Cancel, by Escape and by closing
# the window, with no verifier left (closing ends the program too and leaves no exchange file); after a run the
# title names the checked file; a language stored in the settings wins over the locale; at 1280 x 720 and
# 1366 x 768, in English and German, the verdict banner and the verdict column are in view after an event log and a
# transaction log, and after a key that is not the log's (LAYOUT_TEST, a Qt Test run on the display).
# usage: on_a_desktop.sh PROGRAM_DIR SAMPLES_DIR WORK_DIR [LAYOUT_TEST]
set -euo pipefail

bin=$1
samples=$2
work=$3
layout_test=${4:-}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Polls a command until it succeeds, for at most the given seconds: a loaded machine is slow, never wrong.
wait_for() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.05
    done
}

rm -rf "$work"
mkdir -p "$work"
# sealview keeps its window's place here; each start below begins without one unless it writes one.
export XDG_CONFIG_HOME=$work/config
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2> /dev/null || true
    done
    wait 2> /dev/null || true
}
trap cleanup EXIT

# Starts an X server of the given size on a free display number, with openbox on it; sets DISPLAY.
start_desktop() {
    local size=$1
    local number_file=$work/display-$size
    # A second desktop of the same size writes its own number, not read before it is there.
    rm -f "$number_file"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3> "$number_file" 2> "$work/xvfb-$size.err" &
    pids+=($!)
    wait_for 30 test -s "$number_file" || fail "Xvfb $size did not start: $(cat "$work/xvfb-$size.err")"
    DISPLAY=:$(head -n1 "$number_file")
    export DISPLAY
    openbox --sm-disable > "$work/openbox-$size.log" 2>&1 &
    pids+=($!)
    wait_for 30 wmctrl -m > /dev/null 2>&1 || fail "openbox did not start on $DISPLAY"
}

# The visible X window whose name matches, once there is one; empty after the wait.
visible_window() {
    xdotool search --onlyvisible --name "$1" 2> /dev/null | head -n1
}
wait_for_window() {
    local pattern=$1 end=$((SECONDS + $2)) found=""
    until found=$(visible_window "$pattern") && [[ -n $found ]]; do
        ((SECONDS < end)) || break
        sleep 0.05
    done
    echo "$found"
}

# The window's frame as left top right bottom, from its client area and the frame the window manager drew.
frame_of() {
    local id=$1 x y width height left right top bottom
    local info
    info=$(xwininfo -id "$id")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<< "$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<< "$info")
    width=$(sed -n 's/.*Width: *//p' <<< "$info")
    height=$(sed -n 's/.*Height: *//p' <<< "$info")
    read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',') ||
        true
    echo "$((x - ${left:-0})) $((y - ${top:-0})) $((x + width + ${right:-0})) $((y + height + ${bottom:-0}))"
}

# The window's title as the program set it, in UTF-8 whatever the locale.
title_of() {
    LC_ALL=C.UTF-8 xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

is_framed() {
    xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '='
}

start_sealview() {
    local folder=$1
    shift
    mkdir -p "$folder"
    (cd "$folder" && exec env "$@") > "$folder/sealview.out" 2>&1 &
    sealview_pid=$!
    pids+=("$sealview_pid")
}

has_ended() {
    ! kill -0 "$1" 2> /dev/null
}

verifier_of() {
    pgrep -P "$1" -x sealcheck_file
}

title='PTB transaction validator Version 2.0'

# --- The window fits the screen, and after a run its title names the file -------------------------------------
for size in 1366x768 1280x720; do
    start_desktop "$size"
    screen_width=${size%x*}
    screen_height=${size#*x}
    folder=$work/fit-$size
    if [[ $size == 1280x720 ]]; then
        # Left at the design size on a larger screen: that place no longer fits, and the rule holds instead.
        mkdir -p "$XDG_CONFIG_HOME/sealview"
        printf '[window]\nposition=@Point(300 200)\nsize=@Size(1605 1047)\n' > "$XDG_CONFIG_HOME/sealview/sealview.conf"
    fi
    start_sealview "$folder" "$bin/sealview" "$samples/transactions.log"
    id=$(wait_for_window "^transactions\.log .* $title\$" 30)
    [[ -n $id ]] || fail "$size: no window titled 'transactions.log — $title': $(cat "$folder/sealview.out")"
    [[ $(title_of "$id") == "transactions.log — $title" ]] || fail "$size: the window's title is $(title_of "$id")"
    wait_for 10 is_framed "$id" || fail "$size: openbox did not frame the window"
    # The window is placed again once its real frame is known: give that its time.
    ok=""
    for _ in $(seq 60); do
        read -r left top right bottom < <(frame_of "$id")
        if ((left >= 0 && top >= 0 && right <= screen_width && bottom <= screen_height)); then
            ok=yes
            break
        fi
        sleep 0.05
    done
    [[ -n $ok ]] || fail "$size: the window's frame $left,$top to $right,$bottom reaches out of the screen"
    wmctrl -i -c "$id"
    wait_for 10 has_ended "$sealview_pid" || fail "$size: closing the window did not end sealview"
    grep -q '^size=' "$XDG_CONFIG_HOME/sealview/sealview.conf" || fail "$size: the window's place was not kept"
    rm -rf "$XDG_CONFIG_HOME"
done

# --- A running check ends by Cancel, Escape or closing the window ----------------------------------------------
# A long check: records signed once and repeated, so that the verifier has 12,000 P-256 signatures to check on
# one thread (several seconds even on a fast machine), while making the log takes a moment.
long_log=$work/long.log
"$bin/sealsign" transaction-log --key secp256r1 --count 300 > "$work/short.log"
{
    head -n2 "$work/short.log"
    for _ in $(seq 40); do tail -n +3 "$work/short.log"; done
} > "$long_log"

for way in click escape close; do
    folder=$work/cancel-$way
    start_sealview "$folder" SEALCHECK_THREADS=1 "$bin/sealview" "$long_log"
    main=$(wait_for_window "^$title\$" 30)
    [[ -n $main ]] || fail "$way: no window: $(cat "$folder/sealview.out")"
    dialog=$(wait_for_window '^Checking the log .* sealview$' 30)
    [[ -n $dialog ]] || fail "$way: no progress dialog"
    verifier=$(verifier_of "$sealview_pid") || fail "$way: no verifier running beside the progress dialog"
    wait_for 10 is_framed "$dialog" || fail "$way: openbox did not frame the progress dialog"
    case $way in
    click)
        # Cancel sits at the dialog's bottom right corner.
        info=$(xwininfo -id "$dialog")
        width=$(sed -n 's/.*Width: *//p' <<< "$info")
        height=$(sed -n 's/.*Height: *//p' <<< "$info")
        xdotool mousemove --window "$dialog" $((width - 30)) $((height - 22)) click 1
        ;;
    escape) xdotool key Escape ;;
    close) wmctrl -i -c "$main" ;;
    esac
    wait_for 3 has_ended "$verifier" || fail "$way: the verifier still runs 3 s later"
    if [[ $way == close ]]; then
        wait_for 3 has_ended "$sealview_pid" || fail "close: sealview still runs 3 s later"
        for file in in.log out.log; do
            [[ ! -e $folder/$file ]] || fail "close: $file was left behind"
        done
    else
        id=$(wait_for_window "^long\.log .* $title\$" 10)
        [[ -n $id && $(title_of "$id") == "long.log — $title" ]] ||
            fail "$way: the title does not name the checked file after the cancelled check"
        kill -0 "$sealview_pid" 2> /dev/null || fail "$way: sealview ended"
        wmctrl -i -c "$id"
        wait_for 10 has_ended "$sealview_pid" || fail "$way: closing the window did not end sealview"
    fi
    for pid in $(pgrep -x sealcheck_file || true); do
        [[ $(readlink "/proc/$pid/cwd" 2> /dev/null) != "$folder" ]] || fail "$way: a verifier was left"
    done
done

# --- The language chosen in the settings menu wins over the locale at the next start --------------------------
# The program sets the locale from the environment as it starts, after the language was chosen; the window must
# still speak the stored one.
folder=$work/stored-german
mkdir -p "$folder/config/sealview"
printf '[window]\nlanguage=de\n' > "$folder/config/sealview/sealview.conf"
start_sealview "$folder" XDG_CONFIG_HOME="$folder/config" LANG=C LANGUAGE= LC_ALL= LC_MESSAGES= "$bin/sealview" \
    "$samples/transactions.log"
id=$(wait_for_window '^transactions\.log .* PTB-Transaktionspr' 30)
[[ -n $id && $(title_of "$id") == "transactions.log — PTB-Transaktionsprüfer Version 2.0" ]] ||
    fail "stored German under LANG=C: no German window: $(cat "$folder/sealview.out")"
wmctrl -i -c "$id"
wait_for 10 has_ended "$sealview_pid" || fail "stored German: closing the window did not end sealview"

# --- The verdict and its column in view, in both languages -------------------------------------------------------
if [[ -n $layout_test ]]; then
    for size in 1280x720 1366x768; do
        start_desktop "$size"
        mkdir -p "$work/layout-$size"
        (cd "$work/layout-$size" && XDG_CONFIG_HOME=$work/layout-$size/config "$layout_test") > "$work/layout-$size.out" 2>&1 ||
            fail "$size: the window's layout: $(grep -A3 -E '^(FAIL|QFATAL)' "$work/layout-$size.out" || tail -n5 "$work/layout-$size.out")"
        grep -q '^SKIP' "$work/layout-$size.out" && fail "$size: the layout test skipped: $(cat "$work/layout-$size.out")"
    done
    echo "at 1280x720 and 1366x768, in English and German, the verdict banner and column are in view"
fi

echo "sealview fits 1366x768 and 1280x720; Cancel, Escape and closing the window end a running check"
echo "a language stored in the window's settings wins over LANG=C at the next start"
