#!/bin/sh
# Smoke test of the game window: runs kwirl under a private Xvfb display and
# plays it with xdotool, then checks exit status and progress file.
#
#   tests/window/smoke.sh path/to/kwirl
#
# Needs Xvfb and xdotool. Works as root and as a normal user; leaves nothing
# behind (the display and every kwirl it started are stopped on exit).
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 path/to/kwirl" >&2
    exit 2
fi
kwirl="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
for tool in Xvfb xdotool timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "smoke: FAIL: $tool is not installed (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kwirl-smoke.XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

checks=0
title='^kwirl - The VELTROSIA Crossword$'
fail() {
    echo "smoke: FAIL: $*" >&2
    for log in "$scratch"/*/stderr.txt; do
        [ -s "$log" ] && { echo "--- $log:" >&2; cat "$log" >&2; }
    done
    exit 1
}
pass() {
    checks=$((checks + 1))
    echo "smoke: ok: $*"
}

# --- A private display: the first free number from 99 on. ---------------
start_display() {
    n=99
    while [ $n -lt 140 ]; do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
            xvfb_pid=$!
            tries=0
            while [ $tries -lt 50 ]; do
                kill -0 "$xvfb_pid" 2>/dev/null || break
                if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
                    DISPLAY=":$n"
                    export DISPLAY
                    return 0
                fi
                sleep 0.1
                tries=$((tries + 1))
            done
            kill "$xvfb_pid" 2>/dev/null
            wait "$xvfb_pid" 2>/dev/null
            xvfb_pid=""
        fi
        n=$((n + 1))
    done
    cat "$scratch/xvfb.log" >&2 2>/dev/null
    return 1
}

# --- One game in its own directory. --------------------------------------
# start_game NAME [kwirl options...]: starts kwirl in $scratch/NAME, waits for
# its window and gives it the keyboard focus (there is no window manager).
start_game() {
    dir="$scratch/$1"
    shift
    mkdir -p "$dir"
    (cd "$dir" && exec env KWIRL_TRACE_FIRST_FRAME=1 "$kwirl" "$@" </dev/null >"$dir/stdout.txt" 2>"$dir/stderr.txt") &
    game_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "$title" 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "$dir: no kwirl window appeared within 20 s"
    tries=0
    until xdotool windowfocus --sync "$window" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt 20 ] || fail "$dir: cannot give the kwirl window the keyboard focus"
        sleep 0.1
    done
}

keys() {
    xdotool key --delay 80 "$@" || fail "xdotool could not send keys $*"
}

# running: the game has not ended yet.
running() { kill -0 "$game_pid" 2>/dev/null; }

# end_game SECONDS KEY: the exit screen waits for a key; sends KEY every half
# second (keys typed before the exit screen came up do not count) until the
# game ends, then checks that it ended with status 0.
end_game() {
    limit=$(($1 * 2))
    tries=0
    while running; do
        [ $tries -lt "$limit" ] || fail "$dir: kwirl did not end within $1 s"
        [ -n "$2" ] && xdotool key "$2" 2>/dev/null
        sleep 0.5
        tries=$((tries + 1))
    done
    wait "$game_pid"
    status=$?
    game_pid=""
    [ "$status" -eq 0 ] || fail "$dir: kwirl ended with status $status, not 0"
}

save_size() { wc -c <"$dir/kwirl6.sav" | tr -d ' '; }

# --- Without a display kwirl says so in one line. ------------------------
dir="$scratch/nodisplay"
mkdir -p "$dir"
(cd "$dir" && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY= timeout 20 "$kwirl" \
    </dev/null >"$dir/stdout.txt" 2>"$dir/stderr.txt")
status=$?
[ "$status" -eq 1 ] || fail "without a display kwirl ended with status $status, not 1"
lines=$(wc -l <"$dir/stderr.txt" | tr -d ' ')
[ "$lines" -eq 1 ] || fail "without a display kwirl wrote $lines lines on stderr, not 1"
grep -q '^kwirl: no display available' "$dir/stderr.txt" ||
    fail "without a display: unexpected message: $(cat "$dir/stderr.txt")"
pass "without a display: status 1 and one line: $(cat "$dir/stderr.txt")"

start_display || fail "could not start Xvfb on any display from :99 to :139"
echo "smoke: Xvfb on $DISPLAY"

# --- Play, quit, answer N: nothing saved. --------------------------------
start_game no
keys Return a Right Escape n
end_game 20 space
[ ! -e "$dir/kwirl6.sav" ] || fail "$dir: the answer N wrote kwirl6.sav"
grep -q '^kwirl: first frame presented' "$dir/stderr.txt" || fail "$dir: the window never presented a frame"
pass "title, letter, arrow, Esc, N: status 0, no kwirl6.sav"

# --- Play, quit, answer Y: the progress file. ----------------------------
start_game yes --scale 1
keys Return a Right Escape y
end_game 20 space
[ -f "$dir/kwirl6.sav" ] || fail "$dir: the answer Y wrote no kwirl6.sav"
size=$(save_size)
if [ "$size" -lt 132 ] || [ "$size" -gt 134 ]; then fail "$dir: kwirl6.sav has $size bytes, not 132 to 134"; fi
first=$(head -c 1 "$dir/kwirl6.sav")
cell=$(tail -n 1 "$dir/kwirl6.sav" | tr -d '\r ')
if [ "$first" != A ] || [ "$cell" != 2 ]; then
    fail "$dir: kwirl6.sav holds \"$first\" in cell 1 and cursor cell \"$cell\", not A and 2"
fi
pass "title, letter, arrow, Esc, Y: status 0, kwirl6.sav of $size bytes with A in cell 1, cursor on cell 2"

# --- Closing the window. SDL turns SIGTERM into the same quit request as the
# window's close button, which xdotool cannot press without a window manager.
# A close on the title screen leads to the save question.
start_game close-then-yes --scale 1
kill -TERM "$game_pid"
tries=0
until [ -f "$dir/kwirl6.sav" ]; do
    running || fail "$dir: a close on the title screen ended kwirl before the save question"
    [ $tries -lt 40 ] || fail "$dir: no save question after a close on the title screen"
    xdotool key y 2>/dev/null
    sleep 0.5
    tries=$((tries + 1))
done
end_game 20 space
pass "close on the title screen, then Y: the save question came, kwirl6.sav written"

# A second close ends the program at once, without saving.
start_game close-twice --scale 1
keys Return a
kill -TERM "$game_pid"
sleep 1
running || fail "$dir: a single close ended kwirl instead of asking to save"
kill -TERM "$game_pid"
end_game 5 ""
[ ! -e "$dir/kwirl6.sav" ] || fail "$dir: closing twice wrote kwirl6.sav"
pass "close twice during play: status 0, no kwirl6.sav"

echo "smoke: all $checks checks passed"
